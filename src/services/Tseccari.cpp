/*
 * A customer-account chooser. A search box and eight large buttons, "all" plus seven status
 * categories, fill a MemoryTable shown in a DataGrid. A details panel beside the grid follows the
 * focused row. Each server call runs synchronously through ServerCall::once on the context's
 * connection and gets its own copy of the session record. Every list result passes through
 * listeYukle, which refreshes the table, the focus and the panel. The counter captions are written
 * only when SepetSayisiYaz and TusSonuclari are called. CariSec writes into the context's session
 * record and accepts, while the context-menu actions open balances or download reports for the
 * focused row.
 */
#include "services/Tseccari.h"

#include "account/BakiyeSiparisler.h"
#include "account/TarihSec.h"
#include "platform/grid/DataGrid.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/MemoryTable.h"
#include "platform/widgets/WaitCursor.h"
#include "records/TSonucBilgisi.h"
#include "records/TTusSonuclari.h"
#include "server/CagriHatasi.h"
#include "server/ServerCall.h"
#include "services/CariBilgileri.h"
#include "services/CariKolonlari.h"
#include "shell/BuyukHarfKutusu.h"
#include "shell/ListeGorunumu.h"
#include "util/Klasorler.h"
#include "util/ListeYukle.h"

#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The object name and tooltip of one status button.
struct DurumTusu
{
    const char16_t *ad;
    const char16_t *ipucu;
};

// In category order: the number CariSepetVer takes is the position plus one.
const DurumTusu durumTuslariTablosu[] = {
    {u"sepettus", u"Sipariş sepetinde \r\nstok olan carileri listeler."},
    {u"alinditus", u"Yeni Alınan \r\nSiparişleri Listeler"},
    {u"onaylanditus", u"Onaylanan Siparişler"},
    {u"goruldutus", u"Görülen Siparişler"},
    {u"parcalihazirlandi", u"Eksik Hazırlanan siparişler"},
    {u"hazirlanditus", u"Hazırlanan Siparişler"},
    {u"sevktus", u"Sevk Edilen Siparişler"},
};

// Margin in pixels kept free around the window on every side of the screen's available area.
constexpr int kenarPayi = 50;

// The buttons expand horizontally so the eight of them share the row's width, but their height
// stays fixed.
QToolButton *buyukTus(const QString &ad, const QString &ipucu, QWidget *parent)
{
    auto *tus = new QToolButton(parent);
    tus->setObjectName(ad);
    tus->setToolTip(ipucu);
    tus->setMinimumSize(96, 56);
    tus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The counters are the captions: large red figures.
    tus->setStyleSheet(u"QToolButton { color: #d00000; font-weight: bold; font-size: 22px; }"_s);
    return tus;
}

} // namespace

Tseccari::Tseccari(const ScreenContext &ekran, std::function<void(int)> sonlandir, QWidget *parent)
    : QDialog(parent), ekran(ekran), sonlandirici(std::move(sonlandir)), tablo(new MemoryTable(this))
{
    setObjectName(u"seccari"_s);
    setWindowTitle(u"Cari Seçimi"_s);
    tablo->setObjectName(u"CARILER"_s);
    pencereKur();
}

Tseccari::~Tseccari()
{
    // The table is created before the grid, and Qt deletes children in creation order. Detaching
    // here means the grid is never left attached to a table that has already been destroyed.
    cariGrid->detach();
}

void Tseccari::pencereKur()
{
    auto *ustSatir = new QHBoxLayout;
    hepsiTusu = buyukTus(u"sBitBtn2"_s, u"Tüm Carileri Listeler"_s, this);
    hepsiTusu->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    hepsiTusu->setIconSize(QSize(32, 32));
    ustSatir->addWidget(hepsiTusu);
    for (const DurumTusu &t : durumTuslariTablosu) {
        QToolButton *tus = buyukTus(QString::fromUtf16(t.ad), QString::fromUtf16(t.ipucu), this);
        // The size is read before the append, so the first button gets category 1 and the seventh
        // gets 7. Each lambda captures its own number by value.
        const int kategori = int(durumTuslari.size()) + 1;
        connect(tus, &QToolButton::clicked, this, [this, kategori] { CariSepetListele(kategori); });
        durumTuslari.append(tus);
        ustSatir->addWidget(tus);
    }
    // The search box is cleared first, so the listing runs a search with empty text.
    connect(hepsiTusu, &QToolButton::clicked, this, [this] {
        aramaKutusu->clear();
        CarileriListele();
    });

    aramaKutusu = new QLineEdit(this);
    aramaKutusu->setObjectName(u"NEdit1"_s);
    QFont buyukYazi = aramaKutusu->font();
    buyukYazi.setPointSize(14);
    aramaKutusu->setFont(buyukYazi);
    aramaKutusu->setPlaceholderText(u"Cari kodu veya adı ile arayın"_s);
    BuyukHarfYap(aramaKutusu);
    connect(aramaKutusu, &QLineEdit::returnPressed, this, &Tseccari::CarileriListele);

    cariGrid = new DataGrid(this);
    cariGrid->setObjectName(u"cariGrid"_s);
    QFont yazi(u"Tahoma"_s);
    yazi.setPixelSize(13);
    listeGorunumu(*cariGrid, yazi, Qt::white, QColor(239, 239, 239));
    cariGrid->setRowHeight(24);
    cariGrid->setColumns(CariKolonlari());
    cariGrid->setFooterCount(u"CARIKOD"_s);
    cariGrid->attach(tablo);
    // Moving the focus refreshes the details panel; activating a row (double-click or Enter)
    // chooses it.
    connect(cariGrid, &DataGrid::currentRowChanged, this, [this](int) { bilgileriGoster(); });
    connect(cariGrid, &DataGrid::rowActivated, this, [this](int) { CariSec(); });

    bilgiPaneli = new CariBilgileri(this);
    ayirici = new QSplitter(Qt::Horizontal, this);
    ayirici->addWidget(cariGrid);
    ayirici->addWidget(bilgiPaneli);
    ayirici->setStretchFactor(0, 3);
    ayirici->setStretchFactor(1, 1);

    sec = new QPushButton(u"Seç"_s, this);
    sec->setObjectName(u"sec"_s);
    sec->setAutoDefault(false);
    vazgec = new QPushButton(u"Vazgeç"_s, this);
    vazgec->setObjectName(u"vazgec"_s);
    vazgec->setAutoDefault(false);
    connect(sec, &QPushButton::clicked, this, &Tseccari::CariSec);
    connect(vazgec, &QPushButton::clicked, this, [this] {
        sonlandirici(0);
        // Reached only when the terminator returns (tests).
        reject();
    });
    auto *altSatir = new QHBoxLayout;
    altSatir->addWidget(sec);
    altSatir->addStretch(1);
    altSatir->addWidget(vazgec);

    // The report and balance entries are added to the grid's own context menu.
    popmenu = cariGrid->contextMenu();
    ozet = popmenu->addAction(u"Cari Özeti Göster"_s);
    popmenu->addSeparator();
    bakiye = popmenu->addAction(u"Bakiyelerini Göster"_s);
    popmenu->addSeparator();
    alisSatis = popmenu->addAction(u"Cari Alış Satış Tablosu (Satıcılı)"_s);
    vadeler = popmenu->addAction(u"Cari Toplu Alacak Vadeleri"_s);
    connect(ozet, &QAction::triggered, this, [this] { RaporAc(Rapor::CariOzeti); });
    connect(bakiye, &QAction::triggered, this, &Tseccari::BakiyeleriGoster);
    connect(alisSatis, &QAction::triggered, this, [this] { RaporAc(Rapor::AlisSatis); });
    connect(vadeler, &QAction::triggered, this, [this] { RaporAc(Rapor::TopluVadeler); });

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addLayout(ustSatir);
    yerlesim->addWidget(aramaKutusu);
    yerlesim->addWidget(ayirici, 1);
    yerlesim->addLayout(altSatir);
    aramaKutusu->setFocus();
}

void Tseccari::showEvent(QShowEvent *event)
{
    if (const QScreen *ekranAlani = screen()) {
        const QRect alan = ekranAlani->availableGeometry();
        // The window is fitted to the screen every time it is shown. For example, an available
        // area of 1920×1040 at the origin gives a 1820×940 window at (50, 50).
        setGeometry(alan.left() + kenarPayi, alan.top() + kenarPayi, alan.width() - 2 * kenarPayi,
                    alan.height() - 2 * kenarPayi);
    }
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so the search box ends up with it.
    aramaKutusu->setFocus();
}

void Tseccari::SepetSayisiYaz()
{
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    CallResult<qint32> sonuc =
        ServerCall::once(*ekran.bagc, [&kopya](TServerMethods1Client &p) { return p.SepetSayisi(std::move(kopya)); });
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    const qint32 sayi = sonuc.take();
    // A count below 1 leaves the basket caption empty instead of showing 0.
    durumTusu(1)->setText(sayi < 1 ? QString() : QString::number(sayi));
}

void Tseccari::TusSonuclari()
{
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    CallResult<std::optional<TTusSonuclari>> sonuc =
        ServerCall::once(*ekran.bagc, [&kopya](TServerMethods1Client &p) -> std::optional<TTusSonuclari> {
            const TTusSonuclari *gelen = p.TusSonuclariVer(std::move(kopya));
            if (!gelen)
                return std::nullopt;
            TTusSonuclari sayilar;
            sayilar.Kopyala(*gelen);
            return sayilar;
        });
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    const std::optional<TTusSonuclari> sayilar = sonuc.take();
    // When the server returned no record, the captions keep their previous texts.
    if (!sayilar)
        return;
    // Categories 2 to 7 come from this record, and zero is shown as "0" here. The basket counter
    // (category 1) comes only from SepetSayisiYaz.
    durumTusu(2)->setText(QString::number(sayilar->Alindi()));
    durumTusu(3)->setText(QString::number(sayilar->Onaylandi()));
    durumTusu(4)->setText(QString::number(sayilar->Goruldu()));
    durumTusu(5)->setText(QString::number(sayilar->ParcaliHazirlandi()));
    durumTusu(6)->setText(QString::number(sayilar->Hazirlandi()));
    durumTusu(7)->setText(QString::number(sayilar->SevkEdildi()));
}

void Tseccari::CarileriListele()
{
    // The text is copied first because replace() changes the string in place. Each dotless ı
    // becomes i before trimming: " ışık " becomes "işik".
    const QString aranan = QString(aramaKutusu->text()).replace(u'ı', u'i').trimmed();
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    listeYukle(ServerCall::once(
        *ekran.bagc, [&](TServerMethods1Client &p) { return ListeOku(p.CariAra(std::move(kopya), aranan)); }));
    // Selecting the text means the next search can be typed straight over it.
    aramaKutusu->selectAll();
    aramaKutusu->setFocus();
}

void Tseccari::CariSepetListele(int kategori)
{
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    listeYukle(ServerCall::once(
        *ekran.bagc, [&](TServerMethods1Client &p) { return ListeOku(p.CariSepetVer(std::move(kopya), kategori)); }));
    // Only the basket category gives the search box back its selection and focus.
    if (kategori == 1) {
        aramaKutusu->selectAll();
        aramaKutusu->setFocus();
    }
}

// On success the table is refilled between beginUpdate and endUpdate, the columns are fitted and
// the first row, if there is one, gets the focus. The details panel is refreshed even for an empty
// list.
void Tseccari::listeYukle(CallResult<TableContents> sonuc)
{
    // A failed list leaves the previous one in place; the failure goes to the general error report.
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    cariGrid->beginUpdate();
    ListeYukle(*tablo, sonuc.take());
    cariGrid->endUpdate();
    cariGrid->bestFit();
    if (tablo->rowCount() > 0)
        cariGrid->setCurrentTableRow(0);
    bilgileriGoster();
}

void Tseccari::bilgileriGoster()
{
    // With row -1 the panel is handed no row to show.
    bilgiPaneli->doldur(*tablo, odakliSatir());
    // A group that was hidden when the splitter was laid out comes back with no width at all.
    const QList<int> genislikler = ayirici->sizes();
    if (bilgiPaneli->isVisible() && genislikler.value(1) == 0) {
        const int toplam = genislikler.value(0);
        // The panel is restored in the 3:1 ratio of the stretch factors. For example, sizes {800,
        // 0} become {600, 200}.
        ayirici->setSizes({toplam * 3 / 4, toplam / 4});
    }
}

int Tseccari::odakliSatir() const
{
    // Returns -1 when the grid has no current row, or when that row lies beyond the table, for
    // example after a reload gave fewer rows.
    const int satir = cariGrid->currentTableRow();
    return satir >= 0 && satir < tablo->rowCount() ? satir : -1;
}

void Tseccari::CariSec()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const qint32 carino = tablo->value(satir, u"CARINO"_s).toInt();
    // A missing or non-numeric CARINO reads as 0, and nothing is chosen then.
    if (carino <= 0)
        return;
    // This record is the context's own, so the chosen account stays in effect after the dialog
    // closes.
    TSonucBilgisi &bilgim = *ekran.sbilgi;
    bilgim.setCARINO(carino);
    bilgim.setcarikod(tablo->value(satir, u"CARIKOD"_s).toString());
    bilgim.setCariAdi(tablo->value(satir, u"CARIADI"_s).toString());
    accept();
}

void Tseccari::BakiyeleriGoster()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    // The balances window gets a copy with the row's CARINO, so the session's account itself is
    // not changed. BakiyeAlalim loads the data before the modal exec.
    TSonucBilgisi kopya;
    kopya.Kopyala(*ekran.sbilgi);
    kopya.setCARINO(tablo->value(satir, u"CARINO"_s).toInt());
    Tbakiyesiparisler pencere(ekran, kopya, BakiyeAcilisi::MusteriSecimi, this);
    pencere.setWindowState(pencere.windowState() | Qt::WindowMaximized);
    pencere.BakiyeAlalim();
    pencere.exec();
}

std::optional<RaporIstegi> Tseccari::raporIstegi(Rapor rapor) const
{
    const int satir = odakliSatir();
    // Without a focused row the account is 0 and the seller is empty, which the row-bound reports
    // below reject.
    const qint32 satirCarisi = satir >= 0 ? tablo->value(satir, u"CARINO"_s).toInt() : 0;
    const QString satici = satir >= 0 ? tablo->value(satir, u"SATICISI"_s).toString() : QString();
    RaporIstegi istek;
    switch (rapor) {
    case Rapor::CariOzeti:
        if (satirCarisi <= 0)
            return std::nullopt;
        istek = {6, satirCarisi, satici, {}, {}};
        break;
    case Rapor::AlisSatis:
        if (satirCarisi <= 0)
            return std::nullopt;
        // The session's account, not the row's: the account the representative acts for.
        istek = {7, ekran.sbilgi->CARINO(), satici, {}, {}};
        break;
    case Rapor::TopluVadeler:
        // TopluVadeler needs no row. It uses account 0, and the session's ADI when MusteriTipi is
        // 1, otherwise ".".
        istek = {6, 0, ekran.sbilgi->MusteriTipi() == 1 ? ekran.sbilgi->ADI() : u"."_s, {}, {}};
        break;
    }
    return istek;
}

void Tseccari::RaporAc(Rapor rapor)
{
    std::optional<RaporIstegi> istek = raporIstegi(rapor);
    if (!istek)
        return;
    // Only AlisSatis asks for a second date. The other reports use the first date for both ends.
    const bool ikiTarih = rapor == Rapor::AlisSatis;
    Ttarihsec tarihler(this);
    tarihler.Label2()->setVisible(ikiTarih);
    tarihler.DateTimePicker2()->setVisible(ikiTarih);
    if (tarihler.exec() != QDialog::Accepted)
        return;
    istek->tarih1 = tarihler.DateTimePicker1()->date();
    istek->tarih2 = ikiTarih ? tarihler.DateTimePicker2()->date() : istek->tarih1;

    // The file name comes from the documents folder, the report number and the account. The wait
    // cursor lives only for the download, so it is restored before any viewer opens.
    const QString dosya = RaporDosyasi(BelgelerKlasoruAl(), istek->raporno, istek->carino);
    {
        WaitCursor imlec;
        RaporIndir(*ekran.bagc, ekran.sbilgi->Sirano(), *istek, dosya);
    }
    // A file address opens with the desktop's viewer for its type.
    if (QFile::exists(dosya) && ekran.adresAc)
        ekran.adresAc(QUrl::fromLocalFile(dosya).toString());
}
