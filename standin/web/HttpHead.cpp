#include "web/HttpHead.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace HttpHead {

namespace {

constexpr QByteArrayView lineEnd = "\r\n";
constexpr QByteArrayView headEnd = "\r\n\r\n";
// Method names longer than any real one are refused before the target is looked at.
constexpr qsizetype maxMethodLength = 16;

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Control characters other than the tab would end a line or smuggle one in.
bool isFieldValue(QByteArrayView text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            return false;
    }
    return true;
}

bool isTarget(QByteArrayView text)
{
    if (!text.startsWith('/'))
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// The comma-separated tokens of a header such as Connection, in lower case.
bool hasToken(QByteArrayView value, QByteArrayView token)
{
    for (const QByteArray &part : value.toByteArray().split(',')) {
        if (part.trimmed().toLower() == token)
            return true;
    }
    return false;
}

Failure fail(HttpStatus status, const QString &reason)
{
    return {status, reason};
}

} // namespace

std::variant<Incomplete, Parsed, Failure> parse(QByteArrayView buffer, const HttpLimits &limits)
{
    // Blank lines before a request are tolerated (some clients send one after a body).
    qsizetype start = 0;
    while (buffer.sliced(start).startsWith(lineEnd))
        start += lineEnd.size();
    const qsizetype firstLineEnd = buffer.indexOf(lineEnd, start);
    const qsizetype lineLimit = maxMethodLength + 1 + limits.maxTargetLength + 1 + 8;
    if ((firstLineEnd < 0 && buffer.size() - start > lineLimit) || firstLineEnd - start > lineLimit)
        return fail(HttpStatus::UriTooLong, u"request line longer than %1 bytes"_s.arg(lineLimit));
    const qsizetype end = buffer.indexOf(headEnd, start);
    // A line ended by a bare LF is refused as soon as it arrives, not when the head would be complete.
    for (qsizetype i = start, last = end < 0 ? buffer.size() : end; i < last; ++i) {
        if (buffer.at(i) == '\n' && (i == 0 || buffer.at(i - 1) != '\r'))
            return fail(HttpStatus::BadRequest, u"bare LF in the head"_s);
    }
    // Blank lines before the request count too: they are bytes kept while the head is incomplete.
    if (end < 0 || end + headEnd.size() > limits.maxHeadSize) {
        if (buffer.size() > limits.maxHeadSize)
            return fail(HttpStatus::HeaderFieldsTooLarge, u"head longer than %1 bytes"_s.arg(limits.maxHeadSize));
        if (end < 0)
            return Incomplete{};
    }

    Parsed parsed;
    parsed.headSize = end + headEnd.size();
    // Every line ended in CRLF; a bare CR or LF inside one is a line break proxies may not share.
    QList<QByteArray> lines = buffer.sliced(start, end - start).toByteArray().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray &line = lines[i];
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r'))
                return fail(HttpStatus::BadRequest, u"bare LF in the head"_s);
            line.chop(1);
        }
        if (line.contains('\r'))
            return fail(HttpStatus::BadRequest, u"bare CR in the head"_s);
    }

    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3)
        return fail(HttpStatus::BadRequest, u"malformed request line"_s);
    const QByteArray &method = parts.at(0);
    const QByteArray &target = parts.at(1);
    const QByteArray &version = parts.at(2);
    if (!isToken(method) || method.size() > maxMethodLength)
        return fail(HttpStatus::BadRequest, u"malformed method"_s);
    if (target.size() > limits.maxTargetLength)
        return fail(HttpStatus::UriTooLong, u"target longer than %1 bytes"_s.arg(limits.maxTargetLength));
    if (!isTarget(target))
        return fail(HttpStatus::BadRequest, u"malformed target"_s);
    if (version.size() != 8 || !version.startsWith("HTTP/") || version.at(6) != '.' || !QChar::isDigit(version.at(5)) ||
        !QChar::isDigit(version.at(7)))
        return fail(HttpStatus::BadRequest, u"malformed protocol version"_s);
    if (version.at(5) != '1' || (version.at(7) != '0' && version.at(7) != '1'))
        return fail(HttpStatus::VersionNotSupported, u"protocol version %1"_s.arg(QString::fromLatin1(version)));

    WebRequest &request = parsed.request;
    request.method = method;
    request.target = target;
    request.minorVersion = version.at(7) - '0';
    const qsizetype question = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(target.left(question < 0 ? target.size() : question));
    if (question >= 0)
        request.query = QUrlQuery(QString::fromUtf8(target.mid(question + 1)));

    if (lines.size() - 1 > limits.maxHeaderCount)
        return fail(HttpStatus::HeaderFieldsTooLarge, u"more than %1 headers"_s.arg(limits.maxHeaderCount));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // No space before the colon and no folded continuation lines: readers disagree on both.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return fail(HttpStatus::BadRequest, u"malformed header line"_s);
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isFieldValue(value))
            return fail(HttpStatus::BadRequest, u"control character in a header value"_s);
        request.headers.emplaceBack(line.left(colon).toLower(), value);
    }

    if (request.minorVersion == 1 && request.headerCount("host") != 1)
        return fail(HttpStatus::BadRequest, u"HTTP/1.1 needs one Host header"_s);
    if (request.headerCount("host") > 1)
        return fail(HttpStatus::BadRequest, u"more than one Host header"_s);
    // Two framings of one body let a proxy and this host split the stream in different places.
    const int lengths = request.headerCount("content-length");
    if (request.headerCount("transfer-encoding") > 0) {
        if (lengths > 0)
            return fail(HttpStatus::BadRequest, u"Content-Length together with Transfer-Encoding"_s);
        return fail(HttpStatus::NotImplemented, u"bodies in a transfer coding are not taken"_s);
    }
    if (lengths > 1)
        return fail(HttpStatus::BadRequest, u"more than one Content-Length"_s);
    if (lengths == 1) {
        const QByteArray text = request.header("content-length");
        bool ok = !text.isEmpty() && text.size() <= 18;
        for (const char c : text)
            ok = ok && c >= '0' && c <= '9';
        if (!ok)
            return fail(HttpStatus::BadRequest, u"malformed Content-Length"_s);
        parsed.contentLength = text.toLongLong();
    }
    if (parsed.contentLength > limits.maxBodySize)
        return fail(HttpStatus::PayloadTooLarge,
                    u"declared body of %1 bytes, more than %2"_s.arg(parsed.contentLength).arg(limits.maxBodySize));

    const QByteArray connection = request.header("connection");
    parsed.keepAlive = request.minorVersion == 1 ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");
    parsed.expectContinue = hasToken(request.header("expect"), "100-continue");
    return parsed;
}

} // namespace HttpHead
