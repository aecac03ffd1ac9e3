/*
 * Keeps each address's failure times; both public calls first drop times older than the window,
 * under one mutex, so the count covers only recent failures.
 */
#include "methods/AttemptLimiter.h"

void AttemptLimiter::forgetOld(QList<QDateTime> &times, const QDateTime &now) const
{
    // Times are appended in order, so pruning can stop at the first one still inside the window.
    while (!times.isEmpty() && times.first().msecsTo(now) >= m_windowMs)
        times.removeFirst();
}

bool AttemptLimiter::allowed(const QHostAddress &address, const QDateTime &now)
{
    std::lock_guard lock(m_mutex);
    auto it = m_failures.find(address);
    if (it == m_failures.end())
        return true;
    forgetOld(*it, now);
    if (it->isEmpty()) {
        m_failures.erase(it);
        return true;
    }
    // With 5 attempts allowed, five failures still inside the window refuse the address.
    return it->size() < m_attempts;
}

void AttemptLimiter::failed(const QHostAddress &address, const QDateTime &now)
{
    std::lock_guard lock(m_mutex);
    QList<QDateTime> &times = m_failures[address];
    forgetOld(times, now);
    times.append(now);
}
