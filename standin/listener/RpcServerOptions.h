#pragma once

#include "platform/rpc/FrameBuffer.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <chrono>

// Settings of the server-method listener.
struct RpcServerOptions
{
    QHostAddress listenAddress = QHostAddress::Any;
    quint16 port = 9090; // 0 picks a free port
    qint64 maxFrameSize = FrameBuffer::DefaultMaxFrameSize;
    // A frame that has begun must be complete within this time; a slow or silent sender is dropped.
    std::chrono::milliseconds frameTimeout{30000};
    // A connection that sends nothing for this long between frames is closed.
    std::chrono::milliseconds idleTimeout{120000};
    // While other connections wait for a worker, one idle between frames for this long gives its
    // worker up, so silent clients cannot keep everybody else out.
    std::chrono::milliseconds idleWhileOthersWait{1000};
    // Connections served at the same time; more wait for a free worker.
    int maxConnections = 64;

    // Reads --port N, --listen ADDRESS, --max-frame BYTES, --max-connections N (also as --name=value);
    // other arguments belong to the caller and are left alone.
    static bool parse(const QStringList &args, RpcServerOptions *options, QString *error);
};
