#pragma once

#include <QLoggingCategory>

// Connections, rejected frames and failing methods of the server-method listener.
Q_DECLARE_LOGGING_CATEGORY(rpcLog)
