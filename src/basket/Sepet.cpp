/*
 * Runs the main window's basket. The constructor builds the page, an in-memory table that the grid
 * shows, and the order panel, which gets SepetYenile as its reload callback. Each user action on a
 * line calls the server synchronously, then either reloads the whole table through SepetYenile or
 * only recomputes the totals; SepetYenile in turn writes the page caption and calls ToplamHesapla.
 * The table, the loaded flag and the last totals are the state these methods share. When the page
 * is shown, the balance warning starts in the background, the basket reloads and
 * gonderim->TeslimKargoDoldur runs.
 */
#include "basket/Sepet.h"

#include "basket/BasketPage.h"
#include "basket/SiparisGonderimi.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "shell/MusteriTipiEtkisi.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"
#include "util/ParaBicimi.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Keeps the grid from repainting until the scope ends, however it ends.
class GuncellemeKilidi
{
public:
    // beginUpdate and endUpdate are paired by scope; copying is deleted so that each lock ends
    // exactly one update.
    explicit GuncellemeKilidi(DataGrid &grid) : g(grid) { g.beginUpdate(); }
    ~GuncellemeKilidi() { g.endUpdate(); }
    GuncellemeKilidi(const GuncellemeKilidi &) = delete;
    GuncellemeKilidi &operator=(const GuncellemeKilidi &) = delete;

private:
    DataGrid &g;
};

// A float field read as a whole number, as the server expects the VAT rate.
qint32 tamSayi(const QVariant &deger)
{
    // std::lround rounds halves away from zero: 17.4 gives 17, while 17.5 and 17.6 give 18.
    return static_cast<qint32>(std::lround(deger.toDouble()));
}

} // namespace

// Members are built in their header order, so page and tablo already exist when gonderim takes
// them.
Sepet::Sepet(const ScreenContext &ekran, QWidget *sayfa, QObject *parent)
    : QObject(parent), ekran(ekran), page(new BasketPage(sayfa)), tablo(new MemoryTable(this)),
      gonderim(new SiparisGonderimi(
          page, *tablo, ekran, [this] { SepetYenile(); }, this))
{
    sayfa->layout()->addWidget(page);
    tablo->setObjectName(u"sepet"_s);
    // The rights that the customer type gives the basket list are applied to the grid before it is
    // attached to the table.
    MusteriTipiEtkisi::hesapla(ekran.sbilgi->MusteriTipi()).haklar(Liste::Sepet).applyTo(*page->sepetgrid());
    page->sepetgrid()->attach(tablo);
    baglantilariKur();
    // Fills the total labels from the still-empty table, before any reload.
    ToplamHesapla();
}

Sepet::~Sepet()
{
    // page is a QPointer and may already be gone; the grid is detached only while it still exists.
    if (page)
        page->sepetgrid()->detach();
}

void Sepet::baglantilariKur()
{
    DataGrid *grid = page->sepetgrid();
    connect(grid, &DataGrid::rowActivated, this, &Sepet::SatirDegistir);
    connect(page->hepsiniSec(), &QPushButton::clicked, this, &Sepet::HepsiniSec);
    connect(page->secimleriKaldir(), &QPushButton::clicked, this, &Sepet::SecimleriKaldir);
    connect(page->excelButonu(), &QPushButton::clicked, this, &Sepet::ExcelKaydet);
    // PageArea reports every page that is shown; only the basket page triggers SayfaGosterildi.
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this, [this](Sayfa gosterilen) {
        if (gosterilen == Sayfa::Sepet)
            SayfaGosterildi();
    });

    // The grid's own context menu gets the three line actions; "Satır Değiştir" acts on the
    // focused row, just as activating the row does.
    menu = grid->contextMenu();
    menu->setObjectName(u"popsepet"_s);
    connect(menu->addAction(u"Satır Değiştir"_s), &QAction::triggered, this, &Sepet::SatirDegistir);
    menu->addSeparator();
    connect(menu->addAction(u"Satır Sil"_s), &QAction::triggered, this, &Sepet::SatirSil);
    menu->addSeparator();
    connect(menu->addAction(u"Hepsini Sil"_s), &QAction::triggered, this, &Sepet::HepsiniSil);
}

void Sepet::SepetYenile()
{
    // The call runs over a clone of the main connection, which is released when this function
    // returns.
    const std::unique_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = ekran.sbilgi->CARINO();
    CallResult<TableContents> sonuc = ServerCall::call(
        *klon, [carino](TServerMethods1Client &p) { return ListeOku(p.SepetVer2(carino)); }, ekran.cagri());
    // On failure the table, yuklu, the caption and the totals are all left untouched.
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    {
        // The load happens under a single update lock; yuklu turns true only after a successful
        // load.
        GuncellemeKilidi kilit(*page->sepetgrid());
        ListeYukle(*tablo, sonuc.take());
        yuklu = true;
    }
    // The caption carries the number of lines just loaded.
    ekran.sayfalar->SayfaBasligiYaz(Sayfa::Sepet, tablo->rowCount());
    ToplamHesapla();
}

void Sepet::ToplamHesapla()
{
    GuncellemeKilidi kilit(*page->sepetgrid());
    // The totals are kept in sonToplam so that toplam() returns the figures on screen.
    sonToplam = SatirToplami::secilenler(*tablo);
    page->aratoplaml()->setText(ParaYaz(sonToplam.toplam));
    page->indiriml()->setText(ParaYaz(sonToplam.indirim));
    page->nettutarl()->setText(ParaYaz(sonToplam.net));
    page->vergil()->setText(ParaYaz(sonToplam.vergi));
    page->geneltoplaml()->setText(ParaYaz(sonToplam.genel));
    // The discount and tax captions are hidden together with their values whenever SatirToplami
    // says they are not to be shown.
    page->indirimBaslik()->setVisible(sonToplam.indirimGoster());
    page->indiriml()->setVisible(sonToplam.indirimGoster());
    page->vergiBaslik()->setVisible(sonToplam.vergiGoster());
    page->vergil()->setVisible(sonToplam.vergiGoster());
}

void Sepet::SepetSatirEkle(MemoryTable &c, double q)
{
    // kopya is moved into the call, so a new copy is made for each call.
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    const TSonucBilgisi &oturum = *ekran.sbilgi;
    const CallResult<qint32> sonuc = ServerCall::call(
        *ekran.bagc,
        [&](TServerMethods1Client &p) {
            // Every product field is read from the row c is positioned on; the VAT and K fields go
            // through tamSayi.
            return p.SepetEkle2(std::move(kopya), oturum.CARINO(), c.fieldValue(u"STOK_STOKNO"_s).toInt(),
                                c.fieldValue(u"BARKOD"_s).toString(), c.fieldValue(u"ADI"_s).toString(), q,
                                tamSayi(c.fieldValue(u"KDV"_s)), c.fieldValue(u"FIYAT"_s).toDouble(),
                                c.fieldValue(u"IND1"_s).toDouble(), oturum.Sirano(), tamSayi(c.fieldValue(u"K"_s)),
                                c.fieldValue(u"IND2"_s).toDouble(), c.fieldValue(u"IND3"_s).toDouble(),
                                c.fieldValue(u"IND4"_s).toDouble());
        },
        ekran.cagri());
    // Reports a failed call; the reload below runs only on a successful reply of 1.
    CagriHatasiRaporla(sonuc);
    // Any other answer means the server did not take the line; the basket stays as it is.
    if (sonuc.ok() && sonuc.value() == 1)
        SepetYenile();
}

void Sepet::SepetSatirGuncelle(qint32 s, double p, double q)
{
    // A line deleted meanwhile (from another window of the same account) has nothing to change.
    if (tablo->locate(u"SIRANO"_s, s) < 0)
        return;
    // The server receives 0 as the stock number and s as the line's sequence number, together with
    // the new price p and quantity q. The barcode, name, VAT and four discount rates are read from
    // the table's current row.
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    const TSonucBilgisi &oturum = *ekran.sbilgi;
    const MemoryTable &satir = *tablo;
    const CallResult<qint32> sonuc = ServerCall::call(
        *ekran.bagc,
        [&](TServerMethods1Client &proxy) {
            return proxy.SepetGuncelle2(
                std::move(kopya), oturum.CARINO(), 0, satir.fieldValue(u"BARKOD"_s).toString(),
                satir.fieldValue(u"STOKADI"_s).toString(), q, tamSayi(satir.fieldValue(u"KDV"_s)), p,
                satir.fieldValue(u"INDIRIMORANI1"_s).toDouble(), oturum.Sirano(), s,
                satir.fieldValue(u"INDIRIMORANI2"_s).toDouble(), satir.fieldValue(u"INDIRIMORANI3"_s).toDouble(),
                satir.fieldValue(u"INDIRIMORANI4"_s).toDouble());
        },
        ekran.cagri());
    // As in SepetSatirEkle, only a reply of 1 reloads the basket.
    CagriHatasiRaporla(sonuc);
    if (sonuc.ok() && sonuc.value() == 1)
        SepetYenile();
}

CallStatus Sepet::SecimKaydet(int sirano, int deger)
{
    // A synchronous call over a fresh clone; the returned status tells the caller whether the tick
    // reached the server.
    const std::unique_ptr<ServerConnection> klon = ekran.bagc->clone();
    return ServerCall::call(
        *klon, [&](TServerMethods1Client &p) { p.SepetSecimGuncelle(sirano, deger); }, ekran.cagri());
}

int Sepet::odakliSatir()
{
    // A grid row outside the table's range counts as no focus.
    const int satir = page->sepetgrid()->currentTableRow();
    if (satir < 0 || satir >= tablo->rowCount())
        return -1;
    // Positions the table on the row, so that code reading fieldValue sees the focused line.
    tablo->setCurrentRow(satir);
    return satir;
}

void Sepet::SatirDegistir()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const int sirano = tablo->value(satir, u"SIRANO"_s).toInt();
    const DataGrid *grid = page->sepetgrid();
    // The focused column decides the action: activating the SEC cell toggles the tick, and any
    // other cell opens the line.
    const int kolon = grid->view()->currentIndex().column();
    const bool secKolonu = kolon >= 0 && kolon < grid->columns().size() && grid->columns().at(kolon).field == u"SEC"_s;
    if (!secKolonu) {
        // "Satır Değiştir" opens the stock detail window on the line; it changes the line through the basket.
        SepetSatirAc(ekran, *this, sirano);
        return;
    }
    // Any nonzero tick counts as ticked, so 0 becomes 1 and 1 becomes 0. The table changes first,
    // then the server is told.
    const int yeni = tablo->value(satir, u"SEC"_s).toInt() == 0 ? 1 : 0;
    tablo->setValue(satir, tablo->fieldIndex(u"SEC"_s), yeni);
    SecimSonucu(SecimKaydet(sirano, yeni));
}

void Sepet::SecimSonucu(const CallStatus &durum)
{
    // Failures of every kind are reported before choosing between a reload and a recount.
    CagriHatasiRaporla(durum);
    // A tick the server refused (a line deleted meanwhile by another user of the shared basket)
    // comes back as the server holds it; one that could not be sent stays on screen until the next
    // reload.
    if (durum.serverFailure())
        SepetYenile();
    else
        ToplamHesapla();
}

void Sepet::SecimleriYaz(int deger)
{
    // Without a SEC or SIRANO field, nothing is ticked and only the totals are recomputed.
    const int sec = tablo->fieldIndex(u"SEC"_s);
    const int siraNo = tablo->fieldIndex(u"SIRANO"_s);
    if (sec >= 0 && siraNo >= 0) {
        std::optional<CallStatus> hata;
        {
            GuncellemeKilidi kilit(*page->sepetgrid());
            // After the first line the server did not take, the remaining lines are ticked locally
            // only: one message instead of one per line.
            for (int satir = 0; satir < tablo->rowCount(); ++satir) {
                // Every row's tick changes locally, even after a failure, so the screen shows the
                // requested state.
                tablo->setValue(satir, sec, deger);
                if (hata)
                    continue;
                CallStatus durum = SecimKaydet(tablo->value(satir, siraNo).toInt(), deger);
                if (!durum.ok())
                    hata = std::move(durum);
            }
        }
        // Only the first failure is passed on, so at most one message and one reload follow.
        if (hata)
            SecimSonucu(*hata);
        else
            ToplamHesapla();
    } else {
        ToplamHesapla();
    }
    // Focus returns to the search box only when it is enabled, with its text selected for the next
    // search.
    QLineEdit *araedit = ekran.aramaCubugu->araedit();
    if (araedit->isEnabled()) {
        araedit->selectAll();
        araedit->setFocus();
    }
}

void Sepet::SatirSil()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const int sirano = tablo->value(satir, u"SIRANO"_s).toInt();
    // The barcode and the product name, joined by "-", are sent to the server with the deletion.
    const QString aciklama =
        tablo->value(satir, u"BARKOD"_s).toString() + u"-"_s + tablo->value(satir, u"STOKADI"_s).toString();
    // Hayir is the default button, so Enter keeps the line.
    if (MesajGoster(u"Satırı silmek istiyor musunuz "_s, MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir},
                    MesajDugmesi::Hayir) != MesajSonucu::Evet)
        return;
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    const CallResult<> sonuc = ServerCall::call(
        *ekran.bagc, [&](TServerMethods1Client &p) { p.SepetSatirSil(std::move(kopya), sirano, aciklama); },
        ekran.cagri());
    // A failed call is reported and skips both the reload and the success message.
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    // The reload runs before the confirmation, so the grid no longer shows the line when the
    // message appears.
    SepetYenile();
    MesajGoster(u"Satır silindi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

void Sepet::HepsiniSil()
{
    // There is nothing to ask about before the first load or when the basket is empty.
    if (!yuklu || tablo->rowCount() == 0)
        return;
    if (MesajGoster(u"Tüm Sepeti Silmek İstiyor musunuz "_s, MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir},
                    MesajDugmesi::Hayir) != MesajSonucu::Evet)
        return;
    auto kopya = ServerCall::kopya(*ekran.sbilgi);
    const CallResult<> sonuc = ServerCall::call(
        *ekran.bagc, [&](TServerMethods1Client &p) { p.SepetHepsiniSil(std::move(kopya)); }, ekran.cagri());
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    // Unlike SatirSil, the message comes first and the reload follows it.
    MesajGoster(u"Sepet Silindi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    SepetYenile();
}

void Sepet::ExcelKaydet()
{
    ::ExcelKaydet(*page->sepetgrid(), page, ekran.kayitYeri);
}

void Sepet::SayfaGosterildi()
{
    // This only starts a background call, so the reload does not wait for the warning.
    CariBakiyeUyariBak();
    SepetYenile();
    gonderim->TeslimKargoDoldur();
}

void Sepet::CariBakiyeUyariBak()
{
    // The step owns its clone and releases it on its own thread, where the socket was opened.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = ekran.sbilgi->CARINO();
    const ServerCall::Options secenek = ekran.cagri(false);
    // The lambda captures the shared clone, the customer number and the options by value so they
    // outlive this call; Await's continuation touches the label only when a text came back.
    Arkaplan(page.data(), [klon, carino, secenek]() -> std::optional<QString> {
        const CallResult<QString> sonuc = ServerCall::call(
            *klon, [carino](TServerMethods1Client &proxy) { return proxy.CariVadeGunGecmismiBul(carino); }, secenek);
        // Unreachable: the label stays as it is; an error during the call empties it.
        if (sonuc.unreachable())
            return std::nullopt;
        return sonuc.value();
    })->Await([this](std::optional<QString> metin) {
        if (metin)
            page->lbluyarbakiye()->setText(*metin);
    });
}
