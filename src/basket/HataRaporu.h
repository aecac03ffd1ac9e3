#pragma once

#include "platform/tasks/UnhandledError.h"

#include <exception>
#include <utility>

// Runs a user action; a failure it raises goes to the general error report instead of crossing
// the event handler that started it. The action is abandoned where it failed.
template <class Eylem> void hataRaporuyla(Eylem &&eylem)
{
    try {
        std::forward<Eylem>(eylem)();
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}
