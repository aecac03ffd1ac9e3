#pragma once

#include <QString>

#include <stdexcept>

// A database step that failed: the driver's text, for the log and the caller's error reply.
class StorageError : public std::runtime_error
{
public:
    explicit StorageError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
