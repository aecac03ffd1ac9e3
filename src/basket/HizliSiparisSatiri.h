#pragma once

#include <QList>
#include <QString>

#include <array>

// One product a looked-up number may stand for, at the caller's prices.
struct HizliSiparisAdayi
{
    qint32 stokno = 0;
    QString kod;
    QString adi;
    QString marka;
    QString oemno;
    double netFiyat = 0;
    double kdvliFiyat = 0;
    double kalan = 0;
    // What an add line by line sends along (the server prices a line itself either way).
    QString barkod;
    int kdv = 0;
    double fiyat = 0;
    std::array<double, 4> indirimler{};
    int kampanya = 0;
};

// One line of the quick order grid: what the user gave, what the server made of it, and why a
// line cannot go into the basket.
struct HizliSiparisSatiri
{
    enum class Durum {
        Kontrolsuz, // not looked up since it was last changed
        Bulundu,    // one product (or the one the user chose)
        Secenekli,  // several products: the user chooses one
        Bulunamadi,
        Eklendi,    // in the basket now
        Eklenemedi, // the server refused the line; neden says why
    };

    QString kod;
    QString miktarMetni;
    // Valid only without miktarHatasi.
    double miktar = 0;
    QString miktarHatasi;
    // Input lines summed into this one.
    int birlesen = 1;
    Durum durum = Durum::Kontrolsuz;
    QList<HizliSiparisAdayi> adaylar;
    // The product the line goes into the basket as; 0 when none is decided.
    qint32 secilen = 0;
    // The server's reason for Eklenemedi.
    QString sunucuNedeni;

    // Ready for the basket: a valid quantity and one decided product.
    bool eklenebilir() const { return miktarHatasi.isEmpty() && secilen > 0 && durum == Durum::Bulundu; }
    const HizliSiparisAdayi *secilenAday() const;
    // What the state column says, reasons included.
    QString durumMetni() const;
};
