/*
 * Accepts TCP or TLS connections under caps on the whole server, on each address and on the
 * descriptor budget, and hands each accepted connection to an HttpConnection. Routes live in two
 * tables: exact paths in a hash, and paths with a {} segment in a list searched in registration
 * order. A request's head goes through admit before its body is read, and the complete request
 * goes through dispatch; both resolve the route with find. m_connections and m_perAddress count
 * what is open, and connectionFinished takes a connection out of both and returns its descriptor
 * place.
 */
#include "web/HttpServer.h"

#include "listener/DescriptorBudget.h"
#include "web/HttpConnection.h"

#include <QDebug>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The kernel caps it at net.core.somaxconn.
constexpr int listenBacklog = 1024;
// Refused connections are counted into one log line this often at most, so a flood cannot fill the log.
constexpr qint64 refusalLogInterval = 10000;

// Builds the Allow header of a 405. GET brings HEAD with it, so Get|Post gives "GET, HEAD, POST".
QByteArray allowed(int methods)
{
    QList<QByteArray> names;
    if (methods & HttpServer::Get)
        names << "GET"
              << "HEAD";
    if (methods & HttpServer::Post)
        names << "POST";
    return names.join(", ");
}

// Unknown methods give 0, which matches no route's mask and so ends in a 405 from dispatch.
int methodBit(const QByteArray &method)
{
    if (method == "GET" || method == "HEAD")
        return HttpServer::Get;
    if (method == "POST")
        return HttpServer::Post;
    return 0;
}

} // namespace

HttpServer::HttpServer(Options options, QObject *parent) : QTcpServer(parent), m_options(std::move(options))
{
    setListenBacklogSize(listenBacklog);
    // Qt stops accepting for good when accept() fails (out of descriptors): it tries again shortly.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        qWarning().noquote() << u"web: cannot accept a connection: %1; trying again shortly"_s.arg(errorString());
        // The warning repeats on every failed accept. The 200 ms pause keeps a server with no
        // descriptors left from retrying accept in a tight loop.
        QTimer::singleShot(200, this, [this] { resumeAccepting(); });
    });
}

HttpServer::~HttpServer()
{
    // The connections go with the server; their places go back to the budget.
    const QList<HttpConnection *> connections = m_connections;
    for (HttpConnection *connection : connections)
        connectionFinished(connection);
}

void HttpServer::route(const QString &path, int methods, Handler handler, RouteOptions options)
{
    // A plain handler becomes a deferred one that replies at once, so dispatch treats both kinds
    // alike.
    route(
        path, methods,
        [handler = std::move(handler)](const WebRequest &request, const Reply &reply) { reply(handler(request)); },
        std::move(options));
}

void HttpServer::route(const QString &path, int methods, DeferredHandler handler, RouteOptions options)
{
    Route route{methods, std::move(handler), std::move(options)};
    // A later exact route for the same path replaces the earlier one. Patterns are appended, so
    // when two patterns match, the first registered wins.
    if (path.contains(u"{}"_s))
        m_patterns.append({path, std::move(route)});
    else
        m_routes.insert(path, std::move(route));
}

const HttpServer::Route *HttpServer::find(const QString &path, QString *part) const
{
    // Exact paths win over patterns, whatever order they were registered in.
    const auto exact = m_routes.constFind(path);
    if (exact != m_routes.cend())
        return &*exact;
    for (const auto &[pattern, route] : m_patterns) {
        // Only the first {} of a pattern is a placeholder; any later one must appear literally at
        // the end of the path.
        const qsizetype at = pattern.indexOf(u"{}"_s);
        const QStringView before = QStringView(pattern).left(at);
        const QStringView after = QStringView(pattern).mid(at + 2);
        // For pattern "/a/{}/b", before is "/a/" and after is "/b". "/a/x/b" fills {} with "x".
        // "/a//b" is skipped because its middle is empty, and "/a/x/y/b" because the middle holds
        // a slash.
        if (path.size() <= before.size() + after.size() || !path.startsWith(before) || !path.endsWith(after))
            continue;
        const QString middle = path.mid(before.size(), path.size() - before.size() - after.size());
        if (middle.contains(u'/'))
            continue;
        *part = middle;
        return &route;
    }
    return nullptr;
}

std::optional<WebResponse> HttpServer::admit(const WebRequest &head, qint64 contentLength) const
{
    QString part;
    const Route *route = find(head.path, &part);
    // A missing route or a wrong method is not refused here; dispatch answers those with 404 or
    // 405 once the request is complete.
    if (!route || !(methodBit(head.method) & route->methods))
        return std::nullopt;
    if (contentLength > route->options.maxBody)
        return WebResponse("text/plain; charset=utf-8", "Gönderilen istek çok büyük.", HttpStatus::PayloadTooLarge);
    if (route->options.admit) {
        // The hook gets a copy carrying the {} text, since head arrives without it.
        WebRequest request = head;
        request.pathPart = part;
        return route->options.admit(request);
    }
    return std::nullopt;
}

void HttpServer::dispatch(WebRequest request, const Reply &reply) const
{
    // find writes the {} text straight into this copy of the request, which the handler then
    // receives.
    const Route *route = find(request.path, &request.pathPart);
    if (!route) {
        reply(WebResponse("text/plain; charset=utf-8", "Sayfa bulunamadı.", HttpStatus::NotFound));
        return;
    }
    if (!(methodBit(request.method) & route->methods)) {
        WebResponse refusal("text/plain; charset=utf-8", "Bu sayfa bu istek yöntemini kabul etmiyor.",
                            HttpStatus::MethodNotAllowed);
        refusal.headers.emplaceBack("Allow", allowed(route->methods));
        reply(refusal);
        return;
    }
    route->handler(request, reply);
}

void HttpServer::incomingConnection(qintptr socketDescriptor)
{
    // The peer is read from the raw descriptor so the per-address cap can be checked before any
    // socket object exists. If getpeername fails, peer stays a null address.
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    QHostAddress peer;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr *>(&address), &length) == 0)
        peer.setAddress(reinterpret_cast<const sockaddr *>(&address));
    if (m_connections.size() >= m_options.maxConnections) {
        refuseConnection(socketDescriptor, u"all %1 connections busy"_s.arg(m_options.maxConnections));
        return;
    }
    if (m_perAddress.value(peer) >= m_options.maxPerAddress) {
        refuseConnection(socketDescriptor,
                         u"%1 has %2 connections open"_s.arg(peer.toString()).arg(m_options.maxPerAddress));
        return;
    }
    // The counts are checked first, and a budget place is taken only once they pass; the failure
    // path below gives that place back.
    if (!DescriptorBudget::instance().acquire()) {
        refuseConnection(socketDescriptor, u"no descriptors left for connections"_s);
        return;
    }
    std::unique_ptr<QTcpSocket> socket;
    if (m_options.tls)
        socket = std::make_unique<QSslSocket>();
    else
        socket = std::make_unique<QTcpSocket>();
    // On this failure the descriptor is closed by hand and the budget place taken above is
    // released.
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        qWarning().noquote() << u"web: cannot take over an accepted connection: %1"_s.arg(socket->errorString());
        ::close(int(socketDescriptor));
        DescriptorBudget::instance().release();
        return;
    }
    if (auto *tls = qobject_cast<QSslSocket *>(socket.get())) {
        tls->setSslConfiguration(*m_options.tls);
        tls->startServerEncryption();
    }
    // The connection takes the socket and has the server as parent. It is counted under the
    // address it reports, and connectionFinished decrements that same key.
    auto *connection = new HttpConnection(socket.release(), *this, this);
    m_connections.append(connection);
    ++m_perAddress[connection->peerAddress()];
    connect(connection, &HttpConnection::finished, this, [this, connection] { connectionFinished(connection); });
}

void HttpServer::refuseConnection(qintptr socketDescriptor, const QString &why)
{
    // The plain 503 is sent only without TLS, since a TLS client expects a handshake, not
    // cleartext. MSG_NOSIGNAL keeps a peer that has already gone from raising SIGPIPE.
    if (!m_options.tls) {
        static const QByteArray busy = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                       "Content-Length: 0\r\nRetry-After: 5\r\nConnection: close\r\n\r\n";
        // Best effort and never waiting: the connection is closed right after.
        [[maybe_unused]] const ssize_t sent =
            ::send(int(socketDescriptor), busy.constData(), size_t(busy.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ::close(int(socketDescriptor));
    // At most one line per interval, measured in milliseconds. Refusals at 0 s, 3 s, 7 s and 12 s
    // give a line at 0 s and one at 12 s noting 2 more.
    if (m_lastRefusalLog.isValid() && m_lastRefusalLog.elapsed() < refusalLogInterval) {
        ++m_refusalsNotLogged;
        return;
    }
    qWarning().noquote() << u"web: connection refused: %1%2"_s.arg(
        why, m_refusalsNotLogged > 0 ? u" (and %1 more refused since the last report)"_s.arg(m_refusalsNotLogged)
                                     : QString());
    m_refusalsNotLogged = 0;
    m_lastRefusalLog.start();
}

void HttpServer::connectionFinished(HttpConnection *connection)
{
    // Returns early for a connection already removed, so the finished signal and the destructor
    // together release its place once.
    if (!m_connections.removeOne(connection))
        return;
    // An address's entry is dropped when its count reaches zero, so the hash keeps no addresses
    // with nothing open.
    if (--m_perAddress[connection->peerAddress()] <= 0)
        m_perAddress.remove(connection->peerAddress());
    DescriptorBudget::instance().release();
    connection->deleteLater();
}
