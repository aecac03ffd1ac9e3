/*
 * The statement page widget: a vertical splitter with the balance chart over the grid in a 2:3
 * height share, the chart hidden until asked for. It watches the grid's own resize events and
 * spreads the column widths anew on each one.
 */
#include "account/CariEkstreSayfasi.h"

#include "account/BakiyeGrafigi.h"
#include "account/CariEkstreKolonlari.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/OrantiliGenislik.h"

#include <QEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CariEkstreSayfasi::CariEkstreSayfasi(QWidget *parent)
    : QWidget(parent), grid(new DataGrid), bakiyeGrafigi(new BakiyeGrafigi), ayirici(new QSplitter(Qt::Vertical, this))
{
    setObjectName(u"cariekstresayfasi"_s);
    grid->setObjectName(u"ekstregrid"_s);
    grid->view()->setObjectName(u"ekstregridview"_s);
    CariEkstreKolonlari::ekstreGridKur(*grid);
    // The filter sits on the grid itself, so it catches the grid's resizes, not the page's.
    grid->installEventFilter(this);

    ayirici->setObjectName(u"ekstrebolucu"_s);
    // Neither pane can be dragged down to nothing.
    ayirici->setChildrenCollapsible(false);
    ayirici->addWidget(bakiyeGrafigi);
    ayirici->addWidget(grid);
    ayirici->setStretchFactor(0, 2);
    ayirici->setStretchFactor(1, 3);
    bakiyeGrafigi->hide();

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    yerlesim->addWidget(ayirici);
}

bool CariEkstreSayfasi::eventFilter(QObject *watched, QEvent *event)
{
    // The columns share the grid's width as its design weights say, whenever the width changes.
    if (watched == grid && event->type() == QEvent::Resize) {
        grid->beginUpdate();
        OrantiliGenislik(*grid, grid->width());
        grid->endUpdate();
    }
    // The resize event still goes on to the grid.
    return QWidget::eventFilter(watched, event);
}
