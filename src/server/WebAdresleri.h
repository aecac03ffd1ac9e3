#pragma once

#include <QString>

class Deployment;

// The web addresses the client uses on the company's and the maker's hosts, built from the
// deployment's hosts. Query values are inserted as given, without encoding, unless an address says
// otherwise.

// The company web site's home page, opened in the user's browser.
QString AnaSayfaAdresi(const Deployment &dagitim);

// The request page for this computer: the literal query "carino=0&kullanici= &id=" (the blank
// included) followed by the computer identity.
QString TalepSayfasiAdresi(const Deployment &dagitim, const QString &bilgisayarId);

// The product picture page on the bare domain for one product number.
QString ResimSayfasiAdresi(const Deployment &dagitim, qint64 stokNo);

// The card payment page for a customer account, its name and its balance text. The name and the
// balance go in as they are (blanks and Turkish letters included) except "%", "&", "#" and "+",
// which are escaped so that the page receives the values whole.
QString OdemeSayfasiAdresi(const Deployment &dagitim, qint32 cariNo, const QString &firmasi, const QString &bakiye);

// The maker's page that answers with the caller's public address.
QString IpSayfasiAdresi(const Deployment &dagitim);

// The installer of the client on the maker's host.
QString KurulumAdresi(const Deployment &dagitim);

// The detached signature of the installer, beside it.
QString KurulumImzasiAdresi(const Deployment &dagitim);
