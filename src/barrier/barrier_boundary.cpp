// Fraction to the boundary: the longest primal and dual steps that keep slacks, multipliers,
// cone blocks and honoured bounds strictly interior, and the diagonal product.
#include <algorithm>

#include "barrier/barrier_step.h"
#include "barrier/step_externals.h"
#include "linalg/blas.h"

// Three caps start at 1, so no step exceeds the full one, and each blocking entry lowers its cap.
// The per-term outputs are optional and ignore cones and variable bounds.
void fractionToBoundary(OBX_context *ctx, const double *x, const double *dx, const double *lambda,
                        const double *dlambda, double *alphaOut, double tau, double *alphaPOut,
                        double *alphaDOut, double *termAlphaP, double *termAlphaD) {
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, T = ctx->barNumTerms;
  const int32_t NE = ctx->barNumEqRows, D = ctx->coneDimTotal, NB = ctx->barNumBounds;
  double aP = 1.0, aD = 1.0, aB = 1.0;
  for (int32_t t = 0; t < T; t++) {
    if (termAlphaP) termAlphaP[t] = 1.0;
    if (termAlphaD) termAlphaD[t] = 1.0;
  }
  for (int32_t t = 0; t < T; t++) {
    // Bound terms lie behind the cone entries. With NX = 10, NS = 3 and D = 4, term 1 is entry 11
    // and term 3 is entry 17; the latter's multiplier is the first of the last NB.
    const int32_t p = t < NS ? NX + t : NX + D + t;
    const int32_t q = t < NS ? NE + t : ctx->lambdaLength - NB + (t - NS);
    // Slack entries are relative: s (1 + a d) stays positive while a d > -1.
    if (dx[p] < 0.0) {
      // With tau 0.99 and d = -2 the step is 0.495, which leaves 1% of the slack.
      const double r = -tau / dx[p];
      aP = std::min(aP, r);
      if (termAlphaP) termAlphaP[t] = std::min(1.0, r);
    }
    if (dlambda[q] < 0.0) {
      // Multiplier steps are absolute, so the ratio includes lambda: 4 with change -8 and tau 0.99
      // gives 0.495 and leaves 0.04.
      const double r = -tau * lambda[q] / dlambda[q];
      aD = std::min(aD, r);
      if (termAlphaD) termAlphaD[t] = std::min(1.0, r);
    }
  }
  if (ctx->numSOCones > 0) {
    double cP = 1.0, cD = 1.0;
    SOConeMaxSteplength(ctx, x + NX + NS, dx + NX + NS, &cP);
    SOConeMaxSteplength(ctx, lambda + NE + NS, dlambda + NE + NS, &cD);
    // Takes both cone limits by pointer, so the two calls above must fill them first.
    SOConeSteplengthCenterCut(ctx, x + NX + NS, dx + NX + NS, &cP, lambda + NE + NS,
                              dlambda + NE + NS, &cD);
    aP = std::min(aP, cP);
    aD = std::min(aD, cD);
  }
  const bool allMarked = ctx->feasModeOn && ctx->feasModeActive;
  const double range = ctx->bndrange;
  auto boundCut = [&](int32_t j) {
    // Only the finite bound the step moves towards can block: x = 1, lower bound 0, dx = -4 and
    // tau 0.99 give 0.2475.
    if (dx[j] < 0.0 && ctx->barVarLo[j] > -range)
      aB = std::min(aB, -tau * (x[j] - ctx->barVarLo[j]) / dx[j]);
    else if (dx[j] > 0.0 && ctx->barVarUp[j] < range)
      aB = std::min(aB, tau * (ctx->barVarUp[j] - x[j]) / dx[j]);
  };
  if (ctx->barVarLo && ctx->barVarUp) {
    for (int32_t j = 0; j < ctx->n; j++)
      if (allMarked || (ctx->varHonorBnds && ctx->varHonorBnds[j] == 1)) boundCut(j);
    // With the penalty active, the columns from n up to barRelaxColStart are limited regardless of
    // any honour marks.
    if (ctx->penaltyActive)
      for (int32_t j = ctx->n; j < ctx->barRelaxColStart; j++) boundCut(j);
  }
  // Variable bounds shorten the primal step only; the dual step is affected through alphaOut
  // alone.
  const double alphaP = std::min(aP, aB);
  *alphaPOut = alphaP;
  *alphaDOut = aD;
  *alphaOut = std::min(alphaP, aD);
}

// Computes r = a * diag(d) * v + b * r: a symmetric band matrix of bandwidth 0 stores just its
// diagonal, so d serves as the matrix with leading dimension 1.
void diagMatVec(OBX_context *ctx, int32_t n, const double *d, const double *v, double *r, double a,
                double b) {
  const int32_t bandwidth = 0, one = 1;
  blasDsbmv(ctx, kBlasUpper, &n, &bandwidth, &a, d, &one, v, &one, &b, r, &one);
}
