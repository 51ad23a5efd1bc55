// Right-hand sides of the second systems of the direct step (correctors, probing and centering
// directions) and the rating of a trial step for the quality rule.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_step.h"
#include "barrier/step_externals.h"
#include "barrier/iterate_measures.h"
#include "core/temp_array.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// The rule switches in rhs2ndsystem also test a literal mode 6, which takes the same branches as
// kProbing.
enum MuRule : int32_t { kMonotone = 1, kAdaptive = 2, kProbing = 3, kDampMpc = 4, kFullMpc = 5 };

// Index of one complementarity pair: slack counts into vectors laid out like barX, mult into
// vectors laid out like barLambda.
struct TermPos {
  int32_t slack, mult;
};

// Maps term t to its pair. Slack terms come first; bound terms sit behind the cone block in x and
// at the very end of lambda. With NX = 4, NS = 2 and three cone entries, term 2 is the first bound
// term and its slack is entry 4 + 3 + 2 = 9.
TermPos termPosition(const OBX_context *ctx, int32_t t) {
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, NE = ctx->barNumEqRows;
  if (t < NS) return {NX + t, NE + t};
  return {NX + ctx->coneDimTotal + t, ctx->lambdaLength - ctx->barNumBounds + (t - NS)};
}

// Adds tau_i u_i to cone block i of out for every cone.
void addConeTargets(OBX_context *ctx, const double *tau, const double *u, double *out) {
  const int32_t K = ctx->numSOCones;
  int32_t *start = nullptr;
  TempArray<int32_t> first(ctx, static_cast<uint64_t>(K + 1));
  start = first.get();
  start[0] = 0;
  // Running offsets, one more than there are cones: sizes 3 and 2 give 0, 3, 5. Each block writes
  // its own range of out, so the parallel loop below needs no locking.
  for (int32_t k = 0; k < K; k++) start[k + 1] = start[k] + ctx->coneSize[k];
  auto body = [&](int32_t k) {
    for (int32_t e = start[k]; e < start[k + 1]; e++) out[e] += tau[k] * u[e];
  };
#ifdef _OPENMP
  if (ctx->coneParallel) {
#pragma omp parallel for schedule(static) num_threads(std::max(ctx->coneNumThreads, 1))
    for (int32_t k = 0; k < K; k++) body(k);
    return;
  }
#endif
  for (int32_t k = 0; k < K; k++) body(k);
}

}  // namespace

// Writes nonzero values just into the slack and cone entries of rhs; all others stay at the zero
// set by the fill. Linear entries are left in product form (mu minus s times z), while cone
// entries are expressed through the inverse of the cone slack.
void rhs2ndsystem(OBX_context *ctx, int32_t j, int32_t F, double mu, double alphaP, double alphaD,
                  const double *x, const double *lambda, const double *dx, const double *dlambda,
                  double *rhs, int32_t mode, int32_t *noSystemOut) {
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, NE = ctx->barNumEqRows;
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength, T = ctx->barNumTerms;
  const int32_t D = ctx->coneDimTotal, K = ctx->numSOCones;
  const bool G = j > 1 || F;
  // Starts as "nothing to correct" and is cleared by the first pair or cone found outside the band
  // around mu. If it is still 1 at the end, the caller is told that no second system is worth
  // solving.
  int32_t noSystem = (mode != kProbing && mode != 6 && G) ? 1 : 0;
  std::fill(rhs, rhs + NV + NL, 0.0);
  const bool products = mode == kDampMpc || mode == kFullMpc || F;
  // The products are predicted at a longer step than the one reached: alphaP = 0.4 gives 0.9, and
  // from about 0.47 upwards the cap of 1 applies.
  const double gP = std::min(1.0, 1.5 * alphaP + 0.3);
  const double gD = std::min(1.0, 1.5 * alphaD + 0.3);
  if (products) {
    for (int32_t t = 0; t < T; t++) {
      const TermPos p = termPosition(ctx, t);
      const double s = x[p.slack], d = dx[p.slack], z = lambda[p.mult], dz = dlambda[p.mult];
      // Slack entries of dx are relative to the slack, so the absolute step is s * d. With G the
      // entry is the predicted product of slack and multiplier; otherwise it is the second-order
      // term that the linearisation dropped.
      rhs[p.slack] = G ? (z + gD * dz) * s * (1.0 + gP * d) : dz * s * d;
    }
  }
  const double lo = 0.1 * mu, hi = 10.0 * mu;
  for (int32_t t = 0; t < T; t++) {
    double &v = rhs[termPosition(ctx, t).slack];
    if (mode == kMonotone || mode == kDampMpc || mode == kFullMpc) {
      if (G) {
        // Products are pulled to the nearer edge of the band, not to mu. With mu = 0.01 the band
        // is 0.001 to 0.1: a product 0.0004 gives 0.0006, 0.25 gives -0.15, and 0.02 gives 0.
        if (v <= lo) {
          v = lo - v;
          noSystem = 0;
        } else if (v >= hi) {
          v = hi - v;
          noSystem = 0;
        } else {
          v = 0.0;
        }
      } else {
        // The damped rule weights the second-order term by both step lengths, so short steps trust
        // it less. Under the monotone rule v is still 0 here, which leaves plain mu.
        v = mode == kFullMpc ? mu - v : mu - alphaP * alphaD * v;
      }
    } else if (mode == kProbing || mode == 6) {
      v = mu;
    }
  }
  if (K > 0) {
    const double *xs = x + NX + NS, *dxs = dx + NX + NS;
    const double *zs = lambda + NE + NS, *dzs = dlambda + NE + NS;
    double *cone = rhs + NX + NS;
    // At least one entry, so that the arrays are not requested with length zero.
    const uint64_t len = static_cast<uint64_t>(std::max(D, 1));
    TempArray<double> a(ctx, len), b(ctx, len), u(ctx, len);
    TempArray<double> tau(ctx, static_cast<uint64_t>(K)), c(ctx, static_cast<uint64_t>(K));
    if (products) {
      if (G) {
        for (int32_t e = 0; e < D; e++) {
          u[e] = xs[e] + gP * dxs[e];
          b[e] = zs[e] + gD * dzs[e];
        }
        SOConeMultiplyToP(ctx, u.get(), a.get());
        // u is free again after the previous call and serves as output buffer; the scaled
        // multiplier then goes back into b. From here a and b hold the primal and dual parts in
        // the same scaling, as in the branch without G.
        SOConeMultiplyToPInv(ctx, b.get(), u.get());
        std::copy(u.get(), u.get() + D, b.get());
        TempArray<double> da(ctx, static_cast<uint64_t>(K)), db(ctx, static_cast<uint64_t>(K));
        SOConeDet(ctx, a.get(), da.get());
        SOConeDet(ctx, b.get(), db.get());
        // The cone counterpart of a slack-multiplier product, compared with the same band. The
        // clamp at 0 keeps a negative determinant from turning the root into a NaN.
        for (int32_t k = 0; k < K; k++) c[k] = sqrt(std::max(0.0, da[k] * db[k]));
      } else {
        SOConeMultiplyToP(ctx, dxs, a.get());
        SOConeMultiplyToPInv(ctx, dzs, b.get());
      }
      SOConeProduct(ctx, a.get(), b.get(), cone);
      int32_t start = 0;
      for (int32_t k = 0; k < K; k++) {
        tau[k] = mu;
        if (G) {
          if (c[k] <= lo) {
            tau[k] = lo;
            noSystem = 0;
          } else if (c[k] >= hi) {
            tau[k] = hi;
            noSystem = 0;
          } else {
            tau[k] = 0.0;
            // A cone inside the band contributes nothing: both its target and its product block
            // are zeroed.
            std::fill(cone + start, cone + start + ctx->coneSize[k], 0.0);
          }
        }
        start += ctx->coneSize[k];
      }
    } else {
      for (int32_t k = 0; k < K; k++) tau[k] = mu;
    }
    // Builds scale * P((P x)^-1 o product) + tau x^-1. The cone block is input to the product
    // first and is then overwritten by the result, so the order of these calls matters.
    if (mode == kMonotone || mode == kDampMpc || mode == kFullMpc) {
      const double scale = mode == kFullMpc ? -1.0 : -alphaP * alphaD;
      SOConeMultiplyToP(ctx, xs, a.get());
      SOConeInv(ctx, a.get(), b.get());
      SOConeProduct(ctx, b.get(), cone, a.get());
      SOConeMultiplyToP(ctx, a.get(), cone);
      for (int32_t e = 0; e < D; e++) cone[e] *= scale;
      SOConeInv(ctx, xs, u.get());
      addConeTargets(ctx, tau.get(), u.get(), cone);
    } else if (mode == kProbing || mode == 6) {
      // Pure centering: any product computed above is overwritten, leaving mu times the inverse of
      // the cone slack.
      SOConeInv(ctx, xs, cone);
      for (int32_t e = 0; e < D; e++) cone[e] *= mu;
    }
  }
  *noSystemOut = noSystem;
}

// Rates the step pair by the sum of squared scaled errors: primal, dual and average
// complementarity. It overwrites barWork and barTrialLambda but leaves the iterate itself alone.
double trialPointQuality(OBX_context *ctx, int32_t pureStepRule, double *feasOut, double *dualOut,
                         double *complOut, double sigma, double alphaP, double alphaD,
                         double *centralityOut) {
  (void)sigma;
  // The short rule rates by step length alone, for example 0.9 and 0.7 give 0.3. It returns before
  // any of the output arguments is written.
  if (pureStepRule) return 1.0 - std::min(alphaP, alphaD);
  // Primal and dual errors are predicted, not evaluated: a step of length alpha leaves the share 1
  // - alpha of a linear residual. Complementarity alone is measured at the trial point.
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, T = ctx->barNumTerms;
  const int32_t D = ctx->coneDimTotal;
  *feasOut = (1.0 - alphaP) * ctx->absFeasError;
  *dualOut = (1.0 - alphaD) * ctx->dualInfeas;
  const double *x = ctx->barX, *dx = ctx->barDx;
  double *w = ctx->barWork;
  for (int32_t i = 0; i < NX; i++) w[i] = x[i] + alphaP * dx[i];
  for (int32_t t = 0; t < T; t++) {
    const int32_t p = termPosition(ctx, t).slack;
    // The slack step is relative, hence the factor on x[p]. A step past the boundary is rated as a
    // zero slack instead of a negative one.
    w[p] = std::max(0.0, x[p] * (1.0 + alphaP * dx[p]));
  }
  for (int32_t e = NX + NS; e < NX + NS + D; e++) w[e] = x[e] + alphaP * dx[e];
  if (ctx->numSOCones > 0) SOConeSetInfeasibleToZero(ctx, w + NX + NS);
  for (int32_t r = 0; r < ctx->lambdaLength; r++)
    ctx->barTrialLambda[r] = ctx->barLambda[r] + alphaD * ctx->barDlambda[r];
  double min = 0.0, max = 0.0, avg = 0.0;
  complementarityStats(&ctx->barNumVars, &ctx->barNumRows, &ctx->barLength, &ctx->lambdaLength,
                       &ctx->barNumTerms, ctx->coneSize, D, &ctx->barNumFixed,
                       &ctx->barNumEqRows, w, ctx->barTrialLambda, 1, &min, &max, &avg);
  *complOut = avg;
  *centralityOut = avg != 0.0 ? min / avg : 1.0;
  const double f = *feasOut / ctx->feasScale, d = *dualOut / ctx->optScale;
  const double a = avg / ctx->optScale;
  return f * f + d * d + a * a;
}
