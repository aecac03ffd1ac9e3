#pragma once

#include <chrono>
#include <functional>

// One-shot timer events that run on a thread of the service, not on the UI thread: what a control
// that steps itself every few milliseconds re-arms after each step. An event runs at most once;
// events run one after the other.
class TimerService
{
public:
    using Id = unsigned long long;

    // The range of delays the service keeps; a delay outside it is clamped to it.
    static constexpr std::chrono::milliseconds MinimumPeriod{1};
    static constexpr std::chrono::milliseconds MaximumPeriod{1000000};

    virtual ~TimerService() = default;

    // Runs event once after delay. owner groups the events of one object for cancelOwner. Never 0.
    virtual Id schedule(const void *owner, std::chrono::milliseconds delay, std::function<void()> event) = 0;
    // The event will not start; one that runs already is not waited for.
    virtual void cancel(Id id) = 0;
    // No event of owner will start, and none runs any more when this returns (unless called from
    // an event of the service, which cannot wait for itself). For an owner going away.
    virtual void cancelOwner(const void *owner) = 0;
};

// The service every control uses unless it is given another: one thread on the steady clock.
TimerService &sharedTimerService();
