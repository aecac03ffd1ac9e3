/*
 * Finds the Chromium major version by reading the WebEngine core library's bytes without loading
 * it. browserEngineMajorVersion picks candidate files by name. majorVersionIn caches the answer
 * for an unchanged file. readMajorVersion maps the file and hands the bytes to chromiumMajorAfter,
 * which scans for the library version and the version text after it.
 */
#include "platform/net/BrowserEngineVersion.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const QString libraryPrefix = u"libQt6WebEngineCore.so."_s;

// The text constant that follows the library's own version: "102.0.5005.177" and the like.
int chromiumMajorAfter(QByteArrayView data, QByteArrayView marker)
{
    // For the marker "\0" "6.5.3" "\0" followed by "102.0.5005.177\0", the capture is 102. When
    // the text after a hit is not a four-part version of at most 32 bytes, the search goes on from
    // the next byte.
    static const QRegularExpression versionForm(u"^(\\d{1,4})\\.\\d+\\.\\d+\\.\\d+$"_s);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = data.indexOf(marker, from);
        if (at < 0)
            return 0;
        const qsizetype start = at + marker.size();
        const qsizetype end = data.indexOf('\0', start);
        if (end > start && end - start <= 32) {
            const auto match = versionForm.match(QString::fromLatin1(data.sliced(start, end - start)));
            if (match.hasMatch())
                return match.captured(1).toInt();
        }
        from = at + 1;
    }
}

int readMajorVersion(const QString &path, const QString &libraryVersion)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return 0;
    uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return 0;
    // Nul bytes on both sides keep "6.5.3" from matching inside a longer string such as "16.5.3".
    const QByteArray marker = '\0' + libraryVersion.toLatin1() + '\0';
    const int major = chromiumMajorAfter(QByteArrayView(mapped, file.size()), marker);
    file.unmap(mapped);
    return major;
}

// Reading the library takes a noticeable moment, so the answer is kept for as long as the file
// stays the same.
int majorVersionIn(const QString &path, const QString &libraryVersion)
{
    struct Known
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        int major = 0;
    };
    // A single entry keyed by path, size and modification time. The lock is not held while
    // reading, so two callers may read at once, and the last one stores its answer.
    static std::mutex mutex;
    static Known known;

    const QFileInfo info(path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    {
        std::lock_guard lock(mutex);
        if (known.path == path && known.size == size && known.modified == modified)
            return known.major;
    }
    const int major = readMajorVersion(path, libraryVersion);
    std::lock_guard lock(mutex);
    known = Known{path, size, modified, major};
    return major;
}

} // namespace

int browserEngineMajorVersion(const QString &libraryFolder)
{
    static const QRegularExpression fullVersion(u"^\\d+\\.\\d+\\.\\d+$"_s);
    const QDir folder(libraryFolder);
    // Names are sorted by name. A name such as "…so.6.5" fails the three-part check, and the first
    // file giving a non-zero major wins.
    const QStringList names = folder.entryList({libraryPrefix + u"6.*"_s}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString version = name.mid(libraryPrefix.size());
        if (!fullVersion.match(version).hasMatch())
            continue;
        if (const int major = majorVersionIn(folder.filePath(name), version))
            return major;
    }
    return 0;
}
