#pragma once

#include <QObject>

#include <functional>

class MemoryTable;
class Sepet;
template <class T> class CallResult;

// The order panel of the basket page: the delivery options, cargo types and companies, the
// checks of "Gönder", the confirmation and the sending of the ticked lines as one order.
class SiparisGonderimi : public QObject
{
    Q_OBJECT

public:
    explicit SiparisGonderimi(Sepet &sepet, QObject *parent = nullptr);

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
    Sepet &sepet;
    MemoryTable *kargoTablo;
};
