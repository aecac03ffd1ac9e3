#pragma once

#include "shell/ScreenContext.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>

class DataGrid;
class MemoryTable;
class StokListesi;
template <class T> class CallResult;

// The announcements page "Duyurular": a list of large pictures, fetched on every showing of the
// page (AcilisEkranlarVer2); a double-click follows the announcement's action.
class DuyuruSayfasi : public QObject
{
    Q_OBJECT

public:
    // The picture cell of a row.
    static constexpr int ResimGenisligi = 605;
    static constexpr int SatirYuksekligi = 405;

    // One announcement as the work step read it, its picture already decoded for the cell.
    struct Duyuru
    {
        QString baslik;
        QString arama;
        QByteArray resim;
        QImage gorunen;
    };

    // Builds the grid into sayfa, the announcements page's container.
    DuyuruSayfasi(const ScreenContext &ekran, StokListesi &stokListesi, QWidget *sayfa, QObject *parent = nullptr);

    MemoryTable &duyurular() const { return *tablo; }
    DataGrid &grid() const { return *duyuruGrid; }
    bool yukleniyor() const { return suruyor; }
    // The picture a row shows; null for a row without one.
    QPixmap resim(int satir) const { return resimler.value(satir); }

    // The page became the active page: start a load unless one runs.
    void sTabSheetduyuruShow();
    // Double-click on a row: its action.
    void DuyuruAc(int satir);

signals:
    void yuklemeBitti(bool basarili);

private:
    void YuklemeBitir(CallResult<QList<Duyuru>> sonuc);

    ScreenContext ekran;
    StokListesi &stokListesi;
    DataGrid *duyuruGrid;
    MemoryTable *tablo;
    QList<QPixmap> resimler;
    bool suruyor = false;
};
