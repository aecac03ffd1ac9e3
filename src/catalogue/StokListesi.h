#pragma once

#include "shell/GridColumnRights.h"
#include "shell/ScreenContext.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class AramaKutusu;
class CallStatus;
class DataGrid;
class MemoryTable;
class QAction;
class QMenu;
class SepetIslemleri;
class TableContents;
class TServerMethods1Client;
class TSonucBilgisi;
template <class T> class CallResult;

// The stock list page: the search through the search box, the `stok` table behind the stock grid,
// the grid's two layouts, its context menu and the opening of a product.
class StokListesi : public QObject
{
    Q_OBJECT

public:
    // Builds the grid into sayfa, the stock page's container, and takes over the search bar's box,
    // "Ara" and "Temizle".
    StokListesi(const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *sayfa, QObject *parent = nullptr);
    ~StokListesi() override;

    MemoryTable &stok() const { return *tablo; }
    DataGrid &grid() const { return *stokgrid; }
    AramaKutusu &aramaKutusu() const { return *kutu; }
    QMenu *popstok() const { return menu; }
    // Entries of the context menu that open the account screens; disabled until those connect them.
    QAction *siparisBakiyeleri() const { return bakiyelerEylemi; }
    QAction *siparisleriGoster() const { return siparislerEylemi; }
    QAction *muadilleriGoster() const { return muadilEylemi; }
    bool aramaSuruyor() const { return suruyor; }

    // Enter in the search box and the search button.
    void AramaBaslat();
    // An announcement that carries a search word: the word goes into the box, then the search button.
    void KelimeyleAra(const QString &kelime);
    // The clear button.
    void Temizle();
    // The layout for the main window's current width; nothing while a search runs.
    void StokGridDuzenle();
    // "Muadillerini Göster": every product sharing an OEM number with the focused one, in this list,
    // under a caption that says whose equivalents they are.
    void MuadilleriGoster();
    // Double-click, Enter on a row and "Sepete Ekle": opens the focused product.
    void UrunAc();

signals:
    // A search has ended, successfully or not.
    void aramaBitti(bool basarili);

private:
    using ListeCagrisi = std::function<QByteArray(TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> oturum)>;

    void menuKur();
    // Loads the list the call returns into the grid in a background step; baslik names the list
    // in the page caption, the page's own name when empty.
    void listeAl(ListeCagrisi cagri, const QString &baslik = {}, const QString &ipucu = {});
    // carino: the account the list was asked for.
    void AramaBitir(CallResult<TableContents> sonuc, const QString &baslik, const QString &ipucu, qint32 carino);

    ScreenContext ekran;
    SepetIslemleri &sepet;
    GridColumnRights haklar;
    DataGrid *stokgrid;
    MemoryTable *tablo;
    AramaKutusu *kutu;
    QMenu *menu = nullptr;
    QAction *bakiyelerEylemi = nullptr;
    QAction *siparislerEylemi = nullptr;
    QAction *muadilEylemi = nullptr;
    bool suruyor = false;
};
