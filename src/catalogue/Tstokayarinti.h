#pragma once

#include "platform/net/Deployment.h"

#include <QDialog>

#include <optional>

class MemoryTable;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class SepetIslemleri;
struct ScreenContext;

// The list a stock detail window was opened from; it decides the captions of the price rows.
enum class AcilisKaynagi { StokListesi, YeniStoklar, KampanyaliStoklar, SepetSatiri };

// The stock detail window "Sepete Ekle": one product (or basket line), its picture, quantity and
// price, and the preview of discount, VAT-inclusive unit price and amount. Created by an opener
// for each use, shown modally, read after it closes and freed.
class Tstokayarinti : public QDialog
{
    Q_OBJECT

public:
    explicit Tstokayarinti(QWidget *parent = nullptr);
    ~Tstokayarinti() override;

    // Value labels of the top panel.
    QLabel *barkod() const { return barkodLbl; }
    QLabel *adi() const { return adiLbl; }
    QLabel *finishkod() const { return finishkodLbl; }
    QLabel *marka() const { return markaLbl; }
    QLabel *model() const { return modelLbl; }
    QLabel *Image1() const { return resimKutusu; }

    QDoubleSpinBox *adet() const { return adetKutusu; }
    QLabel *Label2() const { return fiyatBaslik; }
    QDoubleSpinBox *birimfiyat() const { return birimFiyatKutusu; }
    QLabel *indirimoran() const { return indirimBaslik; }
    QDoubleSpinBox *indtutar() const { return indTutarKutusu; }
    QDoubleSpinBox *kdvdahiltutar() const { return kdvDahilKutusu; }
    QDoubleSpinBox *geneltutar() const { return genelTutarKutusu; }
    QPushButton *siparisEkle() const { return ekleDugmesi; }
    QPushButton *vazgec() const { return vazgecDugmesi; }

    // Window state filled by the openers.
    double kdvoran = 0;
    double ind1 = 0;
    double ind2 = 0;
    double ind3 = 0;
    double ind4 = 0;
    qint32 _stokno = 0;

    // The opener's unit price and quantity. The boxes show fewer decimals than a price or a quantity
    // may have; what the user leaves as it was shown goes back whole.
    void fiyatYaz(double fiyat);
    void adetYaz(double miktar);
    // The unit price: the opener's own while the box shows what it was given, else the box's value.
    double fiyat() const;
    // The quantity the same way.
    double miktar() const;
    // The opener's quantity when the window closed with the quantity box showing it unchanged.
    std::optional<double> degismeyenAdet() const;

    // Captions of the price and discount rows for the opening list, campaign flag and discount text.
    void FiyatBasliklariYaz(AcilisKaynagi kaynak, qint64 k, const QString &indirimYazi);
    // The preview of discount, VAT-inclusive unit price and amount from the boxes and the state.
    void SatirHesapla();
    // Puts a picture (JPEG bytes) into the picture box; false, and the box unchanged, when the bytes
    // are not a picture.
    bool resimKoy(const QByteArray &jpeg);
    // Starts the web picture download for _stokno on the shared pool; the picture (JPEG, PNG or GIF)
    // replaces the current one when the window still exists. A picture that cannot be shown leaves
    // the placeholder, which says why (also as the picture box's tool tip).
    void ResimGoster();
    void setWebHost(const Deployment &dagitim) { webHost = dagitim; }
    // The quantity box's text as it stood when the window closed, before the box tidied it up.
    const QString &kapanistakiAdet() const { return kapanisAdedi; }
    void done(int sonuc) override;

signals:
    // A web picture replaced the shown one.
    void webResmiGeldi();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A value as an opener gave it and the text its box showed for it.
    struct AcilisDegeri
    {
        double deger = 0;
        QString metin;
    };

    void pencereKur();
    void resmiGoster(const QPixmap &yeni);

    QLabel *barkodLbl = nullptr;
    QLabel *adiLbl = nullptr;
    QLabel *finishkodLbl = nullptr;
    QLabel *markaLbl = nullptr;
    QLabel *modelLbl = nullptr;
    QLabel *resimKutusu = nullptr;
    QDoubleSpinBox *adetKutusu = nullptr;
    QLabel *fiyatBaslik = nullptr;
    QDoubleSpinBox *birimFiyatKutusu = nullptr;
    QLabel *indirimBaslik = nullptr;
    QDoubleSpinBox *indTutarKutusu = nullptr;
    QDoubleSpinBox *kdvDahilKutusu = nullptr;
    QDoubleSpinBox *genelTutarKutusu = nullptr;
    QPushButton *ekleDugmesi = nullptr;
    QPushButton *vazgecDugmesi = nullptr;
    QPixmap resim;
    QString kapanisAdedi;
    AcilisDegeri acilisFiyati;
    AcilisDegeri acilisAdedi;
    Deployment webHost;
};

// Puts the product's picture from the server (ResimVer5 on the main connection) into the window;
// the placeholder stays when there is none or it is incomplete.
void ResimYukle(const ScreenContext &ekran, qint32 stokno, Tstokayarinti &pencere);

// The four openers. Each fills a new window from the row of its table, shows it modally and, on
// "Sipariş ekle", hands the quantity (and for a basket line the price) to the basket. True when the
// window was closed with OK and something was sent.
// On basket line sirano of sepet.sepet().
bool SepetSatirAc(const ScreenContext &ekran, SepetIslemleri &sepet, qint32 sirano);
// On product stokno of the stock list `stok`.
bool StokSepeteAc(const ScreenContext &ekran, SepetIslemleri &sepet, MemoryTable &stok, qint32 stokno);
// On product stokno of the new products `YENILER`.
bool YeniStokSepeteAc(const ScreenContext &ekran, SepetIslemleri &sepet, MemoryTable &yeniler, qint32 stokno);
// On product stokno of the campaign products `kampstok`.
bool KampanyaliSepeteAc(const ScreenContext &ekran, SepetIslemleri &sepet, MemoryTable &kampstok, qint32 stokno);

// Opens a product of a catalogue list the way a double-click does: loads the basket if it has not
// been loaded, then opens the basket line when the product is already in the basket, otherwise the
// product through the list's opener.
bool UrunAc(const ScreenContext &ekran, SepetIslemleri &sepet, AcilisKaynagi kaynak, MemoryTable &liste, qint32 stokno);
