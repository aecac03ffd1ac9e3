#pragma once

#include "storage/CallbackNotice.h"

#include <chrono>

class Database;

// Issuing a callback notification from outside the servers (the admin command, the events the
// server notifies of on its own) and learning what became of it.
namespace CallbackNotices {

inline constexpr int maxValueSize = 64 * 1024;

struct Result
{
    qint64 id = 0;
    int servers = 0;  // servers running when it was issued
    int reached = 0;  // subscribed clients it was sent to, on all of them
    int answered = 0; // of those, the ones that answered JSON true
    int silent = 0;   // running servers that did not report in time
};

// Stores the notification, then waits up to `wait` until every running server has reported.
Result issue(Database &database, const CallbackTarget &target, const QByteArray &json, std::chrono::milliseconds wait);

// Issues without waiting; a failure to store it is only logged, as the change that caused it has
// been made already and must not be reported as failed.
void announce(Database &database, const CallbackTarget &target, const QByteArray &json);

// "all clients", "account 120.01.001", "user AHMET".
QString describe(const CallbackTarget &target);

} // namespace CallbackNotices
