/*
 * Checks the machine-identity helpers against a scripted machine. FakeMachine implements
 * SystemSource by returning whatever disk serial, adapter list, host name, user name and addresses
 * a test puts into its public fields. The identity, computer-name and user-name tests are
 * data-driven, and the local-address test edits one machine step by step. The last test builds a
 * fake root holding sys/block and run/udev/data trees, and LinuxSystemSource must find the first
 * fixed disk and its serial there.
 */
#include "FixtureFiles.h"
#include "platform/net/Deployment.h"
#include "platform/net/LinuxSystemSource.h"
#include "util/MakineKimligi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A machine described by the test.
class FakeMachine : public SystemSource
{
public:
    // The tests set these fields directly, and each override below only returns its field, so a
    // field left untouched yields an empty value.
    QString disk;
    QList<AdapterStatus> adapterList;
    QString host;
    QString user;
    QStringList addresses;

    QString firstDiskSerial() const override { return disk; }
    QList<AdapterStatus> adapters() const override { return adapterList; }
    QString hostName() const override { return host; }
    QString userName() const override { return user; }
    // The lookup answers only for the name currently in host, so clearing host makes it return
    // nothing even while addresses is filled.
    QStringList resolveIPv4(const QString &name) const override { return name == host ? addresses : QStringList(); }
};

// "fail" or an address written "00-1A-..".
QList<AdapterStatus> adaptersFrom(const QStringList &texts)
{
    QList<AdapterStatus> result;
    for (const QString &text : texts) {
        // Any other text is hex with dashes: "00-1A-2B-3C-4D-5E" becomes "001A2B3C4D5E" and then
        // six bytes, in a status built with true. "fail" gives a default-constructed status
        // instead.
        if (text == u"fail"_s)
            result.append(AdapterStatus{});
        else
            result.append(AdapterStatus{true, QByteArray::fromHex(text.toLatin1().replace('-', ""))});
    }
    return result;
}

} // namespace

class IdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void identity_data();
    void identity();
    void computerName_data();
    void computerName();
    void userName_data();
    void userName();
    void localAddress();
    void diskSerialFromSysfs_data();
    void diskSerialFromSysfs();
};

void IdentityTest::identity_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QStringList>("adapters");
    QTest::addColumn<QString>("expected");

    // The disk serial wins once blanks are dropped and letters upper-cased, so "  wd-wx 41a 9 "
    // gives "WD-WX41A9". Only without a serial does the first non-zero adapter address count,
    // written in upper case with dashes, and a serial of only blanks counts as none.
    QTest::newRow("disk serial with spaces before, inside, after")
        << u"  wd-wx 41a 9 "_s << QStringList{u"00-1A-2B-3C-4D-5E"_s} << u"WD-WX41A9"_s;
    QTest::newRow("first adapter zeros, second not")
        << QString() << QStringList{u"00-00-00-00-00-00"_s, u"00-1a-2b-3c-4d-5e"_s} << u"00-1A-2B-3C-4D-5E"_s;
    // A failing first adapter gives an empty result, while a failing later adapter is only
    // skipped.
    QTest::newRow("first adapter fails") << QString() << QStringList{u"fail"_s, u"00-1A-2B-3C-4D-5E"_s} << QString();
    QTest::newRow("no adapter at all") << QString() << QStringList() << QString();
    QTest::newRow("a failing later adapter keeps the zeros and the search goes on")
        << QString() << QStringList{u"00-00-00-00-00-00"_s, u"fail"_s, u"AB-CD-EF-01-02-03"_s}
        << u"AB-CD-EF-01-02-03"_s;
    // Only the first three adapters are looked at, so three zero addresses give zeros even though
    // the fourth adapter is non-zero.
    QTest::newRow("only three adapters are enumerated")
        << QString()
        << QStringList{u"00-00-00-00-00-00"_s, u"00-00-00-00-00-00"_s, u"00-00-00-00-00-00"_s, u"AB-CD-EF-01-02-03"_s}
        << u"00-00-00-00-00-00"_s;
    QTest::newRow("first non-zero adapter wins")
        << u"   "_s << QStringList{u"11-22-33-44-55-66"_s, u"AB-CD-EF-01-02-03"_s} << u"11-22-33-44-55-66"_s;
    // The alias registered in identity() replaces the serial after the same blank removal and
    // upper-casing, and a single differing character gets no alias.
    QTest::newRow("alias serial") << u"WDABCDEFGHIJ123"_s << QStringList() << u"123456789012"_s;
    QTest::newRow("alias serial read in lower case with spaces")
        << u" wdabc defghij123"_s << QStringList() << u"123456789012"_s;
    QTest::newRow("one character different") << u"WDABCDEFGHIJ124"_s << QStringList() << u"WDABCDEFGHIJ124"_s;
}

void IdentityTest::identity()
{
    QFETCH(QString, disk);
    QFETCH(QStringList, adapters);
    QFETCH(QString, expected);

    FakeMachine machine;
    machine.disk = disk;
    machine.adapterList = adaptersFrom(adapters);
    Deployment deployment;
    deployment.setIdentityAlias(u"WDABCDEFGHIJ123"_s, u"123456789012"_s);
    QCOMPARE(BilgisayarIdAl(deployment, machine), expected);
}

void IdentityTest::computerName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << u"magaza-pc"_s << u"magaza-pc"_s;
    QTest::newRow("exactly 15") << u"ABCDEFGHIJKLMNO"_s << u"ABCDEFGHIJKLMNO"_s;
    // Longer names are cut to 15 characters, and everything from the first dot on is dropped.
    QTest::newRow("16 cut to 15") << u"ABCDEFGHIJKLMNOP"_s << u"ABCDEFGHIJKLMNO"_s;
    QTest::newRow("domain part dropped") << u"kasa01.bayi.local"_s << u"kasa01"_s;
    QTest::newRow("unreadable") << QString() << QString();
}

void IdentityTest::computerName()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    FakeMachine machine;
    machine.host = host;
    QCOMPARE(BilgisayarAdiAl(machine), expected);
}

void IdentityTest::userName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << u"ayşe"_s << u"ayşe"_s;
    QTest::newRow("exactly 15") << u"muhasebe_kasa01"_s << u"muhasebe_kasa01"_s;
    // Unlike the computer name, a user name over 15 characters is not cut; it gives an empty
    // result.
    QTest::newRow("16 is empty") << u"muhasebe_kasa012"_s << QString();
    QTest::newRow("unreadable") << QString() << QString();
}

void IdentityTest::userName()
{
    QFETCH(QString, user);
    QFETCH(QString, expected);
    FakeMachine machine;
    machine.user = user;
    QCOMPARE(BilgisayarKullaniciAl(machine), expected);
}

void IdentityTest::localAddress()
{
    FakeMachine machine;
    machine.host = u"kasa01"_s;
    machine.addresses = {u"192.168.1.20"_s, u"10.0.0.4"_s};
    // The first resolved address wins; with no address, or no host name to resolve, the loopback
    // address comes back.
    QCOMPARE(IcIpAl(machine), u"192.168.1.20"_s);
    machine.addresses.clear();
    QCOMPARE(IcIpAl(machine), u"127.0.0.1"_s);
    machine.host.clear();
    QCOMPARE(IcIpAl(machine), u"127.0.0.1"_s);
}

void IdentityTest::diskSerialFromSysfs_data()
{
    QTest::addColumn<bool>("serialAttribute");
    QTest::addColumn<bool>("udevRecord");
    QTest::addColumn<QString>("expected");
    QTest::newRow("device serial attribute") << true << true << u"S3Z9NB0K123456"_s;
    QTest::newRow("udev record only") << false << true << u"WD-WCC4E1234567"_s;
    QTest::newRow("neither") << false << false << QString();
}

void IdentityTest::diskSerialFromSysfs()
{
    QFETCH(bool, serialAttribute);
    QFETCH(bool, udevRecord);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    // A loop device (nothing behind it) and a removable stick come before the fixed disk.
    QVERIFY(dir.mkpath(u"sys/block/loop0"_s));
    QVERIFY(writeFixtureFile(dir.filePath(u"sys/block/sda/removable"_s), "1\n"));
    QVERIFY(writeFixtureFile(dir.filePath(u"sys/block/sda/dev"_s), "8:0\n"));
    QVERIFY(dir.mkpath(u"sys/block/sda/device"_s));
    // Each udev record file is named b followed by the major:minor number from the disk's dev
    // file, so b8:16 belongs to sdb.
    QVERIFY(writeFixtureFile(dir.filePath(u"run/udev/data/b8:0"_s), "E:ID_SERIAL_SHORT=STICK0001\n"));
    QVERIFY(writeFixtureFile(dir.filePath(u"sys/block/sdb/removable"_s), "0\n"));
    QVERIFY(writeFixtureFile(dir.filePath(u"sys/block/sdb/dev"_s), "8:16\n"));
    QVERIFY(dir.mkpath(u"sys/block/sdb/device"_s));
    // The serial attribute is padded with blanks and wins over the udev record when both exist.
    // Otherwise ID_SERIAL_SHORT is taken, not the longer ID_SERIAL.
    if (serialAttribute)
        QVERIFY(writeFixtureFile(dir.filePath(u"sys/block/sdb/device/serial"_s), "  S3Z9NB0K123456  \n"));
    if (udevRecord)
        QVERIFY(writeFixtureFile(
            dir.filePath(u"run/udev/data/b8:16"_s),
            "S:disk/by-id/ata-x\nE:ID_SERIAL=WDC_WD10_WD-WCC4E1234567\nE:ID_SERIAL_SHORT=WD-WCC4E1234567\n"));

    // The temporary folder is the source's root, so it reads the tree built above.
    const LinuxSystemSource source(root.path());
    QCOMPARE(source.firstDiskName(), u"sdb"_s);
    QCOMPARE(DiskSeriNoAl(source), expected);
}

QTEST_GUILESS_MAIN(IdentityTest)
#include "tst_identity.moc"
