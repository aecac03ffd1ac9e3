#pragma once

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

#include <memory>
#include <optional>

class AttemptLimiter;

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class Storage;

// The web pages the client opens besides the server methods: the address lookup (ip.php), product
// pictures (resimgoster.ashx?id=), the installer (/exe/OrvaneOtoSetup.exe) with its detached
// Ed25519 signature (/exe/OrvaneOtoSetup.exe.sig), the request form
// (formmailgonder.aspx), a test payment page (/paylora.html), which may also record test card
// payments, the home page, and /metrics with /health unless they have an admin address of their own.
class WebHost
{
public:
    struct Options
    {
        QHostAddress listenAddress = QHostAddress::Any;
        quint16 port = 8080;       // 0 picks a free port
        QString packagePath;       // the installer file; none = 404
        QByteArray signingKey;     // private key (PEM) the installer is signed with; none = no signature (404)
        bool testPayments = false; // the payment page may record test card payments
        std::optional<QSslConfiguration> tls; // HTTPS with this certificate; none = plain HTTP
        bool healthPages = true;              // /health here (not on a separate admin host)
        bool metricsPage = false;             // and /metrics, which shows order and call counts to anyone
        bool legacyLogin = false;             // /health warns that BuyukGetir gives out passwords
    };

    // Largest request body the form accepts.
    static constexpr qsizetype maxFormBody = 64 * 1024;
    // Requests one address may send through the form per window: an office sends a few, a script
    // that fills the distributor's inbox is stopped.
    static constexpr int formRequestsAllowed = 10;
    static constexpr qint64 formWindowMs = 10 * 60 * 1000;

    WebHost(Storage &storage, Options options);
    ~WebHost();

    bool start(QString *error);
    quint16 port() const { return m_port; }

private:
    QHttpServerResponse picture(const QHttpServerRequest &request) const;
    QHttpServerResponse package() const;
    QHttpServerResponse packageSignature() const;
    QHttpServerResponse requestForm(const QHttpServerRequest &request) const;
    QHttpServerResponse paymentPage(const QHttpServerRequest &request) const;
    QHttpServerResponse recordPayment(const QHttpServerRequest &request) const;

    Storage &m_storage;
    std::unique_ptr<AttemptLimiter> m_formLimiter;
    Options m_options;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
};
