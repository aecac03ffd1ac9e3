#pragma once

#include <QDoubleSpinBox>
#include <QLocale>

// A money box: its value in money format ("1.234,50") also while it is edited; no arrows.
class ParaKutusu : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit ParaKutusu(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;

private:
    QLocale yerel;
};
