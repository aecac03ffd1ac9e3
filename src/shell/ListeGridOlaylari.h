#pragma once

#include <QObject>

#include <functional>

class DataGrid;

// The keyboard and size handling a catalogue list needs from its grid: a resize of the grid lays its
// columns out again, Enter or Return on the grid's view opens the focused product.
class ListeGridOlaylari : public QObject
{
public:
    // Watches grid and its view for the lifetime of parent (the list); duzenle and ac are the list's.
    ListeGridOlaylari(DataGrid &grid, std::function<void()> duzenle, std::function<void()> ac, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Plain objects, only compared: the filter also sees events while the grid is being torn down,
    // when it is no DataGrid any more.
    QObject *gridNesnesi;
    QObject *gorunum;
    std::function<void()> duzenle;
    std::function<void()> ac;
};
