// Fatal exits of the linear solvers: they end the interface call in progress through the
// error exit with -503 (out of memory) or -522.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Examines the error code of a sparse direct solver call (PARDISO numbering). Returns when the
// code needs no action (0 or positive, -4 zero pivot, -7 singular diagonal); else never returns.
void pardisoFatalError(OBX_context *ctx, int64_t code);

// The application's linear-solver callback failed on system linsysID (0 augmented, 1 KKT).
[[noreturn]] void linsysCallbackFatal(OBX_context *ctx, int32_t linsysID);
