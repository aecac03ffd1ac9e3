#include "ThreadPool.h"

#include "UnhandledError.h"

#include <QThreadPool>

#include <exception>

QThreadPool *sharedThreadPool()
{
    // Several list pages load at the same time, each blocking on its own server call; a few
    // more threads than cores keeps one slow call from holding back the others.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(qMax(8, QThread::idealThreadCount() * 2));
        pool.setObjectName(QStringLiteral("orvane-background"));
        return true;
    }();
    Q_UNUSED(configured);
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
