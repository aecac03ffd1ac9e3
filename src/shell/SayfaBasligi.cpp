#include "shell/SayfaBasligi.h"

using namespace Qt::StringLiterals;

QString SayfaBasligi(qsizetype adet, const QString &sayfaAdi)
{
    return QString::number(adet) + u'=' + sayfaAdi;
}
