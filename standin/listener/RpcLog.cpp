/*
 * Defines the listener's log category with info and above enabled by default, so its qCDebug lines
 * stay off unless enabled.
 */
#include "listener/RpcLog.h"

Q_LOGGING_CATEGORY(rpcLog, "orvane.rpc", QtInfoMsg)
