#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "Fiyat Değiştir": a balance line's new unit price and discount rate, with a preview of the net and
// the VAT-inclusive price (at the line's VAT rate, in percent) on every key release.
class Tfiyatdegistir : public QDialog
{
    Q_OBJECT

public:
    explicit Tfiyatdegistir(double kdvOrani, QWidget *parent = nullptr);

    QDoubleSpinBox *fiyat() const { return fiyatKutusu; }
    QDoubleSpinBox *iskonto() const { return iskontoKutusu; }
    QLabel *LBLNET() const { return netEtiketi; }
    QLabel *LABELKDV() const { return kdvEtiketi; }
    QPushButton *degistir() const { return degistirDugmesi; }
    QPushButton *vazgec() const { return vazgecDugmesi; }

    void FiyatOnizle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double kdvOrani;
    QDoubleSpinBox *fiyatKutusu = nullptr;
    QDoubleSpinBox *iskontoKutusu = nullptr;
    QLabel *netEtiketi = nullptr;
    QLabel *kdvEtiketi = nullptr;
    QPushButton *degistirDugmesi = nullptr;
    QPushButton *vazgecDugmesi = nullptr;
};
