/*
 * Backs up and restores the server database, for either SQLite or PostgreSQL, as chosen by the
 * DatabaseUrl. write copies into a ".partial" file and renames it into place. SQLite uses VACUUM
 * INTO; PostgreSQL runs pg_dump. restore first identifies the backup by its first bytes and checks
 * it matches the target kind. It refuses a target that already has tables unless forced, then
 * either checks and copies a SQLite file or runs pg_restore. Every failure is reported as a
 * StorageError.
 */
#include "storage/Backup.h"

#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace Backup {

namespace {

// The 16-byte SQLite header, including its terminating NUL; the explicit length keeps that NUL in
// the array.
const QByteArray sqliteMagic("SQLite format 3\0", 16);
// pg_dump's custom-format files begin with these five bytes.
const QByteArray dumpMagic("PGDMP");
// pg_dump of a large catalogue takes a while; an hour is far beyond any real one.
constexpr int toolTimeoutMs = 60 * 60 * 1000;

QString pgTool(const QString &name)
{
    // The PATH is searched first; the fixed PostgreSQL bin folder is a fallback for installs that
    // leave the tools off the PATH.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {u"/usr/lib/postgresql/15/bin"_s});
    if (path.isEmpty())
        throw StorageError(u"%1 was not found; install the postgresql-client package"_s.arg(name));
    return path;
}

// Runs a PostgreSQL client tool against the database url names.
void runPgTool(const QString &name, const DatabaseUrl &url, QStringList arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment rather than the argument list.
    if (!url.password.isEmpty())
        environment.insert(u"PGPASSWORD"_s, url.password);
    tool.setProcessEnvironment(environment);
    if (!url.host.isEmpty())
        arguments << u"--host"_s << url.host;
    if (url.port > 0)
        arguments << u"--port"_s << QString::number(url.port);
    if (!url.user.isEmpty())
        arguments << u"--username"_s << url.user;
    // Without a password the tool fails at once instead of waiting for a prompt that no one can
    // answer.
    arguments << u"--no-password"_s;
    tool.start(pgTool(name), arguments);
    if (!tool.waitForStarted())
        throw StorageError(u"%1 could not be started: %2"_s.arg(name, tool.errorString()));
    // A tool still running after the timeout is killed and reaped before the error is thrown, so
    // no process is left behind.
    if (!tool.waitForFinished(toolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        throw StorageError(u"%1 did not finish in time"_s.arg(name));
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw StorageError(u"%1 failed: %2"_s.arg(name, QString::fromLocal8Bit(tool.readAllStandardError()).trimmed()));
}

void checkOutput(const QString &file, bool overwrite)
{
    const QFileInfo info(file);
    // The checks run before any work, so a refused output costs nothing.
    if (info.exists() && !overwrite)
        throw StorageError(u"%1 exists already; give --force to replace it"_s.arg(file));
    if (info.exists() && !info.isFile())
        throw StorageError(u"%1 is not a file"_s.arg(file));
    if (!info.absoluteDir().exists())
        throw StorageError(u"The folder of %1 does not exist"_s.arg(file));
}

// A SQLite backup that is whole, of our schema and not newer than this program.
void checkSqliteBackup(const QString &file)
{
    // A unique connection name keeps this check apart from the server's own connections and from
    // other checks running at the same time.
    const QString name = u"backup-check-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        // Opened read-only, so checking a backup never changes it.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QString problem;
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery integrity(db);
            // integrity_check returns the single row "ok" only for an undamaged file; any other
            // first row counts as damage.
            if (!integrity.exec(u"PRAGMA integrity_check"_s) || !integrity.next() ||
                integrity.value(0).toString() != u"ok"_s) {
                problem = u"the file is damaged"_s;
            } else {
                QSqlQuery version(db);
                // A file without schema_version fails this query and is taken as a foreign
                // database.
                if (!version.exec(u"SELECT MAX(version) FROM schema_version"_s) || !version.next())
                    problem = u"not a database of this server"_s;
                else if (version.value(0).toInt() > Schema::knownVersion())
                    problem = u"written by a newer server (schema version %1; this one knows %2)"_s
                                  .arg(version.value(0).toInt())
                                  .arg(Schema::knownVersion());
            }
        }
        db.close();
        if (!problem.isEmpty()) {
            QSqlDatabase::removeDatabase(name);
            throw StorageError(u"%1 cannot be restored: %2"_s.arg(file, problem));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void restoreSqlite(const QString &file, const QString &target)
{
    checkSqliteBackup(file);
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw StorageError(u"%1 cannot be read: %2"_s.arg(file, input.errorString()));
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        throw StorageError(u"%1 cannot be written: %2"_s.arg(target, output.errorString()));
    // The copy goes in 1 MiB blocks, so a large database is never held in memory whole.
    constexpr qint64 block = 1024 * 1024;
    while (!input.atEnd()) {
        const QByteArray bytes = input.read(block);
        // An empty read before the end, or a short write, stops the copy. QSaveFile then discards
        // the temporary file and the target stays as it was.
        if (bytes.isEmpty() || output.write(bytes) != bytes.size())
            throw StorageError(u"Copying %1 to %2 failed: %3"_s.arg(file, target, output.errorString()));
    }
    // The old database's journal would be replayed onto the new file: it goes first.
    for (const QString &journal : QStringList{target + u"-wal"_s, target + u"-shm"_s}) {
        if (QFile::exists(journal) && !QFile::remove(journal))
            throw StorageError(u"%1 cannot be removed; is a server still running on the database?"_s.arg(journal));
    }
    // commit replaces the target in one step, after the journals have been removed.
    if (!output.commit())
        throw StorageError(u"%1 cannot be written: %2"_s.arg(target, output.errorString()));
}

} // namespace

Format formatOf(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return Format::Unknown;
    // A file shorter than 16 bytes cannot match and ends up Unknown.
    const QByteArray head = input.read(sqliteMagic.size());
    if (head == sqliteMagic)
        return Format::Sqlite;
    if (head.startsWith(dumpMagic))
        return Format::PostgresDump;
    return Format::Unknown;
}

bool hasTables(const DatabaseUrl &url)
{
    // A missing or empty SQLite file counts as holding no tables and is not opened.
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        const QFileInfo info(url.path);
        if (!info.exists() || info.size() == 0)
            return false;
    }
    Database database(url);
    // For PostgreSQL only tables in the connection's current schema count.
    Sql count(database.connection(), url.kind == DatabaseUrl::Kind::Sqlite
                                         ? u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s
                                         : u"SELECT COUNT(*) FROM information_schema.tables "
                                           "WHERE table_schema = current_schema()"_s);
    return Sql::scalar(count).toLongLong() > 0;
}

void write(const DatabaseUrl &url, const QString &file, bool overwrite)
{
    checkOutput(file, overwrite);
    const bool sqlite = url.kind == DatabaseUrl::Kind::Sqlite;
    if (sqlite && !QFileInfo(url.path).isFile())
        throw StorageError(u"%1 does not exist"_s.arg(url.path));
    // Written under another name and renamed when complete: a failed run leaves no half backup
    // where a whole one is expected.
    const QString partial = file + u".partial"_s;
    // Any leftover from an earlier failed run is cleared first.
    QFile::remove(partial);
    try {
        if (sqlite) {
            Database database(url);
            Sql vacuum(database.connection(), u"VACUUM INTO ?"_s);
            vacuum.bind(partial);
            // VACUUM INTO writes a consistent snapshot while the server keeps using the database.
            vacuum.exec();
        } else {
            runPgTool(u"pg_dump"_s, url, {u"--format=custom"_s, u"--file"_s, partial, u"--dbname"_s, url.database});
        }
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // The old backup is removed just before the rename, because QFile::rename does not overwrite
    // an existing file.
    QFile::remove(file);
    if (!QFile::rename(partial, file))
        throw StorageError(u"%1 cannot be written"_s.arg(file));
}

void restore(const QString &file, const DatabaseUrl &url, bool force)
{
    const Format format = formatOf(file);
    if (format == Format::Unknown)
        throw StorageError(u"%1 is not a backup of this server (neither a SQLite file nor a pg_dump file)"_s.arg(file));
    const bool toSqlite = url.kind == DatabaseUrl::Kind::Sqlite;
    // A SQLite backup goes only into a SQLite target and a dump only into PostgreSQL; either mix
    // is refused before the target is touched.
    if ((format == Format::Sqlite) != toSqlite)
        throw StorageError(format == Format::Sqlite
                               ? u"%1 is a SQLite backup; restore it into a SQLite file"_s.arg(file)
                               : u"%1 is a PostgreSQL backup; restore it into a PostgreSQL database"_s.arg(file));
    if (!force && hasTables(url))
        throw StorageError(u"%1 holds data already; give --force to replace it"_s.arg(url.describe()));
    if (toSqlite) {
        restoreSqlite(file, url.path);
        return;
    }
    // With --single-transaction and --exit-on-error, the first error rolls back the entire
    // restore.
    QStringList arguments{u"--no-owner"_s,           u"--no-privileges"_s, u"--exit-on-error"_s,
                          u"--single-transaction"_s, u"--dbname"_s,        url.database};
    // Only when forced are existing objects dropped first; --if-exists keeps a missing object from
    // aborting the restore.
    if (force)
        arguments << u"--clean"_s << u"--if-exists"_s;
    runPgTool(u"pg_restore"_s, url, arguments + QStringList{file});
}

} // namespace Backup
