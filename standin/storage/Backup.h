#pragma once

#include "storage/DatabaseUrl.h"

#include <QString>

// Backups of the server's database, taken while it serves. Every step throws StorageError with a
// text for the operator.
namespace Backup {

enum class Format { Sqlite, PostgresDump, Unknown };

// A consistent copy of the database in file: for SQLite a snapshot written with VACUUM INTO (the
// server goes on writing meanwhile), for PostgreSQL pg_dump's custom format. An existing file is
// refused unless overwrite is set.
void write(const DatabaseUrl &url, const QString &file, bool overwrite);

// What kind of backup a file holds, by its first bytes.
Format formatOf(const QString &file);

// Whether the database holds any table (a file that does not exist yet holds none).
bool hasTables(const DatabaseUrl &url);

// Puts a backup into the database url names: a SQLite backup into a SQLite file (checked first,
// then put in place in one rename), a pg_dump file into an existing PostgreSQL database. A database
// that holds tables is refused unless force is set; then its content is replaced. The server must
// not be running on the target.
void restore(const QString &file, const DatabaseUrl &url, bool force);

} // namespace Backup
