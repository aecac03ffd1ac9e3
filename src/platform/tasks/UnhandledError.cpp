/*
 * Routes failures that nothing caught to one installed reporter, which is only ever called on the
 * UI thread. reportError delivers at once when already there and otherwise posts the delivery to
 * the UI queue. When no reporter is installed, or posting fails during shutdown, the message goes
 * to the warning log instead.
 */
#include "platform/tasks/UnhandledError.h"

#include "platform/tasks/UiThread.h"

#include <QDebug>

#include <mutex>

namespace {

std::mutex reporterMutex;
UnhandledErrorReporter installedReporter;

void deliver(const QString &message)
{
    // The reporter is copied under the lock and called after it is released, so a reporter that
    // installs another reporter does not deadlock on the non-recursive mutex.
    UnhandledErrorReporter reporter;
    {
        std::lock_guard lock(reporterMutex);
        reporter = installedReporter;
    }
    if (!reporter) {
        qWarning().noquote() << "Unhandled error:" << message;
        return;
    }
    try {
        reporter(message);
    } catch (...) {
        // The report itself failed; there is nowhere further to send it.
        qWarning().noquote() << "Unhandled error (report failed):" << message;
    }
}

} // namespace

void setUnhandledErrorReporter(UnhandledErrorReporter reporter)
{
    std::lock_guard lock(reporterMutex);
    installedReporter = std::move(reporter);
}

QString describeException(const std::exception_ptr &error)
{
    // A null pointer gives an empty message; otherwise rethrowing is the only way to reach the
    // exception object.
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
}

void reportUnhandledError(const std::exception_ptr &error)
{
    reportError(describeException(error));
}

void reportError(const QString &message)
{
    if (isUiThread())
        deliver(message);
    else if (!postToUiThread([message] { deliver(message); }))
        qWarning().noquote() << "Unhandled error during shutdown:" << message;
}
