/*
 * Declares the balance-change dialog. Its accessors expose the nine value labels, the new-balance
 * box and the two buttons for the caller to fill and read. elimizdeGizle hides one row, and
 * eventFilter lets Enter in the box accept the dialog.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

// "Bakiye Değiştir": the open balance line's product and quantities, and the new balance to ask for.
class Tbakiyedegistir : public QDialog
{
    Q_OBJECT

public:
    explicit Tbakiyedegistir(QWidget *parent = nullptr);

    QLabel *barkod() const { return etiket[0]; }
    QLabel *adi() const { return etiket[1]; }
    QLabel *finishkod() const { return etiket[2]; }
    QLabel *marka() const { return etiket[3]; }
    QLabel *model() const { return etiket[4]; }
    QLabel *alinansiparis() const { return etiket[5]; }
    QLabel *teslimedilen() const { return etiket[6]; }
    QLabel *elimizde() const { return etiket[7]; }
    QLabel *eskibakiye() const { return etiket[8]; }
    QSpinBox *adet() const { return adetKutusu; }
    QPushButton *degistir() const { return degistirDugmesi; }
    QPushButton *vazgec() const { return vazgecDugmesi; }
    // Hides "Elimizde:" with its value.
    void elimizdeGizle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The value labels in form order, from barkod at 0 to eskibakiye at 8. The "Elimizde:" caption
    // is held separately so it can be hidden.
    QLabel *etiket[9] = {};
    QLabel *elimizdeBaslik = nullptr;
    QSpinBox *adetKutusu = nullptr;
    QPushButton *degistirDugmesi = nullptr;
    QPushButton *vazgecDugmesi = nullptr;
};
