// The news line at the bottom of the main window: what scrolling it costs the process over ten
// seconds (CPU time of the whole process against the wall time, marquee steps, UI-thread repaints
// and all), against the same window with the line standing still; and the first paint of a
// 2,000-character mini-HTML item (parse, layout, links, the first tile and the strip) against a
// plain text item of the same length.
#include "platform/tasks/TimerService.h"
#include "platform/widgets/RealTimeMarquee.h"
#include "support/RatioReporting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr int ScrollSeconds = 10;
constexpr double CpuLimitPercent = 3.0;

const QString NewsLine =
    u"<B>Siparişleriniz saat 16:00'ya kadar</B> aynı gün kargoda. &nbsp;&bull;&nbsp; <FONT COLOR=\"#C00000\">"
    "<B>Kampanya:</B></FONT> seçili fren ürünlerinde <I>%20'ye varan</I> indirim &raquo; Kampanyalı Stoklar "
    "sayfasına bakınız. &nbsp;&bull;&nbsp; Müşteri hizmetleri: 0850 000 00 00 &bull; "
    "<A HREF=\"http://127.0.0.1:8080/\"><U>web sitemiz</U></A>"_s;

// Share of one core each run used, for the summary line.
double scrollingPercent = -1;
double stillPercent = -1;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The main window's news line: 1600 × 40, 24-pixel Arial, 5 % between items.
std::unique_ptr<TRealTimeMarquee> newsLine(TimerService *timers = nullptr)
{
    auto line = std::make_unique<TRealTimeMarquee>(nullptr, timers);
    QFont font(u"Arial"_s);
    font.setPixelSize(24);
    line->setFont(font);
    line->setSpacing(5);
    line->resize(1600, 40);
    line->show();
    return line;
}

// Runs the event loop for the wall time and reports the share of one core the process used.
void runFor(benchmark::State &state, bool scrolling)
{
    const std::unique_ptr<TRealTimeMarquee> line = newsLine();
    TMarqueeItem *item = line->items().add();
    item->setText(NewsLine);
    item->setStyle(msHTML);
    line->setActive(scrolling);
    // The item's pictures are made before the measured time.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(ScrollSeconds * 1000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = processCpuSeconds();
        loop.exec();
        const double cpu = processCpuSeconds() - cpuBefore;
        const double seconds = wall.nsecsElapsed() / 1e9;
        state.SetIterationTime(cpu);
        state.counters["cpu_percent"] = 100.0 * cpu / seconds;
        (scrolling ? scrollingPercent : stillPercent) = 100.0 * cpu / seconds;
        state.counters["loops"] = line->loopCount();
    }
}

void newsLineScrolling(benchmark::State &state)
{
    runFor(state, true);
}

void newsLineStill(benchmark::State &state)
{
    runFor(state, false);
}

// A clock the bench turns: the step runs when asked, on this thread.
class SteppedClock : public TimerService
{
public:
    Id schedule(const void *, std::chrono::milliseconds, std::function<void()> event) override
    {
        m_next = std::move(event);
        return ++m_id;
    }
    void cancel(Id) override { m_next = nullptr; }
    void cancelOwner(const void *) override { m_next = nullptr; }
    void step()
    {
        if (auto event = std::exchange(m_next, nullptr))
            event();
    }

private:
    std::function<void()> m_next;
    Id m_id = 0;
};

// About 2,000 characters of markup: a run of news entries with the usual elements.
QString html2000()
{
    QString text;
    for (int i = 0; text.size() < 2000; ++i)
        text += u"<B>Duyuru %1:</B> <FONT COLOR=#0040A0>fren balatası</FONT> ve <I>disklerde</I> "
                "<A HREF=\"http://bayi.test/%1\">indirim</A> &raquo; "_s.arg(i);
    return text.left(2000);
}

void firstPaint(benchmark::State &state, TMarqueeStyle style, const QString &text)
{
    SteppedClock clock;
    const std::unique_ptr<TRealTimeMarquee> line = newsLine(&clock);
    // Wide steps: the first one brings the item's head onto the strip.
    line->setStep(200);
    for (auto _ : state) {
        line->setActive(false);
        line->items().clear();
        TMarqueeItem *item = line->items().add();
        item->setText(text);
        item->setStyle(style);
        line->setActive(true);
        clock.step();
        benchmark::DoNotOptimize(line->visibleCount());
    }
}

void firstPaintHtml2000(benchmark::State &state)
{
    firstPaint(state, msHTML, html2000());
}

void firstPaintText2000(benchmark::State &state)
{
    firstPaint(state, msText, QString(2000, u'x'));
}

} // namespace

BENCHMARK(newsLineScrolling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(newsLineStill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(firstPaintHtml2000)->Unit(benchmark::kMicrosecond)->Apply(repeated);
BENCHMARK(firstPaintText2000)->Unit(benchmark::kMicrosecond)->Apply(repeated);

int main(int argc, char **argv)
{
    // Without a display the window is drawn off screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (scrollingPercent >= 0 && stillPercent > 0)
        std::printf("%-58s %7.2f x newsLineStill (%.2f %% vs %.2f %% of one core; limit %.0f %%: %s)\n",
                    "news line scrolling 10 s, CPU against the still line", scrollingPercent / stillPercent,
                    scrollingPercent, stillPercent, CpuLimitPercent,
                    scrollingPercent < CpuLimitPercent ? "kept" : "EXCEEDED");
    printRatio("first paint of a 2,000-character mini-HTML item against plain text", "firstPaintHtml2000",
               "firstPaintText2000");
    return 0;
}
