#include "package/InstallerPackage.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace InstallerPackage {

namespace {

// The payload starts right after the script; its offset is written into the script itself, in a
// field of fixed width so that writing it does not move the payload.
constexpr char offsetField[] = "@@@@@@@@@@";

const char script[] = R"SH(#!/bin/sh
# Orvane Otomotiv B2B installer. Installs the client for the current user and starts it.
# "/silent" installs without printing anything.
set -eu
SILENT=0
for a in "$@"; do
    [ "$a" = "/silent" ] && SILENT=1
done
DEST="${XDG_DATA_HOME:-$HOME/.local/share}/orvane/program"
mkdir -p "$DEST"
TMP="$(mktemp "$DEST/.orvane.XXXXXX")"
tail -c +@@@@@@@@@@ "$0" > "$TMP"
chmod 755 "$TMP"
mv -f "$TMP" "$DEST/orvane"
[ "$SILENT" = 1 ] || echo "Orvane B2B: $DEST/orvane"
nohup "$DEST/orvane" >/dev/null 2>&1 &
exit 0
)SH";

} // namespace

QByteArray build(const QByteArray &client)
{
    QByteArray head(script);
    // tail -c +N starts at byte N, counted from 1.
    const QByteArray offset = QByteArray::number(head.size() + 1).rightJustified(int(sizeof offsetField) - 1, '0');
    head.replace(offsetField, offset);
    return head + client;
}

bool write(const QString &clientPath, const QString &outPath, QString *error)
{
    QFile client(clientPath);
    if (!client.open(QIODevice::ReadOnly)) {
        *error = clientPath + u": "_s + client.errorString();
        return false;
    }
    const QByteArray archive = build(client.readAll());
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther) ||
        out.write(archive) != archive.size() || !out.commit()) {
        *error = outPath + u": "_s + out.errorString();
        return false;
    }
    return true;
}

} // namespace InstallerPackage
