/*
 * Runs one-shot events on a single background thread against the steady clock. schedule stores
 * each event in an id-keyed map under one mutex and wakes the thread. The thread picks the
 * earliest due event, sleeps until it is due, then runs it with the lock released. While it runs,
 * the thread records the event's owner so cancelOwner can wait for that event to finish. The
 * destructor sets a stop flag and joins the thread.
 */
#include "platform/tasks/TimerService.h"

#include "platform/tasks/UnhandledError.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

class ThreadTimerService final : public TimerService
{
public:
    // m_thread is declared last, so every other member is initialized before run() starts on it.
    ThreadTimerService() : m_thread([this] { run(); }) {}

    ~ThreadTimerService() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    Id schedule(const void *owner, std::chrono::milliseconds delay, std::function<void()> event) override
    {
        // For example, a 0 ms delay becomes 1 ms and a 2,000,000 ms delay becomes 1,000,000 ms.
        delay = std::clamp(delay, MinimumPeriod, MaximumPeriod);
        std::lock_guard lock(m_mutex);
        const Id id = ++m_lastId;
        m_events.emplace(id, Event{Clock::now() + delay, owner, std::move(event)});
        m_changed.notify_all();
        return id;
    }

    void cancel(Id id) override
    {
        std::lock_guard lock(m_mutex);
        m_events.erase(id);
    }

    void cancelOwner(const void *owner) override
    {
        std::unique_lock lock(m_mutex);
        std::erase_if(m_events, [owner](const auto &entry) { return entry.second.owner == owner; });
        // Inside an event, m_runningOwner is that event's own owner, so waiting here would never
        // end.
        if (std::this_thread::get_id() == m_thread.get_id())
            return;
        m_changed.wait(lock, [this, owner] { return m_runningOwner != owner; });
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Event
    {
        Clock::time_point due;
        const void *owner;
        std::function<void()> run;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_events.empty()) {
                m_changed.wait(lock);
                continue;
            }
            // A linear scan, since the map is ordered by id, not by due time.
            const auto next = std::min_element(m_events.begin(), m_events.end(), [](const auto &a, const auto &b) {
                return a.second.due < b.second.due;
            });
            // A copy: the event may be cancelled while the thread waits for it.
            const Clock::time_point due = next->second.due;
            if (Clock::now() < due) {
                // Loops back rather than running: a wake-up may mean a new earlier event or a
                // cancellation, so the earliest is found again.
                m_changed.wait_until(lock, due);
                continue;
            }
            Event event = std::move(next->second);
            m_events.erase(next);
            m_runningOwner = event.owner;
            lock.unlock();
            try {
                event.run();
            } catch (...) {
                // The service's thread must outlive a faulty event.
                reportUnhandledError(std::current_exception());
            }
            lock.lock();
            m_runningOwner = nullptr;
            // Wakes cancelOwner waiters as well as this loop.
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Id, Event> m_events;
    Id m_lastId = 0;
    const void *m_runningOwner = nullptr;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

TimerService &sharedTimerService()
{
    static ThreadTimerService service;
    return service;
}
