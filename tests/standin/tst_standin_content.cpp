// What the server publishes: the content methods on every available database, the picture checks
// and formats of the demo, and the admin commands that publish content, run as the real program.
#include "support/StandinFixture.h"

#include "demo/DemoContent.h"
#include "demo/PictureFormats.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PictureCheck.h"
#include "platform/table/TablePacket.h"
#include "records/RecordJson.h"
#include "records/TAcilisEkranlariki.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PictureCheck::Rules)

namespace {

// Encodes a solid-colour RGB32 image of the given size as PNG bytes in memory, so the checker can
// be fed a PNG whose size is known in advance.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one-pixel vertical stripes whose colour depends only on the column, so a wide frame holds
// many distinct colours; shift moves the red and blue pattern so frames differ, e.g. x=10, shift=0
// gives red 70, green 100, blue 245.
RgbImage stripes(int width, int height, int shift)
{
    RgbImage image(width, height);
    for (int x = 0; x < width; ++x)
        PictureFormats::fill(
            image, x, 0, 1, height,
            {std::uint8_t((x + shift) * 7 % 256), std::uint8_t(x % 3 * 100), std::uint8_t(255 - (x + shift) % 256)});
    return image;
}

// The greatest difference of a channel between the picture and the source.
int farthest(const QImage &decoded, const RgbImage &source)
{
    int worst = 0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const QRgb got = decoded.pixel(x, y);
            // Source pixels are packed as RGB, three bytes each, row after row; for width 33 the
            // pixel at x=2, y=1 starts at (1*33+2)*3 = 105.
            const std::uint8_t *want = &source.pixels[(std::size_t(y) * source.width + x) * 3];
            worst = std::max({worst, std::abs(qRed(got) - want[0]), std::abs(qGreen(got) - want[1]),
                              std::abs(qBlue(got) - want[2])});
        }
    }
    return worst;
}

} // namespace

class TestStandinContent : public QObject
{
    Q_OBJECT

public:
    explicit TestStandinContent(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void init() { m_fixture = std::make_unique<StandinFixture>(m_backend); }
    void cleanup() { m_fixture.reset(); }

    void newsLine()
    {
        const QString line = m_fixture->call(u"KayanYaziGetir"_s, {}).last().text;
        QStringList texts;
        for (const NewsItem &n : content().news())
            texts.append(n.text);
        // The demo data holds three news entries, and the line is their texts in store order
        // joined by the bullet entity text.
        QCOMPARE(texts.size(), 3);
        QCOMPARE(line, texts.join(u" &nbsp;&bull;&nbsp; "_s));
        // Removing every entry leaves an empty line, not an error.
        for (const NewsItem &n : content().news())
            QVERIFY(content().removeNews(n.id));
        QCOMPARE(m_fixture->call(u"KayanYaziGetir"_s, {}).last().text, QString());
    }

    void banners()
    {
        const QList<std::pair<QString, QByteArray>> bannerMethods = {
            {u"BannerResimVer"_s, "GIF89a"}, {u"BannerResimVer2"_s, "GIF89a"}, {u"BannerResimVer3"_s, "BM"}};
        for (const auto &[method, magic] : bannerMethods) {
            const QList<RpcValue> values = m_fixture->call(method, {RpcValue::null()});
            // The first value gives the size of the picture that the last value carries, so the
            // two must agree.
            QCOMPARE(values.at(0).number, values.last().bytes.size());
            // GIF89a and BM are the standard GIF and BMP signatures, so the first two slots serve
            // GIFs and the third serves a BMP.
            QVERIFY2(values.last().bytes.startsWith(magic), qPrintable(method));
        }
        // A slot without a picture answers size 0 and no bytes.
        for (const BannerPicture &b : content().banners()) {
            // Only the bottom slot is emptied, because that is the one BannerResimVer3 serves.
            if (b.slot == ContentStore::bottomSlot)
                content().removeBanner(b.id);
        }
        const QList<RpcValue> none = m_fixture->call(u"BannerResimVer3"_s, {RpcValue::null()});
        QCOMPARE(none.at(0).number, 0);
        QVERIFY(none.last().bytes.isEmpty());
        // A new picture replaces the slot's.
        const int id = content().setBanner(ContentStore::headerSlot, u"image/gif"_s, QByteArray("GIF89a-yeni"));
        QCOMPARE(m_fixture->call(u"BannerResimVer"_s, {RpcValue::null()}).last().bytes, QByteArray("GIF89a-yeni"));
        // setBanner returns the new picture's id, and the slot now reports that id rather than the
        // old picture's.
        QCOMPARE(content().banner(ContentStore::headerSlot)->id, id);
    }

    void adverts()
    {
        QCOMPARE(m_fixture->call(u"AcilisReklamAdet"_s, {}).last().number, 3);
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            const QByteArray json = m_fixture->call(u"AcilisREklamVer"_s, {RpcValue::int32(i)}).last().bytes;
            QString error;
            const std::unique_ptr<TAcilisEkran> advert = RecordJson::unmarshal<TAcilisEkran>(json, &error);
            QVERIFY2(advert, qPrintable(error));
            titles.append(advert->Baslik());
            // Adverts are asked for from 0, but each one reports its place counting from 1.
            QCOMPARE(advert->SiraNo(), i + 1);
            // The picture travels as hex text inside the JSON, so it is turned back into JPEG
            // bytes before decoding; every demo advert is 600×400.
            const JpegResult picture = decodeJpeg(QByteArray::fromHex(advert->Resim().toLatin1()));
            QVERIFY2(picture.ok(), qPrintable(picture.error));
            QCOMPARE(QSize(picture.width, picture.height), QSize(600, 400));
        }
        QCOMPARE(titles, (QStringList{u"Kış bakım kampanyası"_s, u"Yeni fren serisi"_s, u"Amortisör haftası"_s}));
        // Outside the list there is no advert at all.
        for (const int outside : {3, -1})
            QVERIFY(m_fixture->call(u"AcilisREklamVer"_s, {RpcValue::int32(outside)}).last().isNull());
    }

    void advertsEndOnTheirLastDay()
    {
        const QDate today = QDate::currentDate();
        // The first demo advert's JPEG is reused so the added adverts differ only in their end
        // dates.
        const QByteArray jpeg = content().adverts().first().picture;
        content().addAdvert(u"dün bitti"_s, QString(), jpeg, today.addDays(-1));
        content().addAdvert(u"bugün son"_s, QString(), jpeg, today);
        content().addAdvert(u"yarın son"_s, QString(), jpeg, today.addDays(1));
        // An advert is shown through its last day: the one that ended yesterday is left out,
        // giving 3 demo adverts plus today's and tomorrow's, 5.
        QCOMPARE(m_fixture->call(u"AcilisReklamAdet"_s, {}).last().number, 5);
        // Without a date every stored advert is listed, the expired one included.
        QCOMPARE(content().adverts().size(), 6);
        // Counted for tomorrow, the one ending today drops out as well: 3 demo adverts plus the
        // one ending tomorrow make 4.
        QCOMPARE(content().adverts(today.addDays(1)).size(), 4);
    }

    void announcements()
    {
        QString error;
        const std::unique_ptr<TAcilisEkranlariki> all = RecordJson::unmarshal<TAcilisEkranlariki>(
            m_fixture->call(u"AcilisEkranlarVer2"_s, {}).last().bytes, &error);
        QVERIFY2(all, qPrintable(error));
        QCOMPARE(int(all->Ekranlar().size()), 5);
        QStringList actions;
        for (std::size_t i = 0; i < all->Ekranlar().size(); ++i) {
            const TAcilisEkran &screen = *all->Ekranlar().at(i);
            QCOMPARE(screen.SiraNo(), int(i) + 1);
            QVERIFY(decodeJpeg(QByteArray::fromHex(screen.Resim().toLatin1())).ok());
            actions.append(screen.Arama());
        }
        // The fourth demo announcement has no action and is sent with an empty string in its
        // place.
        QCOMPARE(actions, (QStringList{u"#YENİ#"_s, u"#KAMPANYA#"_s, u"FİLTRE"_s, QString(), u"BALATA"_s}));

        // An announcement without a picture travels with an empty picture text.
        content().addAnnouncement(u"yalnız metin"_s, u"AKÜ"_s, QString(), QByteArray());
        const std::unique_ptr<TAcilisEkranlariki> more = RecordJson::unmarshal<TAcilisEkranlariki>(
            m_fixture->call(u"AcilisEkranlarVer2"_s, {}).last().bytes, &error);
        QCOMPARE(more->Ekranlar().back()->Resim(), QString());

        const QList<QVariantMap> rows = StandinFixture::rows(m_fixture->call(u"DuyuruVer"_s, {}).last());
        // Five demo announcements plus the picture-less one added above make six rows; DuyuruVer
        // leaves out the RESIM column entirely.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.first().value(u"BASLIK"_s).toString(), u"Yeni ürünler geldi"_s);
        QVERIFY(!rows.first().contains(u"RESIM"_s));
        const QList<QVariantMap> withPictures = StandinFixture::rows(m_fixture->call(u"DuyuruVer2"_s, {}).last());
        // DuyuruVer2 carries pictures as raw bytes, which begin with the JPEG start-of-image
        // marker, while the picture-less entry added last gives null.
        QVERIFY(withPictures.first().value(u"RESIM"_s).toByteArray().startsWith("\xFF\xD8"));
        QVERIFY(withPictures.last().value(u"RESIM"_s).isNull());
    }

    void counters()
    {
        // Signs in as the given machine, passes the login record to BalonGetir and takes the
        // single counter row.
        const auto counts = [this](const QString &machine) {
            return StandinFixture::rows(
                       m_fixture->call(u"BalonGetir"_s, {StandinFixture::record(m_fixture->login(machine))}).last())
                .first();
        };
        const QVariantMap customer = counts(StandinFixture::customerMachine);
        const ContentCounters expected = content().counters(StandinFixture::account, 3);
        QCOMPARE(customer.value(u"SEPET"_s).toInt(), expected.basketLines);
        QCOMPARE(customer.value(u"YENISTOK"_s).toInt(), expected.newProducts);
        // Only the presence of some campaign is required here, not an exact count.
        QVERIFY(customer.value(u"KAMPANYALI"_s).toInt() > 0);
        // The fixture is fresh for this function, so only the five demo announcements are counted.
        QCOMPARE(customer.value(u"DUYURU"_s).toInt(), 5);
        QCOMPARE(customer.value(u"BAKIYE"_s).toDouble(), expected.openBalance);
        // Campaigns are not offered to customer type 4.
        QCOMPARE(counts(StandinFixture::typeFourMachine).value(u"KAMPANYALI"_s).toInt(), 0);
        // Without a sign-in nothing is told, whatever password the record carries.
        const TSonucBilgisi record = m_fixture->login(StandinFixture::customerMachine);
        QString refusal;
        m_fixture->setSignsIn(false);
        try {
            m_fixture->call(u"BalonGetir"_s, {StandinFixture::record(record)});
        } catch (const MethodError &e) {
            refusal = e.message();
        }
        // Sign-in is turned back on after the call so the fixture is left as init made it.
        m_fixture->setSignsIn(true);
        QCOMPARE(refusal, u"Bu işlem için oturum açmanız gerekiyor; lütfen programı yeniden açıp giriş yapınız."_s);
    }

    void pictureChecks_data()
    {
        using PictureCheck::Kind;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PictureCheck::Rules>("rules");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QSize>("size");
        // Allows all four kinds, up to 1 MiB and 2000×2000, so rows using it fail only because of
        // their bytes.
        const PictureCheck::Rules any{{Kind::Jpeg, Kind::Gif, Kind::Png, Kind::Bmp}, 1024 * 1024, QSize(2000, 2000)};
        const QByteArray gif = DemoContent::headerBanner(1);
        const QByteArray jpeg = DemoContent::poster(1, u"A"_s, u"B"_s);
        const QByteArray bmp = DemoContent::bottomBand(1);
        // The expected sizes are those the demo generators produce for these pictures.
        QTest::newRow("GIF") << gif << any << true << QSize(409, 100);
        QTest::newRow("JPEG") << jpeg << any << true << QSize(600, 400);
        QTest::newRow("BMP") << bmp << any << true << QSize(1000, 32);
        QTest::newRow("PNG") << pngOf(30, 20) << any << true << QSize(30, 20);
        QTest::newRow("GIF cut short") << gif.left(gif.size() / 2) << any << false << QSize();
        // Dropping the final byte removes the GIF trailer while leaving every frame intact.
        QTest::newRow("GIF without trailer") << gif.chopped(1) << any << false << QSize();
        QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() / 2) << any << false << QSize();
        QTest::newRow("BMP cut short") << bmp.chopped(100) << any << false << QSize();
        // The last 12 bytes of a PNG are its IEND chunk (length, type and CRC, four bytes each),
        // so only the end marker is missing.
        QTest::newRow("PNG without end") << pngOf(30, 20).chopped(12) << any << false << QSize();
        QTest::newRow("empty") << QByteArray() << any << false << QSize();
        QTest::newRow("text") << QByteArray("<html>resim</html>") << any << false << QSize();
        QTest::newRow("kind not allowed")
            << gif << PictureCheck::Rules{{Kind::Bmp}, 1024 * 1024, QSize(4000, 4000)} << false << QSize();
        // This row must fail, so the limit is not on the pixel total alone: 600×400 = 240000 is
        // below 500×500 = 250000, but the width 600 exceeds 500.
        QTest::newRow("too many pixels") << jpeg << PictureCheck::Rules{{Kind::Jpeg}, 1024 * 1024, QSize(500, 500)}
                                         << false << QSize();
        QTest::newRow("too many bytes") << jpeg << PictureCheck::Rules{{Kind::Jpeg}, 1000, QSize(2000, 2000)} << false
                                        << QSize();
        QByteArray hugeBmp = bmp;
        // Overwrites the four-byte little-endian header field at byte 22 with 100000, so the
        // header describes far more rows than the data holds.
        qToLittleEndian<qint32>(100000, hugeBmp.data() + 22);
        QTest::newRow("BMP promising more than it has") << hugeBmp << any << false << QSize();
    }

    void pictureChecks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PictureCheck::Rules, rules);
        QFETCH(bool, ok);
        QFETCH(QSize, size);
        const PictureCheck::Result result = PictureCheck::check(bytes, rules);
        // For a refusal only a non-empty error is required, not its wording; the size is compared
        // only on success.
        QCOMPARE(result.ok, ok);
        if (ok)
            QCOMPARE(result.size, size);
        else
            QVERIFY(!result.error.isEmpty());
    }

    void demoGifDecodesFrameByFrame()
    {
        // Wide frames of many colours fill the code table more than once.
        const QList<RgbImage> frames = {stripes(700, 40, 0), stripes(700, 40, 50), stripes(700, 40, 100)};
        QBuffer buffer;
        buffer.setData(PictureFormats::gif(frames, 20));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        // Three frames were encoded, so the reader must find exactly three.
        QCOMPARE(reader.imageCount(), 3);
        for (const RgbImage &frame : frames) {
            // read() moves through the frames in order, so each decoded frame is paired with its
            // own source.
            const QImage decoded = reader.read();
            QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(decoded.size(), QSize(700, 40));
            // The palette is a 6×6×6 cube looked up by five bits a channel: no channel is further off
            // than half a step of the cube and one of those bins.
            QVERIFY(farthest(decoded, frame) <= 30);
        }
    }

    void demoBmpDecodes()
    {
        const RgbImage image = stripes(33, 7, 3);
        const QImage decoded = QImage::fromData(PictureFormats::bmp(image), "BMP");
        QCOMPARE(decoded.size(), QSize(33, 7));
        // The BMP keeps full 24-bit colour, so the match must be exact; a width of 33 gives
        // 99-byte rows that BMP pads to 100, which the decode also exercises.
        QCOMPARE(farthest(decoded, image), 0);
    }

    void commands()
    {
        QTemporaryDir dir;
        // Returns the written file's path; the QFile closes when the lambda returns, so the bytes
        // are on disk before the server reads them.
        const auto file = [&dir](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        const QString gif = file(u"ust.gif"_s, DemoContent::headerBanner(7));
        const QString jpeg = file(u"reklam.jpg"_s, DemoContent::poster(7, u"X"_s, u"Y"_s));
        // Only the first 500 bytes of the header banner are written, giving a picture cut short.
        const QString broken = file(u"bozuk.gif"_s, DemoContent::headerBanner(7).left(500));

        struct Run
        {
            QStringList args;
            int exitCode;
            QString output; // a part of stdout or stderr
        };
        // By the rows' expectations, exit 0 means published, 1 means the content or file was
        // refused and 2 means the arguments were wrong; the runs share one database in order, so
        // the checks after the loop depend on which of them succeeded.
        const QList<Run> runs = {
            {{u"news"_s, u"--text"_s, u"<B>Yeni</B> &amp; güzel"_s}, 0, u"Added news entry"_s},
            {{u"news"_s, u"--text"_s, u"<B>kapanmamış"_s}, 1, u"biçimlendirme hatalı"_s},
            {{u"news"_s, u"--text"_s, QString(2001, u'x')}, 1, u"çok uzun"_s},
            {{u"news"_s}, 2, u"needs --text"_s},
            {{u"news"_s, u"--list"_s, u"--remove"_s, u"1"_s}, 2, u"not both"_s},
            {{u"news"_s, u"--remove"_s, u"999"_s}, 1, u"999 numaralı haber yok"_s},
            {{u"news"_s, u"--remove"_s, u"bir"_s}, 2, u"--remove"_s},
            {{u"banner"_s, u"--slot"_s, u"header"_s, u"--file"_s, gif}, 0, u"is now the header banner"_s},
            {{u"banner"_s, u"--slot"_s, u"bottom"_s, u"--file"_s, gif}, 1, u"kabul edilmiyor"_s},
            {{u"banner"_s, u"--slot"_s, u"strip"_s, u"--file"_s, broken}, 1, u"yarıda kesilmiş"_s},
            {{u"banner"_s, u"--slot"_s, u"yan"_s, u"--file"_s, gif}, 2, u"--slot header|strip|bottom"_s},
            {{u"banner"_s, u"--slot"_s, u"strip"_s, u"--file"_s, dir.filePath(u"yok.gif"_s)}, 1, u"bulunamadı"_s},
            {{u"announce"_s, u"--picture"_s, jpeg, u"--target"_s, u"search:AKÜ"_s, u"--title"_s, u"Akü"_s},
             0,
             u"target search:AKÜ"_s},
            {{u"announce"_s, u"--picture"_s, jpeg, u"--target"_s, u"search:"_s}, 2, u"--target"_s},
            {{u"announce"_s, u"--picture"_s, jpeg, u"--target"_s, u"elsewhere"_s}, 2, u"--target"_s},
            {{u"advert"_s, u"--picture"_s, gif}, 1, u"JPEG"_s},
            {{u"advert"_s, u"--picture"_s, jpeg, u"--until"_s, u"01.01.2001"_s}, 1, u"geçmiş"_s},
            {{u"advert"_s, u"--picture"_s, jpeg, u"--until"_s, u"yarın"_s}, 2, u"--until"_s},
            {{u"advert"_s, u"--picture"_s, jpeg, u"--until"_s, QDate::currentDate().addDays(30).toString(Qt::ISODate),
              u"--target"_s, u"campaign"_s},
             0,
             u"shown until"_s},
            {{u"advert"_s, u"--list"_s}, 0, u"campaign"_s},
            {{u"advert"_s, u"--help"_s}, 0, u"--until"_s},
        };
        for (const Run &run : runs) {
            QProcess server;
            // The server program's path comes from the ORVANE_SERVER environment variable, and
            // --db points each run at the fixture's database so the commands write where the
            // methods read.
            server.start(qEnvironmentVariable("ORVANE_SERVER"),
                         run.args + QStringList{u"--db"_s, m_fixture->databaseUrl()});
            QVERIFY(server.waitForFinished(60000));
            // Standard output and error are joined because the expected text may appear on either.
            const QString output =
                QString::fromUtf8(server.readAllStandardOutput()) + QString::fromUtf8(server.readAllStandardError());
            // The failure message carries the arguments, exit code and output, so a mismatch shows
            // which run went wrong.
            QVERIFY2(
                server.exitCode() == run.exitCode && output.contains(run.output),
                qPrintable(run.args.join(u' ') + u" → "_s + QString::number(server.exitCode()) + u": "_s + output));
        }

        // What the commands published is what the methods hand out.
        QVERIFY(m_fixture->call(u"KayanYaziGetir"_s, {}).last().text.endsWith(u"<B>Yeni</B> &amp; güzel"_s));
        QCOMPARE(m_fixture->call(u"BannerResimVer"_s, {RpcValue::null()}).last().bytes, DemoContent::headerBanner(7));
        QCOMPARE(content().announcements().last().action, u"AKÜ"_s);
        QCOMPARE(content().announcements().last().title, u"Akü"_s);
        // Three demo adverts plus the one accepted run make 4; the refused advert runs added
        // nothing.
        QCOMPARE(m_fixture->call(u"AcilisReklamAdet"_s, {}).last().number, 4);
        // The campaign target is stored as the #KAMPANYA# action.
        QCOMPARE(content().adverts().last().action, u"#KAMPANYA#"_s);
    }

private:
    // Reaches the store behind the fixture, so tests can read and change content directly.
    ContentStore &content() { return m_fixture->storage().content(); }

    // Each backend gets its own test object, and init builds a fresh fixture on this backend
    // before every test function.
    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    // Runs the whole test class once per available backend and returns the summed failure count,
    // so any backend's failure makes the exit status non-zero.
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinContent test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_content.moc"
