#pragma once

#include "catalogue/Tstokayarinti.h"

#include <QObject>

class KampanyaYeniListesi;
class StokListesi;
class TForm1;

// The catalogue on the main window: the stock list with the search bar, the new and campaign
// product pages, and the detail window they open. Lives as long as the window.
class Katalog : public QObject
{
    Q_OBJECT

public:
    // The basket may be attached later (setSepet); until then products cannot be opened.
    Katalog(TForm1 &form, Deployment dagitim, SepetIslemleri *sepet = nullptr);

    void setSepet(SepetIslemleri *sepet) { sepetIslemleri = sepet; }
    StokListesi &stokListesi() const { return *stok; }
    KampanyaYeniListesi &yeniler() const { return *yeni; }
    KampanyaYeniListesi &kampanyalilar() const { return *kampanya; }

    // What an opener borrows from the main window at this moment.
    StokAyrintiBaglami baglam() const;

private:
    TForm1 &form;
    Deployment dagitim;
    SepetIslemleri *sepetIslemleri;
    StokListesi *stok;
    KampanyaYeniListesi *yeni;
    KampanyaYeniListesi *kampanya;
};
