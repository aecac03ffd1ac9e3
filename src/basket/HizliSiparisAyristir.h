#pragma once

#include "basket/HizliSiparisSatiri.h"

#include <QList>
#include <QStringList>

#include <optional>

// Which cells of the rows hold the part number and the quantity, and whether the first row names
// the columns rather than ordering anything.
struct HizliSiparisSutunlari
{
    // -1: not chosen.
    int kod = 0;
    // -1: no quantity column, every line orders one.
    int miktar = 1;
    bool baslik = false;

    bool operator==(const HizliSiparisSutunlari &) const = default;
};

// Turns rows of cells (pasted, typed or read from a file) into quick order lines: the part number
// column and the quantity column (found by a header row when there is one, else the first two),
// quantities in Turkish writing ("2,5", "1.000"), lines of the same number summed.
namespace HizliSiparisAyristir {

// The quantity in text; nullopt with hata set ("Miktar sayı değil." or what SepetMiktari::hata
// says of the number).
std::optional<double> miktarOku(const QString &metin, QString *hata);
// The number as the server compares it: capitals, letters and digits only ("W 712/4" → "W7124").
QString anahtar(const QString &kod);
// True when the row names its columns rather than ordering anything: a cell is a caption and none
// is a quantity.
bool baslikMi(const QStringList &satir);
// The columns as the header row names them: a number caption ("Parça No", "Stok Kodu", "Barkod")
// before a bare subject ("Ürün"), never a name ("Ürün Adı", "Stok Adı"); without a header the
// first two columns.
HizliSiparisSutunlari sutunlariBul(const QList<QStringList> &hucreler);
// The lines of rows in their first order; duplicates summed into the first of them. None while no
// column is chosen for the number.
QList<HizliSiparisSatiri> satirlar(const QList<QStringList> &hucreler, const HizliSiparisSutunlari &sutunlar);
QList<HizliSiparisSatiri> satirlar(const QList<QStringList> &hucreler);
// The same for lines already in the grid (typing, a later paste): merged, checks kept where a line
// did not change.
QList<HizliSiparisSatiri> birlestir(const QList<HizliSiparisSatiri> &satirlar);

} // namespace HizliSiparisAyristir
