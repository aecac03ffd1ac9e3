// The marquee on a clock the test turns: item cycling, loops, gaps, directions, links under a
// still mouse, pauses of the markup, and what the strip shows after each step.
#include "platform/tasks/TimerService.h"
#include "platform/widgets/RealTimeMarquee.h"
#include "support/ManualTimerService.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QList<QColor> Colours = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 220)};
const QColor Background(250, 250, 250);

// A marquee of owner-drawn blocks: item i is Colours[i], widths[i] pixels wide and 10 high.
struct Strip
{
    ManualTimerService clock;
    std::unique_ptr<TRealTimeMarquee> marquee;

    Strip(const QList<int> &widths, QSize size = QSize(200, 20))
    {
        marquee = std::make_unique<TRealTimeMarquee>(nullptr, &clock);
        QPalette palette = marquee->palette();
        palette.setColor(QPalette::Window, Background);
        marquee->setPalette(palette);
        marquee->resize(size);
        marquee->show();
        QVERIFY(QTest::qWaitForWindowExposed(marquee.get()));
        marquee->setDrawItemHandler([widths](TRealTimeMarquee &m, TMarqueeItem &item, QImage &bitmap) {
            const bool vertical = m.orientation() == moVertical;
            const int length = widths.at(item.tag());
            bitmap = QImage(vertical ? QSize(10, length) : QSize(length, 10), QImage::Format_RGB32);
            bitmap.fill(Colours.at(item.tag()));
        });
        marquee->items().beginUpdate();
        for (int i = 0; i < widths.size(); ++i) {
            TMarqueeItem *item = marquee->items().add();
            item->setTag(i);
            item->setStyle(msOwnerDraw);
        }
        marquee->items().endUpdate();
    }

    // The colour index at a point of the strip: 0.. for an item, -1 for the background.
    int at(int x, int y = 10) const
    {
        const QRgb pixel = marquee->grabStrip().pixel(x, y);
        for (int i = 0; i < Colours.size(); ++i) {
            if (pixel == Colours.at(i).rgb())
                return i;
        }
        return pixel == Background.rgb() ? -1 : -2;
    }
};

} // namespace

class TestMarquee : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndLimits()
    {
        ManualTimerService clock;
        TRealTimeMarquee marquee(nullptr, &clock);
        QCOMPARE(marquee.size(), QSize(200, 20));
        QVERIFY(!marquee.isActive());
        QCOMPARE(marquee.interval(), 10u);
        QCOMPARE(marquee.step(), 1);
        QCOMPARE(marquee.spacing(), 100);
        QCOMPARE(marquee.loopSpacing(), 100);
        QCOMPARE(marquee.numLoops(), 0u);
        QCOMPARE(marquee.orientation(), moHorizontal);
        marquee.setStep(0);
        QCOMPARE(marquee.step(), 1);
        marquee.setInterval(0);
        QCOMPARE(marquee.interval(), unsigned(TimerService::MinimumPeriod.count()));
        marquee.setInterval(4000000000u);
        QCOMPARE(marquee.interval(), unsigned(TimerService::MaximumPeriod.count()));
        // Without items an active marquee schedules nothing.
        marquee.setActive(true);
        QVERIFY(clock.pending().isEmpty());
    }

    void itemsCycleAndWrap()
    {
        // 200 wide: 20 pixels between items, 100 between loops, 5 pixels a step.
        Strip s({50, 30});
        TRealTimeMarquee &m = *s.marquee;
        m.setSpacing(10);
        m.setLoopSpacing(50);
        m.setStep(5);
        QSignalSpy wraps(&m, &TRealTimeMarquee::wrapped);
        m.setActive(true);
        QCOMPARE(s.clock.pending().size(), 1);
        QCOMPARE(s.clock.pending().first().delay, std::chrono::milliseconds(10));

        // Item 0 enters at the right edge; item 1 follows once item 0 and the gap (70) are in.
        QCOMPARE(s.clock.fire(13), 13);
        QCOMPARE(m.visibleCount(), 1u);
        QCOMPARE(s.at(199), -1);
        QCOMPARE(s.at(200 - 65), 0);
        s.clock.fire();
        QCOMPARE(m.visibleCount(), 2u);

        // Six steps later item 1's left edge is at 170, item 0 spans 100..150.
        s.clock.fire(6);
        for (const auto &[x, item] : QList<std::pair<int, int>>{
                 {99, -1}, {100, 0}, {149, 0}, {150, -1}, {169, -1}, {170, 1}, {199, 1}, {50, -1}})
            QCOMPARE(s.at(x), item);
        // Across the direction of travel an item stands in the middle.
        QCOMPARE(s.at(125, 4), -1);
        QCOMPARE(s.at(125, 5), 0);
        QCOMPARE(s.at(125, 14), 0);
        QCOMPARE(s.at(125, 15), -1);

        // Item 0 of the second loop enters after item 1 and the loop gap (130).
        s.clock.fire(20);
        QCOMPARE(m.visibleCount(), 3u);
        // Item 0 of the first loop leaves when it has crossed the whole strip.
        s.clock.fire(9);
        QCOMPARE(m.visibleCount(), 3u);
        s.clock.fire();
        QCOMPARE(m.visibleCount(), 2u);
        QCOMPARE(wraps.size(), 0);
        // The last item leaving ends the loop.
        s.clock.fire(9);
        QCOMPARE(m.loopCount(), 0u);
        s.clock.fire();
        QCOMPARE(m.loopCount(), 1u);
        // Left on the strip: item 0 of the second loop and item 1 that followed it.
        QCOMPARE(m.visibleCount(), 2u);
        QTRY_COMPARE(wraps.size(), 1);
        // It goes on: one step always scheduled, never more.
        QCOMPARE(s.clock.pending().size(), 1);
    }

    void numLoopsStopsItself()
    {
        Strip s({40, 40});
        TRealTimeMarquee &m = *s.marquee;
        m.setSpacing(10);
        m.setStep(10);
        m.setNumLoops(1);
        QSignalSpy wraps(&m, &TRealTimeMarquee::wrapped);
        m.setActive(true);
        int steps = 0;
        while (s.clock.fire())
            QVERIFY(++steps < 1000);
        // 40 + 20 + 40 + 200 pixels: both items pass once, then nothing more is scheduled.
        QCOMPARE(steps, 30);
        QVERIFY(!m.isActive());
        QCOMPARE(m.visibleCount(), 0u);
        QCOMPARE(m.loopCount(), 0u);
        QTRY_COMPARE(wraps.size(), 1);
        for (int x = 0; x < 200; x += 10)
            QCOMPARE(s.at(x), -1);
    }

    void loopSpacingOfOneWidth()
    {
        Strip s({40});
        TRealTimeMarquee &m = *s.marquee;
        m.setStep(4);
        m.setActive(true);
        // The item crosses 200 + 40 pixels; its next copy enters as the first has left.
        s.clock.fire(59);
        QCOMPARE(m.visibleCount(), 1u);
        QCOMPARE(s.at(2), 0);
        QCOMPARE(s.at(198), -1);
        s.clock.fire();
        QCOMPARE(m.visibleCount(), 1u);
        QCOMPARE(m.loopCount(), 1u);
        QCOMPARE(s.at(2), -1);
        s.clock.fire();
        QCOMPARE(s.at(198), 0);
    }

    void rightToLeftEntersAtTheLeft()
    {
        Strip s({50});
        TRealTimeMarquee &m = *s.marquee;
        m.setLayoutDirection(Qt::RightToLeft);
        m.setStep(5);
        m.setActive(true);
        s.clock.fire(4);
        QCOMPARE(s.at(0), 0);
        QCOMPARE(s.at(19), 0);
        QCOMPARE(s.at(20), -1);
        s.clock.fire(20);
        QCOMPARE(s.at(69), -1);
        QCOMPARE(s.at(70), 0);
        QCOMPARE(s.at(119), 0);
        QCOMPARE(s.at(120), -1);
    }

    void verticalEntersAtTheBottom()
    {
        Strip s({30}, QSize(20, 100));
        TRealTimeMarquee &m = *s.marquee;
        m.setOrientation(moVertical);
        m.setStep(5);
        m.setActive(true);
        s.clock.fire(4);
        const QImage strip = m.grabStrip();
        QCOMPARE(strip.pixel(10, 99), Colours.at(0).rgb());
        QCOMPARE(strip.pixel(10, 80), Colours.at(0).rgb());
        QCOMPARE(strip.pixel(10, 79), Background.rgb());
        QCOMPARE(strip.pixel(4, 90), Background.rgb());
    }

    void clearingEmptiesTheStrip()
    {
        Strip s({50, 50});
        TRealTimeMarquee &m = *s.marquee;
        m.setStep(10);
        m.setActive(true);
        s.clock.fire(8);
        QCOMPARE(s.at(150), 0);
        m.items().clear();
        QCOMPARE(m.visibleCount(), 0u);
        QVERIFY(s.clock.pending().isEmpty());
        QCOMPARE(s.at(150), -1);
        // A new item starts a new loop at the entry edge.
        m.items().add()->setStyle(msOwnerDraw);
        QCOMPARE(s.clock.pending().size(), 1);
        s.clock.fire();
        QCOMPARE(s.at(195), 0);
        QCOMPARE(s.at(150), -1);
    }

    void stoppingKeepsThePicture()
    {
        Strip s({50});
        TRealTimeMarquee &m = *s.marquee;
        m.setStep(10);
        m.setActive(true);
        s.clock.fire(5);
        const QImage before = m.grabStrip();
        m.setActive(false);
        QVERIFY(s.clock.pending().isEmpty());
        QCOMPARE(m.grabStrip(), before);
        m.setActive(true);
        s.clock.fire();
        QCOMPARE(s.at(140), 0);
    }

    void htmlItemAndLinkUnderStillMouse()
    {
        ManualTimerService clock;
        TRealTimeMarquee m(nullptr, &clock);
        m.resize(400, 30);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QStringList opened;
        m.setLinkHandler([&opened](TRealTimeMarquee &, const QString &link) { opened.append(link); });
        TMarqueeItem *item = m.items().add();
        item->setStyle(msHTML);
        item->setText(u"<A HREF=\"http://bayi.test/kampanya\">KAMPANYA</A> metni"_s);
        m.setStep(10);
        m.setActive(true);

        // The mouse rests at x 300; the item comes in from the right.
        QTest::mouseMove(&m, QPoint(300, 15));
        QCOMPARE(m.cursor().shape(), Qt::ArrowCursor);
        int steps = 0;
        while (m.activeLink().isEmpty() && steps < 100) {
            clock.fire();
            ++steps;
            QCoreApplication::processEvents();
        }
        QCOMPARE(m.activeLink(), u"http://bayi.test/kampanya"_s);
        QCOMPARE(m.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(300, 15));
        QCOMPARE(opened, QStringList{u"http://bayi.test/kampanya"_s});

        // Once the link has passed the cursor turns back and a click opens nothing.
        while (!m.activeLink().isEmpty() && steps < 200) {
            clock.fire();
            ++steps;
            QCoreApplication::processEvents();
        }
        QVERIFY(m.activeLink().isEmpty());
        QCOMPARE(m.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(300, 15));
        QCOMPARE(opened.size(), 1);
    }

    void pauseHoldsTheScrollNotTheWindow()
    {
        ManualTimerService clock;
        TRealTimeMarquee m(nullptr, &clock);
        m.resize(300, 30);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        TMarqueeItem *item = m.items().add();
        item->setStyle(msHTML);
        item->setText(u"<DUR><A HREF=\"http://bayi.test/dur\">KAMPANYA</A></DUR> haberi"_s);
        m.setStep(100);
        m.setActive(true);
        // Steps run on the timer service's thread, not the window's.
        const auto stepOnItsThread = [&clock] {
            std::thread timerThread([&clock] { clock.fire(); });
            timerThread.join();
        };

        // The step that draws the pause holds the next one back by the pause: that one is the pause.
        stepOnItsThread();
        QCOMPARE(clock.pending().size(), 1);
        QCOMPARE(clock.pending().first().delay, std::chrono::milliseconds(10) + HtmlPainter::DurPause);
        const QImage paused = m.grabStrip();

        // The mouse over the line while the pause lasts: the handlers run at once and find the link
        // the paused step drew.
        QTest::mouseMove(&m, QPoint(215, 15));
        QCOMPARE(m.activeLink(), u"http://bayi.test/dur"_s);
        QCOMPARE(m.cursor().shape(), Qt::PointingHandCursor);
        QEnterEvent enter(QPointF(215, 15), QPointF(215, 15), QPointF(215, 15));
        QApplication::sendEvent(&m, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&m, &leave);
        QVERIFY(m.activeLink().isEmpty());
        // The pause is still in progress: nothing has moved.
        QCOMPARE(clock.pending().size(), 1);
        QCOMPARE(m.grabStrip(), paused);

        // When it ends the scroll goes on at its own pace: the pause was drawn once.
        stepOnItsThread();
        QVERIFY(m.grabStrip() != paused);
        QCOMPARE(clock.pending().size(), 1);
        QCOMPARE(clock.pending().first().delay, std::chrono::milliseconds(10));
    }

    void longTextIsDrawnInParts()
    {
        ManualTimerService clock;
        TRealTimeMarquee m(nullptr, &clock);
        m.resize(300, 30);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        TMarqueeItem *item = m.items().add();
        item->setStyle(msHTML);
        item->setText(u"<B>uzun</B> haber "_s.repeated(100 * 1024 / 18));
        m.setStep(200);
        m.setActive(true);
        clock.fire(20);
        const QImage strip = m.grabStrip();
        bool ink = false;
        for (int x = 0; x < strip.width() && !ink; ++x)
            ink = strip.pixel(x, 15) != strip.pixel(0, 0);
        QVERIFY(ink);
        QCOMPARE(m.visibleCount(), 1u);
    }

    void destroyedWhileRunningOnTheRealService()
    {
        for (int i = 0; i < 5; ++i) {
            auto m = std::make_unique<TRealTimeMarquee>();
            m->resize(300, 30);
            m->show();
            m->items().add()->setText(u"haber"_s);
            m->setInterval(1);
            m->setStep(7);
            m->setActive(true);
            // Scrolling on the service's thread when it goes.
            QTRY_VERIFY(m->visibleCount() > 0);
        }
    }
};

QTEST_MAIN(TestMarquee)
#include "tst_marquee.moc"
