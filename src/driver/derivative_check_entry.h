// The derivative check that a solve runs at its start point when option derivcheck asks.
#pragma once

#include "core/context.h"

// 0 when the solve goes on; -523 when the check failed, -524 when option derivcheck_terminate
// 2 ends the solve after the check (also after a check that could not run), each with its EXIT
// line. A check that cannot run (some first derivatives are not the user's) is skipped with a
// warning.
int runEntryDerivativeCheck(OBX_context *ctx);
