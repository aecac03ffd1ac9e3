#pragma once

#include <QWidget>

class QTableView;

// The "Sepet" page: the basket grid, the selection bar with the overdue warning, and the order
// panel (delivery, cargo, note, totals, "Gönder", "Excel Kaydet"). The controls stay disabled until
// the basket and the order sending are connected to them.
class BasketPage : public QWidget
{
    Q_OBJECT

public:
    explicit BasketPage(QWidget *parent = nullptr);

    QTableView *sepetgrid() const { return grid; }

private:
    QWidget *secimCubugu();
    QWidget *siparisPaneli();
    QWidget *toplamPaneli();

    QTableView *grid = nullptr;
};
