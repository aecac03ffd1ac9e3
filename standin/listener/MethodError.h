#pragma once

#include <QString>

#include <stdexcept>

// Raised by a method implementation; answered as error 5 with this text.
class MethodError : public std::runtime_error
{
public:
    explicit MethodError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// An implementation asked its arguments for something its catalogue entry does not declare (a
// parameter name, kind or direction, a result): a fault of the server's code, not of the call.
class MethodMisuse : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};
