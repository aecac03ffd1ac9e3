#pragma once

#include <QWidget>

class BakiyeGrafigi;
class DataGrid;
class QSplitter;

// The "Cari Ekstre" page: the balance chart (hidden until asked for) above the statement grid.
// Only the layout and the look live here; CariEkstre acts on them.
class CariEkstreSayfasi : public QWidget
{
    Q_OBJECT

public:
    explicit CariEkstreSayfasi(QWidget *parent = nullptr);

    DataGrid *ekstregrid() const { return grid; }
    BakiyeGrafigi *grafik() const { return bakiyeGrafigi; }
    QSplitter *bolucu() const { return ayirici; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *grid;
    BakiyeGrafigi *bakiyeGrafigi;
    QSplitter *ayirici;
};
