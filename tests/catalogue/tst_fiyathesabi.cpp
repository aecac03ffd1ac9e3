/*
 * Checks the catalogue's line pricing with Qt Test. SatirHesapla's discount, per-piece net,
 * VAT-inclusive price and amount are compared with hand-worked rows, and the same function is
 * compared with Pricing::line, which prices basket lines. IndirimHesapla's net for a whole gross
 * and the Turkish price text of FiyatBilgisiYazisi are checked as well. Every call is given the
 * Turkish locale held in turkce.
 */
#include "catalogue/FiyatHesabi.h"
#include "storage/Pricing.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFiyatHesabi : public QObject
{
    Q_OBJECT

    const QLocale turkce{QLocale::Turkish, QLocale::Turkey};

private slots:
    void satirHesapla_data()
    {
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<QList<double>>("oranlar");
        QTest::addColumn<double>("indirim");
        QTest::addColumn<double>("birimNet");
        QTest::addColumn<double>("kdvDahil");
        QTest::addColumn<double>("tutar");

        // 10 % then 5 % off 300 leaves 256.50; three pieces at 18 % VAT.
        QTest::newRow("worked example") << 100.0 << 3.0 << 18.0 << QList<double>{10, 5, 0, 0} << 43.5 << 85.5 << 100.89
                                        << 302.67;
        // Quantity 0 gives zeros throughout, the discount included.
        QTest::newRow("quantity 0") << 100.0 << 0.0 << 18.0 << QList<double>{10, 5, 0, 0} << 0.0 << 0.0 << 0.0 << 0.0;
        // A first discount of 0 is skipped and the second still applies: 200 less 10 % is 180, a
        // discount of 20.
        QTest::newRow("d1 0, d2 10") << 200.0 << 1.0 << 0.0 << QList<double>{0, 10, 0, 0} << 20.0 << 180.0 << 180.0
                                     << 180.0;
        // A negative discount counts as none, giving the same numbers as the row above.
        QTest::newRow("negative skipped")
            << 200.0 << 1.0 << 0.0 << QList<double>{-10, 10, 0, 0} << 20.0 << 180.0 << 180.0 << 180.0;
        // Four 10 % steps leave 0.9⁴ = 0.6561 of 2000, which is 1312.20 and a discount of 687.80;
        // one piece is 656.10 net and 787.32 with 20 % VAT, and two pieces come to 1574.64.
        QTest::newRow("four discounts") << 1000.0 << 2.0 << 20.0 << QList<double>{10, 10, 10, 10} << 687.8 << 656.1
                                        << 787.32 << 1574.64;
        // No discount: the per-piece net is expected as 12.35, and the VAT-inclusive figures as
        // 13.34, since 12.35 × 1.08 = 13.338.
        QTest::newRow("no discount") << 12.345 << 1.0 << 8.0 << QList<double>{0, 0, 0, 0} << 0.0 << 12.35 << 13.34
                                     << 13.34;
    }

    void satirHesapla()
    {
        QFETCH(double, fiyat);
        QFETCH(double, miktar);
        QFETCH(double, kdv);
        QFETCH(QList<double>, oranlar);
        QFETCH(double, indirim);
        QFETCH(double, birimNet);
        QFETCH(double, kdvDahil);
        QFETCH(double, tutar);
        // The four discount columns go in as separate arguments, first to last.
        const SatirSonucu s = SatirHesapla(fiyat, miktar, kdv, oranlar[0], oranlar[1], oranlar[2], oranlar[3], turkce);
        // The discount is rounded to millionths on both sides, so only six decimals of agreement
        // are asked; the other results use QCOMPARE's fuzzy double comparison.
        QCOMPARE(qRound64(double(s.indirim) * 1e6), qRound64(indirim * 1e6));
        QCOMPARE(s.birimNet, birimNet);
        QCOMPARE(s.kdvDahil, kdvDahil);
        QCOMPARE(s.tutar, tutar);
    }

    // The preview of a line is the basket line it becomes: the server prices the line with the same
    // per-line roundings, so the window's discount, VAT-inclusive price and amount are the line's.
    void onizlemeSepetSatiriylaAyni_data()
    {
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<int>("kdv");
        QTest::addColumn<QList<double>>("oranlar");
        QTest::newRow("worked example") << 100.0 << 3.0 << 18 << QList<double>{10, 5, 0, 0};
        // 89.991 for three pieces: 30.00 a piece, so the line's net is 90.00 and its discount 9.99.
        QTest::newRow("net unit rounds up") << 33.33 << 3.0 << 20 << QList<double>{10, 0, 0, 0};
        // 12.036 a piece with VAT: seven pieces carry 14.04 VAT on 70.21, not 7 × 12.04 − 70.21.
        QTest::newRow("VAT on the line") << 10.03 << 7.0 << 20 << QList<double>{0, 0, 0, 0};
        // A typed price with three uneven discounts: 2400.5 less 12.5 %, 7 % and 3.3 %, over seven
        // pieces.
        QTest::newRow("typed price, three discounts") << 2400.5 << 7.0 << 20 << QList<double>{12.5, 7, 3.3, 0};
        QTest::newRow("four discounts") << 1000.0 << 2.0 << 20 << QList<double>{10, 10, 10, 10};
        QTest::newRow("one piece") << 12.345 << 1.0 << 8 << QList<double>{0, 0, 0, 0};
        // Quantity 0 must give the same zeros in both.
        QTest::newRow("quantity 0") << 100.0 << 0.0 << 18 << QList<double>{10, 5, 0, 0};
    }

    void onizlemeSepetSatiriylaAyni()
    {
        QFETCH(double, fiyat);
        QFETCH(double, miktar);
        QFETCH(int, kdv);
        QFETCH(QList<double>, oranlar);
        // The VAT goes to both functions as the same int, and the preview must match the basket
        // line field for field, the net and the VAT included.
        const SatirSonucu onizleme =
            SatirHesapla(fiyat, miktar, kdv, oranlar[0], oranlar[1], oranlar[2], oranlar[3], turkce);
        const Pricing::LineAmounts satir =
            Pricing::line(fiyat, miktar, kdv, {oranlar[0], oranlar[1], oranlar[2], oranlar[3]});
        QCOMPARE(onizleme.indirim, satir.discount);
        QCOMPARE(onizleme.net, satir.net);
        QCOMPARE(onizleme.birimNet, satir.netUnit);
        QCOMPARE(onizleme.kdvDahil, satir.vatUnit);
        QCOMPARE(onizleme.vergi, satir.vat);
        QCOMPARE(onizleme.tutar, satir.total);
    }

    void indirimHesaplaNet()
    {
        // 300 is the gross for 3 pieces: 270 after 10 %, 256.50 after 5 %, which is 85.50 a piece
        // and 43.50 off.
        const IndirimSonucu s = IndirimHesapla(300, 10, 5, 0, 0, 3, turkce);
        QCOMPARE(s.net, 256.5);
        QCOMPARE(s.birimNet, 85.5);
        // The discount is compared in cents.
        QCOMPARE(qRound64(double(s.indirim) * 100), 4350);
    }

    void fiyatBilgisi_data()
    {
        QTest::addColumn<double>("kampanya");
        QTest::addColumn<QString>("beklenen");
        // The Turkish locale writes 1.234,50 with a thousands point and a decimal comma, and each
        // line ends in CR LF. A campaign price of 0 leaves out the Kampanyalı Fiyat line.
        QTest::newRow("no campaign") << 0.0
                                     << u"Liste Fiyatı: 1.234,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n"_s;
        QTest::newRow("campaign 12.5")
            << 12.5
            << u"Liste Fiyatı: 1.234,50\r\nKampanyalı Fiyat: 12,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n"_s;
    }

    void fiyatBilgisi()
    {
        QFETCH(double, kampanya);
        QFETCH(QString, beklenen);
        QCOMPARE(FiyatBilgisiYazisi(1234.5, kampanya, 1000, 1200, turkce), beklenen);
    }
};

QTEST_GUILESS_MAIN(TestFiyatHesabi)
#include "tst_fiyathesabi.moc"
