#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

// PostgreSQL's own bulk load (COPY … FROM STDIN) on a Qt connection, inside its open transaction:
// rows go as text, many per round trip, and are parsed once by the server instead of as the
// literals of a statement.
namespace PostgresCopy {

// The connection speaks PostgreSQL and its handle can carry a COPY.
bool available(const QSqlDatabase &db);

// Adds one row in COPY's text form to buffer.
void appendRow(QByteArray &buffer, const QVariantList &row);

// Loads the rows appendRow() put into text. Throws StorageError with the server's message.
void load(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QByteArray &text);

} // namespace PostgresCopy
