#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// A signed-in client's session as the admin command lists it.
struct SignedInSession
{
    int id = 0;
    int userId = 0;
    QString userName;
    QString peer;
    QDateTime started;
    QDateTime used;
};

// Sign-in sessions and failed sign-ins, in the database so that every server on it sees the same.
// A session is known by a random token the client holds; the database keeps only its digest. Times
// are milliseconds since the epoch, given by the caller so tests can move them.
class SessionStore
{
public:
    // A working day without a call ends a session.
    static constexpr qint64 idleLimitMs = 10LL * 60 * 60 * 1000;
    // How stale the recorded last use may grow before a call writes it again.
    static constexpr qint64 touchIntervalMs = 60 * 1000;
    // The allowed number of failures within one window locks the user (or the address, which an
    // office may share) for a window from the failure that made the number.
    static constexpr int userFailuresAllowed = 5;
    static constexpr int addressFailuresAllowed = 20;
    static constexpr qint64 failureWindowMs = 15LL * 60 * 1000;

    explicit SessionStore(Database &database) : m_database(database) {}

    static qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

    // Starts a session for the user; returns its token (64 hexadecimal digits). Sessions idle too
    // long are dropped on the way.
    QString start(int userId, const QString &peer, qint64 now = nowMs());
    // Records a use of the session now, when the recorded one is a minute old or more: every call
    // reads the session, only one a minute writes it.
    void touch(const QString &token, qint64 used, qint64 now = nowMs());
    // Ends the session of a token; false when there was none.
    bool end(const QString &token);
    // Ends one session by its number, or every session of a user by login name; returns how many.
    int endById(int id);
    int endForUser(const QString &userName);
    // The live sessions, oldest first.
    QList<SignedInSession> list(qint64 now = nowMs()) const;

    // When the user or the address may try again, if either has used up its failures.
    std::optional<qint64> lockedUntil(std::optional<int> userId, const QString &peer, qint64 now = nowMs()) const;
    // A failed sign-in of a user (nullopt: no such user) from an address (empty: not known).
    void failed(std::optional<int> userId, const QString &peer, qint64 now = nowMs());
    // A sign-in that succeeded clears the user's failures (not the address's).
    void succeeded(int userId);

private:
    Database &m_database;
};
