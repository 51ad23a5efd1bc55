// The direct step of the interior-point method: inertia control of the KKT factorization, the
// Newton step, second systems (predictor-corrector rules, short-step correctors, centering with
// a quality search) and the cut to the boundary.
#include <float.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "barrier/barrier_loop_arrays.h"
#include "barrier/barrier_mu.h"
#include "barrier/barrier_step.h"
#include "barrier/barrier_termination.h"
#include "barrier/barrier_update.h"
#include "barrier/step_externals.h"
#include "barrier/unbounded_ray.h"
#include "barrier/iterate_measures.h"
#include "core/debug_files.h"
#include "core/vector.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "linalg/sparse_products.h"

namespace {

// A last perturbation at or below this counts as none, and a retry never goes below it.
constexpr double kNoPerturbation = 1e-15;
constexpr double kFirstPerturbation = 1e-4;
// Both are levels of the barrier parameter; division by the average pair product turns them into
// limits for the centering parameter.
constexpr double kSigmaLowest = 3e-16;
constexpr double kSigmaHighest = 1e16;
constexpr int32_t kReleaseLength = 14;

// These values are compared directly with barMuruleUsed and bar_murule, so they cannot be
// renumbered here alone.
enum MuRule : int32_t { kMonotone = 1, kProbing = 3, kDampMpc = 4, kFullMpc = 5, kQuality = 6 };

// Null means no output; each caller tests for it before writing.
FILE *directDebugFile(const OBX_context *ctx, int slot) {
  if (ctx->debug != 1 || ctx->outlev <= 0 || ctx->barDebugFiles == nullptr) return nullptr;
  return ctx->barDebugFiles->files[slot];
}

void writeDebugHeader(FILE *f) {
  char release[kReleaseLength + 1] = {0};
  OBX_get_release(kReleaseLength, release);
  fprintf(f, "%s (Barrier Algorithm)\nDirect Step information\n\n", release);
  fputs("  Iter     mu      muDYN     cutAS_P   cutAS_D   ||dAS||  ||dlAS||", f);
  fputs("  ||dCC||  ||dlCC||  |    ||d||    ||dl||    alpha_P   alpha_D   Result", f);
  fputs("    pertH   regKKT\n", f);
  for (int i = 0; i < 144; i++) fputc('-', f);
  fputs("------------\n", f);
}

double norm2(const double *v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

bool isLinearProgram(const OBX_context *ctx) { return ctx->problemClass == 1; }

// Solves K [d; -dl] = kktRhs with the held factors (kktRhs is overwritten). The solve's reduced,
// best and correction vectors are those of the least-squares solves (barSolveWork), at the
// places where those solves keep their right-hand side, solution and residual: no least-squares
// solve runs inside a direct step, and neither keeps anything there between calls.
void solveKkt(OBX_context *ctx, double *dx, double *dlambda) {
  const int64_t w = solveWorkStride(ctx);
  // The borrowed vectors are one stride w long, so they serve only while the KKT dimension fits
  // into w; a larger system gets its own step vectors.
  if (ctx->kktDim <= w) {
    ensureMultiplierArrays(ctx);
    double *const sw = ctx->barSolveWork;
    barrierKKTsolve(ctx, dx, dlambda, ctx->kktRhs, sw, sw + 3 * w, sw + w, 0, 0);
    return;
  }
  const KktStepVectors v = kktStepVectors(ctx);
  barrierKKTsolve(ctx, dx, dlambda, ctx->kktRhs, v.reduced, v.best, v.correction, 0, 0);
}

// The first trial is unperturbed. With no earlier perturbation the sequence is 0, 1e-4, 1e-2, 1;
// after a last value of 1e-2 it is 0, 4e-3, 3.2e-2, 0.256. pertHLast must stay unchanged during
// the trials, because it selects the growth factor.
double trialPerturbation(const OBX_context *ctx, int32_t k, double previous) {
  if (k == 0) return 0.0;
  const bool fresh = ctx->pertHLast <= kNoPerturbation;
  if (k >= 2) return previous * (fresh ? 100.0 : 8.0);
  double p = fresh ? kFirstPerturbation : std::max(kNoPerturbation, 0.4 * ctx->pertHLast);
  // Near a solution, and if the last inertia was right, the first retry is no larger than the
  // current error: errMax = 1e-5 lowers 1e-4 to 1e-5.
  if (ctx->lastInertiaOk == 1 && ctx->errMax < 1e-3 && !ctx->isSqpQpSub)
    p = std::max(std::min(p, ctx->errMax), kNoPerturbation);
  return p;
}

// Computes the fractions only and leaves scaling to the caller. Honoured fixed variables are
// zeroed first so that they cannot shorten the step.
void cutStep(OBX_context *ctx) {
  zeroHonouredFixedSteps(ctx, ctx->barDx);
  fractionToBoundary(ctx, ctx->barX, ctx->barDx, ctx->barLambda, ctx->barDlambda, &ctx->alphaPD,
                     ctx->tau, &ctx->alphaP, &ctx->alphaD, ctx->barSlackAlpha, nullptr);
}

double pairAverage(OBX_context *ctx, double *min, double *sum) {
  double max = 0.0, avg = 0.0;
  *sum = complementarityStats(&ctx->barNumVars, &ctx->barNumRows, &ctx->barLength,
                              &ctx->lambdaLength, &ctx->barNumTerms, ctx->coneSize,
                              ctx->coneDimTotal, &ctx->barNumFixed, &ctx->barNumEqRows,
                              ctx->barX, ctx->barLambda, 1, min, &max, &avg);
  return avg;
}

// Rebuilds the step from the stored affine and centering parts, so it can be called for one sigma
// after another without anything adding up.
void combineCentering(OBX_context *ctx, double sigma) {
  for (int32_t i = 0; i < ctx->barLength; i++)
    ctx->barDx[i] = ctx->barDxAff[i] + sigma * ctx->barDxCen[i];
  for (int32_t r = 0; r < ctx->lambdaLength; r++)
    ctx->barDlambda[r] = ctx->barDlambdaAff[r] + sigma * ctx->barDlambdaCen[r];
}

struct SearchPoint {
  double sigma, Q, aP, aD;
};

// Golden-section search for the centering parameter; leaves the best step in barDx/barDlambda.
void qualitySearch(OBX_context *ctx, bool W, double sigmaMin, double sigmaMax, double muAvg) {
  // A trial overwrites barDx, barDlambda and the alpha fields, which is why the best point is
  // restored after the loop.
  auto trial = [&](double s) {
    combineCentering(ctx, s);
    cutStep(ctx);
    double feas = 0.0, dual = 0.0, compl_ = 0.0, centrality = 0.0;
    const double Q = trialPointQuality(ctx, W ? 1 : 0, &feas, &dual, &compl_, s, ctx->alphaP,
                                       ctx->alphaD, &centrality);
    return SearchPoint{s, Q, ctx->alphaP, ctx->alphaD};
  };
  SearchPoint p{0.0, -DBL_MAX, 1.0, 1.0}, q{0.0, DBL_MAX, 1.0, 1.0};
  SearchPoint best{sigmaMin, 1e100, 1.0, 1.0};
  double a = 0.0, b = 0.0;
  // Without W the first two trials compare sigma 1 and 0.99 to learn on which side of 1 to search.
  // With W they are skipped: the starting qualities of p and q then force the lower branch, and
  // the interval ends at sigmaMax.
  for (int32_t h = W ? 3 : 1;; h++) {
    if (h == 1) {
      q = trial(1.0);
    } else if (h == 2) {
      p = trial(0.99);
    } else if (h == 3) {
      if (q.Q > p.Q) {
        b = W ? sigmaMax : 0.99;
        a = std::min(sigmaMin, b);
      } else {
        a = 1.0;
        b = std::max(sigmaMax, std::min(sigmaMin, 1.0));
      }
      // The inner points divide the interval by the golden ratio, so one of them serves again
      // after each cut. For a = 1 and b = 11 they are 4.82 and 7.18; if the left one is worse, a
      // becomes 4.82, 7.18 becomes the new left point, and only 8.64 needs a trial.
      p.sigma = a + 0.382 * std::max(0.0, b - a);
      q = trial(a + 0.618 * std::max(0.0, b - a));
    } else if (h == 4) {
      p = trial(p.sigma);
    } else if (p.Q > q.Q) {
      a = p.sigma;
      p = q;
      q = trial(a + 0.618 * std::max(0.0, b - a));
    } else {
      b = q.sigma;
      q = p;
      p = trial(a + 0.382 * (b - a));
    }
    // With W, p has no trial yet at h = 3 and still holds −DBL_MAX, so q must be chosen there.
    best = (p.Q > q.Q || (W && h == 3)) ? q : p;
    if (h < 3) continue;
    // The search ends once the interval is within 1% of its upper end, or at h = 12. From there it
    // goes on only while the best quality is positive, and no further than h = 25.
    const bool more = (b - a > 0.01 * b && h < 12) || (best.Q > 0.0 && h >= 12 && h < 25);
    if (!more) break;
  }
  ctx->alphaP = best.aP;
  ctx->alphaD = best.aD;
  // Sigma is measured in units of the average pair product. tau follows the new parameter, so the
  // caller has to cut the step again.
  ctx->muDyn = best.sigma * muAvg;
  ctx->tau = computeTau(ctx, ctx->muDyn);
  ctx->alphaPD = std::min(ctx->alphaP, ctx->alphaD);
  // The last trial need not be the best one, so the step is built again for the chosen sigma.
  combineCentering(ctx, best.sigma);
}

}  // namespace

// A KKT matrix with a suitable reduced Hessian has one negative eigenvalue per multiplier row.
// Rows eliminated by the chosen form drop out, and each cone in low-rank form adds two: 10 rows
// with 4 eliminated bounds and one such cone give 8.
int64_t expectedNegEigs(const OBX_context *ctx) {
  int64_t e = ctx->lambdaLength;
  if (ctx->kktForm == kKktFormBounds) e -= ctx->barNumBounds;
  if (ctx->kktForm == kKktFormIneqs) e -= ctx->kktElimRows;
  if (ctx->coneLowRank) e += 2 * static_cast<int64_t>(ctx->numSOCones);
  return e;
}

// Number of retries after the first factorization. A negative bar_maxrefactor means automatic: 3,
// or 0 once the last perturbation exceeded 1e6. Later conditions only raise the limit, even one
// set by the option: bar_maxrefactor = 0 becomes 5 while refinementCount is positive.
int32_t refactorLimit(const OBX_context *ctx) {
  const bool interval =
      ctx->barDirectintervalUsed >= 0 && ctx->numConsecCG >= ctx->barDirectintervalUsed;
  int32_t L;
  if (ctx->bar_maxrefactor >= 0) {
    L = ctx->bar_maxrefactor;
    if (interval) L = std::max(L, 5);
  } else {
    L = ctx->pertHLast <= 1e6 ? 3 : 0;
    if (interval || ctx->isConvex == 1) L = std::max(L, 5);
  }
  if (ctx->regKKTForCG > 0.0 || ctx->barNegCurvature) L = std::max(L, 2);
  if (ctx->refinementCount > 0 || ctx->watchdogState == 2) L = std::max(L, 5);
  return L;
}

// Factors with growing perturbations until the inertia fits, at most refactorLimit + 1 times, and
// returns 1 when the factors may be used. The last factorization stays in place for solveKkt.
int32_t inertiaControl(OBX_context *ctx, const KktFactorOps &ops) {
  int64_t e = expectedNegEigs(ctx);
  ctx->kktNegEig = 0;
  const int32_t L = refactorLimit(ctx);
  const bool dense = ctx->linsolverUsed == kLinsolverQr;
  FILE *summary = directDebugFile(ctx, kBarDebugSummary);
  bool ok = false;
  int32_t trials = 0;
  double pert = 0.0;
  for (int32_t k = 0; k <= L && !ok; k++) {
    pert = trialPerturbation(ctx, k, pert);
    ctx->pertH = pert;
    trials++;
    if (dense) {
      const int32_t nD = reducedHessianDim(ctx);
      if (k == 0)
        denseReducedHessian(ctx, ctx->qrQ + static_cast<int64_t>(ctx->barLength) * ctx->qrRank);
      else
        denseAddDiagonal(ctx, nD, ctx->reducedHess, pert);  // the trial values add up
      const int64_t size = static_cast<int64_t>(nD) * nD;
      // The factorization works on a copy, so reducedHess stays intact for the next trial to add
      // to. Starting without an earlier perturbation, the diagonal has grown by 0.0101 after the
      // second retry.
      if (size > 0) std::copy(ctx->reducedHess, ctx->reducedHess + size, ctx->reducedHessFactor);
      ok = denseReducedFactor(ctx, nD, ctx->reducedHessFactor) == 0;
      continue;
    }
    // The form without bound rows is given up on request, or at the first retry of a convex model.
    // The expected count is then set for the full system, where bounds count again: 10 rows with 4
    // bounds go from 6 to 10.
    if (ctx->kktForm == kKktFormBounds && (ctx->kktSwitchRequest || (k > 0 && ctx->isConvex == 1))) {
      ctx->barLinsysUsed = 1;
      if (!ctx->singleSysStorage) resetaug(ctx, 1);
      ops.reset(ctx, 1);
      e = ctx->lambdaLength + (ctx->coneLowRank ? 2 * static_cast<int64_t>(ctx->numSOCones) : 0);
      if (summary) fputs("***Updated KKT linear system...\n", summary);
    }
    ctx->augInKkt = 0;
    ops.values(ctx, 1);
    ops.factor(ctx, e);
    // Only an excess of negative eigenvalues fails; a count below the expected one passes.
    ok = ctx->kktNegEig <= e;
    if (!ok && ctx->isConvex == 1) {
      ctx->barConvexWrongInertia = 1;
      if (summary) fputs("WARNING: Model marked as CONVEX has wrong inertia!\n", summary);
    }
  }
  // The first, unperturbed trial does not count as a perturbation.
  ctx->numHessPerturbations += trials - 1;
  ctx->pertHLast = ctx->pertH;
  ctx->lastInertiaOk = ok ? 1 : 0;
  if (ok) return 1;
  // In these cases the factors are used despite the wrong inertia, though lastInertiaOk still
  // records the failure. The dense path has no such exception, since a failed factorization leaves
  // nothing to solve with.
  const bool accepted = !dense && (ctx->hessoptUsed == 2 || isLinearProgram(ctx) ||
                                   (ctx->isQP && ctx->isConvex == 1 && ctx->numIters == 0));
  return accepted ? 1 : 0;
}

// Chooses the kind of step, factors unless reuse is set, solves the Newton system, adds
// corrections or centering, then cuts and scales. The result is in barDx and barDlambda, already
// multiplied by alphaP and alphaD, and counts only if directStepOk is 1. A slack-shift start
// returns straight after the first solve, uncut.
void barrierDirectStep(OBX_context *ctx, int reuse) {
  FILE *dbg = directDebugFile(ctx, kBarDebugDirect);
  if (dbg && ctx->numIters == 0 && ctx->numMinorIters == 0) writeDebugHeader(dbg);
  const int32_t NX = ctx->barNumVars, NV = ctx->barLength, NL = ctx->lambdaLength;
  const int32_t rule = ctx->barMuruleUsed;
  const int iter = ctx->numIters + 1;
  int32_t c = 0;
  double muAvg = 1.0, xi = 1.0;

  // Kind of step.
  ctx->predictorStep = ctx->directStepForCG = ctx->directStepUsedByCG = 0;
  const bool pcRule = rule == kProbing || rule == kDampMpc || rule == kFullMpc || rule == kQuality;
  if (pcRule && !ctx->stallFlag && !reuse && ctx->watchdogState == 0 &&
      ctx->barNumTerms + ctx->coneDimTotal > 0) {
    ctx->predictorStep = 1;
    // On a problem known to be convex the proposal of this step is bounded relative to the
    // parameter in effect. Bounded relative to the start value, mu could not fall below 1e-8
    // times that value for the whole run: the large start value that the start point of a linear
    // or quadratic program gives then stalls the run near the optimum.
    if (knownConvexProblem(ctx)) ctx->muPrev = ctx->mu;
    double min = 0.0, sum = 0.0;
    muAvg = pairAverage(ctx, &min, &sum);
    // Smallest pair product relative to the average: 1 means perfectly centred, values near 0
    // badly centred. The guard avoids dividing by a vanishing average.
    if (muAvg >= 1e-15) xi = min / muAvg;
  }
  bool F = false;
  // Without a predictor, corrections need a count of at least three short steps; resetting the
  // count makes the next round wait for three more.
  if (!ctx->predictorStep && ctx->barMaxcorrectorsUsed > 0 && ctx->shortStepCount >= 3 &&
      (ctx->bar_murule == kMonotone || (!reuse && ctx->stallFlag))) {
    F = true;
    ctx->shortStepCount = 0;
  }
  const bool slackShiftStart = ctx->slackShiftMode && ctx->barInitptUsed == 1;
  const char *result = nullptr;
  bool usable = false;

  bool factored = true;
  if (!reuse) {
    const KktFactorOps ops{barrierKKTvalues, barrierKKTfactor, barrierKKTreset};
    factored = inertiaControl(ctx, ops) != 0;
    if (!factored) {
      result = "REJ_INERT";
      ctx->directStepOk = 0;
      if (ctx->barInitptUsed == 1) ctx->slackShiftMode = 0;
      if (dbg) fprintf(dbg, "%6d \t\t\t\t\t\t\t\t\t\t       | \t\t\t\t\t %9s\n", iter, result);
    } else if (ctx->cg_maxit < 0 && ctx->coneDimTotal == 0 && !ctx->singleSysStorage) {
      ctx->directStepForCG = 1;
    }
  }

  if (factored) {
    // First system: the Newton step (without barrier terms in a predictor step).
    double *rhs = ctx->kktRhs;
    const bool noBarrier = ctx->predictorStep || slackShiftStart;
    // The gradient entries from NX on carry the barrier terms, so zeroing them gives the step for
    // mu = 0.
    for (int32_t i = 0; i < NV; i++) rhs[i] = (noBarrier && i >= NX) ? 0.0 : ctx->barGrad[i];
    if (NL > 0) {
      cooMatTransVec(ctx, 0, NV, NL, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
                     ctx->barJacCol, ctx->barLambda, ctx->barJtLambda);
      for (int32_t i = 0; i < NV; i++) rhs[i] -= ctx->barJtLambda[i];
      for (int32_t r = 0; r < NL; r++) rhs[NV + r] = ctx->barCons[r];
    }
    for (int32_t i = 0; i < NV + NL; i++) rhs[i] = -rhs[i];
    solveKkt(ctx, ctx->barDx, ctx->barDlambda);
    if (slackShiftStart) {
      ctx->directStepOk = 1;
      if (dbg) fflush(dbg);
      return;
    }
    if (ctx->predictorStep) {
      // The affine step is kept because combineCentering starts from it, while barDx is
      // overwritten by corrections.
      std::copy(ctx->barDx, ctx->barDx + NV, ctx->barDxAff);
      std::copy(ctx->barDlambda, ctx->barDlambda + NL, ctx->barDlambdaAff);
    }

    // Second systems.
    bool secondRan = false, W = false;
    double sigmaMin = kSigmaLowest, sigmaMax = kSigmaHighest;
    if ((ctx->predictorStep || F) && !ctx->slackShiftMode) {
      secondRan = true;
      // The probing rule needs one second solve in any case, so counting from −1 leaves it out of
      // the number of corrections.
      c = rule == kProbing ? -1 : 0;
      int32_t C = std::max(ctx->barMaxcorrectorsUsed, 1);
      double muT = ctx->mu, aP = 1.0, aD = 1.0;
      if (F) {
        C = std::max(C, 5);
        // An option that is set still caps the raised limit: 2 correctors in use with an option of
        // 3 go to 5 and back to 3.
        if (ctx->bar_maxcorrectors >= 0) C = std::max(std::min(C, ctx->bar_maxcorrectors), 1);
        fractionToBoundary(ctx, ctx->barX, ctx->barDx, ctx->barLambda, ctx->barDlambda,
                           &ctx->alphaPD, 1.0, &aP, &aD, nullptr, nullptr);
      } else if (rule == kProbing || rule == kDampMpc || rule == kFullMpc) {
        double min = 0.0, sum = 0.0;
        pairAverage(ctx, &min, &sum);
        probingMu(ctx, sum, ctx->barX, ctx->barLambda, ctx->barDx, ctx->barDlambda, &ctx->muDyn,
                  ctx->barWork, ctx->barTrialLambda, ctx->muPrev, &aP, &aD);
        muT = ctx->muDyn;
        // If the affine step gets far, the parameter should not rise: aP = 0.9 with a proposal of
        // 5e-3 and muPrev = 1e-3 keeps 1e-3. Poorly centred pairs then earn more corrections, if
        // the option leaves the number open.
        if (aP > 0.8 && ctx->muDyn > ctx->muPrev) {
          muT = ctx->muDyn = ctx->muPrev;
          if (xi < 0.01 && ctx->bar_maxcorrectors < 0) C = std::max(C, 5);
        }
        if (ctx->shortStepCount >= 3) {
          C = std::max(C, 5);
          if (ctx->bar_maxcorrectors >= 0) C = std::max(std::min(C, ctx->bar_maxcorrectors), 1);
          ctx->shortStepCount = 0;
        }
        ctx->tau = computeTau(ctx, muT);
      } else {
        // The quality rule solves for a target of one average pair product, so that sigma can
        // scale the result afterwards.
        muT = muAvg;
      }
      // The base of the corrections lives in the checks' residual vector, which holds nothing
      // between checks.
      ensureMultiplierArrays(ctx);
      // Dx and Dl hold the trial sum, while barDx and barDlambda keep the last accepted step.
      double *const Dx = ctx->checkResid, *const Dl = ctx->checkResid + NV;
      std::copy(ctx->barDx, ctx->barDx + NV, Dx);
      std::copy(ctx->barDlambda, ctx->barDlambda + NL, Dl);
      double rho = std::min(aP, aD);
      bool stop = false;
      int32_t rows = 0;
      for (int32_t j = 1;;) {
        int32_t noSystem = 0;
        rhs2ndsystem(ctx, j, F ? 1 : 0, muT, aP, aD, ctx->barX, ctx->barLambda, ctx->barDx,
                     ctx->barDlambda, ctx->kktRhs, rule, &noSystem);
        if (noSystem) break;
        solveKkt(ctx, ctx->barDx2, ctx->barDlambda2);
        j++;
        c++;
        if (rule == kProbing || rule == kDampMpc || rule == kFullMpc || F) {
          if (dbg) {
            if (rows++ > 0) fputc('\n', dbg);
            fprintf(dbg, "%6d %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e", iter, ctx->mu,
                    muT, aP, aD, norm2(ctx->barDx, NV), norm2(ctx->barDlambda, NL),
                    norm2(ctx->barDx2, NV), norm2(ctx->barDlambda2, NL));
          }
          for (int32_t i = 0; i < NV; i++) Dx[i] += ctx->barDx2[i];
          for (int32_t r = 0; r < NL; r++) Dl[r] += ctx->barDlambda2[r];
          double nP = 1.0, nD = 1.0, nPD = 1.0;
          fractionToBoundary(ctx, ctx->barX, Dx, ctx->barLambda, Dl, &nPD, 1.0, &nP,
                             &nD, nullptr, nullptr);
          const double rhoNew = std::min(nP, nD);
          bool take = false;
          // A correction has to keep 90% of the step length, and a gain under 1% makes it the
          // last. With rho = 0.5 and c = 2, 0.46 is taken and ends the loop, while 0.44 is
          // refused. A first correction is taken even when shorter, except with warm start, where
          // a centering system replaces it.
          if (rhoNew >= 0.9 * rho) {
            take = true;
            if (rhoNew < 1.01 * rho && c > 1) stop = true;
          } else if (c > 1) {
            stop = true;
          } else if (ctx->strat_warm_start == 1) {
            // This solve overwrites the refused correction in barDx2 with a centering direction
            // for muAvg, and W hands it to the quality search.
            rhs2ndsystem(ctx, c, F ? 1 : 0, muAvg, aP, aD, ctx->barX, ctx->barLambda, ctx->barDx,
                         ctx->barDlambda, ctx->kktRhs, kQuality, &noSystem);
            solveKkt(ctx, ctx->barDx2, ctx->barDlambda2);
            W = true;
          } else {
            take = true;
          }
          if (take) {
            std::copy(Dx, Dx + NV, ctx->barDx);
            std::copy(Dl, Dl + NL, ctx->barDlambda);
          } else {
            // The step before the correction is the base of the next one.
            std::copy(ctx->barDx, ctx->barDx + NV, Dx);
            std::copy(ctx->barDlambda, ctx->barDlambda + NL, Dl);
          }
          aP = nP;
          aD = nD;
          rho = rhoNew;
          if (c >= C) stop = true;
        }
        if (rule == kQuality || W) {
          if (dbg) fprintf(dbg, "%6d \t\t\t\t\t\t\t\t\t\t     ", iter);
          sigmaMin = std::max(muFloor(ctx, kSigmaLowest), ctx->muMin) / muAvg;
          sigmaMin = std::min(std::max(sigmaMin, 1e-8), 0.1);
          if (W) {
            // The search is kept at or below the parameter already proposed: muDyn = 2e-3 and
            // muAvg = 1e-2 give sigmaMax = 0.2 and sigmaMin of at most 0.02.
            const double r = std::min(ctx->muDyn / muAvg, 1.0);
            sigmaMin = std::min(sigmaMin, 0.1 * r);
            sigmaMax = std::min(r, 1000.0);
          } else {
            sigmaMax = std::min(kSigmaHighest / muAvg, 1000.0);
          }
          std::copy(ctx->barDx2, ctx->barDx2 + NV, ctx->barDxCen);
          std::copy(ctx->barDlambda2, ctx->barDlambda2 + NL, ctx->barDlambdaCen);
          break;
        }
        if (rule == kProbing || stop) break;
      }
    } else if (dbg) {
      fprintf(dbg, "%6d \t\t\t\t\t\t\t\t\t\t      ", iter);
    }

    // The search also requires predictorStep, because only then was the affine part stored in this
    // call.
    if (ctx->predictorStep && secondRan && (rule == kQuality || W))
      qualitySearch(ctx, W, sigmaMin, sigmaMax, muAvg);

    // Cut, decision and scaling.
    cutStep(ctx);
    const double aPD = ctx->alphaPD;
    // A step from a clearly perturbed system must reach 1% of its length, unless the refactor
    // option is set or enough CG steps have come in a row. With pertHLast = 1e-2, a fraction of
    // 5e-3 is otherwise refused.
    usable = aPD >= 1e-10 && (ctx->bar_maxrefactor >= 0 || ctx->pertHLast <= 1e-6 ||
                              aPD >= 0.01 || ctx->numConsecCG >= ctx->barDirectintervalUsed);
    const bool slacks = aPD < 1.0 && nearlyEqual(aPD, ctx->alphaP, 1e-15);
    const bool mults = aPD < 1.0 && nearlyEqual(aPD, ctx->alphaD, 1e-15);
    if (usable)
      result = slacks ? "TRY_CUT_S" : (mults ? "TRY_CUT_L" : "TRY_FULL ");
    else
      result = slacks ? "REJ_CUT_S" : (mults ? "REJ_CUT_L" : "REJ_CUT");
    ctx->directStepOk = usable ? 1 : 0;
    if (dbg)
      fprintf(dbg, " | %9.2e %9.2e %9.2e %9.2e %9s %8.1e %8.1e\n", norm2(ctx->barDx, NV),
              norm2(ctx->barDlambda, NL), ctx->alphaP, ctx->alphaD, result, ctx->pertH,
              ctx->regKKT);
    if (usable) {
      // Primal and dual parts are scaled by their own fractions, not by the common alphaPD.
      if (ctx->alphaP < 1.0)
        for (int32_t i = 0; i < NV; i++) ctx->barDx[i] *= ctx->alphaP;
      zeroHonouredFixedSteps(ctx, ctx->barDx);
      extendUnboundedRay(ctx);
      if (ctx->alphaD < 1.0)
        for (int32_t r = 0; r < NL; r++) ctx->barDlambda[r] *= ctx->alphaD;
    }
  }

  // Barrier parameter after a predictor-corrector step, whatever became of it.
  if (ctx->predictorStep) {
    // After a refused step the proposal has no step to belong to, so mu comes from the pairs at
    // the current point.
    if (usable)
      ctx->mu = ctx->muDyn;
    else
      complementarityMu(ctx, ctx->barX, ctx->barLambda, &ctx->mu, ctx->muPrev);
    // Everything derived from mu must change with it: the merit value, the power, tau, and through
    // updatefg the barrier function and its gradient, which the next right-hand side reads.
    ctx->muMerit = ctx->mu;
    ctx->muPow04 = pow(ctx->mu, 0.4);
    ctx->tau = computeTau(ctx, ctx->mu);
    int32_t T = ctx->barNumTerms;
    updatefg(ctx, &ctx->barNumVars, &ctx->barLength, &ctx->lambdaLength, &T, &ctx->mu, &ctx->obj,
             &ctx->barObjPart, &ctx->barPhi, ctx->barGrad, ctx->barX);
    // A new parameter starts a new subproblem, so its counters restart.
    ctx->subproblemIters = ctx->subproblemPasses = 0;
  }
  ctx->directCorrections = c;
  if (dbg) fflush(dbg);
}

// A solve can leave small non-zero entries for fixed variables; zeroing keeps honoured ones
// exactly in place. The test j < n limits this to the original variables, and without either array
// nothing is done.
void zeroHonouredFixedSteps(OBX_context *ctx, double *dx) {
  if (ctx->varHonorBnds == nullptr || ctx->barFixedVar == nullptr) return;
  for (int32_t k = 0; k < ctx->barNumFixed; k++) {
    const int32_t j = ctx->barFixedVar[k];
    if (j >= 0 && j < ctx->n && ctx->varHonorBnds[j] == 1) dx[j] = 0.0;
  }
}
