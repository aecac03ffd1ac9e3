#pragma once

#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

#include <memory>

class BusyIndicator;
class DataGrid;
class MemoryTable;
class ServerConnection;
class TableContents;
template <class T> class CallResult;

// "Sipariş Hareketleri": every order line of the customer, for all products (stokno 0) or one,
// fetched in the background.
class Ttumsiparisler : public QDialog
{
    Q_OBJECT

public:
    // Keeps its own clone of the screen's connection, released with the window; each load works on a
    // copy of it on its own thread.
    Ttumsiparisler(const ScreenContext &ekran, qint32 stokno, QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    MemoryTable &bakiyesepet() const { return *tablo; }
    DataGrid *grid() const { return hareketGrid; }
    qint32 stokno() const { return urun; }

    // Fetches the lines in the background and shows them; a failed load leaves the list as it was
    // and tells the user once. Nothing new starts while a load runs.
    void Getir();
    bool yukleniyor() const { return suruyor; }
    BusyIndicator *mesgul() const { return gosterge; }
    // Left and top edge 50, the screen's width less 100, its height less 150.
    void Goster();
    void ExcelKaydet();

signals:
    // The load has ended, successfully or not.
    void yuklendi(bool basarili);

private:
    void YuklemeBitti(CallResult<TableContents> sonuc);

    ScreenContext ekran;
    TSonucBilgisi bilgi;
    qint32 urun;
    std::unique_ptr<ServerConnection> bagim;
    MemoryTable *tablo;
    DataGrid *hareketGrid;
    BusyIndicator *gosterge;
    bool suruyor = false;
};
