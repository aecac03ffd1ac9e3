#pragma once

#include "catalogue/Tstokayarinti.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AramaKutusu;
class DataGrid;
class MemoryTable;
class QMenu;
class TForm1;

// The stock list page: the search through the search box, the `stok` table behind the stock grid,
// the grid's two layouts and the opening of a product.
class StokListesi : public QObject
{
    Q_OBJECT

public:
    // The grid is the stock page's; baglam gives the opener what it borrows from the main window.
    StokListesi(TForm1 &form, DataGrid &grid, std::function<StokAyrintiBaglami()> baglam);
    ~StokListesi() override;

    MemoryTable &stok() const { return *tablo; }
    DataGrid &grid() const { return stokgrid; }
    AramaKutusu &aramaKutusu() const { return *kutu; }
    QMenu *popstok() const { return menu; }
    bool aramaSuruyor() const { return suruyor; }

    // Enter in the search box and the search button.
    void AramaBaslat();
    // An announcement that carries a search word: the word goes into the box, then the search button.
    void KelimeyleAra(const QString &kelime);
    // The clear button.
    void Temizle();
    // The layout for the main window's current width; nothing while a search runs.
    void StokGridDuzenle();
    // Double-click, Enter on a row and "Sepete Ekle": opens the focused product.
    void UrunAc();

signals:
    // A search has ended, successfully or not.
    void aramaBitti(bool basarili);

private:
    void AramaBitir(bool basarili, qsizetype adet);

    TForm1 &form;
    DataGrid &stokgrid;
    std::function<StokAyrintiBaglami()> baglam;
    MemoryTable *tablo;
    AramaKutusu *kutu;
    QMenu *menu = nullptr;
    bool suruyor = false;
};
