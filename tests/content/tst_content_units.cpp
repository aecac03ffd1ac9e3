// Hexadecimal picture text of the opening screens (HexCoz, the Resim field) and which links of the
// news line may open.
#include "content/HexCoz.h"
#include "content/Icerik.h"
#include "records/TAcilisEkran.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Registering std::optional<QByteArray> as a metatype lets it be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestContentUnits : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs hex text with the bytes HexCoz should give. An empty optional means the whole
    // text is rejected. An odd count turns the lone last digit into a byte of its own, so "ABC"
    // gives AB then 0C. Any character outside 0-9, a-f and A-F rejects the text, including blanks,
    // Turkish letters and full-width digits.
    void HexCoz_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<std::optional<QByteArray>>("baytlar");
        using B = std::optional<QByteArray>;
        // Empty text is not a failure: it yields an engaged optional that holds zero bytes.
        QTest::newRow("empty") << QString() << B(QByteArray());
        QTest::newRow("one pair") << u"00"_s << B(QByteArray(1, '\0'));
        QTest::newRow("lower case") << u"ff0a"_s << B(QByteArray("\xFF\x0A", 2));
        QTest::newRow("upper case") << u"FF0A"_s << B(QByteArray("\xFF\x0A", 2));
        QTest::newRow("mixed case") << u"aBcD"_s << B(QByteArray("\xAB\xCD", 2));
        QTest::newRow("JPEG start") << u"FFD8FFE0"_s << B(QByteArray("\xFF\xD8\xFF\xE0", 4));
        QTest::newRow("odd: last digit alone") << u"ABC"_s << B(QByteArray("\xAB\x0C", 2));
        QTest::newRow("one digit") << u"7"_s << B(QByteArray(1, '\x07'));
        QTest::newRow("letter beyond F") << u"0G"_s << B();
        QTest::newRow("non-hex first of a pair") << u"G0"_s << B();
        QTest::newRow("non-hex last alone") << u"00Z"_s << B();
        QTest::newRow("blank inside") << u"0 0"_s << B();
        QTest::newRow("leading blank") << u" 00"_s << B();
        QTest::newRow("Turkish letter") << u"ŞŞ"_s << B();
        QTest::newRow("full-width digits") << u"\uFF10\uFF10"_s << B();
        QTest::newRow("SQL-looking text") << u"'; DROP TABLE adverts;--"_s << B();
    }

    void HexCoz()
    {
        QFETCH(QString, metin);
        QFETCH(std::optional<QByteArray>, baytlar);
        // The :: prefix reaches the free function, which the slot of the same name would otherwise
        // hide.
        QCOMPARE(::HexCoz(metin), baytlar);
    }

    // Every byte value 0..255 must survive QByteArray::toHex and HexCoz, both in lower case and in
    // upper case.
    void everyByteBothWays()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(::HexCoz(QString::fromLatin1(all.toHex())), std::optional<QByteArray>(all));
        QCOMPARE(::HexCoz(QString::fromLatin1(all.toHex().toUpper())), std::optional<QByteArray>(all));
    }

    // boy is the expected byte count, and -1 means ResimBaytlari should give no value. For
    // example, 20000 'a' digits give 10000 bytes, and "FFD8F" gives FF, D8, 0F, which is 3 bytes.
    void Resim_data()
    {
        QTest::addColumn<QString>("resim");
        QTest::addColumn<int>("boy");
        QTest::newRow("empty: no picture") << QString() << -1;
        QTest::newRow("2n digits give n bytes") << QString(20000, u'a') << 10000;
        QTest::newRow("odd count") << u"FFD8F"_s << 3;
        QTest::newRow("not hexadecimal: no picture") << u"resim yok"_s << -1;
    }

    void Resim()
    {
        QFETCH(QString, resim);
        QFETCH(int, boy);
        TAcilisEkran ekran;
        ekran.setResim(resim);
        const std::optional<QByteArray> baytlar = ResimBaytlari(ekran);
        // A negative boy expects an empty optional; the size is compared only when there are
        // bytes.
        QCOMPARE(baytlar.has_value(), boy >= 0);
        if (baytlar)
            QCOMPARE(baytlar->size(), boy);
    }

    // Only http and https (in any case) and a mailto with an address may open, even with blanks
    // around them. File URLs, bare paths, javascript, ftp, http without a host, a bare "mailto:"
    // and empty text are refused.
    void newsLinks_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<bool>("acilir");
        QTest::newRow("web page") << u"http://bayi.test/kampanya?id=3"_s << true;
        QTest::newRow("secure web page") << u"HTTPS://bayi.test/"_s << true;
        QTest::newRow("mail") << u"mailto:siparis@bayi.test"_s << true;
        QTest::newRow("blanks around") << u"  http://bayi.test/  "_s << true;
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("a program") << u"/usr/bin/xterm"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("another scheme") << u"ftp://bayi.test/"_s << false;
        QTest::newRow("web without host") << u"http:///yok"_s << false;
        QTest::newRow("empty mail") << u"mailto:"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void newsLinks()
    {
        QFETCH(QString, adres);
        QFETCH(bool, acilir);
        QCOMPARE(HaberBaglantisiAcilir(adres), acilir);
    }
};

// No widget or font is used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestContentUnits)
#include "tst_content_units.moc"
