#pragma once

#include "basket/SepetBaglami.h"
#include "basket/SepetToplami.h"
#include "catalogue/Tstokayarinti.h"

#include <QObject>
#include <QPointer>

class BasketPage;
class MemoryTable;
class QMenu;
class SiparisGonderimi;

// The basket of the main window: the `sepet` table as the server last sent it, the totals of its
// ticked lines, and every change of a line, each written to the server at once and followed by a
// reload. The order panel of the same page is SiparisGonderimi.
class Sepet : public QObject, public SepetIslemleri
{
    Q_OBJECT

public:
    // popsepet is the grid's context menu: "Satır Değiştir", "Satır Sil", "Hepsini Sil".
    Sepet(BasketPage *sayfa, QMenu *popsepet, SepetBaglami baglam, QObject *parent = nullptr);
    ~Sepet() override;

    MemoryTable &sepet() override { return *tablo; }
    const MemoryTable &sepet() const { return *tablo; }
    // False until the first successful reload.
    bool sepetYuklendi() const override { return yuklu; }
    BasketPage *sayfa() const { return page; }
    SiparisGonderimi &siparis() const { return *gonderim; }
    const SepetBaglami &baglam() const { return bag; }
    const SepetToplami &toplam() const { return sonToplam; }
    // Where "Excel Kaydet" asks for the file name.
    void setKayitYeri(SavePathAsker sor) { bag.kayitYeri = std::move(sor); }

    // Reloads the basket from the server, then the caption and the totals. When the server
    // cannot be reached everything stays as it was.
    void SepetYenile() override;
    void ToplamHesapla();
    // Adds the product on which the catalogue table c is positioned, with quantity q. A line the
    // server does not take leaves the basket as it is, without a message.
    void SepetSatirEkle(MemoryTable &c, double q) override;
    // Changes line s to unit price p and quantity q.
    void SepetSatirGuncelle(qint32 s, double p, double q) override;
    // Stores a line's tick on the server; false when the server could not be reached.
    bool SecimKaydet(int sirano, int deger);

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
    void baglantilariKur(QMenu *popsepet);
    void SecimleriYaz(int deger);
    void CariBakiyeUyariBak();
    // The focused row's table row with `sepet` positioned on it; -1 when no row is focused.
    int odakliSatir();

    // The page may go first when the main window is torn down.
    QPointer<BasketPage> page;
    SepetBaglami bag;
    MemoryTable *tablo;
    SiparisGonderimi *gonderim;
    SepetToplami sonToplam;
    bool yuklu = false;
};
