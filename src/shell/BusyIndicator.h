#pragma once

#include <QTimer>
#include <QWidget>

// The small spinning busy animation shown beside the search box while a background load runs.
// It only ticks while it is visible.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer adimZamanlayici;
    int adim = 0;
};
