/*
 * Keeps each subscribed session with the subscriber it resolves to, sends each notification to the
 * matching ones, and gathers their answers into one outcome per notice id. deliver opens a
 * Delivery whose waiting set shrinks through settle as sessions answer or leave. finish, reached
 * from the last settle or from the timer, emits delivered once and drops the entry.
 */
#include "listener/CallbackHub.h"

#include "listener/RpcSession.h"
#include "platform/rpc/ChannelMessage.h"

#include <QTimer>

CallbackHub::CallbackHub(QObject *parent) : QObject(parent) {}

void CallbackHub::subscribe(RpcSession *session, const QString &machine, int account, const QString &token)
{
    std::optional<CallbackSubscriber> who;
    // With neither machine nor token, or with no resolver, nothing is resolved and a default
    // CallbackSubscriber is stored; insert replaces any earlier entry for the session.
    if ((!machine.isEmpty() || !token.isEmpty()) && m_resolver)
        who = m_resolver(machine, account, token);
    m_subscribers.insert(session, who.value_or(CallbackSubscriber{}));
}

void CallbackHub::unsubscribe(RpcSession *session)
{
    if (!m_subscribers.remove(session))
        return;
    QList<qint64> owed;
    for (auto it = m_deliveries.cbegin(); it != m_deliveries.cend(); ++it) {
        if (it->waiting.contains(session))
            owed.append(it.key());
    }
    // Ids are collected first because settle may reach finish, which erases from m_deliveries
    // while it would still be iterated.
    for (qint64 id : owed)
        settle(id, session, false);
}

void CallbackHub::answered(RpcSession *session, qint64 noticeId, bool isTrue)
{
    settle(noticeId, session, isTrue);
}

void CallbackHub::deliver(const CallbackNotice &notice)
{
    Delivery delivery;
    delivery.outcome.id = notice.id;
    QList<RpcSession *> receivers;
    for (auto it = m_subscribers.cbegin(); it != m_subscribers.cend(); ++it) {
        if (it->matches(notice.target))
            receivers.append(it.key());
    }
    delivery.outcome.reached = int(receivers.size());
    delivery.waiting = QSet<RpcSession *>(receivers.cbegin(), receivers.cend());
    if (receivers.isEmpty()) {
        emit delivered(delivery.outcome);
        return;
    }
    m_deliveries.insert(notice.id, delivery);
    // One frame for all of them.
    const QByteArray frame = ChannelMessage::notify(channelName.toString(), notice.json).toFrame();
    for (RpcSession *session : std::as_const(receivers))
        session->sendNotice(notice.id, frame);
    // The timer captures only the id: if every answer came first, finish finds no entry and
    // delivered is not emitted twice.
    QTimer::singleShot(m_answerTimeout, this, [this, id = notice.id] { finish(id); });
}

void CallbackHub::settle(qint64 noticeId, RpcSession *session, bool isTrue)
{
    auto it = m_deliveries.find(noticeId);
    // A session that is not waiting is ignored, as with a repeated answer or one that arrives
    // after the timeout.
    if (it == m_deliveries.end() || !it->waiting.remove(session))
        return;
    if (isTrue)
        ++it->outcome.answered;
    if (it->waiting.isEmpty())
        finish(noticeId);
}

void CallbackHub::finish(qint64 noticeId)
{
    auto it = m_deliveries.find(noticeId);
    if (it == m_deliveries.end())
        return;
    const CallbackOutcome outcome = it->outcome;
    m_deliveries.erase(it);
    emit delivered(outcome);
}
