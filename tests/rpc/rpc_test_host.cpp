// Serves the built-in methods on 127.0.0.1 at a free port, announced as "port N" on stdout, until
// killed. Lets tests in other languages talk to a real server. A line "notify JSON" on stdin sends
// that value to every subscribed connection; "delivered ID REACHED ANSWERED" on stdout follows.
#include "listener/BuiltinMethods.h"
#include "listener/CallbackHub.h"
#include "listener/MethodRegistry.h"
#include "listener/RpcServe.h"
#include "listener/RpcServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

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
    QObject::connect(&server.callbacks(), &CallbackHub::delivered, &server, [](const CallbackOutcome &outcome) {
        std::printf("delivered %lld %d %d\n", outcome.id, outcome.reached, outcome.answered);
        std::fflush(stdout);
    });
    qint64 lastId = 0;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &server, [&server, &input, &lastId] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        const std::string command = "notify ";
        if (line.rfind(command, 0) == 0)
            server.callbacks().deliver({++lastId, {}, QByteArray::fromStdString(line.substr(command.size()))});
    });
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
