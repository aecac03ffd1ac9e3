/*
 * Builds the raw bytes of a plain-text message. Address headers are flattened to one line, and the
 * subject goes out as plain ASCII or as RFC 2047 base64 encoded words. The date is written in RFC
 * 5322 form, and the body is normalised to CRLF, base64-encoded and cut into 76-character lines.
 */
#include "mail/MailMessage.h"

#include <QLocale>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Header values never carry line breaks: a name or subject cannot add headers of its own.
QString oneLine(QString text)
{
    // CRLF is replaced first so that it becomes one space, not two.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QByteArray encodedWord(const QString &text)
{
    const QByteArray utf8 = oneLine(text).toUtf8();
    bool ascii = true;
    for (const char c : utf8) {
        if (uchar(c) < 0x20 || uchar(c) > 0x7e)
            ascii = false;
    }
    // Printable text that contains "=?" is still encoded, since a reader could take it for the
    // start of an encoded word.
    if (ascii && !utf8.contains("=?"))
        return utf8;
    // Encoded words are kept short; a long subject becomes several, folded onto further lines.
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&result, &chunk] {
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    const QString line = oneLine(text);
    for (qsizetype i = 0; i < line.size(); ++i) {
        QString piece(line.at(i));
        // A surrogate pair is moved as one piece, so a character is never split across two encoded
        // words.
        if (line.at(i).isHighSurrogate() && i + 1 < line.size())
            piece += line.at(++i);
        const QByteArray bytes = piece.toUtf8();
        // 45 bytes encode to 60 base64 characters; adding the 12 characters of =?UTF-8?B? and ?=
        // gives a 72-character word, under the 75 that RFC 2047 allows.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        flush();
    return result;
}

QByteArray address(const QString &text)
{
    return oneLine(text).toUtf8();
}

} // namespace

QByteArray MailMessage::encode() const
{
    QString text = body;
    // These three passes turn CRLF, a lone CR and a lone LF alike into exactly one CRLF.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u"\n"_s, u"\r\n"_s);
    const QByteArray encoded = text.toUtf8().toBase64();

    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    QByteArray message;
    message += "From: " + address(from) + "\r\n";
    message += "To: " + address(to) + "\r\n";
    message += "Subject: " + encodedWord(subject) + "\r\n";
    const int minutes = when.offsetFromUtc() / 60;
    // The offset is split into signed hours and minutes: 10800 s gives 180 and +0300, and -16200 s
    // gives -270 and -0430.
    const QString zone = u"%1%2%3"_s.arg(minutes < 0 ? u'-' : u'+')
                             .arg(std::abs(minutes) / 60, 2, 10, QChar(u'0'))
                             .arg(std::abs(minutes) % 60, 2, 10, QChar(u'0'));
    message +=
        "Date: " + QLocale::c().toString(when, u"ddd, dd MMM yyyy HH:mm:ss "_s).toLatin1() + zone.toLatin1() + "\r\n";
    message +=
        "Message-ID: <" + address(id) + '.' + QByteArray::number(when.toSecsSinceEpoch()) + "@orvane-server>\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: base64\r\n\r\n";
    // An empty body yields no encoded lines, only the blank line after the headers.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        message += encoded.mid(i, 76) + "\r\n";
    return message;
}
