#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>

#include <chrono>

class QSocketNotifier;
class QTcpSocket;

// The first moments of an accepted connection on a port that speaks TLS. The first byte is peeked
// at on the bare descriptor, so nothing is consumed: a TLS client is served once its handshake is
// done; a plain one is served as it is when plain talk is allowed (loopback clients), otherwise it
// gets the given refusal bytes and the connection closes, so it learns why instead of waiting. A
// peer that says nothing within the time-out, or whose handshake fails, is dropped.
class TlsGate : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QSslConfiguration configuration;
        bool allowPlain = false;
        QByteArray plainRefusal;
        std::chrono::milliseconds timeout{30000};
    };

    // Takes over the accepted descriptor; peer is the address it comes from.
    TlsGate(qintptr socketDescriptor, const QHostAddress &peer, const Options &options, QObject *parent);
    ~TlsGate() override;

    const QHostAddress &peerAddress() const { return m_peer; }

    // Hands the socket over (the caller owns it); only after ready().
    QTcpSocket *takeSocket();

signals:
    // The socket carries application data now (encrypted, or plain where allowed).
    void ready();
    // The connection ended before it was ready; why is for the log.
    void failed(const QString &why);

private:
    void firstByte();
    void fail(const QString &why);
    void refuse();
    // Gives the descriptor to socket; null (and failed) when it cannot take it.
    QTcpSocket *adopt(QTcpSocket *socket);

    Options m_options;
    QHostAddress m_peer;
    qintptr m_descriptor;
    QSocketNotifier *m_notifier;
    QTcpSocket *m_socket = nullptr;
    QTimer m_timer;
    bool m_done = false;
};

// Whether an address is this machine (IPv4, IPv6 or IPv4 mapped into IPv6).
bool isLoopbackPeer(const QHostAddress &address);
