#pragma once

#include <atomic>

// The file descriptors the server may spend on connections, shared by the method port and the web
// host. The rest stay in reserve for what the process itself needs (database files, worker
// threads, backups): when connections took the last one, a new thread could not start and the
// whole server ended. A connection beyond the budget is accepted and closed at once.
class DescriptorBudget
{
public:
    static DescriptorBudget &instance();

    // Raises the soft descriptor limit to the hard one and keeps reserve descriptors, besides those
    // open now, out of the connections' reach. Until it is called the budget is unlimited.
    void configure(int reserve);

    // Takes a place for one connection; false when none is left.
    bool acquire();
    void release();

    int capacity() const { return m_capacity.load(); }
    int inUse() const { return m_inUse.load(); }
    // The soft limit after configure(), 0 before.
    int descriptorLimit() const { return m_limit.load(); }

    // What the process needs besides its connections with this many workers.
    static int reserveFor(int workers);

private:
    std::atomic<int> m_capacity{-1}; // -1: unlimited
    std::atomic<int> m_inUse{0};
    std::atomic<int> m_limit{0};
};
