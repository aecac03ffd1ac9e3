#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <memory>

class Storage;

// What the admin commands share of the command line.
namespace CommandLine {

QTextStream &out();
QTextStream &err();

QCommandLineOption dbOption();

// Parses the command's options; returns false (after printing) when the command should stop
// with *exitCode: --help, an unknown option, more than maxPositional further arguments.
bool parse(QCommandLineParser &parser, const QString &command, const QStringList &args, int *exitCode,
           int maxPositional = 0);

// The database --db names, opened and migrated; throws StorageError.
std::unique_ptr<Storage> openStorage(const QCommandLineParser &parser);

} // namespace CommandLine
