#pragma once

#include <QString>

// The application's title: the caption of its plain message boxes and of the general error report.
// The main window's caption is its own ("Orvane Otomotiv B2B Programı"); the desktop shows the
// name of the desktop entry. Qt's display name stays unset, as it would be appended to every
// window title the window system receives.
inline QString UygulamaBasligi()
{
    return QStringLiteral("Orvane Otomotiv B2B");
}
