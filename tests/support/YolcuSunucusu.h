#pragma once

#include "app/TForm1.h"
#include "server/ServerCall.h"
#include "support/StandinProcess.h"
#include "util/MakineKimligi.h"

#include <QTest>

// The walks through the real main window: an orvane-server process on a temporary demo database
// where this computer is registered as the ordinary customer YOLCU, and the main window's
// dependencies that log in as him the way the login does: the server checks his name and password
// and starts a session, and the record keeps the password for the calls that follow.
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
        return m_islem.admin({u"register"_s, u"--machine-id"_s, BilgisayarIdAl(m_dagitim), u"--user"_s, ad,
                              u"--password"_s, sifre, u"--type"_s, u"3"_s});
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
                QString anahtar;
                if (TSonucBilgisi *kayit = p.OturumAc(kimlik, ad, sifre, anahtar)) {
                    f.sbilgi().Kopyala(*kayit);
                    f.sbilgi().setSIFRE(sifre);
                    f.setOturumAnahtari(anahtar);
                    bulundu = true;
                }
            });
            f.sbilgi().setDisip(u"127.0.0.1"_s);
            return bulundu;
        };
        return bag;
    }

    static inline const QString ad = QStringLiteral("YOLCU");
    static inline const QString sifre = QStringLiteral("YOL-1234");

private:
    StandinProcess m_islem;
    Deployment m_dagitim;
};
