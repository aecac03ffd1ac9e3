/*
 * Checks XlsWriter by saving .xls workbooks into a temporary folder and reading them back through
 * the read_xls.py script run by python3, which prints each sheet as JSON. readBack and
 * saveAndReadBack drive that round trip, and sheetNames and cell pick values out of the JSON. The
 * cases cover cell kinds and their read-back types, sheet name cleanup, a string table spread over
 * many CONTINUE records, rows spilling onto further sheets, an empty workbook, failing saves that
 * must leave the old file whole, and replacing an existing file. initTestCase must find python3
 * first, since every case depends on it.
 */
#include "platform/export/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// xlrd's cell types.
enum CellType { Empty = 0, Text = 1, Number = 2, Date = 3, Boolean = 4, Error = 5 };

// Turkish capitals, dotted and dotless i and lowercase letters, to catch encoding or case mapping
// that breaks these characters.
const QString turkish = u"ŞİĞÜÖÇıi şğüöç"_s;

} // namespace

class XlsWriterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path to python3, found once in initTestCase and used for every read-back.
    QString m_python;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The workbook as xlrd sees it: one object per sheet with its name and rows of [type, value(, date)].
    QJsonArray readBack(const QString &file)
    {
        QProcess reader;
        reader.start(m_python, {QFINDTESTDATA("read_xls.py"), file});
        // Waits up to two minutes; a timeout, crash or non-zero exit prints the script's error
        // output and returns an empty array, which makes the callers' comparisons fail.
        if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
            qWarning().noquote() << reader.readAllStandardError();
            return {};
        }
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    }

    // Saves and reads back; an empty array when either fails (the failure is printed).
    QJsonArray saveAndReadBack(XlsWriter &xls, const QString &name)
    {
        QString error;
        if (!xls.save(path(name), &error)) {
            qWarning().noquote() << error;
            return {};
        }
        return readBack(path(name));
    }

    static QStringList sheetNames(const QJsonArray &sheets)
    {
        QStringList names;
        for (const QJsonValue &sheet : sheets)
            names << sheet["name"_L1].toString();
        return names;
    }

    // Gives the [type, value] or [type, value, date parts] array of one cell; missing indices give
    // an empty array.
    static QJsonArray cell(const QJsonArray &sheets, int sheet, int row, int column)
    {
        return sheets[sheet]["rows"_L1][row][column].toArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // /usr/bin is searched first and the whole PATH only if nothing is found there.
        m_python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
        if (m_python.isEmpty())
            m_python = QStandardPaths::findExecutable(u"python3"_s);
        QVERIFY2(!m_python.isEmpty(), "python3 with xlrd (python3-xlrd) is needed to read the files back");
    }

    void cellsReadBackByKind()
    {
        XlsWriter xls;
        xls.beginSheet(u"Sepet Şubat"_s);
        xls.setHeader({u"Stok No"_s, u"Adı"_s, u"Miktar"_s, u"Tutar"_s, u"Tarih"_s, u"Kayıt"_s, u"Seç"_s, u""_s,
                       u"Boş"_s, u"Büyük"_s, u"Hata"_s});
        xls.addRow({42, turkish, 2.5, -1234.56, QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(13, 45, 30)),
                    true, QString(), QVariant(), qlonglong(1) << 40, std::nan("")});
        xls.addRow({-7, u"A\"B\\C\r\nD\tE"_s, 1e-7, 0.1 + 0.2, QDate(1900, 1, 15), QDate(1899, 12, 1), false, u"7 ay"_s,
                    QVariant(QMetaType::fromType<int>()), 123456789.125, std::numeric_limits<double>::max()});
        const QJsonArray sheets = saveAndReadBack(xls, u"hucreler.xls"_s);
        QCOMPARE(sheetNames(sheets), QStringList({u"Sepet Şubat"_s}));
        // The header row is row 0, so two data rows give three rows in all.
        QCOMPARE(sheets[0]["rows"_L1].toArray().size(), 3);
        QCOMPARE(cell(sheets, 0, 0, 1), QJsonArray({Text, u"Adı"_s}));
        QCOMPARE(cell(sheets, 0, 0, 6), QJsonArray({Text, u"Seç"_s}));
        // An empty header string becomes an empty cell, not an empty text cell.
        QCOMPARE(cell(sheets, 0, 0, 7), QJsonArray({Empty, u""_s}));

        QCOMPARE(cell(sheets, 0, 1, 0), QJsonArray({Number, 42}));
        QCOMPARE(cell(sheets, 0, 1, 1), QJsonArray({Text, turkish}));
        QCOMPARE(cell(sheets, 0, 1, 2), QJsonArray({Number, 2.5}));
        QCOMPARE(cell(sheets, 0, 1, 3), QJsonArray({Number, -1234.56}));
        QCOMPARE(cell(sheets, 0, 1, 4)[0].toInt(), int(Date));
        // Dates are read back as Date cells and checked through their date parts, with zero time
        // for a plain QDate.
        QCOMPARE(cell(sheets, 0, 1, 4)[2].toArray(), QJsonArray({2024, 2, 29, 0, 0, 0}));
        QCOMPARE(cell(sheets, 0, 1, 5)[0].toInt(), int(Date));
        QCOMPARE(cell(sheets, 0, 1, 5)[2].toArray(), QJsonArray({2024, 3, 1, 13, 45, 30}));
        QCOMPARE(cell(sheets, 0, 1, 6), QJsonArray({Boolean, 1}));
        QCOMPARE(cell(sheets, 0, 1, 7)[0].toInt(), int(Empty));
        // A null QVariant and an empty QString both produce empty cells.
        QCOMPARE(cell(sheets, 0, 1, 8)[0].toInt(), int(Empty));
        QCOMPARE(cell(sheets, 0, 1, 9), QJsonArray({Number, double(qlonglong(1) << 40)}));
        // NaN has no number form and is written as an error cell.
        QCOMPARE(cell(sheets, 0, 1, 10), QJsonArray({Error, 0x24}));

        QCOMPARE(cell(sheets, 0, 2, 0), QJsonArray({Number, -7}));
        QCOMPARE(cell(sheets, 0, 2, 1), QJsonArray({Text, u"A\"B\\C\r\nD\tE"_s}));
        QCOMPARE(cell(sheets, 0, 2, 2), QJsonArray({Number, 1e-7}));
        QCOMPARE(cell(sheets, 0, 2, 3), QJsonArray({Number, 0.1 + 0.2}));
        // Before March 1900 the serial is the day of the year, past the phantom 29 February 1900.
        QCOMPARE(cell(sheets, 0, 2, 4)[0].toInt(), int(Date));
        QCOMPARE(cell(sheets, 0, 2, 4)[1].toDouble(), 15.0);
        // A date before the serial range is written as text in day.month.year form instead of a
        // Date cell.
        QCOMPARE(cell(sheets, 0, 2, 5), QJsonArray({Text, u"01.12.1899"_s}));
        QCOMPARE(cell(sheets, 0, 2, 6), QJsonArray({Boolean, 0}));
        QCOMPARE(cell(sheets, 0, 2, 7), QJsonArray({Text, u"7 ay"_s}));
        // A null QVariant of type int still yields an empty cell.
        QCOMPARE(cell(sheets, 0, 2, 8)[0].toInt(), int(Empty));
        QCOMPARE(cell(sheets, 0, 2, 9), QJsonArray({Number, 123456789.125}));
        QCOMPARE(cell(sheets, 0, 2, 10), QJsonArray({Number, std::numeric_limits<double>::max()}));
    }

    void sheetNames()
    {
        XlsWriter xls;
        // Characters not allowed in sheet names become underscores; the second sheet then matches
        // the first apart from case and gets " (2)".
        xls.beginSheet(u"Ekstre/2024:Ocak*?"_s);
        xls.addRow({1});
        xls.beginSheet(u"ekstre_2024_ocak__"_s);
        xls.addRow({2});
        // A sheet with no name is called "Sayfa" plus its position, and a name longer than 31
        // characters is cut to 31.
        xls.beginSheet(QString());
        xls.beginSheet(u"Çok uzun bir sayfa adı otuz bir karakteri aşar"_s);
        const QJsonArray sheets = saveAndReadBack(xls, u"adlar.xls"_s);
        QCOMPARE(sheetNames(sheets), QStringList({u"Ekstre_2024_Ocak__"_s, u"ekstre_2024_ocak__ (2)"_s, u"Sayfa3"_s,
                                                  u"Çok uzun bir sayfa adı otuz bir"_s}));
        QCOMPARE(cell(sheets, 1, 0, 0), QJsonArray({Number, 2}));
        // Sheets opened without rows still appear in the workbook, empty.
        QVERIFY(sheets[2]["rows"_L1].toArray().isEmpty());
    }

    void largeStringTable()
    {
        // Enough distinct text to spread the string table over many CONTINUE records, with strings cut at
        // record boundaries in both one-byte and two-byte form.
        XlsWriter xls;
        xls.setHeader({u"Kod"_s, u"Açıklama"_s});
        QStringList expected;
        // 4000 rows of distinct code and Turkish text strings fill the string table.
        for (int i = 0; i < 4000; ++i) {
            const QString code = u"STK-%1-abcdefghijklmnop"_s.arg(i, 6, 10, QLatin1Char('0'));
            const QString text = u"%1 %2 Fren balatası ön takım"_s.arg(turkish).arg(i);
            xls.addRow({code, text});
            expected << code << text;
        }
        const QString longText = QString(20000, u'ğ') + u"son"_s;
        const QString tooLong = QString(40000, u'x');
        // The first string is long and two-byte, the second is longer than
        // XlsStringTable::maxChars and is cut to that length.
        xls.addRow({longText, tooLong});
        xls.addRow({expected.first(), expected.last()});
        const QJsonArray rows = saveAndReadBack(xls, u"metinler.xls"_s)[0]["rows"_L1].toArray();
        QCOMPARE(rows.size(), 4003);
        QStringList read;
        for (int r = 1; r <= 4000; ++r)
            read << rows[r][0][1].toString() << rows[r][1][1].toString();
        QCOMPARE(read, expected);
        QCOMPARE(rows[4001][0][1].toString(), longText);
        QCOMPARE(rows[4001][1][1].toString(), QString(XlsStringTable::maxChars, u'x'));
        QCOMPARE(rows[4002][1][1].toString(), expected.last());
    }

    void rowsContinueOnFurtherSheets()
    {
        // Each sheet repeats the header, so a full sheet holds maxRows - 1 data rows; two full
        // sheets plus 1000 rows leave the third sheet with 1001 rows counting its header.
        const int dataRows = 2 * (XlsWriter::maxRows - 1) + 1000;
        XlsWriter xls;
        xls.beginSheet(u"Hareketler"_s);
        xls.setHeader({u"Sıra"_s, u"Değer"_s, u"Durum"_s});
        for (int i = 0; i < dataRows; ++i)
            xls.addRow({i, i * 0.25, i % 7 == 0 ? u"Sevk Edildi"_s : u"Onaylandı"_s});
        const QJsonArray sheets = saveAndReadBack(xls, u"uzun.xls"_s);
        QCOMPARE(sheetNames(sheets), QStringList({u"Hareketler"_s, u"Sayfa2"_s, u"Sayfa3"_s}));
        const QList<int> rowCounts{XlsWriter::maxRows, XlsWriter::maxRows, 1001};
        int next = 0;
        for (int s = 0; s < 3; ++s) {
            const QJsonArray rows = sheets[s]["rows"_L1].toArray();
            QCOMPARE(rows.size(), rowCounts[s]);
            QCOMPARE(rows[0][0].toArray(), QJsonArray({Text, u"Sıra"_s}));
            QCOMPARE(rows[0][2].toArray(), QJsonArray({Text, u"Durum"_s}));
            for (int r = 1; r < rows.size(); ++r, ++next) {
                // QFAIL stops at the first mismatch, naming the sheet and row, instead of
                // comparing every row with QCOMPARE.
                if (rows[r][0][1].toInt() != next || rows[r][1][1].toDouble() != next * 0.25)
                    QFAIL(qPrintable(u"sheet %1 row %2 holds %3"_s.arg(s).arg(r).arg(rows[r][0][1].toInt())));
            }
        }
        QCOMPARE(next, dataRows);
        // The last data row's status follows the same i % 7 rule used when it was written.
        QCOMPARE(cell(sheets, 2, 1000, 2), QJsonArray({Text, (dataRows - 1) % 7 ? u"Onaylandı"_s : u"Sevk Edildi"_s}));
    }

    void emptyWorkbook()
    {
        XlsWriter xls;
        const QJsonArray sheets = saveAndReadBack(xls, u"bos.xls"_s);
        // Saving with no rows still makes a workbook with a single empty sheet named Sayfa1.
        QCOMPARE(sheetNames(sheets), QStringList({u"Sayfa1"_s}));
        QVERIFY(sheets[0]["rows"_L1].toArray().isEmpty());
    }

    void failedSavesReportAndKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("columns");
        QTest::newRow("missing folder") << u"yok/klasor/dosya.xls"_s << 3;
        QTest::newRow("target is a folder") << u"klasor.xls"_s << 3;
        // This case saves onto eski.xls itself, so a refused workbook must leave the file it would
        // replace untouched.
        QTest::newRow("too many columns") << u"eski.xls"_s << XlsWriter::maxColumns + 1;
    }

    void failedSavesReportAndKeepTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(int, columns);
        // A folder named klasor.xls is created so the target-is-a-folder case has something to
        // hit.
        QVERIFY(QDir(m_dir.path()).mkpath(u"klasor.xls"_s));
        {
            XlsWriter old;
            old.addRow({u"eski"_s});
            QVERIFY(old.save(path(u"eski.xls"_s), nullptr));
        }
        const QByteArray before = [&] {
            QFile file(path(u"eski.xls"_s));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        XlsWriter xls;
        xls.addRow(QVariantList(columns, 1));
        QString error;
        QVERIFY(!xls.save(path(target), &error));
        // The message must name the target in native separators and say more than just the path.
        QVERIFY2(error.contains(QDir::toNativeSeparators(path(target))), qPrintable(error));
        QVERIFY2(error.size() > path(target).size() + 20, qPrintable(error));
        // A failed save must not create the missing folders.
        QVERIFY(!QFile::exists(path(u"yok"_s)));

        QFile file(path(u"eski.xls"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // No leftover file matching *.xls.* may remain in the folder after a failed save.
        QCOMPARE(QDir(m_dir.path()).entryList({u"*.xls.*"_s}, QDir::Files), QStringList());
    }

    void saveReplacesAnExistingFile()
    {
        const QString target = path(u"yenile.xls"_s);
        XlsWriter first;
        first.addRow({u"birinci"_s});
        QVERIFY(first.save(target, nullptr));
        XlsWriter second;
        second.addRow({u"ikinci"_s, 2});
        QVERIFY(second.save(target, nullptr));
        // Reading the file shows only the second workbook's row.
        QCOMPARE(readBack(target)[0]["rows"_L1][0].toArray(),
                 QJsonArray({QJsonArray({Text, u"ikinci"_s}), QJsonArray({Number, 2})}));
    }
};

QTEST_GUILESS_MAIN(XlsWriterTest)
#include "tst_xlswriter.moc"
