#pragma once

#include "shell/ScreenContext.h"
#include "shell/YenilemeAdimi.h"

#include <QImage>
#include <QList>
#include <QObject>

class DuyuruSayfasi;
class QLabel;
class StokListesi;
class TRealTimeMarquee;

// A link of the news line opens only when it is a web page or a mail address: the text comes from
// the server, and nothing in it may start a program or open a file on this computer.
bool HaberBaglantisiAcilir(const QString &adres);

// The main window's controls that show what the server publishes; the main window owns them.
struct IcerikKontrolleri
{
    // The header banner (409 × 100, the picture stretched to it); a built-in picture until the
    // server sends one.
    QLabel *bannerresim = nullptr;
    // The strip under the header, as high as its picture; 0 without one.
    QLabel *ustbanner = nullptr;
    TRealTimeMarquee *kayanyazi = nullptr;
    // The picture band above the news line, hidden until a picture comes.
    TRealTimeMarquee *RealTimeMarquee1 = nullptr;
};

// What the distributor publishes on the main window: the news line, the three banners, the
// number of opening adverts with their dialog, and the announcements page.
class Icerik : public QObject
{
    Q_OBJECT

public:
    Icerik(const ScreenContext &ekran, StokListesi &stokListesi, const IcerikKontrolleri &kontroller,
           QObject *parent = nullptr);
    ~Icerik() override;

    // The content refresh steps in their order: news line, header banner, strip, bottom band,
    // advert count. Each clones the connection when made, on the UI thread.
    QList<YenilemeAdimi> yenilemeAdimlari();
    YenilemeAdimi KayanYaziYukle();
    YenilemeAdimi BannerREsimAl();
    YenilemeAdimi BannerREsimAlUst();
    YenilemeAdimi BannerREsimAlAlt();
    YenilemeAdimi AcilisReklamAdetAl();

    // Opens the opening adverts when the server offers some and they have not been shown since
    // the login; a clicked advert's action follows when the dialog has closed.
    void AcilisReklamGoster();

    int acilisAdet() const { return _acilisadet; }
    bool acilisGoruldu() const { return _acilisgoruldu; }
    DuyuruSayfasi &duyurular() const { return *duyuruSayfasi; }
    // The bottom band's picture (the band draws it as its only item).
    const QImage &altBantResmi() const { return Image3; }

signals:
    // The opening adverts dialog has closed, and its action has run.
    void acilisReklamKapandi();
    // The height the bottom panel needs for the news line and the picture band above it.
    void altPanelYuksekligi(int yukseklik);

private:
    enum class Banner { Ust, Serit, Alt };
    struct BannerSonucu;

    YenilemeAdimi bannerAdimi(Banner hangisi);
    void bannerKoy(Banner hangisi, const BannerSonucu &sonuc);
    void KayanYaziKoy(const QString &metin);
    void altBantKoy(const QImage &resim);

    ScreenContext ekran;
    StokListesi &stokListesi;
    IcerikKontrolleri k;
    DuyuruSayfasi *duyuruSayfasi;
    QImage Image3;
    int _acilisadet = 0;
    bool _acilisgoruldu = false;
};
