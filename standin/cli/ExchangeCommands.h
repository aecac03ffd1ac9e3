#pragma once

#include <QStringList>

// The bridge to the distributor's books on the command line: import KIND FILE loads a file of one
// kind, export writes the orders (and checks) back out.
namespace ExchangeCommands {

// args as the program got them (args[1] is the command). Exit code 0; 1 when the file had problems
// (nothing changed) or could not be written; 2 for a wrong command line.
int import(const QStringList &args);
int exportFile(const QStringList &args);

} // namespace ExchangeCommands
