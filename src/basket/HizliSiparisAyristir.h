#pragma once

#include "basket/HizliSiparisSatiri.h"

#include <QList>
#include <QStringList>

#include <optional>

// Turns rows of cells (pasted, typed or read from a file) into quick order lines: the part number
// column and the quantity column (found by a header row when there is one, else the first two),
// quantities in Turkish writing ("2,5", "1.000"), lines of the same number summed.
namespace HizliSiparisAyristir {

// Most of one product a line may ask for, as the basket allows.
inline constexpr double EnCokMiktar = 100000;

// The quantity in text; nullopt with hata set ("Miktar sayı değil.", "Miktar sıfırdan büyük
// olmalı.", "Miktar en çok 100.000 olabilir.").
std::optional<double> miktarOku(const QString &metin, QString *hata);
// The number as the server compares it: capitals, letters and digits only ("W 712/4" → "W7124").
QString anahtar(const QString &kod);
// True when the row names its columns rather than ordering anything: a cell is a caption and none
// is a quantity.
bool baslikMi(const QStringList &satir);
// The lines of rows in their first order; duplicates summed into the first of them.
QList<HizliSiparisSatiri> satirlar(const QList<QStringList> &hucreler);
// The same for lines already in the grid (typing, a later paste): merged, checks kept where a line
// did not change.
QList<HizliSiparisSatiri> birlestir(const QList<HizliSiparisSatiri> &satirlar);

} // namespace HizliSiparisAyristir
