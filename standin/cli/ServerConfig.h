#pragma once

#include <QStringList>

#include <optional>

// orvane-server's configuration file: the options of "serve" written one per line, without the
// leading dashes, so a service needs no long command line:
//
//   # comment
//   db = /var/lib/orvane-server/orvane.sqlite
//   port = 9090
//   tls-cert = /etc/orvane/tls/server.crt
//   test-payments = false
//
// An option that takes no value is written with true or false (yes/no, 1/0 also do). A name may use
// "_" for "-" (legacy_login = true).
namespace ServerConfig {

struct Option
{
    QString name;
    bool takesValue = true;
};

// The file's options as command-line arguments ("--name=value", "--flag"), in file order. nullopt
// with *error ("FILE:LINE: what") for an unreadable file, a line that is not "name = value", an
// option not in known, or a flag whose value is not a truth value.
std::optional<QStringList> read(const QString &file, const QList<Option> &known, QString *error);

// The program's arguments with the file's options put right after the command name, so that an
// option given on the command line, coming later, wins.
QStringList merged(const QStringList &args, const QStringList &fromFile);

} // namespace ServerConfig
