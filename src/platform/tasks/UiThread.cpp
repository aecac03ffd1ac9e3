#include "platform/tasks/UiThread.h"

#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/UnhandledError.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// One lock and one wake-up for every waiting hand-off: waits are short and few.
std::mutex handOffMutex;
std::condition_variable handOffWake;
// Set once the application's event loop has ended or the application object is gone; from then
// on nothing queued to the UI thread is guaranteed to run.
bool uiClosing = false;

struct PendingCall
{
    std::function<void()> procedure;
    std::exception_ptr error;
    bool started = false;
    bool finished = false;
    bool released = false;  // the queued job is gone, run or not
    bool abandoned = false; // the waiter gave up before the job started
};

// Owned only by the queued job (and its copies): when the event queue drops the job unrun, for
// instance because the application object is destroyed, the waiter still wakes up.
struct JobTicket
{
    std::shared_ptr<PendingCall> call;
    ~JobTicket()
    {
        {
            std::lock_guard lock(handOffMutex);
            call->released = true;
        }
        handOffWake.notify_all();
    }
};

void markClosing()
{
    {
        std::lock_guard lock(handOffMutex);
        uiClosing = true;
    }
    handOffWake.notify_all();
}

// First thing when the application object goes: background steps still running would meet a
// toolkit without its plugins (a picture being decoded crashed there), so they finish first. The
// hand-offs they wait on are released beforehand, or a step waiting for the UI thread would wait
// for ever.
void finishBackgroundSteps()
{
    markClosing();
    sharedThreadPool()->waitForDone();
}

void watchApplication()
{
    QCoreApplication *app = QCoreApplication::instance();
    {
        std::lock_guard lock(handOffMutex);
        uiClosing = false;
    }
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, &markClosing, Qt::DirectConnection);
    QObject::connect(app, &QObject::destroyed, app, &markClosing);
    qAddPostRoutine(&finishBackgroundSteps);
}

bool closing()
{
    if (QCoreApplication::closingDown())
        return true;
    std::lock_guard lock(handOffMutex);
    return uiClosing;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchApplication)

bool isUiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool runOnUiThread(std::function<void()> procedure)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        procedure();
        return true;
    }
    if (closing())
        return false;

    auto call = std::make_shared<PendingCall>();
    call->procedure = std::move(procedure);
    auto ticket = std::make_shared<JobTicket>();
    ticket->call = call;
    QMetaObject::invokeMethod(
        app,
        [ticket] {
            const std::shared_ptr<PendingCall> &job = ticket->call;
            {
                std::lock_guard lock(handOffMutex);
                if (job->abandoned)
                    return;
                job->started = true;
            }
            try {
                job->procedure();
            } catch (...) {
                job->error = std::current_exception();
            }
            {
                std::lock_guard lock(handOffMutex);
                job->finished = true;
            }
            handOffWake.notify_all();
        },
        Qt::QueuedConnection);
    ticket.reset();

    std::unique_lock lock(handOffMutex);
    handOffWake.wait(lock, [&] { return call->finished || call->released || (uiClosing && !call->started); });
    if (!call->finished) {
        call->abandoned = true;
        return false;
    }
    lock.unlock();
    if (call->error)
        std::rethrow_exception(call->error);
    return true;
}

bool postToUiThread(std::function<void()> procedure)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        procedure();
        return true;
    }
    if (closing())
        return false;
    QMetaObject::invokeMethod(
        app,
        [procedure = std::move(procedure)] {
            try {
                procedure();
            } catch (...) {
                reportUnhandledError(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    return true;
}
