#pragma once

#include "platform/net/SystemSource.h"

// The running Linux machine: disks under /sys/block and udev's database under /run/udev, the
// adapters Qt enumerates, gethostname, the password database and the resolver. The folder the
// /sys and /run paths are taken from can be moved to read a prepared tree instead.
class LinuxSystemSource : public SystemSource
{
public:
    explicit LinuxSystemSource(const QString &rootFolder = QStringLiteral("/"));

    QString firstDiskSerial() const override;
    QList<AdapterStatus> adapters() const override;
    QString hostName() const override;
    QString userName() const override;
    QStringList resolveIPv4(const QString &hostName) const override;

    // Name of the first physical disk under /sys/block (in name order, fixed disks only), or empty.
    QString firstDiskName() const;

private:
    QString m_root;
};

// The machine this program runs on.
const SystemSource &liveSystemSource();
