#pragma once

#include <QLocale>
#include <QString>

// Caption of a page with a loaded list: the row count, "=" and the page name, as in "12=Sepet".
QString SayfaBasligi(qsizetype adet, const QString &sayfaAdi);

// The same caption with a decimal value, as the balances page shows it: the shortest general form
// (up to 15 significant digits), no grouping, the locale's decimal separator, no decimals when
// whole.
QString SayfaBasligi(double deger, const QString &sayfaAdi, const QLocale &yerel);
