// The iteration log of the interior-point and active-set algorithms.
#pragma once

#include <stdint.h>

#include "core/context.h"

// The internal objective in user terms: unscaled, and negated for a maximization.
double userObjective(const OBX_context *ctx, double objective);

// Column header and the line of the starting iteration; level is option outlev.
void printIterHeader(OBX_context *ctx, int32_t level, int32_t iteration, double objective,
                     double feasError);

// One line of the log after an iteration (stepResult 1 or 4: the step was accepted). At level 2
// only every tenth iteration and the line of a finished solve (status 5) are printed.
// The objective and feasibility error are internal values; unusedValue is not printed.
void printIterLine(OBX_context *ctx, int32_t level, int32_t iterations, int32_t fcEvals,
                   int32_t cgIters, int32_t stepResult, double objective, double unusedValue,
                   double feasError, double optError, double stepNorm);
