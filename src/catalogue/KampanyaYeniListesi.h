#pragma once

#include "shell/ScreenContext.h"

#include <QObject>

class DataGrid;
class MemoryTable;
class SepetIslemleri;
class TableContents;
template <class T> class CallResult;

// One of the two lists loaded without a search: the new products (`YENILER`, YenilerVer2) or the
// campaign products (`kampstok`, KampanyaliVer2). Loads on every showing of its page.
class KampanyaYeniListesi : public QObject
{
    Q_OBJECT

public:
    enum class Tur { Yeni, Kampanya };

    // Builds the grid into sayfa, the list's page container.
    KampanyaYeniListesi(Tur tur, const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *sayfa,
                        QObject *parent = nullptr);

    MemoryTable &tablo() const { return *liste; }
    DataGrid &grid() const { return *listeGrid; }
    bool yukleniyor() const { return suruyor; }

    // The page became the active page: start a load unless one runs.
    void SayfaGosterildi();
    // Double-click or Enter on a row.
    void UrunAc();

signals:
    void yuklemeBitti(bool basarili);

private:
    void YuklemeBitir(CallResult<TableContents> sonuc);
    void Duzenle();

    Tur tur;
    ScreenContext ekran;
    SepetIslemleri &sepet;
    DataGrid *listeGrid;
    MemoryTable *liste;
    bool suruyor = false;
};
