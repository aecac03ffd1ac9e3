/*
 * Holds an accepted descriptor until a Qt socket takes it over. The constructor arms a read
 * notifier and a single-shot timer. firstByte peeks at the client's first byte and picks the TLS,
 * plain or refusal path. adopt moves the descriptor into a socket and sets m_descriptor to -1, so
 * the destructor closes only a descriptor nobody took. Every error goes through fail, which m_done
 * guards, so failed is emitted at most once and never after ready. isLoopbackPeer also treats an
 * IPv4 address mapped into IPv6 as an IPv4 address.
 */
#include "platform/net/TlsGate.h"

#include "platform/net/TlsSetup.h"

#include <QSocketNotifier>
#include <QSslSocket>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

bool isLoopbackPeer(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).isLoopback() : address.isLoopback();
}

TlsGate::TlsGate(qintptr socketDescriptor, const QHostAddress &peer, const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_peer(peer), m_descriptor(socketDescriptor),
      m_notifier(new QSocketNotifier(socketDescriptor, QSocketNotifier::Read, this)), m_timer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { fail(u"said nothing or did not finish its handshake in time"_s); });
    connect(m_notifier, &QSocketNotifier::activated, this, &TlsGate::firstByte);
    // The timer is stopped only by ready or fail, so one time-out covers both the silent wait and
    // the TLS handshake.
    m_timer.start(m_options.timeout);
}

TlsGate::~TlsGate()
{
    // A descriptor no socket has taken over is still ours to close, its watcher gone first.
    delete m_notifier;
    if (m_descriptor >= 0)
        ::close(int(m_descriptor));
}

QTcpSocket *TlsGate::takeSocket()
{
    // The socket is disconnected from the gate and reparented, so later socket errors no longer
    // reach fail and deleting the gate leaves the socket alive. A second call returns null.
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    if (socket) {
        disconnect(socket, nullptr, this, nullptr);
        socket->setParent(nullptr);
    }
    return socket;
}

void TlsGate::firstByte()
{
    // The notifier is switched off while deciding, so the still-unread byte does not fire it
    // again.
    m_notifier->setEnabled(false);
    char first = 0;
    // MSG_PEEK leaves the byte in the kernel buffer, so the socket that takes over still reads the
    // whole first record.
    const ssize_t got = ::recv(int(m_descriptor), &first, 1, MSG_PEEK | MSG_DONTWAIT);
    // A wake-up without data re-arms the notifier and waits again.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        m_notifier->setEnabled(true);
        return;
    }
    if (got <= 0) {
        fail(got == 0 ? u"closed before saying anything"_s : u"unreadable connection"_s);
        return;
    }
    const bool tls = TlsSetup::opensTlsHandshake(QByteArray(1, first));
    if (!tls && !m_options.allowPlain) {
        refuse();
        return;
    }
    // The new socket's parent is the gate, so it is deleted with the gate unless takeSocket hands
    // it out first.
    QTcpSocket *socket = adopt(tls ? new QSslSocket(this) : new QTcpSocket(this));
    if (!socket)
        return;
    if (!tls) {
        m_done = true;
        m_timer.stop();
        emit ready();
        return;
    }
    auto *secure = static_cast<QSslSocket *>(socket);
    secure->setSslConfiguration(m_options.configuration);
    connect(secure, &QSslSocket::encrypted, this, [this] {
        m_done = true;
        m_timer.stop();
        emit ready();
    });
    // Only the first error is reported, and fail aborts the socket.
    connect(secure, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        fail(u"TLS handshake failed: "_s + errors.value(0).errorString());
    });
    connect(secure, &QAbstractSocket::errorOccurred, this, [this, secure](QAbstractSocket::SocketError) {
        fail(u"TLS handshake failed: "_s + secure->errorString());
    });
    secure->startServerEncryption();
}

QTcpSocket *TlsGate::adopt(QTcpSocket *socket)
{
    // On failure the descriptor stays in m_descriptor, and the destructor closes it.
    if (!socket->setSocketDescriptor(m_descriptor)) {
        delete socket;
        fail(u"cannot take over the connection"_s);
        return nullptr;
    }
    m_descriptor = -1;
    m_socket = socket;
    return socket;
}

void TlsGate::refuse()
{
    QTcpSocket *socket = adopt(new QTcpSocket(this));
    if (!socket)
        return;
    // The refusal goes out, then this side stops sending; what the client still sends is read and
    // dropped, since unread input would make the kernel reset the connection and destroy the
    // refusal on its way. Finished when the client closes, or when the time-out ends it.
    connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    // bytesWritten can fire once per chunk, so the write side is shut down only when nothing is
    // left queued.
    connect(socket, &QIODevice::bytesWritten, this, [socket] {
        if (socket->bytesToWrite() == 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    });
    // A refused client always ends in failed, either here when it closes or through the time-out.
    connect(socket, &QAbstractSocket::disconnected, this,
            [this] { fail(u"spoke plain TCP on a TLS port; refused"_s); });
    socket->write(m_options.plainRefusal);
}

void TlsGate::fail(const QString &why)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    if (m_socket) {
        // Disconnecting first keeps the signals raised by abort from calling back into this gate.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    emit failed(why);
}
