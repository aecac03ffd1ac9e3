#pragma once

#include <QTableView>

class GridModel;

// The table view of a DataGrid. Group rows of a grouped grid are drawn across the whole width,
// whatever columns are hidden or moved: an open or closed mark, the group column's caption and
// the group's value.
class GridView : public QTableView
{
    Q_OBJECT

public:
    GridView(GridModel *model, QWidget *parent = nullptr);
    // Lays the header out again when the grid changes its height.
    using QTableView::updateGeometries;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridModel *gridModel;
};
