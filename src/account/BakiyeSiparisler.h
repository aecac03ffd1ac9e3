#pragma once

#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

class DataGrid;
class MemoryTable;
class QAction;
class QMenu;
class SiparisDipPaneli;
class StatusLegend;

// Who opens the balances window; each opener offers other columns.
enum class BakiyeAcilisi {
    Sekme,         // embedded in the page "Bakiyeler"
    Dialog,        // "Sipariş Bakiyeleriniz"
    MusteriSecimi, // for a customer picked by a representative
};

// "Bakiye Siparişler": the open balance lines of one customer with their totals and the footer of
// the focused line's order; a balance line can be deleted, its balance changed and, for customer
// type 2, its price and discount. Every change is sent at once and followed by a full reload.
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

    // Fetches the balances, then the totals; false when the server could not be asked.
    bool BakiyeAlalim();
    // Left edge 50, the screen's width less 100, its height less 150.
    void Goster();
    // Embedded in the page container sayfa: borderless, without "Kapat" and without its own status
    // legend (the main window's is right below), filling it.
    void sayfayaYerles(QWidget *sayfa);

    void B1Click();
    void B2Click();
    void F1Click();
    void ExcelKaydet();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void kolonKurallari(BakiyeAcilisi acilis);
    void ToplamHesapla();
    void DipGetir(int tabloSatiri);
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
    QMenu *popmenu = nullptr;
    QAction *silEylemi = nullptr;
    QAction *degistirEylemi = nullptr;
    QAction *fiyatEylemi = nullptr;
};
