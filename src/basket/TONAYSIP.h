#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Sipariş Onay": the order summary in a fixed-pitch font and the question whether to send it.
// "Evet" closes with Accepted, "Hayır" (and Escape) with Rejected.
class TONAYSIP : public QDialog
{
    Q_OBJECT

public:
    explicit TONAYSIP(QWidget *parent = nullptr);

    // The summary text with its "\r\n" line breaks.
    void setOzet(const QString &ozet);
    QString ozet() const { return ozetMetni; }

    QLabel *ozetEtiketi() const { return ozetLabel; }
    QPushButton *evetButonu() const { return evet; }
    QPushButton *hayirButonu() const { return hayir; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString ozetMetni;
    QLabel *ozetLabel;
    QPushButton *evet;
    QPushButton *hayir;
};
