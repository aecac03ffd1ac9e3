/*
 * Tbakiyesiparisler lists a customer's open order balances in a grid over a MemoryTable. It loads
 * the list in the background, loads footer details for the focused row, and sends delete, quantity
 * and price changes. The two background loads each have a running flag and a repeat flag, so at
 * most one of each is in flight and any requests made meanwhile are replayed once when it ends.
 * Changes go synchronously through degisiklikGonder and reload the list when they succeed. The
 * busy indicator shows while either load runs, and sayfayaYerles embeds the dialog into a page
 * instead of a window.
 */
#include "account/BakiyeSiparisler.h"

#include "account/SiparisDipPaneli.h"
#include "account/SiparisGridi.h"
#include "account/SiparisKolonlari.h"
#include "account/Tbakiyedegistir.h"
#include "account/Tfiyatdegistir.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "platform/tasks/Arkaplan.h"
#include "platform/widgets/StandardBox.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/SayfaSayaclari.h"
#include "shell/StatusLegend.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"
#include "util/SatirToplami.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Quantities in the change dialog as plain numbers, without a fixed number of decimals.
QString sayiYazisi(const QVariant &deger)
{
    return NumberFormat::general(deger.toDouble(), NumberFormat::displayLocale());
}

// What every change sends of the focused balance line.
struct BakiyeSatiri
{
    qint32 stokno = 0;        // STOK_STOKNO
    qint32 sepetSirano = 0;   // SIRANO
    qint32 siparisSirano = 0; // STOKHAR_NO
    double miktar = 0;        // MIKTAR, ordered
    double kalan = 0;         // KALAN, still open
    QString barkod;

    static BakiyeSatiri oku(const MemoryTable &t, int satir)
    {
        return {t.value(satir, u"STOK_STOKNO"_s).toInt(), t.value(satir, u"SIRANO"_s).toInt(),
                t.value(satir, u"STOKHAR_NO"_s).toInt(),  t.value(satir, u"MIKTAR"_s).toDouble(),
                t.value(satir, u"KALAN"_s).toDouble(),    t.value(satir, u"BARKOD"_s).toString()};
    }
};

// The result is true only for Evet. odak picks the focused button, so the delete question defaults
// to Hayir and the change question to Evet.
bool evetMi(const QString &soru, int odak)
{
    return MesajGoster(soru, MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir}, odak) == MesajSonucu::Evet;
}

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(const ScreenContext &ekran, const TSonucBilgisi &bilgi, BakiyeAcilisi acilis,
                                     QWidget *parent)
    : QDialog(parent), ekran(ekran), tablo(new MemoryTable(this)), bakiyeGrid(new DataGrid(this)),
      altPanel(new SiparisDipPaneli(this)), gosterge(new BusyIndicator(this))
{
    oturum.Kopyala(bilgi);
    setObjectName(u"bakiyesiparisler"_s);
    setWindowTitle(u"Bakiye Siparişler"_s);
    tablo->setObjectName(u"bakiyesepet"_s);
    bakiyeGrid->setObjectName(u"bakiyegrid"_s);
    // Columns and their visibility rules are set up before the table is attached.
    SiparisGridi::kur(*bakiyeGrid, SiparisKolonlari::bakiyeler(), true);
    kolonKurallari(acilis);
    bakiyeGrid->attach(tablo);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    yerlesim->addWidget(bakiyeGrid, 1);
    lejant = new StatusLegend(this);
    gosterge->setObjectName(u"gifbakiye"_s);
    gosterge->hide();
    auto *durumSatiri = new QHBoxLayout;
    durumSatiri->addWidget(lejant, 1);
    durumSatiri->addWidget(gosterge);
    yerlesim->addLayout(durumSatiri);
    yerlesim->addWidget(altPanel);

    popmenu = bakiyeGrid->contextMenu();
    silEylemi = popmenu->addAction(u"Bakiyeyi Sil"_s);
    popmenu->addSeparator();
    degistirEylemi = popmenu->addAction(u"Bakiye Değiştir"_s);
    popmenu->addSeparator();
    fiyatEylemi = popmenu->addAction(u"Fiyat Değiştir"_s);
    // Shown only for customer type 2 (kolonKurallari).
    fiyatEylemi->setVisible(oturum.MusteriTipi() == 2);
    connect(silEylemi, &QAction::triggered, this, &Tbakiyesiparisler::B1Click);
    connect(degistirEylemi, &QAction::triggered, this, &Tbakiyesiparisler::B2Click);
    connect(fiyatEylemi, &QAction::triggered, this, &Tbakiyesiparisler::F1Click);

    // Every change of the current row asks for that row's footer details.
    connect(bakiyeGrid, &DataGrid::currentRowChanged, this, &Tbakiyesiparisler::DipGetir);
    connect(altPanel->kapat(), &QPushButton::clicked, this, &QDialog::accept);
    connect(altPanel->excel(), &QPushButton::clicked, this, &Tbakiyesiparisler::ExcelKaydet);
}

Tbakiyesiparisler::~Tbakiyesiparisler()
{
    // The table was created before the grid, so the grid is detached here and holds no pointer to
    // the table while the children are deleted.
    bakiyeGrid->detach();
}

// Type 2 also gets ILKFIYAT. ELDEKI appears when the dialog is opened from customer selection or
// for types 1 and 2. The order columns appear from customer selection, or from a tab for types 1
// and 2. Type 3 loses DURUM, including from the column chooser, except when opened from customer
// selection. For example, type 1 opened as Sekme shows ELDEKI, ALINANSIPARIS and VERILENSIPARIS.
void Tbakiyesiparisler::kolonKurallari(BakiyeAcilisi acilis)
{
    const int tip = oturum.MusteriTipi();
    const auto sun = [this](const QString &alan) {
        bakiyeGrid->setColumnVisible(alan, true);
        bakiyeGrid->setColumnInChooser(alan, true);
    };
    if (tip == 2)
        sun(u"ILKFIYAT"_s);
    const bool personel = tip == 1 || tip == 2;
    if (acilis == BakiyeAcilisi::MusteriSecimi || personel)
        sun(u"ELDEKI"_s);
    if (acilis == BakiyeAcilisi::MusteriSecimi || (acilis == BakiyeAcilisi::Sekme && personel)) {
        sun(u"ALINANSIPARIS"_s);
        sun(u"VERILENSIPARIS"_s);
    }
    if (tip == 3 && acilis != BakiyeAcilisi::MusteriSecimi) {
        bakiyeGrid->setColumnVisible(u"DURUM"_s, false);
        bakiyeGrid->setColumnInChooser(u"DURUM"_s, false);
    }
}

void Tbakiyesiparisler::BakiyeAlalim()
{
    // While a load runs, further requests only set the flag; YuklemeBitti then starts one more
    // load, so several requests collapse into one.
    if (listeSuruyor) {
        listeTekrar = true;
        return;
    }
    listeSuruyor = true;
    mesgulGoster();
    // The background work captures a connection clone and copies of the customer number and
    // options, never this. Only the Await callback touches the dialog.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = oturum.CARINO();
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, carino, secenek] {
        return ServerCall::call(
            *klon, [carino](TServerMethods1Client &p) { return ListeOku(p.BakiyelerVer2(carino)); }, secenek);
    })->Await([this](CallResult<TableContents> sonuc) { YuklemeBitti(std::move(sonuc)); });
}

void Tbakiyesiparisler::YuklemeBitti(CallResult<TableContents> sonuc)
{
    // The flag is cleared before mesgulGoster, so the indicator hides unless a footer load is
    // still running.
    listeSuruyor = false;
    mesgulGoster();
    const bool basarili = sonuc.ok();
    // A failed list marks the error as reported, so footer failures that follow are not shown on
    // top of it. A successful list clears the mark.
    hataBildirildi = !basarili;
    if (basarili) {
        // Wrapping the load in beginUpdate and endUpdate lets the grid refresh once for the whole
        // load.
        bakiyeGrid->beginUpdate();
        ListeYukle(*tablo, sonuc.take());
        bakiyeGrid->endUpdate();
        ToplamHesapla();
    } else {
        CagriHatasiRaporla(sonuc);
    }
    emit yuklendi(basarili);
    // A reload requested during this load starts only after yuklendi has been emitted.
    if (listeTekrar) {
        listeTekrar = false;
        BakiyeAlalim();
    }
}

void Tbakiyesiparisler::ToplamHesapla()
{
    altPanel->toplamGoster(SatirToplami::hepsi(*tablo));
    // Totals are recalculated over all rows, and the footer shows the last fetched details again.
    altPanel->dipGoster(dip, false);
}

void Tbakiyesiparisler::DipGetir(int tabloSatiri)
{
    // Rows outside the table, such as -1 when the grid is empty, are ignored.
    if (tabloSatiri < 0 || tabloSatiri >= tablo->rowCount())
        return;
    if (dipSuruyor) {
        dipTekrar = true;
        return;
    }
    dipSuruyor = true;
    mesgulGoster();
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 siparisNo = tablo->value(tabloSatiri, u"IDNO"_s).toInt();
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, siparisNo, secenek] {
        return ServerCall::call(
            *klon,
            [siparisNo](TServerMethods1Client &p) {
                TSiparisDipAyrinti gelen;
                // When the server returns no record, a default-built detail is returned instead.
                if (const TSiparisDipAyrinti *kayit = p.SiparisAytintisiDip(0, siparisNo))
                    gelen.Kopyala(*kayit);
                return gelen;
            },
            secenek);
    })->Await([this](CallResult<TSiparisDipAyrinti> sonuc) { DipBitti(std::move(sonuc)); });
}

void Tbakiyesiparisler::DipBitti(CallResult<TSiparisDipAyrinti> sonuc)
{
    dipSuruyor = false;
    mesgulGoster();
    if (sonuc.ok()) {
        // A success clears the mark, so the next failure is reported again.
        hataBildirildi = false;
        // A footer for a line the focus has left is not shown; the focused line's follows.
        if (!dipTekrar) {
            dip.Kopyala(sonuc.value());
            altPanel->dipGoster(dip, false);
        }
    } else if (!hataBildirildi) {
        hataBildirildi = true;
        CagriHatasiRaporla(sonuc);
    }
    if (dipTekrar) {
        dipTekrar = false;
        // The footer is requested for the row focused now, not for the one that started the
        // finished call. If no valid row is focused, DipGetir returns at once.
        DipGetir(bakiyeGrid->currentTableRow());
    }
}

void Tbakiyesiparisler::mesgulGoster()
{
    gosterge->setVisible(listeSuruyor || dipSuruyor);
}

void Tbakiyesiparisler::Goster()
{
    if (const QScreen *ekranAlani = screen()) {
        const QRect alan = ekranAlani->geometry();
        // The dialog keeps 50 px from the left, top and right of the screen and 100 px from the
        // bottom. For example, a 1920x1080 screen gives 1820x930 at (50, 50).
        setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 150);
    }
}

void Tbakiyesiparisler::sayfayaYerles(QWidget *sayfa)
{
    // With Qt::Widget the dialog becomes a plain child widget in the page instead of a separate
    // window.
    setWindowFlags(Qt::Widget);
    altPanel->kapat()->hide();
    // The main window's own legend stands right below the page.
    lejant->hide();
    sayfa->layout()->addWidget(this);
}

void Tbakiyesiparisler::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The grid's columns are laid out again for the new width.
    SiparisGridi::duzenle(*bakiyeGrid, false);
}

// Returns -1 when no row is focused or the grid's row lies outside the table. A valid row also
// becomes the table's current row.
int Tbakiyesiparisler::odakliSatir() const
{
    const int satir = bakiyeGrid->currentTableRow();
    if (satir < 0 || satir >= tablo->rowCount())
        return -1;
    tablo->setCurrentRow(satir);
    return satir;
}

template <class Cagri> bool Tbakiyesiparisler::degisiklikGonder(Cagri &&cagri)
{
    // Unlike the loads, a change runs synchronously on the dialog's own connection, with the
    // session copied into the call.
    auto kopya = ServerCall::kopya(oturum);
    const CallResult<qint32> sonuc = ServerCall::call(
        *ekran.bagc, [&](TServerMethods1Client &p) { return cagri(p, std::move(kopya)); }, ekran.cagri());
    if (!sonuc.ok()) {
        CagriHatasiGoster(sonuc);
        // What the server refused may have changed meanwhile: the list shows its state again.
        if (sonuc.serverFailure())
            BakiyeAlalim();
        return false;
    }
    // After a successful change, the page counters are refreshed.
    ekran.sayaclar->yenile();
    return true;
}

void Tbakiyesiparisler::B1Click()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const BakiyeSatiri b = BakiyeSatiri::oku(*tablo, satir);
    if (!evetMi(u"Sipariş Bakiyesini Silmek İstiyor musunuz ?"_s, MesajDugmesi::Hayir))
        return;
    // A delete is sent as a BakiyeDuzenle call that carries the row's current quantities
    // unchanged.
    if (degisiklikGonder([&](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi> k) {
            return p.BakiyeDuzenle(std::move(k), b.stokno, b.sepetSirano, b.siparisSirano, b.miktar, b.kalan, b.barkod);
        }))
        BakiyeAlalim();
}

void Tbakiyesiparisler::B2Click()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const BakiyeSatiri b = BakiyeSatiri::oku(*tablo, satir);
    const auto deger = [&](const QString &alan) { return tablo->value(satir, alan); };
    if (!evetMi(u"Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"_s, MesajDugmesi::Evet))
        return;
    Tbakiyedegistir pencere(this);
    pencere.barkod()->setText(b.barkod);
    pencere.adi()->setText(deger(u"ACIKLAMA"_s).toString());
    pencere.finishkod()->setText(deger(u"FINISHKOD"_s).toString());
    pencere.marka()->setText(deger(u"MARKA"_s).toString());
    pencere.model()->setText(deger(u"MODEL"_s).toString());
    pencere.alinansiparis()->setText(sayiYazisi(deger(u"MIKTAR"_s)));
    pencere.teslimedilen()->setText(sayiYazisi(deger(u"TESLIMEDILEN"_s)));
    pencere.eskibakiye()->setText(sayiYazisi(deger(u"KALAN"_s)));
    pencere.elimizde()->setText(deger(u"ELDEKI"_s).toString());
    // For customer type 0, the quantity on hand is hidden in the dialog.
    if (oturum.MusteriTipi() == 0)
        pencere.elimizdeGizle();
    if (pencere.exec() != QDialog::Accepted)
        return;
    const double yeni = pencere.adet()->value();
    if (!degisiklikGonder([&](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi> k) {
            // The new quantity is sent as both quantity arguments.
            return p.BakiyeDegistir(std::move(k), b.stokno, b.sepetSirano, b.siparisSirano, yeni, yeni, b.barkod);
        }))
        return;
    // The reload starts before the confirmation message opens.
    BakiyeAlalim();
    MesajGoster(u"Bakiye Değiştirildi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

void Tbakiyesiparisler::F1Click()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const BakiyeSatiri b = BakiyeSatiri::oku(*tablo, satir);
    // The row's KDV rate is handed to the price dialog, which starts from the row's unit price and
    // first discount rate.
    Tfiyatdegistir pencere(tablo->value(satir, u"KDV"_s).toDouble(), this);
    pencere.fiyat()->setValue(tablo->value(satir, u"BIRIMFIYAT"_s).toDouble());
    pencere.iskonto()->setValue(tablo->value(satir, u"INDIRIMORANI1"_s).toDouble());
    if (pencere.exec() != QDialog::Accepted)
        return;
    const double fiyat = pencere.fiyat()->value();
    const double indirim = pencere.iskonto()->value();
    // The price goes with the product left out (0) and the ordered quantity as both quantities.
    if (!degisiklikGonder([&](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi> k) {
            return p.BakiyeFiyatDegistir(std::move(k), 0, b.sepetSirano, b.siparisSirano, b.miktar, b.miktar, b.barkod,
                                         fiyat, indirim);
        }))
        return;
    BakiyeAlalim();
    showStandardInformation(this, u"Bilgi"_s, u"Fiyat Değiştirildi !"_s);
}

// The leading :: calls the free ExcelKaydet, which this member function's name would otherwise
// hide.
void Tbakiyesiparisler::ExcelKaydet()
{
    ::ExcelKaydet(*bakiyeGrid, this, ekran.kayitYeri);
}
