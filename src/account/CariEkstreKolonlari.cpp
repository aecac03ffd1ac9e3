/*
 * Builds the column lists of the statement grid and of the invoice and collection grids from
 * compact definition tables, and sets the grids' looks. kolonlar turns each definition into a
 * GridColumn, taking its shown and chooser flags from Yer and its alignment from its kind.
 * ekstreGridKur sets columns and look together; ayrintiGridKur sets only the look and leaves the
 * columns to its caller. Both grids get the same header through baslikGorunumu and the same row
 * height.
 */
#include "account/CariEkstreKolonlari.h"

#include "platform/grid/DataGrid.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// Whether a column starts shown, is offered in the chooser, or neither.
enum class Yer { Gorunur, Secici, Gizli };

// One row of a column table: field, header title and width weight. Kind and place default to text
// and shown, so most entries give only the first three.
struct Tanim
{
    // UTF-16 literals let titles with Turkish letters be written directly; fromUtf16 turns them
    // into QString.
    const char16_t *alan;
    const char16_t *baslik;
    int agirlik;
    Kind tur = Kind::Text;
    Yer yer = Yer::Gorunur;
};

QList<GridColumn> kolonlar(std::initializer_list<Tanim> tanimlar)
{
    QList<GridColumn> liste;
    for (const Tanim &t : tanimlar) {
        GridColumn k(QString::fromUtf16(t.alan), QString::fromUtf16(t.baslik), t.agirlik);
        k.kind = t.tur;
        // Gorunur means shown and in the chooser; Secici means hidden but offered in the chooser;
        // Gizli means hidden and not offered.
        k.visible = t.yer == Yer::Gorunur;
        k.chooser = t.yer != Yer::Gizli;
        // Money and Number are right-aligned and every other kind left-aligned; all are vertically
        // centred.
        k.alignment = t.tur == Kind::Money || t.tur == Kind::Number ? Qt::AlignRight | Qt::AlignVCenter
                                                                    : Qt::AlignLeft | Qt::AlignVCenter;
        liste.append(k);
    }
    return liste;
}

QFont yazi(const QString &aile, int piksel, bool kalin = false)
{
    // The family is set only when it is installed (letter case ignored); otherwise the default
    // family stays, and the pixel size and boldness apply either way.
    QFont f;
    if (QFontDatabase::families().contains(aile, Qt::CaseInsensitive))
        f.setFamily(aile);
    f.setPixelSize(piksel);
    f.setBold(kalin);
    return f;
}

// Both the header height and the row height of both grids.
constexpr int SatirYuksekligi = 40;

// The header of every grid of the program: red, white bold Arial.
void baslikGorunumu(DataGrid &grid)
{
    grid.setHeaderLook(QColor(182, 46, 48), Qt::white, yazi(u"Arial"_s, 13, true), SatirYuksekligi);
}

} // namespace

namespace CariEkstreKolonlari {

QList<GridColumn> ekstreKolonlari()
{
    QList<GridColumn> liste = kolonlar({
        {u"CARINO", u"", 1, Kind::Text, Yer::Gizli},
        {u"TARIH", u"Tarih", 2},
        {u"TURADI", u"Tür Adı", 3},
        {u"EVRAK", u"Evrak No", 3},
        {u"BORC", u"Borç", 2, Kind::Money},
        {u"ALACAK", u"Alacak", 2, Kind::Money},
        {u"KUR", u"Kur", 1},
        {u"BAKIYE", u"Bakiye", 2, Kind::Money},
        {u"D", u"", 1},
        {u"IDNO", u"", 1, Kind::Text, Yer::Gizli},
        {u"ACIKLAMA", u"Açıklama", 5},
    });
    // D holds the one-letter balance side; kolonlar left-aligned it as text, so it is centred
    // here.
    for (GridColumn &k : liste) {
        if (k.field == u"D"_s)
            k.alignment = Qt::AlignCenter;
    }
    return liste;
}

QList<GridColumn> faturaKolonlari()
{
    // Hidden entries with an empty title are never offered in the chooser, so they need no title.
    return kolonlar({
        {u"OEMNO", u"Oem No", 3},
        {u"STOKADI", u"Açıklama", 5},
        {u"FINISHKOD", u"Finish Kod", 2},
        {u"MARKA", u"Marka", 2},
        {u"MODEL", u"Model", 3},
        {u"ANAGRUP", u"Ana Grup", 2},
        {u"BIRIM", u"Birim", 1},
        {u"STOKHAR_MIKTAR", u"Miktar", 1, Kind::Number},
        {u"STOKHAR_TLBIRIMFIYATI", u"Birim Fiyat", 2, Kind::Money},
        {u"STOKHAR_TLTUTAR", u"Tutar", 2, Kind::Money},
        {u"STOKHAR_INDIRIM1", u"%İnd1 ", 1, Kind::Money},
        {u"STOKHAR_INDIRIM2", u"%İnd2", 1, Kind::Money},
        {u"KDV", u"Kdv", 1, Kind::Number},
        {u"STOKHAR_TOPLAMINDIRIM", u"İndirim Tutarı", 2, Kind::Money},
        {u"STOKHAR_TOPLAMMASRAF", u"Masraf Toplamı", 2, Kind::Money},
        {u"STOKHAR_NETTLBIRIMFIYATI", u"Net Birim Fiyat", 2, Kind::Money},
        {u"STOKHAR_NETTLTUTAR", u"Net Tutar", 2, Kind::Money},
        {u"OZELKOD", u"Özel Kod", 2, Kind::Text, Yer::Secici},
        {u"BARKOD", u"Barkod", 2, Kind::Text, Yer::Secici},
        {u"STOKHAR_HAREKETTARIHI", u"Tarih", 2, Kind::Text, Yer::Secici},
        {u"STOKHAR_HAREKETTIPI2", u"Türü", 2, Kind::Text, Yer::Secici},
        {u"EVRAKNO", u"Evrak No", 2, Kind::Text, Yer::Secici},
        {u"STOKHAR_TLVERGI", u"Vergi", 2, Kind::Money, Yer::Secici},
        {u"IRSALIYEEVRAKNO", u"İrsaliye No", 2, Kind::Text, Yer::Secici},
        {u"STOKHAR_IRSTARIHI", u"İrsaliye Tarihi", 2, Kind::Text, Yer::Secici},
        {u"SATIRACIKLMASI", u"Açıklama", 3, Kind::Text, Yer::Secici},
        {u"STOKHAR_SAAT", u"Saat", 1, Kind::Text, Yer::Secici},
        {u"STOKHAR_VADE", u"Vade(Gün)", 1, Kind::Number, Yer::Secici},
        {u"SIPARISEVRAKNO", u"Sipariş EvrakNo", 2, Kind::Text, Yer::Secici},
        {u"SIPARISTARIHI", u"Sipariş Tarihi", 2, Kind::Text, Yer::Secici},
        {u"IRSALIYETIP2", u"İrsaliye Tipi", 2, Kind::Text, Yer::Secici},
        {u"STOKHAR_INDIRIM3", u"%İnd3", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_INDIRIM4", u"%İnd4", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_INDIRIM5", u"%İnd5", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_INDIRIM6", u"%İnd6", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_INDIRIM7", u"%İnd7", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_INDIRIM8", u"%İnd8", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_DOVIZBIRIMFIYATI", u"Döviz Birim Fiyat", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_DOVIZVERGI", u"Döviz Vergi", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_DOVIZTUTAR", u"Döviz Tutar", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_PARTI", u"Parti", 1, Kind::Text, Yer::Gizli},
        {u"STOKHAR_BEDEN", u"Beden", 1, Kind::Text, Yer::Gizli},
        {u"STOKHAR_RENK", u"Renk", 1, Kind::Text, Yer::Gizli},
        {u"STOKHAR_MASRAF1", u"%Masraf1", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_MASRAF2", u"%Masraf2", 1, Kind::Money, Yer::Gizli},
        {u"STOKHAR_DOVIZTOPLAMINDIRIM", u"Döviz İndirim Tutar", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_DOVIZTOPLAMMASRAF", u"Döviz Masraf Tutarı", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_NETDOVIZBIRIMFIYATI", u"Net Döviz Birim Fiyat", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_NETDOVIZTUTAR", u"Net Döviz Tutar", 2, Kind::Money, Yer::Gizli},
        {u"STOKHAR_KURTL", u"KurTL", 1, Kind::Money, Yer::Gizli},
        {u"SATICIADI", u"Satıcısı", 2, Kind::Text, Yer::Gizli},
        {u"SIPARISTIPI", u"", 1, Kind::Text, Yer::Gizli},
        {u"IRSALIYETIPINO", u"", 1, Kind::Text, Yer::Gizli},
        {u"STOKCARIKOD", u"", 1, Kind::Text, Yer::Gizli},
        {u"SUBE_NO", u"", 1, Kind::Text, Yer::Gizli},
        {u"STOKHAR_CARINO", u"", 1, Kind::Text, Yer::Gizli},
        {u"KUR_KURSIMGE", u"", 1, Kind::Text, Yer::Gizli},
        {u"URETICIKODU", u"", 1, Kind::Text, Yer::Gizli},
        {u"DPKOD", u"", 1, Kind::Text, Yer::Gizli},
        {u"ENADI", u"", 1, Kind::Text, Yer::Gizli},
        {u"PKOD", u"", 1, Kind::Text, Yer::Gizli},
        {u"BELGENO", u"", 1, Kind::Text, Yer::Gizli},
        {u"IDNO", u"", 1, Kind::Text, Yer::Gizli},
    });
}

QList<GridColumn> tahsilatKolonlari()
{
    // These field names contain Turkish letters and blanks and serve as their own titles.
    return kolonlar({
        {u"Tarih", u"Tarih", 2},
        {u"Türü", u"Türü", 2},
        {u"Cins", u"Cins", 2},
        {u"Vade", u"Vade", 2},
        {u"Tutar", u"Tutar", 2, Kind::Money},
        {u"Açıklama", u"Açıklama", 5},
        {u"EvrakNo", u"EvrakNo", 2, Kind::Text, Yer::Secici},
        {u"Ref", u"Ref", 2, Kind::Text, Yer::Secici},
        {u"Saat", u"Saat", 1, Kind::Text, Yer::Secici},
        {u"Kur", u"Kur", 1, Kind::Text, Yer::Gizli},
        {u"KurTL", u"KurTL", 1, Kind::Money, Yer::Gizli},
        {u"Döviz Tutar", u"Döviz Tutar", 2, Kind::Money, Yer::Gizli},
    });
}

void ekstreGridKur(DataGrid &grid)
{
    grid.setColumns(ekstreKolonlari());
    baslikGorunumu(grid);
    grid.setRowColours(Qt::white, QColor(239, 239, 239), QColor(210, 240, 249), Qt::black);
    grid.setIndicator(5, QColor(66, 66, 66));
    grid.setRowHeight(SatirYuksekligi);
    // The running balance is built in table order, so sorting the grid would put each BAKIYE
    // beside rows it does not follow from.
    grid.setSortingEnabled(false);
    // Sets the font of the rows only; the header's font comes from baslikGorunumu.
    grid.view()->setFont(yazi(u"Tahoma"_s, 15));
    // Only debit and credit are summed; a sum of running balances would mean nothing.
    grid.addFooterSum(u"BORC"_s);
    grid.addFooterSum(u"ALACAK"_s);
}

void ayrintiGridKur(DataGrid &grid)
{
    // Sets no columns and leaves sorting as it is, unlike ekstreGridKur.
    baslikGorunumu(grid);
    grid.setRowColours(Qt::white, QColor(245, 247, 250), QColor(51, 153, 255), Qt::white);
    grid.setRowHeight(SatirYuksekligi);
    grid.view()->setFont(yazi(u"Segoe UI"_s, 13));
    // The last column takes what the others leave of the window's width.
    grid.view()->horizontalHeader()->setStretchLastSection(true);
}

} // namespace CariEkstreKolonlari
