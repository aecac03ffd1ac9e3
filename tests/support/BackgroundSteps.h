#pragma once

#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/UiThread.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThreadPool>

#include <memory>

// Waits until no background step runs on the shared pool and the UI thread has run every completion
// the steps handed over, again while those completions start new steps. A screen has then taken in
// all it asked for: what has not shown by now cannot come from a step already started. False when
// the steps do not settle in time.
inline bool waitForBackgroundSteps(int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    const auto left = [&deadline] { return int(deadline.remainingTime()); };
    for (;;) {
        if (!QTest::qWaitFor([] { return sharedThreadPool()->activeThreadCount() == 0; }, left()))
            return false;
        // Hand-offs reach the UI thread in the order they were posted: this one runs after theirs.
        auto reached = std::make_shared<bool>(false);
        postToUiThread([reached] { *reached = true; });
        if (!QTest::qWaitFor([reached] { return *reached; }, left()))
            return false;
        if (sharedThreadPool()->activeThreadCount() == 0)
            return true;
    }
}
