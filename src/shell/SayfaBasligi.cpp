/*
 * Builds a tab caption by joining a number, "=" and the page name.
 */
#include "shell/SayfaBasligi.h"

#include "platform/table/NumberFormat.h"

using namespace Qt::StringLiterals;

QString SayfaBasligi(qsizetype adet, const QString &sayfaAdi)
{
    return QString::number(adet) + u'=' + sayfaAdi;
}

QString SayfaBasligi(double deger, const QString &sayfaAdi, const QLocale &yerel)
{
    // Formatting the decimal is left to NumberFormat::general with the given locale.
    return NumberFormat::general(deger, yerel) + u'=' + sayfaAdi;
}
