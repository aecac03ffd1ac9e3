/*
 * Describes the basket grid's columns as a list of GridColumn in display order: the shown columns
 * first, then hidden ones the user may add through the column chooser, then hidden ones that are
 * never offered. Two helpers apply the shared defaults: right alignment for numbers and money, and
 * the hidden state with its chooser flag.
 */
#include "basket/SepetKolonlari.h"

#include "shell/ArtWork.h"

using namespace Qt::StringLiterals;

namespace {

GridColumn kolon(const QString &alan, const QString &baslik, int agirlik, GridColumn::Kind tur = GridColumn::Kind::Text)
{
    GridColumn k(alan, baslik, agirlik);
    k.kind = tur;
    // Number and Money columns are right-aligned; every other kind keeps GridColumn's default
    // alignment.
    if (tur == GridColumn::Kind::Number || tur == GridColumn::Kind::Money)
        k.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return k;
}

GridColumn gizli(const QString &alan, const QString &baslik, int agirlik, bool secilebilir,
                 GridColumn::Kind tur = GridColumn::Kind::Text)
{
    // Built on kolon, so a hidden number or money column is still right-aligned when the user
    // shows it.
    GridColumn k = kolon(alan, baslik, agirlik, tur);
    k.visible = false;
    // Hidden columns differ only in whether the chooser lists them.
    k.chooser = secilebilir;
    return k;
}

} // namespace

QList<GridColumn> SepetKolonlari()
{
    using Kind = GridColumn::Kind;

    GridColumn sec = kolon(u"SEC"_s, u"Seç"_s, 1, Kind::Check);
    // The tick column is kept out of both the chooser and the filter.
    sec.chooser = false;
    sec.filterable = false;
    // Centred, unlike kolon's default or its right alignment for numbers.
    sec.alignment = Qt::AlignCenter;

    GridColumn indirimYazi = kolon(u"INDIRIMYAZI"_s, u"İndirim Oran"_s, 2);
    indirimYazi.alignment = Qt::AlignCenter;

    // DURUM shows an image for each status code instead of the value itself.
    GridColumn durum = kolon(u"DURUM"_s, u"Durum"_s, 1, Kind::Image);
    durum.alignment = Qt::AlignCenter;
    // Only status codes 0 to 9 for which ArtWork has a symbol get an image; any other code has no
    // entry in the map.
    for (int kod = 0; kod <= 9; ++kod) {
        if (ArtWork::durumVar(kod))
            durum.images.insert(kod, ArtWork::durumSimgesi(kod));
    }

    // The order here is the grid's left-to-right order, with SEC first.
    QList<GridColumn> kolonlar = {
        sec,
        kolon(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s, 1),
        kolon(u"BARKOD"_s, u"Barkod"_s, 2),
        kolon(u"FINISHKOD"_s, u"FinishKod"_s, 2),
        kolon(u"OEMNO"_s, u"OEMNo"_s, 2),
        kolon(u"STOKADI"_s, u"Stok Açıklama"_s, 3),
        kolon(u"MIKTAR"_s, u"Miktar"_s, 1, Kind::Number),
        kolon(u"BIRIMFIYAT"_s, u"Birim Fiyat"_s, 1, Kind::Money),
        kolon(u"TUTAR"_s, u"Tutar"_s, 1, Kind::Money),
        indirimYazi,
        kolon(u"NETBIRIMFIYAT"_s, u"Net Fiyat"_s, 1, Kind::Money),
        kolon(u"NETTUTAR"_s, u"Net Tutar"_s, 1, Kind::Money),
        kolon(u"VEREN"_s, u"Veren"_s, 1),
        durum,
    };

    // Offered in the chooser.
    kolonlar << gizli(u"SIPARISNO"_s, u"Sipariş No"_s, 0, true, Kind::Number) << gizli(u"TARIH"_s, u"Tarih"_s, 1, true)
             << gizli(u"KDV"_s, u"KDV"_s, 1, true, Kind::Number)
             << gizli(u"VERGITUTARI"_s, u"Vergi Tutarı"_s, 1, true, Kind::Money) << gizli(u"KUR"_s, u"Kur"_s, 1, true)
             << gizli(u"SAAT"_s, u"Saat"_s, 1, true) << gizli(u"ACIKLAMA"_s, u"Açıklama"_s, 1, true)
             << gizli(u"OEM1"_s, u"Oem1"_s, 1, true) << gizli(u"OEM2"_s, u"Oem2"_s, 1, true)
             << gizli(u"OEM3"_s, u"Oem3"_s, 1, true) << gizli(u"OEM4"_s, u"Oem4"_s, 1, true)
             << gizli(u"DIGERADI"_s, u"Diğer Adı"_s, 1, true) << gizli(u"DPKOD"_s, u"DPKod"_s, 1, true)
             << gizli(u"MARKA"_s, u"Marka"_s, 1, true) << gizli(u"MODEL"_s, u"Model"_s, 1, true)
             << gizli(u"ANAGRUP"_s, u"Ana Grup"_s, 1, true) << gizli(u"OZELKOD"_s, u"Özel Kod"_s, 1, true)
             << gizli(u"PKOD"_s, u"PKod"_s, 1, true)
             << gizli(u"INDIRIMORANI4"_s, u"İndirim Oranı 4"_s, 0, true, Kind::Number);

    // Kept from the user; KALAN is shown and offered to the distributor's staff after the login.
    kolonlar << gizli(u"SIRANO"_s, {}, 0, false, Kind::Number) << gizli(u"CARINO"_s, {}, 0, false, Kind::Number)
             << gizli(u"AKTAR"_s, {}, 0, false, Kind::Number) << gizli(u"STOKNO"_s, {}, 0, false, Kind::Number)
             << gizli(u"INDIRIMORANI1"_s, u"İndirim Oranı %"_s, 1, false, Kind::Number)
             << gizli(u"INDIRIMORANI2"_s, {}, 1, false, Kind::Number)
             << gizli(u"INDIRIMORANI3"_s, {}, 1, false, Kind::Number)
             << gizli(u"INDIRIMTUTAR"_s, u"İndirim Tutar"_s, 1, false, Kind::Money)
             << gizli(u"KURTL"_s, {}, 1, false, Kind::Money) << gizli(u"VERENIDNO"_s, {}, 1, false, Kind::Number)
             << gizli(u"TESLIMID"_s, {}, 1, false, Kind::Number) << gizli(u"KARGOID"_s, {}, 1, false, Kind::Number)
             << gizli(u"IDNO"_s, {}, 1, false, Kind::Number) << gizli(u"VERENSIRANO"_s, {}, 1, false, Kind::Number)
             << gizli(u"CARIKOD"_s, u"Cari Kod"_s, 1, false) << gizli(u"CARIADI"_s, u"Cari Adı"_s, 1, false)
             << gizli(u"STOK_STOKNO"_s, {}, 1, false, Kind::Number) << gizli(u"URETICIKODU"_s, {}, 1, false)
             << gizli(u"KALAN"_s, u"Kalan"_s, 1, false, Kind::Number);
    // Returns 52 columns: 14 shown, 19 hidden but offered, and 19 hidden and never offered,
    // several of them with empty titles or a weight of 0.
    return kolonlar;
}
