#pragma once

#include "listener/MethodRegistry.h"
#include "methods/MethodArgs.h"

#include <functional>

// Wraps a method body: arguments come checked through MethodArgs, and a database failure is
// logged with its details and answered with a plain Turkish text (nothing was changed, since
// every change runs in one transaction).
using MethodBody = std::function<QList<RpcValue>(const MethodArgs &args, const CallContext &context)>;
MethodImpl guarded(const QString &method, MethodBody body);
