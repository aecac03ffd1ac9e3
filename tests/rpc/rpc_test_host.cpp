// Serves the built-in methods on 127.0.0.1 at a free port, announced as "port N" on stdout, until
// killed. Lets tests in other languages talk to a real server.
#include "listener/BuiltinMethods.h"
#include "listener/MethodRegistry.h"
#include "listener/RpcServe.h"
#include "listener/RpcServer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    installServerLogFormat();
    MethodRegistry registry;
    registerBuiltinMethods(registry);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    RpcServer server(registry, options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
