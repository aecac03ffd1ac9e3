/*
 * Posts callback notifications to the store. issue snapshots the live servers, posts, then polls
 * the store every 50 ms until each of them has reported or the wait has run out, and sums the
 * reports. announce posts without waiting and logs a storage failure instead of throwing it.
 */
#include "callback/CallbackNotices.h"

#include "storage/CallbackStore.h"
#include "storage/StorageError.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace CallbackNotices {

Result issue(Database &database, const CallbackTarget &target, const QByteArray &json, std::chrono::milliseconds wait)
{
    CallbackStore store(database);
    // Taken before posting, so a server that goes live afterwards is neither waited for nor
    // counted as silent.
    const QSet<QString> servers = store.liveServers();
    Result result;
    result.id = store.post(target, json).id;
    result.servers = int(servers.size());
    QElapsedTimer waited;
    waited.start();
    QHash<QString, CallbackOutcome> reports;
    for (;;) {
        reports = store.reports(result.id);
        bool complete = true;
        for (const QString &server : servers)
            complete = complete && reports.contains(server);
        // The reports are always read at least once, so a zero wait still counts whatever has
        // already arrived.
        if (complete || waited.elapsed() >= wait.count())
            break;
        QThread::msleep(50);
    }
    // reached and answered are summed over every report received, including any from a server
    // outside the snapshot.
    for (auto it = reports.cbegin(); it != reports.cend(); ++it) {
        result.reached += it->reached;
        result.answered += it->answered;
    }
    // silent counts the snapshot's servers that had not reported when the loop ended.
    for (const QString &server : servers)
        result.silent += reports.contains(server) ? 0 : 1;
    return result;
}

void announce(Database &database, const CallbackTarget &target, const QByteArray &json)
{
    try {
        CallbackStore(database).post(target, json);
    } catch (const StorageError &e) {
        qWarning().noquote() << u"callback notification to %1 not issued: %2"_s.arg(describe(target), e.message());
    }
}

QString describe(const CallbackTarget &target)
{
    switch (target.kind) {
    case CallbackTarget::Kind::All:
        return u"all clients"_s;
    case CallbackTarget::Kind::Account:
        return u"account "_s + target.value;
    case CallbackTarget::Kind::User:
        return u"user "_s + target.value;
    }
    // Reached only for a kind value outside the three listed cases.
    return {};
}

} // namespace CallbackNotices
