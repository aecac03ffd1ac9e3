#pragma once

#include <QDoubleSpinBox>

// The quantity box of the stock detail window: what a basket line may hold (SepetMiktari), shown
// with only the decimals it has ("2,5", "20000").
class MiktarKutusu : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit MiktarKutusu(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
};
