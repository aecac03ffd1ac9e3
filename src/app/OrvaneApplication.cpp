/*
 * Catches any exception that escapes an event handler during event delivery and shows its text in
 * a critical message box; it also loads Qt's own Turkish translations.
 */
#include "app/OrvaneApplication.h"

#include "app/UygulamaBasligi.h"
#include "platform/tasks/UnhandledError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

using namespace Qt::StringLiterals;

OrvaneApplication::OrvaneApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrvaneApplication::qtCevirileriniYukle()
{
    // The translator is a child of the application; when the load fails it is deleted at once, so
    // nothing unused is left behind.
    auto *ceviri = new QTranslator(this);
    if (!ceviri->load(QLocale(QLocale::Turkish, QLocale::Turkey), u"qtbase"_s, u"_"_s,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete ceviri;
        return false;
    }
    return installTranslator(ceviri);
}

bool OrvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A failure raised while the error box itself is up is dropped rather than stacking boxes.
        if (!hataGosteriliyor) {
            hataGosteriliyor = true;
            hataGoster(describeException(std::current_exception()));
            hataGosteriliyor = false;
        }
    }
    // Reached only after a caught exception: the event is reported as not handled.
    return false;
}

void OrvaneApplication::hataGoster(const QString &metin)
{
    QMessageBox kutu(QMessageBox::Critical, UygulamaBasligi(), metin, QMessageBox::Ok, activeWindow());
    kutu.exec();
}
