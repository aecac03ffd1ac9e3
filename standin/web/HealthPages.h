#pragma once

#include <QString>

class HttpServer;
class Storage;

// /health (database reachable, schema version, and a warning while the legacy login gives old
// clients their passwords) and, with metrics, /metrics (Prometheus text) on a web server: a separate
// one on an admin address, or the public web host, where the counts of orders and calls are shown
// only when asked for.
void addHealthPages(HttpServer &server, Storage &storage, bool legacyLogin, bool metrics);
// The warning the server logs at start and /health shows while the legacy login is on.
QString legacyLoginWarning();
