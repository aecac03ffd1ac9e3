#pragma once

#include "platform/rpc/ServerConnection.h"

#include <QDialog>
#include <QImage>

#include <chrono>
#include <memory>

class BusyIndicator;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
template <class T> class CallResult;

// The opening adverts: one advert at a time (title, picture, "2 / 5"), paged with the arrow
// buttons or keys; a click on the picture closes it accepted when the advert has an action, any
// other key or "Kapat" closes it without one. It works on a clone of the main connection of its
// own, one load at a time.
class Tacilisreklam : public QDialog
{
    Q_OBJECT

public:
    // One advert as the work step read it.
    struct Reklam
    {
        qint32 adet = 0;
        bool var = false;
        QString baslik;
        QString arama;
        QImage resim;
    };

    Tacilisreklam(const ServerConnection &baglanti, std::chrono::milliseconds bekleme, QWidget *sahibi = nullptr);

    // Starts at the first advert.
    void Ac();
    // Loads advert i (counted from 1) in the background and shows it.
    void REsimGoster(int i);

    // The shown advert's action; the opener reads it when the dialog was accepted.
    QString arama() const { return _arama; }
    int sirasi() const { return _sirasi; }
    int adet() const { return _adet; }
    bool yukleniyor() const { return suruyor; }

    QLabel *Label1() const { return baslik; }
    QLabel *Label2() const { return sayac; }
    QLabel *cxImage1() const { return resimKutusu; }
    QPushButton *Button1() const { return onceki; }
    QPushButton *Button2() const { return sonraki; }
    QPushButton *kapatDugmesi() const { return kapat; }
    QSlider *yakinlastirma() const { return yakinlik; }

    void Onceki();
    void Sonraki();

signals:
    // An advert load has ended, whether it showed something or not.
    void yuklendi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool tusaBas(int tus);
    void resimKoy();
    void sayacYaz();
    void YuklemeBitir(CallResult<Reklam> sonuc);

    std::shared_ptr<ServerConnection> con;
    std::chrono::milliseconds bekleme;
    int _sirasi = 1;
    int _adet = 0;
    QString _arama;
    QImage resim;
    bool suruyor = false;

    QLabel *baslik;
    QScrollArea *resimAlani;
    QLabel *resimKutusu;
    QPushButton *onceki;
    QPushButton *sonraki;
    BusyIndicator *gifstokara;
    QLabel *sayac;
    QSlider *yakinlik;
    QPushButton *kapat;
};
