#pragma once

#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class ServerConnection;

// "Şifre Değiştirme İsteği": the company and user data, prefilled from the session and from what the
// server keeps for this computer, completed by the user and sent as a request.
class Tkullanicikayit : public QDialog
{
    Q_OBJECT

public:
    // The kinds of request the window sends; the menu opens a password change request.
    enum class Durum { teski };

    // Ac: a clone of the context's connection and a copy of its session record; prefills the form
    // (CariBilgiDoldur) before it returns.
    explicit Tkullanicikayit(const ScreenContext &ekran, QWidget *parent = nullptr);
    ~Tkullanicikayit() override;

    // The edit of a field by its name ("firmaadi", "adres1", ... "kargoambar").
    QLineEdit *alan(const QString &ad) const;
    QLabel *lblid() const { return kimlikEtiketi; }
    QPushButton *gonder() const { return gonderDugmesi; }
    QPushButton *kapat() const { return kapatDugmesi; }
    Durum durum() const { return istekTuru; }

    // The first required field left empty gets the focus and its warning; false then.
    bool AlanKontrol();
    void GonderClick();

private:
    void CariBilgiDoldur();

    ScreenContext ekran;
    TSonucBilgisi Bilgim;
    std::unique_ptr<ServerConnection> con;
    QString _idsi;
    Durum istekTuru = Durum::teski;
    QList<std::pair<QString, QLineEdit *>> alanlar;
    QLabel *kimlikEtiketi;
    QPushButton *gonderDugmesi;
    QPushButton *kapatDugmesi;
};
