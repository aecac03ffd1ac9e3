/*
 * Packaging checks that run the build's cpack once, in initTestCase, writing into a temporary
 * directory. Each .deb is unpacked with dpkg-deb into root-<package>, and its control fields are
 * read. Every later case reads those unpacked trees, so all of them depend on initTestCase having
 * finished. The trees last as long as the test object's QTemporaryDir. The cases check where files
 * sit, that the packaged programs start, and that the desktop, AppStream and systemd files pass
 * their validators.
 */
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Searches PATH. An empty result means the tool is not installed.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

} // namespace

// The Debian packages as CPack makes them from this build: both unpack, their programs run from
// the unpacked tree, and the desktop entry, the AppStream data and the service unit pass their
// validators.
class TestOpsPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void packagesHoldWhatTheySay_data();
    void packagesHoldWhatTheySay();
    void programsRunFromTheUnpackedTree();
    void desktopIntegrationValidates();
    void serviceUnitVerifies();

private:
    // Returns the directory a package was unpacked into, e.g. root-orvane-server inside the
    // temporary directory.
    QString root(const QString &package) const { return m_dir.filePath(u"root-"_s + package); }

    // The directory is removed, with everything unpacked in it, when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestOpsPackage::initTestCase()
{
    // systemd-analyze is not on this list, because without it only serviceUnitVerifies is skipped.
    for (const QString &name : {u"cpack"_s, u"dpkg-deb"_s, u"desktop-file-validate"_s, u"appstreamcli"_s})
        QVERIFY2(!tool(name).isEmpty(), qPrintable(name + u" is missing; scripts/bootstrap installs it"_s));
    // Runs in the build directory with a 600000 ms (ten-minute) limit. -B puts the packages under
    // dist in the temporary directory.
    const ProgramRun packed = ProgramRun::of(tool(u"cpack"_s), {u"-G"_s, u"DEB"_s, u"-B"_s, m_dir.filePath(u"dist"_s)},
                                             QStringLiteral(ORVANE_BUILD_DIR), 600000);
    QVERIFY2(packed.exitCode == 0, qPrintable(packed.output));
    for (const QString &package : {u"orvane"_s, u"orvane-server"_s}) {
        // The pattern puts an underscore right after the name, so "orvane_*.deb" cannot also match
        // the orvane-server package.
        const QStringList debs =
            QDir(m_dir.filePath(u"dist"_s)).entryList({package + u"_*.deb"_s}, QDir::Files, QDir::Name);
        // Exactly one file must match per package. The failure message lists what was found.
        QVERIFY2(debs.size() == 1, qPrintable(package + u": "_s + debs.join(u", "_s)));
        const QString deb = m_dir.filePath(u"dist/"_s + debs.first());
        const ProgramRun extracted = ProgramRun::of(tool(u"dpkg-deb"_s), {u"-x"_s, deb, root(package)});
        QVERIFY2(extracted.exitCode == 0, qPrintable(extracted.output));
        // -f prints only the named control fields, one "Field: value" line each.
        const ProgramRun control = ProgramRun::of(tool(u"dpkg-deb"_s), {u"-f"_s, deb, u"Package"_s, u"Depends"_s});
        // The trailing newline keeps "Package: orvane" from matching the line for orvane-server.
        QVERIFY2(control.output.contains(u"Package: "_s + package + u'\n'), qPrintable(control.output));
        // Computed from the libraries the program links, not written by hand.
        QVERIFY2(control.output.contains(u"libqt6core6"_s) && control.output.contains(u"libc6"_s),
                 qPrintable(control.output));
        // And the plugins Qt loads at run time, which no library lookup finds.
        const QString plugin = package == u"orvane"_s ? u"qt6-image-formats-plugins"_s : u"libqt6sql6-sqlite"_s;
        QVERIFY2(control.output.contains(plugin), qPrintable(control.output));
    }
}

void TestOpsPackage::packagesHoldWhatTheySay_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("path");

    QTest::newRow("client program") << u"orvane"_s << u"usr/bin/orvane"_s;
    QTest::newRow("desktop entry") << u"orvane"_s << u"usr/share/applications/tr.com.orvane.B2B.desktop"_s;
    QTest::newRow("metainfo") << u"orvane"_s << u"usr/share/metainfo/tr.com.orvane.B2B.metainfo.xml"_s;
    // Adds one row per hicolor icon size, all in the client package.
    for (const char *size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        QTest::newRow(size) << u"orvane"_s
                            << u"usr/share/icons/hicolor/%1/apps/tr.com.orvane.B2B.png"_s.arg(QLatin1String(size));
    QTest::newRow("client copyright") << u"orvane"_s << u"usr/share/doc/orvane/copyright"_s;
    QTest::newRow("server program") << u"orvane-server"_s << u"usr/bin/orvane-server"_s;
    QTest::newRow("service unit") << u"orvane-server"_s << u"lib/systemd/system/orvane-server.service"_s;
    QTest::newRow("configuration") << u"orvane-server"_s << u"etc/orvane/server.conf"_s;
    QTest::newRow("operations guide") << u"orvane-server"_s << u"usr/share/doc/orvane-server/operations.md"_s;
    QTest::newRow("server changelog") << u"orvane-server"_s << u"usr/share/doc/orvane-server/changelog.gz"_s;
}

void TestOpsPackage::packagesHoldWhatTheySay()
{
    QFETCH(QString, package);
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(root(package) + u'/' + path), qPrintable(path));
    // Nothing of one package in the other.
    const QString other = package == u"orvane"_s ? u"orvane-server"_s : u"orvane"_s;
    // The same path must be missing from the other package's tree.
    QVERIFY(!QFile::exists(root(other) + u'/' + path));
}

void TestOpsPackage::programsRunFromTheUnpackedTree()
{
    const QString server = root(u"orvane-server"_s) + u"/usr/bin/orvane-server"_s;
    // The help text must list each subcommand as an indented word followed by a space.
    const ProgramRun help = ProgramRun::of(server, {u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    for (const QString &command : {u"serve"_s, u"check"_s, u"backup"_s, u"restore"_s})
        QVERIFY2(help.output.contains(u"  "_s + command + u' '), qPrintable(help.output));

    // The packaged configuration, pointed at a database here, passes check.
    const QString database = m_dir.filePath(u"check.sqlite"_s);
    const ProgramRun check =
        ProgramRun::of(server, {u"check"_s, u"--config"_s, root(u"orvane-server"_s) + u"/etc/orvane/server.conf"_s,
                                u"--db"_s, database});
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    QVERIFY2(check.output.contains(u"Configuration is valid"_s), qPrintable(check.output));

    const QString client = root(u"orvane"_s) + u"/usr/bin/orvane"_s;
    // The client runs with a 60000 ms limit, both for its help and for printing the machine id.
    const ProgramRun clientHelp = ProgramRun::of(client, {u"--help"_s}, QString(), 60000);
    QVERIFY2(clientHelp.exitCode == 0 && clientHelp.output.contains(u"--print-machine-id"_s),
             qPrintable(clientHelp.output));
    const ProgramRun identity = ProgramRun::of(client, {u"--print-machine-id"_s}, QString(), 60000);
    // Any non-blank output counts as a machine id.
    QVERIFY2(identity.exitCode == 0 && !identity.output.trimmed().isEmpty(), qPrintable(identity.output));
}

void TestOpsPackage::desktopIntegrationValidates()
{
    const QString share = root(u"orvane"_s) + u"/usr/share/"_s;
    const ProgramRun desktop =
        ProgramRun::of(tool(u"desktop-file-validate"_s), {share + u"applications/tr.com.orvane.B2B.desktop"_s});
    // Success requires no output at all, so any warning or hint fails the case too.
    QVERIFY2(desktop.exitCode == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));
    const ProgramRun metainfo =
        ProgramRun::of(tool(u"appstreamcli"_s), {u"validate"_s, u"--no-net"_s, u"--pedantic"_s,
                                                 share + u"metainfo/tr.com.orvane.B2B.metainfo.xml"_s});
    QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output));
}

void TestOpsPackage::serviceUnitVerifies()
{
    const QString analyze = tool(u"systemd-analyze"_s);
    const QString hostUnits = u"/lib/systemd/system"_s;
    // The case is skipped, not failed, on machines without systemd.
    if (analyze.isEmpty() || !QFile::exists(hostUnits + u"/sysinit.target"_s))
        QSKIP("systemd is not installed here (no systemd-analyze or no sysinit.target); the unit cannot be verified");
    // The unit is checked inside the unpacked tree, so its programs are the packaged ones; the
    // standard targets it depends on come from this machine.
    const QString units = root(u"orvane-server"_s) + u"/lib/systemd/system/"_s;
    // Each host target missing from the unpacked tree is copied in. QFile::copy does not
    // overwrite, so the exists check leaves present files as they are.
    for (const QString &target : QDir(hostUnits).entryList({u"*.target"_s}, QDir::Files))
        QVERIFY(QFile::exists(units + target) || QFile::copy(hostUnits + u'/' + target, units + target));
    const ProgramRun verify = ProgramRun::of(
        analyze, {u"verify"_s, u"--root"_s, root(u"orvane-server"_s), units + u"orvane-server.service"_s});
    // Unknown or misspelt settings are only warned about, naming the unit's file.
    QVERIFY2(verify.exitCode == 0 && !verify.output.contains(u"orvane-server.service:"_s), qPrintable(verify.output));
}

QTEST_GUILESS_MAIN(TestOpsPackage)
#include "tst_ops_package.moc"
