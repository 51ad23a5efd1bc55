// Measures of a barrier iterate read by the debug tables, the optimality measures and the
// interior-point algorithm itself: multiplier extremes, complementarity statistics, the
// elastic-variable error and slack extremes. All are pure.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Largest magnitude among the lambdaLength entries of v; 0 when lambdaLength < 1.
double maxLambda(OBX_context *ctx, const double *v);

// Smallest multiplier of the slack rows and the bound rows, starting from 1e99; 0 when there
// are no multipliers or no barrier terms.
double minLambdaG(OBX_context *ctx, const double *lambda);

// Complementarity terms of the slack-multiplier pairs of x (a barrier-length vector) and z (a
// multiplier-length vector): slack-row and bound pairs with their positive parts, s·z with
// flag 1 and min(s·z, s) with flag 0; per cone the dot product of the blocks when both heads
// are positive (with flag 0 capped at the head of x). Writes the smallest, the largest and the
// average term and returns their sum; all are 0 without terms.
double complementarityStats(const int32_t *numVars, const int32_t *numRows, const int32_t *length,
                            const int32_t *lambdaLength, const int32_t *numTerms,
                            const int32_t *coneSize, int32_t coneDimTotal,
                            const int32_t *numFixed, const int32_t *numEqRows, const double *x,
                            const double *z, int flag, double *min, double *max, double *avg);

// max(0, largest elastic variable of x), x a barrier-length vector; 0 without elastic variables.
double penaltyError(OBX_context *ctx, const double *x);

// s is the slack part of a barrier vector (its entry 0 is column barNumVars).
// Largest of 0 and the first barNumTerms + coneDimTotal entries of s; 0 when that count is < 1.
double maxSlack(OBX_context *ctx, const double *s);
// Smallest of the slack-row slacks, the bound slacks and the cone heads; 0 when
// barNumTerms + coneDimTotal < 1.
double minSlack(OBX_context *ctx, const double *s);
