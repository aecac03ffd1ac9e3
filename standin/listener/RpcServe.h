#pragma once

#include <QStringList>

class MethodRegistry;
struct RpcServerOptions;

// Listens with the given options and runs the application's event loop until it quits. Needs a
// QCoreApplication; returns the exit code.
int runRpcServe(const RpcServerOptions &options, const MethodRegistry &registry);

// Timestamped log lines on stderr.
void installServerLogFormat();
