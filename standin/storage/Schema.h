#pragma once

#include "storage/Database.h"

#include <QString>

// The one schema of the server, built by numbered migrations. Applied at every start; a database
// written by a newer program (higher version than known here) is refused rather than misread.
namespace Schema {

int knownVersion();

// The bit SearchText::wordBits sets for the word in the named column (0 for a word shorter than
// three letters), as SQL with placeholders; forDialect() makes it a statement's text for one database.
QString wordBitSql(const QString &column);
// SearchText::numberPart of the compact code in the named column (empty when it has none), as SQL.
QString numberPartSql(const QString &column);
QString forDialect(const QString &statement, Database::Dialect dialect);

// Brings the database to knownVersion(); returns the version found before. Throws StorageError.
int migrate(Database &database);

} // namespace Schema
