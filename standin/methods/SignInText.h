#pragma once

#include <QString>

// What a refused sign-in tells the user, the same from every method that checks a password.
namespace SignInText {

// The client's own text for a wrong user name or password.
QString wrongPassword();
// Too many failures: when to try again (server's local time, the minute rounded up).
QString locked(qint64 untilMs);

} // namespace SignInText
