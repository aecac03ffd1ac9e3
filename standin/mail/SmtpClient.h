#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Hands one message to an SMTP relay (RFC 5321: EHLO, MAIL FROM, RCPT TO, DATA, QUIT) over a plain
// connection, blocking the calling thread; every step waits at most the time-out. For a relay on
// the distributor's own network, which accepts mail from this server without authentication.
namespace SmtpClient {

struct Relay
{
    QString host;
    quint16 port = 25;
    std::chrono::milliseconds timeout{15000};
};

// True when the relay accepted the message; otherwise *error says why (the relay's own reply when
// it refused).
bool send(const Relay &relay, const QString &from, const QString &to, const QByteArray &message, QString *error);

} // namespace SmtpClient
