#pragma once

#include "shell/ScreenContext.h"

#include <QObject>
#include <QPointer>

class MemoryTable;
class OncekiSiparisler;
class SepetIslemleri;
class StokListesi;
class Tbakiyesiparisler;

// The orders of the main window: the pages "Önceki Siparişler" and "Bakiyeler", and the windows they
// and the stock list open (balances, order movements, reports, reorder).
class Siparisler : public QObject
{
    Q_OBJECT

public:
    Siparisler(const ScreenContext &ekran, SepetIslemleri &sepet, QObject *parent = nullptr);

    OncekiSiparisler &oncekiler() const { return *onceki; }
    // The balances window of the page "Bakiyeler" while that page is in front; null otherwise.
    Tbakiyesiparisler *bakiyeSekmesi() const;

    // "Sipariş Bakiyeleriniz": the balances of the session's account as a dialog.
    void BakiyelerAc();
    // The order movements of one product, or of all products for 0.
    void HareketlerAc(qint32 stokno);
    // "Raporlar" of the general menu.
    void RaporlarAc();
    // "Tekrar Sipariş Ver": an order's lines into the basket at today's prices, after confirmation.
    void TekrarSiparisVer(const MemoryTable &satirlar);

    // Gives the stock list's "Sipariş Bakiyeleriniz" and "Siparişleri Göster" their windows.
    void stokMenusunuBagla(StokListesi &stok);

private:
    void BakiyeSayfasi(bool gosterildi);

    ScreenContext ekran;
    SepetIslemleri &sepet;
    OncekiSiparisler *onceki;
    QPointer<Tbakiyesiparisler> bakiyeler;
};
