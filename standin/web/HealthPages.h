#pragma once

#include <QString>

class QHttpServer;
class Storage;

// /metrics (Prometheus text) and /health (database reachable, schema version, and a warning while
// the legacy login gives old clients their passwords) on a web server: the public web host, or a
// separate one on an admin address.
void addHealthPages(QHttpServer &server, Storage &storage, bool legacyLogin);
// The warning the server logs at start and /health shows while the legacy login is on.
QString legacyLoginWarning();
