#pragma once

#include <QStringList>

// "backup" and "restore" of the database. args as the program got them; returns the exit code.
namespace BackupCommands {

int backup(const QStringList &args);
int restore(const QStringList &args);

} // namespace BackupCommands
