// What the mixed-integer solve entry decides before the search: the classification of the
// problem, the resolution of the AUTO values of the mixed-integer options, the start-point
// moves into the bounds and the warnings about non-convexity.
#pragma once

#include <stdint.h>

#include "core/context.h"

// isLinear and isConvex of the problem from its declared objective and constraint types (the
// older interface reads the function types by its own rule); complementarity constraints make
// both 0, and a linear problem without them is convex.
void classifyMipProblem(const OBX_context *ctx, int32_t *isLinear, int32_t *isConvex);

// 1 when the solve must go through the transformed model of the integer-variable strategies.
int MINLPcheckIntvarStrategy(OBX_context *ctx);

// Saves the caller's values, prints the classification and resolves the AUTO values in place,
// then applies the switches between methods with their warnings.
void MINLPresolveOptions(OBX_context *ctx, int32_t isLinear, int32_t isConvex, int32_t *mipMethod,
                         int32_t *mipBranchrule, int32_t *mipSelectrule, int32_t *mipRounding,
                         int32_t *mipRootalg, int32_t *mipLpalg, int32_t *mipNodealg,
                         int32_t *mipHeuristic, int32_t *mipPseudoinit, int32_t *mipKnapsack,
                         int32_t *newpoint, int32_t *mipMir);

// Moves x into the finite variable bounds (magnitude below bndrange), with a message counting
// the moves; MISQPshiftStartPoint also rounds the integer variables inside their bounds.
void MINLPshiftStartPoint(OBX_context *ctx, double *x);
void MISQPshiftStartPoint(OBX_context *ctx, double *x);

// The non-convexity warnings of the mixed-integer solver.
void MINLPwarnNonConvex(OBX_context *ctx);
