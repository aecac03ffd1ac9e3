#pragma once

#include "account/BakiyeGrafigiVerisi.h"

#include <QWidget>

class QChart;
class QChartView;

// The balance chart above the statement: on the left the running balance over time, on the right
// the debits and credits of each month as bars. It shows what it is given; the statement decides
// which rows that is.
class BakiyeGrafigi : public QWidget
{
    Q_OBJECT

public:
    explicit BakiyeGrafigi(QWidget *parent = nullptr);

    void goster(const BakiyeGrafigiVerisi &veri);
    const BakiyeGrafigiVerisi &veri() const { return gosterilen; }
    QChart *bakiyeGrafigi() const;
    QChart *aylikGrafik() const;

private:
    void bakiyeCiz();
    void aylarCiz();

    QChartView *bakiyeGorunumu;
    QChartView *aylikGorunum;
    BakiyeGrafigiVerisi gosterilen;
};
