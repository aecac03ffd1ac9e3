/*
 * Sets the application's stylesheet from the resource named by the lower-cased style name; an
 * empty name or an unreadable file changes nothing.
 */
#include "app/StyleLoader.h"

#include <QApplication>
#include <QFile>

using namespace Qt::StringLiterals;

bool StyleLoader::apply(QApplication &application, const QString &name)
{
    QFile file(u":/styles/"_s + name.toLower() + u".qss"_s);
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    application.setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
