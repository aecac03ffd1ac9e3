#pragma once

#include <QString>
#include <QStringList>

// The server's own files hold passwords, customers' messages and the whole database: only the
// user the server runs as may read them.
namespace FileModes {

// Makes every file and folder the process creates from now on its user's alone.
void keepPrivate();

// The database file (when SQLite; empty otherwise) with its companions, and the mail folder with
// its files, where any of them is open to other users: "path (mode 0644)".
QStringList tooOpen(const QString &databaseFile, const QString &mailFolder);

} // namespace FileModes
