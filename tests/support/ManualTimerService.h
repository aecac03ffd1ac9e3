#pragma once

#include "platform/tasks/TimerService.h"

#include <QList>

#include <algorithm>

// A timer service whose clock is the test: events wait until the test fires them, on the test's
// thread, in the order they were scheduled.
class ManualTimerService : public TimerService
{
public:
    struct Pending
    {
        Id id;
        const void *owner;
        std::chrono::milliseconds delay;
        std::function<void()> event;
    };

    Id schedule(const void *owner, std::chrono::milliseconds delay, std::function<void()> event) override
    {
        delay = std::clamp(delay, MinimumPeriod, MaximumPeriod);
        m_pending.append({++m_lastId, owner, delay, std::move(event)});
        return m_lastId;
    }

    void cancel(Id id) override
    {
        m_pending.removeIf([id](const Pending &p) { return p.id == id; });
    }

    void cancelOwner(const void *owner) override
    {
        m_pending.removeIf([owner](const Pending &p) { return p.owner == owner; });
    }

    // Runs the oldest pending event; false when none is pending.
    bool fire()
    {
        if (m_pending.isEmpty())
            return false;
        const Pending next = m_pending.takeFirst();
        next.event();
        return true;
    }

    // Fires count events, or fewer when the events run out; returns how many ran.
    int fire(int count)
    {
        int fired = 0;
        while (fired < count && fire())
            ++fired;
        return fired;
    }

    const QList<Pending> &pending() const { return m_pending; }

private:
    QList<Pending> m_pending;
    Id m_lastId = 0;
};
