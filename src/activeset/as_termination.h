// Termination tests of the active-set and SQP methods, the recovery of better multipliers before
// a feasible but not optimal stop, the end of a crossover run that could not improve the
// interior-point result, and the MISQP restarts and continuations.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Length of the objective history of the termination tests.
constexpr int32_t kObjHistoryLength = 100;

// One test of the iterate (attempt 1 on the first call of an iteration, 2 and 3 after a
// multiplier recovery at the same point): errors, counters, the return code and `terminate`.
void activeSetTerminationTest(OBX_context *ctx, int32_t attempt);

// The tests of one pass with the multiplier recoveries: sets the return code, the status (5 when
// the run stops, 1 for an MISQP restart from the incumbent) and the flags of the record.
void computeFinalMultipliers(OBX_context *ctx);

// The iterate of the record (x, constraint values, objective, internal multipliers) saved as the
// best point in user space with the current errors.
void asSaveBestIterate(OBX_context *ctx);

// The saved best point back into the internal problem and the iterate of the record.
void asRestoreBestIterate(OBX_context *ctx);
