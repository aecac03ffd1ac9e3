/*
 * Tests standalone helpers: URL percent-encoding, the search for an installed browser below a
 * given root, reading the browser engine's major version from a library file, and the settings
 * folder. The browser and engine tests build their fixtures in temporary folders and pass those
 * folders in as roots, so only the fixtures are read.
 */
#include "FixtureFiles.h"
#include "platform/net/BrowserEngineVersion.h"
#include "util/Klasorler.h"
#include "util/Tarayici.h"
#include "util/UrlKodla.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class UtilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void urlKodla_data();
    void urlKodla();
    void browserSearch_data();
    void browserSearch();
    void engineVersion_data();
    void engineVersion();
    void settingsFolderIsCreated();
};

void UtilitiesTest::initTestCase()
{
    // Test mode makes QStandardPaths hand out test locations, so a folder created through it stays
    // out of the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void UtilitiesTest::urlKodla_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    // Non-ASCII letters become the percent-encoded bytes of their UTF-8 form, for example Ç as
    // %C3%87, and blanks become %20. Separators, digits and commas stay as written.
    QTest::newRow("Turkish letters and blanks in a query value")
        << u"https://www.orvane.com.tr/paylora.html?carino=1042&sube=MERKEZ&firmasi=ÇAĞRI OTO ŞİŞLİ&bakiye=1.250,75"_s
        << u"https://www.orvane.com.tr/paylora.html?carino=1042&sube=MERKEZ&firmasi=%C3%87A%C4%9ERI%20OTO%20%C5%9E%C4%B0%C5%9EL%C4%B0&bakiye=1.250,75"_s;
    QTest::newRow("lower-case Turkish letters")
        << u"http://h/ğüşıöç"_s << u"http://h/%C4%9F%C3%BC%C5%9F%C4%B1%C3%B6%C3%A7"_s;
    QTest::newRow("separators stay") << u"http://user@h:8080/a/b;c?x=1&y=(2)*3+4,5!$'#frag"_s
                                     << u"http://user@h:8080/a/b;c?x=1&y=(2)*3+4,5!$'#frag"_s;
    QTest::newRow("characters that may not appear")
        << u"http://h/a b\"<>\\^`{|}"_s << u"http://h/a%20b%22%3C%3E%5C%5E%60%7B%7C%7D"_s;
    // A well-formed escape such as %2F is kept. A percent without two hex digits after it is
    // encoded, so 50% becomes 50%25 and %zz becomes %25zz.
    QTest::newRow("escape kept, lone percent encoded")
        << u"http://h/?a=%2F&b=50%&c=%zz"_s << u"http://h/?a=%2F&b=50%25&c=%25zz"_s;
    QTest::newRow("empty") << QString() << QString();
}

void UtilitiesTest::urlKodla()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(UrlKodla(address), expected);
}

void UtilitiesTest::browserSearch_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    const QString user = u"home/ayse/.local/share/flatpak/exports/bin/com.google.Chrome"_s;
    // Paths are relative to the temporary root, and the home folder is passed in separately. The
    // copy under the home folder is the last of five places searched, so any earlier place that
    // holds a browser wins.
    QTest::newRow("only under the user's home: fifth place") << QStringList{user} << user;
    QTest::newRow("distribution Chromium comes first")
        << QStringList{user, u"usr/bin/chromium"_s} << u"usr/bin/chromium"_s;
    QTest::newRow("Google Chrome package")
        << QStringList{u"opt/google/chrome/chrome"_s} << u"opt/google/chrome/chrome"_s;
    QTest::newRow("none") << QStringList() << QString();
}

void UtilitiesTest::browserSearch()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &path : installed)
        QVERIFY(writeFixtureFile(QDir(root.path()).filePath(path), "#!/bin/sh\n"));
    // A folder with the browser's name is not the browser.
    QVERIFY(QDir(root.path()).mkpath(u"usr/bin/google-chrome"_s));

    // The folder made in usr/bin under a browser's name is present in every row, so a row passes
    // only if directories are skipped.
    const QString found = firstBrowserLocation(root.path(), u"/home/ayse"_s);
    // An empty expectation means no browser was found, which must come back as an empty string and
    // not as the root path.
    QCOMPARE(found, expected.isEmpty() ? QString() : QDir(root.path()).filePath(expected));
    // The list of places searched has five entries whatever is installed.
    QCOMPARE(browserLocations(root.path(), u"/home/ayse"_s).size(), 5);
}

void UtilitiesTest::engineVersion_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");
    // The explicit length of 54 keeps the embedded NUL bytes, since a plain C string would end at
    // the first one. The text holds the engine's own version followed by two dotted versions.
    const QByteArray constants("\0QtWebEngine/6.4.2\0"
                               "6.4.2\0"
                               "102.0.5005.177\0"
                               "108.0.5359.94\0",
                               54);
    // 102 is the major number of the first dotted version in the constants. The decoy row puts a
    // lone 6.4.2 before them, which must not be taken for their start.
    QTest::newRow("version constants") << u"libQt6WebEngineCore.so.6.4.2"_s << constants << 102;
    QTest::newRow("decoy before the constants") << u"libQt6WebEngineCore.so.6.4.2"_s
                                                << QByteArray("\0"
                                                              "6.4.2\0rhi\0",
                                                              11) +
                                                       constants
                                                << 102;
    QTest::newRow("no version constants") << u"libQt6WebEngineCore.so.6.4.2"_s
                                          << QByteArray("\0"
                                                        "6.4.2\0",
                                                        7)
                                          << 0;
    // Only a file named like the engine core library counts, so the same constants in another
    // library give 0, as does an empty folder.
    QTest::newRow("other library") << u"libQt6Core.so.6.4.2"_s << constants << 0;
    QTest::newRow("nothing installed") << QString() << QByteArray() << 0;
}

void UtilitiesTest::engineVersion()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!fileName.isEmpty())
        QVERIFY(writeFixtureFile(QDir(folder.path()).filePath(fileName), content));
    QCOMPARE(browserEngineMajorVersion(folder.path()), expected);
}

void UtilitiesTest::settingsFolderIsCreated()
{
    const QString folder = AyarKlasoruAl();
    // The folder must end with the fixed folder name, be absolute and already exist as a
    // directory.
    QVERIFY(folder.endsWith(u"/orvane"_s));
    QVERIFY(QFileInfo(folder).isAbsolute());
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_GUILESS_MAIN(UtilitiesTest)
#include "tst_utilities.moc"
