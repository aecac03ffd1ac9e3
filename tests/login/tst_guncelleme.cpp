/*
 * Tests the update window Tdosyaindir from outside. Each case builds a GuncellemeBagimliliklari
 * whose sonlandir and calistir hooks record exit codes and launched programs, shows the window,
 * and waits in indir for the exit code. Downloads come from a StandinProcess server or from
 * HamSunucu, a small in-process HTTP server. HamSunucu answers each path as set in its cevaplar
 * map (status, body, optional Content-Length, extra headers, delay) and keeps every request head
 * it receives. Packages are signed with keys made once in initTestCase. Results are read from the
 * boxes BoxCatcher catches, the file at hedef(), the progress widgets and the recorded requests.
 */
#include "app/Tdosyaindir.h"
#include "platform/net/PackageSignature.h"
#include "support/BoxCatcher.h"
#include "support/StandinProcess.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// One prepared answer for HamSunucu: uzunlukVar decides whether Content-Length is sent, ekBaslik
// is pasted into the head verbatim so it must end in CRLF, and gecikmeMs delays the reply.
struct Cevap
{
    QByteArray durum = "200 OK";
    QByteArray govde;
    bool uzunlukVar = true;
    QByteArray ekBaslik;
    int gecikmeMs = 0;
};

// Builds a Cevap in one expression so each map entry in a test fits in one statement; the defaults
// equal the struct's own.
Cevap cevap(const QByteArray &durum, const QByteArray &govde, bool uzunlukVar = true, const QByteArray &ekBaslik = {},
            int gecikmeMs = 0)
{
    Cevap c;
    c.durum = durum;
    c.govde = govde;
    c.uzunlukVar = uzunlukVar;
    c.ekBaslik = ekBaslik;
    c.gecikmeMs = gecikmeMs;
    return c;
}

// A bare HTTP/1.1 server on a free local port: answers each path as told, keeps every request's
// head and closes the connection after each answer.
class HamSunucu : public QObject
{
public:
    // Listening on port 0 lets the system choose a free port, which adres() reads back; each
    // accepted socket is parented to the server so it is deleted with it.
    HamSunucu()
    {
        sunucu.listen(QHostAddress::LocalHost, 0);
        connect(&sunucu, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one newConnection signal can stand for
            // several.
            while (QTcpSocket *s = sunucu.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { oku(s); });
            }
        });
    }

    QString adres() const { return u"http://127.0.0.1:"_s + QString::number(sunucu.serverPort()); }

    QMap<QByteArray, Cevap> cevaplar;
    QList<QByteArray> istekler; // request heads, in order

    // The trailing space after the path keeps "/exe/OrvaneOtoSetup.exe" from also counting
    // requests for "/exe/OrvaneOtoSetup.exe.sig".
    int sayi(const QByteArray &yol) const
    {
        int n = 0;
        for (const QByteArray &i : istekler)
            n += i.startsWith(QByteArray("GET " + yol + " ")) ? 1 : 0;
        return n;
    }

private:
    // Bytes are collected per socket until the blank line that ends the head; a request body is
    // never read. The path is the second space-separated token of the request line, and a path
    // with no entry gets 404 with body "yok".
    void oku(QTcpSocket *s)
    {
        QByteArray &birikim = birikimler[s];
        birikim += s->readAll();
        const qsizetype son = birikim.indexOf("\r\n\r\n");
        // readyRead may deliver a head in pieces, so nothing is answered until the whole head has
        // arrived.
        if (son < 0)
            return;
        const QByteArray bas = birikim.left(son);
        istekler.append(bas);
        const QByteArray yol = bas.split(' ').value(1);
        const Cevap c = cevaplar.value(yol, cevap("404 Not Found", "yok"));
        // The timer is tied to the socket, so a socket deleted first drops its reply; the answer
        // is captured by value because c goes out of scope before the timer fires.
        QTimer::singleShot(c.gecikmeMs, s, [s, c] {
            QByteArray yanit = "HTTP/1.1 " + c.durum + "\r\nContent-Type: application/octet-stream\r\n";
            if (c.uzunlukVar)
                yanit += "Content-Length: " + QByteArray::number(c.govde.size()) + "\r\n";
            // Each connection serves exactly one request and then closes; when uzunlukVar is false
            // the client can find the end of the body only by that close.
            yanit += c.ekBaslik + "Connection: close\r\n\r\n" + c.govde;
            s->write(yanit);
            s->disconnectFromHost();
        });
    }

    QTcpServer sunucu;
    QHash<QTcpSocket *, QByteArray> birikimler;
};

// The fixed seed makes every call with the same size return the same bytes.
QByteArray rastgele(qsizetype boy)
{
    QByteArray b(boy, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (qsizetype i = 0; i < boy; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

QByteArray dosyaOku(const QString &yol)
{
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Matches the header name regardless of case and returns the value trimmed of spaces and of the CR
// left after splitting on LF. A missing header and an empty one both give an empty array.
QByteArray baslik(const QByteArray &bas, const QByteArray &ad)
{
    for (const QByteArray &satir : bas.split('\n')) {
        if (satir.toLower().startsWith(QByteArray(ad.toLower() + ':')))
            return satir.mid(ad.size() + 1).trimmed();
    }
    return {};
}

// The opening that every expected failure box shares; each case appends the part that names the
// cause.
const QString HataBasi = u"Error|Hata Oluştu !\nHata: "_s;

} // namespace

class TestGuncelleme : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    PackageSignature::KeyPair anahtar; // the one the servers sign with
    PackageSignature::KeyPair yabanci; // another one
    // Exit codes passed to sonlandir, in call order; calistirilanlar holds each program and
    // argument list passed to calistir.
    QList<int> sonlandirmalar;
    QList<QPair<QString, QStringList>> calistirilanlar;

    QString klasor() const { return dir.filePath(u"yerel"_s); }
    QString hedef() const { return klasor() + u"/OrvaneOtoSetup.exe"_s; }

    // Neither hook exits nor launches anything: sonlandir only records the code, and calistir
    // records the call and reports success, so the window's last steps can be checked in-process.
    GuncellemeBagimliliklari bagimliliklar(const QString &makerBase, const QByteArray &acikAnahtar)
    {
        GuncellemeBagimliliklari bag;
        bag.dagitim.setMakerBaseUrl(makerBase);
        bag.acikAnahtar = acikAnahtar;
        bag.klasor = klasor();
        bag.sonlandir = [this](int kod) { sonlandirmalar.append(kod); };
        bag.calistir = [this](const QString &program, const QStringList &argumanlar) {
            calistirilanlar.append({program, argumanlar});
            return true;
        };
        return bag;
    }

    // Shows the window, which starts the download on activation, and waits for its end.
    void indir(Tdosyaindir &pencere)
    {
        pencere.show();
        // Waits up to 30 seconds for the first sonlandir call.
        QTRY_VERIFY_WITH_TIMEOUT(!sonlandirmalar.isEmpty(), 30000);
        // Exactly one call with code 0 is expected even in the failure rows of againstTheStandin,
        // which also go through here.
        QCOMPARE(sonlandirmalar, QList<int>{0});
    }

    // Puts an earlier file at hedef() so a case can show whether the download removed or replaced
    // it.
    void eskiDosyaBirak()
    {
        QDir().mkpath(klasor());
        QFile eski(hedef());
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("eski kurulum");
    }

private slots:
    // Two independent pairs, so a signature made with one can be checked against the other.
    void initTestCase()
    {
        QString hata;
        auto a = PackageSignature::generate(&hata);
        auto b = PackageSignature::generate(&hata);
        QVERIFY2(a && b, qPrintable(hata));
        anahtar = *a;
        yabanci = *b;
    }

    // Runs before every case and data row; removing hedef() makes each existence check refer to
    // the current download only.
    void init()
    {
        sonlandirmalar.clear();
        calistirilanlar.clear();
        QFile::remove(hedef());
    }

    // A signature has the fixed size and verifies only with its own public key. A one-bit flip at
    // byte 500 breaks it, and so does cutting it to 63 bytes. A non-key or a private PEM is
    // refused as a public key, and signing with a public PEM fails. publicKeyOf derives the same
    // public PEM from the private one.
    void signatures()
    {
        QString hata;
        const QByteArray veri = rastgele(1000);
        const std::optional<QByteArray> imza = PackageSignature::sign(anahtar.privatePem, veri, &hata);
        QVERIFY2(imza, qPrintable(hata));
        QCOMPARE(imza->size(), PackageSignature::signatureSize);
        QVERIFY(PackageSignature::verify(anahtar.publicPem, veri, *imza));
        QVERIFY(!PackageSignature::verify(yabanci.publicPem, veri, *imza));
        QByteArray bozuk = veri;
        bozuk[500] = char(bozuk[500] ^ 1);
        QVERIFY(!PackageSignature::verify(anahtar.publicPem, bozuk, *imza));
        QVERIFY(!PackageSignature::verify(anahtar.publicPem, veri, imza->left(63)));
        QVERIFY(!PackageSignature::verify("not a key", veri, *imza));
        QVERIFY(!PackageSignature::verify(anahtar.privatePem, veri, *imza));
        QVERIFY(!PackageSignature::sign(anahtar.publicPem, veri, &hata));
        QCOMPARE(PackageSignature::publicKeyOf(anahtar.privatePem, &hata).value_or(QByteArray()), anahtar.publicPem);
    }

    void windowTexts()
    {
        // The window is never shown here, so nothing is fetched from this address and basladi
        // stays false.
        auto pencere = Tdosyaindir::Yeni(nullptr, 6, bagimliliklar(u"http://127.0.0.1:1"_s, anahtar.publicPem));
        QCOMPARE(pencere->windowTitle(), u"Dosya İndir"_s);
        QCOMPARE(
            pencere->yazi()->text(),
            u"Orvane Otomotiv B2B Programının\nYeni versiyonu indirilecektir\nLütfen Bekleyiniz...!\nVersion: 6-5"_s);
        QVERIFY(!pencere->basladi());
        QVERIFY(pencere->bilgi()->text().isEmpty());
    }

    // The real server: package and signature from the web host of orvane-server.
    void againstTheStandin_data()
    {
        QTest::addColumn<bool>("paket");
        QTest::addColumn<bool>("imzali");
        // A false value makes the client trust yabanci's public key, which the server did not sign
        // with.
        QTest::addColumn<bool>("kendiAnahtari"); // the client trusts the server's key
        QTest::addColumn<QString>("kutu");       // expected start of the failure box; empty = success
        QTest::newRow("good signature") << true << true << true << QString();
        QTest::newRow("no package: 404") << false << true << true << HataBasi + u"Sunucu 404 durum koduyla"_s;
        QTest::newRow("no signature") << true << false << true
                                      << HataBasi + u"Kurulum dosyasının imzası alınamadı, dosya çalıştırılmadı"_s;
        QTest::newRow("signed with another key")
            << true << true << false << HataBasi + u"Kurulum dosyasının imzası geçersiz, dosya çalıştırılmadı"_s;
    }

    void againstTheStandin()
    {
        QFETCH(bool, paket);
        QFETCH(bool, imzali);
        QFETCH(bool, kendiAnahtari);
        QFETCH(QString, kutu);

        QTemporaryDir sunucuDir;
        QString hata;
        // Writes update-signing.key and update-signing.pub into sunucuDir; the public file is
        // later handed to the client as its trusted key.
        QVERIFY2(StandinProcess::signingKey(sunucuDir.path(), &hata), qPrintable(hata));
        const QByteArray sunucuAcik = dosyaOku(sunucuDir.filePath(u"update-signing.pub"_s));
        QVERIFY(sunucuAcik.startsWith("-----BEGIN PUBLIC KEY-----"));
        const QString paketYolu = sunucuDir.filePath(u"paket.bin"_s);
        const QByteArray icerik = rastgele(3 * 1024 * 1024);
        {
            QFile f(paketYolu);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(icerik);
        }
        StandinProcess sunucu;
        QVERIFY2(sunucu.init(), qPrintable(sunucu.error()));
        StandinProcess::Options secenek;
        // Leaving packagePath or signingKey unset produces the 404 row and the unsigned row.
        if (paket)
            secenek.packagePath = paketYolu;
        if (imzali)
            secenek.signingKey = sunucuDir.filePath(u"update-signing.key"_s);
        QVERIFY2(sunucu.start(secenek), qPrintable(sunucu.error()));

        // The earlier file lets the failure rows prove that the download deleted it.
        eskiDosyaBirak();
        BoxCatcher kutular;
        auto pencere = Tdosyaindir::Yeni(
            nullptr, 6,
            bagimliliklar(sunucu.deployment().makerBaseUrl(), kendiAnahtari ? sunucuAcik : yabanci.publicPem));
        indir(*pencere);
        QVERIFY(pencere->basladi());

        if (kutu.isEmpty()) {
            QVERIFY(kutular.boxes.isEmpty());
            QCOMPARE(calistirilanlar.size(), 1);
            QCOMPARE(calistirilanlar.first().first, hedef());
            QCOMPARE(calistirilanlar.first().second, QStringList{u"/silent"_s});
            QCOMPARE(dosyaOku(hedef()), icerik);
            // The empty braces zero the struct before stat fills it.
            struct stat bilgi
            {
            };
            QCOMPARE(::stat(QFile::encodeName(hedef()).constData(), &bilgi), 0);
            // Only the owner's read, write and execute bits may be set on the saved installer.
            QCOMPARE(int(bilgi.st_mode & 0777), 0700);
            // With the whole package received, the progress text equals IlerlemeYazisi for size
            // over size with the system decimal point, so it follows the locale.
            QCOMPARE(pencere->bilgi()->text(),
                     IlerlemeYazisi(icerik.size(), icerik.size(), QLocale::system().decimalPoint()));
            QCOMPARE(pencere->ProgressBar1()->maximum(), icerik.size());
            QCOMPARE(pencere->ProgressBar1()->value(), icerik.size());
        } else {
            // Exactly one box, matched only on its opening, since the rest may carry details.
            QCOMPARE(kutular.boxes.size(), 1);
            QVERIFY2(kutular.boxes.first().startsWith(kutu), qPrintable(kutular.boxes.first()));
            QVERIFY(calistirilanlar.isEmpty());
            // The older installer was deleted before the download and nothing took its place.
            QVERIFY(!QFile::exists(hedef()));
        }
    }

    // The package orvane-server builds: installs the client for the user and starts it.
    void packageInstallsAndStartsTheClient()
    {
        // Wraps a shell script with the make-package command, then runs the result with /silent
        // under a private XDG_DATA_HOME.
        QTemporaryDir kutu;
        const QString sahte = kutu.filePath(u"orvane"_s);
        const QByteArray program = "#!/bin/sh\necho calisti > \"$XDG_DATA_HOME/orvane/calisti\"\n";
        {
            QFile f(sahte);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(program);
        }
        const QString paket = kutu.filePath(u"OrvaneOtoSetup.exe"_s);
        QProcess yap;
        yap.start(StandinProcess::program(), {u"make-package"_s, u"--client"_s, sahte, u"--out"_s, paket});
        QVERIFY(yap.waitForFinished(30000));
        QCOMPARE(yap.exitCode(), 0);

        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(u"XDG_DATA_HOME"_s, kutu.filePath(u"veri"_s));
        QProcess kur;
        kur.setProcessEnvironment(ortam);
        kur.start(paket, {u"/silent"_s});
        QVERIFY(kur.waitForFinished(30000));
        QCOMPARE(kur.exitCode(), 0);
        // The silent run writes nothing to standard output.
        QVERIFY(kur.readAllStandardOutput().isEmpty());
        // The script must have been copied unchanged to veri/orvane/program/orvane.
        QCOMPARE(dosyaOku(kutu.filePath(u"veri/orvane/program/orvane"_s)), program);
        // Polls because the started script may finish only after the installer has exited.
        QTRY_COMPARE(dosyaOku(kutu.filePath(u"veri/orvane/calisti"_s)), QByteArray("calisti\n"));
    }

    // From the version check to the started installer, with nothing stood in for.
    void updateRunsTheRealInstaller()
    {
        // Builds a real package whose script touches a marker file under XDG_DATA_HOME.
        QTemporaryDir kutu;
        QString hata;
        QVERIFY2(StandinProcess::signingKey(kutu.path(), &hata), qPrintable(hata));
        const QString sahte = kutu.filePath(u"orvane"_s);
        {
            QFile f(sahte);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\ntouch \"$XDG_DATA_HOME/orvane/yeni-surum\"\n");
        }
        const QString paket = kutu.filePath(u"OrvaneOtoSetup.exe"_s);
        QProcess yap;
        yap.start(StandinProcess::program(), {u"make-package"_s, u"--client"_s, sahte, u"--out"_s, paket});
        QVERIFY(yap.waitForFinished(30000));
        QCOMPARE(yap.exitCode(), 0);

        StandinProcess sunucu;
        QVERIFY2(sunucu.init(), qPrintable(sunucu.error()));
        QVERIFY2(sunucu.start({paket, kutu.filePath(u"update-signing.key"_s)}), qPrintable(sunucu.error()));
        GuncellemeBagimliliklari bag =
            bagimliliklar(sunucu.deployment().makerBaseUrl(), dosyaOku(kutu.filePath(u"update-signing.pub"_s)));
        // Here calistir really starts the downloaded package, detached, so it inherits this
        // process's environment.
        bag.calistir = [](const QString &program, const QStringList &argumanlar) {
            return QProcess::startDetached(program, argumanlar);
        };
        // The marker path uses this process's XDG_DATA_HOME because the detached installer sees
        // the same value.
        const QString isaret = qEnvironmentVariable("XDG_DATA_HOME") + u"/orvane/yeni-surum"_s;
        // Removing the marker first means only this run can make it exist.
        QFile::remove(isaret);
        auto pencere = Tdosyaindir::Yeni(nullptr, 6, bag);
        indir(*pencere);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(isaret), 20000);
    }

    void requestHeadersAndNoCookies()
    {
        HamSunucu ham;
        const QByteArray icerik = rastgele(10000);
        QString hata;
        // The package answer sets a cookie, so the later signature request shows whether it is
        // sent back.
        ham.cevaplar["/exe/OrvaneOtoSetup.exe"] = cevap("200 OK", icerik, true, "Set-Cookie: oturum=1; Path=/\r\n");
        ham.cevaplar["/exe/OrvaneOtoSetup.exe.sig"] =
            cevap("200 OK", *PackageSignature::sign(anahtar.privatePem, icerik, &hata));
        auto pencere = Tdosyaindir::Yeni(nullptr, 7, bagimliliklar(ham.adres(), anahtar.publicPem));
        indir(*pencere);
        QCOMPARE(calistirilanlar.size(), 1);
        // One request each for the package and the signature; the first is checked for headers,
        // and the last is the one that could carry the cookie.
        QCOMPARE(ham.istekler.size(), 2);
        const QByteArray bas = ham.istekler.first();
        QCOMPARE(baslik(bas, "Accept"),
                 QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8"));
        QCOMPARE(baslik(bas, "Accept-Encoding"), QByteArray("gzip, deflate"));
        QCOMPARE(baslik(bas, "Accept-Language"), QByteArray("en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"));
        QCOMPARE(baslik(bas, "User-Agent"),
                 QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/60.0.3112.32 Safari/537.36"));
        // The cookie the server set is not sent back.
        QVERIFY(baslik(ham.istekler.last(), "Cookie").isEmpty());
    }

    void statusAndLength_data()
    {
        QTest::addColumn<QByteArray>("durum");
        QTest::addColumn<bool>("uzunlukVar");
        QTest::addColumn<bool>("basarili");
        QTest::newRow("no length announced") << QByteArray("200 OK") << false << true;
        QTest::newRow("server error with a body") << QByteArray("500 Internal Server Error") << true << false;
        QTest::newRow("forbidden") << QByteArray("403 Forbidden") << true << false;
    }

    void statusAndLength()
    {
        QFETCH(QByteArray, durum);
        QFETCH(bool, uzunlukVar);
        QFETCH(bool, basarili);
        HamSunucu ham;
        // 200000 bytes, large enough to arrive in several reads.
        const QByteArray icerik = rastgele(200000);
        QString hata;
        ham.cevaplar["/exe/OrvaneOtoSetup.exe"] = cevap(durum, icerik, uzunlukVar);
        ham.cevaplar["/exe/OrvaneOtoSetup.exe.sig"] =
            cevap("200 OK", *PackageSignature::sign(anahtar.privatePem, icerik, &hata));
        BoxCatcher kutular;
        auto pencere = Tdosyaindir::Yeni(nullptr, 6, bagimliliklar(ham.adres(), anahtar.publicPem));
        indir(*pencere);
        QCOMPARE(calistirilanlar.size(), basarili ? 1 : 0);
        QCOMPARE(QFile::exists(hedef()), basarili);
        if (basarili) {
            // Without a length there is nothing to show progress against.
            QVERIFY(pencere->bilgi()->text().isEmpty());
            QCOMPARE(dosyaOku(hedef()), icerik);
        } else {
            QCOMPARE(kutular.boxes.size(), 1);
            // The box names the numeric status, for example 500 taken from the first three
            // characters of "500 Internal Server Error".
            QVERIFY2(kutular.boxes.first().startsWith(HataBasi + u"Sunucu "_s + QString::number(durum.left(3).toInt())),
                     qPrintable(kutular.boxes.first()));
            // The signature is not even asked for.
            QCOMPARE(ham.sayi("/exe/OrvaneOtoSetup.exe.sig"), 0);
        }
    }

    void redirectIsFollowed()
    {
        HamSunucu ham;
        const QByteArray icerik = rastgele(5000);
        QString hata;
        ham.cevaplar["/exe/OrvaneOtoSetup.exe"] =
            cevap("302 Found", {}, true, QByteArray("Location: " + ham.adres().toUtf8() + "/gercek.bin\r\n"));
        ham.cevaplar["/gercek.bin"] = cevap("200 OK", icerik);
        ham.cevaplar["/exe/OrvaneOtoSetup.exe.sig"] =
            cevap("200 OK", *PackageSignature::sign(anahtar.privatePem, icerik, &hata));
        auto pencere = Tdosyaindir::Yeni(nullptr, 6, bagimliliklar(ham.adres(), anahtar.publicPem));
        indir(*pencere);
        QCOMPARE(dosyaOku(hedef()), icerik);
        QCOMPARE(calistirilanlar.size(), 1);
    }

    void secondActivationStartsNothingAndTheWindowStays()
    {
        HamSunucu ham;
        const QByteArray icerik = rastgele(5000);
        QString hata;
        // The package answer is delayed 600 ms so the download is still running when the window is
        // activated again, sent Escape and closed.
        ham.cevaplar["/exe/OrvaneOtoSetup.exe"] = cevap("200 OK", icerik, true, {}, 600);
        ham.cevaplar["/exe/OrvaneOtoSetup.exe.sig"] =
            cevap("200 OK", *PackageSignature::sign(anahtar.privatePem, icerik, &hata));
        auto pencere = Tdosyaindir::Yeni(nullptr, 6, bagimliliklar(ham.adres(), anahtar.publicPem));
        pencere->show();
        QVERIFY(QTest::qWaitForWindowActive(pencere.get()));
        QVERIFY(pencere->basladi());

        // Another window takes the focus, then the update window is activated again.
        QWidget baska;
        baska.show();
        baska.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&baska));
        pencere->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pencere.get()));
        // Calling KurulumIndir directly is a further attempt to start; the single package request
        // counted below shows it started nothing.
        pencere->KurulumIndir();

        // Neither Escape nor closing puts the update off while it runs.
        QTest::keyClick(pencere.get(), Qt::Key_Escape);
        pencere->close();
        QVERIFY(pencere->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!sonlandirmalar.isEmpty(), 30000);
        QCOMPARE(ham.sayi("/exe/OrvaneOtoSetup.exe"), 1);
        QCOMPARE(calistirilanlar.size(), 1);
    }
};

QTEST_MAIN(TestGuncelleme)
#include "tst_guncelleme.moc"
