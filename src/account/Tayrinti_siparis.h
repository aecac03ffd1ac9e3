#pragma once

#include "platform/grid/GridExport.h"
#include "records/TSiparisDipAyrinti.h"

#include <QDialog>

class DataGrid;
class MemoryTable;
class QPushButton;
class SiparisDipPaneli;

// "Sipariş Ayrıntısı": the lines of one order in `sepet`, the totals worked out from them, and the
// order's footer `asagi`. The opener fills both, then calls SepetHesapla and shows the window;
// nothing done here goes to the server.
class Tayrinti_siparis : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_siparis(SavePathAsker kayitYeri = askSavePath, QWidget *parent = nullptr);
    ~Tayrinti_siparis() override;

    MemoryTable &sepet() const { return *tablo; }
    TSiparisDipAyrinti &asagi() { return dip; }
    DataGrid *grid() const { return satirGrid; }
    SiparisDipPaneli *panel() const { return altPanel; }
    // "Tekrar Sipariş Ver": the opener connects it.
    QPushButton *tekrarSiparis() const { return tekrarDugmesi; }

    // Totals of the lines into the panel, then DipGoster.
    void SepetHesapla();
    // The footer into the panel, and the window placed on the screen.
    void DipGoster();
    void ExcelKaydet();

private:
    MemoryTable *tablo;
    TSiparisDipAyrinti dip;
    DataGrid *satirGrid;
    SiparisDipPaneli *altPanel;
    QPushButton *tekrarDugmesi;
    SavePathAsker kayitYeri;
};
