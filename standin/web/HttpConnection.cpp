#include "web/HttpConnection.h"

#include "listener/ControlText.h"
#include "web/HttpServer.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <sys/socket.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What Qt reads ahead of the connection; beyond it the kernel holds the client back.
constexpr qint64 readAhead = 64 * 1024;
// After a refusal: how long, and how much, the client may still send before the socket goes.
constexpr int lingerMs = 2000;
constexpr qint64 lingerDiscard = 16 * 1024 * 1024;
// A file body goes out in chunks of this size, the next one when the socket holds less than one.
constexpr qint64 fileChunk = 64 * 1024;

QByteArray refusalText(HttpStatus status)
{
    switch (status) {
    case HttpStatus::RequestTimeout:
        return "İstek zamanında tamamlanmadı.";
    case HttpStatus::PayloadTooLarge:
        return "Gönderilen istek çok büyük.";
    case HttpStatus::UriTooLong:
        return "Adres çok uzun.";
    case HttpStatus::HeaderFieldsTooLarge:
        return "İstek başlıkları çok büyük.";
    case HttpStatus::NotImplemented:
        return "Bu istek biçimi desteklenmiyor.";
    case HttpStatus::VersionNotSupported:
        return "Bu HTTP sürümü desteklenmiyor.";
    default:
        return "İstek okunamadı.";
    }
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, const HttpServer &server, QObject *parent)
    : QObject(parent), m_socket(socket), m_server(server), m_peer(socket->peerAddress()), m_headTimer(this),
      m_requestTimer(this), m_lingerTimer(this)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(readAhead);
    m_headTimer.setSingleShot(true);
    m_requestTimer.setSingleShot(true);
    m_lingerTimer.setSingleShot(true);
    connect(&m_headTimer, &QTimer::timeout, this, [this] { timedOut("request head"); });
    connect(&m_requestTimer, &QTimer::timeout, this, [this] { timedOut("request"); });
    connect(&m_lingerTimer, &QTimer::timeout, this, &HttpConnection::end);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readArrived);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::written);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::end);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpConnection::end);
    waitForRequest();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::waitForRequest()
{
    m_state = State::Head;
    m_continueSent = false;
    m_headTimer.start(m_server.options().headTimeout);
    m_requestTimer.start(m_server.options().requestTimeout);
    readArrived();
}

void HttpConnection::readArrived()
{
    if (m_ended)
        return;
    if (m_state == State::Closing) {
        m_discarded += m_socket->skip(m_socket->bytesAvailable());
        if (m_discarded > lingerDiscard)
            end();
        return;
    }
    // While an answer is made or on its way the next request waits in the socket, whose buffer is
    // bounded.
    if (m_state == State::Answering || m_state == State::Writing)
        return;
    const HttpLimits &limits = m_server.options().limits;
    const qint64 room = limits.maxHeadSize + limits.maxBodySize - m_buffer.size();
    QByteArray fresh;
    if (room > 0 && m_socket->bytesAvailable() > 0)
        fresh = m_socket->read(room);
    m_buffer += fresh;
    // A head is read again only when a line may have ended or a limit may have been passed, so a
    // client that sends a byte at a time does not make the whole head be read each time.
    if (m_state == State::Head && !fresh.isEmpty() && !fresh.contains('\n') &&
        m_buffer.size() <= limits.maxTargetLength)
        return;
    serve();
}

void HttpConnection::serve()
{
    if (m_state == State::Head) {
        auto parsed = HttpHead::parse(m_buffer, m_server.options().limits);
        if (std::holds_alternative<HttpHead::Incomplete>(parsed))
            return;
        if (const auto *failure = std::get_if<HttpHead::Failure>(&parsed)) {
            refuse(failure->status, failure->reason);
            return;
        }
        m_head = std::move(std::get<HttpHead::Parsed>(parsed));
        m_head.request.remoteAddress = m_peer;
        m_head.request.secure = qobject_cast<QSslSocket *>(m_socket) != nullptr;
        m_headTimer.stop();
        m_state = State::Body;
        if (const std::optional<WebResponse> refusal = m_server.admit(m_head.request, m_head.contentLength)) {
            refuseWith(*refusal);
            return;
        }
    }
    const qint64 needed = m_head.headSize + m_head.contentLength;
    if (m_buffer.size() < needed) {
        // The client waits for this before it sends the body (curl does so for larger forms).
        if (m_head.expectContinue && !m_continueSent) {
            m_continueSent = true;
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;
    }
    m_requestTimer.stop();
    WebRequest request = std::move(m_head.request);
    request.body = m_buffer.mid(m_head.headSize, m_head.contentLength);
    m_buffer.remove(0, needed);
    m_state = State::Answering;
    const bool withBody = request.method != "HEAD";
    const bool keepAlive = m_head.keepAlive;
    m_server.dispatch(std::move(request),
                      [self = QPointer<HttpConnection>(this), withBody, keepAlive](const WebResponse &response) {
                          if (self && !self->m_ended && self->m_state == State::Answering)
                              self->write(response, withBody, keepAlive);
                      });
}

void HttpConnection::write(const WebResponse &response, bool withBody, bool keepAlive)
{
    qint64 length = response.body.size();
    if (!response.bodyFile.isEmpty()) {
        auto file = std::make_unique<QFile>(response.bodyFile);
        if (!file->open(QIODevice::ReadOnly)) {
            qWarning().noquote() << u"web: %1 cannot be read: %2"_s.arg(response.bodyFile, file->errorString());
            write(WebResponse("text/plain; charset=utf-8", "Dosya okunamadı.", HttpStatus::InternalServerError),
                  withBody, keepAlive);
            return;
        }
        length = file->size();
        if (withBody) {
            m_file = std::move(file);
            m_fileLeft = length;
        }
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(int(response.status)) + ' ' + httpReasonPhrase(response.status) +
                     "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: " + QByteArray::number(length) +
                     (keepAlive ? "\r\nConnection: keep-alive" : "\r\nConnection: close");
    for (const HttpHeaders *headers : {&m_server.options().headers, &response.headers}) {
        for (const auto &[name, value] : *headers)
            out += "\r\n" + name + ": " + value;
    }
    out += "\r\n\r\n";
    if (withBody)
        out += response.body;
    m_state = keepAlive ? State::Writing : State::Closing;
    // A client that stops reading its answer gives its place up after the request deadline.
    m_requestTimer.start(m_server.options().requestTimeout);
    m_socket->write(out);
    feedFile();
}

void HttpConnection::feedFile()
{
    while (m_file && m_socket->bytesToWrite() < fileChunk) {
        const QByteArray chunk = m_file->read(std::min(fileChunk, m_fileLeft));
        m_fileLeft -= chunk.size();
        if (chunk.isEmpty() || m_fileLeft == 0) {
            m_socket->write(chunk);
            m_file.reset();
            // The file shrank while it was sent: the connection ends, so the client sees a short body
            // instead of reading the next answer as the rest of this one.
            if (m_fileLeft > 0)
                end();
            return;
        }
        m_socket->write(chunk);
    }
}

void HttpConnection::refuse(HttpStatus status, const QString &reason)
{
    qInfo().noquote() << u"web: %1 refused with %2: %3"_s.arg(m_peer.toString()).arg(int(status)).arg(reason);
    m_headTimer.stop();
    write(WebResponse("text/plain; charset=utf-8", refusalText(status), status), true, false);
}

void HttpConnection::refuseWith(const WebResponse &response)
{
    qInfo().noquote() << u"web: %1 refused with %2: %3"_s.arg(m_peer.toString())
                             .arg(int(response.status))
                             .arg(escapeControls(m_head.request.path));
    m_requestTimer.stop();
    write(response, true, false);
}

void HttpConnection::written()
{
    if (m_ended)
        return;
    feedFile();
    if (m_socket->bytesToWrite() > 0 || m_file) {
        // A large answer (the installer) may take long on a slow line: the deadline is for a client
        // that stops taking it.
        if (m_state == State::Writing || m_state == State::Closing)
            m_requestTimer.start(m_server.options().requestTimeout);
        return;
    }
    if (m_state == State::Writing) {
        m_requestTimer.stop();
        waitForRequest();
        return;
    }
    if (m_state == State::Closing && !m_lingerTimer.isActive())
        closeGently();
}

void HttpConnection::closeGently()
{
    m_requestTimer.stop();
    m_headTimer.stop();
    m_lingerTimer.start(lingerMs);
    // Closing with unread input would reset the connection and could destroy the answer before the
    // client reads it: the sending side ends, what still arrives is read and dropped.
    if (qobject_cast<QSslSocket *>(m_socket))
        m_socket->disconnectFromHost();
    else
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    readArrived();
}

void HttpConnection::timedOut(const char *what)
{
    if (m_state == State::Head && m_buffer.isEmpty() && m_socket->bytesAvailable() == 0) {
        // Nothing of a request yet: an idle connection simply closes.
        end();
        return;
    }
    if (m_state == State::Head || m_state == State::Body) {
        refuse(HttpStatus::RequestTimeout, u"%1 not complete in time"_s.arg(QLatin1String(what)));
        return;
    }
    end();
}

void HttpConnection::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_headTimer.stop();
    m_requestTimer.stop();
    m_lingerTimer.stop();
    m_socket->abort();
    emit finished();
}
