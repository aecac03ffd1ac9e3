/*
 * Resolves the client's per-user folders through QStandardPaths and writes downloaded documents
 * atomically. The settings and local-data folders are created on every call, so callers may write
 * into them at once.
 */
#include "util/Klasorler.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString AyarKlasoruAl()
{
    const QString kok = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty root gives the relative "orvane", resolved against the current folder.
    const QString klasor = kok.isEmpty() ? u"orvane"_s : kok + u"/orvane"_s;
    // A folder that cannot be created shows up when the settings file is written.
    QDir().mkpath(klasor);
    return klasor;
}

QString BelgelerKlasoruAl()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString YerelVeriKlasoruAl()
{
    const QString kok = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString klasor = kok.isEmpty() ? u"orvane"_s : kok + u"/orvane"_s;
    QDir().mkpath(klasor);
    return klasor;
}

bool BelgeKaydet(const QString &dosya, const QByteArray &icerik)
{
    QDir().mkpath(QFileInfo(dosya).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any earlier file in place and returning early discards the temporary
    // file.
    QSaveFile kayit(dosya);
    if (!kayit.open(QIODevice::WriteOnly) || kayit.write(icerik) != icerik.size())
        return false;
    return kayit.commit();
}
