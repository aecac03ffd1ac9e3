#include "platform/tasks/ThreadPool.h"

#include "platform/tasks/UnhandledError.h"

#include <QThread>
#include <QThreadPool>

#include <exception>

namespace {

struct BackgroundPool : QThreadPool
{
    BackgroundPool()
    {
        // Several list pages load at the same time, each blocking on its own server call; more
        // threads than cores keeps one slow call from holding back the others.
        setMaxThreadCount(qMax(8, QThread::idealThreadCount() * 2));
        setObjectName(QStringLiteral("orvane-background"));
    }
};

} // namespace

QThreadPool *sharedThreadPool()
{
    static BackgroundPool pool;
    return &pool;
}

void runInBackground(std::function<void()> step)
{
    sharedThreadPool()->start([step = std::move(step)] {
        try {
            step();
        } catch (...) {
            reportUnhandledError(std::current_exception());
        }
    });
}
