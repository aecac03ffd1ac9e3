#pragma once

#include <QString>

#include <optional>

// Where the data lives, as given on the command line: a SQLite file path, or
//   postgresql://user[:password]@[host][:port]/dbname[?host=SOCKETDIR&port=PORT]
struct DatabaseUrl
{
    enum class Kind { Sqlite, Postgres };

    Kind kind = Kind::Sqlite;
    QString path;  // SQLite file
    QString host;  // PostgreSQL host name or socket folder
    int port = -1; // PostgreSQL port, -1 = driver default
    QString user;
    QString password;
    QString database; // PostgreSQL database name

    // nullopt with *error set when the text is neither a path nor a usable PostgreSQL URL.
    static std::optional<DatabaseUrl> parse(const QString &text, QString *error);

    // For logs: never shows the password.
    QString describe() const;
};
