#include "support/DemoBackend.h"

#include "demo/DemoData.h"
#include "listener/BuiltinMethods.h"
#include "methods/StandinMethods.h"
#include "records/TSonucBilgisi.h"
#include "server/TServerMethods1Client.h"
#include "storage/DatabaseUrl.h"

#include <optional>

using namespace Qt::StringLiterals;

bool DemoBackend::create(int products)
{
    QString error;
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(m_dir.filePath(u"bench.sqlite"_s), &error);
    if (!url)
        return false;
    m_storage = Storage::open(*url);
    DemoData::create(m_storage->database(), products);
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
    return m_server->isListening();
}

void DemoBackend::signIn(TServerMethods1Client &proxy, TSonucBilgisi &record)
{
    if (const TSonucBilgisi *found = proxy.BuyukGetir(u"DEMO-DEMO"_s))
        record.Kopyala(*found);
    record.setSIFRE(QString::fromUtf16(DemoData::password));
}
