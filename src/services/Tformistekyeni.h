#pragma once

#include <QDialog>

class QPushButton;
class QWebEngineView;

// The request page window: the embedded browser `sitem` above a bar with "Kapat". The opener sets
// the caption and the address, shows it modally and frees it.
class Tformistekyeni : public QDialog
{
    Q_OBJECT

public:
    explicit Tformistekyeni(QWidget *parent = nullptr);

    QWebEngineView *sitem() const { return tarayici; }
    QPushButton *Kapat() const { return kapatDugmesi; }

    // Lets the browser open the address.
    void Git(const QString &adres);

private:
    QWebEngineView *tarayici = nullptr;
    QPushButton *kapatDugmesi = nullptr;
};

// Shows the request page window modally with the given caption at the given address.
void IstekSayfasiGoster(QWidget *sahibi, const QString &baslik, const QString &adres);
