#pragma once

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>

#include <mutex>

// Counts failed attempts per client address in a sliding window. An address that has used up its
// attempts is refused everything the limiter guards until the oldest attempt leaves the window.
// Shared by the worker threads.
class AttemptLimiter
{
public:
    AttemptLimiter(int attempts, qint64 windowMs) : m_attempts(attempts), m_windowMs(windowMs) {}

    // False while the address has used up its attempts.
    bool allowed(const QHostAddress &address, const QDateTime &now = QDateTime::currentDateTimeUtc());
    void failed(const QHostAddress &address, const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    void forgetOld(QList<QDateTime> &times, const QDateTime &now) const;

    const int m_attempts;
    const qint64 m_windowMs;
    std::mutex m_mutex;
    QHash<QHostAddress, QList<QDateTime>> m_failures;
};
