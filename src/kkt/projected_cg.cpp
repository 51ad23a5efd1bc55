// The projected CG iteration, its boundary step, and the projection of a residual with its
// accuracy measure and iterative refinement.
#include "kkt/projected_cg.h"

#include <math.h>

#include <algorithm>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/timers.h"
#include "kkt/aug_system.h"
#include "kkt/linsolver.h"
#include "kkt/precond_projection.h"
#include "linalg/blas.h"
#include "linalg/jacobian_qr.h"
#include "linalg/sparse_products.h"

namespace {

// Runs conjugate gradients on a quadratic model within the null space of the constraint rows and a
// ball around zero. projectedCG alternates a Hessian product with project(), which sends the
// residual to the preconditioner, to a plain copy when there are no rows, or to solveProjection()
// with up to seven corrections. The work vectors, ctx->cgRho and ctx->cgRhoOld carry the state
// between calls, so a run stopped after a single step can resume only if they are left alone.
// Doubtful accuracy is reported through ctx->cgInaccurate and a flag asking for a new analysis.
constexpr double kBadStartNorm = 1e-10;
constexpr double kHugeRho = 1e100;
constexpr double kIllConditionedRho = 1e20;
constexpr double kNegativeRhoTrigger = -1e-8;
constexpr double kExactTolFloor = 1e-10;
// In exact mode the tolerance is this share of the starting √ρ, with a floor: √ρ = 100 gives 1e-4,
// √ρ = 1e-6 gives 1e-10.
constexpr double kExactTolFactor = 1e-6;
// Accuracy of a projection: refine above the first, stop at the second, flag above the third.
constexpr double kRefineFrom = 2.220446049250313e-14;
constexpr double kRefinedEnough = 2.220446049250313e-16;
constexpr double kInaccurate = 1e-4;
constexpr int32_t kMaxRefinePasses = 7;
// A row norm at most this counts as a zero row; its ratio is taken as huge.
constexpr double kZeroRowNorm = 1e-15;
constexpr double kZeroRowRatio = 1e16;
// Pivot thresholds above this make a new analysis pointless.
constexpr double kReanalyseThreshold = 0.5;

bool interiorPoint(const OBX_context *ctx) {
  return ctx->algorithmUsed == 1 || ctx->algorithmUsed == 2;
}

// The preconditioned case; it needs the preconditioner built and factored.
bool preconditioned(const OBX_context *ctx) {
  return ctx->cg_precond == 1 && !ctx->feasPhaseActive && interiorPoint(ctx) &&
         ctx->cgPrecond != nullptr && ctx->cgPrecond->factored;
}

// CNTL(1) of the augmented system in use (the starting value while it has no controls).
double augPivotThreshold(const OBX_context *ctx) {
  const LinsolverWork *w = interiorPoint(ctx) ? ctx->augLinsolverWork : ctx->asAugLinsolverWork;
  if (w != nullptr && w->cntl != nullptr) return w->cntl[0];
  return ctx->linsolver_pivottol;
}

// Bundles the caller's pointers for the helpers and owns none of them. precond is decided when the
// bundle is built, so one call of projectedCG keeps to one kind of projection.
struct Projection {
  int32_t n, m;
  int64_t nnzA;
  const double *A;
  const int32_t *rows, *cols;
  const double *rowNorms;
  const CgWorkVectors *work;
  double *s1, *s2, *s3, *s4;
  int32_t *analysis;
  const CgOperators *ops;
  int32_t oneBased;
  bool precond;
};

// (g, y) from the system [I Aᵀ; A −D] with right-hand side (rhsPrimal, rhsRows).
void solveProjection(OBX_context *ctx, const Projection &P, const double *rhsPrimal,
                     const double *rhsRows, double *g, double *y) {
  if (!interiorPoint(ctx)) {
    P.ops->project(ctx, P.ops->data, g, y, rhsPrimal, rhsRows, P.s1, P.s2, P.s3, P.s4);
  } else if (ctx->linsolverUsed == kLinsolverQr) {
    qrProject(ctx, P.n, P.m, ctx->qrRank, ctx->qrJac, ctx->qrQ, P.n, ctx->qrJpvtInv, ctx->qrTau,
              ctx->qrWork, ctx->qrWorkSize, rhsPrimal, g);
    qrLeastSquaresSolve(ctx, P.n, P.m, ctx->qrRank, ctx->qrJac, P.n, ctx->qrJpvt, ctx->qrTau,
                        ctx->qrWork, ctx->qrWorkSize, rhsPrimal, y);
  } else {
    solveaug(ctx, g, y, rhsPrimal, rhsRows, P.s1, P.s2, P.s3, P.s4, 0);
  }
}

struct Accuracy {
  double eps;    // largest signed row ratio of A g over ‖g‖
  double omega;  // rᵀg
};

// Leaves A g in work->Ag, which project() negates and reuses as a right-hand side. Row norms 2 and
// 4 with A g = (1e-8, −4e-8) give ratios 5e-9 and −1e-8; the larger is 5e-9, and ‖g‖ = 0.5 makes
// eps 1e-8.
Accuracy measure(OBX_context *ctx, const Projection &P, const double *r, const double *g) {
  Accuracy a{0.0, blasDdot(ctx, P.n, r, 1, g, 1)};
  double *u = P.work->Ag;
  const double nu = blasDnrm2(ctx, P.n, g, 1);
  // A zero g has no direction to measure; returning here avoids dividing by its norm and still
  // leaves work->Ag defined.
  if (!(nu > 0.0)) {
    std::fill(u, u + P.m, 0.0);
    return a;
  }
  cooMatVec(ctx, P.oneBased, P.n, P.m, P.nnzA, P.A, P.rows, P.cols, g, u);
  double largest = 0.0;
  for (int32_t i = 0; i < P.m; i++) {
    const double e = P.rowNorms[i] <= kZeroRowNorm ? kZeroRowRatio : u[i] / P.rowNorms[i];
    if (i == 0 || e > largest) largest = e;
  }
  a.eps = largest / nu;
  return a;
}

void project(OBX_context *ctx, const Projection &P, const double *r, double *g, double *y) {
  // This route neither refines nor touches y; projectedCG fills the multipliers of the B rows
  // itself.
  if (P.precond) {
    applyPrecondProjection(ctx, r, g);
    return;
  }
  if (P.m == 0) {
    std::copy(r, r + P.n, g);
    return;
  }
  const CgWorkVectors &w = *P.work;
  std::copy(r, r + P.n, w.rhs);
  std::fill(w.zero, w.zero + P.m, 0.0);
  solveProjection(ctx, P, w.rhs, w.zero, g, y);
  Accuracy acc = measure(ctx, P, w.rhs, g);
  // An exact orthogonal projection has rᵀg = ‖g‖², so a negative product alone also calls for
  // refinement.
  if (!(fabs(acc.eps) > kRefineFrom || acc.omega < 0.0)) return;
  for (int32_t pass = 0; pass < kMaxRefinePasses; pass++) {
    // Residuals of both blocks: t − g − Aᵀy and −A g.
    cooMatTransVec(ctx, P.oneBased, P.n, P.m, P.nnzA, P.A, P.rows, P.cols, y, w.residual);
    for (int32_t i = 0; i < P.n; i++) w.residual[i] = w.rhs[i] - g[i] - w.residual[i];
    // work->Ag still holds A g from the last measure(), so it must be negated before the solve and
    // measured anew after each correction.
    for (int32_t i = 0; i < P.m; i++) w.Ag[i] = -w.Ag[i];
    // The correction lands in work->trial, so callers cannot keep anything there across project().
    solveProjection(ctx, P, w.residual, w.Ag, w.trial, w.correction);
    for (int32_t i = 0; i < P.n; i++) g[i] += w.trial[i];
    for (int32_t i = 0; i < P.m; i++) y[i] += w.correction[i];
    acc = measure(ctx, P, w.rhs, g);
    if (fabs(acc.eps) <= kRefinedEnough && acc.omega >= 0.0) break;
  }
  if (fabs(acc.eps) > kInaccurate) {
    if (interiorPoint(ctx)) ctx->cgInaccurate = 1;
    if (augPivotThreshold(ctx) <= kReanalyseThreshold) *P.analysis = 1;
  }
}

// d += τ p with τ ≥ 0 putting d on the boundary ‖d‖² = radiusSq.
void boundaryStep(OBX_context *ctx, int32_t n, double radiusSq, const double *p, double *d) {
  const double pp = blasDdot(ctx, n, p, 1, p, 1);
  const double dd = blasDdot(ctx, n, d, 1, d, 1);
  const double dp = blasDdot(ctx, n, d, 1, p, 1);
  // Root of ‖p‖² τ² + 2 dᵀp τ + ‖d‖² − radiusSq = 0. For d = p = (1, 0) and radiusSq = 9: q = 8 ·
  // 1 + 1 = 9 and τ = (3 − 1) / 1 = 2, so d ends at (3, 0).
  double q = (radiusSq - dd) * pp + dp * dp;
  if (q < 0.0) {
    if (ctx->debug == 1) logPrintf(ctx, "ERROR: negative square root!\n");
    q = 0.0;
  }
  const double tau = pp > 0.0 ? (sqrt(q) - dp) / pp : 0.0;
  blasDaxpy(ctx, n, p, 1, d, 1, tau);
}

bool timeLimitReached(const OBX_context *ctx) {
  if (ctx->timers == nullptr) return false;
  return cpuTimerElapsed(ctx->timers, kCpuSolve) >= ctx->maxtime_cpu ||
         wallTimerElapsed(ctx->timers, kWallSolve) >= ctx->maxtime_real;
}

}  // namespace

int64_t cgIterationLimit(const OBX_context *ctx, int32_t n, int32_t m) {
  // One below cg_maxit because the loop stops when the count exceeds the limit: cg_maxit = 10
  // gives 9 and ends after step 10. Without a setting, n = 10 and m = 4 give 6 for algorithm 1 and
  // 12 otherwise. With m ≥ n the limit is not positive, and the first completed step ends the run.
  if (ctx->cg_maxit >= 1) return ctx->cg_maxit - 1;
  const int64_t free = static_cast<int64_t>(n) - m;
  return ctx->algorithmUsed == 1 ? free : 2 * free;
}

void projectedPrecond(OBX_context *ctx, int32_t n, int32_t m, const double *r, double *g,
                      int64_t nnzA, const double *A, const int32_t *rows, const int32_t *cols,
                      const double *rowNorms, const CgWorkVectors *work, double *y, double *s1,
                      double *s2, double *s3, double *s4, int32_t *augNeedsAnalysis,
                      const CgOperators *ops) {
  const Projection P{n,    m,  nnzA, A,  rows,           cols,
                     rowNorms, work, s1, s2, s3, s4, augNeedsAnalysis, ops,
                     interiorPoint(ctx) ? 0 : 1, preconditioned(ctx)};
  project(ctx, P, r, g, y);
}

// The return value is 1 when the Hessian product fails, −1 on the time limit and otherwise 0,
// while *status tells why the loop ended. After a failed product *status still says running.
int32_t projectedCG(OBX_context *ctx, const int32_t *, const int32_t *n, const int32_t *m,
                    const int64_t *nnzA, const double *A, double radiusSq, const int32_t *rows,
                    const int32_t *cols, const double *rowNorms, double *h, const void *,
                    double *d, const double *c, int32_t *status, const double *lambda,
                    const CgOperators *ops, double *cgStopTol, double *d1,
                    const CgWorkVectors *work, double *y, double *s1, double *s2, double *s3,
                    double *s4, int32_t *augNeedsAnalysis, int32_t *iterCount) {
  const int32_t N = *n, Mr = *m;
  const bool ip = interiorPoint(ctx);
  const Projection P{N,        Mr,   *nnzA, A,  rows,           cols,
                     rowNorms, work, s1,    s2, s3, s4, augNeedsAnalysis, ops,
                     ip ? 0 : 1, preconditioned(ctx)};
  const bool exact = ctx->cgExactMode != 0;
  double *r = work->r, *g = work->g, *p = work->p;
  const int64_t limit = cgIterationLimit(ctx, N, Mr);
  int32_t result = 0;
  // A resumed run picks up after the step it returned from (single-step mode): h = H p and ρ
  // are those of that step.
  bool resumed = *status == kCgResume;
  if (resumed) {
    *status = kCgRunning;
  } else {
    *iterCount = 0;
    *status = kCgRunning;
    std::fill(d, d + N, 0.0);
    std::fill(d1, d1 + N, 0.0);
    for (int32_t i = 0; i < N; i++) r[i] = -c[i];
    if (!exact && ip && !P.precond) {
      cooMatTransVec(ctx, 0, N, Mr, *nnzA, A, rows, cols, lambda, work->trial);
      blasDaxpy(ctx, N, work->trial, 1, r, 1, 1.0);
    }
    project(ctx, P, r, g, y);
    std::copy(g, g + N, p);
    const double rho = blasDdot(ctx, N, r, 1, g, 1);
    ctx->cgRho = ctx->cgRhoOld = rho;
    if (rho < 0.0) {
      ctx->cgInaccurate = 1;
      if (rho < kNegativeRhoTrigger && augPivotThreshold(ctx) <= kReanalyseThreshold)
        *augNeedsAnalysis = 1;
    }
    if (rho >= kIllConditionedRho) ctx->cgInaccurate = 1;
    if (rho >= kHugeRho) *augNeedsAnalysis = 1;
    // d and d1 are still zero at this point, so the caller gets no step, and *cgStopTol keeps its
    // old value.
    if (rho < 0.0 || rho >= kHugeRho || sqrt(rho) < kBadStartNorm) {
      *status = kCgBadStart;
      return 0;
    }
    *cgStopTol = exact ? std::max(kExactTolFloor, kExactTolFactor * sqrt(rho))
                       : sqrt(rho) * ctx->cg_stoptol;
  }
  const double tol = *cgStopTol;
  double rho = ctx->cgRho, rhoOld = ctx->cgRhoOld;
  for (;;) {
    double alpha;
    if (resumed) {
      resumed = false;
      // The interrupted step already moved d, so only its length is recomputed here, to catch up
      // on the residual update that was left out.
      alpha = rho / blasDdot(ctx, N, p, 1, h, 1);
    } else {
      ++*iterCount;
      if (ops->hessVec(ctx, ops->data, p, h) != 0) {
        result = 1;
        break;
      }
      const double kappa = blasDdot(ctx, N, p, 1, h, 1);
      if (kappa <= 0.0) {
        // The model keeps falling along p when its curvature is not positive, so d goes to the
        // edge; exact mode leaves d where it is.
        if (!exact) boundaryStep(ctx, N, radiusSq, p, d);
        *status = kCgNegativeCurvature;
        break;
      }
      alpha = rho / kappa;
      double *trial = work->trial;
      for (int32_t i = 0; i < N; i++) trial[i] = d[i] + alpha * p[i];
      if (blasDdot(ctx, N, trial, 1, trial, 1) >= radiusSq) {
        boundaryStep(ctx, N, radiusSq, p, d);
        *status = kCgLeftRegion;
        break;
      }
      std::copy(trial, trial + N, d);
      // The first step is kept as a fallback, restored when ρ later becomes ill-conditioned.
      if (*iterCount == 1) std::copy(d, d + N, d1);
      // Leaves with *status running and the residual not yet updated; work->p, h and the saved ρ
      // values must survive until the resumed call.
      if (ctx->algorithmUsed == 1 && ctx->cgSingleStep) break;
    }
    blasDaxpy(ctx, N, h, 1, r, 1, -alpha);
    project(ctx, P, r, g, y);
    if (!exact) {
      if (!P.precond) {
        // Continuing from the projected residual drops the part outside the null space, where
        // rounding errors would otherwise build up, and makes ρ equal ‖g‖².
        std::copy(g, g + N, r);
      } else {
        // Multiplier estimates of the rows of B, at their rows' positions.
        const PrecondProjection *pp = ctx->cgPrecond;
        for (int32_t i = 0; i < pp->mB; i++) {
          const int32_t s = pp->bSlackPos[i];
          y[pp->bBarRow[i]] = g[s] / ctx->barX[s] - r[s];
        }
      }
    }
    rho = blasDdot(ctx, N, r, 1, g, 1);
    if (rho < 0.0) {
      ctx->cgInaccurate = 1;
      // Setting ρ to 0 also ends the loop as converged at the test below.
      rho = 0.0;
    }
    if (rho >= kIllConditionedRho) {
      ctx->cgInaccurate = 1;
      std::copy(d1, d1 + N, d);
      *status = kCgIllConditioned;
      break;
    }
    if (sqrt(rho) <= tol) {
      *status = kCgConverged;
      break;
    }
    if (*iterCount > limit) {
      *status = kCgIterationLimit;
      if (*iterCount > static_cast<int64_t>(N) - Mr) ctx->cgInaccurate = 1;
      break;
    }
    if (timeLimitReached(ctx)) {
      *status = kCgTimeLimit;
      result = -1;
      break;
    }
    const double beta = rho / rhoOld;
    rhoOld = rho;
    for (int32_t i = 0; i < N; i++) p[i] = beta * p[i] + g[i];
    // The next step length uses gᵀp, which matches rᵀg while g is orthogonal to the old p; rhoOld
    // keeps rᵀg for the next beta.
    if (!P.precond) rho = blasDdot(ctx, N, g, 1, p, 1);
  }
  ctx->cgRho = rho;
  ctx->cgRhoOld = rhoOld;
  // Covers a first step that ended at the boundary, where the loop left before saving d1.
  if (*iterCount == 1) std::copy(d, d + N, d1);
  return result;
}
