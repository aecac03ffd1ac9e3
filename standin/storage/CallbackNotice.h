#pragma once

#include <QByteArray>
#include <QString>

// Whom a callback notification is for: every subscribed client, the clients of one customer
// account (by its code) or the clients of one user (by login name).
struct CallbackTarget
{
    enum class Kind { All, Account, User };

    Kind kind = Kind::All;
    QString value;

    static QString kindName(Kind kind);
    static bool kindFromName(const QString &name, Kind *kind);
};

// One notification as issued: its number in the database, its target and the JSON value it carries.
struct CallbackNotice
{
    qint64 id = 0;
    CallbackTarget target;
    QByteArray json;
};

// Who a subscribed connection is, found from the computer identity it subscribed with; empty for a
// connection that gave none (it receives only what goes to everybody).
struct CallbackSubscriber
{
    QString user;
    QString account;

    bool matches(const CallbackTarget &target) const;
};

// What became of one notification on one server: how many subscribed clients it was sent to and
// how many of them answered with JSON true.
struct CallbackOutcome
{
    qint64 id = 0;
    int reached = 0;
    int answered = 0;
};
