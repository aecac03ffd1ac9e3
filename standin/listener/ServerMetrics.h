#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <array>
#include <atomic>
#include <optional>

// What this server process has done, for the /metrics page: calls by method and outcome, call
// latency, open connections, database errors. One per process, shared by every thread; each
// server process of a scaled-out installation is scraped on its own.
class ServerMetrics
{
public:
    enum class Outcome { Ok, Refused, BadRequest, Fault };

    static ServerMetrics &instance();

    void recordCall(const QString &method, Outcome outcome, double seconds);
    void connectionOpened() { ++m_openConnections; }
    void connectionClosed() { --m_openConnections; }
    void databaseError() { ++m_databaseErrors; }

    // The Prometheus text exposition. ordersStored is read from the database at this moment; none
    // when the database did not answer (orvane_database_up then says 0).
    QByteArray render(std::optional<qint64> ordersStored) const;

    // Upper bounds of the latency buckets, in seconds.
    static constexpr std::array<double, 11> bucketBounds{0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

private:
    struct Latency
    {
        std::array<quint64, bucketBounds.size()> buckets{};
        quint64 count = 0;
        double sum = 0;
    };

    mutable QMutex m_mutex;
    QHash<QString, std::array<quint64, 4>> m_calls; // by method, then by outcome
    QHash<QString, Latency> m_latency;
    std::atomic<qint64> m_openConnections{0};
    std::atomic<quint64> m_databaseErrors{0};
};
