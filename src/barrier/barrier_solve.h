// Entry of the interior-point algorithm (Interior/Direct and Interior/CG) on the internal problem.
#pragma once

#include "core/context.h"

// Runs the interior-point algorithm from the internal problem and the values in effect; leaves
// status 5 and returnCode set when finished, or barRerun set when it wants to be run again.
void barrierSolve(OBX_context *ctx);

// Clears the counts of a new barrier subproblem and, under the monotone rule or a stall,
// enlarges the trust radius.
void startBarrierSubproblem(OBX_context *ctx);
// The new-point step: 1 when the run is to stop.
int barrierNewPoint(OBX_context *ctx);
// Restores the best point, maps it to internal space and ends the run (status 5).
void barrierWrapUp(OBX_context *ctx);
// Trial point (mode 1 or 3) and multipliers (mode 2 or 3) shifted so that every slack and its
// multiplier stay positive; step entries of slacks are relative. work holds lambdaLength values.
void shiftSlacks(OBX_context *ctx, double *trial, const double *step, const double *dlambda,
                 double *work, double *newLambda, const double *x, int mode);
