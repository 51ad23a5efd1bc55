// The KKT solve: condense the full right-hand side into the form of the system, solve with the
// engine, refine against the stored matrix, expand back to every unknown (slacks, eliminated
// bound and inequality rows) and split into the primal and the (negated) multiplier step.
#include <math.h>

#include <algorithm>

#include "barrier/iterate_measures.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "eval/quasi_newton.h"
#include "kkt/kkt_layout.h"
#include "kkt/kkt_qr_solve.h"
#include "kkt/linsolver.h"
#include "kkt/kkt_system.h"
#include "linalg/socone.h"
#include "linalg/sparse_products.h"

namespace {

// Residual norms are compared after division by max(1, norm of the reduced right-hand side), so
// with a norm of 200 a residual of 1e-4 counts as 5e-7 and ends the refinement.
constexpr double kGoodResidual = 1e-6;
constexpr double kSwitchResidual = 1e-4;
constexpr double kNoResidualYet = 1e20;
constexpr double kLargeIterate = 1e10;
// Also the pass count for very large multipliers or slacks, where it applies to other engines than
// PARDISO too.
constexpr int32_t kMinPardisoPasses = 2;

double norm2(const double *v, int64_t n) {
  double s = 0.0;
  for (int64_t i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

// y = K x with the stored upper triangle.
void storedProduct(OBX_context *ctx, const double *x, double *y) {
  // The 64-bit column array, when present, decides which product routine reads the matrix; both
  // calls use the same values and row starts.
  if (ctx->kktColInd64)
    hessVecCsrMkl(ctx, 1, 1, ctx->kktDim, nullptr, ctx->kktValues, ctx->kktRowStart,
                  ctx->kktColInd64, x, y);
  else
    hessVecCsr(ctx, 1, ctx->kktDim, ctx->kktValues, ctx->kktRowStart, ctx->kktColInd, x, y);
}

// Refinement passes of this call.
int32_t refinementPasses(OBX_context *ctx, int32_t requested, bool *stopNow) {
  const LinsolverId id = ctx->kktLinsolverId;
  const bool pardiso = id == kLinsolverPardiso;
  const bool inexact = pardiso && ctx->linsolver_inexact == 1;
  *stopNow = false;
  // MA27 takes the caller's count as it is; neither the linsolver_maxitref option nor the checks
  // below can raise it.
  if (isMa27(id)) return requested;
  if (ctx->augInKkt == 1) {
    *stopNow = inexact;
    return requested;
  }
  int32_t p = std::max(requested, ctx->linsolver_maxitref);
  if (pardiso) {
    if (inexact) return 0;
    // Signs of a doubtful factorization force at least two passes. The solve loop raises
    // regularize_kkt itself, so a poor residual there also switches this on for later calls.
    const bool trouble = ctx->kktLinsolverWork->outside.iparm[13] > 0 || ctx->barNegCurvature ||
                         ctx->barConvexWrongInertia || ctx->regularize_kkt > 0 ||
                         ctx->regularize_aug > 0;
    if (trouble) p = std::max(p, kMinPardisoPasses);
  }
  if (p == 0 && ctx->barLambda && ctx->barX &&
      (maxLambda(ctx, ctx->barLambda) > kLargeIterate ||
       maxSlack(ctx, ctx->barX + ctx->barNumVars) > kLargeIterate))
    p = kMinPardisoPasses;
  return p;
}

// The G row entries (Jacobian-type entries of an eliminated row) times x.
double eliminatedRowTimes(const OBX_context *ctx, int32_t g, const double *x) {
  // g counts eliminated rows in row order and is not a barrier row number; callers advance it once
  // per dropped row.
  double s = 0.0;
  for (int64_t k = ctx->kktGRowStart[g]; k < ctx->kktGRowStart[g + 1]; k++)
    s += ctx->barJacVal[ctx->kktGEntry[k]] * x[ctx->kktGCols[k]];
  return s;
}

// The L-BFGS low-rank correction applies to this solve.
bool lowRankApplies(const OBX_context *ctx, int32_t noLowRank) {
  // The augmented matrix has no Hessian block, and with no stored pairs K0 already is the whole
  // matrix, so neither case takes a correction.
  return ctx->hessoptUsed == kLbfgsHessian && !noLowRank && ctx->lbfgsZ != nullptr &&
         ctx->lbfgsNumPairs > 0 && ctx->augInKkt == 0;
}

void applyLowRank(OBX_context *ctx, double *full) {
  lbfgsWoodburySolve(ctx, ctx->lbfgsLd, ctx->n, ctx->lbfgsCap, ctx->lbfgsZ, ctx->lbfgsX, full,
                     ctx->lbfgsNumPairs);
}

// The solve's work vectors: the right-hand side as given, the scaled slack parts, the cone
// scaling and the solution of the reduced system. Kept in the context for the structure's later
// solves and grown only when a solve needs more.
struct SolveWork {
  double *original, *slacks, *cones, *solution;
};

// Must add up the same four parts that solveWork cuts. With NV = 10, P = 6, M = 5, NU = 0 and N =
// 8 the length is 15 + 4 + 1 + 8 = 28; the lower limits of 1 keep each part non-empty.
int64_t solveWorkLength(int32_t NV, const KktLayout &L, int32_t N) {
  const int64_t originalLength = static_cast<int64_t>(NV) + L.M;
  const int64_t slackLength = std::max(NV - L.P, 1), coneLength = std::max(L.NU, 1);
  return originalLength + slackLength + coneLength + std::max(N, 1);
}

double *ensureSolveWork(OBX_context *ctx, int64_t length) {
  // The array grows and is not shrunk here. It is scratch shared by the solves and
  // kktAnalysisRows, so nothing in it outlives the next user.
  if (ctx->kktSolveWorkLength < length) {
    allocDoubleArray(ctx, &ctx->kktSolveWork, static_cast<uint64_t>(length));
    ctx->kktSolveWorkLength = length;
  }
  return ctx->kktSolveWork;
}

SolveWork solveWork(OBX_context *ctx, int32_t NV, const KktLayout &L, int32_t N) {
  const int64_t originalLength = static_cast<int64_t>(NV) + L.M;
  const int64_t slackLength = std::max(NV - L.P, 1), coneLength = std::max(L.NU, 1);
  double *base = ensureSolveWork(ctx, solveWorkLength(NV, L, N));
  return SolveWork{base, base + originalLength, base + originalLength + slackLength,
                   base + originalLength + slackLength + coneLength};
}

}  // namespace

bool kktRowsFitSolveWork(const OBX_context *ctx) {
  const int64_t length = solveWorkLength(ctx->barLength, kktLayout(ctx), ctx->kktDim);
  // The row indices are 32-bit and the work array holds doubles, so two indices fit in each
  // element.
  return ctx->kktNnz <= 2 * length;
}

// Expands the 1-based row starts into one 1-based row number per entry: starts 1, 3, 4 give rows
// 1, 1, 2. The result lies in the solve work array, so it must be used up before the next solve
// overwrites it.
int32_t *kktAnalysisRows(OBX_context *ctx) {
  const int64_t length = std::max(solveWorkLength(ctx->barLength, kktLayout(ctx), ctx->kktDim),
                                  (ctx->kktNnz + 1) / 2);
  int32_t *rows = reinterpret_cast<int32_t *>(ensureSolveWork(ctx, length));
  for (int32_t r = 0; r < ctx->kktDim; r++)
    for (int64_t k = ctx->kktRowStart[r] - 1; k < ctx->kktRowStart[r + 1] - 1; k++) rows[k] = r + 1;
  return rows;
}

// Three consecutive vectors of kktDim entries in one context-owned block; callers do not free
// them.
KktStepVectors kktStepVectors(OBX_context *ctx) {
  const int64_t n = std::max(ctx->kktDim, 1);
  if (ctx->kktStepWorkLength < 3 * n) {
    allocTyped(ctx, &ctx->kktStepWork, static_cast<uint64_t>(3 * n), sizeof(double), false);
    ctx->kktStepWorkLength = 3 * n;
  }
  double *base = ctx->kktStepWork;
  return KktStepVectors{base, base + n, base + 2 * n};
}

// Needs a preceding barrierKKTfactor. On entry fullRhs holds the primal part (barLength) and then
// the constraint part; on return it holds the solution in that order, while multStep gets the
// constraint part negated. reducedRhs, best and correction are caller-supplied scratch of kktDim
// entries.
void barrierKKTsolve(OBX_context *ctx, double *primalStep, double *multStep, double *fullRhs,
                     double *reducedRhs, double *best, double *correction, int32_t maxRefine,
                     int32_t noLowRank) {
  if (ctx->linsolverUsed == kLinsolverQr) {
    qrKktSolve(ctx, primalStep, multStep, fullRhs);
    if (lowRankApplies(ctx, noLowRank)) {
      // The outputs come from the corrected [p, -multipliers].
      applyLowRank(ctx, fullRhs);
      const int32_t NV = ctx->barLength;
      std::copy(fullRhs, fullRhs + NV, primalStep);
      for (int32_t i = 0; i < ctx->lambdaLength; i++) multStep[i] = -fullRhs[NV + i];
    }
    return;
  }
  if (!ctx->kktFactored && ctx->isUnconstrained && ctx->hessoptUsed == kLbfgsHessian &&
      kktProblemUnconstrained(ctx)) {
    // K0 = γI: nothing was factored.
    const int32_t NV = ctx->barLength;
    // The correction below starts from the solution with K0, so the division has to come first.
    // multStep is not written on this path.
    for (int32_t i = 0; i < NV; i++) fullRhs[i] /= ctx->lbfgsGamma;
    if (lowRankApplies(ctx, noLowRank)) applyLowRank(ctx, fullRhs);
    std::copy(fullRhs, fullRhs + NV, primalStep);
    return;
  }
  if (!ctx->kktFactored) {
    // Nothing (or a stale factorization after a failed analysis) is held: no step from it.
    logPrintf(ctx, "ERROR: The KKT system holds no factorization to solve with.\n");
    errorExit(ctx, OBX_RC_LINSOLVER_FATAL);
  }
  const bool timedRun = ctx->debug == 1 && ctx->timers != nullptr;
  if (timedRun) wallTimerStart(ctx->timers, kWallKktSolve);
  const KktLayout L = kktLayout(ctx);
  const int32_t NV = ctx->barLength;
  const int32_t N = ctx->kktDim;
  const bool mode1 = ctx->augInKkt == 1;
  const bool hasSlacks = NV > L.P;
  // The barrier term of slack component P + k: slack k, or bound slack k - NS - NU (the cone
  // slacks between them carry none).
  const double *sigma = ctx->barSigma;
  // With NS = 3 and NU = 4, k = 8 is the second bound slack and reads sigma[4].
  auto slackTerm = [&](int32_t k) { return sigma[k < L.NS ? k : k - L.NU]; };
  auto hasTerm = [&](int32_t k) { return k < L.NS || k >= L.NS + L.NU; };
  SolveWork work = solveWork(ctx, NV, L, N);
  double *const original = work.original;
  // fullRhs is also the output, and the expansion still needs the given slack parts after it
  // starts writing there.
  std::copy(fullRhs, fullRhs + NV + L.M, original);
  const double *rc = original + NV;  // constraint part
  double *const rs = work.slacks;
  // The cone slack block is eliminated with its scaling: its rows take P^-2 of its right-hand side.
  const int32_t coneSlack = L.P + L.NS, coneRow = L.Meq + L.NS;
  double *const coneWork = work.cones;
  // In the augmented mode the cone slacks take the identity scaling, as the matrix does.
  auto coneScale = [&](const double *y, double *out) {
    if (mode1)
      std::copy(y, y + L.NU, out);
    else
      SOConeMultiplyToP2Inv(ctx, y, out);
  };
  if (L.NU > 0) coneScale(original + coneSlack, coneWork);

  // Condense.
  std::copy(original, original + L.P, reducedRhs);
  if (!hasSlacks) {
    std::copy(rc, rc + L.M, reducedRhs + L.P);
  } else {
    for (int32_t k = 0; k < NV - L.P; k++) {
      rs[k] = original[L.P + k];
      if (!mode1 && hasTerm(k)) rs[k] /= slackTerm(k);
    }
    // Extra cone rows past the constraint rows get no value from the loop below, so they must
    // start at zero.
    std::fill(reducedRhs + L.P, reducedRhs + N, 0.0);
    for (int32_t r = 0; r < L.M; r++) {
      double v = rc[r];
      const KktRowKind kind = rowKind(L, r);
      if (kind == kRowSlack || kind == kRowBound) {
        const int32_t comp = slackComponentOf(L, r);
        // Substituting the eliminated slack, which enters its row as -barX times its step. With
        // barX = 2, term 4, slack part 8 and constraint part 1, rs is 2 and the row becomes 1 + 2
        // * 2 = 5.
        v += ctx->barX[comp] * rs[comp - L.P];
      } else if (kind == kRowCone) {
        v += coneWork[r - coneRow];
      }
      if (rowDropped(L, r)) {
        // Kept by barrier row, because the multiplier of a dropped row is recovered from it after
        // the solve.
        ctx->kktElimRhs[r] = v;
        continue;
      }
      reducedRhs[rowPos(L, r)] = v;
    }
    if (L.form == kKktFormBounds) {
      for (int32_t j = 0; j < L.R; j++) {
        // Bound rows own the last R Jacobian-type entries, one each. In this form kktElimWeight is
        // indexed by bound number but kktElimRhs by barrier row. With a = -1, weight 4 and
        // right-hand side 0.5 the variable's entry changes by -2.
        const double a = ctx->barJacVal[L.TJ - L.R + j];
        reducedRhs[ctx->barBoundVar[j]] +=
            ctx->kktElimRhs[firstBoundRow(L) + j] * ctx->kktElimWeight[j] * a;
      }
    } else if (L.form == kKktFormIneqs) {
      int32_t g = 0;
      for (int32_t r = 0; r < L.M; r++) {
        if (!rowDropped(L, r)) continue;
        // Here the weight is indexed by barrier row, unlike in the bounds form, while g follows
        // the compressed rows of G.
        const double t = ctx->kktElimWeight[r] * ctx->kktElimRhs[r];
        for (int64_t k = ctx->kktGRowStart[g]; k < ctx->kktGRowStart[g + 1]; k++)
          reducedRhs[ctx->kktGCols[k]] += ctx->barJacVal[ctx->kktGEntry[k]] * t;
        g++;
      }
    }
  }

  // Solve and refine.
  std::copy(reducedRhs, reducedRhs + N, correction);
  const double scale = std::max(1.0, norm2(reducedRhs, N));
  double bestResidual = kNoResidualYet;
  double *const x = work.solution;
  LinsysView view = kktSystemView(ctx);
  int32_t solves = 0;
  for (int32_t k = 1;; k++) {
    // correction is right-hand side on entry and solution on return; on later passes it carries
    // the residual in.
    linsolverSolve(ctx, view, correction);
    solves = k;
    for (int32_t i = 0; i < N; i++)
      if (!isfinite(correction[i])) correction[i] = 0.0;
    if (k == 1)
      std::copy(correction, correction + N, x);
    else
      for (int32_t i = 0; i < N; i++) x[i] += correction[i];
    bool stopNow = false;
    // Recomputed on each pass because the loop raises regularize_kkt. With PARDISO and one pass
    // asked for, a poor first residual lifts the count to 2, which allows three solves in all.
    const int32_t passes = refinementPasses(ctx, maxRefine, &stopNow);
    if (stopNow || passes < 1) break;
    // The product overwrites correction, which x has already absorbed, and the next line turns it
    // into the residual to solve for.
    storedProduct(ctx, x, correction);
    for (int32_t i = 0; i < N; i++) correction[i] = reducedRhs[i] - correction[i];
    const double rho = norm2(correction, N) / scale;
    if (rho <= kGoodResidual) break;
    if (!mode1) ctx->regularize_kkt++;
    // A pass that does not lower the residual is undone by returning to the saved iterate, and
    // refinement ends.
    if (k > 1 && rho >= bestResidual) {
      std::copy(best, best + N, x);
      break;
    }
    bestResidual = rho;
    std::copy(x, x + N, best);
    if (k > passes) break;
  }

  // Expand into the full layout: primal part, slack part, constraint part.
  double *full = fullRhs;
  std::copy(x, x + L.P, full);
  double *dy = full + NV;
  if (!hasSlacks) {
    std::copy(x + L.P, x + L.P + L.M, dy);
  } else {
    int32_t g = 0;
    for (int32_t r = 0; r < L.M; r++) {
      if (!rowDropped(L, r)) {
        dy[r] = x[rowPos(L, r)];
      } else if (L.form == kKktFormBounds) {
        const int32_t j = r - firstBoundRow(L);
        const double a = ctx->barJacVal[L.TJ - L.R + j];
        // The dropped row reads a * x - dy / weight = right-hand side, solved here for dy; the
        // inequality form below does the same with a whole row of G.
        dy[r] = ctx->kktElimWeight[j] * (a * x[ctx->barBoundVar[j]] - ctx->kktElimRhs[r]);
      } else {
        dy[r] = -ctx->kktElimWeight[r] * (ctx->kktElimRhs[r] - eliminatedRowTimes(ctx, g, x));
        g++;
      }
    }
    for (int32_t r = 0; r < L.M; r++) {
      const KktRowKind kind = rowKind(L, r);
      if (kind != kRowSlack && kind != kRowBound) continue;
      const int32_t comp = slackComponentOf(L, r);
      // Back-substitution from the unscaled slack part. Continuing with barX = 2, term 4 and slack
      // part 8, dy = 3 gives (8 + 6) / 4 = 3.5.
      double v = original[comp] + ctx->barX[comp] * dy[r];
      if (!mode1) v /= slackTerm(comp - L.P);
      full[comp] = v;
    }
    if (L.NU > 0) {
      // coneWork can be reused because condensing has already consumed its earlier contents.
      for (int32_t a = 0; a < L.NU; a++) coneWork[a] = original[coneSlack + a] + dy[coneRow + a];
      coneScale(coneWork, full + coneSlack);
    }
  }
  // A single solve may leave bestResidual at its start value of 1e20, so it must not count as a
  // poor residual. The request is raised just for the forms that eliminate rows.
  if (solves > 1 && bestResidual > kSwitchResidual &&
      (L.form == kKktFormBounds || L.form == kKktFormIneqs))
    ctx->kktSwitchRequest = 1;
  // Works on the expanded vector in place, so it must precede the copies into primalStep and
  // multStep.
  if (lowRankApplies(ctx, noLowRank)) applyLowRank(ctx, full);
  std::copy(full, full + NV, primalStep);
  for (int32_t r = 0; r < L.M; r++) multStep[r] = -dy[r];
  if (timedRun) {
    wallTimerStop(ctx->timers, kWallKktSolve);
    ctx->numKktSolves++;
  }
}
