#pragma once

#include <QByteArray>
#include <QString>

// The client package behind /exe/OrvaneOtoSetup.exe: a self-extracting shell archive that
// installs the client program for the user who runs it (under $XDG_DATA_HOME/orvane/program,
// ~/.local/share by default) and starts it. "/silent" keeps it from printing anything.
namespace InstallerPackage {

// The archive for a client program's bytes.
QByteArray build(const QByteArray &client);

// Reads the client program and writes the archive atomically with mode 0755; false with the
// reason on failure.
bool write(const QString &clientPath, const QString &outPath, QString *error);

} // namespace InstallerPackage
