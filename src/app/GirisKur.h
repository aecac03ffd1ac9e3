#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Deployment;
class QWidget;
class TForm1;

// The main window's login hook with the real windows: the login window on the main window's
// connection and session record, the settings file in the settings folder, the update window
// trusting guncellemeAnahtari and the given request page window.
std::function<bool(TForm1 &)>
GirisHazirla(const Deployment &dagitim, std::function<void(int)> sonlandir,
             std::function<void(QWidget *sahibi, const QString &baslik, const QString &adres)> istekFormuAc,
             const QByteArray &guncellemeAnahtari);
