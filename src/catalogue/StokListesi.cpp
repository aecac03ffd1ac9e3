/*
 * Runs the stock list page: a grid over an in-memory table, the search bar, a context menu and
 * background server loads. AramaBaslat and MuadilleriGoster both go through listeAl, which
 * disables the search box, detaches the grid and starts the call. On completion, AramaBitir fills
 * or empties the table, reattaches the grid, writes the caption and reports failures. The suruyor
 * flag and the disabled search box mark a running load, and the other entry points check one or
 * both to return early.
 */
#include "catalogue/StokListesi.h"

#include "catalogue/AramaKutusu.h"
#include "catalogue/KatalogGridleri.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/grid/DataGrid.h"
#include "platform/rpc/RpcError.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/ListeGridOlaylari.h"
#include "shell/MusteriTipiEtkisi.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"
#include "shell/SearchBar.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"

#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The column rights are computed once, from the customer type at construction.
StokListesi::StokListesi(const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *sayfa, QObject *parent)
    : QObject(parent), ekran(ekran), sepet(sepet),
      haklar(MusteriTipiEtkisi::hesapla(ekran.sbilgi->MusteriTipi()).haklar(Liste::Stok)),
      stokgrid(new DataGrid(sayfa)), tablo(new MemoryTable(this)), kutu(new AramaKutusu(ekran.aramaCubugu->araedit()))
{
    sayfa->layout()->setContentsMargins(4, 4, 4, 4);
    sayfa->layout()->addWidget(stokgrid);
    tablo->setObjectName(u"stok"_s);
    KatalogGridleri::stokGridKur(*stokgrid);
    // Rights are applied after stokGridKur has built the columns they refer to, and the table is
    // attached last.
    haklar.applyTo(*stokgrid);
    stokgrid->attach(tablo);
    menuKur();

    connect(stokgrid, &DataGrid::rowActivated, this, [this] { UrunAc(); });
    new ListeGridOlaylari(
        *stokgrid, [this] { StokGridDuzenle(); }, [this] { UrunAc(); }, this);

    SearchBar *cubuk = ekran.aramaCubugu;
    connect(cubuk->araButonu(), &QToolButton::clicked, this, &StokListesi::AramaBaslat);
    connect(cubuk->araedit(), &QLineEdit::returnPressed, this, &StokListesi::AramaBaslat);
    connect(kutu, &AramaKutusu::aramaIstendi, this, &StokListesi::AramaBaslat);
    connect(cubuk->temizleButonu(), &QToolButton::clicked, this, &StokListesi::Temizle);
}

StokListesi::~StokListesi() = default;

void StokListesi::menuKur()
{
    menu = stokgrid->contextMenu();
    menu->setObjectName(u"popstok"_s);
    connect(menu->addAction(u"Sepete Ekle"_s), &QAction::triggered, this, &StokListesi::UrunAc);
    menu->addSeparator();
    bakiyelerEylemi = menu->addAction(u"Sipariş Bakiyeleriniz"_s);
    menu->addSeparator();
    siparislerEylemi = menu->addAction(u"Siparişleri Göster"_s);
    menu->addSeparator();
    muadilEylemi = menu->addAction(u"Muadillerini Göster"_s);
    connect(muadilEylemi, &QAction::triggered, this, &StokListesi::MuadilleriGoster);
    bakiyelerEylemi->setEnabled(false);
    siparislerEylemi->setEnabled(false);
}

void StokListesi::AramaBaslat()
{
    QLineEdit *araedit = ekran.aramaCubugu->araedit();
    // A disabled box means a load is running; starting another would overlap it.
    if (!araedit->isEnabled())
        return;
    ekran.sayfalar->etkinlestir(Sayfa::StokListesi);
    // The trimmed text needs at least 3 characters: "  ab " counts as 2 and only brings the
    // warning.
    if (araedit->text().trimmed().size() < 3) {
        MesajGoster(u"Lütfen en az 3 harf giriniz !"_s, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        return;
    }

    // The text goes to the server as it stands, surrounding blanks included.
    const QString metin = araedit->text();
    kutu->hatirla(metin);
    listeAl([metin](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> oturum) {
        return proxy.StokAraGetir(metin, std::move(oturum));
    });
}

void StokListesi::MuadilleriGoster()
{
    // Does nothing during a load or without a current row; the barcode is read now, before the
    // load replaces the table.
    const int satir = stokgrid->currentTableRow();
    if (satir < 0 || suruyor || !ekran.aramaCubugu->araedit()->isEnabled())
        return;
    const qint32 stokno = tablo->value(satir, u"STOK_STOKNO"_s).toInt();
    const QString kod = tablo->value(satir, u"BARKOD"_s).toString();
    listeAl(
        [stokno](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> oturum) {
            try {
                return proxy.MuadilleriVer(stokno, std::move(oturum));
            } catch (const RpcError &hata) {
                // Only the server's unknown-command and not-implemented errors become a
                // runtime_error with a readable message; every other RpcError is rethrown
                // unchanged.
                if (hata.code() != RpcErrorCode::UnknownCommand && hata.code() != RpcErrorCode::NotImplemented)
                    throw;
                throw std::runtime_error("Bu sunucu muadil listesi vermiyor; OEM numarasıyla arayabilirsiniz.");
            }
        },
        // The code stays out of the caption, where it would push the last tabs out of a 1366-pixel
        // screen; the tab's hint names it.
        u"Muadiller"_s, u"%1 ürününün muadilleri"_s.arg(kod));
}

void StokListesi::listeAl(ListeCagrisi cagri, const QString &baslik, const QString &ipucu)
{
    QLineEdit *araedit = ekran.aramaCubugu->araedit();
    ekran.sayfalar->etkinlestir(Sayfa::StokListesi);
    // Set first, so UrunAc, StokGridDuzenle and MuadilleriGoster leave the grid alone until
    // AramaBitir clears it.
    suruyor = true;
    araedit->setEnabled(false);
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::StokAra)->show();
    stokgrid->detach();
    stokgrid->beginUpdate();
    stokgrid->clearFilters();

    // The background call uses a cloned connection and its own copy of the session, not the
    // objects the screen keeps using.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(*ekran.sbilgi);
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, kopya, cagri, secenek] {
        return ServerCall::call(
            *klon, [&](TServerMethods1Client &proxy) { return ListeOku(cagri(proxy, ServerCall::kopya(*kopya))); },
            secenek);
    })->Await([this, baslik, ipucu, carino = kopya->CARINO()](CallResult<TableContents> sonuc) {
        AramaBitir(std::move(sonuc), baslik, ipucu, carino);
    });
}

void StokListesi::KelimeyleAra(const QString &kelime)
{
    QLineEdit *araedit = ekran.aramaCubugu->araedit();
    if (!araedit->isEnabled())
        return;
    araedit->setText(kelime);
    AramaBaslat();
}

void StokListesi::AramaBitir(CallResult<TableContents> sonuc, const QString &baslik, const QString &ipucu,
                             qint32 carino)
{
    QLineEdit *araedit = ekran.aramaCubugu->araedit();
    araedit->setEnabled(true);
    // Prices and stock belong to the account asked for: a list that comes after another account was
    // chosen is dropped, and the list stays as empty as the change of account left it.
    const bool baskaHesap = carino != ekran.sbilgi->CARINO();
    // A failed search shows an empty list rather than a result that no longer matches the box.
    if (sonuc.ok() && !baskaHesap)
        ListeYukle(*tablo, sonuc.take());
    else
        tablo->empty();
    // Attaching and endUpdate run on every outcome, pairing the detach and beginUpdate done in
    // listeAl.
    stokgrid->attach(tablo);
    stokgrid->endUpdate();
    suruyor = false;
    // An account change writes a count of 0, and a plain search with no rows adds "bulunamadı". A
    // plain search with rows writes its row count. A titled load such as Muadiller with 5 rows
    // writes SayfaBasligi(5, "Muadiller") with its hint. A failed call changes no caption here and
    // is reset below.
    if (baskaHesap)
        ekran.sayfalar->SayfaBasligiYaz(Sayfa::StokListesi, 0);
    else if (sonuc.ok() && baslik.isEmpty() && tablo->rowCount() == 0)
        // An empty grid alone looks like a list still loading; the caption says nothing was found.
        ekran.sayfalar->baslikYaz(Sayfa::StokListesi,
                                  SayfaBasligi(0, PageArea::sayfaAdi(Sayfa::StokListesi)) + u" — bulunamadı"_s);
    else if (sonuc.ok() && baslik.isEmpty())
        ekran.sayfalar->SayfaBasligiYaz(Sayfa::StokListesi, tablo->rowCount());
    else if (sonuc.ok())
        ekran.sayfalar->baslikYaz(Sayfa::StokListesi, SayfaBasligi(tablo->rowCount(), baslik), ipucu);
    araedit->selectAll();
    araedit->setFocus();
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::StokAra)->hide();
    // Runs after suruyor is cleared and the box is re-enabled, since StokGridDuzenle returns early
    // otherwise.
    StokGridDuzenle();
    // Errors are shown only for the current account; a result for an abandoned account is dropped
    // silently.
    if (!sonuc.ok() && !baskaHesap) {
        CagriHatasiGoster(sonuc);
        ekran.sayfalar->baslikSifirla(Sayfa::StokListesi);
    }
    // True only when a list for the current account was loaded, empty lists included.
    emit aramaBitti(sonuc.ok() && !baskaHesap);
}

void StokListesi::Temizle()
{
    QLineEdit *araedit = ekran.aramaCubugu->araedit();
    // The box is disabled while a search runs; the search's own completion restores it.
    if (!araedit->isEnabled())
        return;
    tablo->empty();
    ekran.sayfalar->baslikSifirla(Sayfa::StokListesi);
    ekran.sayfalar->etkinlestir(Sayfa::StokListesi);
    stokgrid->clearFilters();
    araedit->clear();
    araedit->selectAll();
    araedit->setFocus();
}

void StokListesi::StokGridDuzenle()
{
    // Width changes during a load are skipped; AramaBitir calls this again when the load ends.
    if (suruyor || !ekran.aramaCubugu->araedit()->isEnabled())
        return;
    KatalogGridleri::StokGridDuzenle(*stokgrid, ekran.anaPencere->width(), haklar);
}

void StokListesi::UrunAc()
{
    const int satir = stokgrid->currentTableRow();
    if (satir < 0 || suruyor)
        return;
    const qint32 stokno = tablo->value(satir, u"STOK_STOKNO"_s).toInt();
    ::UrunAc(ekran, sepet, AcilisKaynagi::StokListesi, *tablo, stokno);
}
