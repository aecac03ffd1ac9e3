#pragma once

class Database;

// The one schema of the server, built by numbered migrations. Applied at every start; a database
// written by a newer program (higher version than known here) is refused rather than misread.
namespace Schema {

int knownVersion();

// Brings the database to knownVersion(); returns the version found before. Throws StorageError.
int migrate(Database &database);

} // namespace Schema
