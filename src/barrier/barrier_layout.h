// The barrier problem's layout: added variables, sizes, index maps, variable and row bounds, the
// fixed-variable rows, the bound list and the coordinate structure of the barrier Jacobian with
// the column structures derived from it. Built once per entry of the interior-point algorithm.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Internal constraint kinds beyond the bound kinds 0..4: a second-order cone constraint and a
// constraint whose L2-norm term was reformulated with auxiliary cone variables.
constexpr int32_t kConKindCone = 5;
constexpr int32_t kConKindL2 = 6;

// Relative tolerance under which two finite bounds make a variable fixed.
constexpr double kFixedBoundTol = 4.44e-16;

// The value that stands for an infinite bound: DBL_MAX under the current interface, 1e20 under
// the older one.
double barrierInfinity(const OBX_context *ctx);
// |b| below option bndrange.
bool finiteBound(const OBX_context *ctx, double b);
// a and b equal within kFixedBoundTol relative to either of them.
bool boundsNearlyEqual(double a, double b);

// The penalized constraints and elastic variables at the constraint values c (m entries).
void selectPenalizedCons(OBX_context *ctx, const double *c);
// barNumSlacks .. barNumEqRows from the counts of the internal problem, the elastic variables,
// the equality relaxation and the cone data; also the fixed-variable count and the bound count
// of the internal variables (shifted by varBndRelax).
void computeBarrierSizes(OBX_context *ctx);
// Allocates and fills barVarLo/Up, barRowOfCon, barRowLo/Up, the fixed rows, the bound list and
// barIsUpper.
void buildBarrierBounds(OBX_context *ctx);
// The Jacobian entry counts of the internal rows by kind and barJacNnz.
void countBarrierJacobian(OBX_context *ctx);
// Allocates and fills barJacRow/Col, barColCount and barJacColStart.
void buildBarrierJacobianStructure(OBX_context *ctx);
// Hessian block column counts over barLength columns (direct algorithm).
void buildHessianColumnCounts(OBX_context *ctx);
// The Hessian pattern of the primal block that the KKT system is built on (barHessRow/Col,
// barHessNnz; values zero until the Hessian is evaluated): all pairs (k, j), j >= k, of the
// internal variables with a dense quasi-Newton Hessian, the internal pattern otherwise (read
// in place when it is upper triangular and nothing follows it).
void buildBarrierHessianPattern(OBX_context *ctx);
// Frees barHessRow/Col, or lets go of them where they are the internal pattern.
void releaseBarrierHessianPattern(OBX_context *ctx);
// The rows the inequality form eliminates (barElimRow, barElimBefore, kktElimRows, kktElimNnz).
void buildEliminatedRows(OBX_context *ctx);
