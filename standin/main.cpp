#include "cli/AdminCommands.h"
#include "cli/FileModes.h"
#include "listener/RpcServe.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A write beyond the file size limit fails like a full disk (the call answers with an error and
    // changes nothing) instead of ending the whole server.
    std::signal(SIGXFSZ, SIG_IGN);
    // Whatever the umask of a shell or cron job that runs it, the database, its backups and the
    // customers' mails stay the server user's.
    FileModes::keepPrivate();
    preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-server"));
    return runAdminCommand(QCoreApplication::arguments());
}
