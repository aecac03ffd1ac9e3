#pragma once

#include "web/HttpServer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

#include <memory>
#include <optional>

class AttemptLimiter;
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
        // On the plain host while HTTPS is on: the request and payment pages move to this port.
        quint16 httpsRedirectPort = 0;
        // Deadlines and connection limits; the body limit is maxFormBody.
        std::chrono::milliseconds headTimeout{10000};
        std::chrono::milliseconds requestTimeout{30000};
        int maxConnections = 1024;
        int maxPerAddress = 128;
    };

    // Largest request body the host takes (the forms are far smaller).
    static constexpr qsizetype maxFormBody = 64 * 1024;
    // Requests one address may send through the form per window: an office sends a few, a script
    // that fills the distributor's inbox is stopped.
    static constexpr int formRequestsAllowed = 10;
    static constexpr qint64 formWindowMs = 10 * 60 * 1000;

    WebHost(Storage &storage, Options options);
    ~WebHost();

    bool start(QString *error);
    quint16 port() const { return m_port; }

    // Headers of every answer: what a browser may load and run on these pages, and HSTS over HTTPS.
    static HttpHeaders securityHeaders(bool https);

private:
    // The pages that take what a customer types (they change data on POST): over HTTPS when it is
    // on, and only from this host's own pages.
    HttpServer::Handler customerPage(HttpServer::Handler page) const;
    WebResponse picture(const WebRequest &request) const;
    WebResponse package() const;
    WebResponse packageSignature() const;
    WebResponse requestForm(const WebRequest &request) const;
    WebResponse paymentPage(const WebRequest &request) const;
    WebResponse recordPayment(const WebRequest &request) const;

    Storage &m_storage;
    std::unique_ptr<AttemptLimiter> m_formLimiter;
    Options m_options;
    std::unique_ptr<HttpServer> m_server;
    // The installer's signature and the size and time of the file it was made for.
    mutable QByteArray m_signature;
    mutable std::pair<qint64, QDateTime> m_signedVersion;
    quint16 m_port = 0;
};
