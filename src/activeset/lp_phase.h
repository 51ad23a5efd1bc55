// The LP phase of an active-set iteration: solves of the LP subproblem that steer the penalty
// parameter (a feasibility LP measures the best progress towards feasibility the linearisation
// allows), detect local infeasibility, and try larger or smaller LP boxes while the quadratic
// model of the merit function gains.
#pragma once

#include <stdint.h>

#include "core/context.h"

// 0, or 1 when the solve must stop (time limit: return code -401/-411; failed Hessian-vector
// product in a model evaluation; a failed SQP QP solve).
int32_t lpPhase(OBX_context *ctx);

// Starts a radius trial after the first LP of the iteration.
void updateLpRadius(OBX_context *ctx);

// End of an iteration for the LP layer: EQP-only mode off (on in crossover limited to one
// iteration) and the iterate kept as the reference of the EQP-only sequence.
void lpStepBookkeeping(OBX_context *ctx);
