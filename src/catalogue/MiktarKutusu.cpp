/*
 * A spin box for basket quantities: display locale without group separators, SepetMiktari's
 * decimals and range, a start value of 1, and trailing zeros dropped from the shown text.
 */
#include "catalogue/MiktarKutusu.h"

#include "platform/table/NumberFormat.h"
#include "records/SepetMiktari.h"

MiktarKutusu::MiktarKutusu(QWidget *parent) : QDoubleSpinBox(parent)
{
    QLocale yerel = NumberFormat::displayLocale();
    // "1.000" would read as one with three decimals to some and a thousand to others.
    yerel.setNumberOptions(yerel.numberOptions() | QLocale::OmitGroupSeparator);
    setLocale(yerel);
    setDecimals(SepetMiktari::Ondalik);
    setRange(SepetMiktari::EnAz, SepetMiktari::EnCok);
    setValue(1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString MiktarKutusu::textFromValue(double value) const
{
    QString metin = locale().toString(value, 'f', decimals());
    const QString ondalik = locale().decimalPoint();
    // Zeros are stripped only after a decimal point. In a comma locale 2.50 shows as 2,5 and 3.00
    // as 3, while 20000 keeps its zeros.
    if (metin.contains(ondalik)) {
        while (metin.endsWith(u'0'))
            metin.chop(1);
        if (metin.endsWith(ondalik))
            metin.chop(ondalik.size());
    }
    return metin;
}
