// Optimality measures, termination tests, the best iterate and the trust-radius updates of the
// interior-point method.
#pragma once

#include <stdint.h>

#include "core/context.h"

void barrierOptimalityCheck(OBX_context *ctx);
// A run of a problem with a convex violation (an LP or convex QP with linear rows, or a pure
// SOCP with its cones) that met the feasibility target and ends with an infeasibility, stall or
// limit code of an infeasible point ends on its best feasible point with that point's code.
void endOnFeasibleBest(OBX_context *ctx);
// The same for a stall at a feasible point (-102) whose optimality error exceeds that of the
// best feasible point: the run ends on that point (-100 within 100 times the optimality target,
// else -102).
void endOnBetterFeasibleBest(OBX_context *ctx);
// The optimality target of the point the run measures: opttol relative to its scale, at most
// opttol_abs.
double optimalityTarget(const OBX_context *ctx);
// A linear, convex quadratic or conic problem whose convexity is known (proved, or declared by
// the user): its duality gap bounds the objective error.
bool knownConvexProblem(const OBX_context *ctx);
double barrierCompMeasure(OBX_context *ctx, const double *x, const double *lambda,
                          const double *dualResidual, double mu);
void progressFilter(OBX_context *ctx);
double radiusAfterAccept(double ratio, double radius, int32_t *keptOut, int32_t directFlag,
                         double stepNorm);
double radiusAfterReject(double radius, int32_t *keptOut, int32_t stepKind, int32_t rejectCount,
                         double prevRadius, double stepNorm);
// Measures the point (errors, multipliers, filter, subproblem test, optimality test) and keeps
// the best point. resid holds barLength + lambdaLength doubles, candA and candB lambdaLength.
void barrierBestIterate(OBX_context *ctx, double *resid, double *candA, double *candB,
                        double feasTarget, double optTarget);
