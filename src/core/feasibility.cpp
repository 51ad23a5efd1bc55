// Feasibility test and bound-violation measures.
#include "core/feasibility.h"

#include <algorithm>

namespace {

// Measures how far a point lies outside its variable bounds, constraint bounds and complementarity
// pairs, and decides whether it counts as feasible. This test settles for all the measures which
// bounds take part. sumBoundViolation and maxBoundViolation work on the bounds they are given;
// maxPointViolation passes the user's own bounds to the latter and adds the pairs. isFeasiblePoint
// compares item by item with tolerances instead and stops at the first failure. ctx is only read.
bool finiteBound(const OBX_context *ctx, double bound) {
  return bound > -ctx->bndrange && bound < ctx->bndrange;
}

// Violation of the upper and of the lower bound of one value (0 for infinite bounds).
double upperViolation(const OBX_context *ctx, double v, double up) {
  // With up = 2.5, a value of 3 gives 0.5 and a value of 2 gives 0, never a negative amount.
  return finiteBound(ctx, up) ? std::max(0.0, v - up) : 0.0;
}
double lowerViolation(const OBX_context *ctx, double v, double lo) {
  return finiteBound(ctx, lo) ? std::max(0.0, lo - v) : 0.0;
}

// Tolerance of item i: its own entry when the array exists and the entry is positive.
double itemTolerance(const double *tols, int32_t i, double tol) {
  return tols && tols[i] > 0.0 ? tols[i] : tol;
}

// True when some of the count values violates a bound by more than its tolerance.
bool violatesAny(const OBX_context *ctx, int32_t count, const double *v, const double *lo,
                 const double *up, const double *tols, double tol) {
  for (int32_t i = 0; i < count; i++) {
    const double t = itemTolerance(tols, i, tol);
    // The comparison is strict, so an excess equal to the tolerance still passes: v = 1.5 with up
    // = 1 and t = 0.5 is accepted.
    if (finiteBound(ctx, up[i]) && v[i] - up[i] > t) return true;
    if (finiteBound(ctx, lo[i]) && lo[i] - v[i] > t) return true;
  }
  return false;
}

}  // namespace

int isFeasiblePoint(OBX_context *ctx, int32_t n, int32_t m, const double *x, const double *xLo,
                    const double *xUp, double feasError, double tol, const double *c,
                    const double *cLo, const double *cUp) {
  // On this path neither the point nor its bounds are read, so the answer is only as current as
  // feasError. Past this line feasError plays no part.
  if (ctx->app_feastolsGiven == 0) return feasError <= tol ? 1 : 0;
  if (violatesAny(ctx, m, c, cLo, cUp, ctx->app_cFeastols, tol)) return 0;
  if (violatesAny(ctx, n, x, xLo, xUp, ctx->app_xFeastols, tol)) return 0;
  if (ctx->app_compConsIndex1 == nullptr || ctx->app_compConsIndex2 == nullptr) return 1;
  for (int32_t k = 0; k < ctx->app_numCompCons; k++) {
    const int32_t u = ctx->app_compConsIndex1[k];
    const int32_t v = ctx->app_compConsIndex2[k];
    // Pairs that name a variable outside 0..n-1 are skipped, which keeps the reads of x within its
    // n entries.
    if (u < 0 || u >= n || v < 0 || v >= n) continue;
    // A pair holds when the smaller value is near zero: (3, 0) gives 0 and (3, 0.5) gives 0.5. A
    // negative minimum passes here, since signs are a matter for the variable bounds checked
    // above.
    if (std::min(x[u], x[v]) > itemTolerance(ctx->app_ccFeastols, k, tol)) return 0;
  }
  return 1;
}

// When lo <= up a value can exceed only one of its bounds, so each item adds at most one non-zero
// term. varSum and conSum are always written and must not be null.
double sumBoundViolation(OBX_context *ctx, int32_t n, int32_t m, const double *x,
                         const double *xLo, const double *xUp, const double *c, const double *cLo,
                         const double *cUp, double *varSum, double *conSum) {
  double cons = 0.0;
  for (int32_t i = 0; i < m; i++)
    cons += upperViolation(ctx, c[i], cUp[i]) + lowerViolation(ctx, c[i], cLo[i]);
  double vars = 0.0;
  for (int32_t j = 0; j < n; j++)
    vars += upperViolation(ctx, x[j], xUp[j]) + lowerViolation(ctx, x[j], xLo[j]);
  *varSum = vars;
  *conSum = cons;
  return vars + cons;
}

double maxBoundViolation(OBX_context *ctx, int32_t n, int32_t m, const double *x,
                         const double *xLo, const double *xUp, const double *c, const double *cLo,
                         const double *cUp, double *varMax, double *conMax) {
  // Starting from 0 makes the result 0 for a point within its bounds and for m = 0.
  double cons = 0.0;
  for (int32_t i = 0; i < m; i++)
    cons = std::max({cons, upperViolation(ctx, c[i], cUp[i]), lowerViolation(ctx, c[i], cLo[i])});
  double vars = 0.0;
  for (int32_t j = 0; j < n; j++)
    vars = std::max({vars, upperViolation(ctx, x[j], xUp[j]), lowerViolation(ctx, x[j], xLo[j])});
  *varMax = vars;
  *conMax = cons;
  return std::max(vars, cons);
}

double maxPointViolation(OBX_context *ctx, const double *x, const double *c) {
  const int32_t n = ctx->app_n;
  // The separate maxima are needed only to make the call; the larger one comes back as its result.
  double varMax = 0.0, conMax = 0.0;
  double worst = maxBoundViolation(ctx, n, ctx->app_m, x, ctx->app_xLoBnds, ctx->app_xUpBnds, c,
                                   ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax, &conMax);
  if (ctx->app_compConsIndex1 == nullptr || ctx->app_compConsIndex2 == nullptr) return worst;
  for (int32_t k = 0; k < ctx->app_numCompCons; k++) {
    const int32_t u = ctx->app_compConsIndex1[k];
    const int32_t v = ctx->app_compConsIndex2[k];
    if (u < 0 || u >= n || v < 0 || v >= n) continue;
    // worst is at least 0 already, so a pair with a negative minimum cannot lower it. No tolerance
    // is applied, unlike in isFeasiblePoint.
    worst = std::max(worst, std::min(x[u], x[v]));
  }
  return worst;
}
