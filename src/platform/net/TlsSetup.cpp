/*
 * Builds TLS configurations for clients and servers, loads PEM certificates and keys, opens client
 * connections plain or over TLS with blocking waits, and recognizes a TLS handshake from its first
 * byte. Client and server configurations both pass through keepForwardSecrecy, so they share the
 * same protocol floor and cipher filter. connectTo sorts failures into Failure values: Setup for
 * bad settings, Unreachable when the connection cannot be made, and Handshake or Untrusted for TLS
 * failures.
 */
#include "platform/net/TlsSetup.h"

#include <QFile>
#include <QSslCipher>
#include <QSslKey>
#include <QSslSocket>

using namespace Qt::StringLiterals;

namespace {

// TLS 1.2 or later, and 1.2 only with ephemeral keys and authenticated encryption: a recorded
// session cannot be read later with the server's key, and no CBC suite is offered.
void keepForwardSecrecy(QSslConfiguration &configuration)
{
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    QList<QSslCipher> ciphers;
    // This filters the configuration's own cipher list and keeps every TLS 1.3 suite. For example,
    // "ECDHE-RSA-AES128-GCM-SHA256" is kept, while "ECDHE-RSA-AES128-SHA" (CBC) and
    // "AES256-GCM-SHA384" (no ECDHE) are dropped.
    for (const QSslCipher &cipher : configuration.ciphers()) {
        const QString name = cipher.name();
        if (cipher.protocol() == QSsl::TlsV1_3 ||
            (name.startsWith(u"ECDHE-"_s) && (name.contains(u"-GCM-"_s) || name.contains(u"CHACHA20"_s))))
            ciphers.append(cipher);
    }
    configuration.setCiphers(ciphers);
}

} // namespace

namespace TlsSetup {

QList<QSslCertificate> certificatesFrom(const QString &file, QString *error)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = u"%1 cannot be read: %2"_s.arg(file, input.errorString());
        return {};
    }
    // Certificate files are small; a huge file is not one.
    constexpr qint64 maxSize = 1024 * 1024;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(input.read(maxSize), QSsl::Pem);
    // error is written only on failure; on success it is left as the caller passed it.
    if (certificates.isEmpty())
        *error = u"%1 holds no PEM certificate"_s.arg(file);
    return certificates;
}

std::optional<QSslConfiguration> clientConfiguration(const TlsClientSettings &settings, QString *error)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // An empty caFile keeps the default configuration's authorities.
    if (!settings.caFile.isEmpty()) {
        const QList<QSslCertificate> authorities = certificatesFrom(settings.caFile, error);
        if (authorities.isEmpty())
            return std::nullopt;
        // setCaCertificates replaces the defaults, so only the listed authorities are trusted.
        configuration.setCaCertificates(authorities);
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    keepForwardSecrecy(configuration);
    return configuration;
}

Connection connectTo(const QString &host, quint16 port, const TlsClientSettings &settings,
                     std::chrono::milliseconds timeout)
{
    Connection result;
    if (!settings.enabled) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, port);
        // The wait blocks the calling thread for at most timeout.
        if (!socket->waitForConnected(int(timeout.count()))) {
            result.failure = Failure::Unreachable;
            result.reason = socket->errorString();
            socket->abort();
            return result;
        }
        result.socket = std::move(socket);
        return result;
    }

    auto socket = std::make_unique<QSslSocket>();
    QString error;
    const std::optional<QSslConfiguration> configuration = clientConfiguration(settings, &error);
    if (!configuration) {
        result.failure = Failure::Setup;
        result.reason = error;
        return result;
    }
    socket->setSslConfiguration(*configuration);
    // connectToHostEncrypted checks the server's certificate against host.
    socket->connectToHostEncrypted(host, port);
    // Connecting and the handshake each get the full timeout, so the whole call can take up to
    // twice as long.
    if (!socket->waitForConnected(int(timeout.count()))) {
        result.failure = Failure::Unreachable;
        result.reason = socket->errorString();
        socket->abort();
        return result;
    }
    if (!socket->waitForEncrypted(int(timeout.count()))) {
        const QList<QSslError> errors = socket->sslHandshakeErrors();
        // Certificate errors mean the server was reached but not trusted; with none recorded, the
        // handshake itself failed, for example by timing out.
        result.failure = errors.isEmpty() ? Failure::Handshake : Failure::Untrusted;
        result.reason = errors.isEmpty() ? socket->errorString() : errors.constFirst().errorString();
        socket->abort();
        return result;
    }
    result.socket = std::move(socket);
    return result;
}

std::optional<QSslConfiguration> serverConfiguration(const QString &certificateFile, const QString &keyFile,
                                                     QString *error)
{
    const QList<QSslCertificate> chain = certificatesFrom(certificateFile, error);
    if (chain.isEmpty())
        return std::nullopt;
    QFile keyInput(keyFile);
    if (!keyInput.open(QIODevice::ReadOnly)) {
        *error = u"%1 cannot be read: %2"_s.arg(keyFile, keyInput.errorString());
        return std::nullopt;
    }
    const QByteArray pem = keyInput.read(1024 * 1024);
    // The key is tried as RSA, then as EC. No passphrase is given, so an encrypted key comes out
    // null and is rejected.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = u"%1 holds no unencrypted RSA or EC private key (PEM)"_s.arg(keyFile);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // VerifyNone means clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    keepForwardSecrecy(configuration);
    return configuration;
}

bool opensTlsHandshake(const QByteArray &firstBytes)
{
    // A TLS record of content type 22 (handshake). Our plain frames cannot start so: that length
    // prefix would announce a frame of more than 350 MiB.
    return !firstBytes.isEmpty() && quint8(firstBytes.at(0)) == 0x16;
}

} // namespace TlsSetup
