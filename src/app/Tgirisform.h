#pragma once

#include "platform/net/Deployment.h"

#include <QDialog>

#include <chrono>
#include <functional>

class BusyIndicator;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ServerConnection;
class TSonucBilgisi;
class Tgirisform;
struct OturumBilgisi;

// What the login window is given from outside: the hosts, its settings file, the windows it may
// open and how the process ends. Tests pass their own windows, terminator and shorter waits.
struct GirisBagimliliklari
{
    Deployment dagitim;
    // Path of ayar.ini.
    QString ayarDosyasi;
    // Ends the process at once with the given exit code.
    std::function<void(int)> sonlandir;
    // Shows the request page window modally with the given caption and address.
    std::function<void(QWidget *sahibi, const QString &baslik, const QString &adres)> istekFormuAc;
    // Shows the update window modally for the version the server expects.
    std::function<void(QWidget *sahibi, int sunucuSurumu)> guncellemeAc;
    // Lets a representative (customer types 1 and 2) choose the customer account, modally; true
    // when a choice was made.
    std::function<bool(Tgirisform &)> cariSec;
    // How long the public address lookup keeps trying.
    std::chrono::milliseconds ipDenemeSuresi{60000};
    // Pause between the attempts to open the server connection.
    std::chrono::milliseconds baglantiBeklemesi{500};
};

// The login window: finds the public address, has the server check the typed name and password
// for this computer (an older server gives the record, and the window compares them itself) and
// lets the user in when they are right and the account is active. Accepted when the user is in.
class Tgirisform : public QDialog
{
    Q_OBJECT

public:
    // bagim and Bilgim are the main window's connection and session record; both outlive this.
    Tgirisform(GirisBagimliliklari bagimliliklar, ServerConnection &bagim, TSonucBilgisi &Bilgim,
               QWidget *parent = nullptr);
    ~Tgirisform() override;

    ServerConnection &bagim() { return baglanti; }
    TSonucBilgisi &Bilgim() { return oturum; }
    const QString &idsi() const { return kimlik; }
    // The token of the session the server started for this login; empty against an older server.
    const QString &anahtar() const { return oturumAnahtari; }

    QLineEdit *adi() const { return adiKutusu; }
    QLineEdit *sifre() const { return sifreKutusu; }
    QCheckBox *benihatirla() const { return hatirlaKutusu; }
    QPushButton *Button1() const { return girisDugmesi; }
    QPushButton *Button2() const { return vazgecDugmesi; }
    BusyIndicator *mesgul() const { return mesgulResmi; }

    void AyarOku();
    // False (with nothing written) when the settings file cannot be written.
    bool AyarKaydet();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pencereKur();
    void adiEnter();
    void sifreEnter();
    void Button1Click();
    void Devamet(const QString &adres);
    void Karar(const OturumBilgisi &sonuc);
    void girisiAc();
    void IstekFormuAc();
    void sonlandir(int kod);

    GirisBagimliliklari bag;
    ServerConnection &baglanti;
    TSonucBilgisi &oturum;
    QString kimlik;
    QString oturumAnahtari;

    QLineEdit *adiKutusu = nullptr;
    QLineEdit *sifreKutusu = nullptr;
    QCheckBox *hatirlaKutusu = nullptr;
    QPushButton *girisDugmesi = nullptr;
    QPushButton *vazgecDugmesi = nullptr;
    BusyIndicator *mesgulResmi = nullptr;
    QLabel *telefonEtiketi = nullptr;
};
