// The heuristic search for an integer feasible point. Rounded points are kept in a ring; a
// rounded point that repeats an earlier one is perturbed so that the search does not cycle.
#include "mip/minlp_heuristic.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/feasibility.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/sort.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "eval/eval_wrappers.h"
#include "mip/minlp.h"
#include "mip/minlp_log.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_solve.h"

namespace {

// This many rounded points are remembered. A point that comes back after more than 100 iterations
// has lost its slot and is no longer recognised as a repeat.
constexpr int32_t kRingSize = 100;
// Fixed thresholds of the search itself, independent of feastol and mip_integer_tol. The first
// decides whether a rounded point may skip the pull subproblem, the second whether the pull has
// come close enough to integrality to be rounded.
constexpr double kFeasibleViolation = 1e-4;
constexpr double kIntegralMeasure = 1e-4;
constexpr double kSameValueTol = 0x1p-52;

// Sizes become unsigned for the allocators, so a negative count has to be turned into 0 first;
// converted directly, -1 would ask for an enormous array.
uint64_t count(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

bool isDiscrete(const OBX_context *ctx, int32_t j) {
  if (ctx->app_varType == nullptr) return false;
  return ctx->app_varType[j] == OBX_VARTYPE_INTEGER || ctx->app_varType[j] == OBX_VARTYPE_BINARY;
}

// Values already integral within mip_integer_tol snap to that integer, others go to the nearer
// neighbour, and a tie goes down: 2.5 gives 2 and -2.5 gives -3. The bounds are applied last, so
// 3.7 with an upper bound of 3 first becomes 4 and then 3.
double roundValue(const OBX_context *ctx, int32_t j, double v) {
  int32_t k = 0;
  double r;
  if (isIntegral(&k, ctx->mip_integer_tol, v)) {
    r = k;
  } else {
    const double lo = floor(v), up = ceil(v);
    r = up - v >= v - lo ? lo : up;
  }
  if (r < ctx->app_xLoBnds[j]) r = ctx->app_xLoBnds[j];
  if (r > ctx->app_xUpBnds[j]) r = ctx->app_xUpBnds[j];
  return r;
}

void roundPoint(const OBX_context *ctx, const double *from, double *to) {
  for (int32_t j = 0; j < ctx->app_n; j++)
    to[j] = isDiscrete(ctx, j) ? roundValue(ctx, j, from[j]) : from[j];
}

// Continuous entries are ignored, because two points with the same integers lead to the same
// fixed-integer problem however their continuous parts differ.
bool sameDiscrete(const OBX_context *ctx, const double *a, const double *b) {
  for (int32_t j = 0; j < ctx->app_n; j++)
    if (isDiscrete(ctx, j) && !nearlyEqual(a[j], b[j], kSameValueTol)) return false;
  return true;
}

// State 1: the next slot of the ring holds the rounded point, perturbed away from every equal
// earlier slot. 0, or -2 when the evaluation at it fails.
int nextRoundedPoint(MINLPheuristic *heur, double *x, void *userParams) {
  OBX_context *ctx = heur->context;
  const int32_t n = ctx->app_n;
  // The index starts at -1, so the first point lands in slot 0; after slot 99 it wraps and the
  // oldest point is overwritten in its existing array.
  heur->ringIndex = (heur->ringIndex + 1) % heur->ringSize;
  heur->iterations++;
  double **slot = &heur->ring[heur->ringIndex];
  if (*slot == nullptr) allocDoubleArray(ctx, slot, count(n));
  roundPoint(ctx, heur->point, *slot);
  if (heur->iterations >= 2) {
    // The position is shared by the whole loop, so when a second slot also matches, the
    // perturbation resumes behind the place it used last instead of starting over.
    int32_t position = 0;
    for (int32_t s = 0; s < heur->ringSize; s++) {
      if (s == heur->ringIndex || heur->ring[s] == nullptr) continue;
      if (sameDiscrete(ctx, heur->ring[s], *slot)) MINLPheurPerturb(heur, &position);
    }
  }
  // The copy must follow the perturbation, since x is what a fixed-integer problem is later built
  // from when this point passes the feasibility test.
  if (n > 0) memcpy(x, *slot, sizeof(double) * n);
  heur->state = kHeurTestRounded;
  // The gradient and Jacobian are scratch space for the callback; the search keeps only the
  // objective and the constraint or residual values.
  TempArray<double> grad(ctx, count(n)), jac(ctx, count(ctx->app_nnzJ));
  double *values = ctx->isLsq && heur->residuals ? heur->residuals : heur->cons;
  const int rc = callbackForFC(ctx, *slot, &heur->obj, values, grad.get(), jac.get(), userParams);
  if (rc < 0) {
    heur->state = kHeurFinished;
    return -2;
  }
  return 0;
}

// The fixed-integer solve keeps the fixed integers only within its own feasibility tolerance,
// which can lie far above mip_integer_tol. Its point is taken with every integer at its value
// and only when the bounds and rows hold there within the tolerance of the solves of the search:
// 1 accepted (x, obj, c and the feasibility errors of that point), 0 rejected, -2 when the
// evaluation fails.
int acceptFixedPoint(MINLPheuristic *heur, double *x, double *obj, double *c, void *userParams,
                     double *absFeasErr, double *relFeasErr) {
  OBX_context *ctx = heur->context;
  const int32_t n = ctx->app_n;
  // The integers are put back exactly before evaluating, so that objective, constraints and
  // violation all belong to the point that is returned and not to the slightly drifted one of the
  // solver.
  for (int32_t j = 0; j < n; j++)
    if (isDiscrete(ctx, j)) x[j] = heur->assignment[j];
  TempArray<double> grad(ctx, count(n)), jac(ctx, count(ctx->app_nnzJ));
  double *values = ctx->isLsq && heur->residuals ? heur->residuals : heur->cons;
  if (callbackForFC(ctx, x, obj, values, grad.get(), jac.get(), userParams) < 0) return -2;
  const double viol = maxPointViolation(ctx, x, heur->cons);
  // Absolute over relative error recovers the scaling the solve used, never below 1. With errors
  // 1e-3 and 1e-5 the scale is 100, so feastol 1e-6 allows 1e-4, unless feastol_abs is smaller.
  const double scale = *relFeasErr > 0.0 ? fmax(1.0, *absFeasErr / *relFeasErr) : 1.0;
  const double tol = fmin(ctx->feastol * scale, ctx->feastol_abs);
  // Written as a negated comparison so that a NaN violation is rejected too.
  if (!(viol <= tol)) return 0;
  if (c && heur->cons && ctx->app_m > 0) memcpy(c, heur->cons, sizeof(double) * ctx->app_m);
  *absFeasErr = viol;
  *relFeasErr = viol / scale;
  return 1;
}

// Largest distance of a binary from its nearer end: values 0.3 and 0.98 give max(0.3, 0.02) = 0.3.
// General integers do not count, which fits the MPEC pull being chosen only when there are none.
double mpecMeasure(const OBX_context *ctx, const double *x) {
  double e = 0.0;
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++)
    if (ctx->app_varType[j] == OBX_VARTYPE_BINARY)
      e = std::max(e, std::min(fabs(x[j]), fabs(1.0 - x[j])));
  return e;
}

}  // namespace

MINLPheuristic *MINLPheurCreate(OBX_context *ctx, int32_t debug, FILE *debugFile,
                                int32_t outlevel, int32_t sense, int32_t outsub,
                                int32_t /*reuseSubContexts*/, int32_t isLinear, int32_t numInt,
                                int32_t numBin, int32_t cutsActive) {
  MINLPheuristic *heur = nullptr;
  // The iteration counter and the ring slots are read before anything here assigns them, so this
  // code depends on the allocation being zeroed: a null slot means it has not been used yet.
  allocMemory(ctx, &heur, sizeof(MINLPheuristic));
  heur->context = ctx;
  heur->ringSize = kRingSize;
  heur->ringIndex = -1;
  allocMemory(ctx, &heur->ring, sizeof(double *) * kRingSize);
  allocDoubleArray(ctx, &heur->point, count(ctx->app_n));
  allocIntArray(ctx, &heur->assignment, count(ctx->app_n));
  if (ctx->app_m > 0) allocDoubleArray(ctx, &heur->cons, count(ctx->app_m));
  if (ctx->isLsq && ctx->app_r > 0) allocDoubleArray(ctx, &heur->residuals, count(ctx->app_r));
  heur->numInt = numInt;
  heur->numBin = numBin;
  heur->outlevel = outlevel;
  heur->debug = debug;
  heur->debugFile = debugFile;
  heur->state = kHeurNotStarted;
  heur->node = NODEcreate(ctx, -1, debug, debugFile, isLinear);
  NODEinit(ctx, heur->node, nullptr, sense, outsub, cutsActive);
  return heur;
}

// The slots have to go before the array that holds their pointers. The heuristic is passed by
// value, so the caller's own pointer is not cleared and must not be used afterwards.
void MINLPheurFree(MINLPheuristic *heur, int32_t cutsActive) {
  if (heur == nullptr) return;
  NODEfree(heur->node, 1, cutsActive);
  freeDoubleArray(&heur->point);
  freeIntArray(&heur->assignment);
  for (int32_t s = 0; heur->ring && s < heur->ringSize; s++) freeDoubleArray(&heur->ring[s]);
  freeMemory(&heur->ring);
  freeDoubleArray(&heur->cons);
  freeDoubleArray(&heur->residuals);
  freeMemory(&heur);
}

MINLPnode *MINLPheurNode(const MINLPheuristic *heur) { return heur->node; }
int32_t MINLPheurIterations(const MINLPheuristic *heur) { return heur->iterations; }

void MINLPheurPerturb(MINLPheuristic *heur, int32_t *position) {
  OBX_context *ctx = heur->context;
  const int32_t n = ctx->app_n;
  double *d = heur->ring[heur->ringIndex];
  const double *b = heur->point;
  const double *lo = ctx->app_xLoBnds;
  const double *up = ctx->app_xUpBnds;
  TempArray<double> score(ctx, count(n));
  TempArray<int32_t> order(ctx, count(n));
  // The score is the distance from the unrounded point to the value the variable would move to.
  // With bounds 0 and 5, a point value 2.6 rounded to 3 would move to 2 and scores 0.6. At a bound
  // the only open direction is used. Continuous variables are scored as well, but the loop below
  // passes over them.
  for (int32_t i = 0; i < n; i++) {
    order[i] = i;
    if (lo[i] > d[i] - 1)
      score[i] = fabs(b[i] - (d[i] + 1));
    else if (up[i] < d[i] + 1)
      score[i] = fabs(b[i] - (d[i] - 1));
    else
      score[i] = d[i] <= b[i] ? fabs(b[i] - (d[i] + 1)) : fabs(b[i] - (d[i] - 1));
  }
  if (n > 1) quickSortDoubleInt(score.get(), order.get(), 0, n - 1);
  for (int32_t k = *position; k < n; k++) {
    const int32_t i = order[k];
    // A variable that cannot move by a unit inside its bounds either way is no candidate.
    if (!isDiscrete(ctx, i) || (lo[i] > d[i] - 1 && up[i] < d[i] + 1)) continue;
    // The direction must be chosen by the same tests as in the scoring loop, otherwise the order
    // would be based on a move that is not the one made.
    if (lo[i] > d[i] - 1)
      d[i] += 1;
    else if (up[i] < d[i] + 1)
      d[i] -= 1;
    else
      d[i] += d[i] <= b[i] ? 1 : -1;
    *position = k + 1;
    return;
  }
  *position = n;
}

// Each call resumes at the stored state and runs through as many states as it can before
// returning. A positive return hands a request of the sub-solve to the caller, who must call again
// with the same arrays and the new evalStatus; the state is left unchanged so that the same solve
// continues.
int MINLPheurSearch(MINLPheuristic *heur, MINLPdata *minlp, MINLPnode *node,
                    MINLPlinCons *rowStore, double *x, double *lambda, int evalStatus,
                    double *obj, double *c, double *objGrad, double *jac, double *hess,
                    double *hessVector, void *userParams, double *absFeasErr, double *relFeasErr,
                    double *absOptErr, double *relOptErr) {
  OBX_context *ctx = heur->context;
  const int32_t n = ctx->app_n;
  auto solve = [&]() {
    int32_t iters = 0;
    float evalTime = 0.0f;
    const int rc = NODEsolveRelaxation(node, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                       hessVector, userParams, &iters, absFeasErr, relFeasErr,
                                       absOptErr, relOptErr, &evalTime);
    // A positive code means the solve is only interrupted, so it is recorded once, when it ends.
    if (rc <= 0) MINLPrecordSolve(rc, minlp, node, iters, *obj, evalTime);
    return rc;
  };
  auto stop = [&]() {
    heur->state = kHeurFinished;
    return -2;
  };
  for (;;) {
    switch (heur->state) {
      case kHeurNotStarted:
        // The incoming x is the first point to be rounded; later rounds start from the last pull
        // solution.
        if (n > 0) memcpy(heur->point, x, sizeof(double) * n);
        logPrintf(ctx, "Ombrix searching for integer feasible point using heuristic\n");
        heur->state = kHeurRound;
        break;
      case kHeurRound:
        // The failing step has already set the finished state, so the code is returned directly.
        if (nextRoundedPoint(heur, x, userParams) != 0) return -2;
        break;
      case kHeurTestRounded: {
        const double *slot = heur->ring[heur->ringIndex];
        const double viol = maxPointViolation(ctx, slot, heur->cons);
        if (heur->debug == 1 && heur->debugFile)
          fprintf(heur->debugFile,
                  "Rounding heuristic solution computed a point where\n  f(x) = %24.16e, |c| = "
                  "%16.8e\n",
                  heur->obj, viol);
        // A rounded point that satisfies the constraints needs no pull. The optimality errors are
        // set to the largest double because nothing has been optimised at it yet.
        if (viol <= kFeasibleViolation) {
          *absFeasErr = viol;
          *relFeasErr = 0.0;
          *absOptErr = DBL_MAX;
          *relOptErr = DBL_MAX;
          NODEfreeSubproblem(node);
          heur->state = kHeurBuildFixed;
        } else {
          heur->state = kHeurBuildPull;
        }
        break;
      }
      case kHeurBuildPull: {
        // The limit check also counts the solve, so it is made once per subproblem, in the
        // building state; the solving state may be entered repeatedly for one subproblem.
        if (MINLPcheckSolveLimit(minlp, "Heuristic Subproblem") < 0) return stop();
        int rc;
        // The feasibility pump wins when both pulls are enabled. The MPEC pull needs a problem
        // with binaries and no general integers; without a usable pull the search ends.
        if (ctx->mip_heuristic_feaspump == 1)
          rc = NODEinitFeasPump(ctx, rowStore, minlp->xLoBnds, minlp->xUpBnds, heur->point,
                                heur->ring[heur->ringIndex], node);
        else if (ctx->mip_heuristic_mpec == 1 && heur->numInt == 0 && heur->numBin >= 1)
          rc = NODEinitMPEC(ctx, rowStore, minlp->xLoBnds, minlp->xUpBnds, node);
        else
          return stop();
        if (rc < 0) return stop();
        heur->state = kHeurSolvePull;
        break;
      }
      case kHeurSolvePull: {
        const int rc = solve();
        if (rc > 0) return rc;  // a request of the sub-solve: the step is repeated
        // Stored even when the subproblem turns out infeasible, so that the next round starts from
        // a new point.
        if (n > 0) memcpy(heur->point, x, sizeof(double) * n);
        heur->iinf = MINLPcountIntInfeas(ctx, x);
        double e = 0.0;
        if (node->feasPump)
          e = fabs(*obj);
        else if (node->mpec)
          e = mpecMeasure(ctx, x);
        if (rc < -199) {
          if (heur->outlevel > 0)
            logPrintf(ctx, "   iter = %6d: Iinf = %6d, Infeasible\n", heur->iterations,
                      heur->iinf);
          NODEfreeSubproblem(node);
          heur->state = kHeurRound;
          return -1;
        }
        // Rounding comes before the assignment is read: a binary at 0.00005 passes this test but
        // would be marked as not integral under a tighter mip_integer_tol. The loop then goes on
        // to the fixed-integer problem within the same call.
        if (e <= kIntegralMeasure) {
          roundPoint(ctx, heur->point, x);
          NODEstoreSolution(x, node, *obj);
          NODEfreeSubproblem(node);
          heur->state = kHeurBuildFixed;
          break;
        }
        if (heur->outlevel > 0)
          logPrintf(ctx, "   iter = %6d: Iinf = %6d, FeasError = %11.3e\n", heur->iterations,
                    heur->iinf, std::max(*absFeasErr, e));
        NODEfreeSubproblem(node);
        heur->state = kHeurRound;
        return -1;
      }
      case kHeurBuildFixed: {
        if (MINLPcheckSolveLimit(minlp, "Heuristic Fixed Int") < 0) return stop();
        TempArray<int32_t> values(ctx, count(n));
        MINLPgetIntAssignment(ctx, x, values.get());
        // Kept in the heuristic because the solve may return to the caller and resume later, when
        // the local array is gone, and the acceptance step needs these values.
        for (int32_t j = 0; j < n; j++) heur->assignment[j] = values[j];
        node->subReused = 0;
        const int rc = NODEinitAppFixedInt(ctx, rowStore, minlp->xLoBnds, minlp->xUpBnds,
                                           values.get(), node);
        if (rc < 0) return stop();
        heur->state = kHeurSolveFixed;
        break;
      }
      case kHeurSolveFixed: {
        const int rc = solve();
        if (rc > 0) return rc;
        NODEfreeSubproblem(node);
        if (rc <= -500) return stop();
        // Codes from -200 down to -499 start another round, except -400 to -402, which go on to
        // the acceptance test like 0 to -199: -402 may still yield a point, -403 does not. Codes
        // of -500 and below end the search.
        if ((rc >= -499 && rc <= -403) || (rc >= -399 && rc <= -200)) {
          heur->state = kHeurRound;
          return -1;
        }
        const int accepted = acceptFixedPoint(heur, x, obj, c, userParams, absFeasErr, relFeasErr);
        if (accepted < 0) return stop();
        if (accepted == 0) {
          heur->state = kHeurRound;
          return -1;
        }
        if (heur->outlevel > 0)
          logPrintf(ctx, "*  iter = %6d: Iinf = %6d, FeasError = %11.3e, Obj = %11.3e\n",
                    heur->iterations, heur->iinf, *absFeasErr, *obj);
        // Both branches report the point with 0. Without termination the next call rounds again
        // from the last pull solution, since the fixed-integer result is not stored as the new
        // point.
        if (ctx->mip_heuristic_terminate == 1) {
          if (heur->iterations == 1)
            logPrintf(ctx, "Ombrix found integer feasible point in 1 heuristic iteration\n");
          else
            logPrintf(ctx, "Ombrix found integer feasible point in %d heuristic iterations\n",
                      heur->iterations);
          heur->state = kHeurFinished;
        } else {
          heur->state = kHeurRound;
        }
        return 0;
      }
      // Reached once the search has finished: further calls return -1 and change nothing.
      default:
        return -1;
    }
  }
}
