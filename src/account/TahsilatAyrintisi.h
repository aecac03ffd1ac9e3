#pragma once

#include "shell/ScreenContext.h"

#include <QDialog>

class DataGrid;
class MemoryTable;
class QPushButton;
class TableContents;

// The collection window "Evrak Ayrıntı": the collection or payment in a grid headed by the field
// names, "Excel Kaydet", and "PDF Al" for the receipt of a card payment (shown only when there is
// one).
class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_tahsilat(const ScreenContext &ekran, QWidget *parent = nullptr);
    ~Tayrinti_tahsilat() override;

    MemoryTable &TAH() const { return *tablo; }
    DataGrid *grid() const { return izgara; }
    QPushButton *kapat() const { return kapatDugmesi; }
    QPushButton *excelKaydet() const { return excelDugmesi; }
    QPushButton *belgeyaz() const { return pdfDugmesi; }
    // The card payment's receipt number; 0 or less for none.
    qint32 sirano() const { return numara; }

    // Puts the collection in place (EnIyile) and offers "PDF Al" for a receipt number above 0.
    void yukle(TableContents tahsilat, qint32 makbuzNo);
    // "PDF Al": the receipt into the documents folder, opened with the desktop's viewer when it
    // was saved; no message either way.
    void belgeyazClick();
    void ExcelKaydet();

private:
    ScreenContext ekran;
    MemoryTable *tablo;
    DataGrid *izgara;
    QPushButton *kapatDugmesi;
    QPushButton *excelDugmesi;
    QPushButton *pdfDugmesi;
    qint32 numara = 0;
};

// Fetches the collection (Tahsilat) and its card payment number (SanalposSiranoVer) on the main
// connection and shows the window modally. A fetch that fails is told to the user and the window
// does not open.
void TahsilatAc(const ScreenContext &ekran, qint32 idno);
