#pragma once

#include <QString>

// Opening a web address or a file with the user's default program (the desktop's "open").
// Both return false when no program took it.
bool openAddressInBrowser(const QString &address);
bool openFileWithDefaultProgram(const QString &path);
