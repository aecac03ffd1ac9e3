#pragma once

#include "web/HttpHead.h"
#include "web/HttpMessage.h"

#include <QObject>
#include <QTimer>

#include <memory>

class HttpServer;
class QFile;
class QTcpSocket;

// One connection of the web host: reads a request head within its deadline, refuses a body by
// its declared length before reading it, hands the complete request to the server and writes the
// answer; then waits for the next request or closes. A refusal is written, the connection stops
// sending and reads what the client still sends for a moment, so the client sees the answer
// rather than a reset.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    // Takes the socket over (plain, or TLS already started).
    HttpConnection(QTcpSocket *socket, const HttpServer &server, QObject *parent);
    ~HttpConnection() override;

    const QHostAddress &peerAddress() const { return m_peer; }

signals:
    // The connection is closed and may be deleted.
    void finished();

private:
    enum class State { Head, Body, Answering, Writing, Closing };

    void readArrived();
    void serve();
    void waitForRequest();
    void answer(const WebRequest &request, bool keepAlive);
    void write(const WebResponse &response, bool withBody, bool keepAlive);
    void refuse(HttpStatus status, const QString &reason);
    // A refusal the route gave on the head: written, then the connection closes.
    void refuseWith(const WebResponse &response);
    void written();
    // Puts the next chunks of a file body into the socket while little is waiting there.
    void feedFile();
    void closeGently();
    void timedOut(const char *what);
    void end();

    QTcpSocket *m_socket;
    const HttpServer &m_server;
    QHostAddress m_peer;
    State m_state = State::Head;
    QByteArray m_buffer;
    HttpHead::Parsed m_head;
    std::unique_ptr<QFile> m_file; // the rest of a file body on its way
    qint64 m_fileLeft = 0;
    bool m_keepAlive = false;
    bool m_continueSent = false;
    qint64 m_discarded = 0;
    QTimer m_headTimer;
    QTimer m_requestTimer;
    QTimer m_lingerTimer;
    bool m_ended = false;
};
