#pragma once

#include "platform/grid/GridExport.h"

#include <QDialog>

class DataGrid;
class MemoryTable;
class QLabel;
class QPushButton;
class TableContents;
struct ScreenContext;

// The invoice window "Evrak Ayrıntısı": the document's header, its lines in a grid and its totals as
// the server sends them; "Excel Kaydet" exports the lines.
class Tayrinti_fatura : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_fatura(SavePathAsker kayitYeri, QWidget *parent = nullptr);
    ~Tayrinti_fatura() override;

    MemoryTable &fatura() const { return *satirlar; }
    MemoryTable &alt() const { return *toplamlar; }
    DataGrid *grid() const { return izgara; }

    QLabel *_tarih() const { return bilgiler[0]; }
    QLabel *_evrakcinsi() const { return bilgiler[1]; }
    QLabel *_saticiadi() const { return bilgiler[2]; }
    QLabel *_evrakno() const { return bilgiler[3]; }
    QLabel *_vadegun() const { return bilgiler[4]; }
    QLabel *aratoplaml() const { return tutarlar[0]; }
    QLabel *indiriml() const { return tutarlar[1]; }
    QLabel *nettutarl() const { return tutarlar[2]; }
    QLabel *vergil() const { return tutarlar[3]; }
    QLabel *geneltoplaml() const { return tutarlar[4]; }
    QPushButton *kapat() const { return kapatDugmesi; }
    QPushButton *excelKaydet() const { return excelDugmesi; }

    // Puts the invoice's lines and totals in place and prepares the window (EnIyile).
    void yukle(TableContents faturaSatirlari, TableContents faturaToplami);
    void ExcelKaydet();

private:
    void EnIyile();
    QWidget *bilgiKutusu();
    QWidget *toplamPaneli();

    SavePathAsker sor;
    MemoryTable *satirlar;
    MemoryTable *toplamlar;
    DataGrid *izgara = nullptr;
    QLabel *bilgiler[5] = {};
    QLabel *tutarlar[5] = {};
    QPushButton *kapatDugmesi = nullptr;
    QPushButton *excelDugmesi = nullptr;
};

// Fetches the invoice's lines (FaturaGetir) and totals (FaturaAltGetir) on the main connection and
// shows the window modally. A fetch that fails is told to the user (the connection message, or the
// server's own text) and the window does not open.
void FaturaAc(const ScreenContext &ekran, qint32 idno);
