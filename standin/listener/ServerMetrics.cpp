/*
 * Keeps per-process call counts, latency histograms and a few gauges, and renders them as
 * Prometheus text on demand. recordCall changes the two per-method hashes under the mutex, while
 * the connection and database-error counters are atomics changed without it. render takes the same
 * mutex and walks a sorted copy of the method names, so lines come out in the same order on every
 * scrape.
 */
#include "listener/ServerMetrics.h"

#include <QMutexLocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the Outcome enum's value, so the order here must match Ok, Refused, BadRequest,
// Fault.
const std::array<const char *, 4> outcomeNames{"ok", "refused", "bad_request", "fault"};

QByteArray label(const QString &value)
{
    QByteArray text = value.toUtf8();
    // Backslash is escaped first; escaping it later would double the backslashes that the quote
    // and newline escapes add. For example, a"b becomes a\"b.
    text.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return text;
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 12);
}

void header(QByteArray &out, const char *name, const char *type, const char *help)
{
    out += "# HELP "_ba + name + ' ' + help + "\n# TYPE "_ba + name + ' ' + type + '\n';
}

} // namespace

ServerMetrics &ServerMetrics::instance()
{
    static ServerMetrics metrics;
    return metrics;
}

void ServerMetrics::recordCall(const QString &method, Outcome outcome, double seconds)
{
    QMutexLocker lock(&m_mutex);
    // operator[] creates a zeroed entry for a new method, and the next line does the same in
    // m_latency, so both hashes gain the same keys together.
    ++m_calls[method][size_t(outcome)];
    Latency &latency = m_latency[method];
    // lower_bound finds the first bound not below seconds, so a value on a bound counts in that
    // bucket: 0.03 and 0.05 both land in index 3 (0.05). Anything above 10 s gets no bucket and
    // shows only in the +Inf line, through count.
    const auto bucket = std::lower_bound(bucketBounds.cbegin(), bucketBounds.cend(), seconds);
    if (bucket != bucketBounds.cend())
        ++latency.buckets[size_t(bucket - bucketBounds.cbegin())];
    ++latency.count;
    latency.sum += seconds;
}

QByteArray ServerMetrics::render(std::optional<qint64> ordersStored) const
{
    QByteArray out;
    QMutexLocker lock(&m_mutex);
    QStringList methods = m_calls.keys();
    methods.sort();

    header(out, "orvane_calls_total", "counter", "Server-method calls answered, by method and outcome.");
    for (const QString &method : std::as_const(methods)) {
        const std::array<quint64, 4> &counts = m_calls[method];
        for (size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] > 0)
                out += "orvane_calls_total{method=\"" + label(method) + "\",outcome=\"" + outcomeNames[i] + "\"} " +
                       QByteArray::number(counts[i]) + '\n';
        }
    }

    header(out, "orvane_call_duration_seconds", "histogram", "Time from a call's arrival to its answer.");
    for (const QString &method : std::as_const(methods)) {
        const Latency &latency = m_latency[method];
        const QByteArray name = label(method);
        quint64 cumulative = 0;
        for (size_t i = 0; i < bucketBounds.size(); ++i) {
            // Buckets are stored per interval and summed here because each le line must count
            // every call at or below its bound.
            cumulative += latency.buckets[i];
            out += "orvane_call_duration_seconds_bucket{method=\"" + name + "\",le=\"" + number(bucketBounds[i]) +
                   "\"} " + QByteArray::number(cumulative) + '\n';
        }
        out += "orvane_call_duration_seconds_bucket{method=\"" + name + "\",le=\"+Inf\"} " +
               QByteArray::number(latency.count) + '\n';
        out += "orvane_call_duration_seconds_sum{method=\"" + name + "\"} " + number(latency.sum) + '\n';
        out +=
            "orvane_call_duration_seconds_count{method=\"" + name + "\"} " + QByteArray::number(latency.count) + '\n';
    }

    header(out, "orvane_open_connections", "gauge", "Server-method connections open now.");
    out += "orvane_open_connections " + QByteArray::number(m_openConnections.load()) + '\n';
    header(out, "orvane_database_up", "gauge", "Whether the database answered this scrape.");
    // Whether ordersStored is present is the only sign that the database answered; the orders
    // gauge is left out entirely when it did not.
    out += "orvane_database_up "_ba + (ordersStored ? '1' : '0') + '\n';
    if (ordersStored) {
        header(out, "orvane_orders_stored", "gauge", "Orders in the database.");
        out += "orvane_orders_stored " + QByteArray::number(*ordersStored) + '\n';
    }
    header(out, "orvane_database_errors_total", "counter", "Database steps that failed.");
    out += "orvane_database_errors_total " + QByteArray::number(m_databaseErrors.load()) + '\n';
    return out;
}
