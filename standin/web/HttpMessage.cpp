/*
 * Maps HttpStatus values to their reason phrases and looks up request headers by exact lower-case
 * name in the ordered header list of a WebRequest.
 */
#include "web/HttpMessage.h"

// A value outside the enum can only come from casting an int; it falls through the switch to
// "Unknown".
QByteArray httpReasonPhrase(HttpStatus status)
{
    switch (status) {
    case HttpStatus::Ok:
        return "OK";
    case HttpStatus::PermanentRedirect:
        return "Permanent Redirect";
    case HttpStatus::BadRequest:
        return "Bad Request";
    case HttpStatus::Unauthorized:
        return "Unauthorized";
    case HttpStatus::Forbidden:
        return "Forbidden";
    case HttpStatus::NotFound:
        return "Not Found";
    case HttpStatus::MethodNotAllowed:
        return "Method Not Allowed";
    case HttpStatus::RequestTimeout:
        return "Request Timeout";
    case HttpStatus::PayloadTooLarge:
        return "Content Too Large";
    case HttpStatus::UriTooLong:
        return "URI Too Long";
    case HttpStatus::UnprocessableContent:
        return "Unprocessable Content";
    case HttpStatus::TooManyRequests:
        return "Too Many Requests";
    case HttpStatus::HeaderFieldsTooLarge:
        return "Request Header Fields Too Large";
    case HttpStatus::InternalServerError:
        return "Internal Server Error";
    case HttpStatus::NotImplemented:
        return "Not Implemented";
    case HttpStatus::ServiceUnavailable:
        return "Service Unavailable";
    case HttpStatus::VersionNotSupported:
        return "HTTP Version Not Supported";
    }
    return "Unknown";
}

// The first header of that name wins. A missing header and one sent empty both give an empty
// array, so callers that care about repeats ask headerCount.
QByteArray WebRequest::header(QByteArrayView lowerCaseName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

// Matching is exact, so the name must already be lower case, as the stored names are.
int WebRequest::headerCount(QByteArrayView lowerCaseName) const
{
    int count = 0;
    for (const auto &header : headers)
        count += header.first == lowerCaseName ? 1 : 0;
    return count;
}
