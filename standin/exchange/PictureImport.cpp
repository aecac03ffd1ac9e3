/*
 * Loads product pictures named by product code from a folder or a .zip archive into
 * product_pictures, inside the caller's transaction. run picks a reader by what the path is, and
 * the reader hands each file to Loader::take with its name, a size and a callback that reads its
 * bytes. take counts and checks each file, compares it with the stored picture and writes it only
 * while the report has no problem. run calls finish last in every case, and with a full set finish
 * uses m_seen, which take fills, to remove pictures the set did not name.
 */
#include "exchange/PictureImport.h"

#include "platform/image/PictureCheck.h"
#include "platform/import/ZipReader.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString tooLarge(qint64 size)
{
    return u"Resim çok büyük: %1 bayt; en çok %2 bayt olabilir."_s.arg(size).arg(PictureImport::maxPictureSize);
}

class Loader
{
public:
    Loader(Transaction &transaction, bool full, ImportReport &report, ImportChanges &changes)
        : m_db(transaction.db()), m_full(full), m_report(report), m_changes(changes),
          m_find(m_db, u"SELECT p.id, pp.jpeg FROM products p LEFT JOIN product_pictures pp ON pp.product_id = p.id "
                       "WHERE p.code = ? ORDER BY p.id"_s)
    {
    }

    // One member: the name it came by, its size, and how to read it once it passes the size check.
    void take(const QString &name, qint64 size, const std::function<std::optional<QByteArray>(QString *)> &read)
    {
        // Every file offered counts as a row, including those rejected below.
        ++m_report.rows;
        const QFileInfo info(name);
        const QString suffix = info.suffix().toLower();
        // Only the suffix is folded to lower case; the code keeps its case and is matched against
        // products.code as written.
        if (suffix != u"jpg"_s && suffix != u"jpeg"_s)
            return fail(name, u"Resimler ÜRÜNKODU.jpg adıyla verilir."_s);
        // completeBaseName drops only the last suffix, so "A.12.jpg" gives the code "A.12".
        const QString code = info.completeBaseName();
        if (m_seen.contains(code))
            return fail(name, u"Bu ürünün resmi iki kez var."_s);
        // The code is recorded before the size, product and content checks. A file rejected by
        // them still keeps finish from removing that product's stored picture.
        m_seen.insert(code, name);
        // For a folder this is the file's real size, and a file that is too large is never read.
        // Archive members come with 0, so for them only the check after reading applies.
        if (size > PictureImport::maxPictureSize)
            return fail(name, tooLarge(size));
        // Only the first row is used, and the rows are sorted by p.id, so when several products
        // share a code the lowest id gets the picture.
        m_find.bind(code).exec();
        if (!m_find.next()) {
            m_find.finish();
            return fail(name, u"Bilinmeyen ürün kodu: %1."_s.arg(code));
        }
        const int productId = m_find.value(0).toInt();
        const QByteArray stored = m_find.value(1).toByteArray();
        // The LEFT JOIN gives a null jpeg when no picture is stored, which tells "none" apart from
        // stored bytes.
        const bool had = !m_find.value(1).isNull();
        m_find.finish();
        QString error;
        const std::optional<QByteArray> bytes = read(&error);
        if (!bytes)
            return fail(name, error);
        if (bytes->size() > PictureImport::maxPictureSize)
            return fail(name, tooLarge(bytes->size()));
        // The bytes themselves are checked as JPEG within the byte limit and a 4000 by 4000 size,
        // whatever the file name said.
        const PictureCheck::Result checked =
            PictureCheck::check(*bytes, {{PictureCheck::Kind::Jpeg}, PictureImport::maxPictureSize, QSize(4000, 4000)});
        if (!checked.ok)
            return fail(name, checked.error);
        // A picture identical byte for byte to the stored one is counted as unchanged and not
        // written.
        if (had && stored == *bytes) {
            ++m_report.unchanged;
            return;
        }
        // The count is made before the report is checked. After a problem the counts still show
        // what the set would have done, but nothing more is written.
        ++(had ? m_report.changed : m_report.added);
        if (!m_report.ok())
            return;
        // The upsert covers both cases: a new row when a picture is added, the jpeg replaced when
        // one is changed.
        Sql write(m_db, u"INSERT INTO product_pictures (product_id, jpeg) VALUES (?, ?) ON CONFLICT (product_id) "
                        "DO UPDATE SET jpeg = excluded.jpeg"_s);
        write.bind(productId).bind(*bytes).exec();
        m_changes.catalogue = true;
    }

    // With a full set, a product whose picture the set lacks loses it.
    void finish()
    {
        // Skipped after any problem, so a failed load never removes pictures.
        if (!m_full || !m_report.ok())
            return;
        Sql stored(m_db,
                   u"SELECT pp.product_id, p.code FROM product_pictures pp JOIN products p ON p.id = pp.product_id"_s);
        stored.exec();
        QList<int> gone;
        while (stored.next()) {
            // Stored codes are compared exactly, case included, with the codes taken from the file
            // names.
            if (!m_seen.contains(stored.value(1).toString()))
                gone.append(stored.value(0).toInt());
        }
        Sql remove(m_db, u"DELETE FROM product_pictures WHERE product_id = ?"_s);
        // The deletes run only after every stored picture has been read into gone.
        for (int id : std::as_const(gone))
            remove.bind(id).exec();
        // Removed pictures are counted as deactivated.
        m_report.deactivated += gone.size();
        m_changes.catalogue = m_changes.catalogue || !gone.isEmpty();
    }

private:
    void fail(const QString &name, const QString &reason) { m_report.problem(0, name, reason); }

    QSqlDatabase m_db;
    bool m_full;
    ImportReport &m_report;
    ImportChanges &m_changes;
    Sql m_find;
    QHash<QString, QString> m_seen; // code → the file that had it
};

void readFolder(const QString &path, Loader &loader)
{
    // Hidden files (a desktop's thumbnails) are not the books'.
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // Files come sorted by name, so of "X.jpeg" and "X.jpg" the first is taken and "X.jpg" is
    // reported as a second picture of X.
    for (const QFileInfo &file : files) {
        // The lambda holds file by reference, which holds because take calls it before this
        // iteration ends.
        loader.take(file.fileName(), file.size(), [&file](QString *error) -> std::optional<QByteArray> {
            QFile in(file.filePath());
            if (!in.open(QIODevice::ReadOnly)) {
                *error = u"Okunamadı: %1"_s.arg(in.errorString());
                return std::nullopt;
            }
            return in.readAll();
        });
    }
}

void readArchive(const QString &path, Loader &loader, ImportReport &report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.problem(0, QString(), u"Dosya açılamadı: %1"_s.arg(file.errorString()));
        return;
    }
    // The archive is read whole into memory, hence the limit before reading. The message states
    // the limit in MB.
    if (file.size() > PictureImport::maxArchiveSize) {
        report.problem(0, QString(),
                       u"Arşiv çok büyük (en çok %1 MB); resimleri bir klasörle veriniz."_s.arg(
                           PictureImport::maxArchiveSize / (1024 * 1024)));
        return;
    }
    ZipReader zip;
    if (!zip.open(file.readAll())) {
        report.problem(0, QString(), u"Arşiv okunamadı; bozuk ya da .zip değil."_s);
        return;
    }
    for (const QString &name : zip.names()) {
        // Folders inside the archive only group the files; what begins with a dot or lies under
        // __MACOSX is what the packing program kept of its own.
        const QString file = QFileInfo(name).fileName();
        if (name.endsWith(u'/') || name.startsWith(u"__MACOSX/"_s) || file.startsWith(u'.'))
            continue;
        // Only the member's base name is passed, so "a/X.jpg" and "b/X.jpg" name the same product
        // and the second is reported as a duplicate. The size of 0 leaves the size check until
        // after reading.
        loader.take(file, 0, [&zip, &name](QString *error) -> std::optional<QByteArray> {
            std::optional<QByteArray> bytes = zip.member(name);
            if (!bytes)
                *error = zip.error();
            return bytes;
        });
    }
}

} // namespace

void PictureImport::run(Transaction &transaction, const QString &path, bool full, ImportReport &report,
                        ImportChanges &changes)
{
    Loader loader(transaction, full, report, changes);
    const QFileInfo info(path);
    // A folder is recognised by what the path is; anything else must end in .zip, in any case.
    if (info.isDir())
        readFolder(path, loader);
    else if (info.suffix().toLower() == u"zip"_s)
        readArchive(path, loader, report);
    else
        report.problem(0, QString(), u"Resimler bir klasörle ya da .zip arşiviyle verilir."_s);
    // finish runs even when a reader failed; it then does nothing, because the report has a
    // problem.
    loader.finish();
}
