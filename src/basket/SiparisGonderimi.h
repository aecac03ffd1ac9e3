#pragma once

#include "shell/ScreenContext.h"

#include <QObject>
#include <QPointer>

#include <functional>

class BasketPage;
class MemoryTable;
template <class T> class CallResult;

// The order panel of the basket page: the delivery options, cargo types and companies, the
// checks of "Gönder", the confirmation and the sending of the ticked lines as one order.
class SiparisGonderimi : public QObject
{
    Q_OBJECT

public:
    // satirlar: the basket's lines with their ticks; sepetiYenile reloads the basket after an order
    // went.
    SiparisGonderimi(BasketPage *sepetSayfasi, MemoryTable &satirlar, const ScreenContext &baglam,
                     std::function<void()> sepetiYenile, QObject *parent = nullptr);

    // The cargo companies of the chosen type: ADI, SIRANO, UYARI.
    MemoryTable &kargo() const { return *kargoTablo; }

    void TeslimKargoDoldur();
    void KargoTuruSecildi();
    void KargoFirmaDoldur(int kargoTuru);
    void FirmaSecildi();
    void Gonder();
    // True when the server took the order.
    CallResult<bool> SiparisGonder(int firma, int kargoTuru, int teslim);

private:
    // The page may go first when the main window is torn down.
    QPointer<BasketPage> sayfa;
    MemoryTable &sepet;
    ScreenContext ekran;
    std::function<void()> yenile;
    MemoryTable *kargoTablo;
};
