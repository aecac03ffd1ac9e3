#pragma once

#include "services/RaporIndir.h"
#include "shell/ScreenContext.h"

#include <QDialog>

#include <functional>

class CariBilgileri;
class DataGrid;
class MemoryTable;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TableContents;
template <class T> class CallResult;

// "Cari Seçimi": a representative's customer accounts with their basket and order counters, the
// focused account's details, its balances and three reports. "Seç" writes the chosen account into
// the session record (the main window's own, given through the context) and accepts; "Vazgeç" ends
// the program.
class Tseccari : public QDialog
{
    Q_OBJECT

public:
    // The calls go over the context's connection itself, opened once each; sonlandir ends the process.
    Tseccari(const ScreenContext &ekran, std::function<void(int)> sonlandir, QWidget *parent = nullptr);
    ~Tseccari() override;

    // The seven status buttons in category order (1 basket, 2 received ... 7 shipped).
    QToolButton *durumTusu(int kategori) const { return durumTuslari.at(kategori - 1); }
    QToolButton *sBitBtn2() const { return hepsiTusu; }
    QLineEdit *NEdit1() const { return aramaKutusu; }
    DataGrid *grid() const { return cariGrid; }
    MemoryTable &CARILER() const { return *tablo; }
    CariBilgileri *bilgiler() const { return bilgiPaneli; }
    QPushButton *secDugmesi() const { return sec; }
    QPushButton *vazgecDugmesi() const { return vazgec; }
    QMenu *menu() const { return popmenu; }
    QAction *ozetEylemi() const { return ozet; }
    QAction *bakiyeEylemi() const { return bakiye; }
    QAction *alisSatisEylemi() const { return alisSatis; }
    QAction *vadelerEylemi() const { return vadeler; }

    void SepetSayisiYaz();
    void TusSonuclari();
    void CarileriListele();
    void CariSepetListele(int kategori);
    void CariSec();
    void BakiyeleriGoster();

    enum class Rapor { CariOzeti, AlisSatis, TopluVadeler };
    // The report of a menu entry: asks for its dates, downloads it and opens the file.
    void RaporAc(Rapor rapor);
    // The report's request for the focused row; nothing when the report needs a row and none fits.
    std::optional<RaporIstegi> raporIstegi(Rapor rapor) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pencereKur();
    void listeYukle(CallResult<TableContents> sonuc);
    int odakliSatir() const;
    // "Cari Bilgileri" for the focused row, or hidden without one.
    void bilgileriGoster();

    ScreenContext ekran;
    std::function<void(int)> sonlandirici;
    MemoryTable *tablo;
    QList<QToolButton *> durumTuslari;
    QToolButton *hepsiTusu = nullptr;
    QLineEdit *aramaKutusu = nullptr;
    DataGrid *cariGrid = nullptr;
    CariBilgileri *bilgiPaneli = nullptr;
    QSplitter *ayirici = nullptr;
    QPushButton *sec = nullptr;
    QPushButton *vazgec = nullptr;
    QMenu *popmenu = nullptr;
    QAction *ozet = nullptr;
    QAction *bakiye = nullptr;
    QAction *alisSatis = nullptr;
    QAction *vadeler = nullptr;
};
