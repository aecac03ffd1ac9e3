#pragma once

#include "app/TForm1.h"
#include "server/ServerCall.h"
#include "support/StandinProcess.h"
#include "util/MakineKimligi.h"

#include <QTest>

// The walks through the real main window: an orvane-server process on a temporary demo database
// where this computer is registered as the ordinary customer YOLCU, and the main window's
// dependencies that log in as him the way the login does, by fetching his record from the server.
class YolcuSunucusu
{
public:
    // Starts the server and registers this computer; false with the reason in islem().error().
    bool baslat()
    {
        using namespace Qt::StringLiterals;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        if (!m_islem.init(300) || !m_islem.start({}))
            return false;
        m_dagitim = m_islem.deployment();
        return m_islem.admin({u"register"_s, u"--machine-id"_s, BilgisayarIdAl(m_dagitim), u"--user"_s, u"YOLCU"_s,
                            u"--type"_s, u"3"_s});
    }

    StandinProcess &islem() { return m_islem; }

    MainWindowDependencies bagimliliklar() const
    {
        using namespace Qt::StringLiterals;
        MainWindowDependencies bag;
        bag.dagitim = m_dagitim;
        bag.sonlandir = [](int) {};
        bag.adresAc = [](const QString &) { return true; };
        bag.baglantiBeklemesi = std::chrono::milliseconds(10);
        bag.giris = [](TForm1 &f) {
            const QString kimlik = f.sbilgi().BILGISAYARID();
            bool bulundu = false;
            ServerCall::call(f.bagc(), [&](TServerMethods1Client &p) {
                if (TSonucBilgisi *kayit = p.BuyukGetir(kimlik)) {
                    f.sbilgi().Kopyala(*kayit);
                    bulundu = true;
                }
            });
            f.sbilgi().setDisip(u"127.0.0.1"_s);
            return bulundu;
        };
        return bag;
    }

private:
    StandinProcess m_islem;
    Deployment m_dagitim;
};
