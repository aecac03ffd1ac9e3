#pragma once

#include <QString>

#include <exception>
#include <functional>

// Where a failure goes that no step caught: the application installs its general error report
// here. The reporter always runs on the UI thread.
using UnhandledErrorReporter = std::function<void(const QString &message)>;

// nullptr restores the default, which writes the message to the warning log.
void setUnhandledErrorReporter(UnhandledErrorReporter reporter);

// The message of a caught exception: what() of a standard exception, otherwise a generic text.
QString describeException(const std::exception_ptr &error);

// Hands the failure to the reporter on the UI thread; from the UI thread it reports at once.
void reportUnhandledError(const std::exception_ptr &error);

// The same for a failure that came back as a value: its own text goes to the general error report.
void reportError(const QString &message);
