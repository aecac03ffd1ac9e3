#pragma once

#include <QStringList>

// "serve" runs the server; "check" reads the same options (configuration file and command line),
// validates them and the database, and stops without serving. args as the program got them.
namespace ServeCommand {

int serve(const QStringList &args);
int check(const QStringList &args);

} // namespace ServeCommand
