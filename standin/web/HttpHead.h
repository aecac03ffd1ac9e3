#pragma once

#include "web/HttpMessage.h"

#include <QString>

#include <variant>

// What the web host takes of one request at most; beyond it the request is refused with its status.
struct HttpLimits
{
    qsizetype maxTargetLength = 8 * 1024; // 414
    qsizetype maxHeadSize = 16 * 1024;    // request line and headers together; 431
    int maxHeaderCount = 100;             // 431
    qint64 maxBodySize = 64 * 1024;       // by the declared length, before any of it is read; 413
};

// Reads the head of a request (request line and headers) from the start of a connection's
// buffer. Strict where leniency lets two readers of one stream disagree: one length, no chunked
// bodies, no folded or space-separated header names.
namespace HttpHead {

struct Incomplete
{
};

struct Failure
{
    HttpStatus status;
    QString reason; // for the log
};

struct Parsed
{
    WebRequest request; // without its body
    qint64 contentLength = 0;
    qsizetype headSize = 0; // bytes of the buffer the head took
    bool keepAlive = true;
    bool expectContinue = false;
};

std::variant<Incomplete, Parsed, Failure> parse(QByteArrayView buffer, const HttpLimits &limits);

} // namespace HttpHead
