/*
 * A money spin box without arrows: two decimals and a range of plus or minus 10^12. ParaYaz writes
 * the text in the display locale, and the text is read back after group separators are removed.
 */
#include "catalogue/ParaKutusu.h"

#include "util/ParaBicimi.h"

ParaKutusu::ParaKutusu(QWidget *parent) : QDoubleSpinBox(parent), yerel(NumberFormat::displayLocale())
{
    setDecimals(2);
    setRange(-1e12, 1e12);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLocale(yerel);
}

QString ParaKutusu::textFromValue(double value) const
{
    return ParaYaz(value, yerel);
}

double ParaKutusu::valueFromText(const QString &text) const
{
    QString duz = text.trimmed();
    duz.remove(yerel.groupSeparator());
    bool ok = false;
    const double deger = yerel.toDouble(duz, &ok);
    return ok ? deger : 0;
}

QValidator::State ParaKutusu::validate(QString &text, int &) const
{
    QString duz = text.trimmed();
    // An empty box or a lone minus sign is Intermediate so the user can keep typing; text that
    // does not parse is rejected.
    if (duz.isEmpty() || duz == yerel.negativeSign())
        return QValidator::Intermediate;
    duz.remove(yerel.groupSeparator());
    bool ok = false;
    yerel.toDouble(duz, &ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}
