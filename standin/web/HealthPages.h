#pragma once

class QHttpServer;
class Storage;

// /metrics (Prometheus text) and /health (database reachable, schema version) on a web server:
// the public web host, or a separate one on an admin address.
void addHealthPages(QHttpServer &server, Storage &storage);
