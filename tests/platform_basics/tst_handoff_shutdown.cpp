// The hand-offs without an application object and after its event loop has ended; the test runs
// without QtTest's application and makes its own where needed.
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/UiThread.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

class HandoffShutdownTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutApplicationBothRunInPlace();
    void afterTheEventLoopEndedNothingWaits();
    void backgroundStepsEndBeforeTheApplicationGoes();
};

void HandoffShutdownTest::withoutApplicationBothRunInPlace()
{
    QVERIFY(!QCoreApplication::instance());
    std::thread::id ranOn;
    QVERIFY(runOnUiThread([&] { ranOn = std::this_thread::get_id(); }));
    QCOMPARE(ranOn, std::this_thread::get_id());
    bool posted = false;
    QVERIFY(postToUiThread([&] { posted = true; }));
    QVERIFY(posted);
    QVERIFY(!isUiThread());
}

void HandoffShutdownTest::afterTheEventLoopEndedNothingWaits()
{
    int argc = 1;
    char name[] = "platform_handoff_shutdown_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    QCoreApplication::exec();

    // Nobody will answer a waiting hand-off any more: both refuse instead of hanging.
    std::atomic<bool> handedOff = true;
    std::atomic<bool> posted = true;
    std::atomic<bool> ran = false;
    std::thread worker([&] {
        handedOff = runOnUiThread([&] { ran = true; });
        posted = postToUiThread([&] { ran = true; });
    });
    worker.join();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!handedOff.load());
    QVERIFY(!posted.load());
    QVERIFY(!ran.load());
}

void HandoffShutdownTest::backgroundStepsEndBeforeTheApplicationGoes()
{
    int argc = 1;
    char name[] = "platform_handoff_shutdown_test";
    char *argv[] = {name, nullptr};
    std::atomic<bool> handedOff = true;
    std::atomic<bool> sawApplication = false;
    {
        QCoreApplication app(argc, argv);
        QSemaphore started;
        runInBackground([&] {
            started.release();
            // The UI thread never turns to it: going away must release this wait, and the
            // application must still be there when the step goes on.
            handedOff = runOnUiThread([] {});
            sawApplication = QCoreApplication::instance() != nullptr;
        });
        started.acquire();
    }
    QVERIFY(!handedOff.load());
    QVERIFY(sawApplication.load());
}

QTEST_APPLESS_MAIN(HandoffShutdownTest)
#include "tst_handoff_shutdown.moc"
