#pragma once

#include "util/ParaBicimi.h"

#include <QLocale>
#include <QString>

class TSiparisDipAyrinti;

// The grand total's and the price preview's format: at least two integer digits ("05,00").
QString IkiHaneliYaz(double tutar, const QLocale &yerel = NumberFormat::displayLocale());

// The note memo of the one who took the order: our note, and when the representative's note is not
// blank, a dashed line, "Satıcı Notu:" and that note as it is.
QString BizimNotuYazisi(const TSiparisDipAyrinti &dip, bool saticiNotuyla);

// The price change dialog's preview: the price less the discount rate (when above 0), and that
// with the line's own VAT rate (in percent), as the server prices the line.
struct FiyatOnizleme
{
    double net = 0;
    double kdvDahil = 0;
    static FiyatOnizleme hesapla(double fiyat, double indirimOrani, double kdvOrani);
};
