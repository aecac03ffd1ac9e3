#pragma once

#include "listener/MethodRegistry.h"
#include "listener/ServerMetrics.h"
#include "platform/rpc/ChannelMessage.h"

#include <QByteArray>
#include <QString>

#include <variant>

struct ServerMethodInfo;

// Answers one received frame item: hello, prepare and execute against the method catalogue and the
// registry of implemented methods. Stateless and read-only, so every thread shares one.
class RpcDispatcher
{
public:
    struct Reply
    {
        QByteArray frame;
        bool closeAfter = false; // the stream cannot be trusted any more (malformed frame)
    };

    // An execute request that passed the framing checks: the method runs it.
    struct Call
    {
        const ServerMethodInfo *method = nullptr;
        QList<RpcValue> args;
    };

    // A message of the callback channel; the session keeps the channel's state.
    struct Channel
    {
        ChannelMessage message;
    };

    // A greeting: the reply, and the token of the client's session that the connection carries from
    // here on.
    struct Greeting
    {
        Reply reply;
        QString token;
    };

    using Accepted = std::variant<Reply, Call, Channel, Greeting>;

    RpcDispatcher(const MethodRegistry &registry, QString serverName);

    // The answer to everything that costs nothing (a greeting, a preparation, a malformed item), the
    // call an execute asks for, to be run with execute() where the work may wait, or a channel message.
    Accepted accept(const QByteArray &item, const CallContext &context) const;
    Reply execute(Call call, const CallContext &context) const;

    const QString &serverName() const { return m_serverName; }

private:
    Reply run(Call call, const CallContext &context, ServerMetrics::Outcome *outcome) const;

    const MethodRegistry &m_registry;
    QString m_serverName;
};
