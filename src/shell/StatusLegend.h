#pragma once

#include <QFrame>

// The 27-pixel legend under the pages that explains the stock status pictures.
class StatusLegend : public QFrame
{
    Q_OBJECT

public:
    explicit StatusLegend(QWidget *parent = nullptr);
};
