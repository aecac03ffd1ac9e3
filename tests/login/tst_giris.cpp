/*
 * Drives the login window offscreen against a standin server process started once in initTestCase.
 * The tests check each step of a sign-in: an unregistered machine, the name and password check,
 * version and customer-type handling, lockout, the session token and its end at exit, and the
 * messages for an unreachable server, a failed call, a missing record and a missing public
 * address. kaydet registers a user through the standin's admin command before a window is built.
 * girisYap then types the texts, clicks Giriş and waits until the window is idle again or has
 * finished. The window's dependencies are lambdas that record what it asked for in fields that
 * init clears. Some tests put an in-process server offering only BuyukGetir, or a listener that
 * misbehaves, in place of the method port.
 */
#include "app/AyarDosyasi.h"
#include "app/GirisAdimlari.h"
#include "app/GirisKur.h"
#include "app/Tgirisform.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/MemoryTable.h"
#include "records/RecordJson.h"
#include "records/TSonucBilgisi.h"
#include "rpc/ScriptedListener.h"
#include "server/ServerCall.h"
#include "server/WebAdresleri.h"
#include "services/Tseccari.h"
#include "shell/BusyIndicator.h"
#include "support/BoxCatcher.h"
#include "support/FixedWebServer.h"
#include "support/Klavye.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinProcess.h"
#include "util/MakineKimligi.h"
#include "util/TurkceHarf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The warning expected whenever the server refuses the name or password; many rows and tests share
// it.
const QString HataliGiris = u"Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"_s;

// A user to register. The defaults (type 3, version 5, active) let a login go straight in: another
// version opens the update window, and types 1 and 2 ask for a customer choice.
struct Kayit
{
    QString ad;
    QString sifre;
    int tip = 3;
    int surum = 5;
    bool aktif = true;
};

// A server of the given methods alone, on a free local port.
std::unique_ptr<InProcessRpcServer> yalnizBunlar(MethodRegistry &kayit)
{
    // Port 0 lets the system choose a free port, which the tests read back through port().
    RpcServerOptions secenekler;
    secenekler.listenAddress = QHostAddress::LocalHost;
    secenekler.port = 0;
    return std::make_unique<InProcessRpcServer>(kayit, secenekler);
}

} // namespace

// Kayit must be a registered metatype before it can serve as a QTest data column.
Q_DECLARE_METATYPE(Kayit)

// The login window driven offscreen against a real orvane-server: every decision step in order.
class TestGiris : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase and shared by every test.
    StandinProcess sunucu;
    QTemporaryDir dir;
    // This computer's id under the standin's deployment. Registrations carry it, and the request
    // page address ends with it.
    QString kimlik;
    // An address lookup that answers with nothing but blanks and line breaks.
    FixedWebServer blankAddress{" \r\n\t "};

    // What the window did through its dependencies.
    QList<int> sonlandirmalar;
    // One "title|address" entry per request form the window opened.
    QStringList istekFormlari;
    // The version numbers the update window was opened with.
    QList<int> guncellemeler;
    int cariSecimleri = 0;
    // The value the cariSec callback returns, so a row can accept or cancel the customer choice.
    bool cariSecimSonucu = true;

    // Both time limits are the same for every test. The callbacks capture this, so the result must
    // not outlive the test object.
    GirisBagimliliklari bagimliliklar(const Deployment &dagitim)
    {
        GirisBagimliliklari bag;
        bag.dagitim = dagitim;
        bag.ayarDosyasi = dir.filePath(u"ayar.ini"_s);
        bag.sonlandir = [this](int kod) { sonlandirmalar.append(kod); };
        bag.istekFormuAc = [this](QWidget *, const QString &baslik, const QString &adres) {
            istekFormlari.append(baslik + u'|' + adres);
        };
        bag.guncellemeAc = [this](QWidget *, int surum) { guncellemeler.append(surum); };
        bag.cariSec = [this](Tgirisform &) {
            ++cariSecimleri;
            return cariSecimSonucu;
        };
        bag.ipDenemeSuresi = 1500ms;
        bag.baglantiBeklemesi = 20ms;
        return bag;
    }

    void kaydet(const Kayit &k)
    {
        // Arguments for the standin's register command, tied to this machine's id.
        QStringList arguman = {u"register"_s,
                               u"--machine-id"_s,
                               kimlik,
                               u"--user"_s,
                               k.ad,
                               u"--password"_s,
                               k.sifre,
                               u"--type"_s,
                               QString::number(k.tip),
                               u"--version"_s,
                               QString::number(k.surum)};
        // The flag is added only for an inactive record.
        if (!k.aktif)
            arguman << u"--inactive"_s;
        QVERIFY2(sunucu.admin(arguman), qPrintable(sunucu.error()));
    }

    // Types the texts as a user would, presses "Giriş" and waits until the window is idle again
    // or has ended.
    void girisYap(Tgirisform &giris, const QString &ad, const QString &sifre)
    {
        // The boxes are cleared first because one window takes several attempts in the lockout
        // test.
        giris.adi()->clear();
        giris.sifre()->clear();
        yaz(giris.adi(), ad);
        yaz(giris.sifre(), sifre);
        // The spy is created before the click so that a dialog that finishes during the attempt is
        // still seen.
        QSignalSpy bitti(&giris, &QDialog::finished);
        QTest::mouseClick(giris.Button1(), Qt::LeftButton);
        // Right after the click the button is changed and disabled and the busy indicator is
        // shown. The attempt is still running, so these are checked before any waiting.
        QCOMPARE(giris.Button1()->text(), u"Bağlanıyor..."_s);
        QVERIFY(!giris.Button1()->isEnabled());
        QVERIFY(giris.mesgul()->isVisibleTo(&giris));
        // Waits up to 30 s for one of two endings: the button enabled again (a failed attempt, the
        // window stays) or finished (accepted or rejected).
        QTRY_VERIFY_WITH_TIMEOUT(giris.Button1()->isEnabled() || !bitti.isEmpty(), 30000);
        QVERIFY(!giris.mesgul()->isVisibleTo(&giris));
    }

private slots:
    void initTestCase()
    {
        // No test can run without the standin, so failures here report its own error text.
        QVERIFY2(sunucu.init(), qPrintable(sunucu.error()));
        QVERIFY2(sunucu.start({}), qPrintable(sunucu.error()));
        kimlik = BilgisayarIdAl(sunucu.deployment());
        // An empty id would make every registration and the request address meaningless.
        QVERIFY(!kimlik.isEmpty());
    }

    void init()
    {
        sonlandirmalar.clear();
        istekFormlari.clear();
        guncellemeler.clear();
        cariSecimleri = 0;
        cariSecimSonucu = true;
        // The settings file is removed so that each test can check whether its login wrote one.
        QFile::remove(dir.filePath(u"ayar.ini"_s));
    }

    // First, while this computer is not registered yet.
    void unregisteredComputerGetsTheRequestPage()
    {
        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(sunucu.port()));
        TSonucBilgisi oturum;
        // Qt Test runs slots in declaration order. Nothing has been registered for this machine
        // yet, so any name leads to the request page.
        Tgirisform giris(bagimliliklar(sunucu.deployment()), baglanti, oturum);
        girisYap(giris, u"KİMSE"_s, u"1"_s);
        QCOMPARE(istekFormlari,
                 QStringList{u"Orvane Otomotiv B2B İstek Formu|"_s + TalepSayfasiAdresi(sunucu.deployment(), kimlik)});
        // The request address carries carino=0, a blank user and the machine id.
        QVERIFY(istekFormlari.first().endsWith(u"/formmailgonder.aspx?carino=0&kullanici= &id="_s + kimlik));
        // The window ends the program with 0, shows no message, opens no session and writes no
        // settings file.
        QCOMPARE(sonlandirmalar, QList<int>{0});
        QVERIFY(mesajlar.requests().isEmpty());
        QVERIFY(!oturum.Varmi());
        QVERIFY(!QFile::exists(dir.filePath(u"ayar.ini"_s)));
    }

    void decisionSteps_data()
    {
        QTest::addColumn<Kayit>("kayit");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("cariSecimi");
        QTest::addColumn<bool>("girdi");            // closed with OK
        QTest::addColumn<QString>("mesaj");         // MesajGoster text, empty = none
        QTest::addColumn<QList<int>>("guncelleme"); // versions the update window was opened with
        QTest::addColumn<int>("cariSecimSayisi");
        QTest::addColumn<bool>("kaydedildi"); // ayar.ini written

        const Kayit normal{u"AHMET"_s, u"GİZLİ1"_s};
        // The typed lower-case text is upper-cased before the server compares it, so it matches
        // AHMET and GİZLİ1.
        QTest::newRow("right name and password")
            << normal << u"ahmet"_s << u"gizli1"_s << true << true << QString() << QList<int>{} << 0 << true;
        QTest::newRow("wrong name") << normal << u"mehmet"_s << u"gizli1"_s << true << false << HataliGiris
                                    << QList<int>{} << 0 << false;
        QTest::newRow("wrong password") << normal << u"ahmet"_s << u"gizli2"_s << true << false << HataliGiris
                                        << QList<int>{} << 0 << false;
        // The typed text is upper-cased; the password is compared exactly, so a record in small letters
        // never matches.
        QTest::newRow("password differs in case") << Kayit{u"AHMET"_s, u"gizli1"_s} << u"ahmet"_s << u"gizli1"_s << true
                                                  << false << HataliGiris << QList<int>{} << 0 << false;
        // The name is folded on both sides as the searches fold it: the box's "İ" for a typed "i" meets the
        // registered "I", and the other way round.
        QTest::newRow("name: registered I, typed i")
            << Kayit{u"ALI"_s, u"1"_s} << u"ali"_s << u"1"_s << true << true << QString() << QList<int>{} << 0 << true;
        QTest::newRow("name: registered İ, typed ı") << Kayit{u"İLKER"_s, u"1"_s} << u"ılker"_s << u"1"_s << true
                                                     << true << QString() << QList<int>{} << 0 << true;
        QTest::newRow("name: registered Ş and Ç, typed plain")
            << Kayit{u"ŞÜKRÜ ÇELİK"_s, u"1"_s} << u"sukru celik"_s << u"1"_s << true << true << QString()
            << QList<int>{} << 0 << true;
        QTest::newRow("name: registered in small letters")
            << Kayit{u"Ahmet"_s, u"GİZLİ1"_s} << u"ahmet"_s << u"gizli1"_s << true << true << QString() << QList<int>{}
            << 0 << true;
        QTest::newRow("name: another name") << Kayit{u"ALI"_s, u"1"_s} << u"alim"_s << u"1"_s << true << false
                                            << HataliGiris << QList<int>{} << 0 << false;
        // The trailing blank is dropped when the name is folded, so the login still succeeds.
        QTest::newRow("name: a trailing blank is not a letter")
            << normal << u"ahmet "_s << u"gizli1"_s << true << true << QString() << QList<int>{} << 0 << true;
        // An inactive user is warned and not let in. The server still returns the record and the
        // settings file is still written, but no token is issued.
        QTest::newRow("inactive, saved anyway")
            << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 3, 5, false} << u"ahmet"_s << u"gizli1"_s << true << false << HataliGiris
            << QList<int>{} << 0 << true;
        // A version above or below the expected 5 opens the update window with the registered
        // number, and the login still succeeds.
        QTest::newRow("newer version expected") << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 3, 6} << u"ahmet"_s << u"gizli1"_s
                                                << true << true << QString() << QList<int>{6} << 0 << true;
        QTest::newRow("older version expected") << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 3, 4} << u"ahmet"_s << u"gizli1"_s
                                                << true << true << QString() << QList<int>{4} << 0 << true;
        QTest::newRow("type 1 chooses a customer") << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 1} << u"ahmet"_s << u"gizli1"_s
                                                   << true << true << QString() << QList<int>{} << 1 << true;
        QTest::newRow("type 2 chooses a customer") << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 2} << u"ahmet"_s << u"gizli1"_s
                                                   << true << true << QString() << QList<int>{} << 1 << true;
        // When cariSec returns false, the dialog is not accepted and no warning appears;
        // decisionSteps then expects sonlandir(0).
        QTest::newRow("type 1 cancels the choice") << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 1} << u"ahmet"_s << u"gizli1"_s
                                                   << false << false << QString() << QList<int>{} << 1 << true;
        QTest::newRow("type 4 goes straight in") << Kayit{u"AHMET"_s, u"GİZLİ1"_s, 4} << u"ahmet"_s << u"gizli1"_s
                                                 << true << true << QString() << QList<int>{} << 0 << true;
    }

    // A representative's login with the real customer selection: choosing an account puts it into
    // the session and lets him in; "Vazgeç" ends the program with 0.
    void representativeChoosesTheCustomer_data()
    {
        QTest::addColumn<bool>("vazgec");
        QTest::newRow("chooses") << false;
        QTest::newRow("Vazgeç") << true;
    }

    void representativeChoosesTheCustomer()
    {
        QFETCH(bool, vazgec);
        kaydet(Kayit{u"AHMET"_s, u"GİZLİ1"_s, 2});
        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(sunucu.port()));
        TSonucBilgisi oturum;
        GirisBagimliliklari bag = bagimliliklar(sunucu.deployment());
        // The real customer selection is wrapped so that calls are still counted. dagitim and
        // sonlandir are copied from bag, and the last argument accepts any string.
        bag.cariSec = [this, dagitim = bag.dagitim, sonlandir = bag.sonlandir](Tgirisform &g) {
            ++cariSecimleri;
            return CariSecimiAc(g, dagitim, sonlandir, [](const QString &) { return true; });
        };
        Tgirisform giris(bag, baglanti, oturum);
        giris.show();
        QVERIFY(QTest::qWaitForWindowActive(&giris));
        int secilen = 0;
        QString baslik;
        // Registered before the login starts because the Tseccari dialog opens modally during the
        // attempt.
        answerNextModal<Tseccari>([&](Tseccari *d) {
            baslik = d->windowTitle();
            QTest::mouseClick(d->sBitBtn2(), Qt::LeftButton);
            if (vazgec) {
                QTest::mouseClick(d->vazgecDugmesi(), Qt::LeftButton);
                return;
            }
            // The last of his accounts, to tell it from the one he logged in with.
            d->grid()->setCurrentTableRow(d->CARILER().rowCount() - 1);
            secilen = d->CARILER().value(d->CARILER().rowCount() - 1, u"CARINO"_s).toInt();
            QTest::mouseClick(d->secDugmesi(), Qt::LeftButton);
        });
        girisYap(giris, u"ahmet"_s, u"gizli1"_s);
        QCOMPARE(baslik, u"Cari Seçimi"_s);
        QCOMPARE(cariSecimleri, 1);
        // Cancelling rejects the login and ends with 0 first. Choosing accepts it and puts the
        // chosen account number into the session, with no exit.
        if (vazgec) {
            QCOMPARE(giris.result(), int(QDialog::Rejected));
            QVERIFY(!sonlandirmalar.isEmpty());
            QCOMPARE(sonlandirmalar.first(), 0);
        } else {
            QCOMPARE(giris.result(), int(QDialog::Accepted));
            QVERIFY(secilen > 0);
            QCOMPARE(oturum.CARINO(), secilen);
            QCOMPARE(oturum.ADI(), u"AHMET"_s);
            QVERIFY(sonlandirmalar.isEmpty());
        }
    }

    void decisionSteps()
    {
        QFETCH(Kayit, kayit);
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(bool, cariSecimi);
        QFETCH(bool, girdi);
        QFETCH(QString, mesaj);
        QFETCH(bool, kaydedildi);
        kaydet(kayit);
        cariSecimSonucu = cariSecimi;

        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(sunucu.port()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(sunucu.deployment()), baglanti, oturum);
        giris.show();
        // The window must be active so that the typed keys and the focus checks in girisYap act on
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&giris));
        girisYap(giris, ad, sifre);

        // The window counts as entered only when it finished with Accepted.
        QCOMPARE(giris.result() == QDialog::Accepted, girdi);
        QTEST(guncellemeler, "guncelleme");
        QTEST(cariSecimleri, "cariSecimSayisi");
        QStringList metinler;
        for (const MessageRequest &m : mesajlar.requests())
            metinler << m.text;
        // At most one message is expected: exactly the row's text, or none.
        QCOMPARE(metinler, mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
        // After a warning the caption reads "Giriş!", and the focus is back in the name box with
        // its whole text selected for retyping.
        if (!mesaj.isEmpty()) {
            QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Uyari);
            QCOMPARE(giris.Button1()->text(), u"Giriş!"_s);
            QCOMPARE(giris.focusWidget(), giris.adi());
            QCOMPARE(giris.adi()->selectedText(), giris.adi()->text());
        }
        // sonlandir(0) is expected only when the login was neither accepted nor warned, which is
        // the cancelled customer choice.
        QCOMPARE(sonlandirmalar, girdi || !mesaj.isEmpty() ? QList<int>{} : QList<int>{0});
        // In every row the connection's host ends up at 127.0.0.1.
        QCOMPARE(baglanti.param(ServerConnection::hostNameKey()), u"127.0.0.1"_s);

        // The server refused the name and password: the record stays as it was.
        if (!mesaj.isEmpty() && !kaydedildi) {
            QVERIFY(!oturum.Varmi());
            QVERIFY(giris.anahtar().isEmpty());
            return;
        }
        // The record is the server's, with this computer's machine data and public address, and no
        // password: the calls that follow greet the server with the session's token instead.
        QVERIFY(oturum.Varmi());
        QCOMPARE(oturum.ADI(), kayit.ad);
        QVERIFY(oturum.SIFRE().isEmpty());
        // A session only for a user who is in; a token of 256 bits, on the connection every later
        // connection is cloned from.
        QCOMPARE(giris.anahtar().size(), kayit.aktif ? 64 : 0);
        // The window's token and the connection's session token must be the same value.
        QCOMPARE(baglanti.param(ServerConnection::sessionTokenKey()), giris.anahtar());
        QCOMPARE(oturum.MusteriTipi(), kayit.tip);
        // The session holds this machine's id and name and the public address that the lookup
        // returned.
        QCOMPARE(oturum.BILGISAYARID(), kimlik);
        QCOMPARE(oturum.BilgiSayarAdi(), BilgisayarAdiAl());
        QCOMPARE(oturum.Disip(), u"127.0.0.1"_s);
        QVERIFY(!oturum.CariAdi().isEmpty());

        // When saved, the file holds the Turkish upper-case form of the typed name, with hatırla
        // on.
        const std::optional<KullaniciAyari> ayar = AyarDosyasiOku(dir.filePath(u"ayar.ini"_s));
        QCOMPARE(ayar.has_value(), kaydedildi);
        if (kaydedildi) {
            QCOMPARE(ayar->isim, TurkceBuyukHarf(ad));
            QCOMPARE(ayar->hatirla, true);
        }
    }

    // The window's phone label comes from an optional phone key in the company section; without
    // that key the label is empty.
    void supportPhoneFromTheDeploymentFile_data()
    {
        QTest::addColumn<QByteArray>("satir");
        QTest::addColumn<QString>("telefon");
        QTest::newRow("named") << QByteArray("phone=0212 555 00 00\n") << u"0212 555 00 00"_s;
        QTest::newRow("not named") << QByteArray() << QString();
    }

    void supportPhoneFromTheDeploymentFile()
    {
        QFETCH(QByteArray, satir);
        QTemporaryDir klasor;
        QFile dosya(klasor.filePath(u"deployment.ini"_s));
        QVERIFY(dosya.open(QIODevice::WriteOnly));
        // A minimal deployment file: the domain line, plus the row's phone line when it has one.
        dosya.write("[company]\ndomain=127.0.0.1\n" + satir);
        dosya.close();
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(Deployment::load({dosya.fileName()})), baglanti, oturum);
        QLabel *telefon = giris.findChild<QLabel *>(u"telefon"_s);
        QVERIFY(telefon);
        QTEST(telefon->text(), "telefon");
    }

    // The method port is a free port with nothing listening, while the address lookup still works.
    void serverUnreachable()
    {
        // The address lookup answers, the server-method port does not.
        Deployment dagitim = sunucu.deployment();
        dagitim.setServerPort(StandinProcess::freePort());
        ScriptedPresenter mesajlar;
        BoxCatcher kutular;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(dagitim.serverPort()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(dagitim), baglanti, oturum);
        giris.show();
        girisYap(giris, u"ahmet"_s, u"gizli1"_s);
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, u"Bağlantı Kurulamadı !"_s);
        // A refused connection gives one error message, keeps the window open and keeps the
        // address already found in Disip.
        QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Hata);
        // Only a failed call shows its own text first; a refused connection does not.
        QVERIFY(kutular.boxes.isEmpty());
        QVERIFY(giris.isVisible());
        QVERIFY(sonlandirmalar.isEmpty());
        QCOMPARE(oturum.Disip(), u"127.0.0.1"_s);
        QVERIFY(!oturum.Varmi());
        // Another attempt may follow.
        QVERIFY(giris.Button1()->isEnabled());
    }

    void failedCallShowsItsOwnText()
    {
        // A server that greets and then hangs up: the connection opens, the call fails.
        ScriptedListener yarim(0);
        Deployment dagitim = sunucu.deployment();
        dagitim.setServerPort(yarim.port());
        ScriptedPresenter mesajlar;
        BoxCatcher kutular;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(yarim.port()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(dagitim), baglanti, oturum);
        girisYap(giris, u"ahmet"_s, u"gizli1"_s);
        QCOMPARE(kutular.boxes.size(), 1);
        // The first box has the title before "|" and the call's own error text after it.
        QVERIFY2(kutular.boxes.first().startsWith(u"Orvane Otomotiv B2B|"_s), qPrintable(kutular.boxes.first()));
        QVERIFY(kutular.boxes.first().size() > u"Orvane Otomotiv B2B|"_s.size());
        QCOMPARE(mesajlar.requests().size(), 1);
        // The same connection message follows the box, and the window stays usable.
        QCOMPARE(mesajlar.requests().first().text, u"Bağlantı Kurulamadı !"_s);
        QVERIFY(giris.Button1()->isEnabled());
        QVERIFY(sonlandirmalar.isEmpty());
    }

    // A server that predates the sign-in answers it with error 6: the window asks for the record
    // and compares the name and password itself, as before.
    void olderServerComparesItself_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("girdi");
        QTest::newRow("right name and password") << u"ahmet"_s << u"gizli1"_s << true;
        // The name is folded here as on the newer server, so the trailing blank still matches.
        QTest::newRow("name folded") << u"ahmet "_s << u"gizli1"_s << true;
        QTest::newRow("wrong password") << u"ahmet"_s << u"gizli2"_s << false;
        QTest::newRow("wrong name") << u"mehmet"_s << u"gizli1"_s << false;
    }

    void olderServerComparesItself()
    {
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(bool, girdi);
        MethodRegistry kayit;
        QAtomicInt cagrilar;
        // Counted atomically because the handler runs inside the in-process server while the test
        // thread reads the count.
        kayit.add(u"BuyukGetir"_s, [this, &cagrilar](const MethodArgs &args, const CallContext &) {
            cagrilar.fetchAndAddOrdered(1);
            TSonucBilgisi eski;
            eski.setVarmi(true);
            eski.setADI(u"AHMET"_s);
            eski.setSIFRE(u"GİZLİ1"_s);
            eski.setAKTIF(1);
            eski.setVersion(5);
            eski.setMusteriTipi(3);
            eski.setBILGISAYARID(kimlik);
            return args.reply(RpcValue::json(RecordJson::marshal(eski)));
        });
        const std::unique_ptr<InProcessRpcServer> eskiSunucu = yalnizBunlar(kayit);
        QVERIFY(eskiSunucu->isListening());
        Deployment dagitim = sunucu.deployment();
        dagitim.setServerPort(eskiSunucu->port());
        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(eskiSunucu->port()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(dagitim), baglanti, oturum);
        girisYap(giris, ad, sifre);
        // The fallback must ask for the record exactly once per attempt.
        QCOMPARE(cagrilar.loadAcquire(), 1);
        QCOMPARE(giris.result() == QDialog::Accepted, girdi);
        QCOMPARE(mesajlar.requests().size(), girdi ? 0 : 1);
        if (!girdi)
            QCOMPARE(mesajlar.requests().first().text, HataliGiris);
        // The returned record reaches the session even when the comparison fails. No token is
        // issued on this path.
        QCOMPARE(oturum.ADI(), u"AHMET"_s);
        QVERIFY(giris.anahtar().isEmpty());
    }

    // Five wrong passwords lock the user for a while; the window shows until when, also for the
    // right password meanwhile, and lets nobody in.
    void lockedUserSeesWhenToTryAgain()
    {
        kaydet(Kayit{u"KILITLI"_s, u"DOGRU1"_s});
        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(sunucu.port()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(sunucu.deployment()), baglanti, oturum);
        giris.show();
        QVERIFY(QTest::qWaitForWindowActive(&giris));
        // Four wrong passwords each get the plain refusal.
        for (int deneme = 1; deneme <= 4; ++deneme)
            girisYap(giris, u"kilitli"_s, u"yanlis%1"_s.arg(deneme));
        // The fifth wrong password triggers the lock, and the right password that follows is still
        // refused.
        girisYap(giris, u"kilitli"_s, u"yanlis5"_s);
        girisYap(giris, u"kilitli"_s, u"dogru1"_s);
        QStringList metinler;
        for (const MessageRequest &m : mesajlar.requests()) {
            metinler << m.text;
            QCOMPARE(m.kind, MesajTuru::Uyari);
        }
        QCOMPARE(metinler.size(), 6);
        QCOMPARE(metinler.mid(0, 4), QStringList(4, HataliGiris));
        // The lock text must match exactly, ending with a two-digit hour and minute.
        const QRegularExpression kilit(u"^Çok sayıda hatalı giriş denemesi yapıldı; giriş geçici olarak kilitlendi\\. "
                                       "Kilidin kalkacağı saat: \\d\\d:\\d\\d$"_s);
        QVERIFY2(kilit.match(metinler.at(4)).hasMatch(), qPrintable(metinler.at(4)));
        // While locked, the right password gets the same text as the fifth wrong one.
        QCOMPARE(metinler.at(5), metinler.at(4));
        QVERIFY(giris.result() != QDialog::Accepted);
        QVERIFY(!oturum.Varmi());
    }

    // At the program's end the session goes at once; a server that does not answer holds the way
    // out no longer than the time allowed.
    void sessionEndsAtExit()
    {
        kaydet(Kayit{u"AHMET"_s, u"GİZLİ1"_s});
        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(sunucu.port()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(sunucu.deployment()), baglanti, oturum);
        girisYap(giris, u"ahmet"_s, u"gizli1"_s);
        QCOMPARE(giris.result(), int(QDialog::Accepted));
        const QString anahtar = giris.anahtar();
        QCOMPARE(anahtar.size(), 64);

        // Ends the session with a limit of 5 s.
        OturumKapat(baglanti, anahtar, 5000ms);
        // Ended already: the server knows the token no more.
        const CallResult<bool> tekrar =
            ServerCall::call(baglanti, [&anahtar](TServerMethods1Client &proxy) { return proxy.OturumKapat(anahtar); },
                             {.rapor = false, .bekleme = 20ms});
        QVERIFY(tekrar.ok());
        QVERIFY(!tekrar.value());

        // A listener that takes the connection and never answers.
        QTcpServer sessiz;
        // Without a port argument, listen picks any free port. The listener accepts connections
        // but never replies.
        QVERIFY(sessiz.listen(QHostAddress::LocalHost));
        ServerConnection sessizBaglanti;
        sessizBaglanti.setParam(ServerConnection::portKey(), QString::number(sessiz.serverPort()));
        QElapsedTimer gecen;
        gecen.start();
        OturumKapat(sessizBaglanti, anahtar, 1000ms);
        // With a 1 s limit, the close must give up well within 10 s.
        QVERIFY2(gecen.elapsed() < 10000, qPrintable(QString::number(gecen.elapsed())));
    }

    void recordMissing()
    {
        // A server that answers BuyukGetir without a record: nothing of its own to show, only the
        // login's message.
        MethodRegistry kayit;
        kayit.add(u"BuyukGetir"_s,
                  [](const MethodArgs &args, const CallContext &) { return args.reply(RpcValue::null()); });
        // Only BuyukGetir is offered, and it answers with null.
        const std::unique_ptr<InProcessRpcServer> bos = yalnizBunlar(kayit);
        QVERIFY(bos->isListening());
        Deployment dagitim = sunucu.deployment();
        dagitim.setServerPort(bos->port());
        ScriptedPresenter mesajlar;
        BoxCatcher kutular;
        ServerConnection baglanti;
        baglanti.setParam(ServerConnection::portKey(), QString::number(bos->port()));
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(dagitim), baglanti, oturum);
        girisYap(giris, u"ahmet"_s, u"gizli1"_s);
        // No box may appear: the null answer has no error text of its own, so only the window's
        // connection message is shown.
        QVERIFY2(kutular.boxes.isEmpty(), qPrintable(kutular.boxes.join(u'\n')));
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, u"Bağlantı Kurulamadı !"_s);
        QVERIFY(giris.Button1()->isEnabled());
        QVERIFY(sonlandirmalar.isEmpty());
        QVERIFY(!oturum.Varmi());
    }

    void noPublicAddress_data()
    {
        QTest::addColumn<QString>("makerBase");
        // freePort returns a port that nothing listens on, so the lookup's connection fails.
        QTest::newRow("nobody listens") << u"http://127.0.0.1:"_s + QString::number(StandinProcess::freePort());
        // A page that is not there answers with 404: its body is no address.
        QTest::newRow("not found") << u"http://127.0.0.1:"_s + QString::number(sunucu.httpPort()) + u"/yok"_s;
        // A body of only blanks and line breaks is not accepted as an address.
        QTest::newRow("only blanks") << blankAddress.baseUrl();
    }

    void noPublicAddress()
    {
        QFETCH(QString, makerBase);
        Deployment dagitim = sunucu.deployment();
        dagitim.setMakerBaseUrl(makerBase);
        ScriptedPresenter mesajlar;
        // No method port is set, because the attempt must stop at the address lookup.
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(dagitim), baglanti, oturum);
        girisYap(giris, u"ahmet"_s, u"gizli1"_s);
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"_s);
        QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Hata);
        // The lookup failed, so the session has no public address, and the program is not ended.
        QVERIFY(oturum.Disip().isEmpty());
        QVERIFY(sonlandirmalar.isEmpty());
    }
};

QTEST_MAIN(TestGiris)
#include "tst_giris.moc"
