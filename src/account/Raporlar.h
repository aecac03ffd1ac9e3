#pragma once

#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataGrid;
class MemoryTable;
class QDateEdit;
class QPushButton;
class QTabWidget;
class ServerConnection;

// "Raporlar": for a period, the orders received grouped by salesperson, and the products sold with
// their totals. "Göster" runs the report of the page in front.
class Traporform : public QDialog
{
    Q_OBJECT

public:
    // Works on its own clone of the screen's connection, released with the window.
    explicit Traporform(const ScreenContext &ekran, QWidget *parent = nullptr);
    ~Traporform() override;

    QDateEdit *tarih1() const { return ilkTarih; }
    QDateEdit *tarih2() const { return sonTarih; }
    QPushButton *goster() const { return gosterDugmesi; }
    QTabWidget *sayfalar() const { return sekmeler; }
    MemoryTable &siparis() const { return *siparisTablo; }
    MemoryTable &stok() const { return *stokTablo; }
    DataGrid *siparisGrid() const { return alinanGrid; }
    DataGrid *stokGrid() const { return satilanGrid; }

    void Goster();
    void AlinanSiparisler();
    void SatilanStoklar();

private:
    // Runs one report into tablo; false when nothing came (the page stays as it was).
    template <class Rapor> bool raporAl(MemoryTable &tablo, Rapor &&rapor);

    ScreenContext ekran;
    TSonucBilgisi sbilgi;
    std::unique_ptr<ServerConnection> bag;
    QDateEdit *ilkTarih;
    QDateEdit *sonTarih;
    QPushButton *gosterDugmesi;
    QTabWidget *sekmeler;
    MemoryTable *siparisTablo;
    MemoryTable *stokTablo;
    DataGrid *alinanGrid;
    DataGrid *satilanGrid;
};
