#pragma once

#include <functional>

// Hand-offs from background steps to the UI thread (the thread of the application object).
// Both are safe without an application object and while it shuts down: they never hang.

// True on the thread of the application object; false without one.
bool isUiThread();

// Synchronous hand-off: runs the procedure on the UI thread and waits until it has run.
// On the UI thread itself, and when no application object exists, it runs at once in place.
// An exception thrown by the procedure is carried back and rethrown to the caller.
// Returns false, without running the procedure, when the application is shutting down and its
// event loop will not run it any more.
bool runOnUiThread(std::function<void()> procedure);

// Queued hand-off: puts the procedure into the UI thread's queue and returns at once, also when
// called on the UI thread. Without an application object it runs at once in place. Returns false
// when the application is shutting down; the procedure is then dropped. An exception thrown by
// the procedure goes to the unhandled-error reporter.
bool postToUiThread(std::function<void()> procedure);
