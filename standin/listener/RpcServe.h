#pragma once

#include <QStringList>

class MethodRegistry;

// The "serve" command: reads the listener options from args (RpcServerOptions::parse; other
// arguments are ignored), listens, and runs the application's event loop until it quits. Needs a
// QCoreApplication; returns the exit code.
int runRpcServe(const QStringList &args, const MethodRegistry &registry);

// Timestamped log lines on stderr.
void installServerLogFormat();
