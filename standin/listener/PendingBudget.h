#pragma once

#include <QHash>
#include <QHostAddress>

// Bytes of frames received but not yet complete, in all and per client address. Every session
// takes from it before it keeps more, so connections that send most of a large frame and stop
// cannot together hold more memory than the caps.
class PendingBudget
{
public:
    PendingBudget(qint64 total, qint64 perAddress) : m_total(total), m_perAddress(perAddress) {}

    // Lets peer keep bytes more; false (and nothing taken) when either cap would be passed.
    bool take(const QHostAddress &peer, qint64 bytes);
    void give(const QHostAddress &peer, qint64 bytes);

    qint64 held() const { return m_held; }

private:
    qint64 m_total;
    qint64 m_perAddress;
    qint64 m_held = 0;
    QHash<QHostAddress, qint64> m_heldBy;
};
