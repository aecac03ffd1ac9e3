/*
 * Builds the column lists of the four order grids from small Tanim records. kolon turns a record
 * and a placement into a GridColumn: visibility and chooser presence come from the placement, the
 * kind from fixed field-name lists, and the alignment from the kind. The shared initializer lists
 * hold the column runs that the line grids have in common. Each public function chains those runs
 * with its own extras, so a field gets the same kind and alignment in every grid.
 */
#include "account/SiparisKolonlari.h"

#include "shell/ArtWork.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// Gorunur is visible and in the chooser, Secilebilir is hidden but offered in the chooser, and
// Gizli is hidden and kept out of the chooser.
enum class Yer { Gorunur, Secilebilir, Gizli };

struct Tanim
{
    const char16_t *alan;
    const char16_t *baslik; // nullptr: the field name is the heading
    // Passed to GridColumn as its third argument. The tables give 2 or 3 to code and description
    // columns and 0 to some hidden keys.
    int agirlik = 1;
};

// Matching is on the exact field name: INDIRIMORANI1 is a Number, but INDIRIMYAZI, found in
// neither list, is Text.
Kind turu(QStringView alan)
{
    static const QStringList para = {u"BIRIMFIYAT"_s,  u"TUTAR"_s,        u"NETBIRIMFIYAT"_s,
                                     u"VERGITUTARI"_s, u"NETTUTAR"_s,     u"VERGI"_s,
                                     u"ILKFIYAT"_s,    u"INDIRIMTUTAR"_s, u"KURTL"_s};
    static const QStringList sayi = {u"MIKTAR"_s,        u"TESLIMEDILEN"_s,  u"KALAN"_s,         u"KDV"_s,
                                     u"INDIRIMORANI1"_s, u"INDIRIMORANI2"_s, u"INDIRIMORANI3"_s, u"INDIRIMORANI4"_s,
                                     u"IDNO"_s,          u"SIPARISNO"_s,     u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s,
                                     u"ELDEKI"_s};
    // The money list is checked first, so a name placed in both lists would become Money.
    if (para.contains(alan))
        return Kind::Money;
    if (sayi.contains(alan))
        return Kind::Number;
    return Kind::Text;
}

GridColumn kolon(const Tanim &t, Yer yer)
{
    const QString alan = QString::fromUtf16(t.alan);
    // Only a null heading falls back to the field name. An empty u"" heading, as CARINO has in
    // onceki, stays empty.
    GridColumn k(alan, t.baslik ? QString::fromUtf16(t.baslik) : alan, t.agirlik);
    k.visible = yer == Yer::Gorunur;
    k.chooser = yer != Yer::Gizli;
    k.kind = turu(alan);
    if (k.kind == Kind::Money || k.kind == Kind::Number)
        k.alignment = Qt::AlignRight | Qt::AlignVCenter;
    else
        k.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // INDIRIMYAZI is Text and so starts left-aligned; this override runs after the kind-based
    // choice and centers it.
    if (alan == u"INDIRIMYAZI"_s)
        k.alignment = Qt::AlignCenter;
    return k;
}

void ekle(QList<GridColumn> &liste, std::initializer_list<Tanim> tanimlar, Yer yer)
{
    for (const Tanim &t : tanimlar)
        liste.append(kolon(t, yer));
}

// The status picture of the product (codes as in the stock list), without its description.
GridColumn durumResmi()
{
    // Built without kolon, so its visible, chooser and kind settings keep GridColumn's own
    // defaults; only the alignment and the images are set here.
    GridColumn durum(u"DURUM"_s, u"Durum"_s, 1);
    durum.alignment = Qt::AlignCenter;
    // Images exist for codes 0 through 5 only; this function registers nothing for any other code.
    for (int kod = 0; kod <= 5; ++kod)
        durum.image(kod, ArtWork::durumSimgesi(kod));
    return durum;
}

// The columns the three line grids show first, in their order; DURUM ends the balances' and the
// movements' lists.
const std::initializer_list<Tanim> satirBaslari = {
    {u"VERILISTARIHI", u"Sipariş Tarihi"}, {u"BARKOD", u"Barkod", 2},
    {u"FINISHKOD", u"FinishKod", 2},       {u"OEMNO", u"OEMNo", 2},
    {u"STOKADI", u"Stok Açıklama", 3},     {u"MIKTAR", u"Miktar"},
    {u"BIRIMFIYAT", u"Birim Fiyat"},       {u"TUTAR", u"Tutar"},
};
const std::initializer_list<Tanim> satirSonlari = {
    {u"NETBIRIMFIYAT", u"Net Fiyat"}, {u"KDV", u"KDV %"},   {u"VERGITUTARI", u"Vergi Tutarı"},
    {u"NETTUTAR", u"Net Tutar"},      {u"VEREN", u"Veren"}, {u"TESLIMEDILEN", u"Teslim Edilen"},
    {u"KALAN", u"Kalan Bakiye"},
};
// Offered in the chooser of the order lines and the balances.
const std::initializer_list<Tanim> tarihVeOranlar = {
    {u"TARIH", u"Tarih"},        {u"INDIRIMORANI1", u"İn.Oranı%"}, {u"INDIRIMORANI2", nullptr},
    {u"INDIRIMORANI3", nullptr}, {u"INDIRIMORANI4", nullptr},
};
// All three line grids offer these in the chooser after their date and rate columns.
const std::initializer_list<Tanim> urunAyrintilari = {
    {u"KUR", u"Kur"},          {u"SAAT", u"Saat"},   {u"ACIKLAMA", u"Açıklama"}, {u"OEM1", nullptr},
    {u"OEM2", nullptr},        {u"OEM3", nullptr},   {u"OEM4", nullptr},         {u"DIGERADI", nullptr},
    {u"DPKOD", nullptr},       {u"MARKA", u"Marka"}, {u"MODEL", u"Model"},       {u"ANAGRUP", u"Ana Grup"},
    {u"OZELKOD", u"Özel Kod"}, {u"PKOD", nullptr},
};
// siparisSatirlari and bakiyeler hide these keys from this list. hareketler spells out its own
// hidden list instead, so an edit here does not reach it.
const std::initializer_list<Tanim> anahtarlar = {
    {u"INDIRIMTUTAR", u"İndirim Tutar"},
    {u"KURTL", nullptr},
    {u"VERENIDNO", nullptr},
    {u"TESLIMID", nullptr},
    {u"KARGOID", nullptr},
    {u"IDNO", nullptr},
    {u"VERENSIRANO", nullptr},
    {u"CARIKOD", u"Cari Kod"},
    {u"CARIADI", u"Cari Adı"},
    {u"STOK_STOKNO", nullptr},
    {u"URETICIKODU", nullptr},
};

} // namespace

namespace SiparisKolonlari {

QList<GridColumn> onceki()
{
    QList<GridColumn> liste;
    // Each column is built separately here in display order. IDNO shows as "Sipariş No" and is
    // right-aligned as a Number, and VERGI and NETTUTAR are Money.
    liste << kolon({u"CARINO", u""}, Yer::Gizli) << kolon({u"IDNO", u"Sipariş No"}, Yer::Gorunur)
          << kolon({u"TARIH", u"Tarih"}, Yer::Gorunur) << kolon({u"KUR", u"Kur"}, Yer::Gizli)
          << kolon({u"KURTL", u"Kur TL"}, Yer::Gizli) << kolon({u"VERENIDNO", u""}, Yer::Gizli)
          << kolon({u"KARGO", u"Kargo Türü"}, Yer::Gorunur) << kolon({u"TESLIM", u"Teslim"}, Yer::Gorunur)
          << kolon({u"VEREN", u"Veren"}, Yer::Gorunur) << kolon({u"CARIKOD", u"Cari Kod"}, Yer::Secilebilir)
          << kolon({u"CARIADI", u"Cari Adı"}, Yer::Secilebilir) << kolon({u"VERGI", u"Vergi Tutarı"}, Yer::Gorunur)
          << kolon({u"NETTUTAR", u"Net Tutar"}, Yer::Gorunur) << kolon({u"TUTAR", u"Tutar"}, Yer::Gorunur)
          << kolon({u"DURUM", u"Durum"}, Yer::Gorunur) << kolon({u"KARGOADI", u"Kargo Adı"}, Yer::Gorunur)
          << kolon({u"VERENINNOTU", u"Verenin Notu"}, Yer::Gorunur)
          << kolon({u"ALANNOTU", u"Alanın Notu"}, Yer::Gorunur);
    return liste;
}

QList<GridColumn> siparisSatirlari()
{
    QList<GridColumn> liste;
    ekle(liste, satirBaslari, Yer::Gorunur);
    // The discount text column sits between the shared runs; hareketler puts INDIRIMORANI1 at this
    // place instead.
    liste << kolon({u"INDIRIMYAZI", u"İn.Oranı%", 2}, Yer::Gorunur);
    ekle(liste, satirSonlari, Yer::Gorunur);
    // SIPARISNO is offered in the chooser only in this grid; bakiyeler and hareketler keep it
    // hidden.
    liste << kolon({u"SIPARISNO", u"Sipariş No", 0}, Yer::Secilebilir);
    ekle(liste, tarihVeOranlar, Yer::Secilebilir);
    ekle(liste, urunAyrintilari, Yer::Secilebilir);
    ekle(liste,
         {{u"SIRANO", nullptr, 0},
          {u"CARINO", nullptr, 0},
          {u"AKTAR", nullptr, 0},
          {u"STOKNO", nullptr, 0},
          {u"TESLIM", nullptr, 0},
          {u"KARGO", nullptr, 0}},
         Yer::Gizli);
    ekle(liste, anahtarlar, Yer::Gizli);
    return liste;
}

QList<GridColumn> bakiyeler()
{
    QList<GridColumn> liste;
    ekle(liste, satirBaslari, Yer::Gorunur);
    liste << kolon({u"INDIRIMYAZI", u"İn.Oranı%", 2}, Yer::Gorunur);
    ekle(liste, satirSonlari, Yer::Gorunur);
    liste << durumResmi();
    ekle(liste, tarihVeOranlar, Yer::Secilebilir);
    ekle(liste, urunAyrintilari, Yer::Secilebilir);
    // These hidden fields go after the chooser columns and before the shared keys.
    ekle(liste,
         {{u"ILKFIYAT", u"İlk Fiyat"},
          {u"ELDEKI", u"Eldeki"},
          {u"ALINANSIPARIS", nullptr},
          {u"VERILENSIPARIS", nullptr},
          {u"SIRANO", nullptr, 0},
          {u"SIPARISNO", u"Sipariş No", 0},
          {u"AKTAR", nullptr, 0},
          {u"STOKNO", nullptr, 0},
          {u"TESLIM", nullptr, 0},
          {u"KARGO", nullptr, 0},
          {u"STOKHAR_NO", nullptr, 0}},
         Yer::Gizli);
    ekle(liste, anahtarlar, Yer::Gizli);
    return liste;
}

QList<GridColumn> hareketler()
{
    QList<GridColumn> liste;
    ekle(liste, satirBaslari, Yer::Gorunur);
    liste << kolon({u"INDIRIMORANI1", u"İn.Oranı%"}, Yer::Gorunur);
    ekle(liste, satirSonlari, Yer::Gorunur);
    liste << durumResmi();
    // hareketler offers only TARIH from the date and rate columns. INDIRIMORANI2 and 3 go into its
    // hidden list, and INDIRIMORANI4 is not there at all.
    ekle(liste, {{u"TARIH", u"Tarih"}}, Yer::Secilebilir);
    ekle(liste, urunAyrintilari, Yer::Secilebilir);
    // These hidden columns keep the default weight 1, where the other line grids give weight 0 to
    // SIRANO, SIPARISNO, AKTAR and STOKNO.
    ekle(liste, {{u"ELDEKI", u"Eldeki"},      {u"SIRANO", nullptr},        {u"SIPARISNO", u"Sipariş No"},
                 {u"AKTAR", nullptr},         {u"STOKNO", nullptr},        {u"ILKFIYAT", u"İlk Fiyat"},
                 {u"INDIRIMORANI2", nullptr}, {u"INDIRIMORANI3", nullptr}, {u"INDIRIMTUTAR", u"İndirim Tutar"},
                 {u"KURTL", nullptr},         {u"VERENIDNO", nullptr},     {u"TESLIMID", nullptr},
                 {u"KARGOID", nullptr},       {u"IDNO", nullptr},          {u"VERENSIRANO", nullptr},
                 {u"CARIKOD", u"Cari Kod"},   {u"CARIADI", u"Cari Adı"},   {u"STOK_STOKNO", nullptr},
                 {u"URETICIKODU", nullptr},   {u"TESLIM", nullptr},        {u"KARGO", nullptr},
                 {u"STOKHAR_NO", nullptr},    {u"ALINANSIPARIS", nullptr}, {u"VERILENSIPARIS", nullptr}},
         Yer::Gizli);
    return liste;
}

} // namespace SiparisKolonlari
