#pragma once

#include "storage/CallbackNotice.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

class RpcSession;

// The subscribed connections of one server and the notifications on their way to them. Lives on
// the listener's thread, like the sessions: a notification is written to every subscriber it is
// for, and its outcome is reported once all of them have answered, have gone, or the answer time
// has run out.
class CallbackHub : public QObject
{
    Q_OBJECT

public:
    // Finds who subscribes, by the session token (or, where old clients are let in, the computer
    // identity), and the account he acts for (0: the user's own, or an account the user may not act
    // for); nullopt for a subscriber nobody can tell.
    using Resolver =
        std::function<std::optional<CallbackSubscriber>(const QString &machine, int account, const QString &token)>;

    // The one channel clients subscribe to.
    static constexpr QStringView channelName = u"Dervan";

    explicit CallbackHub(QObject *parent = nullptr);

    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }
    void setAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }

    // The session subscribes, as the computer given (may be empty) and with the token of its user's
    // session (may be empty), for the account it acts for. A
    // session subscribed already takes the new identity, as after the choice of another customer.
    void subscribe(RpcSession *session, const QString &machine, int account, const QString &token);
    // The session withdrew or went away: what it still owed counts as not answered.
    void unsubscribe(RpcSession *session);

    int subscriberCount() const { return int(m_subscribers.size()); }

    // The session's answer to a notification it was sent.
    void answered(RpcSession *session, qint64 noticeId, bool isTrue);

    // Sends the notification to every subscriber it is for; delivered() follows, at once when
    // there is nobody to send it to.
    void deliver(const CallbackNotice &notice);

signals:
    void delivered(const CallbackOutcome &outcome);

private:
    struct Delivery
    {
        QSet<RpcSession *> waiting;
        CallbackOutcome outcome;
    };

    void settle(qint64 noticeId, RpcSession *session, bool isTrue);
    void finish(qint64 noticeId);

    Resolver m_resolver;
    std::chrono::milliseconds m_answerTimeout{5000};
    QHash<RpcSession *, CallbackSubscriber> m_subscribers;
    QHash<qint64, Delivery> m_deliveries;
};
