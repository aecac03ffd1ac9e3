#pragma once

#include "util/ParaBicimi.h"

#include <QLocale>
#include <QString>

class MemoryTable;
class TSiparisDipAyrinti;

// The totals panel of an order's lines (the order detail and the open balances): every line
// counts, each sum rounded to two decimals as it grows, VAT at a fixed 18 % of the net whatever
// the lines' own rates.
struct SiparisToplami
{
    double toplam = 0;  // G, gross: the lines' TUTAR
    double indirim = 0; // D, discount: the lines' INDIRIMTUTAR
    double net = 0;     // N = G − D
    double vergi = 0;   // V = N × 1.18 rounded, less N
    double genel = 0;   // T = N + V

    static constexpr double KdvOrani = 1.18;

    // A line with an empty amount counts as 0; a table without the fields gives zeros.
    static SiparisToplami hesapla(const MemoryTable &satirlar);
};

// The grand total's and the price preview's format: at least two integer digits ("05,00").
QString IkiHaneliYaz(double tutar, const QLocale &yerel = NumberFormat::displayLocale());

// The note memo of the one who took the order: our note, and when the representative's note is not
// blank, a dashed line, "Satıcı Notu:" and that note as it is.
QString BizimNotuYazisi(const TSiparisDipAyrinti &dip, bool saticiNotuyla);

// The price change dialog's preview: the price less the discount rate (when above 0), and that
// with 18 % VAT.
struct FiyatOnizleme
{
    double net = 0;
    double kdvDahil = 0;
    static FiyatOnizleme hesapla(double fiyat, double indirimOrani);
};
