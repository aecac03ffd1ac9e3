/*
 * Streams rows into PostgreSQL with COPY over the libpq connection behind a Qt QPSQL database. A
 * caller fills a buffer with appendRow, which escapes each value into COPY's tab-separated text
 * form. It then passes the buffer to load. load starts the COPY, sends the whole buffer, ends it
 * and reads every result. fail throws StorageError when the COPY does not start, when sending
 * fails, or when a result is an error.
 */
#include "storage/PostgresCopy.h"

#include "storage/StorageError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

PGconn *connectionOf(const QSqlDatabase &db)
{
    // Any other driver, or no driver at all, gives null, which makes available false.
    if (db.driverName() != u"QPSQL"_s || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names the handle's type by the struct behind PGconn.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    // The variant holds a PGconn pointer, and this reads the pointer out of it.
    return *static_cast<PGconn *const *>(handle.constData());
}

// Escapes only the characters that COPY's text format treats specially inside a field; every other
// byte, including multi-byte UTF-8, passes through unchanged. Example: a tab inside a name becomes
// a backslash and t, so it cannot split the field.
void appendText(QByteArray &buffer, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            buffer.append("\\\\");
            break;
        case '\n':
            buffer.append("\\n");
            break;
        case '\r':
            buffer.append("\\r");
            break;
        case '\t':
            buffer.append("\\t");
            break;
        default:
            buffer.append(c);
        }
    }
}

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A connection the server dropped is closed, so its thread opens a new one on the next use.
[[noreturn]] void fail(QSqlDatabase db, PGconn *connection, const QString &table, const char *message)
{
    const QString reason = QString::fromUtf8(message).trimmed();
    // Only a broken connection is closed; after an error such as a bad row, the connection stays
    // open.
    if (PQstatus(connection) == CONNECTION_BAD)
        db.close();
    throw StorageError(u"%1 yüklenemedi: %2"_s.arg(table, reason));
}

} // namespace

bool PostgresCopy::available(const QSqlDatabase &db)
{
    return connectionOf(db) != nullptr;
}

void PostgresCopy::appendRow(QByteArray &buffer, const QVariantList &row)
{
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            buffer.append('\t');
        const QVariant &value = row.at(i);
        // A null string is written as an empty field, not as \N, so it loads as empty text; a null
        // of any other type loads as NULL.
        if (value.isNull() && value.typeId() != QMetaType::QString) {
            buffer.append("\\N");
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Booleans are written as 1 and 0, which PostgreSQL accepts as boolean input.
            buffer.append(value.toBool() ? '1' : '0');
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            buffer.append(QByteArray::number(value.toLongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Writes the shortest text that reads back as the same double, so 0.1 stays 0.1.
            buffer.append(QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
            break;
        case QMetaType::QByteArray:
            // COPY turns the doubled backslash back into one, leaving bytea's \x hex form.
            buffer.append("\\\\x");
            buffer.append(value.toByteArray().toHex());
            break;
        case QMetaType::QDate:
            buffer.append(value.toDate().toString(Qt::ISODate).toLatin1());
            break;
        case QMetaType::QDateTime:
            buffer.append(value.toDateTime().toString(Qt::ISODateWithMs).toLatin1());
            break;
        default:
            appendText(buffer, value.toString().toUtf8());
        }
    }
    buffer.append('\n');
}

void PostgresCopy::load(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                        const QByteArray &text)
{
    PGconn *connection = connectionOf(db);
    if (!connection)
        throw StorageError(u"%1 yüklenemedi: bağlantı PostgreSQL değil"_s.arg(table));
    const QByteArray statement = u"COPY %1 (%2) FROM STDIN"_s.arg(table, columns.join(u", "_s)).toUtf8();
    Result started(PQexec(connection, statement.constData()));
    // The server must answer with the COPY IN state; otherwise, for example for an unknown table
    // or column, the connection's message is reported.
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        fail(db, connection, table, PQerrorMessage(connection));
    // Sends the whole buffer in one call, then ends the COPY without a client-side error message.
    if (PQputCopyData(connection, text.constData(), int(text.size())) != 1 || PQputCopyEnd(connection, nullptr) != 1)
        fail(db, connection, table, PQerrorMessage(connection));
    QByteArray error;
    // Results are read until libpq returns null, which the connection needs before it can run
    // another command; only the first error message is kept.
    while (Result result{PQgetResult(connection)}) {
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && error.isEmpty())
            error = PQresultErrorMessage(result.get());
    }
    if (!error.isEmpty())
        fail(db, connection, table, error.constData());
}
