#pragma once

#include "ArtWork.h"
#include "GridColumnRights.h"

#include <QHash>
#include <QTabWidget>

class DataGrid;
class QMenu;
class QTableView;

// The main window's page area: the nine pages in their fixed order, the list grids with their
// context menus, and the column rights the session grants each grid.
class PageArea : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageArea(QWidget *parent = nullptr);

    QWidget *sayfa(ArtWork::Sayfa sayfa) const;
    // The caption a page has before any list is loaded into it.
    static QString sayfaAdi(ArtWork::Sayfa sayfa);
    void baslikYaz(ArtWork::Sayfa sayfa, const QString &baslik);
    void sayfaGoster(ArtWork::Sayfa sayfa, bool goster);
    void etkinlestir(ArtWork::Sayfa sayfa);

    // Grids and context menus by object name (GridNames; "popstok", "popsepet", ...).
    QTableView *grid(const QString &ad) const { return gridler.value(ad); }
    // The data grids of the catalogue pages (stock, new and campaign products) and the basket, by
    // object name.
    DataGrid *veriGrid(const QString &ad) const { return veriGridler.value(ad); }
    QMenu *baglamMenusu(const QString &ad) const { return menuler.value(ad); }
    GridColumnRights &kolonHaklari(const QString &grid) { return haklar[grid]; }
    GridColumnRights kolonHaklari(const QString &grid) const { return haklar.value(grid); }

private:
    QTableView *listeGrid(const QString &ad, QWidget *sayfa);
    QWidget *listeSayfasi(const QString &gridAdi);
    QWidget *veriSayfasi(const QString &gridAdi);
    QMenu *menuKur(QTableView *grid, const QString &ad, const QStringList &girisler);

    QList<QWidget *> sayfalar;
    QHash<QString, QTableView *> gridler;
    QHash<QString, DataGrid *> veriGridler;
    QHash<QString, QMenu *> menuler;
    QHash<QString, GridColumnRights> haklar;
};
