/*
 * Keeps a running total and a per-address sum. take() commits only when both caps hold. give()
 * subtracts and drops an address once its sum reaches zero or below.
 */
#include "listener/PendingBudget.h"

bool PendingBudget::take(const QHostAddress &peer, qint64 bytes)
{
    qint64 &mine = m_heldBy[peer];
    if (m_held + bytes > m_total || mine + bytes > m_perAddress) {
        // operator[] has just inserted a zero entry for a new peer, so a refused first take
        // removes it again.
        if (mine == 0)
            m_heldBy.remove(peer);
        return false;
    }
    mine += bytes;
    m_held += bytes;
    return true;
}

void PendingBudget::give(const QHostAddress &peer, qint64 bytes)
{
    const auto found = m_heldBy.find(peer);
    if (found == m_heldBy.end())
        return;
    *found -= bytes;
    m_held -= bytes;
    if (*found <= 0)
        m_heldBy.erase(found);
}
