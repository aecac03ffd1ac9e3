#include "platform/tasks/Arkaplan.h"

#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/UiThread.h"
#include "platform/tasks/UnhandledError.h"

#include <QThreadPool>

#include <exception>

namespace ArkaplanDetail {

void start(QPointer<QObject> context, std::function<void()> work, std::function<void()> completion)
{
    // The task owns both steps: the caller usually drops the TAwait right after Await.
    sharedThreadPool()->start([context, work = std::move(work), completion = std::move(completion)] {
        std::exception_ptr escaped;
        try {
            if (work)
                work();
        } catch (...) {
            escaped = std::current_exception();
        }
        // The pointer is only read on the UI thread, where the context object lives and dies.
        postToUiThread([context, completion, escaped] {
            if (!context) {
                if (escaped)
                    reportUnhandledError(escaped);
                return;
            }
            try {
                if (completion)
                    completion();
            } catch (...) {
                reportUnhandledError(std::current_exception());
            }
            // Reported after the completion step, so the screen has left its busy state first.
            if (escaped)
                reportUnhandledError(escaped);
        });
    });
}

} // namespace ArkaplanDetail
