#pragma once

#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

class BusyIndicator;
class DataGrid;
class MemoryTable;
class QAction;
class QMenu;
class SiparisDipPaneli;
class StatusLegend;
class TableContents;
template <class T> class CallResult;

// Who opens the balances window; each opener offers other columns.
enum class BakiyeAcilisi {
    Sekme,         // embedded in the page "Bakiyeler"
    Dialog,        // "Sipariş Bakiyeleriniz"
    MusteriSecimi, // for a customer picked by a representative
};

// "Bakiye Siparişler": the open balance lines of one customer with their totals and the footer of
// the focused line's order; a balance line can be deleted, its balance changed and, for customer
// type 2, its price and discount. Every change is sent at once and followed by a full reload. The
// list and the footers are fetched in the background: the window never waits for the server.
class Tbakiyesiparisler : public QDialog
{
    Q_OBJECT

public:
    // bilgi is the session record whose account the window lists (a copy is kept: a customer picked
    // elsewhere later does not move this window to another account); ekran gives the connection
    // (bagim) and the rest of what a screen gets.
    Tbakiyesiparisler(const ScreenContext &ekran, const TSonucBilgisi &bilgi, BakiyeAcilisi acilis,
                      QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    MemoryTable &bakiyesepet() const { return *tablo; }
    DataGrid *grid() const { return bakiyeGrid; }
    SiparisDipPaneli *panel() const { return altPanel; }
    const TSiparisDipAyrinti &asagi() const { return dip; }
    const TSonucBilgisi &bilgi() const { return oturum; }
    QMenu *menu() const { return popmenu; }
    QAction *B1() const { return silEylemi; }
    QAction *B2() const { return degistirEylemi; }
    QAction *F1() const { return fiyatEylemi; }

    // Fetches the balances in the background, then shows them with their totals. A load asked for
    // while one runs follows it. A failed load keeps the rows shown and tells the user once.
    void BakiyeAlalim();
    bool yukleniyor() const { return listeSuruyor; }
    // The footer of the focused line's order is on its way.
    bool dipYukleniyor() const { return dipSuruyor; }
    BusyIndicator *mesgul() const { return gosterge; }
    // Left edge 50, the screen's width less 100, its height less 150.
    void Goster();
    // Embedded in the page container sayfa: borderless, without "Kapat" and without its own status
    // legend (the main window's is right below), filling it.
    void sayfayaYerles(QWidget *sayfa);

    void B1Click();
    void B2Click();
    void F1Click();
    void ExcelKaydet();

signals:
    // A load of the list has ended, successfully or not.
    void yuklendi(bool basarili);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void kolonKurallari(BakiyeAcilisi acilis);
    void YuklemeBitti(CallResult<TableContents> sonuc);
    void ToplamHesapla();
    // The focused line's footer: one fetch at a time; focus changes meanwhile are answered by one
    // fetch for the line focused when it ends.
    void DipGetir(int tabloSatiri);
    void DipBitti(CallResult<TSiparisDipAyrinti> sonuc);
    void mesgulGoster();
    // The focused line's table row with the table on it; -1 when none.
    int odakliSatir() const;
    // Sends one change with a fresh copy of the session record; false when it did not go through
    // (the user has been told).
    template <class Cagri> bool degisiklikGonder(Cagri &&cagri);

    ScreenContext ekran;
    TSonucBilgisi oturum;
    TSiparisDipAyrinti dip;
    MemoryTable *tablo;
    DataGrid *bakiyeGrid;
    SiparisDipPaneli *altPanel;
    StatusLegend *lejant = nullptr;
    BusyIndicator *gosterge;
    QMenu *popmenu = nullptr;
    QAction *silEylemi = nullptr;
    QAction *degistirEylemi = nullptr;
    QAction *fiyatEylemi = nullptr;
    bool listeSuruyor = false;
    bool listeTekrar = false;
    bool dipSuruyor = false;
    bool dipTekrar = false;
    // A failure has been shown since the last call that went through: the footers of further focus
    // changes fail without another message.
    bool hataBildirildi = false;
};
