// Server notifications on the main window: each runs the whole content refresh again, in order,
// and the counters, the news line and the opening adverts show what changed; a refresh queued for
// a window that is gone does nothing.
#include "ContentFixture.h"

#include "app/TForm1.h"
#include "content/Icerik.h"
#include "content/Tacilisreklam.h"
#include "listener/CallbackHub.h"
#include "listener/InProcessRpcServer.h"
#include "platform/rpc/CallbackChannel.h"
#include "platform/table/TablePacket.h"
#include "platform/widgets/RealTimeMarquee.h"
#include "services/Tseccari.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"
#include "support/BackgroundSteps.h"
#include "support/ModalAnswer.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const QStringList RefreshCalls = {u"KayanYaziGetir"_s,  u"BannerResimVer"_s,   u"BannerResimVer2"_s,
                                  u"BannerResimVer3"_s, u"AcilisReklamAdet"_s, u"BalonGetir"_s};

QString caption(TForm1 &w, Sayfa sayfa)
{
    PageArea *pages = w.sayfalar();
    return pages->tabText(pages->indexOf(pages->sayfa(sayfa)));
}

QStringList captions(TForm1 &w)
{
    return {caption(w, Sayfa::Sepet), caption(w, Sayfa::YeniStoklar), caption(w, Sayfa::KampanyaliStoklar),
            caption(w, Sayfa::Duyurular), caption(w, Sayfa::Bakiyeler)};
}

void notify(ContentFixture &f, qint64 id, const QByteArray &json = "{}")
{
    f.rpc().withCallbacks([id, json](CallbackHub &hub) { hub.deliver({id, {}, json}); });
}

// What the hub makes of each notification: how many clients it reached and how many answered
// JSON true. Collected from the server's thread.
struct Outcomes
{
    std::mutex mutex;
    QHash<qint64, CallbackOutcome> byId;

    explicit Outcomes(ContentFixture &f)
    {
        f.rpc().withCallbacks([this](CallbackHub &hub) {
            QObject::connect(
                &hub, &CallbackHub::delivered, &hub,
                [this](const CallbackOutcome &o) {
                    std::lock_guard lock(mutex);
                    byId.insert(o.id, o);
                },
                Qt::DirectConnection);
        });
    }

    // {reached, answered true}; {-1, -1} until it is settled.
    std::pair<int, int> of(qint64 id)
    {
        std::lock_guard lock(mutex);
        const auto it = byId.constFind(id);
        return it == byId.cend() ? std::pair(-1, -1) : std::pair(it->reached, it->answered);
    }
};

bool startSubscribed(ContentFixture &f)
{
    for (const Advert &a : f.content().adverts())
        f.content().removeAdvert(a.id);
    f.start();
    return f.waitForStartup() &&
           QTest::qWaitFor([&f] { return f.window().DSClientCallbackChannelManager1()->isSubscribed(); }, 10000);
}

// Counter rows BalonGetir answers with, changed by the test between notifications.
struct CounterRows
{
    std::mutex mutex;
    QList<QVariantList> rows;

    MethodImpl impl()
    {
        return [this](const MethodArgs &args, const CallContext &) {
            TableWriter writer({{u"SEPET"_s, FieldType::Int32, 0},
                                {u"YENISTOK"_s, FieldType::Int32, 0},
                                {u"KAMPANYALI"_s, FieldType::Int32, 0},
                                {u"DUYURU"_s, FieldType::Int32, 0},
                                {u"BAKIYE"_s, FieldType::Double, 0}});
            std::lock_guard lock(mutex);
            for (const QVariantList &row : std::as_const(rows))
                writer.addRow(row);
            return args.reply(RpcValue::table(writer.finish()));
        };
    }

    void set(QList<QVariantList> next)
    {
        std::lock_guard lock(mutex);
        rows = std::move(next);
    }
};

} // namespace

class TestContentNotify : public QObject
{
    Q_OBJECT

private slots:
    void notificationRefreshesEverythingInOrder()
    {
        ContentFixture f;
        QVERIFY(startSubscribed(f));
        Outcomes outcomes(f);
        TForm1 &w = f.window();
        const qsizetype before = f.calls().size();
        // What changed on the server since the start.
        f.content().addNews(u"<b>Yeni:</b> fren diski kampanyası başladı"_s);
        f.content().addAnnouncement(u"Bayram tatili"_s, u"none"_s, QString(), QByteArray());
        notify(f, 1, R"({"olay":"icerik"})");
        QTRY_COMPARE(f.calls().mid(before), RefreshCalls);
        QTRY_COMPARE(caption(w, Sayfa::Duyurular), u"6=Duyurular"_s);
        QCOMPARE(w.kayanyazi()->items().item(0)->text(), f.content().newsLine());
        QVERIFY(w.kayanyazi()->items().item(0)->text().contains(u"fren diski kampanyası"_s));
        QTRY_COMPARE(w.DSClientCallbackChannelManager1()->answered(), 1);
        QTRY_COMPARE(outcomes.of(1), std::pair(1, 1));
        QVERIFY(f.messages().isEmpty());
        QVERIFY(f.reports().isEmpty());
    }

    void notificationsAreNotMerged()
    {
        ContentFixture f;
        QVERIFY(startSubscribed(f));
        Outcomes outcomes(f);
        const qsizetype before = f.calls().size();
        // Any value at all, null and scalars included, is one complete refresh, answered true.
        notify(f, 1, "null");
        notify(f, 2, "7");
        notify(f, 3, "{}");
        QTRY_COMPARE(f.calls().mid(before), RefreshCalls + RefreshCalls + RefreshCalls);
        QTRY_COMPARE(f.window().DSClientCallbackChannelManager1()->answered(), 3);
        for (qint64 id : {1, 2, 3})
            QTRY_COMPARE(outcomes.of(id), std::pair(1, 1));
    }

    void notificationOpensUnseenAdverts()
    {
        ContentFixture f;
        QVERIFY(startSubscribed(f));
        TForm1 &w = f.window();
        // None at the start: nothing opened, nothing seen.
        QVERIFY(!w.findChild<Tacilisreklam *>());
        QVERIFY(!w.acilisGoruldu());

        // Two adverts are published; the notification's refresh counts them and opens the first.
        const QByteArray picture = f.content().announcements().first().picture;
        f.content().addAdvert(u"Fren diski kampanyası"_s, u"FREN"_s, picture, std::nullopt);
        f.content().addAdvert(u"Yağ filtresi"_s, QString(), picture, std::nullopt);
        notify(f, 1);
        QTRY_VERIFY(w.findChild<Tacilisreklam *>() && w.findChild<Tacilisreklam *>()->isVisible());
        Tacilisreklam *dialog = w.findChild<Tacilisreklam *>();
        QTRY_VERIFY(!dialog->yukleniyor() && dialog->adet() == 2);
        QCOMPARE(dialog->Label1()->text(), u"Fren diski kampanyası"_s);
        QCOMPARE(dialog->Label2()->text(), u"1 / 2"_s);
        QVERIFY(!dialog->cxImage1()->pixmap().isNull());
        QCOMPARE(w.acilisAdet(), 2);
        QVERIFY(w.acilisGoruldu());

        // Seen once: the next notification refreshes without opening them again.
        QSignalSpy closed(w.icerik(), &Icerik::acilisReklamKapandi);
        dialog->reject();
        QTRY_COMPARE(closed.size(), 1);
        const qsizetype before = f.calls().size();
        notify(f, 2);
        QTRY_COMPARE(f.calls().mid(before), RefreshCalls);
        QTRY_COMPARE(w.DSClientCallbackChannelManager1()->answered(), 2);
        QVERIFY(!w.findChild<Tacilisreklam *>() || !w.findChild<Tacilisreklam *>()->isVisible());
        QVERIFY(f.messages().isEmpty());
    }

    void countersReader()
    {
        ContentFixture f;
        CounterRows counters;
        f.replace(u"BalonGetir"_s, counters.impl());
        QVERIFY(startSubscribed(f));
        TForm1 &w = f.window();
        // No rows: the counters wrote nothing (the basket and balances pages keep their names).
        const QStringList plain = captions(w);
        QCOMPARE(plain.at(0), u"Sepet"_s);
        QCOMPARE(plain.at(1), u"Yeni Stoklar"_s);
        QCOMPARE(plain.at(4), u"Bakiyeler"_s);

        // Several rows: the last one stands, each value under its own label.
        counters.set({{1, 2, 3, 4, 5.5}, {7, 8, 9, 10, -2.25}});
        notify(f, 1);
        const QStringList last = {u"7=Sepet"_s, u"8=Yeni Stoklar"_s, u"9=Kampanyalı"_s, u"10=Duyurular"_s,
                                  SayfaBasligi(-2.25, u"Bakiyeler"_s, QLocale())};
        QTRY_COMPARE(captions(w), last);

        // No rows again: what the counters wrote stays, but for the announcements caption, which the
        // advert count before them writes (no adverts here).
        counters.set({});
        const qsizetype before = f.calls().size();
        notify(f, 2);
        QTRY_COMPARE(f.calls().mid(before), RefreshCalls);
        QVERIFY(waitForBackgroundSteps());
        QStringList kept = last;
        kept[3] = u"0=Duyurular"_s;
        QCOMPARE(captions(w), kept);
    }

    void countersStayTheServersCounts()
    {
        // The server counts more new and campaign products than a list brings, and each account
        // has its own balances.
        ContentFixture f;
        std::atomic<int> yeni{771};
        f.replace(u"BalonGetir"_s, [&yeni](const MethodArgs &args, const CallContext &) {
            const bool baska = args.session(u"bil"_s).CARINO() == StandinFixture::otherAccount;
            TableWriter writer({{u"SEPET"_s, FieldType::Int32, 0},
                                {u"YENISTOK"_s, FieldType::Int32, 0},
                                {u"KAMPANYALI"_s, FieldType::Int32, 0},
                                {u"DUYURU"_s, FieldType::Int32, 0},
                                {u"BAKIYE"_s, FieldType::Double, 0}});
            writer.addRow({0, yeni.load(), yeni.load() + 448, 0, baska ? 7.0 : 69.0});
            return args.reply(RpcValue::table(writer.finish()));
        });
        for (const Advert &a : f.content().adverts())
            f.content().removeAdvert(a.id);
        f.start(StandinFixture::staffMachine);
        QVERIFY(f.waitForStartup());
        TForm1 &w = f.window();
        QCOMPARE(caption(w, Sayfa::YeniStoklar), u"771=Yeni Stoklar"_s);
        QCOMPARE(caption(w, Sayfa::KampanyaliStoklar), u"1219=Kampanyalı"_s);
        QCOMPARE(caption(w, Sayfa::Bakiyeler), u"69=Bakiyeler"_s);

        // A list page loaded: its counter is the server's count of the products, asked afresh, not
        // the number of rows the list brought.
        yeni = 772;
        w.sayfalar()->etkinlestir(Sayfa::YeniStoklar);
        QTRY_COMPARE(caption(w, Sayfa::YeniStoklar), u"772=Yeni Stoklar"_s);
        w.sayfalar()->etkinlestir(Sayfa::KampanyaliStoklar);
        QTRY_COMPARE(caption(w, Sayfa::KampanyaliStoklar), u"1220=Kampanyalı"_s);
        QVERIFY(waitForBackgroundSteps());
        QCOMPARE(caption(w, Sayfa::YeniStoklar), u"772=Yeni Stoklar"_s);
        QVERIFY(f.calls(u"YenilerVer2"_s) == 1 && f.calls(u"KampanyaliVer2"_s) == 1);

        // Another account chosen: the counters are that account's.
        TSonucBilgisi &oturum = w.sbilgi();
        answerNextModal<Tseccari>([&oturum](Tseccari *secim) {
            oturum.setCARINO(StandinFixture::otherAccount);
            secim->accept();
        });
        w.CariSecAc();
        QTRY_COMPARE(caption(w, Sayfa::Bakiyeler), u"7=Bakiyeler"_s);
        QVERIFY(f.messages().isEmpty());
    }

    void serverGoneAndBack()
    {
        ContentFixture f;
        QVERIFY(startSubscribed(f));
        TForm1 &w = f.window();
        CallbackChannel *channel = w.DSClientCallbackChannelManager1();
        f.stopServer();
        QTRY_VERIFY(!channel->isSubscribed());
        // Several reconnection attempts go by: none of them says anything to the user.
        const int retried = channel->retries();
        QTRY_VERIFY_WITH_TIMEOUT(channel->retries() >= retried + 3, 10000);
        QVERIFY(f.messages().isEmpty());
        QVERIFY(f.reports().isEmpty());
        QVERIFY(w.isEnabled());
        QVERIFY(f.restartServer());
        QTRY_VERIFY_WITH_TIMEOUT(channel->isSubscribed(), 10000);
        QCOMPARE(channel->subscriptions(), 2);
        const qsizetype before = f.calls().size();
        f.content().addNews(u"Sunucu yeniden açıldı"_s);
        notify(f, 1);
        QTRY_COMPARE(f.calls().mid(before), RefreshCalls);
        QTRY_VERIFY(w.kayanyazi()->items().item(0)->text().contains(u"Sunucu yeniden açıldı"_s));
        QVERIFY(f.messages().isEmpty());
    }

    void refreshQueuedForAGoneWindowDoesNothing()
    {
        ContentFixture f;
        QVERIFY(startSubscribed(f));
        Outcomes outcomes(f);
        const qsizetype before = f.calls().size();
        // Queued from the channel's side, then the window goes before the queue is run.
        f.window().GeriBildirimAlQue();
        f.closeWindow();
        QVERIFY(waitForBackgroundSteps());
        QCOMPARE(f.calls().size(), before);
        // Its subscription went with it.
        int subscribers = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            (f.rpc().withCallbacks([&subscribers](CallbackHub &hub) { subscribers = hub.subscriberCount(); }),
             subscribers == 0),
            5000);
        notify(f, 1);
        QTRY_COMPARE(outcomes.of(1), std::pair(0, 0));
        QCOMPARE(f.calls().size(), before);
    }
};

QTEST_MAIN(TestContentNotify)
#include "tst_content_notify.moc"
