#pragma once

#include <QObject>

class KampanyaYeniListesi;
class SepetIslemleri;
class StokListesi;
struct ScreenContext;

// The catalogue on the main window: the stock list with the search bar, the new and campaign
// product pages, and the detail window they open on the basket.
class Katalog : public QObject
{
    Q_OBJECT

public:
    Katalog(const ScreenContext &ekran, SepetIslemleri &sepet, QObject *parent = nullptr);

    StokListesi &stokListesi() const { return *stok; }
    KampanyaYeniListesi &yeniler() const { return *yeni; }
    KampanyaYeniListesi &kampanyalilar() const { return *kampanya; }

private:
    StokListesi *stok;
    KampanyaYeniListesi *yeni;
    KampanyaYeniListesi *kampanya;
};
