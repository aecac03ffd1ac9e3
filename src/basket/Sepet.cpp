#include "basket/Sepet.h"

#include "app/Arkaplan.h"
#include "basket/BasketPage.h"
#include "basket/HataRaporu.h"
#include "basket/SiparisGonderimi.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "server/ServerCall.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"
#include "util/ParaBicimi.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <cmath>
#include <optional>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Keeps the grid from repainting until the scope ends, however it ends.
class GuncellemeKilidi
{
public:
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
    return static_cast<qint32>(std::lround(deger.toDouble()));
}

} // namespace

Sepet::Sepet(BasketPage *sayfa, QMenu *popsepet, SepetBaglami baglam, QObject *parent)
    : QObject(parent), page(sayfa), bag(std::move(baglam)), tablo(new MemoryTable(this)),
      gonderim(new SiparisGonderimi(*this, this))
{
    tablo->setObjectName(u"sepet"_s);
    page->sepetgrid()->attach(tablo);
    baglantilariKur(popsepet);
    ToplamHesapla();
}

Sepet::~Sepet()
{
    if (page)
        page->sepetgrid()->detach();
}

void Sepet::baglantilariKur(QMenu *popsepet)
{
    DataGrid *grid = page->sepetgrid();
    connect(grid, &DataGrid::rowActivated, this, [this] { hataRaporuyla([this] { SatirDegistir(); }); });
    connect(page->hepsiniSec(), &QPushButton::clicked, this, [this] { hataRaporuyla([this] { HepsiniSec(); }); });
    connect(page->secimleriKaldir(), &QPushButton::clicked, this,
            [this] { hataRaporuyla([this] { SecimleriKaldir(); }); });
    connect(page->excelButonu(), &QPushButton::clicked, this, [this] { hataRaporuyla([this] { ExcelKaydet(); }); });
    if (!popsepet)
        return;
    // The menu's entries in their order, separators skipped: change line, delete line, delete all.
    QList<QAction *> girisler;
    for (QAction *a : popsepet->actions()) {
        if (!a->isSeparator())
            girisler.append(a);
    }
    const std::function<void()> eylemler[] = {[this] { SatirDegistir(); }, [this] { SatirSil(); },
                                              [this] { HepsiniSil(); }};
    for (int i = 0; i < girisler.size() && i < 3; ++i) {
        girisler.at(i)->setEnabled(true);
        connect(girisler.at(i), &QAction::triggered, this, [eylem = eylemler[i]] { hataRaporuyla(eylem); });
    }
}

void Sepet::SepetYenile()
{
    std::unique_ptr<ServerConnection> klon = bag.bagc->clone();
    const qint32 carino = bag.sbilgi->CARINO();
    QByteArray paket;
    if (!ServerCall::onConnection(
            *klon, [&](TServerMethods1Client &p) { paket = p.SepetVer2(carino); }, true, bag.bekleme))
        return;
    {
        GuncellemeKilidi kilit(*page->sepetgrid());
        ListeYukle(*tablo, paket);
        yuklu = true;
    }
    if (bag.baslikYaz)
        bag.baslikYaz(tablo->rowCount());
    ToplamHesapla();
}

void Sepet::ToplamHesapla()
{
    GuncellemeKilidi kilit(*page->sepetgrid());
    sonToplam = SepetToplami::hesapla(*tablo);
    page->aratoplaml()->setText(ParaYaz(sonToplam.toplam));
    page->indiriml()->setText(ParaYaz(sonToplam.indirim));
    page->nettutarl()->setText(ParaYaz(sonToplam.net));
    page->vergil()->setText(ParaYaz(sonToplam.vergi));
    page->geneltoplaml()->setText(ParaYaz(sonToplam.genel));
    page->indirimBaslik()->setVisible(sonToplam.indirimGoster());
    page->indiriml()->setVisible(sonToplam.indirimGoster());
    page->vergiBaslik()->setVisible(sonToplam.vergiGoster());
    page->vergil()->setVisible(sonToplam.vergiGoster());
}

void Sepet::SepetSatirEkle(MemoryTable &c, double q)
{
    auto kopya = ServerCall::kopya(*bag.sbilgi);
    const TSonucBilgisi &oturum = *bag.sbilgi;
    qint32 sonuc = 0;
    if (!ServerCall::onConnection(
            *bag.bagc,
            [&](TServerMethods1Client &p) {
                sonuc = p.SepetEkle2(std::move(kopya), oturum.CARINO(), c.fieldValue(u"STOK_STOKNO"_s).toInt(),
                                     c.fieldValue(u"BARKOD"_s).toString(), c.fieldValue(u"ADI"_s).toString(), q,
                                     tamSayi(c.fieldValue(u"KDV"_s)), c.fieldValue(u"FIYAT"_s).toDouble(),
                                     c.fieldValue(u"IND1"_s).toDouble(), oturum.Sirano(), tamSayi(c.fieldValue(u"K"_s)),
                                     c.fieldValue(u"IND2"_s).toDouble(), c.fieldValue(u"IND3"_s).toDouble(),
                                     c.fieldValue(u"IND4"_s).toDouble());
            },
            true, bag.bekleme))
        return;
    // Any other answer means the server did not take the line; the basket stays as it is.
    if (sonuc == 1)
        SepetYenile();
}

void Sepet::SepetSatirGuncelle(qint32 s, double p, double q)
{
    // A line deleted meanwhile (from another window of the same account) has nothing to change.
    if (tablo->locate(u"SIRANO"_s, s) < 0)
        return;
    auto kopya = ServerCall::kopya(*bag.sbilgi);
    const TSonucBilgisi &oturum = *bag.sbilgi;
    const MemoryTable &satir = *tablo;
    qint32 sonuc = 0;
    if (!ServerCall::onConnection(
            *bag.bagc,
            [&](TServerMethods1Client &proxy) {
                sonuc = proxy.SepetGuncelle2(
                    std::move(kopya), oturum.CARINO(), 0, satir.fieldValue(u"BARKOD"_s).toString(),
                    satir.fieldValue(u"STOKADI"_s).toString(), q, tamSayi(satir.fieldValue(u"KDV"_s)), p,
                    satir.fieldValue(u"INDIRIMORANI1"_s).toDouble(), oturum.Sirano(), s,
                    satir.fieldValue(u"INDIRIMORANI2"_s).toDouble(), satir.fieldValue(u"INDIRIMORANI3"_s).toDouble(),
                    satir.fieldValue(u"INDIRIMORANI4"_s).toDouble());
            },
            true, bag.bekleme))
        return;
    if (sonuc == 1)
        SepetYenile();
}

bool Sepet::SecimKaydet(int sirano, int deger)
{
    std::unique_ptr<ServerConnection> klon = bag.bagc->clone();
    return ServerCall::onConnection(
        *klon, [&](TServerMethods1Client &p) { p.SepetSecimGuncelle(sirano, deger); }, true, bag.bekleme);
}

int Sepet::odakliSatir()
{
    const int satir = page->sepetgrid()->currentTableRow();
    if (satir < 0 || satir >= tablo->rowCount())
        return -1;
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
    const int kolon = grid->view()->currentIndex().column();
    const bool secKolonu = kolon >= 0 && kolon < grid->columns().size() && grid->columns().at(kolon).field == u"SEC"_s;
    if (!secKolonu) {
        if (bag.satirAc)
            bag.satirAc(sirano);
        return;
    }
    const int yeni = tablo->value(satir, u"SEC"_s).toInt() == 0 ? 1 : 0;
    tablo->setValue(satir, tablo->fieldIndex(u"SEC"_s), yeni);
    SecimKaydet(sirano, yeni);
    ToplamHesapla();
}

void Sepet::SecimleriYaz(int deger)
{
    const int sec = tablo->fieldIndex(u"SEC"_s);
    const int siraNo = tablo->fieldIndex(u"SIRANO"_s);
    if (sec >= 0 && siraNo >= 0) {
        GuncellemeKilidi kilit(*page->sepetgrid());
        // After the first line the server could not be reached, the remaining lines are ticked
        // locally only: one connection message instead of one per line.
        bool ulasilabilir = true;
        for (int satir = 0; satir < tablo->rowCount(); ++satir) {
            tablo->setValue(satir, sec, deger);
            if (ulasilabilir)
                ulasilabilir = SecimKaydet(tablo->value(satir, siraNo).toInt(), deger);
        }
    }
    ToplamHesapla();
    if (bag.araedit && bag.araedit->isEnabled()) {
        bag.araedit->selectAll();
        bag.araedit->setFocus();
    }
}

void Sepet::SatirSil()
{
    const int satir = odakliSatir();
    if (satir < 0)
        return;
    const int sirano = tablo->value(satir, u"SIRANO"_s).toInt();
    const QString aciklama =
        tablo->value(satir, u"BARKOD"_s).toString() + u"-"_s + tablo->value(satir, u"STOKADI"_s).toString();
    if (MesajGoster(u"Satırı silmek istiyor musunuz "_s, MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir},
                    MesajDugmesi::Hayir) != MesajSonucu::Evet)
        return;
    auto kopya = ServerCall::kopya(*bag.sbilgi);
    if (!ServerCall::onConnection(
            *bag.bagc, [&](TServerMethods1Client &p) { p.SepetSatirSil(std::move(kopya), sirano, aciklama); }, true,
            bag.bekleme))
        return;
    SepetYenile();
    MesajGoster(u"Satır silindi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

void Sepet::HepsiniSil()
{
    if (!yuklu || tablo->rowCount() == 0)
        return;
    if (MesajGoster(u"Tüm Sepeti Silmek İstiyor musunuz "_s, MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir},
                    MesajDugmesi::Hayir) != MesajSonucu::Evet)
        return;
    auto kopya = ServerCall::kopya(*bag.sbilgi);
    if (!ServerCall::onConnection(
            *bag.bagc, [&](TServerMethods1Client &p) { p.SepetHepsiniSil(std::move(kopya)); }, true, bag.bekleme))
        return;
    MesajGoster(u"Sepet Silindi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    SepetYenile();
}

void Sepet::ExcelKaydet()
{
    ::ExcelKaydet(*page->sepetgrid(), page, bag.kayitYeri);
}

void Sepet::SayfaGosterildi()
{
    CariBakiyeUyariBak();
    hataRaporuyla([this] { SepetYenile(); });
    hataRaporuyla([this] { gonderim->TeslimKargoDoldur(); });
}

void Sepet::CariBakiyeUyariBak()
{
    // The step owns its clone and releases it on its own thread, where the socket was opened.
    auto klon = std::make_shared<std::unique_ptr<ServerConnection>>(bag.bagc->clone());
    auto metin = std::make_shared<std::optional<QString>>();
    const qint32 carino = bag.sbilgi->CARINO();
    const std::chrono::milliseconds bekleme = bag.bekleme;
    QPointer<QLabel> etiket = page->lbluyarbakiye();
    Arkaplan(page, [klon, metin, carino, bekleme] {
        ServerConnection &baglanti = **klon;
        if (BaglantiKur(baglanti, false, bekleme)) {
            try {
                TServerMethods1Client proxy(&baglanti);
                *metin = proxy.CariVadeGunGecmismiBul(carino);
            } catch (const std::exception &) {
                *metin = QString();
            }
            baglanti.close();
        }
        klon->reset();
    })->Await([etiket, metin] {
        if (etiket && metin->has_value())
            etiket->setText(**metin);
    });
}
