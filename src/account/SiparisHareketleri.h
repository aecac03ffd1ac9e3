#pragma once

#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataGrid;
class MemoryTable;
class ServerConnection;

// "Sipariş Hareketleri": every order line of the customer, for all products (stokno 0) or one.
class Ttumsiparisler : public QDialog
{
    Q_OBJECT

public:
    // Works on its own clone of the screen's connection, released with the window.
    Ttumsiparisler(const ScreenContext &ekran, qint32 stokno, QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    MemoryTable &bakiyesepet() const { return *tablo; }
    DataGrid *grid() const { return hareketGrid; }
    qint32 stokno() const { return urun; }

    // Fetches the lines; false when the server could not be asked (the user has been told).
    bool Getir();
    // Left and top edge 50, the screen's width less 100, its height less 150.
    void Goster();
    void ExcelKaydet();

private:
    ScreenContext ekran;
    TSonucBilgisi bilgi;
    qint32 urun;
    std::unique_ptr<ServerConnection> bagim;
    MemoryTable *tablo;
    DataGrid *hareketGrid;
};
