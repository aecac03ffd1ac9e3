#pragma once

#include <QWidget>

class QLabel;

// The five totals under a list of lines: "Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:" and,
// in bold, "Genel Toplam:", each value right-aligned beside its caption. The values are named
// aratoplaml, indiriml, nettutarl, vergil and geneltoplaml, their captions the same with "baslik".
class ToplamPaneli : public QWidget
{
public:
    enum Satir { Toplam, Indirim, AraToplam, Vergi, GenelToplam };

    ToplamPaneli(int degerGenisligi, QWidget *parent);

    QLabel *deger(Satir satir) const { return degerler[satir]; }
    QLabel *baslik(Satir satir) const { return basliklar[satir]; }

private:
    QLabel *basliklar[5] = {};
    QLabel *degerler[5] = {};
};
