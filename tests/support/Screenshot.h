#pragma once

#include <QTest>
#include <QWidget>

// Saves a picture of a widget into ORVANE_SCREENSHOT_DIR when the screenshots are asked for.
inline void screenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(w->grab().save(dir + u'/' + name));
}
