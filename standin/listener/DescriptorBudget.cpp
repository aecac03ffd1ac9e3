#include "listener/DescriptorBudget.h"

#include <QDir>

#include <sys/resource.h>

#include <algorithm>

DescriptorBudget &DescriptorBudget::instance()
{
    static DescriptorBudget budget;
    return budget;
}

void DescriptorBudget::configure(int reserve)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const auto soft = int(std::min<rlim_t>(limit.rlim_cur, 1 << 24));
    const int open = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    m_limit = soft;
    m_capacity = std::max(0, soft - open - reserve);
}

bool DescriptorBudget::acquire()
{
    const int capacity = m_capacity.load();
    if (capacity < 0) {
        ++m_inUse;
        return true;
    }
    int used = m_inUse.load();
    do {
        if (used >= capacity)
            return false;
    } while (!m_inUse.compare_exchange_weak(used, used + 1));
    return true;
}

void DescriptorBudget::release()
{
    --m_inUse;
}

int DescriptorBudget::reserveFor(int workers)
{
    // Per worker: its thread's wake-up descriptor and a database connection (the file, its
    // journal or WAL and shared memory, or a socket); then backups, logs and the listeners.
    return 64 + 6 * workers;
}
