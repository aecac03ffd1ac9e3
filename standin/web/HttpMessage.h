#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <utility>

// Status codes the web host answers with.
enum class HttpStatus : int {
    Ok = 200,
    PermanentRedirect = 308,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    RequestTimeout = 408,
    PayloadTooLarge = 413,
    UriTooLong = 414,
    UnprocessableContent = 422,
    TooManyRequests = 429,
    HeaderFieldsTooLarge = 431,
    InternalServerError = 500,
    NotImplemented = 501,
    ServiceUnavailable = 503,
    VersionNotSupported = 505,
};

QByteArray httpReasonPhrase(HttpStatus status);

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One request as the web host's pages see it: its head checked, its body complete.
struct WebRequest
{
    QByteArray method; // GET, HEAD, POST, ... as sent
    QByteArray target; // the request target as sent
    QString path;      // the decoded path of the target
    QString pathPart;  // the text of the route's {} segment
    QUrlQuery query;
    int minorVersion = 1; // HTTP/1.minorVersion
    HttpHeaders headers;  // names in lower case, in the order sent
    QByteArray body;
    QHostAddress remoteAddress;
    bool secure = false; // arrived over TLS

    // The value of a header sent once; empty when it is missing.
    QByteArray header(QByteArrayView lowerCaseName) const;
    int headerCount(QByteArrayView lowerCaseName) const;
    bool isPost() const { return method == "POST"; }
};

struct WebResponse
{
    WebResponse(QByteArray contentType, QByteArray body, HttpStatus status = HttpStatus::Ok)
        : contentType(std::move(contentType)), body(std::move(body)), status(status)
    {
    }

    // An answer whose body is a file, read as the client takes it: a large download holds no more
    // than a few chunks of memory per connection.
    static WebResponse file(QByteArray contentType, const QString &path)
    {
        WebResponse response(std::move(contentType), {});
        response.bodyFile = path;
        return response;
    }

    QByteArray contentType;
    QByteArray body;
    QString bodyFile; // when set, the body is this file's content
    HttpStatus status;
    HttpHeaders headers; // besides Content-Type, Content-Length, Connection and the security headers
};
