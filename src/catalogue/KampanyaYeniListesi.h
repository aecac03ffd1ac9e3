#pragma once

#include "app/ArtWork.h"
#include "catalogue/Tstokayarinti.h"

#include <QObject>

#include <functional>

class DataGrid;
class MemoryTable;
class TForm1;

// One of the two lists loaded without a search: the new products (`YENILER`, YenilerVer2) or the
// campaign products (`kampstok`, KampanyaliVer2). Loads on every showing of its page.
class KampanyaYeniListesi : public QObject
{
    Q_OBJECT

public:
    enum class Tur { Yeni, Kampanya };

    KampanyaYeniListesi(Tur tur, TForm1 &form, DataGrid &grid, std::function<StokAyrintiBaglami()> baglam);

    MemoryTable &tablo() const { return *liste; }
    DataGrid &grid() const { return listeGrid; }
    bool yukleniyor() const { return suruyor; }

    // The page became the active page: start a load unless one runs.
    void SayfaGosterildi();
    // Double-click or Enter on a row.
    void UrunAc();

signals:
    void yuklemeBitti(bool basarili);

private:
    void YuklemeBitir(bool basarili, qsizetype adet);
    void Duzenle();

    Tur tur;
    TForm1 &form;
    DataGrid &listeGrid;
    std::function<StokAyrintiBaglami()> baglam;
    MemoryTable *liste;
    bool suruyor = false;
};
