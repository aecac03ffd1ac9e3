/*
 * Sets up the process's logging and event loop and runs the listener. runRpcServe installs the
 * one-line log format, starts an RpcServer, lets the attachment hook add its objects, and then
 * blocks in the application's event loop until it quits.
 */
#include "listener/RpcServe.h"

#include "listener/ControlText.h"
#include "listener/RpcLog.h"
#include "listener/RpcServer.h"

#include <QCoreApplication>

void preferPlainEventLoop()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

namespace {

QtMessageHandler plainHandler = nullptr;

// One message, one line: what callers send (identities, names, texts) cannot end it and forge the
// next.
void oneLineHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Control characters are escaped before the message reaches the handler that was installed
    // before.
    plainHandler(type, context, escapeControls(message));
}

} // namespace

void installServerLogFormat()
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddTHH:mm:ss.zzz} %{type} %{category}: %{message}"));
    // Installed only once. A second call only sets the pattern again, so oneLineHandler never ends
    // up calling itself as plainHandler.
    if (!plainHandler)
        plainHandler = qInstallMessageHandler(oneLineHandler);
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
    // Declared after server, so the attached object is destroyed before the server when this
    // function returns.
    std::unique_ptr<QObject> attached;
    if (attach) {
        attached = attach(server);
        // Returning here destroys the server, whose destructor stops it.
        if (!attached)
            return 1;
    }
    return QCoreApplication::exec();
}
