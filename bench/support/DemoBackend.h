// The server side most benches measure against: a demo database in a temporary folder, with every
// method of orvane-server registered and served in-process on a free local port.
#pragma once

#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "storage/Storage.h"

#include <QTemporaryDir>

class TServerMethods1Client;
class ServerConnection;
class TSonucBilgisi;

#include <memory>

class DemoBackend
{
public:
    // Creates the database with that many demo products and registers the methods on it; false when
    // the database cannot be made. A bench may add or replace methods before serve().
    bool create(int products);
    // Serves the registry on a free local port; false when it cannot listen.
    bool serve();

    Storage &storage() { return *m_storage; }
    MethodRegistry &registry() { return m_registry; }
    quint16 port() const { return m_server->port(); }
    // Signs the demo customer in as the login window does: his record as a signed-in client holds
    // it, and the session's token on the connection, which every later call greets the server with.
    // False when the server cannot be reached or refuses.
    static bool signIn(ServerConnection &connection, TSonucBilgisi &record);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Storage> m_storage;
    MethodRegistry m_registry;
    std::unique_ptr<InProcessRpcServer> m_server;
};
