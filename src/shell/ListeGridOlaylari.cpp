/*
 * Filters events of both the grid and its view. A grid resize calls the list's layout callback;
 * Enter or Return in the view calls its open callback.
 */
#include "shell/ListeGridOlaylari.h"

#include "platform/grid/DataGrid.h"

#include <QKeyEvent>
#include <QTableView>

ListeGridOlaylari::ListeGridOlaylari(DataGrid &grid, std::function<void()> duzenle, std::function<void()> ac,
                                     QObject *parent)
    : QObject(parent), gridNesnesi(&grid), gorunum(grid.view()), duzenle(std::move(duzenle)), ac(std::move(ac))
{
    gorunum->installEventFilter(this);
    gridNesnesi->installEventFilter(this);
}

bool ListeGridOlaylari::eventFilter(QObject *watched, QEvent *event)
{
    // Resize events are not consumed: they fall through, so the grid still handles them.
    if (watched == gridNesnesi && event->type() == QEvent::Resize)
        duzenle();
    if (watched == gorunum && event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(event)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            ac();
            // Returning true consumes the key, so the view never sees Enter or Return.
            return true;
        }
    }
    // All other events pass on unchanged.
    return QObject::eventFilter(watched, event);
}
