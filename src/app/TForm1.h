#pragma once

#include "app/MainWindowDependencies.h"
#include "platform/rpc/ServerConnection.h"
#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QMainWindow>

class CariEkstre;
class GeneralMenu;
class HeaderPanel;
class Katalog;
class PageArea;
class QFrame;
class QLabel;
class SanalPos;
class SearchBar;
class Sepet;
class Siparisler;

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

    int acilisAdet() const { return _acilisadet; }
    bool acilisGoruldu() const { return _acilisgoruldu; }

    HeaderPanel *ustPanel() const { return ust; }
    SearchBar *aramaCubugu() const { return arama; }
    PageArea *sayfalar() const { return sayfaAlani; }
    GeneralMenu *Genelmenu() const { return genelMenu; }
    QLabel *ustbanner() const { return ustBanner; }
    QFrame *Panel5() const { return altPanel; }
    QLabel *kayanyazi() const { return kayanYazi; }
    // The basket: its table `sepet`, SepetYenile, SepetSatirEkle, SepetSatirGuncelle and the order panel.
    Sepet *sepetIslemleri() const { return sepetIslem; }
    // The stock list with the search, the new and campaign product pages.
    Katalog *katalog() const { return katalogIslem; }
    // Previous orders, open balances, order movements and reports.
    Siparisler *siparisler() const { return siparisIslem; }
    // The account statement and the payment page.
    CariEkstre *cariEkstre() const { return ekstre; }
    SanalPos *sanalPos() const { return odeme; }

    // Fills the three header labels from the session record; UI thread only.
    void AnaBilgiAl();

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
    void WebSitesiAc();

    MainWindowDependencies bag;
    TSonucBilgisi oturum;
    ServerConnection baglanti;
    ScreenContext ekran;
    int _acilisadet = 0;
    bool _acilisgoruldu = false;

    GeneralMenu *genelMenu = nullptr;
    HeaderPanel *ust = nullptr;
    SearchBar *arama = nullptr;
    QLabel *ustBanner = nullptr;
    PageArea *sayfaAlani = nullptr;
    QFrame *altPanel = nullptr;
    QLabel *kayanYazi = nullptr;
    QLabel *altBant = nullptr;
    Sepet *sepetIslem = nullptr;
    Katalog *katalogIslem = nullptr;
    Siparisler *siparisIslem = nullptr;
    CariEkstre *ekstre = nullptr;
    SanalPos *odeme = nullptr;
};
