#pragma once

#include <QtGlobal>

class MemoryTable;

// What the detail window's openers need from the basket. The catalogue declares and calls it; the
// basket implements it, so the basket depends on the catalogue and never the reverse.
class SepetIslemleri
{
public:
    virtual ~SepetIslemleri() = default;

    // The basket table `sepet` (fields SIRANO, STOKNO, BARKOD, STOKADI, MARKA, FINISHKOD, MODEL, KDV,
    // INDIRIMORANI1..4, INDIRIMYAZI, BIRIMFIYAT, MIKTAR).
    virtual MemoryTable &sepet() = 0;
    // False until the basket has been loaded from the server once.
    virtual bool sepetYuklendi() const = 0;
    virtual void SepetYenile() = 0;
    // Adds the product the catalogue table is positioned on (current row) with quantity miktar.
    virtual void SepetSatirEkle(MemoryTable &kaynak, double miktar) = 0;
    // Changes basket line sirano (sepet positioned on it) to the unit price and quantity.
    virtual void SepetSatirGuncelle(qint32 sirano, double fiyat, double miktar) = 0;
};
