#pragma once

#include <QByteArray>
#include <QString>

// The per-user folders of the client, without a trailing separator.

// The folder "orvane" in the user's application data folder (the XDG data home), created when
// missing. Holds ayar.ini. When the user's folder cannot be determined it is "orvane" relative to
// the current folder.
QString AyarKlasoruAl();

// The user's documents folder; empty when it cannot be determined.
QString BelgelerKlasoruAl();

// The folder "orvane" in the user's local, per-machine data folder (the XDG cache home), created
// when missing. Holds the downloaded installer, which is never worth carrying to another machine.
// When the user's folder cannot be determined it is "orvane" relative to the current folder.
QString YerelVeriKlasoruAl();

// Writes a downloaded document whole or not at all, creating its folder; false when it could not.
bool BelgeKaydet(const QString &dosya, const QByteArray &icerik);
