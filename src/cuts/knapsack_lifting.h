// Lifted knapsack-cover cuts of one row in knapsack form (items y_j with coefficients a_j > 0,
// y_j = x_j or 1 - x_j, sum a_j y_j <= b) at a point x: a minimum-weight cover by the exact
// knapsack solver, sequential up-lifting with exact coefficients, one down-lifting step, and
// the cut mapped back to the problem's variables. Cuts come back in plain arrays.
#pragma once

#include <stdint.h>

#include "core/context.h"

// The knapsack solves run on ctx (its memory helpers and its error exit). Every work array is
// allocated per call and sized by the row, so rounds that run at the same time share nothing.
//
// x is the whole point, addressed by variable index. A cut variable that is not among the items
// has knapsack weight 0. Output cut arrays hold at least itemCount + cutNnz entries (itemCount
// when every cut variable is an item's, as for a cover).

// Position of value in a[0 .. n-1] by linear search, or -1.
int32_t CUTSfindIndex(int32_t n, const int32_t *a, int32_t value);

// The point on the items: 1 - x_j for a complemented item, x_j otherwise.
void CUTScomplementPoint(int32_t itemCount, const int32_t *itemVars, const int32_t *complemented,
                         const double *x, double *xbar);

// Minimum-weight cover of the items, weighing each by how far its complemented value is from
// 1, among the item sets heavier than ceil(rhs). Writes the cover's variables (in the order
// the solver leaves them) and returns their number; the cover inequality is their sum <= that
// number - 1.
int32_t CUTSseparateCover(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                          const double *itemCoefs, const double *xbar, double rhs,
                          int32_t *coverVars);

// Lifting coefficient of an item of weight weightE into the cut (its variables' knapsack
// weights in cutWeights): rhs minus the knapsack optimum over the cut's variables at capacity
// b - weightE, or -1 when that solve fails.
double CUTSliftCoefficient(OBX_context *ctx, int32_t cutNnz, const double *cutWeights,
                           const double *cutCoefs, double b, double cutRhs, double weightE);

// Down-lifting value: the knapsack optimum over the cut's variables at capacity b minus the
// cut's rhs, or -1 when that solve fails.
double CUTSdownLiftValue(OBX_context *ctx, int32_t cutNnz, const double *cutWeights,
                         const double *cutCoefs, double b, double cutRhs);

// Sequential up-lifting of the cut against the items; the rhs stays. Chooses, in each round,
// the candidate with the largest x_e times its exact coefficient. Returns 0.
int32_t CUTSliftCoverUp(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                        const double *itemWeights, int32_t cutNnz, double b, double cutRhs,
                        const int32_t *cutVars, const double *cutCoefs, const double *x,
                        double *outRhs, int32_t *outNnz, int32_t *outVars, double *outCoefs);

// Down-lifting of the cut variable with the largest x_g a_g: the cut without it is lifted up
// with it fixed at 1, then it is lifted back with coefficient *gamma when that is positive.
// Returns -1 when the cut has no variable, else 0.
int32_t CUTSliftCoverDown(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                          const double *itemWeights, int32_t cutNnz, double b, double cutRhs,
                          const int32_t *cutVars, const double *cutCoefs, const double *x,
                          double *outRhs, int32_t *outNnz, int32_t *outVars, double *outCoefs,
                          double *gamma);

// Back to the problem's variables: a complemented item's coefficient alpha becomes -alpha and
// the rhs decreases by alpha.
void CUTSuncomplementCut(int32_t itemCount, const int32_t *itemVars, const int32_t *complemented,
                         int32_t cutNnz, const int32_t *cutVars, double *cutCoefs,
                         double *cutRhs);

// The whole separation on one row in knapsack form (items sorted by increasing coefficient).
// *cutNnz is 0 when the row gives no cut. A row whose rhs or coefficient sum does not fit
// comfortably in 32-bit integers gives none. Returns the result of CUTSliftCoverDown when that
// step runs, else 0.
int32_t CUTSliftedCoverCut(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                           const double *itemCoefs, const int32_t *complemented, double rhs,
                           const double *x, double *cutRhs, int32_t *cutNnz, int32_t *cutVars,
                           double *cutCoefs);
