#include "MusteriTipiEtkisi.h"

#include "GridNames.h"

using namespace Qt::StringLiterals;

MusteriTipiEtkisi MusteriTipiEtkisi::hesapla(int musteriTipi)
{
    MusteriTipiEtkisi etki;
    switch (musteriTipi) {
    case 1:
    case 2:
        // Representatives and staff see remaining stock and order quantities, may act for another
        // customer account and download reports.
        etki.musteriSecimi = true;
        etki.raporlar = true;
        for (const QString &grid : {GridNames::stok, GridNames::sepet, GridNames::yeni, GridNames::kampanya})
            etki.kolonlar.append({grid, u"KALAN"_s, true});
        for (const QString &grid : {GridNames::stok, GridNames::yeni, GridNames::kampanya}) {
            etki.kolonlar.append({grid, u"ALINANSIPARIS"_s, true});
            etki.kolonlar.append({grid, u"VERILENSIPARIS"_s, true});
        }
        break;
    case 3:
        etki.kolonlar.append({GridNames::sepet, u"DURUM"_s, false});
        break;
    case 4:
        // No campaign prices for this customer type.
        etki.kampanyaSayfasi = false;
        for (const QString &grid : {GridNames::stok, GridNames::yeni}) {
            etki.kolonlar.append({grid, u"KAMPFIYAT"_s, false});
            etki.kolonlar.append({grid, u"K"_s, false});
        }
        break;
    default:
        break;
    }
    return etki;
}
