#include "platform/widgets/DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

bool openAddressInBrowser(const QString &address)
{
    // Tolerant parsing: addresses with query values inserted unencoded are still opened as given.
    const QUrl url(address, QUrl::TolerantMode);
    return url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
}

bool openFileWithDefaultProgram(const QString &path)
{
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
