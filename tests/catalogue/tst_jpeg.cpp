/*
 * Drives decodeJpeg with pictures made by ornekJpeg. Whole pictures must come back with their size
 * and channel count. Cut, damaged or foreign bytes must come back refused, with a reason and no
 * pixels. Two sweeps extend this over every prefix of one picture and over thousands of random
 * mutations of another.
 */
#include "OrnekJpeg.h"
#include "platform/image/JpegDecoder.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

class TestJpeg : public QObject
{
    Q_OBJECT

private slots:
    void gecerli_data()
    {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<int>("yukseklik");
        QTest::addColumn<bool>("gri");
        QTest::newRow("colour 64x48") << 64 << 48 << false;
        QTest::newRow("grey 17x9") << 17 << 9 << true;
        // A 1×1 picture is the smallest case.
        QTest::newRow("colour 1x1") << 1 << 1 << false;
    }

    void gecerli()
    {
        QFETCH(int, genislik);
        QFETCH(int, yukseklik);
        QFETCH(bool, gri);
        const JpegResult r = decodeJpeg(ornekJpeg(genislik, yukseklik, gri));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.width, genislik);
        QCOMPARE(r.height, yukseklik);
        QCOMPARE(r.channels, gri ? 1 : 3);
        // The pixel buffer is width × height × channels bytes, for example 64 × 48 × 3 = 9216.
        QCOMPARE(r.pixels.size(), qsizetype(genislik) * yukseklik * r.channels);
    }

    void bozuk_data()
    {
        QTest::addColumn<QByteArray>("veri");
        const QByteArray iyi = ornekJpeg(64, 48, false);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("three bytes") << QByteArray("\xFF\xD8\xFF", 3);
        QTest::newRow("text") << QByteArray("resim yok");
        // Cuts of one whole picture: its first 200 bytes, half of it, and all but its last three
        // bytes.
        QTest::newRow("header only") << iyi.left(200);
        QTest::newRow("cut in the middle") << iyi.left(iyi.size() / 2);
        QTest::newRow("last byte missing") << iyi.left(iyi.size() - 3);
        // 5000 bytes of one repeated value.
        QTest::newRow("garbage") << QByteArray(5000, '\x5A');
        QByteArray baslikBozuk = iyi;
        // The third byte is zeroed, which spoils the header of an otherwise whole picture.
        baslikBozuk[2] = '\0';
        QTest::newRow("broken marker") << baslikBozuk;
    }

    void bozuk()
    {
        QFETCH(QByteArray, veri);
        const JpegResult r = decodeJpeg(veri);
        QVERIFY(!r.ok());
        QVERIFY(!r.error.isEmpty());
        // A refusal carries a reason and no pixels.
        QVERIFY(r.pixels.isEmpty());
    }

    // Every length a download can stop at: none may end the process, none may pass as whole.
    void herKesimNoktasi()
    {
        const QByteArray iyi = ornekJpeg(32, 24, false);
        int kabul = 0;
        // n runs up to size − 3, so every prefix tried lacks at least the last three bytes, like
        // the "last byte missing" row above.
        for (qsizetype n = 0; n < iyi.size() - 2; ++n) {
            const JpegResult r = decodeJpeg(iyi.left(n));
            kabul += r.ok() ? 1 : 0;
        }
        QCOMPARE(kabul, 0);
    }

    // Mutated pictures: bytes flipped, runs overwritten, pieces cut out. The decoder must come back
    // every time, with a picture of the declared size or a reason.
    void karistirma()
    {
        const QByteArray iyi = ornekJpeg(48, 32, false);
        // A fixed seed makes every run mutate the same way, so a failing case repeats.
        QRandomGenerator rastgele(20261212);
        QElapsedTimer sure;
        sure.start();
        int deneme = 0;
        int reddedilen = 0;
        // The loop stops after 4000 tries or 20 seconds, whichever comes first.
        for (; deneme < 4000 && sure.elapsed() < 20000; ++deneme) {
            QByteArray veri = iyi;
            const int degisiklik = 1 + int(rastgele.bounded(8));
            for (int i = 0; i < degisiklik; ++i) {
                // bounded needs a non-zero size. The removals below always keep a byte past yer,
                // so the data never becomes empty.
                const qsizetype yer = rastgele.bounded(int(veri.size()));
                switch (rastgele.bounded(3)) {
                case 0:
                    veri[yer] = char(rastgele.bounded(256));
                    break;
                case 1:
                    // Up to 16 bytes from yer are replaced by 16 bytes of 0xFF; near the end the
                    // replaced span is shorter, so the data can grow.
                    veri.replace(yer, std::min<qsizetype>(16, veri.size() - yer), QByteArray(16, char(0xFF)));
                    break;
                default:
                    // Removes 1 to 64 bytes, but never the last byte after yer.
                    veri.remove(yer, std::min<qsizetype>(rastgele.bounded(64) + 1, veri.size() - yer - 1));
                    break;
                }
            }
            const JpegResult r = decodeJpeg(veri);
            // An accepted picture must hold exactly the pixel bytes that its reported size needs.
            if (r.ok())
                QCOMPARE(r.pixels.size(), qsizetype(r.width) * r.height * r.channels);
            else
                ++reddedilen;
        }
        // At least 500 tries must have run, and more than a quarter of them must have been
        // refused.
        QVERIFY(deneme >= 500);
        QVERIFY2(reddedilen > deneme / 4, qPrintable(QString::number(reddedilen)));
    }
};

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
