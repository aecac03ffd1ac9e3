#pragma once

#include <QStringList>

// orvane-server's command line: init, init-demo, register, users, serve and their --help.
// args are the program's arguments, the program name first. Returns the exit code.
int runAdminCommand(const QStringList &args);
