#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

// "Tarih Seç": two dates, both starting at today; "Seç" accepts. The caller may hide a date with
// its label and reads the dates when the dialog was accepted.
class Ttarihsec : public QDialog
{
    Q_OBJECT

public:
    explicit Ttarihsec(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1() const { return tarih[0]; }
    QDateEdit *DateTimePicker2() const { return tarih[1]; }
    QLabel *Label1() const { return etiket[0]; }
    QLabel *Label2() const { return etiket[1]; }
    QPushButton *sec() const { return secDugmesi; }

private:
    QDateEdit *tarih[2] = {};
    QLabel *etiket[2] = {};
    QPushButton *secDugmesi = nullptr;
};
