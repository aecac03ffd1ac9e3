// The server picture of the detail window against a server whose ResimVer5 answers as each case
// needs: whole, declared longer or shorter than sent, none, not a picture, or an error.
#include "OrnekJpeg.h"

#include "catalogue/Tstokayarinti.h"
#include "listener/BuiltinMethods.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "platform/rpc/RpcValue.h"
#include "platform/rpc/ServerConnection.h"
#include "shell/ScreenContext.h"
#include "support/ScriptedPresenter.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// One server answers ResimVer5 for every case, and bagc is pointed at it once.
class TestSunucuResmi : public QObject
{
    Q_OBJECT

    MethodRegistry kayit;
    std::unique_ptr<InProcessRpcServer> sunucu;
    ServerConnection bagc;
    // What the next ResimVer5 answers: the bytes and the size it declares; an empty answer with
    // hata set raises a server error instead.
    QByteArray gonderilen;
    // Sent as "boy" next to the stream, and free to differ from the stream's length.
    qint64 bildirilen = 0;
    bool hata = false;

private slots:
    void initTestCase()
    {
        // The built-in methods are served alongside ResimVer5.
        registerBuiltinMethods(kayit);
        kayit.add(u"ResimVer5", [this](const MethodArgs &args, const CallContext &) {
            if (hata)
                throw MethodError(u"Resim okunamadı"_s);
            return args.reply(RpcValue::stream(gonderilen), {{u"boy", RpcValue::int64(bildirilen)}});
        });
        RpcServerOptions secenekler;
        secenekler.listenAddress = QHostAddress::LocalHost;
        secenekler.port = 0;
        sunucu = std::make_unique<InProcessRpcServer>(kayit, secenekler);
        QVERIFY(sunucu->isListening());
        bagc.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
        bagc.setParam(ServerConnection::portKey(), QString::number(sunucu->port()));
    }

    // fark is added to the real size: 1 declares one byte more than is sent.
    void resimYukle_data()
    {
        QTest::addColumn<int>("fark");
        QTest::addColumn<bool>("bozuk");
        QTest::addColumn<bool>("bos");
        QTest::addColumn<bool>("gosterilir");
        QTest::newRow("whole picture") << 0 << false << false << true;
        QTest::newRow("declared one byte longer") << 1 << false << false << false;
        QTest::newRow("declared one byte shorter") << -1 << false << false << false;
        QTest::newRow("declared size 0") << 0 << false << true << false;
        QTest::newRow("not a picture") << 0 << true << false << false;
    }

    void resimYukle()
    {
        QFETCH(int, fark);
        QFETCH(bool, bozuk);
        QFETCH(bool, bos);
        QFETCH(bool, gosterilir);
        ScriptedPresenter mesajlar;
        hata = false;
        // An empty stream, 3000 identical bytes, or a 40 by 30 JPEG.
        gonderilen = bos ? QByteArray() : bozuk ? QByteArray(3000, '\x42') : ornekJpeg(40, 30, false);
        // For an empty stream with fark 0, this declares 0.
        bildirilen = gonderilen.size() + fark;
        Tstokayarinti p;
        const QImage once = p.Image1()->pixmap().toImage();
        ScreenContext ekran;
        ekran.bagc = &bagc;
        ResimYukle(ekran, 7, p);
        // Only a whole picture changes the image; every size mismatch leaves it as it was.
        QCOMPARE(p.Image1()->pixmap().toImage() != once, gosterilir);
        // Size mismatches and bad data pass silently, and the connection is closed afterwards.
        QVERIFY(mesajlar.requests().isEmpty());
        QVERIFY(!bagc.isOpen());
    }

    void sunucuHatasiGosterilir()
    {
        ScriptedPresenter mesajlar;
        hata = true;
        Tstokayarinti p;
        const QImage once = p.Image1()->pixmap().toImage();
        ScreenContext ekran;
        ekran.bagc = &bagc;
        ResimYukle(ekran, 7, p);
        QCOMPARE(p.Image1()->pixmap().toImage(), once);
        QCOMPARE(mesajlar.requests().size(), 1);
        // The message ends with the server's own reason after a colon.
        QVERIFY(mesajlar.requests().first().text.endsWith(u": Resim okunamadı"_s));
        QVERIFY(!bagc.isOpen());
    }
};

QTEST_MAIN(TestSunucuResmi)
#include "tst_sunucuresmi.moc"
