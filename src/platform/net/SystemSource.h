#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The status one network adapter reports: its 6-byte hardware address, or a failed request.
struct AdapterStatus
{
    bool ok = false;
    QByteArray address;
};

// What the machine-identity operations ask the system. Every call asks again; nothing is kept.
// Tests put a scripted machine in its place.
class SystemSource
{
public:
    virtual ~SystemSource() = default;

    // Serial number of the first physical disk as the system reports it; empty when unreadable.
    virtual QString firstDiskSerial() const = 0;
    // Network adapters in the system's order, loopback excluded.
    virtual QList<AdapterStatus> adapters() const = 0;
    // The host name, whole; empty when unreadable.
    virtual QString hostName() const = 0;
    // Name of the user running the program, whole; empty when unreadable.
    virtual QString userName() const = 0;
    // IPv4 addresses of a host name in dotted form, in the resolver's order; empty on failure.
    virtual QStringList resolveIPv4(const QString &hostName) const = 0;
};
