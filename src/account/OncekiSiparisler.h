#pragma once

#include "shell/ScreenContext.h"

#include <QObject>
#include <QPointer>

class DataGrid;
class MemoryTable;
class QAction;
class QMenu;
class TableContents;
class Tayrinti_siparis;
class TSiparisDipAyrinti;
template <class T> class CallResult;

// The page "Önceki Siparişler": every order the customer has sent, fetched again in the background
// each time the page is shown, and the order detail window opened from it.
class OncekiSiparisler : public QObject
{
    Q_OBJECT

public:
    // Builds the grid and its menu into sayfa, the page's container.
    OncekiSiparisler(const ScreenContext &ekran, QWidget *sayfa, QObject *parent = nullptr);
    ~OncekiSiparisler() override;

    MemoryTable &ONCEKILER() const { return *tablo; }
    DataGrid &grid() const;
    QMenu *poponceki() const { return menu; }
    QAction *siparisiIncele() const { return inceleEylemi; }
    QAction *siparisBakiyeleri() const { return bakiyelerEylemi; }
    QAction *tumSiparisler() const { return tumEylemi; }
    QAction *tekrarSiparis() const { return tekrarEylemi; }
    bool yukleniyor() const { return suruyor; }

    // The page was shown: the list is fetched again unless a fetch still runs.
    void OncekilerYukle();
    // "Siparişi İncele" and a double-click: the detail of the focused order.
    void SiparisiIncele();
    // The order's lines and footer on the main connection, into a window's table and record.
    // False when the connection could not be opened (the user has been told).
    bool SiparisSatirlariGetir(MemoryTable &hedef, int siparisNo);
    bool SiparisDipGetir(TSiparisDipAyrinti &hedef, int siparisNo);

signals:
    // A load has ended, successfully or not.
    void yuklendi(bool basarili);
    // "Tekrar Sipariş Ver" from the menu or the detail window, with the order's lines.
    void tekrarSiparisIstendi(const MemoryTable &satirlar);
    // The detail window is open (for those who act on it, as the tests do).
    void ayrintiAcildi(Tayrinti_siparis *pencere);

private:
    void menuKur();
    void YuklemeBitti(CallResult<TableContents> sonuc);
    void TekrarSiparisVer();
    // The order number of the focused row; 0 when no row is focused.
    int odakliSiparis() const;

    ScreenContext ekran;
    // The page may go first when the main window is torn down.
    QPointer<DataGrid> oncekiGrid;
    MemoryTable *tablo;
    QMenu *menu = nullptr;
    QAction *inceleEylemi = nullptr;
    QAction *bakiyelerEylemi = nullptr;
    QAction *tumEylemi = nullptr;
    QAction *tekrarEylemi = nullptr;
    bool suruyor = false;
};
