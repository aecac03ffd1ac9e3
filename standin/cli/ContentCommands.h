#pragma once

#include <QString>
#include <QStringList>

// The commands that publish content: news, banner, announce, advert. Each adds an entry, lists
// them (--list) or removes one (--remove N), and checks what it is given before the database sees it.
namespace ContentCommands {

struct Command
{
    QString name;
    QString summary;
};

const QList<Command> &commands();
bool isContentCommand(const QString &name);
// args as the program got them (args[1] is the command). Exit code 0, 1 when refused, 2 for a
// wrong command line.
int run(const QStringList &args);

} // namespace ContentCommands
