#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Deployment;
class QWidget;
class TForm1;
class Tgirisform;

// The customer selection right after a representative's login, on the login's connection and the
// main window's session record, with its basket and status counters filled; true when an account
// was chosen ("Vazgeç" ends the process through sonlandir).
bool CariSecimiAc(Tgirisform &giris, const Deployment &dagitim, const std::function<void(int)> &sonlandir,
                  const std::function<bool(const QString &)> &adresAc);

// The main window's login hook with the real windows: the login window on the main window's
// connection and session record, the settings file in the settings folder, the update window
// trusting guncellemeAnahtari, the given request page window and, for representatives, the customer
// selection (whose reports open through adresAc).
std::function<bool(TForm1 &)>
GirisHazirla(const Deployment &dagitim, std::function<void(int)> sonlandir,
             std::function<void(QWidget *sahibi, const QString &baslik, const QString &adres)> istekFormuAc,
             const QByteArray &guncellemeAnahtari, std::function<bool(const QString &)> adresAc);
