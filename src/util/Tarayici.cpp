/*
 * Finds an installed Chrome-family browser and starts it detached, and reads the embedded engine's
 * major version from the Qt library folder. The search is split into browserLocations and
 * firstBrowserLocation, which take a root and a home folder so they can run against any folder
 * tree; TarayiciYoluAl passes "/" and the user's home.
 */
#include "util/Tarayici.h"

#include "platform/net/BrowserEngineVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

int IESurumAl()
{
    // WebEngine is installed next to the Qt libraries this program runs with.
    return browserEngineMajorVersion(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
}

QString TarayiciYoluAl()
{
    return firstBrowserLocation(u"/"_s, QDir::homePath());
}

bool TarayiciBaslat(const QString &program, const QString &adres)
{
    // Returns as soon as the process is started; the browser runs on independently of this
    // program.
    return QProcess::startDetached(program, {u"--new-window"_s, u"--start-maximized"_s, adres});
}

QStringList browserLocations(const QString &rootFolder, const QString &homeFolder)
{
    // cleanPath removes doubled separators: root "/" and "usr/bin/chromium" give
    // "/usr/bin/chromium", and home "/home/a" gives a per-user path starting "/home/a/.local".
    const auto under = [&](const QString &path) { return QDir::cleanPath(rootFolder + u'/' + path); };
    QStringList places{
        under(u"usr/bin/chromium"_s),
        under(u"usr/bin/google-chrome"_s),
        under(u"opt/google/chrome/chrome"_s),
        under(u"var/lib/flatpak/exports/bin/com.google.Chrome"_s),
    };
    // Without a home folder there is no per-user place.
    if (!homeFolder.isEmpty())
        places.append(under(homeFolder + u"/.local/share/flatpak/exports/bin/com.google.Chrome"_s));
    return places;
}

QString firstBrowserLocation(const QString &rootFolder, const QString &homeFolder)
{
    const QStringList places = browserLocations(rootFolder, homeFolder);
    for (const QString &place : places) {
        // isFile rejects folders and missing paths; a link counts when its target is a file.
        if (QFileInfo(place).isFile())
            return place;
    }
    return QString();
}
