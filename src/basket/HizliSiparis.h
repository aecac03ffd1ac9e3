#pragma once

#include "basket/HizliSiparisSatiri.h"
#include "shell/ScreenContext.h"

#include <QDialog>

class HizliSiparisModeli;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class SepetIslemleri;

// "Hızlı Sipariş": products ordered by number. Lines are typed, pasted from a spreadsheet or
// loaded from a .csv/.xls/.xlsx file; "Kontrol Et" looks every line up on the server, "Sepete
// Ekle" puts the good lines into the basket in one go and keeps the others with their reasons.
class HizliSiparis : public QDialog
{
    Q_OBJECT

public:
    HizliSiparis(const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *parent = nullptr);

    // The one quick order window of the main window: shown and raised, made when there is none.
    static HizliSiparis *ac(const ScreenContext &ekran, SepetIslemleri &sepet);

    HizliSiparisModeli &model() const { return *modeli; }
    QTableView *tablo() const { return gorunum; }
    bool mesgul() const { return calisiyor; }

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
    void ozetYaz();
    void kontrolBitti(const QList<int> &satirlar, const QList<QList<HizliSiparisAdayi>> &adaylar);
    void ekle();
    void seciliSatirlariSil();

    ScreenContext ekran;
    SepetIslemleri &sepet;
    HizliSiparisModeli *modeli;
    QTableView *gorunum;
    QLabel *ozet;
    QProgressBar *gosterge;
    QList<QPushButton *> dugmeler;
    bool calisiyor = false;
    // "Sepete Ekle" found unchecked lines: the check runs first, then the add.
    bool ekleyeDevam = false;
};
