#include "listener/RpcServe.h"

#include "listener/RpcLog.h"
#include "listener/RpcServer.h"

#include <QCoreApplication>

void preferPlainEventLoop()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

void installServerLogFormat()
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddTHH:mm:ss.zzz} %{type} %{category}: %{message}"));
}

int runRpcServe(const RpcServerOptions &options, const MethodRegistry &registry, const ServeAttachment &attach)
{
    installServerLogFormat();
    QString error;
    RpcServer server(registry, options);
    if (!server.start(&error)) {
        qCCritical(rpcLog).noquote() << error;
        return 1;
    }
    std::unique_ptr<QObject> attached;
    if (attach) {
        attached = attach(server);
        if (!attached)
            return 1;
    }
    return QCoreApplication::exec();
}
