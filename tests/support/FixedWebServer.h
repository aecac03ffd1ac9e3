/*
 * Listens on a free loopback port and answers each HTTP request with the fixed body once its
 * header block has arrived, after the optional delay, then closes the connection. Sockets delete
 * themselves on disconnect, and answered counts the replies written.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A web host on 127.0.0.1 that answers every request with the same body and status 200, after
// delayMs when given.
class FixedWebServer : public QTcpServer
{
public:
    explicit FixedWebServer(QByteArray body, QByteArray contentType = "text/plain", int delayMs = 0)
        : m_body(std::move(body)), m_contentType(std::move(contentType))
    {
        connect(this, &QTcpServer::newConnection, this, [this, delayMs] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s, delayMs] {
                    // Only the blank line that ends the request head is waited for; a body sent
                    // with the request is not waited for.
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    // The socket is the timer's context, so a socket that is gone before the delay
                    // ends gets no answer and is not counted.
                    QTimer::singleShot(delayMs, s, [this, s] { answer(s); });
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose the port; baseUrl reads back whichever port was chosen.
        listen(QHostAddress::LocalHost);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // Requests answered so far.
    int answered() const { return m_answered; }

private:
    void answer(QTcpSocket *s)
    {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                 "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        s->disconnectFromHost();
        ++m_answered;
    }

    QByteArray m_body;
    QByteArray m_contentType;
    int m_answered = 0;
};
