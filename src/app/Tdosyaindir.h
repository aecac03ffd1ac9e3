#pragma once

#include "platform/net/Deployment.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class HttpFetch;
class QLabel;
class QProgressBar;
struct HttpResponse;

// What the update window is given from outside.
struct GuncellemeBagimliliklari
{
    Deployment dagitim;
    // The public key (PEM) whose signature the installer must carry.
    QByteArray acikAnahtar;
    // Folder the installer is saved in.
    QString klasor;
    // Ends the process at once with the given exit code.
    std::function<void(int)> sonlandir;
    // Starts a program with arguments without waiting for it; false when it could not start.
    std::function<bool(const QString &program, const QStringList &argumanlar)> calistir;
};

// "Bilgi: %" with percentage, received and total megabytes, two decimals each with the given
// decimal separator, as in "Bilgi: %50,00  İndirilen: 1,00/2,00 Mb".
QString IlerlemeYazisi(qint64 okunan, qint64 toplam, const QString &ondalikAyirac);

// The update window: downloads the installer when it is first activated, checks its signature,
// starts it with "/silent" and ends the process. The window stays responsive while it downloads
// but cannot be closed: a client of another version cannot be used.
class Tdosyaindir : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *DosyaAdi = "OrvaneOtoSetup.exe";

    static std::unique_ptr<Tdosyaindir> Yeni(QWidget *sahibi, int sunucuSurumu, GuncellemeBagimliliklari bagimliliklar);
    ~Tdosyaindir() override;

    bool basladi() const { return indirmeBasladi; }
    QLabel *yazi() const { return buyukYazi; }
    QLabel *bilgi() const { return bilgiYazisi; }
    QProgressBar *ProgressBar1() const { return ilerleme; }
    QString hedefDosya() const;

    void KurulumIndir();
    void IndirmeIlerleme(qint64 okunan, qint64 toplam);
    void KurulumCalistir();

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Tdosyaindir(QWidget *sahibi, int sunucuSurumu, GuncellemeBagimliliklari bagimliliklar);

    void kurulumGeldi(const HttpResponse &cevap);
    void imzaGeldi(const HttpResponse &cevap);
    void hata(const QString &metin);

    GuncellemeBagimliliklari bagimlilik;
    bool indirmeBasladi = false;
    bool bitti = false;
    QByteArray kurulum;
    HttpFetch *istek = nullptr;
    QLabel *buyukYazi = nullptr;
    QLabel *bilgiYazisi = nullptr;
    QProgressBar *ilerleme = nullptr;
};
