#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A plain-text mail as an Internet message (RFC 5322 with MIME): UTF-8 throughout, the subject as an
// encoded word, the body in base64 with CRLF line ends, so Turkish letters and line breaks arrive
// as written and no line of the message can be mistaken for the end of an SMTP transfer.
struct MailMessage
{
    QString from;
    QString to;
    QString subject;
    QString body;
    QDateTime date;
    // Makes the Message-ID unique among this server's messages.
    QString id;

    QByteArray encode() const;
};
