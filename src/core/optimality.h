// Final optimality error of the internal problem: stationarity of the Lagrangian after a
// one-sided correction of the bound multipliers, and the complementarity of the bounds.
// Multipliers: m constraint entries, then n bound entries, then (barrier only) the cone and
// L2-norm multipliers. Bound kinds: 0 none, 1 lower, 2 upper, 3 both, 4 equal bounds.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Corrects the bound multipliers of lambda in place and returns max(statError, compError).
// maximize is the objective goal of the internal problem (1 maximise, 0 minimise); work holds
// n doubles and receives the Lagrangian gradient after the correction.
double computeOptError(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m, int64_t nnzJ,
                       double *lambda, const double *jacValues, const int32_t *jacVars,
                       const int32_t *jacCons, const double *objGrad, const int32_t *conType,
                       const double *cLo, const double *cUp, const int32_t *varKind,
                       const double *xLo, const double *xUp, const double *x, const double *c,
                       double *work, double *statError, double *compError);

// Largest complementarity term min(|lambda|·s, s, |lambda|) over the constraints and variables
// whose kind is not 4, s the distance to the bound on the side of the multiplier's sign (lower
// when it is negative, minimising; maximize as for computeOptError), infinite when that bound is.
double boundComplementarityError(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m,
                                 const double *lambda, const int32_t *conType, const double *cLo,
                                 const double *cUp, const int32_t *varKind, const double *xLo,
                                 const double *xUp, const double *x, const double *c);

// Sum of the same terms: on a convex problem it measures the duality gap of the point, the
// objective error there, which the largest term alone does not bound.
double boundComplementaritySum(OBX_context *ctx, int32_t maximize, int32_t n, int32_t m,
                               const double *lambda, const int32_t *conType, const double *cLo,
                               const double *cUp, const int32_t *varKind, const double *xLo,
                               const double *xUp, const double *x, const double *c);

// Whether an objective gradient entry above the target t vanishes in the rounding of the
// multiplier terms (ctx->lambda, m row entries then n bound entries) summed with it into the
// Lagrangian gradient: the stationarity residual then says nothing. Multipliers of nearly
// dependent or opposed rows (parallel rows that presolve keeps) reach 1e16 and cancel each
// other, so that a point far out on a ray measures a residual of zero. Linear rows only.
bool gradientLostInRounding(OBX_context *ctx, const double *objGrad, double t);

// Whether an LP's optimal interior-point stop left a residual share |r·x| (ctx->lpResidualShare)
// above ten times opttol of the objective's size: the objective may be off by that much although
// the stationarity residual met its target.
bool lpResidualShareLarge(const OBX_context *ctx);
