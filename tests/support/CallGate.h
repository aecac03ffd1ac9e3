#pragma once

#include <QSemaphore>

// Holds server calls back until the test opens it; from then on every call passes. Calls held by a
// test that failed before opening it pass after half a minute, so the server can still stop.
class CallGate
{
public:
    void open() { m_open.release(); }
    // In the server's method, on the server's thread.
    void pass()
    {
        if (m_open.tryAcquire(1, 30000))
            m_open.release();
    }

private:
    QSemaphore m_open;
};
