/*
 * Exercises the task helpers inside a running Qt application: runOnUiThread, postToUiThread,
 * runInBackground on the shared pool, and Arkaplan(window, work)->Await(completion). init()
 * installs a reporter that collects each unhandled error message into m_reported, and the tests
 * compare that list, so an error that escapes a step cannot go unseen. cleanup() settles before it
 * removes the reporter, so reports from late work still land in the list of the test that caused
 * them.
 */
#include "platform/tasks/Arkaplan.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/UiThread.h"
#include "platform/tasks/UnhandledError.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

class TasksTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runOnUiThreadRunsInPlaceOnTheUiThread();
    void runOnUiThreadFromWorkerWaitsForTheUiThread();
    void runOnUiThreadCarriesTheExceptionBack();
    void postToUiThreadQueuesEvenOnTheUiThread();
    void postedExceptionGoesToTheReporter();
    void backgroundStepRunsOffTheUiThreadAndItsFailureIsReported();
    void awaitReturnsAtOnceAndCompletesOnTheUiThread();
    void completionRunsAfterAThrowingWorkStep();
    void noCompletionWhenTheWindowWasDeleted();
    void twoStepsCompleteEachOnItsOwn();

private:
    // Lets every queued task end and every hand-off it posted run.
    static void settle();

    QStringList m_reported;
};

void TasksTest::init()
{
    m_reported.clear();
    setUnhandledErrorReporter([this](const QString &message) { m_reported.append(message); });
}

void TasksTest::cleanup()
{
    settle();
    setUnhandledErrorReporter(nullptr);
}

void TasksTest::settle()
{
    // The pool is waited for first because work ending there may post hand-offs, which
    // sendPostedEvents then runs on this thread.
    sharedThreadPool()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

void TasksTest::runOnUiThreadRunsInPlaceOnTheUiThread()
{
    QThread *ranOn = nullptr;
    QVERIFY(runOnUiThread([&] { ranOn = QThread::currentThread(); }));
    QCOMPARE(ranOn, QThread::currentThread());
    QVERIFY(isUiThread());
}

void TasksTest::runOnUiThreadFromWorkerWaitsForTheUiThread()
{
    QThread *ranOn = nullptr;
    std::atomic<bool> sawResult = false;
    std::atomic<bool> handedOff = false;
    std::thread worker([&] {
        int value = 0;
        handedOff = runOnUiThread([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        sawResult = value == 42;
    });
    // QTRY_VERIFY spins the event loop, and that is what lets the worker's waiting hand-off run
    // here. Joining before it would block both threads.
    QTRY_VERIFY(sawResult.load());
    worker.join();
    QVERIFY(handedOff.load());
    QCOMPARE(ranOn, QThread::currentThread());
}

void TasksTest::runOnUiThreadCarriesTheExceptionBack()
{
    std::atomic<bool> finished = false;
    QString caught;
    std::thread worker([&] {
        try {
            // The exception thrown on the UI thread is rethrown in the worker that asked for the
            // hand-off and is not also passed to the reporter.
            runOnUiThread([] { throw std::runtime_error("label missing"); });
        } catch (const std::runtime_error &e) {
            caught = QString::fromUtf8(e.what());
        }
        finished = true;
    });
    QTRY_VERIFY(finished.load());
    worker.join();
    QCOMPARE(caught, u"label missing"_s);
    QVERIFY(m_reported.isEmpty());
}

void TasksTest::postToUiThreadQueuesEvenOnTheUiThread()
{
    QStringList order;
    QVERIFY(postToUiThread([&] { order.append(u"queued"_s); }));
    order.append(u"caller"_s);
    // Even from the UI thread the posted function waits for the event queue, so the caller's own
    // step comes first.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(order, (QStringList{u"caller"_s, u"queued"_s}));
}

void TasksTest::postedExceptionGoesToTheReporter()
{
    std::thread worker([] { postToUiThread([] { throw std::runtime_error("notification broken"); }); });
    worker.join();
    // A posted function has no caller waiting for it, so its exception goes to the reporter once
    // the event is delivered.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_reported, QStringList{u"notification broken"_s});
}

void TasksTest::backgroundStepRunsOffTheUiThreadAndItsFailureIsReported()
{
    std::atomic<QThread *> ranOn = nullptr;
    runInBackground([&] {
        ranOn = QThread::currentThread();
        throw std::runtime_error("picture download failed");
    });
    QTRY_COMPARE(m_reported, QStringList{u"picture download failed"_s});
    QVERIFY(ranOn.load() != nullptr);
    QVERIFY(ranOn.load() != QThread::currentThread());
}

void TasksTest::awaitReturnsAtOnceAndCompletesOnTheUiThread()
{
    QWidget window;
    QSemaphore gate;
    QThread *workOn = nullptr;
    QThread *completionOn = nullptr;
    Arkaplan(&window, [&] {
        gate.acquire();
        workOn = QThread::currentThread();
    })->Await([&] { completionOn = QThread::currentThread(); });

    // Arkaplan returns while the work is still held at the gate, so the completion cannot have run
    // yet.
    QCOMPARE(completionOn, nullptr);
    gate.release();
    QTRY_VERIFY(completionOn != nullptr);
    QCOMPARE(completionOn, QThread::currentThread());
    QVERIFY(workOn != QThread::currentThread());
}

void TasksTest::completionRunsAfterAThrowingWorkStep()
{
    QWidget window;
    window.setEnabled(false);
    bool hata = false;
    // The completion still runs after the work throws, so it can undo the disabled state, and the
    // exception goes to the reporter.
    Arkaplan(&window, [] { throw std::runtime_error("server gone"); })->Await([&] {
        window.setEnabled(true);
        hata = true;
    });
    QTRY_VERIFY(hata);
    QVERIFY(window.isEnabled());
    QCOMPARE(m_reported, QStringList{u"server gone"_s});
}

void TasksTest::noCompletionWhenTheWindowWasDeleted()
{
    auto *window = new QWidget;
    QSemaphore gate;
    std::atomic<bool> workEnded = false;
    bool completed = false;
    Arkaplan(window, [&] {
        gate.acquire();
        workEnded = true;
    })->Await([&] {
        window->setWindowTitle(u"touched"_s);
        completed = true;
    });
    // The window is deleted while the work is held at the gate. settle() then lets the work end
    // and delivers what it posted, and the completion must not run against the deleted window.
    delete window;
    gate.release();
    settle();
    QVERIFY(workEnded.load());
    QVERIFY(!completed);
}

void TasksTest::twoStepsCompleteEachOnItsOwn()
{
    QWidget first;
    QWidget second;
    QSemaphore firstGate;
    QSemaphore secondGate;
    bool firstDone = false;
    bool secondDone = false;
    Arkaplan(&first, [&] { firstGate.acquire(); })->Await([&] { firstDone = true; });
    Arkaplan(&second, [&] { secondGate.acquire(); })->Await([&] { secondDone = true; });

    // The second gate is released first to show that completions are not chained: the second
    // finishes while the first work is still blocked.
    secondGate.release();
    QTRY_VERIFY(secondDone);
    QVERIFY(!firstDone);
    firstGate.release();
    QTRY_VERIFY(firstDone);
}

QTEST_MAIN(TasksTest)
#include "tst_tasks.moc"
