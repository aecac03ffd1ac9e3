/*
 * Creates the three catalogue lists: the stock list, the new-product list and the campaign list.
 * Each is placed on its own page of the page area, owned by this object and given the same screen
 * context and basket operations.
 */
#include "catalogue/Katalog.h"

#include "catalogue/KampanyaYeniListesi.h"
#include "catalogue/StokListesi.h"
#include "shell/PageArea.h"

Katalog::Katalog(const ScreenContext &ekran, SepetIslemleri &sepet, QObject *parent)
    : QObject(parent), stok(new StokListesi(ekran, sepet, ekran.sayfalar->sayfa(Sayfa::StokListesi), this)),
      yeni(new KampanyaYeniListesi(KampanyaYeniListesi::Tur::Yeni, ekran, sepet,
                                   ekran.sayfalar->sayfa(Sayfa::YeniStoklar), this)),
      kampanya(new KampanyaYeniListesi(KampanyaYeniListesi::Tur::Kampanya, ekran, sepet,
                                       ekran.sayfalar->sayfa(Sayfa::KampanyaliStoklar), this))
{
}
