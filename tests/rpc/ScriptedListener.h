#pragma once

#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcMessage.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <future>
#include <thread>

// A listener on its own thread that counts connection attempts: the first failFirst connections
// are closed at once (a peer that hangs up), later ones get the greeting bytes after their
// first frame (by default a proper greeting) and are then closed.
class ScriptedListener
{
public:
    explicit ScriptedListener(int failFirst,
                              QByteArray greeting = RpcMessage::hello(QStringLiteral("scripted")).toFrame())
        : m_failFirst(failFirst), m_greeting(std::move(greeting))
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        m_thread = std::thread([this, &port] { serve(port); });
        m_port = ready.get();
    }
    ~ScriptedListener()
    {
        m_stop = true;
        m_thread.join();
    }

    quint16 port() const { return m_port; }
    int attempts() const { return m_attempts.load(); }

private:
    void serve(std::promise<quint16> &port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            if (++m_attempts <= m_failFirst) {
                socket->abort();
                continue;
            }
            FrameBuffer buffer;
            QByteArray item;
            while (buffer.take(&item) != FrameBuffer::Status::Complete && socket->waitForReadyRead(2000))
                buffer.append(socket->readAll());
            socket->write(m_greeting);
            socket->waitForBytesWritten(2000);
            socket->disconnectFromHost();
        }
    }

    int m_failFirst;
    QByteArray m_greeting;
    quint16 m_port = 0;
    std::atomic_int m_attempts{0};
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};
