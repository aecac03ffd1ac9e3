/*
 * Keeps sessions and sign-in failures in two tables, with each write in its own Transaction and
 * each read on the plain connection. start stores the digest of a fresh token and sweeps idle
 * sessions. touch, end and the other ending methods find rows by that digest, by id or by user
 * name. lockedUntil reads back the failures that failed records and succeeded clears, with the
 * same two-window cut-off on both sides.
 */
#include "storage/SessionStore.h"

#include "storage/Database.h"
#include "storage/PasswordHash.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString SessionStore::start(int userId, const QString &peer, qint64 now)
{
    const QString token = PasswordHash::randomToken();
    Transaction transaction(m_database);
    // Idle rows are deleted only here, when a session starts; list filters by the same limit, so a
    // row left until then is not shown.
    Sql expired(transaction.db(), u"DELETE FROM sessions WHERE used_ms <= ?"_s);
    expired.bind(now - idleLimitMs).exec();
    Sql insert(transaction.db(),
               u"INSERT INTO sessions (token_hash, user_id, peer, started_ms, used_ms) VALUES (?, ?, ?, ?, ?)"_s);
    // Only the digest is stored; the plain token exists only in the return value.
    insert.bind(PasswordHash::digest(token)).bind(userId).bind(peer).bind(now).bind(now).exec();
    transaction.commit();
    return token;
}

void SessionStore::touch(const QString &token, qint64 used, qint64 now)
{
    // Calls do not queue for a write each.
    if (now - used < touchIntervalMs)
        return;
    Transaction transaction(m_database);
    // The used_ms < ? guard keeps an earlier now from overwriting a later time written by a
    // concurrent call.
    Sql update(transaction.db(), u"UPDATE sessions SET used_ms = ? WHERE token_hash = ? AND used_ms < ?"_s);
    update.bind(now).bind(PasswordHash::digest(token)).bind(now).exec();
    transaction.commit();
}

bool SessionStore::end(const QString &token)
{
    Transaction transaction(m_database);
    Sql drop(transaction.db(), u"DELETE FROM sessions WHERE token_hash = ?"_s);
    drop.bind(PasswordHash::digest(token)).exec();
    // Read before commit, while the statement still holds its result.
    const bool ended = drop.rowsAffected() > 0;
    transaction.commit();
    return ended;
}

int SessionStore::endById(int id)
{
    Transaction transaction(m_database);
    Sql drop(transaction.db(), u"DELETE FROM sessions WHERE id = ?"_s);
    drop.bind(id).exec();
    const int ended = drop.rowsAffected();
    transaction.commit();
    return ended;
}

int SessionStore::endForUser(const QString &userName)
{
    Transaction transaction(m_database);
    Sql drop(transaction.db(), u"DELETE FROM sessions WHERE user_id IN (SELECT id FROM users WHERE name = ?)"_s);
    drop.bind(userName).exec();
    const int ended = drop.rowsAffected();
    transaction.commit();
    return ended;
}

QList<SignedInSession> SessionStore::list(qint64 now) const
{
    Sql query(m_database.connection(),
              u"SELECT s.id, s.user_id, u.name, s.peer, s.started_ms, s.used_ms FROM sessions s "
              "JOIN users u ON u.id = s.user_id WHERE s.used_ms > ? ORDER BY s.started_ms, s.id"_s);
    query.bind(now - idleLimitMs).exec();
    QList<SignedInSession> result;
    while (query.next()) {
        SignedInSession s;
        s.id = query.value(0).toInt();
        s.userId = query.value(1).toInt();
        s.userName = query.value(2).toString();
        s.peer = query.value(3).toString();
        s.started = QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong());
        s.used = QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong());
        result.append(s);
    }
    return result;
}

std::optional<qint64> SessionStore::lockedUntil(std::optional<int> userId, const QString &peer, qint64 now) const
{
    struct Rule
    {
        QString column;
        QVariant value;
        int allowed;
    };
    QList<Rule> rules;
    // The user and the address are checked as separate rules, and the latest lock end of either is
    // returned; with neither given, nullopt.
    if (userId)
        rules.append({u"user_id"_s, *userId, userFailuresAllowed});
    if (!peer.isEmpty())
        rules.append({u"peer"_s, peer, addressFailuresAllowed});
    std::optional<qint64> until;
    for (const Rule &rule : std::as_const(rules)) {
        // A lock starts with the failure that makes the allowed number within one window and lasts
        // a window from it; only a window and a lock back can matter.
        Sql query(m_database.connection(),
                  u"SELECT failed_ms FROM sign_in_failures WHERE %1 = ? AND failed_ms > ? ORDER BY failed_ms"_s.arg(
                      rule.column));
        // Failures at most two windows old are enough: a lock lasts one window from a failure that
        // closes a run of failures spanning less than one window.
        query.bind(rule.value).bind(now - 2 * failureWindowMs).exec();
        QList<qint64> times;
        while (query.next())
            times.append(query.value(0).toLongLong());
        // Slides a run of allowed failures over the sorted times. For allowed 5 and failures at 0,
        // 1, 2, 3 and 4 minutes with now at 10 minutes, times[4] - times[0] is 4 minutes, under
        // 15, and 4 + 15 > 10, so the lock ends at 19 minutes. With fewer failures than allowed,
        // the loop does not run.
        for (qsizetype i = rule.allowed - 1; i < times.size(); ++i) {
            if (times.at(i) - times.at(i - rule.allowed + 1) < failureWindowMs && times.at(i) + failureWindowMs > now)
                until = std::max(until.value_or(0), times.at(i) + failureWindowMs);
        }
    }
    return until;
}

void SessionStore::failed(std::optional<int> userId, const QString &peer, qint64 now)
{
    Transaction transaction(m_database);
    // Pruned at the same two-window bound that lockedUntil reads, so the table holds only failures
    // that can still matter.
    Sql old(transaction.db(), u"DELETE FROM sign_in_failures WHERE failed_ms <= ?"_s);
    old.bind(now - 2 * failureWindowMs).exec();
    Sql insert(transaction.db(), u"INSERT INTO sign_in_failures (user_id, peer, failed_ms) VALUES (?, ?, ?)"_s);
    // An unknown user is stored as NULL; an unknown address is stored as an empty text, through
    // Sql::storable.
    insert.bind(userId ? QVariant(*userId) : QVariant()).bind(peer).bind(now).exec();
    transaction.commit();
}

void SessionStore::succeeded(int userId)
{
    Transaction transaction(m_database);
    // Only rows with the user's id go; failures recorded for the address stay and still count for
    // it.
    Sql clear(transaction.db(), u"DELETE FROM sign_in_failures WHERE user_id = ?"_s);
    clear.bind(userId).exec();
    transaction.commit();
}
