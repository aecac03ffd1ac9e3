#include "cli/AdminCommands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-server"));
    return runAdminCommand(QCoreApplication::arguments());
}
