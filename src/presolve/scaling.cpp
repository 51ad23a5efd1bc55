// Scaling of the internal problem and its inverse on the iterate.
#include "presolve/scaling.h"

#include <math.h>

#include <algorithm>

#include "presolve/space_mapping.h"

namespace {

// Brings the internal problem to a moderate magnitude and takes the iterate back.
// scaleInternalData fixes the factors and scales the bounds once, guarded by scalingDone; on each
// call it then multiplies the point, the values, the derivatives and the multipliers in place, so
// these must arrive in user units. unscaleInternalData reverses x and lambda with the same
// factors, of which entry m belongs to the objective. A null factor or centre array leaves that
// step out.
constexpr double kAbsent = 4.440892098500626e-16;  // 2^-51: smaller factors count as absent
constexpr double kUnitTol = 2.220446049250313e-16;  // 2^-52: |s_f - 1| below it skips products
constexpr double kMinFactor = 1.0e-8;
constexpr double kTargetMagnitude = 100.0;
constexpr int32_t kHessGaussNewton = 7;

// The result is at most 1: a magnitude of 400 gives 100 / 400 = 0.25, 50 gives 1, and 1e12 stops
// at 1e-8 instead of 1e-10. A zero row gives 1, which avoids dividing by zero.
double computedFactor(double magnitude) {
  if (magnitude < kAbsent) return 1.0;
  return std::max(kMinFactor, std::min(1.0, kTargetMagnitude / magnitude));
}

bool objectiveFactorApplies(double sf) { return fabs(sf - 1.0) >= kUnitTol; }

double factorOf(const double *d, int32_t j) { return d ? d[j] : 1.0; }

void fixFactors(OBX_context *ctx, double *s, int32_t m, int32_t n, const double *jac,
                const int32_t *jacIndexCons, int64_t nnzJ, const double *objGrad) {
  const int32_t scale = ctx->scale;
  const bool computed = scale == 1 || scale == 3;
  const bool user = scale == 1 || scale == 2;
  // Zero starts the running maxima below; option 2 computes nothing, so there 1 stands for factors
  // the user leaves out.
  for (int32_t i = 0; i <= m; i++) s[i] = scale == 2 ? 1.0 : 0.0;
  if (computed) {
    for (int64_t k = 0; k < nnzJ; k++) {
      double &row = s[jacIndexCons[k]];
      row = std::max(row, fabs(jac[k]));
    }
    for (int32_t i = 0; i < m; i++) s[i] = computedFactor(s[i]);
  }
  // Written after the computed factors, so under option 1 the user's win entry by entry; one below
  // kAbsent leaves the earlier value in place.
  if (user && ctx->cScaleUser)
    for (int32_t i = 0; i < m; i++)
      if (ctx->cScaleUser[i] >= kAbsent) s[i] = ctx->cScaleUser[i];
  if (computed) {
    double t = 0.0;
    for (int32_t j = 0; j < n; j++) t = std::max(t, fabs(objGrad[j]));
    s[m] = computedFactor(t);
  }
  if (user && ctx->app_objScalingGiven && ctx->app_objScaleFactor >= kAbsent)
    s[m] = ctx->app_objScaleFactor;
  // Comes last to override both sources: scaleInternalData multiplies the residual Jacobian by the
  // variable factors alone, so an objective factor would be missing from it.
  if (ctx->hessoptUsed == kHessGaussNewton) s[m] = 1.0;
}

}  // namespace

void scaleBounds(OBX_context *ctx, int32_t count, const double *factors, const double *centres,
                 double *lower, double *upper) {
  const double B = ctx->bndrange;
  if (centres)
    for (int32_t j = 0; j < count; j++) {
      // A bound at or beyond B means no bound and keeps its value; a shift could make it look
      // finite.
      if (lower[j] > -B) lower[j] -= centres[j];
      if (upper[j] < B) upper[j] -= centres[j];
    }
  if (factors)
    for (int32_t j = 0; j < count; j++) {
      if (lower[j] > -B) lower[j] /= factors[j];
      if (upper[j] < B) upper[j] /= factors[j];
    }
}

void scaleVector(OBX_context *, int32_t count, const double *factors, const double *centres,
                 double *v) {
  if (centres)
    for (int32_t j = 0; j < count; j++) v[j] -= centres[j];
  if (factors)
    for (int32_t j = 0; j < count; j++) v[j] /= factors[j];
}

void unscaleVector(OBX_context *, int32_t count, const double *factors, const double *centres,
                   double *v) {
  // Reverse order of scaleVector: with factor 2 and centre 3, 7 becomes (7 - 3) / 2 = 2 there and
  // 2 * 2 + 3 = 7 here.
  if (factors)
    for (int32_t j = 0; j < count; j++) v[j] *= factors[j];
  if (centres)
    for (int32_t j = 0; j < count; j++) v[j] += centres[j];
}

void scaleHessian(OBX_context *, const double *xFactors, int32_t m, const double *cScaleFactors,
                  int64_t count, double *values, const int32_t *rows, const int32_t *cols) {
  if (xFactors)
    for (int64_t k = 0; k < count; k++) values[k] *= xFactors[rows[k]] * xFactors[cols[k]];
  if (cScaleFactors && objectiveFactorApplies(cScaleFactors[m]))
    for (int64_t k = 0; k < count; k++) values[k] *= cScaleFactors[m];
}

void scaleInternalData(OBX_context *ctx, double *s, int32_t m, int32_t n, double *obj, double *x,
                       double *c, double *cLoBnds, double *cUpBnds, int64_t nnzJ, double *jac,
                       const int32_t *jacIndexCons, int64_t nnzH, double *hess, double *lambda,
                       double *hessVector, double *objGrad) {
  if (ctx->scale == 0) return;
  const double *d = ctx->xScaleFactors;
  if (ctx->scalingDone == 0) {
    const bool keepPrevious = ctx->resolveMode == 2 && ctx->modelState <= 0;
    if (!keepPrevious) {
      // Needs the Jacobian and gradient before the multiplications further down, or the factors
      // would measure scaled values.
      fixFactors(ctx, s, m, n, jac, jacIndexCons, nnzJ, objGrad);
      const double B = ctx->bndrange;
      for (int32_t i = 0; i < m; i++) {
        if (cLoBnds[i] > -B) cLoBnds[i] *= s[i];
        if (cUpBnds[i] < B) cUpBnds[i] *= s[i];
      }
    }
    // A node re-solve keeps the row factors and scaled row bounds of its copy, but its variable
    // bounds were rebuilt from the user's (the node's branching bounds): they are scaled anew.
    scaleBounds(ctx, n, d, ctx->xScaleCenters, ctx->xLoBnds, ctx->xUpBnds);
    ctx->scalingDone = 1;
  }
  scaleVector(ctx, n, d, ctx->xScaleCenters, x);
  const double sf = s[m];
  *obj *= sf;
  for (int32_t i = 0; i < m; i++) c[i] *= s[i];
  const bool first = carriesFirstDerivatives(ctx);
  if (first) {
    // The user's x is d times the internal x plus the centre, so by the chain rule a derivative in
    // variable j gains the factor d_j.
    for (int32_t j = 0; j < n; j++) objGrad[j] *= sf * factorOf(d, j);
    const int32_t *cols = ctx->jacIndexVars;
    for (int64_t k = 0; k < nnzJ; k++) jac[k] *= s[jacIndexCons[k]] * factorOf(d, cols[k]);
  }
  if (carriesHessian(ctx)) {
    scaleHessian(ctx, d, m, s, nnzH, hess, ctx->hessIndexRows, ctx->hessIndexCols);
  } else if (carriesHessVector(ctx) && objectiveFactorApplies(sf)) {
    for (int32_t j = 0; j < n; j++) hessVector[j] *= sf;
  }
  // Row i is multiplied by s_i and the objective by s_f, so the multiplier becomes lambda * s_f /
  // s_i: with s_i = 0.5 and s_f = 0.25, 4 becomes 8 here and 2 after the objective factor.
  for (int32_t i = 0; i < m; i++) lambda[i] /= s[i];
  // Bound multipliers carry the variable factor: internal stationarity needs s_f d_j mu_j.
  if (d)
    for (int32_t j = 0; j < n; j++) lambda[m + j] *= d[j];
  if (objectiveFactorApplies(sf))
    for (int64_t k = 0; k < static_cast<int64_t>(m) + n; k++) lambda[k] *= sf;
  if (first && ctx->hessoptUsed == kHessGaussNewton && ctx->rsdJacCsrValues && d &&
      ctx->lsqJtJSparse == 1)
    for (int64_t k = 0; k < ctx->nnzRsdJac; k++) ctx->rsdJacCsrValues[k] *= d[ctx->rsdJacCsrCols[k]];
}

// Only x and lambda change; the unnamed arguments stay scaled. The multiplier steps invert those
// of scaleInternalData: 2 * 0.5 / 0.25 gives back 4.
void unscaleInternalData(OBX_context *ctx, double *s, int32_t m, int32_t n, double *, double *x,
                         double *, double *, double *, int64_t, double *, const int32_t *, int64_t,
                         double *, double *lambda, double *, double *) {
  if (ctx->scale == 0) return;
  const double *d = ctx->xScaleFactors;
  unscaleVector(ctx, n, d, ctx->xScaleCenters, x);
  for (int32_t i = 0; i < m; i++) lambda[i] *= s[i];
  if (d)
    for (int32_t j = 0; j < n; j++) lambda[m + j] /= d[j];
  const double sf = s[m];
  if (objectiveFactorApplies(sf))
    for (int64_t k = 0; k < static_cast<int64_t>(m) + n; k++) lambda[k] /= sf;
}
