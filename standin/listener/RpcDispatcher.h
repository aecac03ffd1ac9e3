#pragma once

#include "listener/MethodRegistry.h"

#include <QByteArray>
#include <QString>

struct ServerMethodInfo;

// Answers one received frame item: hello, prepare and execute against the method catalogue and the
// registry of implemented methods. Stateless and read-only, so every connection thread shares one.
class RpcDispatcher
{
public:
    struct Reply
    {
        QByteArray frame;
        bool closeAfter = false; // the stream cannot be trusted any more (malformed frame)
    };

    RpcDispatcher(const MethodRegistry &registry, QString serverName);

    Reply handle(const QByteArray &item, const CallContext &context) const;

    const QString &serverName() const { return m_serverName; }

private:
    QByteArray execute(const ServerMethodInfo &method, QList<RpcValue> args, const CallContext &context) const;

    const MethodRegistry &m_registry;
    QString m_serverName;
};
