#include "records/SepetMiktari.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace SepetMiktari {

QString enCokYazisi()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(EnCok, 'f', 0);
}

QString hata(double q)
{
    if (!std::isfinite(q))
        return u"Miktar sayı değil."_s;
    if (q <= 0)
        return u"Miktar sıfırdan büyük olmalı."_s;
    if (q > EnCok)
        return u"Miktar en çok %1 olabilir."_s.arg(enCokYazisi());
    // Tenths written in binary are never exact; a quantity read from "2,125" is within a hair of it.
    const double binde = q * std::pow(10.0, Ondalik);
    if (std::abs(binde - std::round(binde)) > 1e-6)
        return u"Miktar en çok %1 ondalık basamaklı olabilir."_s.arg(Ondalik);
    return {};
}

} // namespace SepetMiktari
