// The start-up loads of the main window against the stand-in: their order, what each puts on
// screen, and what each does when the server refuses it or cannot be reached.
#include "ContentFixture.h"

#include "app/TForm1.h"
#include "content/Icerik.h"
#include "content/Tacilisreklam.h"
#include "demo/DemoContent.h"
#include "demo/PictureFormats.h"
#include "platform/table/TablePacket.h"
#include "platform/widgets/RealTimeMarquee.h"
#include "shell/HeaderPanel.h"
#include "shell/PageArea.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMovie>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same connection text as in the page tests; f.messages() is compared against it.
const QString ConnectionMessage = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;
// The six start-up calls in the order the window makes them; unreachableLoad uses each index as
// the number of that load's connection.
const QStringList StartupCalls = {u"KayanYaziGetir"_s,  u"BannerResimVer"_s,   u"BannerResimVer2"_s,
                                  u"BannerResimVer3"_s, u"AcilisReklamAdet"_s, u"BalonGetir"_s};

using ContentSetup = std::function<void(ContentStore &)>;

MethodImpl refused(const QString &text)
{
    // The return type is spelled out because the lambda only throws; every call fails with text.
    return [text](const MethodArgs &, const CallContext &) -> QList<RpcValue> { throw MethodError(text); };
}

// What the main window shows of each start-up load, for the checks below.
struct Shown
{
    // Number of items on the kayanyazi marquee.
    int newsItems;
    // True when the header banner label has a movie set.
    bool headerAnimated;
    // Height of ustbanner, 0 when there is no strip.
    int stripHeight;
    // Checked relative to the window, so it holds before the window is shown on screen.
    bool bandVisible;
    // Panel5 height: 40 alone, plus the band's height when the band shows.
    int panelHeight;
    int adverts;
    // Text of the Sepet tab.
    QString basketCaption;
};

Shown shown(TForm1 &w)
{
    PageArea *pages = w.sayfalar();
    return {w.kayanyazi()->items().count(),
            w.ustPanel()->bannerresim()->movie() != nullptr,
            w.ustbanner()->height(),
            w.RealTimeMarquee1()->isVisibleTo(&w),
            w.Panel5()->height(),
            w.acilisAdet(),
            pages->tabText(pages->indexOf(pages->sayfa(Sayfa::Sepet)))};
}

// What the demo content gives each load when nothing fails.
Shown full(ContentFixture &f)
{
    const ContentCounters c = f.content().counters(StandinFixture::account, 3);
    // Panel5 is 40 plus the 32-high band, 72 in all; the basket caption is the count, then
    // "=Sepet", for example "4=Sepet".
    return {1, true, 44, true, 32 + 40, 3, QString::number(c.basketLines) + u"=Sepet"_s};
}

// The same with one load's effect missing.
Shown without(ContentFixture &f, const QString &method)
{
    // Starts from full and undoes only the named load's effect; a name not listed gives full
    // unchanged.
    Shown s = full(f);
    if (method == u"KayanYaziGetir"_s)
        s.newsItems = 0;
    else if (method == u"BannerResimVer"_s)
        s.headerAnimated = false;
    else if (method == u"BannerResimVer2"_s)
        s.stripHeight = 0;
    else if (method == u"BannerResimVer3"_s)
        s = {s.newsItems, s.headerAnimated, s.stripHeight, false, 40, s.adverts, s.basketCaption};
    else if (method == u"AcilisReklamAdet"_s)
        s.adverts = 0;
    else if (method == u"BalonGetir"_s)
        s.basketCaption = u"Sepet"_s;
    return s;
}

// Compared field by field, so a failure names the value that differs.
void compareShown(const Shown &actual, const Shown &expected)
{
    QCOMPARE(actual.newsItems, expected.newsItems);
    QCOMPARE(actual.headerAnimated, expected.headerAnimated);
    QCOMPARE(actual.stripHeight, expected.stripHeight);
    QCOMPARE(actual.bandVisible, expected.bandVisible);
    QCOMPARE(actual.panelHeight, expected.panelHeight);
    QCOMPARE(actual.adverts, expected.adverts);
    QCOMPARE(actual.basketCaption, expected.basketCaption);
}

QByteArray gifOf(int width, int height)
{
    // Two identical solid frames of the given size, so only the picture's size matters to the
    // checks.
    RgbImage frame(width, height);
    PictureFormats::fill(frame, 0, 0, width, height, {10, 120, 200});
    return PictureFormats::gif({frame, frame}, 10);
}

} // namespace

// Lets ContentSetup be stored in a QTest data column in banners_data.
Q_DECLARE_METATYPE(ContentSetup)

class TestContentStartup : public QObject
{
    Q_OBJECT

private slots:
    void loadsInOrderAndShowTheirContent()
    {
        ContentFixture f;
        f.start();
        QVERIFY(f.waitForStartup());
        // The first six calls are the start-up loads in StartupCalls order; later calls are not
        // checked.
        QCOMPARE(f.calls().mid(0, StartupCalls.size()), StartupCalls);
        QVERIFY(f.messages().isEmpty());
        QVERIFY(f.reports().isEmpty());
        TForm1 &w = f.window();
        compareShown(shown(w), full(f));

        TMarqueeItem *news = w.kayanyazi()->items().item(0);
        QCOMPARE(news->text(), f.content().newsLine());
        // The news item is shown as HTML, and both marquees run.
        QCOMPARE(news->style(), msHTML);
        QVERIFY(w.kayanyazi()->isActive());
        QVERIFY(w.RealTimeMarquee1()->isActive());
        // The band picture is 1000 by 32 and sets the marquee's height to 32.
        QCOMPARE(w.icerik()->altBantResmi().size(), QSize(1000, 32));
        QCOMPARE(w.RealTimeMarquee1()->height(), 32);

        // The counters close the loads: their values, each with its own label.
        const ContentCounters c = f.content().counters(StandinFixture::account, 3);
        PageArea *pages = w.sayfalar();
        const auto caption = [pages](Sayfa s) { return pages->tabText(pages->indexOf(pages->sayfa(s))); };
        QCOMPARE(caption(Sayfa::YeniStoklar), QString::number(c.newProducts) + u"=Yeni Stoklar"_s);
        QCOMPARE(caption(Sayfa::KampanyaliStoklar), QString::number(c.campaignProducts) + u"=Kampanyalı"_s);
        // Five, matching the five demo announcements.
        QCOMPARE(caption(Sayfa::Duyurular), u"5=Duyurular"_s);
        // The balance is written with the default locale, without group separators, with up to 15
        // significant digits ('g').
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QCOMPARE(caption(Sayfa::Bakiyeler), locale.toString(c.openBalance, 'g', 15) + u"=Bakiyeler"_s);

        // Three adverts are offered and not seen yet: the dialog follows the loads.
        auto *dialog = w.findChild<Tacilisreklam *>();
        QVERIFY(dialog && dialog->isVisible());
        // acilisGoruldu is set once the dialog opens; aLaterRefreshReplacesWhatItGets relies on it
        // so the adverts do not open again.
        QVERIFY(w.acilisGoruldu());
    }

    void refusedLoad_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("reports");
        // The news line and the counters leave their failure to the general error report; the
        // banners and the advert count keep theirs to themselves.
        QTest::newRow("news line") << u"KayanYaziGetir"_s << QStringList{u"Haber servisi kapalı"_s};
        QTest::newRow("header banner") << u"BannerResimVer"_s << QStringList();
        QTest::newRow("strip") << u"BannerResimVer2"_s << QStringList();
        QTest::newRow("bottom band") << u"BannerResimVer3"_s << QStringList();
        QTest::newRow("advert count") << u"AcilisReklamAdet"_s << QStringList();
        QTest::newRow("counters") << u"BalonGetir"_s << QStringList{u"Haber servisi kapalı"_s};
    }

    void refusedLoad()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, reports);
        ContentFixture f;
        // Only the named method is refused; all others answer normally.
        f.replace(method, refused(u"Haber servisi kapalı"_s));
        f.start();
        QVERIFY(f.waitForStartup());
        // Every load ran, in its order.
        QCOMPARE(f.calls().mid(0, StartupCalls.size()), StartupCalls);
        QCOMPARE(f.reports(), reports);
        QVERIFY(f.messages().isEmpty());
        // Everything else shows as in full, with only the refused load's effect missing.
        compareShown(shown(f.window()), without(f, method));
    }

    void unreachableLoad_data()
    {
        QTest::addColumn<int>("load");
        // One row per start-up call, named after it and holding its index.
        for (int i = 0; i < StartupCalls.size(); ++i)
            QTest::newRow(qPrintable(StartupCalls.at(i))) << i;
    }

    void unreachableLoad()
    {
        QFETCH(int, load);
        ContentFixture f;
        f.start();
        // Each load opens one connection; this one fails all its eleven attempts.
        f.relay().drop(load, 11);
        QVERIFY(f.waitForStartup());
        QCOMPARE(f.messages(), QStringList{ConnectionMessage});
        QStringList expected = StartupCalls;
        // The skipped call never reaches the server, while the other five still run in their
        // order.
        const QString skipped = expected.takeAt(load);
        QCOMPARE(f.calls().mid(0, expected.size()), expected);
        QVERIFY(f.reports().isEmpty());
        // Shown as in the refused case with that load missing, but without any report.
        compareShown(shown(f.window()), without(f, skipped));
    }

    void serverDownShowsTheMessageOncePerLoad()
    {
        ContentFixture f;
        f.start();
        // With 1000 attempts dropped from the first connection on, no load reaches the server.
        f.relay().drop(0, 1000);
        QVERIFY(f.waitForStartup());
        // Each of the six loads adds ConnectionMessage once.
        QCOMPARE(f.messages(), QStringList(StartupCalls.size(), ConnectionMessage));
        QVERIFY(f.calls().isEmpty());
        QVERIFY(f.reports().isEmpty());
        // No advert count arrived, so no dialog was made.
        QVERIFY(!f.window().findChild<Tacilisreklam *>());
        // With no band, Panel5 keeps 40.
        QCOMPARE(f.window().Panel5()->height(), 40);
    }

    void banners_data()
    {
        QTest::addColumn<ContentSetup>("setup");
        QTest::addColumn<bool>("headerAnimated");
        QTest::addColumn<int>("stripHeight");
        QTest::addColumn<bool>("bandVisible");
        QTest::addColumn<int>("panelHeight");
        // Builds a setup that removes every banner in one slot; as the rows show, slot 1 is the
        // header, 2 the strip and 3 the bottom band.
        const auto removeSlot = [](int slot) {
            return ContentSetup([slot](ContentStore &c) {
                for (const BannerPicture &b : c.banners()) {
                    if (b.slot == slot)
                        c.removeBanner(b.id);
                }
            });
        };
        // After the setup, the columns are: header animated, strip height, band visible and Panel5
        // height.
        QTest::newRow("no bottom banner: the news line alone") << removeSlot(3) << true << 44 << false << 40;
        QTest::newRow("a bottom banner of 10 bytes changes nothing") << ContentSetup([](ContentStore &c) {
            // Ten bytes of BMP hold only the start of a header, so the band stays hidden and
            // Panel5 stays 40.
            c.setBanner(3, u"image/bmp"_s, QByteArray("BM\0\0\0\0\0\0\0\0", 10));
        }) << true << 44 << false << 40;
        QTest::newRow("a damaged bottom bitmap changes nothing") << ContentSetup([](ContentStore &c) {
            // A BMP signature followed by filler fails to decode and is ignored the same way.
            c.setBanner(3, u"image/bmp"_s, QByteArray("BM") + QByteArray(60, 'x'));
        }) << true << 44 << false << 40;
        // Without a strip, the band still shows and Panel5 is 72.
        QTest::newRow("no strip: height 0") << removeSlot(2) << true << 0 << true << 72;
        QTest::newRow("a damaged header keeps the built-in picture") << ContentSetup([](ContentStore &c) {
            // A GIF header followed by filler gives no movie, and the header keeps its built-in
            // picture.
            c.setBanner(1, u"image/gif"_s, QByteArray("GIF89a") + QByteArray(40, '\xff'));
        }) << false << 44 << true << 72;
        QTest::newRow("a picture that is no picture at all") << ContentSetup([](ContentStore &c) {
            // Bytes that are no picture at all are ignored the same way, with no report.
            c.setBanner(1, u"image/gif"_s, QByteArray("'; DROP TABLE banners;--"));
        }) << false << 44 << true << 72;
        // A 100 by 900 strip is shown at a height of 200.
        QTest::newRow("a tall strip is scaled down")
            << ContentSetup([](ContentStore &c) { c.setBanner(2, u"image/gif"_s, gifOf(100, 900)); }) << true << 200
            << true << 72;
        // A 400 by 500 band makes Panel5 240, that is, 40 plus a band scaled to 200.
        QTest::newRow("a tall band is scaled down") << ContentSetup([](ContentStore &c) {
            RgbImage band(400, 500);
            c.setBanner(3, u"image/bmp"_s, PictureFormats::bmp(band));
        }) << true << 44 << true << 240;
    }

    void banners()
    {
        QFETCH(ContentSetup, setup);
        QFETCH(bool, headerAnimated);
        QFETCH(int, stripHeight);
        QFETCH(bool, bandVisible);
        QFETCH(int, panelHeight);
        ContentFixture f;
        // Applied to the content before start, so every load already sees the change.
        setup(f.content());
        f.start();
        QVERIFY(f.waitForStartup());
        const Shown s = shown(f.window());
        QCOMPARE(s.headerAnimated, headerAnimated);
        QCOMPARE(s.stripHeight, stripHeight);
        QCOMPARE(s.bandVisible, bandVisible);
        QCOMPARE(s.panelHeight, panelHeight);
        QVERIFY(f.reports().isEmpty());
        QVERIFY(f.messages().isEmpty());
    }

    void emptyNewsRunsWithoutItems()
    {
        ContentFixture f;
        for (const NewsItem &n : f.content().news())
            f.content().removeNews(n.id);
        f.start();
        QVERIFY(f.waitForStartup());
        QCOMPARE(f.window().kayanyazi()->items().count(), 0);
        // The marquee runs even with no items.
        QVERIFY(f.window().kayanyazi()->isActive());
    }

    void noAdvertsNoDialog()
    {
        ContentFixture f;
        for (const Advert &a : f.content().adverts())
            f.content().removeAdvert(a.id);
        // Counters without a row leave the captions as the advert count wrote them.
        f.replace(u"BalonGetir"_s, [](const MethodArgs &args, const CallContext &) {
            TableWriter empty({{u"SEPET"_s, FieldType::Int32, 0},
                               {u"YENISTOK"_s, FieldType::Int32, 0},
                               {u"KAMPANYALI"_s, FieldType::Int32, 0},
                               {u"DUYURU"_s, FieldType::Int32, 0},
                               {u"BAKIYE"_s, FieldType::Double, 0}});
            return args.reply(RpcValue::table(empty.finish()));
        });
        f.start();
        QVERIFY(f.waitForStartup());
        PageArea *pages = f.window().sayfalar();
        QCOMPARE(pages->tabText(pages->indexOf(pages->sayfa(Sayfa::Duyurular))), u"0=Duyurular"_s);
        QCOMPARE(pages->tabText(pages->indexOf(pages->sayfa(Sayfa::Sepet))), u"Sepet"_s);
        QCOMPARE(f.window().acilisAdet(), 0);
        QVERIFY(!f.window().findChild<Tacilisreklam *>());
        // With no adverts, not a single advert is fetched.
        QCOMPARE(f.calls(u"AcilisREklamVer"_s), 0);
    }

    void aLaterRefreshReplacesWhatItGets()
    {
        ContentFixture f;
        f.start();
        QVERIFY(f.waitForStartup());
        TForm1 &w = f.window();
        // The dialog may appear after the start-up wait, so it is polled for.
        QTRY_VERIFY(w.findChild<Tacilisreklam *>());
        w.findChild<Tacilisreklam *>()->reject();
        QCOMPARE(w.ustbanner()->height(), 44);

        // A refresh on the UI thread, as after a notification: the strip is gone, the news changed.
        for (const BannerPicture &b : f.content().banners()) {
            if (b.slot == ContentStore::stripSlot)
                f.content().removeBanner(b.id);
        }
        f.content().addNews(u"<I>yeni haber</I>"_s);
        // Each YenilemeAdimi is called to obtain its step, which is then run at once on this
        // thread.
        for (const YenilemeAdimi &adim : w.icerik()->yenilemeAdimlari())
            adim()();
        // Asked to show the adverts again after the refresh.
        w.icerik()->AcilisReklamGoster();
        QCOMPARE(w.ustbanner()->height(), 0);
        // The newly added item shows at the end of the marquee text.
        QVERIFY(w.kayanyazi()->items().item(0)->text().endsWith(u"<I>yeni haber</I>"_s));
        // Seen once: the adverts do not open again after the refresh.
        QCOMPARE(w.acilisAdet(), 3);
        QVERIFY(!w.findChild<Tacilisreklam *>() || !w.findChild<Tacilisreklam *>()->isVisible());
    }
};

// QTEST_MAIN supplies main() for this class.
QTEST_MAIN(TestContentStartup)
#include "tst_content_startup.moc"
