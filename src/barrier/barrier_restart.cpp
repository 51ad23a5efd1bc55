// Rescue heuristics of the interior-point method: the restart decision (infeasible stop,
// stalled feasibility phase, complementarity elimination, stagnation, iteration count) and the
// second-order correction of a rejected trial point.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_forms.h"
#include "barrier/barrier_init.h"
#include "barrier/barrier_linesearch.h"
#include "barrier/barrier_step.h"
#include "barrier/iterate_measures.h"
#include "core/log.h"
#include "core/memory.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "presolve/problem_assembly.h"

namespace {

// Serves both as the feasibility limit of the restart tests and as the ratio limit in stagnating.
constexpr double kErrTol = 1e-4;
constexpr int32_t kStagnationLimit = 5;

// Clears returnCode so that the stop which led here does not outlive the restart. The return value
// 1 is passed on by barrierRestart as its own answer.
int32_t takeRestart(OBX_context *ctx, bool elimination) {
  ctx->returnCode = 0;
  ctx->barRerun = 1;
  if (elimination) ctx->barPhase = 1;
  ctx->restartCount++;
  ctx->restartRequested = 1;
  ctx->itersSinceRestart = 0;
  if (ctx->outlev > 1 && ctx->debug == 1 && !elimination)
    logPrintf(ctx, "Performing restart %d of %d...\n", ctx->restartCount, ctx->restartsUsed);
  return 1;
}

// Fixes at 0 the smaller variable of every complementarity pair (the second one on a tie).
void eliminatePairs(OBX_context *ctx) {
  for (int32_t k = 0; k < ctx->numCompPairs; k++) {
    const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
    // x is updated inside the loop, so a variable shared by two pairs counts as 0 in the later
    // one. With x = (0.3, 0.001) the second variable is fixed.
    const int32_t j = ctx->x[a] < ctx->x[b] ? a : b;
    ctx->xLoBnds[j] = ctx->xUpBnds[j] = 0.0;
    ctx->x[j] = 0.0;
    ctx->barX[j] = 0.0;
    if (ctx->varHonorBnds) ctx->varHonorBnds[j] = 1;
  }
  // With no pairs left, the elimination test in barrierRestart cannot pass again. The bounds must
  // be final before classifyVarBounds runs.
  ctx->numCompPairs = 0;
  ctx->strat_warm_start = 1;
  classifyVarBounds(ctx);
}

// Complementarity far ahead of feasibility and stationarity, with one pair far from the average.
bool stagnating(OBX_context *ctx) {
  const double res = std::max(ctx->resInfNorm, ctx->dualInfNorm);
  double d = 1.0, c = 1.0;
  if (ctx->barNumTerms > 0) {
    const double e = res / (ctx->compInfNorm > 0.0 ? ctx->compInfNorm : ctx->mu);
    if (e > 0.0) d = 1.0 / e;
    double mn = 0.0, mx = 0.0, avg = 0.0;
    complementarityStats(&ctx->barNumVars, &ctx->barNumRows, &ctx->barLength, &ctx->lambdaLength,
                         &ctx->barNumTerms, ctx->coneSize, ctx->coneDimTotal, &ctx->barNumFixed,
                         &ctx->barNumEqRows, ctx->barX, ctx->barLambda, 1, &mn, &mx, &avg);
    if (avg > 0.0) c = mn / avg;
  }
  return std::max(c, d) < kErrTol && res > kErrTol &&
         std::max(ctx->absFeasError, ctx->absOptError) > kErrTol;
}

double norm2(const double *v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

// Work vectors of one correction, released on every way out.
struct SocWork {
  double *rhs = nullptr, *mult = nullptr, *w1 = nullptr, *w2 = nullptr, *w3 = nullptr,
         *w4 = nullptr;
  ~SocWork() {
    for (double **p : {&rhs, &mult, &w1, &w2, &w3, &w4}) freeDoubleArray(p);
  }
};

// Requests at least one element, and keeps a negative count from turning into a huge unsigned one.
uint64_t room(int64_t n) { return static_cast<uint64_t>(n > 0 ? n : 1); }

// Primal correction of a direct step (and its multiplier correction) from the held KKT factors.
void directCorrection(OBX_context *ctx, SocWork &w) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const uint64_t K = room(std::max<int64_t>(ctx->kktDim, NV + NL));
  for (double **p : {&w.w1, &w.w2, &w.w3}) allocDoubleArray(ctx, p, K);
  double *r = ctx->kktRhs;
  // First block: gradient plus the optional cgHvWork term, less the Jacobian transpose times
  // barLambdaLS. The second block, from index NV, is the constraint residual at the trial point.
  // Both are negated together, so the solution needs no sign change afterwards.
  for (int32_t i = 0; i < NV; i++)
    r[i] = ctx->barGrad[i] + (ctx->cgHvWork ? ctx->cgHvWork[i] : 0.0);
  if (NL > 0) {
    for (int64_t e = 0; e < ctx->barJacNnz; e++)
      r[ctx->barJacCol[e]] -= ctx->barJacVal[e] * ctx->barLambdaLS[ctx->barJacRow[e]];
  }
  for (int32_t i = 0; i < NL; i++) r[NV + i] = ctx->barConsTrial[i];
  for (int32_t i = 0; i < NV + NL; i++) r[i] = -r[i];
  barrierKKTsolve(ctx, ctx->barDxSoc, w.mult, r, w.w1, w.w2, w.w3, 0, 0);
}

// Least-norm correction removing the trial residual after a CG step (negated).
void cgCorrection(OBX_context *ctx, SocWork &w) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  // With single storage the augmented system shares its place with the direct step's KKT matrix.
  // If it is not the one held, it must be filled in and factored again before solveaug can use it.
  if (ctx->directStepForCG && ctx->singleSysStorage && ctx->augInKkt == 0) {
    ctx->augInKkt = 1;
    barrierKKTvalues(ctx, 1);
    barrierKKTfactor(ctx, static_cast<int64_t>(ctx->kktDim) + 1);
    ctx->sysFactored = 1;
  }
  if (ctx->linsolverUsed == kLinsolverQr) {
    qrMinNormSolve(ctx, NV, NL, ctx->qrRank, ctx->qrJac, ctx->qrQ, NV, ctx->qrJpvtInv, ctx->qrTau,
                   ctx->qrWork, ctx->qrWorkSize, ctx->barConsTrial, ctx->barDxSoc);
  } else {
    const uint64_t K = room(static_cast<int64_t>(NV) + NL);
    for (double **p : {&w.rhs, &w.w1, &w.w2, &w.w3, &w.w4}) allocDoubleArray(ctx, p, K);
    // The multipliers of the correction system are of no use; barDlambda keeps the step's own.
    solveaug(ctx, ctx->barDxSoc, w.mult, w.rhs, ctx->barConsTrial, w.w1, w.w2, w.w3, w.w4, 0);
  }
  // The solve gives x with A x equal to the trial residual; removing that residual takes -x.
  for (int32_t i = 0; i < NV; i++) ctx->barDxSoc[i] = -ctx->barDxSoc[i];
}

}  // namespace

// Returns 1 when a restart has been set up and 0 otherwise. The cap restartsUsed is tested first
// and so covers every reason, elimination included.
int barrierRestart(OBX_context *ctx) {
  if (ctx->restartCount >= ctx->restartsUsed) return 0;
  const double E = ctx->absFeasError;
  const int32_t rc = ctx->returnCode;
  bool want = (rc == -200 || rc == -201 || rc == -202) && E > kErrTol &&
              (ctx->nonlinConsCount > 0 || ctx->numCompPairs > 0) && ctx->isConvex != 1;
  // Unlike the test on return codes, this one ignores isConvex and needs nonlinear constraints;
  // pairs alone do not suffice.
  if (ctx->feasPhaseActive && ctx->feasPhaseIters >= 100 && ctx->feasExitStall >= 5 &&
      E > kErrTol && ctx->nonlinConsCount > 0)
    want = true;
  // Needs E below kErrTol while want needs it above, so the two never compete.
  if (ctx->bar_mpec_heuristic == 1 && ctx->numIters > 10 && ctx->numCompPairs > 0 && E < kErrTol) {
    eliminatePairs(ctx);
    return takeRestart(ctx, true);
  }
  if (!ctx->barRerun && ctx->restarts > 0 && !want && ctx->barIterMode == 1 &&
      ctx->numIters >= 1) {
    if (stagnating(ctx)) {
      // The count covers consecutive stagnating checks: the fifth in a row restarts, and one good
      // check in between sets it back to 0. takeRestart sets barRerun, which closes this test for
      // as long as it stays set.
      if (++ctx->stagnationCount >= kStagnationLimit) return takeRestart(ctx, false);
    } else {
      ctx->stagnationCount = 0;
    }
  }
  if (want) return takeRestart(ctx, false);
  // A limit of 0 turns this off; takeRestart zeroes the counter, so each restart gets the full
  // number of iterations.
  if (ctx->restarts_maxit > 0 && ctx->itersSinceRestart >= ctx->restarts_maxit)
    return takeRestart(ctx, false);
  return 0;
}

void socTest(OBX_context *ctx, const int32_t *barLength, const int32_t *lambdaLength,
             int32_t *socWanted, const double *trustRadius, const double *normalStepNormSq,
             const double *tangentialStep, const int32_t *directStepOk, const double *barPhiTrial,
             const double *barPhi, const double *actualRed, const int32_t *allConsLinear,
             const int32_t *evalDefined) {
  *socWanted = 0;
  // Linear constraints leave no curvature error to correct, and an undefined trial evaluation
  // gives no residual to work from.
  if (*lambdaLength <= 0 || *allConsLinear || !*evalDefined) return;
  if (ctx->soc == 2) {
    *socWanted = 1;
    return;
  }
  if (ctx->soc != 1) return;
  if (*directStepOk) {
    // The barrier function did not rise although the actual reduction is negative, which points to
    // constraint violation as the cause.
    if (*actualRed < 0.0 && *barPhi >= *barPhiTrial) *socWanted = 1;
    return;
  }
  const double normal = sqrt(std::max(*normalStepNormSq, 0.0));
  const double tangential = tangentialStep ? norm2(tangentialStep, *barLength) : 0.0;
  // For a CG step the normal part must be small beside the tangential one: 0.15 against 2 passes,
  // since 0.1 * 2 = 0.2. Otherwise a system with at least as many rows as variables passes if the
  // normal step is within 0.64 of the radius.
  if (0.1 * tangential >= normal)
    *socWanted = 1;
  else if (*barLength <= *lambdaLength && 0.64 * *trustRadius >= normal)
    *socWanted = 1;
}

void socStep(OBX_context *ctx) {
  ctx->socFailed = 0;
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, NB = ctx->barNumBounds;
  const bool direct = ctx->directStepOk != 0;
  const double *d = ctx->barDx;
  SocWork w;
  allocDoubleArray(ctx, &w.mult, room(NL));
  if (direct)
    directCorrection(ctx, w);
  else
    cgCorrection(ctx, w);

  // Measured on the correction alone, before the step is added. Leaving here keeps barXTrial and
  // barLambdaLS as they were.
  if (norm2(ctx->barDxSoc, NV) > 2.0 * norm2(d, NV)) {
    ctx->socFailed = 1;
    return;
  }
  double *dx = ctx->barDxSoc;
  // From here dx is the whole corrected step, taken from barX and not from the rejected trial
  // point.
  for (int32_t i = 0; i < NV; i++) dx[i] += d[i];
  if (ctx->varHonorBnds)
    for (int32_t j = 0; j < ctx->n; j++)
      if (ctx->varBndType[j] == 4 && ctx->varHonorBnds[j] == 1) dx[j] = 0.0;

  double alphaP = 1.0, alphaD = 1.0;
  if (direct) {
    double alpha = 1.0;
    fractionToBoundary(ctx, ctx->barX, dx, ctx->barLambdaLS, w.mult, &alpha, ctx->tau, &alphaP,
                       &alphaD, nullptr, nullptr);
  } else {
    // Slack entries are in scaled units, so each must stay at or above -tau. With tau = 0.995, an
    // entry of -1.99 cuts alphaP to 0.5.
    auto cut = [&](int32_t i) {
      if (dx[i] < -ctx->tau) alphaP = std::min(alphaP, -ctx->tau / dx[i]);
    };
    for (int32_t i = NX; i < NX + NS; i++) cut(i);
    for (int32_t i = NV - NB; i < NV; i++) cut(i);
  }
  for (int32_t i = 0; i < NV; i++) dx[i] *= alphaP;
  // The trial point is rebuilt from barX, since dx already contains the original step.
  std::copy(ctx->barX, ctx->barX + NV, ctx->barXTrial);
  applyScaledStep(ctx, NX, NV, dx, ctx->barXTrial);
  if (direct) {
    // The right-hand side holds the trial multipliers, so the correction is relative to them.
    for (int32_t i = 0; i < NL; i++) ctx->barLambdaLS[i] += alphaD * w.mult[i];
  } else if (ctx->directStepForCG) {
    for (int32_t i = 0; i < NL; i++) ctx->barLambdaLS[i] = ctx->barLambda[i] + ctx->barDlambda[i];
  }

  // This check comes after barXTrial and possibly barLambdaLS have been written, so the caller
  // must look at socFailed before using either.
  if (ctx->honorbndsUsed == 1 || (ctx->feasModeOn && ctx->feasModeActive) || ctx->penaltyActive ||
      ctx->numCompPairs > 0) {
    checkInteriorPoint(ctx, ctx->n, ctx->barRelaxColStart, ctx->barXTrial, ctx->barVarLo,
                       ctx->barVarUp, 0.0, ctx->varBndType, &ctx->strictlyFeasible,
                       &ctx->strictlyInsideBounds);
    if (!ctx->honoredInterior) ctx->socFailed = 1;
  }
}
