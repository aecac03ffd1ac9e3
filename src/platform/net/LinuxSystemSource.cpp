/*
 * Answers the SystemSource questions for a Linux machine. Disk data comes from sysfs and the udev
 * database beneath a configurable root folder, adapters come from Qt's interface list, the host
 * and user names come from libc, and IPv4 addresses come from QHostInfo. Every call reads the
 * system again. firstDiskSerial builds on firstDiskName, so both always agree on which disk is
 * meant. liveSystemSource hands out one shared instance rooted at "/".
 */
#include "platform/net/LinuxSystemSource.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // sysfs attributes are small; a bounded read keeps a wrong file from filling memory.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// Returns the value of the first "E:key=value" line. For example, with the key ID_SERIAL_SHORT,
// the line "E:ID_SERIAL_SHORT=ABC123" gives "ABC123". It returns empty when the file is missing or
// the key is absent.
QString udevValue(const QString &path, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString prefix = u"E:"_s + key + u'=';
    while (!file.atEnd()) {
        // Each line is read in chunks of at most 4096 bytes, so a file without line ends cannot
        // grow one string without bound.
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

// Turns Qt's text form "aa:bb:cc:dd:ee:ff" into six raw bytes. An adapter without such an address
// still appears in the list, but with ok false.
AdapterStatus adapterStatus(const QNetworkInterface &adapter)
{
    AdapterStatus status;
    const QStringList parts = adapter.hardwareAddress().split(u':');
    if (parts.size() != 6)
        return status;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // The length check rejects parts that toUInt would accept, such as "a" or "abc", which are
        // not two hex digits.
        if (!ok || part.size() != 2)
            return AdapterStatus{};
        status.address.append(char(value));
    }
    status.ok = true;
    return status;
}

} // namespace

LinuxSystemSource::LinuxSystemSource(const QString &rootFolder) : m_root(rootFolder) {}

QString LinuxSystemSource::firstDiskName() const
{
    const QDir block(QDir(m_root).filePath(u"sys/block"_s));
    // Sorting by name makes the choice repeatable between runs. For example, "nvme0n1" comes
    // before "sda".
    const QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QDir disk(block.filePath(name));
        // Loop, RAM and mapper devices have no device behind them; optical drives and sticks are
        // removable. What is left are the fixed physical disks.
        if (!disk.exists(u"device"_s))
            continue;
        if (readTrimmed(disk.filePath(u"removable"_s)) == u"1"_s)
            continue;
        return name;
    }
    return QString();
}

QString LinuxSystemSource::firstDiskSerial() const
{
    const QString name = firstDiskName();
    if (name.isEmpty())
        return QString();
    const QDir disk(QDir(m_root).filePath(u"sys/block/"_s + name));
    // The two sysfs attributes are tried in this order, and the first non-empty one wins.
    for (const QString &attribute : {u"device/serial"_s, u"serial"_s}) {
        const QString serial = readTrimmed(disk.filePath(attribute));
        if (!serial.isEmpty())
            return serial;
    }
    // SATA and USB disks publish their serial only through udev, keyed by device numbers.
    const QString numbers = readTrimmed(disk.filePath(u"dev"_s));
    if (numbers.isEmpty())
        return QString();
    return udevValue(QDir(m_root).filePath(u"run/udev/data/b"_s + numbers), u"ID_SERIAL_SHORT");
}

QList<AdapterStatus> LinuxSystemSource::adapters() const
{
    QList<AdapterStatus> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &adapter : all) {
        if (adapter.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        result.append(adapterStatus(adapter));
    }
    return result;
}

QString LinuxSystemSource::hostName() const
{
    // The extra byte, together with the terminator written below, keeps the buffer terminated even
    // when gethostname truncates a long name.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer) != 0)
        return QString();
    buffer[HOST_NAME_MAX] = '\0';
    return QString::fromLocal8Bit(buffer);
}

QString LinuxSystemSource::userName() const
{
    // sysconf may return -1 when it has no size limit to report; a 16384-byte buffer is used
    // instead.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : size_t(16384));
    passwd entry{};
    passwd *found = nullptr;
    // getpwuid_r can succeed while leaving found null when the effective user has no entry, so
    // each of these cases gives an empty name.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

QStringList LinuxSystemSource::resolveIPv4(const QString &hostName) const
{
    QStringList result;
    if (hostName.isEmpty())
        return result;
    // QHostInfo::fromName resolves synchronously and blocks the caller until the resolver answers.
    const QHostInfo info = QHostInfo::fromName(hostName);
    if (info.error() != QHostInfo::NoError)
        return result;
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            result.append(address.toString());
    }
    return result;
}

const SystemSource &liveSystemSource()
{
    // A function-local static is built once, on first use, and that start-up is thread-safe in
    // C++.
    static const LinuxSystemSource source;
    return source;
}
