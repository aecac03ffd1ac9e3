#pragma once

#include "basket/HizliSiparisAyristir.h"
#include "basket/HizliSiparisCagrilari.h"
#include "basket/HizliSiparisSatiri.h"
#include "shell/ScreenContext.h"

#include <QDialog>
#include <QPointer>

class HizliSiparisModeli;
class HizliSiparisSutunSecici;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class SepetIslemleri;

// "Hızlı Sipariş": products ordered by number. Lines are typed, pasted from a spreadsheet or
// loaded from a .csv/.xls/.xlsx file (the columns guessed, shown and correctable); "Kontrol Et"
// looks every line up on the server, "Sepete Ekle" puts the good lines into the basket in one go
// and keeps the others with their reasons. The window fills the basket of the session's account:
// its title names it, and lines checked for another account are checked again.
class HizliSiparis : public QDialog
{
    Q_OBJECT

public:
    HizliSiparis(const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *parent = nullptr);

    // The one quick order window of its opener, which holds it in acik: shown and raised, made when
    // there is none (or it was closed).
    static HizliSiparis *ac(const ScreenContext &ekran, SepetIslemleri &sepet, QPointer<HizliSiparis> &acik);

    HizliSiparisModeli &model() const { return *modeli; }
    QTableView *tablo() const { return gorunum; }
    HizliSiparisSutunSecici *sutunSecici() const { return secici; }
    bool mesgul() const { return calisiyor; }

    // After a change of the session's account: the title names the new one, and the lines looked
    // up at the previous account's prices are to be checked again.
    void hesabiDenetle();
    // Closing (Escape, "Kapat", the frame) while a call runs is refused; with lines not yet in the
    // basket the user is asked first.
    void reject() override;

    // The clipboard's text as lines after the existing ones.
    void Yapistir();
    void metniEkle(const QString &metin);
    // Asks for a file and loads it; dosyaYukle loads the given one.
    void DosyadanYukle();
    void dosyaYukle(const QString &yol);
    void KontrolEt();
    void SepeteEkle();
    void Temizle();

signals:
    // A check or an add has ended (its results are in the grid).
    void islemBitti();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mesgulOl(bool mesgul, const QString &yazi = {});
    void basligiYaz();
    // Rows of a paste or a file as lines after the existing ones, the columns shown for correction.
    bool iceAktar(const QList<QStringList> &hucreler);
    void sutunlariUygula(const HizliSiparisSutunlari &secilen);
    // The last paste or file can no longer be read again with other columns.
    void aktarimiBitir();
    void ozetYaz();
    void kontrolBitti(const QList<int> &satirlar, const QList<QList<HizliSiparisAdayi>> &adaylar);
    void ekle();
    // The add's answer put into the grid.
    void ekledi(const QList<int> &satirlar, const HizliEkleme &sonuc);
    void seciliSatirlariSil();

    ScreenContext ekran;
    SepetIslemleri &sepet;
    HizliSiparisModeli *modeli;
    QTableView *gorunum;
    QLabel *ozet;
    QProgressBar *gosterge;
    HizliSiparisSutunSecici *secici;
    QList<QPushButton *> dugmeler;
    bool calisiyor = false;
    // The account whose prices the checks were made at.
    qint32 hesap = 0;
    // The rows of the last paste or file and the lines before it, while its columns may change.
    QList<QStringList> sonHucreler;
    QList<HizliSiparisSatiri> aktarimOncesi;
    bool aktariliyor = false;
    // The key of an add whose answer did not arrive, and what it sent: the same list sent again
    // carries the same key, so the server adds it at most once.
    QString bekleyenAnahtar;
    QString bekleyenIcerik;
    // "Sepete Ekle" found unchecked lines: the check runs first, then the add.
    bool ekleyeDevam = false;
};
