#pragma once

#include <QMenu>

// "Genelmenu", the drop-down of the header's split button.
class GeneralMenu : public QMenu
{
    Q_OBJECT

public:
    explicit GeneralMenu(QWidget *parent = nullptr);

    QAction *M1() const { return mail; }
    QAction *N4() const { return sifre; }
    // Home page of the company web site; its caption is the web-site host name.
    QAction *webSitesi() const { return site; }
    QAction *G1() const { return cikis; }
    QAction *R1() const { return raporlar; }
    // "Hızlı Sipariş", Ctrl+Q anywhere in the main window.
    QAction *hizliSiparis() const { return hizli; }

private:
    QAction *mail = nullptr;
    QAction *sifre = nullptr;
    QAction *site = nullptr;
    QAction *cikis = nullptr;
    QAction *raporlar = nullptr;
    QAction *hizli = nullptr;
};
