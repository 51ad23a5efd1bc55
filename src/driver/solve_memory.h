// Release of the work memory of a solve, the algorithm choice of a new context and the
// context checksum.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Release of the work memory of a solve. Every routine may run any number of times, also on a
// context that never solved.
// Everything of a solve (algorithm arrays, linear-solver memory, debug files); the log and CSV
// files are closed unless a re-solve is pending (resolveMode 1) or a multistart run reuses them.
void freeSolveMemory(OBX_context *ctx);
// The interior-point arrays with the linear-solver memory of its systems (the application's
// linear solver is told to release its systems).
void freeBarrierMemory(OBX_context *ctx);
// The active-set arrays with the linear-solver memory of its systems.
void freeActiveSetMemory(OBX_context *ctx);

// algorithmUsed, barMuruleUsed, barInitptUsed = 0 and penaltyParam = 10.
void resetAlgorithmChoice(OBX_context *ctx);

// Integrity checksum in -255..255 over the record (minus mutex and checksum) and two point arrays.
int32_t contextChecksum(const OBX_context *ctx);
