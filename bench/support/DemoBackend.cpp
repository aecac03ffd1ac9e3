/*
 * Builds a server for benchmarks. create() writes a demo SQLite database into the object's
 * temporary folder and registers the built-in methods and all server methods on one registry.
 * serve() then hands that registry to an in-process server on a free local port, so create() must
 * come first. signIn() is static and works on any connection: it fetches the demo customer's
 * record, opens a session, and leaves the token on the connection.
 */
#include "support/DemoBackend.h"

#include "demo/DemoData.h"
#include "listener/BuiltinMethods.h"
#include "methods/StandinMethods.h"
#include "records/TSonucBilgisi.h"
#include "server/ServerCall.h"
#include "server/TServerMethods1Client.h"
#include "storage/DatabaseUrl.h"

#include <optional>

using namespace Qt::StringLiterals;

bool DemoBackend::create(int products)
{
    QString error;
    // The database file sits in m_dir and goes when that temporary folder is removed; a path
    // DatabaseUrl cannot parse returns false before anything is opened.
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(m_dir.filePath(u"bench.sqlite"_s), &error);
    if (!url)
        return false;
    m_storage = Storage::open(*url);
    DemoData::create(m_storage->database(), products);
    // The built-in methods go in first, then all others, on the same registry that serve() hands
    // to the server.
    registerBuiltinMethods(m_registry);
    registerAllMethods(m_registry, *m_storage);
    return true;
}

bool DemoBackend::serve()
{
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    // Port 0 lets the system pick a free port; isListening reports whether binding succeeded.
    return m_server->isListening();
}

bool DemoBackend::signIn(ServerConnection &connection, TSonucBilgisi &record)
{
    const QString machine = u"DEMO-DEMO"_s;
    const QString password = QString::fromUtf16(DemoData::password);
    const CallResult<QString> token = ServerCall::call(connection,
                                                       [&](TServerMethods1Client &proxy) {
                                                           QString given;
                                                           // When BuyukGetir finds nothing, record keeps its
                                                           // earlier content, and OturumAc is called with that
                                                           // content's name.
                                                           if (const TSonucBilgisi *found = proxy.BuyukGetir(machine))
                                                               record.Kopyala(*found);
                                                           // The token comes back through the output argument
                                                           // given, which becomes the call's result.
                                                           proxy.OturumAc(machine, record.ADI(), password, given);
                                                           return given;
                                                       },
                                                       {.rapor = false});
    // A failed call and an empty token both count as refused.
    if (!token.ok() || token.value().isEmpty())
        return false;
    record.setSIFRE(password);
    connection.setParam(ServerConnection::sessionTokenKey(), token.value());
    return true;
}
