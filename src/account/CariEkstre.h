#pragma once

#include "account/CariEkstreSayfasi.h"
#include "shell/ScreenContext.h"

#include <QObject>
#include <QPointer>

class MemoryTable;
class QAction;
class QMenu;
class TableContents;
template <class T> class CallResult;

// The account statement on its page: the `EKSTRE` table as the server last sent it with the running
// balance worked out here, the grid's context menu `popekstre` ("Hareket İncele", the balance chart,
// "Excel Kaydet") and the opening of the document behind a row.
class CariEkstre : public QObject
{
    Q_OBJECT

public:
    // Builds the page into sayfa, the statement page's container.
    CariEkstre(const ScreenContext &ekran, QWidget *sayfa, QObject *parent = nullptr);
    ~CariEkstre() override;

    MemoryTable &EKSTRE() const { return *tablo; }
    CariEkstreSayfasi *sayfa() const { return page; }
    QMenu *popekstre() const { return menu; }
    QAction *hareketIncele() const { return incele; }
    QAction *bakiyeGrafigi() const { return grafik; }
    QAction *excelKaydet() const { return excel; }
    bool yukleniyor() const { return suruyor; }

    // The page was shown: the statement is fetched in the background. A showing while a fetch
    // runs leaves it to that fetch.
    void EkstreYukle();
    // "Hareket İncele" and a double-click: the invoice or collection of the focused row.
    void HareketIncele();
    void GrafikGoster(bool goster);
    void ExcelKaydet();

signals:
    // A fetch has ended and its rows (or the old ones, after a failure) are on the grid.
    void yuklemeBitti(bool basarili);

private:
    void menuKur();
    void YuklemeBitir(CallResult<TableContents> sonuc);
    void grafikGuncelle();

    ScreenContext ekran;
    QPointer<CariEkstreSayfasi> page;
    MemoryTable *tablo;
    QMenu *menu = nullptr;
    QAction *incele = nullptr;
    QAction *grafik = nullptr;
    QAction *excel = nullptr;
    bool suruyor = false;
};
