/*
 * Restricts and audits file permissions. keepPrivate sets umask 077 so that new files get no group
 * or other bits. tooOpen lists the database file, its SQLite -wal, -shm and -journal companions,
 * the mail folder and each file in it, whenever any group or other bit is set.
 */
#include "cli/FileModes.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace FileModes {

namespace {

void check(const QString &path, QStringList *open)
{
    struct stat status
    {
    };
    // A path that cannot be stat'ed, such as a missing companion file, is skipped silently.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    // 07777 keeps the permission, setuid, setgid and sticky bits. The 077 test catches any group
    // or other access, and the mode is shown as four octal digits, such as 0644.
    const mode_t mode = status.st_mode & 07777;
    if (mode & 077)
        open->append(u"%1 (mode %2)"_s.arg(path).arg(mode, 4, 8, QChar(u'0')));
}

} // namespace

void keepPrivate()
{
    ::umask(077);
}

QStringList tooOpen(const QString &databaseFile, const QString &mailFolder)
{
    QStringList open;
    if (!databaseFile.isEmpty()) {
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
            check(databaseFile + suffix, &open);
    }
    if (!mailFolder.isEmpty() && QFileInfo(mailFolder).isDir()) {
        check(mailFolder, &open);
        const QDir folder(mailFolder);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            check(folder.filePath(name), &open);
    }
    return open;
}

} // namespace FileModes
