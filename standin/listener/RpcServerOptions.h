#pragma once

#include "platform/rpc/FrameBuffer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Settings of the server-method listener.
struct RpcServerOptions
{
    QHostAddress listenAddress = QHostAddress::Any;
    quint16 port = 9090; // 0 picks a free port
    // Largest frame a client may send. The largest real one, a quick order of 20,000 lines in one
    // call, is about 1.2 MB; replies, which carry the installer and pictures, are not bound by it.
    static constexpr qint64 DefaultMaxRequestFrame = 8 * 1024 * 1024;
    qint64 maxFrameSize = DefaultMaxRequestFrame;
    // Bytes of unfinished frames kept for all connections together and for one client address;
    // a connection that would pass either is refused with an error and closed.
    qint64 maxPendingBytes = 256 * 1024 * 1024;
    qint64 maxPendingPerAddress = 64 * 1024 * 1024;
    // A frame that has begun must be complete within this time; a slow or silent sender is dropped.
    std::chrono::milliseconds frameTimeout{30000};
    // Its four length bytes, within this time of the first.
    std::chrono::milliseconds frameStartTimeout{5000};
    // A connection that sends nothing for this long between frames is closed.
    std::chrono::milliseconds idleTimeout{120000};
    // A subscribed connection is pinged this often, and closed after three intervals of silence.
    std::chrono::milliseconds keepAliveInterval{30000};
    // When every connection place is taken, one idle between frames for at least this long gives its
    // place to a new connection, so silent clients cannot keep everybody else out.
    std::chrono::milliseconds idleWhileOthersWait{1000};
    // Connections open at the same time; a further one takes the place of an idle one or is refused.
    int maxConnections = 1024;
    // Connections open at the same time from one client address (many dealers share an address).
    int maxPerAddress = 256;
    // Method calls running at the same time, each with its own database connection; more wait.
    int workers = 16;

    // TLS on the port (certificate and key loaded); none: plain TCP only.
    std::optional<QSslConfiguration> tls;
    // With TLS, clients on this machine may still talk plain (local tools, a proxy in front).
    bool plainFromLoopback = true;

    // Reads --port N, --listen ADDRESS, --max-frame BYTES, --max-pending BYTES,
    // --max-pending-per-address BYTES, --frame-timeout SECONDS, --max-connections N,
    // --max-per-address N, --workers N, --tls-cert FILE with --tls-key FILE, --tls-only (also as
    // --name=value; a later value wins);
    // other arguments belong to the caller and are left alone.
    static bool parse(const QStringList &args, RpcServerOptions *options, QString *error);
};
