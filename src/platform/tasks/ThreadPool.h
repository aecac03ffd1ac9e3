#pragma once

#include <functional>

class QThreadPool;

// The one pool every background step of the client runs on. Its threads are not the UI thread,
// so a step reaches the screen only through the hand-offs of UiThread.h.
QThreadPool *sharedThreadPool();

// Queues a step on the shared pool. An exception escaping the step is caught on the worker
// and passed to the unhandled-error reporter; it never leaves the worker thread.
void runInBackground(std::function<void()> step);
