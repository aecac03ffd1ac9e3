#include "shell/SayfaBasligi.h"

using namespace Qt::StringLiterals;

QString SayfaBasligi(qsizetype adet, const QString &sayfaAdi)
{
    return QString::number(adet) + u'=' + sayfaAdi;
}

QString SayfaBasligi(double deger, const QString &sayfaAdi, const QLocale &yerel)
{
    QLocale bicim = yerel;
    bicim.setNumberOptions(QLocale::OmitGroupSeparator);
    return bicim.toString(deger, 'g', 15) + u'=' + sayfaAdi;
}
