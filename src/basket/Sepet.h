#pragma once

#include "basket/BasketPage.h"
#include "catalogue/SepetIslemleri.h"
#include "shell/ScreenContext.h"
#include "util/SatirToplami.h"

#include <QObject>
#include <QPointer>

class CallStatus;
class MemoryTable;
class QAction;
class QMenu;
class SiparisGonderimi;

// The basket of the main window: the `sepet` table as the server last sent it, the totals of its
// ticked lines, and every change of a line, each written to the server at once and followed by a
// reload. The order panel of the same page is SiparisGonderimi.
class Sepet : public QObject, public SepetIslemleri
{
    Q_OBJECT

public:
    // Builds the basket page into sayfa, the basket's page container.
    Sepet(const ScreenContext &ekran, QWidget *sayfa, QObject *parent = nullptr);
    ~Sepet() override;

    MemoryTable &sepet() override { return *tablo; }
    const MemoryTable &sepet() const { return *tablo; }
    // False until the first successful reload.
    bool sepetYuklendi() const override { return yuklu; }
    BasketPage *sayfa() const { return page; }
    SiparisGonderimi &siparis() const { return *gonderim; }
    const ScreenContext &baglam() const { return ekran; }
    const SatirToplami &toplam() const { return sonToplam; }
    // The grid's context menu: "Satır Değiştir", "Satır Sil", "Hepsini Sil".
    QMenu *popsepet() const { return menu; }

    // Reloads the basket from the server, then the caption and the totals. When the server
    // cannot be reached everything stays as it was.
    void SepetYenile() override;
    void ToplamHesapla();
    // Adds the product on which the catalogue table c is positioned, with quantity q. A line the
    // server does not take leaves the basket as it is, without a message.
    void SepetSatirEkle(MemoryTable &c, double q) override;
    // Changes line s to unit price p and quantity q.
    void SepetSatirGuncelle(qint32 s, double p, double q) override;
    // Stores a line's tick on the server.
    CallStatus SecimKaydet(int sirano, int deger);

    // User actions of the page.
    void SatirDegistir();
    void HepsiniSec() { SecimleriYaz(1); }
    void SecimleriKaldir() { SecimleriYaz(0); }
    void SatirSil();
    void HepsiniSil();
    void ExcelKaydet();
    // The basket page became the active page.
    void SayfaGosterildi();

private:
    void baglantilariKur();
    void SecimleriYaz(int deger);
    // Reports a tick the server did not take and brings the totals up to date.
    void SecimSonucu(const CallStatus &durum);
    void CariBakiyeUyariBak();
    // The focused row's table row with `sepet` positioned on it; -1 when no row is focused.
    int odakliSatir();

    ScreenContext ekran;
    // The page may go first when the main window is torn down.
    QPointer<BasketPage> page;
    MemoryTable *tablo;
    SiparisGonderimi *gonderim;
    QMenu *menu = nullptr;
    SatirToplami sonToplam;
    bool yuklu = false;
};
