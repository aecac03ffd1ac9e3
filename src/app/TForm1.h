#pragma once

#include "app/MainWindowDependencies.h"
#include "platform/rpc/ServerConnection.h"
#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"
#include "shell/YenilemeAdimi.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CallbackChannel;
class CariEkstre;
class GeneralMenu;
class HeaderPanel;
class HizliSiparis;
class Icerik;
class Katalog;
class PageArea;
class QFrame;
class QLabel;
class SanalPos;
class SearchBar;
class Sepet;
class Siparisler;
class TGeriBildirim;
class TRealTimeMarquee;
class YenilemeSirasi;

// The main window: header, search bar, pages, status legend and news line. It owns the session
// record and the server connection that every screen borrows, and builds the screens after the
// login, each with the same ScreenContext.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(MainWindowDependencies bagimliliklar, QWidget *parent = nullptr);
    ~TForm1() override;

    TSonucBilgisi &sbilgi() { return oturum; }
    const TSonucBilgisi &sbilgi() const { return oturum; }
    ServerConnection &bagc() { return baglanti; }
    const ServerConnection &bagc() const { return baglanti; }
    // The token of the session the login started on the server, ended when the program is left. The
    // connection carries it, so every clone made from it greets the server as the signed-in user.
    QString oturumAnahtari() const { return baglanti.param(ServerConnection::sessionTokenKey()); }
    void setOturumAnahtari(const QString &yeni) { baglanti.setParam(ServerConnection::sessionTokenKey(), yeni); }

    // The number of opening adverts the server offers, and whether they have been shown.
    int acilisAdet() const;
    bool acilisGoruldu() const;

    HeaderPanel *ustPanel() const { return ust; }
    SearchBar *aramaCubugu() const { return arama; }
    PageArea *sayfalar() const { return sayfaAlani; }
    GeneralMenu *Genelmenu() const { return genelMenu; }
    QLabel *ustbanner() const { return ustBanner; }
    QFrame *Panel5() const { return altPanel; }
    TRealTimeMarquee *kayanyazi() const { return kayanYazi; }
    // The bottom picture band, hidden until a picture comes.
    TRealTimeMarquee *RealTimeMarquee1() const { return altBant; }
    // The basket: its table `sepet`, SepetYenile, SepetSatirEkle, SepetSatirGuncelle and the order panel.
    Sepet *sepetIslemleri() const { return sepetIslem; }
    // The stock list with the search, the new and campaign product pages.
    Katalog *katalog() const { return katalogIslem; }
    // Previous orders, open balances, order movements and reports.
    Siparisler *siparisler() const { return siparisIslem; }
    // The news line, the banners, the opening adverts and the announcements page.
    Icerik *icerik() const { return icerikIslem; }

    // Fills the three header labels from the session record; UI thread only.
    void AnaBilgiAl();
    // "Başka Cari Seç": the customer selection, then the window refreshed for the account chosen
    // (or kept): header, basket, and an empty stock list.
    void CariSecAc();
    // "Hızlı Sipariş": the one quick order window, made when there is none, shown and raised.
    HizliSiparis *HizliSiparisAc();
    // "Mail Gönder" and "Şifre Değiştirme İsteği" of the general menu, modally.
    void MailAc();
    void SifreIstegiAc();
    // Any thread: queues one notification refresh onto the UI thread and returns at once. A refresh
    // still queued when the window goes does not run.
    void GeriBildirimAlQue();
    // The callback channel, registered after the login; null before.
    CallbackChannel *DSClientCallbackChannelManager1() const { return geriKanal.get(); }

signals:
    // The start-up loads and their completion step have run.
    void baslangicBitti();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void pencereKur();
    void MakineBilgisiAl();
    bool GirisAc();
    void MusteriTipiUygula();
    void ekranlariKur();
    void BaslangicYukle();
    void BaslangicBitir();
    QList<YenilemeAdimi> yenilemeAdimlari();
    void BildirimYenile();
    void GeriBildirimKaydet();
    void GeriBildirimBirak();
    void WebSitesiAc();

    MainWindowDependencies bag;
    TSonucBilgisi oturum;
    ServerConnection baglanti;
    ScreenContext ekran;

    GeneralMenu *genelMenu = nullptr;
    HeaderPanel *ust = nullptr;
    SearchBar *arama = nullptr;
    QLabel *ustBanner = nullptr;
    PageArea *sayfaAlani = nullptr;
    QFrame *altPanel = nullptr;
    TRealTimeMarquee *kayanYazi = nullptr;
    TRealTimeMarquee *altBant = nullptr;
    Sepet *sepetIslem = nullptr;
    // The quick order window while it is open.
    QPointer<HizliSiparis> hizliPencere;
    Katalog *katalogIslem = nullptr;
    Siparisler *siparisIslem = nullptr;
    CariEkstre *ekstre = nullptr;
    SanalPos *odeme = nullptr;
    Icerik *icerikIslem = nullptr;
    // The start-up loads and the notification refreshes, one after the other.
    YenilemeSirasi *yenilemeSirasi = nullptr;
    std::shared_ptr<TGeriBildirim> geriBildirim;
    std::unique_ptr<CallbackChannel> geriKanal;
};
