#pragma once

#include "web/HttpHead.h"
#include "web/HttpMessage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSslConfiguration>
#include <QTcpServer>

#include <chrono>
#include <functional>
#include <optional>

class HttpConnection;

// What a route takes of a request beyond its path and method.
struct HttpRouteOptions
{
    // Larger bodies are refused by their declared length, before any of them is read (413); the
    // server's own limit bounds every route.
    qint64 maxBody = 64 * 1024;
    // Checked on the head, before the body is read: an answer refuses the request with it.
    std::function<std::optional<WebResponse>(const WebRequest &)> admit;
};

// A small HTTP/1.1 server for the web host's few pages. Every connection is bounded in what it
// may keep (head, body, connections per address and in all) and in time (the head and the whole
// request each have a deadline), so a slow or greedy client costs a place for a few seconds and
// never the memory or the descriptors of the process. Requests on one connection are answered one
// after the other; HEAD is answered like GET without the body.
class HttpServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Options
    {
        HttpLimits limits;
        // The request line and headers must be in within this time of the connection opening (or of
        // the previous answer on it); the whole request, body included, within the second.
        std::chrono::milliseconds headTimeout{10000};
        std::chrono::milliseconds requestTimeout{30000};
        int maxConnections = 1024;
        int maxPerAddress = 128;
        std::optional<QSslConfiguration> tls; // HTTPS; none: plain HTTP
        HttpHeaders headers;                  // sent with every answer
    };

    enum Method { Get = 1, Post = 2 };
    using Handler = std::function<WebResponse(const WebRequest &)>;
    // An answer given later, from the thread that runs the server: for work that must not hold the
    // other connections up. A reply after the connection has gone is dropped.
    using Reply = std::function<void(WebResponse)>;
    using DeferredHandler = std::function<void(const WebRequest &, Reply)>;

    using RouteOptions = HttpRouteOptions;

    explicit HttpServer(Options options, QObject *parent = nullptr);
    ~HttpServer() override;

    // Answers requests for path with methods (GET also serves HEAD); other methods get 405. One
    // segment of path may be {}, which any text without a slash fills (WebRequest::pathPart).
    void route(const QString &path, int methods, Handler handler, RouteOptions options = {});
    void route(const QString &path, int methods, DeferredHandler handler, RouteOptions options = {});

    const Options &options() const { return m_options; }
    int openConnections() const { return int(m_connections.size()); }

    // The refusal of a request whose head is in, before its body is read; nothing when it may go on.
    std::optional<WebResponse> admit(const WebRequest &head, qint64 contentLength) const;
    // The answer to a complete request: its route's, or 404/405.
    void dispatch(WebRequest request, const Reply &reply) const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Route
    {
        int methods;
        DeferredHandler handler;
        RouteOptions options;
    };

    // The route of a path, its {} segment's text put into part.
    const Route *find(const QString &path, QString *part) const;

    void refuseConnection(qintptr socketDescriptor, const QString &why);
    void connectionFinished(HttpConnection *connection);

    Options m_options;
    QHash<QString, Route> m_routes;
    QList<std::pair<QString, Route>> m_patterns; // paths with a {} segment
    QList<HttpConnection *> m_connections;
    QHash<QHostAddress, int> m_perAddress;
    QElapsedTimer m_lastRefusalLog;
    int m_refusalsNotLogged = 0;
};
