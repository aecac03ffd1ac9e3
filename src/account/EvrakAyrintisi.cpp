/*
 * Builds and fills the modal invoice window Tayrinti_fatura and opens it through FaturaAc.
 * FaturaAc fetches the lines and then the totals on the screen's connection, and only when both
 * succeed does it construct the dialog, pass both tables to yukle and run it. yukle loads the two
 * MemoryTables inside one grid update. EnIyile then formats money, fits the columns and copies the
 * first line's header fields and the totals row's amounts into the labels. Those labels are
 * reached through the bilgiler and tutarlar arrays, which bilgiKutusu and toplamPaneli fill in the
 * constructor, so those two must run before any load.
 */
#include "account/EvrakAyrintisi.h"

#include "account/CariEkstreKolonlari.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "platform/widgets/WaitCursor.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "shell/ScreenContext.h"
#include "shell/ToplamPaneli.h"
#include "util/ListeYukle.h"
#include "util/ParaBicimi.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Header text comes from row 0 only, formatted with the display locale. An empty table or a field
// the server did not send gives empty text, so no row or column out of range is read.
QString ilkSatirYazisi(const MemoryTable &tablo, const QString &alan)
{
    const int alanNo = tablo.fieldIndex(alan);
    if (tablo.rowCount() == 0 || alanNo < 0)
        return QString();
    return tablo.displayText(0, alanNo, NumberFormat::displayLocale());
}

// The amount is read from the first totals row and formatted as money. With no totals row the
// label shows a formatted zero rather than staying blank.
QString toplamYazisi(const MemoryTable &alt, const QString &alan)
{
    return ParaYaz(alt.rowCount() > 0 ? alt.value(0, alan).toDouble() : 0.0);
}

} // namespace

// Both tables are children of the dialog and live as long as the window. The grid is attached to
// the lines table only; the totals table feeds the labels through EnIyile.
Tayrinti_fatura::Tayrinti_fatura(SavePathAsker kayitYeri, QWidget *parent)
    : QDialog(parent), sor(std::move(kayitYeri)), satirlar(new MemoryTable(this)), toplamlar(new MemoryTable(this))
{
    setObjectName(u"Tayrinti_fatura"_s);
    setWindowTitle(u"Evrak Ayrıntısı"_s);
    satirlar->setObjectName(u"fatura"_s);
    toplamlar->setObjectName(u"alt"_s);

    izgara = new DataGrid(this);
    izgara->setObjectName(u"faturagrid"_s);
    izgara->setColumns(CariEkstreKolonlari::faturaKolonlari());
    CariEkstreKolonlari::ayrintiGridKur(*izgara);
    // The footer counts lines under OEMNO and sums STOKHAR_MIKTAR. The money totals come from the
    // server's totals table instead.
    izgara->setFooterCount(u"OEMNO"_s);
    izgara->addFooterSum(u"STOKHAR_MIKTAR"_s);
    izgara->attach(satirlar);

    kapatDugmesi = new QPushButton(u"Kapat"_s, this);
    kapatDugmesi->setObjectName(u"kapat"_s);
    excelDugmesi = new QPushButton(u"Excel Kaydet"_s, this);
    excelDugmesi->setObjectName(u"excelkaydet"_s);
    // Kapat accepts rather than rejects, so exec() returns Accepted for it; FaturaAc does not look
    // at the result.
    connect(kapatDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    connect(excelDugmesi, &QPushButton::clicked, this, &Tayrinti_fatura::ExcelKaydet);

    auto *dugmeler = new QVBoxLayout;
    dugmeler->addWidget(excelDugmesi);
    dugmeler->addWidget(kapatDugmesi);
    dugmeler->addStretch(1);
    auto *alt = new QHBoxLayout;
    alt->addStretch(1);
    // Calling toplamPaneli here also fills tutarlar, which the amount accessors and EnIyile read.
    alt->addWidget(toplamPaneli());
    alt->addLayout(dugmeler);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(bilgiKutusu());
    yerlesim->addWidget(izgara, 1);
    yerlesim->addLayout(alt);

    // The window is sized to the parent's screen, or to the primary screen when there is no
    // parent. For example, an available area of 1920×1040 at (0,0) gives a height of 890 and a
    // width of 1840, placed at (40, 75).
    if (const QScreen *ekran = parent ? parent->screen() : QApplication::primaryScreen()) {
        const QRect alan = ekran->availableGeometry();
        const int yukseklik = alan.height() - 150;
        setGeometry(alan.left() + 40, alan.top() + (alan.height() - yukseklik) / 2, alan.width() - 80, yukseklik);
    }
}

Tayrinti_fatura::~Tayrinti_fatura()
{
    // The grid is detached while satirlar still exists, because Qt deletes the child tables only
    // after this body returns.
    izgara->detach();
}

QWidget *Tayrinti_fatura::bilgiKutusu()
{
    auto *kutu = new QGroupBox(u"Evrak Bilgileri"_s, this);
    kutu->setObjectName(u"evrakbilgileri"_s);
    auto *yerlesim = new QGridLayout(kutu);
    // The position in this array is the index into bilgiler that the _tarih … _vadegun accessors
    // read, so the order must match theirs.
    const std::pair<QString, QString> satirlar[5] = {{u"Tarih:"_s, u"_tarih"_s},
                                                     {u"Evrak Cinsi:"_s, u"_evrakcinsi"_s},
                                                     {u"Temsilci:"_s, u"_saticiadi"_s},
                                                     {u"Evrak No:"_s, u"_evrakno"_s},
                                                     {u"Vade (Gün):"_s, u"_vadegun"_s}};
    for (int i = 0; i < 5; ++i) {
        const auto &[baslik, ad] = satirlar[i];
        auto *deger = new QLabel(kutu);
        deger->setObjectName(ad);
        deger->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bilgiler[i] = deger;
        // Two columns of label pairs: date, kind and representative left; number and term right.
        const int sutun = i < 3 ? 0 : 2;
        // Example: i = 3 (Evrak No) lands in row 0, columns 2 and 3, and i = 4 lands in row 1.
        const int satir = i < 3 ? i : i - 3;
        yerlesim->addWidget(new QLabel(baslik, kutu), satir, sutun);
        yerlesim->addWidget(deger, satir, sutun + 1);
    }
    // Only the value columns stretch, so the captions keep their natural width.
    yerlesim->setColumnStretch(1, 1);
    yerlesim->setColumnStretch(3, 1);
    return kutu;
}

QWidget *Tayrinti_fatura::toplamPaneli()
{
    auto *panel = new ToplamPaneli(140, this);
    panel->setObjectName(u"toplampanel"_s);
    panel->setContentsMargins(0, 0, 12, 0);
    // The enum value is used directly as the index, so the accessors aratoplaml…geneltoplaml rely
    // on Toplam…GenelToplam running 0 to 4 in that order.
    for (int satir = ToplamPaneli::Toplam; satir <= ToplamPaneli::GenelToplam; ++satir)
        tutarlar[satir] = panel->deger(ToplamPaneli::Satir(satir));
    return panel;
}

void Tayrinti_fatura::yukle(TableContents faturaSatirlari, TableContents faturaToplami)
{
    // Both loads sit inside one beginUpdate/endUpdate pair. The totals table is not attached to
    // the grid, but it is loaded inside the same pair.
    izgara->beginUpdate();
    satirlar->load(std::move(faturaSatirlari));
    toplamlar->load(std::move(faturaToplami));
    izgara->endUpdate();
    EnIyile();
}

void Tayrinti_fatura::EnIyile()
{
    // This runs after the load, because money formatting and best fit need the rows to be present.
    ParaFormatla(*satirlar);
    izgara->bestFit();
    aratoplaml()->setText(toplamYazisi(*toplamlar, u"TOPLAM"_s));
    indiriml()->setText(toplamYazisi(*toplamlar, u"TOPLAMINDIRIM"_s));
    nettutarl()->setText(toplamYazisi(*toplamlar, u"MATRAH"_s));
    vergil()->setText(toplamYazisi(*toplamlar, u"KDVTUTAR"_s));
    geneltoplaml()->setText(toplamYazisi(*toplamlar, u"KDVDAHIL"_s));
    // The header fields are the document's own, the same on every line.
    _tarih()->setText(ilkSatirYazisi(*satirlar, u"STOKHAR_HAREKETTARIHI"_s));
    _evrakcinsi()->setText(ilkSatirYazisi(*satirlar, u"STOKHAR_HAREKETTIPI2"_s));
    _saticiadi()->setText(ilkSatirYazisi(*satirlar, u"SATICIADI"_s));
    _evrakno()->setText(ilkSatirYazisi(*satirlar, u"EVRAKNO"_s));
    _vadegun()->setText(ilkSatirYazisi(*satirlar, u"STOKHAR_VADE"_s));
}

void Tayrinti_fatura::ExcelKaydet()
{
    ::ExcelKaydet(*izgara, this, sor);
}

void FaturaAc(const ScreenContext &ekran, qint32 idno)
{
    // The account comes from the current session; the totals call needs only idno.
    const qint32 carino = ekran.sbilgi->CARINO();
    CallResult<TableContents> satirlar;
    CallResult<TableContents> toplam;
    {
        // The wait cursor is scoped to the two calls, so it is gone before an error message or the
        // dialog appears.
        WaitCursor imlec;
        satirlar = ServerCall::call(
            *ekran.bagc, [&](TServerMethods1Client &p) { return ListeOku(p.FaturaGetir(carino, idno)); },
            ekran.cagri());
        // The totals are requested only when the lines arrived. Otherwise the error shown below is
        // the one from the lines call.
        if (satirlar.ok())
            toplam = ServerCall::call(
                *ekran.bagc, [&](TServerMethods1Client &p) { return ListeOku(p.FaturaAltGetir(idno)); }, ekran.cagri());
    }
    if (!satirlar.ok() || !toplam.ok()) {
        CagriHatasiGoster(satirlar.ok() ? toplam : satirlar);
        return;
    }
    // The dialog lives on the stack; exec() blocks until it closes, and the window is destroyed on
    // return.
    Tayrinti_fatura pencere(ekran.kayitYeri, ekran.anaPencere);
    pencere.yukle(satirlar.take(), toplam.take());
    pencere.exec();
}
