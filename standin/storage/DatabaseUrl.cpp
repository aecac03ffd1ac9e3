/*
 * Turns the database text given on the command line into a DatabaseUrl, and renders it back for
 * logs. parse treats anything without a PostgreSQL scheme as a SQLite path. It reads the rest as a
 * strict URL, lets query items override host and port, and requires a single-segment database
 * name.
 */
#include "storage/DatabaseUrl.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString &text, QString *error)
{
    DatabaseUrl result;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *error = u"Veritabanı belirtilmedi (--db)."_s;
        return std::nullopt;
    }
    // Only these two prefixes select PostgreSQL. Any other non-empty text, a relative file name
    // included, becomes the SQLite path unchecked.
    if (!trimmed.startsWith(u"postgresql://"_s) && !trimmed.startsWith(u"postgres://"_s)) {
        result.kind = Kind::Sqlite;
        result.path = trimmed;
        return result;
    }

    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        *error = u"PostgreSQL adresi okunamadı: "_s + url.errorString();
        return std::nullopt;
    }
    result.kind = Kind::Postgres;
    result.user = url.userName();
    result.password = url.password();
    result.host = url.host();
    // port(-1) yields -1, the driver default, when the URL names no port.
    result.port = url.port(-1);
    result.database = url.path().mid(1);
    const QUrlQuery query(url);
    // The query item overrides the authority host, so a socket folder can be given with the
    // authority host left empty.
    if (query.hasQueryItem(u"host"_s))
        result.host = query.queryItemValue(u"host"_s, QUrl::FullyDecoded);
    if (query.hasQueryItem(u"port"_s)) {
        bool ok = false;
        result.port = query.queryItemValue(u"port"_s).toInt(&ok);
        // Text that is not a number, 0, a negative value or anything above 65535 is refused. For
        // example, "?port=70000" fails here.
        if (!ok || result.port <= 0 || result.port > 65535) {
            *error = u"PostgreSQL adresindeki port geçersiz."_s;
            return std::nullopt;
        }
    }
    // An empty name (no path, or just "/") and a nested path such as "/a/b" are both refused.
    if (result.database.isEmpty() || result.database.contains(u'/')) {
        *error = u"PostgreSQL adresinde veritabanı adı eksik."_s;
        return std::nullopt;
    }
    return result;
}

QString DatabaseUrl::describe() const
{
    if (kind == Kind::Sqlite)
        return u"SQLite "_s + path;
    // An empty host is shown as localhost, and the port is appended only when it is positive.
    QString where = host.isEmpty() ? u"localhost"_s : host;
    if (port > 0)
        where += u':' + QString::number(port);
    return u"PostgreSQL "_s + (user.isEmpty() ? QString() : user + u'@') + where + u'/' + database;
}
