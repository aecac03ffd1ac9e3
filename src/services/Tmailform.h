#pragma once

#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ServerConnection;

// "Mail Gönder": a subject and a text the customer sends to the distributor through the server,
// with the company data the server keeps for this computer. The send runs in the background; the
// window stays open with its texts for another mail. Closed during a send (Escape, "Kapat", the
// frame), it closes once the user has been told how the send ended.
class Tmailform : public QDialog
{
    Q_OBJECT

public:
    // Works on its own clone of the context's connection and a copy of its session record.
    explicit Tmailform(const ScreenContext &ekran, QWidget *parent = nullptr);
    ~Tmailform() override;

    QLineEdit *baslik() const { return baslikKutusu; }
    QPlainTextEdit *konu() const { return konuKutusu; }
    QPushButton *gonder() const { return gonderDugmesi; }
    QPushButton *kapat() const { return kapatDugmesi; }
    const TSonucBilgisi &Bilgim() const { return oturum; }

    // The input check: the first empty field gets the focus and its warning.
    bool MailKontrol();
    void GonderClick();
    // Every way of closing ends here; during a send the close waits for its result.
    void done(int sonuc) override;

signals:
    // A send has ended, successfully or not.
    void gonderimBitti(bool basarili);

private:
    ScreenContext ekran;
    TSonucBilgisi oturum;
    std::unique_ptr<ServerConnection> con;
    QLineEdit *baslikKutusu;
    QPlainTextEdit *konuKutusu;
    QPushButton *gonderDugmesi;
    QPushButton *kapatDugmesi;
    bool kapanisBekliyor = false;
};
