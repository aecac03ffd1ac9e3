/*
 * Maps a numeric customer type to the page and menu flags and a flat list of column rules. haklar
 * then picks the rules of one list into a GridColumnRights.
 */
#include "shell/MusteriTipiEtkisi.h"

using namespace Qt::StringLiterals;

MusteriTipiEtkisi MusteriTipiEtkisi::hesapla(int musteriTipi)
{
    MusteriTipiEtkisi etki;
    // Types other than 1 to 4 keep the defaults: no customer selection, no reports, the campaign
    // page shown and no column rules.
    switch (musteriTipi) {
    case 1:
    case 2:
        // Representatives and staff see remaining stock and order quantities, may act for another
        // customer account and download reports.
        etki.musteriSecimi = true;
        etki.raporlar = true;
        // Example: type 1 gives 4 KALAN rules plus 6 order rules, 10 in all. The stock list gets
        // KALAN, ALINANSIPARIS and VERILENSIPARIS; the basket gets only KALAN.
        for (Liste liste : {Liste::Stok, Liste::Sepet, Liste::Yeni, Liste::Kampanya})
            etki.kolonlar.append({liste, u"KALAN"_s, true});
        for (Liste liste : {Liste::Stok, Liste::Yeni, Liste::Kampanya}) {
            etki.kolonlar.append({liste, u"ALINANSIPARIS"_s, true});
            etki.kolonlar.append({liste, u"VERILENSIPARIS"_s, true});
        }
        break;
    case 3:
        // Type 3 only hides DURUM on the basket list.
        etki.kolonlar.append({Liste::Sepet, u"DURUM"_s, false});
        break;
    case 4:
        // No campaign prices for this customer type.
        etki.kampanyaSayfasi = false;
        // The campaign list gets no rules here; only the stock and new lists lose the two campaign
        // columns.
        for (Liste liste : {Liste::Stok, Liste::Yeni}) {
            etki.kolonlar.append({liste, u"KAMPFIYAT"_s, false});
            etki.kolonlar.append({liste, u"K"_s, false});
        }
        break;
    default:
        break;
    }
    return etki;
}

GridColumnRights MusteriTipiEtkisi::haklar(Liste liste) const
{
    GridColumnRights sonuc;
    for (const Kolon &kolon : kolonlar) {
        // Rules of other lists are skipped. If a field appears twice for the same list, the later
        // rule wins.
        if (kolon.liste != liste)
            continue;
        if (kolon.goster)
            sonuc.show(kolon.alan);
        else
            sonuc.hide(kolon.alan);
    }
    return sonuc;
}
