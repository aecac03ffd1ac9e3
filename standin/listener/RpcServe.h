#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class MethodRegistry;
struct RpcServerOptions;
class RpcServer;

// Listens with the given options and runs the application's event loop until it quits. Needs a
// QCoreApplication; returns the exit code. Once the server listens, attach may set up what lives
// beside it; what it returns is kept until the server stops, and a null return stops at once.
using ServeAttachment = std::function<std::unique_ptr<QObject>(RpcServer &server)>;
int runRpcServe(const RpcServerOptions &options, const MethodRegistry &registry, const ServeAttachment &attach = {});

// Timestamped log lines on stderr.
void installServerLogFormat();

// Before the application object: Qt's plain Unix event loop instead of the GLib one, which costs
// a round of locking and an extra wake-up for every event a session posts. A server has no
// desktop integration that needs GLib. An explicit QT_NO_GLIB in the environment is kept.
void preferPlainEventLoop();
