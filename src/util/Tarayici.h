#pragma once

#include <QString>
#include <QStringList>

// How a web page can be opened: the embedded engine's version and an installed Chrome browser.

// Major version of the embedded browser engine (the Chromium inside Qt WebEngine), 0 when none
// is installed. The payment page uses the embedded browser from version 25 on.
int IESurumAl();

// Full path of the first Chrome-family browser found at the known places, else empty text.
QString TarayiciYoluAl();

// Starts the browser program on its own with the address in a new, maximised window; false when
// the program could not be started.
bool TarayiciBaslat(const QString &program, const QString &adres);

// The known places in search order, under rootFolder ("/" on a live system): the distribution's
// Chromium, Google Chrome's packages, the system-wide Flatpak, and last the per-user Flatpak
// under the user's home folder.
QStringList browserLocations(const QString &rootFolder, const QString &homeFolder);

// The first of browserLocations that exists as a file, else empty text.
QString firstBrowserLocation(const QString &rootFolder, const QString &homeFolder);
