// What the reduction passes of presolve share: their tolerances, the tests of a variable's
// kind, saturating activity sums and the reports of an infeasible or unbounded problem.
#pragma once

#include <math.h>
#include <stdint.h>

#include <algorithm>

#include "core/context.h"

struct PresolveData;

namespace presolve {

constexpr double kExactTol = 4.440892098500626e-16;  // 2^-51
constexpr double kLooseTol = 1.0e-6;
constexpr int32_t kLinearRow = 1;
constexpr int32_t kGeneralRow = 0;
constexpr int32_t kQuadraticRow = 2;
constexpr int kUnbounded = -300;
constexpr int kUnboundedIfFeasible = -301;

// Tolerance with which two bounds meet and an activity equals a row bound.
inline double eqTol(const OBX_context *ctx) {
  return std::min(std::max(ctx->presolve_tol, kExactTol), kLooseTol);
}

// The solve's feasibility tolerance floored at 1e-6.
inline double feasTol(const OBX_context *ctx) {
  const double scaled = ctx->feastol * (ctx->feasScale > 0.0 ? ctx->feasScale : 1.0);
  return std::max(std::min(scaled, ctx->feastol_abs), kLooseTol);
}

inline bool isFinite(const OBX_context *ctx, double bound) { return fabs(bound) < ctx->bndrange; }

// A sum of activity terms that meets an infinite value becomes bigBound with the proper sign.
inline bool sumIsInfinite(const OBX_context *ctx, double sum) {
  return !(fabs(sum) < ctx->bigBound);
}

// sum + coef * bound, where an infinite bound or an infinite sum gives sign * bigBound.
inline double addActivity(const OBX_context *ctx, double sum, double coef, double bound,
                          double sign) {
  if (sumIsInfinite(ctx, sum) || !isFinite(ctx, bound)) return sign * ctx->bigBound;
  const double next = sum + coef * bound;
  return sumIsInfinite(ctx, next) ? sign * ctx->bigBound : next;
}

inline bool isLive(const OBX_context *ctx, int32_t j) { return ctx->varEliminated[j] == 0; }

inline bool isLinearRow(const OBX_context *ctx, int32_t i) {
  return ctx->app_cType[i] == kLinearRow;
}

inline bool isMaximizing(const OBX_context *ctx) { return ctx->app_objGoal == 1; }

// Integer (1) or binary (2) in the marks of the mixed-integer problem.
bool isIntegerVar(const OBX_context *ctx, int32_t j);

// The variable occurs linearly everywhere: marked so by the analysis or by its property.
bool qualifiesForSubstitution(const OBX_context *ctx, int32_t j);

// Complementarity partner of j, -1 when it has none.
int32_t compPartnerOf(const OBX_context *ctx, int32_t j);

bool honorsBounds(const OBX_context *ctx, int32_t j);

inline double rowConstant(const OBX_context *ctx, int32_t i) {
  return ctx->app_cConstants ? ctx->app_cConstants[i] : 0.0;
}

// Row-wise view of the user Jacobian: entries [rowBegin, rowEnd) of row i.
inline int64_t rowBegin(const OBX_context *ctx, int32_t i) { return ctx->jacRowStart[i]; }
inline int64_t rowEnd(const OBX_context *ctx, int32_t i) { return ctx->jacRowStart[i + 1]; }

// Recounts rowCount: the entries of live variables that are nonzero or sit in a non-linear row.
void countRowEntries(OBX_context *ctx, int32_t *rowCount);

// Removes live variable j from the internal problem with the given kind.
void eliminateVar(OBX_context *ctx, int32_t j, int32_t kind);

// Marks every complementarity pair with an eliminated variable.
void markRemovedPairs(OBX_context *ctx);

// The error reports. Each logs its message, fills the error record and returns the code.
int reportInfeasibleValue(OBX_context *ctx, PresolveData *pd, int32_t row, double value);
int reportInfeasibleActivity(OBX_context *ctx, PresolveData *pd, int32_t row, double violation);
int reportCrossedBounds(OBX_context *ctx, PresolveData *pd, int32_t var, double upper,
                        double lower);
// Complementarity doubleton: a deduced bound against a user bound of the variable.
int reportBoundAgainstUser(OBX_context *ctx, PresolveData *pd, int32_t var, bool upperDeduced,
                           double deduced, double userBound);
int reportUnboundedVar(OBX_context *ctx, PresolveData *pd, int32_t var, int code);

}  // namespace presolve
