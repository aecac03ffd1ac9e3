#pragma once

#include "listener/MethodRegistry.h"

// Wraps a method body: a database failure is logged with its details and answered with a plain
// Turkish text (nothing was changed, since every change runs in one transaction).
MethodImpl guarded(MethodImpl body);
