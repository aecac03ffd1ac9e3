#pragma once

#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;

// How a client reaches a server: plain TCP, or TLS that trusts the system's authorities or, when a
// file is named, only the certificates in that file (PEM).
struct TlsClientSettings
{
    bool enabled = false;
    QString caFile;
};

// The TLS pieces every connection of ours shares, client and server side: the server-method calls,
// the callback channel and the web host.
namespace TlsSetup {

enum class Failure {
    None,
    Unreachable, // nothing accepted the connection in time
    Untrusted,   // the peer's certificate does not verify
    Handshake,   // connected, but no TLS session came about (a plain server, a broken peer)
    Setup        // our own side is misconfigured (an unreadable CA file)
};

struct Connection
{
    std::unique_ptr<QTcpSocket> socket; // connected (and encrypted when asked); null on failure
    Failure failure = Failure::None;
    QString reason;
};

// What a client's TLS socket verifies the server with: the file's certificates, or the system's
// authorities without one; TLS 1.2 or later. Empty optional with *error when the file is unusable.
std::optional<QSslConfiguration> clientConfiguration(const TlsClientSettings &settings, QString *error);

// Connects to host:port and, with TLS, completes the handshake and the certificate check within
// the time-out, so the socket returned is ready for application data.
Connection connectTo(const QString &host, quint16 port, const TlsClientSettings &settings,
                     std::chrono::milliseconds timeout);

// The configuration a listening side presents: certificate chain (PEM, the server's own first) and
// its private key (PEM, unencrypted). Empty optional with *error on failure.
std::optional<QSslConfiguration> serverConfiguration(const QString &certificateFile, const QString &keyFile,
                                                     QString *error);

// The certificates of a PEM file; empty with *error when the file holds none.
QList<QSslCertificate> certificatesFrom(const QString &file, QString *error);

// Whether the first bytes a client sent (one is enough) open a TLS handshake record.
bool opensTlsHandshake(const QByteArray &firstBytes);

} // namespace TlsSetup
