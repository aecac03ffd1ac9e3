#pragma once

#include <QLocale>
#include <QString>

#include "platform/table/NumberFormat.h"

// The discount chain of one line: the discount taken off the amount (unrounded), the rounded net
// and the rounded net per unit (0 for quantity 0).
struct IndirimSonucu
{
    long double indirim = 0;
    double net = 0;
    double birimNet = 0;
};

// Takes each percentage above 0 off what the previous ones left, d1 to d4 in order.
IndirimSonucu IndirimHesapla(long double tutar, long double d1, long double d2, long double d3, long double d4,
                             long double miktar, const QLocale &yerel = NumberFormat::displayLocale());

// The preview of a line of the stock detail window: the line exactly as the basket will hold it.
// Every amount of the line is rounded to kuruş on its own, as an invoice line is: the net is the
// net unit price times the quantity, the discount what that leaves of the gross, and the VAT is
// taken on the line's net, so the basket's totals, sums of its lines, add up to what was previewed.
struct SatirSonucu
{
    double indirim = 0;  // discount amount: gross − net
    double kdvDahil = 0; // VAT-inclusive unit price
    double tutar = 0;    // VAT-inclusive amount: net + vergi
    double net = 0;      // net unit price × quantity
    double birimNet = 0;
    double vergi = 0; // VAT of the line's net
};

// From unit price, quantity, VAT rate in percent and the four discount percentages.
SatirSonucu SatirHesapla(long double fiyat, long double miktar, long double kdv, long double d1, long double d2,
                         long double d3, long double d4, const QLocale &yerel = NumberFormat::displayLocale());

// The price information text of a product in the narrow stock list: list, campaign (only when above
// 0), net and VAT-inclusive price, each line ended by "\r\n".
QString FiyatBilgisiYazisi(double listeFiyat, double kampFiyat, double netFiyat, double kdvDahil,
                           const QLocale &yerel = NumberFormat::displayLocale());
