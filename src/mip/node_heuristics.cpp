// Rounding and diving heuristics at the nodes of the serial methods.
#include "mip/node_heuristics.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/feasibility.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "eval/eval_wrappers.h"
#include "mip/branching.h"
#include "mip/minlp_bb.h"
#include "mip/minlp_log.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_solve.h"
#include "ombrix.h"
#include "options/option_copy.h"

namespace {

// A rounded point violated by no more than this can be returned as it stands, without an NLP
// solve.
constexpr double kAcceptViolation = 1e-8;
// Above this violation the NLP with fixed integers is not tried, unless mip_rounding is
// kRoundNlpAlways.
constexpr double kSolveViolation = 1e-4;
constexpr double kNearlyIntegral = 0.01;
constexpr double kNearlyActive = 0.01;
constexpr int32_t kRoundHeuristicOnly = 2;
constexpr int32_t kRoundNlpAlways = 4;
constexpr int32_t kDepthFirst = 1;
constexpr int32_t kRootAlgForDive = 3;

// A negative count becomes zero, so the cast to size_t cannot turn it into a huge length for
// memcpy.
size_t bytes(int32_t count) { return sizeof(double) * static_cast<size_t>(count > 0 ? count : 0); }

bool isIntegerVar(const OBX_context *ctx, int32_t j) {
  if (ctx->app_varType == nullptr) return false;
  const int32_t t = ctx->app_varType[j];
  return t == OBX_VARTYPE_INTEGER || t == OBX_VARTYPE_BINARY;
}

// Nearer integer of u, floor on ties.
double nearest(double u) {
  // A tie goes down: 2.5 has 0.5 on both sides and gives 2, and -2.5 gives -3.
  const double f = floor(u);
  return u - f <= ceil(u) - u ? f : ceil(u);
}

}  // namespace

// The state owns its point array but merely borrows the context and the debug file; NODEroundFree
// closes neither.
NODEroundState *NODEroundCreate(OBX_context *ctx, int32_t debug, FILE *debugFile) {
  NODEroundState *round = nullptr;
  allocMemory(ctx, &round, sizeof(NODEroundState));
  round->context = ctx;
  round->debug = debug;
  round->debugFile = debugFile;
  allocDoubleArray(ctx, &round->point, static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0));
  return round;
}

void NODEroundFree(NODEroundState *round) {
  if (round == nullptr) return;
  freeDoubleArray(&round->point);
  freeMemory(&round);
}

// Resetting the step restarts the state machine of NODEround, so call this for each new point;
// without it a finished state keeps answering -1.
void NODEroundSetPoint(const double *x, NODEroundState *round) {
  memcpy(round->point, x, bytes(round->context->app_n));
  round->numIntInfeas = MINLPcountIntInfeas(round->context, x);
  round->step = kRoundEvalPoint;
}

void NODEroundGetPoint(const NODEroundState *round, double *x) {
  memcpy(x, round->point, bytes(round->context->app_n));
}

// Each nearly active row votes on the direction of its variables through its normalised Jacobian
// entries, and the sign of the summed votes decides whether a fractional integer goes up or down.
// The vote follows the direction that moves the row away from its bound.
void NODEroundPoint(const NODEroundState *round, const double *c, const double *jacValues,
                    double *x) {
  OBX_context *ctx = round->context;
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  int32_t *ints = nullptr;
  double *norms = nullptr;
  double *scores = nullptr;
  allocIntArray(ctx, &ints, static_cast<uint64_t>(n > 0 ? n : 0));
  allocDoubleArray(ctx, &norms, static_cast<uint64_t>(m > 0 ? m : 0));
  allocDoubleArray(ctx, &scores, static_cast<uint64_t>(n > 0 ? n : 0));
  MINLPgetIntAssignment(ctx, round->point, ints);
  const int64_t nnz = ctx->app_nnzJ;
  const int32_t *rows = ctx->app_jacIndexCons;
  const int32_t *cols = ctx->app_jacIndexVars;
  // The sums build on the initial contents of norms, as those of scores do below, so both arrays
  // must start at zero.
  for (int64_t k = 0; k < nnz; k++) norms[rows[k]] += jacValues[k] * jacValues[k];
  for (int32_t r = 0; r < m; r++) norms[r] = sqrt(norms[r]);
  const double range = ctx->bndrange;
  for (int64_t k = 0; k < nnz; k++) {
    const int32_t r = rows[k];
    const double a = jacValues[k];
    // Dividing by the row norm keeps a row with large coefficients from outvoting the others; a
    // zero norm would divide by zero.
    const double scaled = norms[r] > 0.0 ? a / norms[r] : a;
    const double cl = ctx->app_cLoBnds[r];
    const double cu = ctx->app_cUpBnds[r];
    // The tolerance is relative for large bounds: with cl = 100 a row value up to 101 counts as
    // nearly active. A violated row passes too, since the difference is negative. On a satisfied
    // equality both tests hold and the two votes cancel, while one violated by more than the
    // tolerance votes towards its feasible side.
    if (cl > -range && c[r] - cl <= kNearlyActive * fmax(1.0, fabs(cl))) scores[cols[k]] += scaled;
    if (cu < range && cu - c[r] <= kNearlyActive * fmax(1.0, fabs(cu))) scores[cols[k]] -= scaled;
  }
  // Continuous variables keep the stored values; the loop overwrites the integer ones.
  memcpy(x, round->point, bytes(n));
  for (int32_t i = 0; i < n; i++) {
    if (!isIntegerVar(ctx, i)) continue;
    double t = ints[i];
    if (ints[i] == kNotIntegral) {
      const double u = round->point[i];
      const double f = u - floor(u);
      const double g = ceil(u) - u;
      // With u = 3.4 a positive score gives 4 and a negative one 3. With u = 3.995 the distance to
      // 4 is 0.005, below the threshold, so the score is ignored and the result is 4.
      if (fmin(fabs(f), fabs(g)) < kNearlyIntegral || scores[i] == 0.0)
        t = nearest(u);
      else
        t = scores[i] > 0.0 ? ceil(u) : floor(u);
    }
    // Rounding can step over a bound, so the value is clamped to the variable bounds of the
    // context.
    x[i] = fmin(fmax(t, ctx->app_xLoBnds[i]), ctx->app_xUpBnds[i]);
  }
  freeIntArray(&ints);
  freeDoubleArray(&norms);
  freeDoubleArray(&scores);
}

// Runs the steps stored in round->step until one returns. On a fresh start x must hold the stored
// point, because the first two steps evaluate at x while the rounding itself reads round->point.
int NODEround(NODEroundState *round, MINLPdata *minlp, MINLPnode *node, MINLPlinCons *linCons,
              double *x, double *lambda, int evalStatus, double *obj, double *c, double *objGrad,
              double *jac, double *hess, double *hessVec, void *userParams, double *absFeasErr,
              double *relFeasErr, double *absOptErr, double *relOptErr) {
  OBX_context *ctx = round->context;
  const int32_t r = ctx->mip_rounding;
  if (r == 0) return -1;
  for (;;) {
    switch (round->step) {
      case kRoundEvalPoint:
        round->step = kRoundEvalDerivs;
        if (callbackForFC(ctx, x, obj, c, objGrad, jac, userParams) != 0) return -1;
        break;
      case kRoundEvalDerivs:
        round->step = kRoundEvalRounded;
        if (evalGradient(ctx, x, obj, c, objGrad, jac, nullptr, nullptr, nullptr, userParams) != 0)
          return -1;
        break;
      case kRoundEvalRounded:
        // The rounding needs c and jac from the unrounded point, so it must run before the next
        // evaluation overwrites c with the values at the rounded x.
        NODEroundPoint(round, c, jac, x);
        round->step = kRoundDecide;
        if (callbackForFC(ctx, x, obj, c, objGrad, jac, userParams) != 0) return -1;
        break;
      case kRoundDecide: {
        const double v = maxPointViolation(ctx, x, c);
        if (round->debug == 1 && round->debugFile)
          fprintf(round->debugFile,
                  "Rounding heuristic computed a point where\n  f(x) = %24.16e, |c| = %16.8e\n",
                  *obj, v);
        // No optimality is measured for a point taken without a solve, hence the DBL_MAX
        // optimality errors.
        if (v <= kAcceptViolation && r >= kRoundHeuristicOnly) {
          *absFeasErr = v;
          *relFeasErr = 0.0;
          *absOptErr = DBL_MAX;
          *relOptErr = DBL_MAX;
          return 0;
        }
        // Take v = 1e-6: mode 2 gives up, modes 1, 3 and 4 go on to the NLP. With v = 1e-2 mode 4
        // alone goes on. Mode 1 also solves when v is within the acceptance tolerance, since the
        // test above excludes it.
        if (v > kAcceptViolation) {
          if (r == kRoundHeuristicOnly) return -1;
          if (r != kRoundNlpAlways && v > kSolveViolation) return -1;
        }
        int32_t *values = nullptr;
        allocIntArray(ctx, &values, static_cast<uint64_t>(ctx->app_n > 0 ? ctx->app_n : 0));
        MINLPgetIntAssignment(ctx, x, values);
        // The limit is checked before the node is rebuilt with fixed integers, so a refusal leaves
        // the node's subproblem as it was.
        int rc = MINLPcheckSolveLimit(minlp, "BB rounding MINLP(y_k)");
        if (rc >= 0)
          rc = NODEinitAppFixedInt(ctx, linCons, minlp->xLoBnds, minlp->xUpBnds, values, node);
        freeIntArray(&values);
        if (rc < 0) {
          round->step = kRoundDone;
          return -1;
        }
        round->step = kRoundSolve;
        break;
      }
      case kRoundSolve: {
        int32_t iters = 0;
        float evalTime = 0.0f;
        const int rc = NODEsolveRelaxation(node, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                                           hessVec, userParams, &iters, absFeasErr, relFeasErr,
                                           absOptErr, relOptErr, &evalTime);
        // A positive code hands control back to the caller with the step still at kRoundSolve, so
        // the next call resumes the solve with the new evalStatus.
        if (rc > 0) return rc;
        MINLPrecordSolve(rc, minlp, node, iters, *obj, evalTime);
        round->step = kRoundDone;
        // Codes from -199 to 0 count as having a point; -200 and below do not.
        return rc < -199 ? -1 : 0;
      }
      default:
        return -1;
    }
  }
}

int NODEskipSolveInDive(OBX_context *ctx, MINLPnode *node) {
  if (ctx->mip_terminate != kMipTerminateDive) return 0;
  int32_t freeVar = -1;
  for (int32_t j = 0; j < ctx->app_n && freeVar < 0; j++)
    if (isIntegerVar(ctx, j) && !NODEisVarFixed(node, j)) freeVar = j;
  // With every integer fixed there is nothing left to branch on, so the node has to be solved.
  if (freeVar < 0) return 0;
  const double score = NODEgetDiveScore(node);
  // Strategy 1 skips whenever a free integer remains. Strategy 2 skips at a score of 1.5 and
  // solves at 2.0; strategy 3 solves from 0.33. Reaching the end means a solve, and the score
  // restarts from zero.
  switch (ctx->mip_heuristic_strategy) {
    case 1:
      return 1;
    case 2:
      if (score < 2.0) return 1;
      break;
    case 3:
      if (score < 0.33) return 1;
      break;
    default:
      break;
  }
  NODEsetDiveScore(node, 0.0);
  return 0;
}

namespace {

// The options of a dive sub-solve; the dive marks are internal values outside the public range.
void setDiveOptions(OBX_context *master, OBX_context *dive) {
  // Must run after copyUserOptions, which would otherwise put the master's settings back. Turning
  // off the heuristics, diving included, keeps a dive from starting another one.
  dive->mip_terminate = kMipTerminateDive;
  dive->mip_maxnodes = 0;
  dive->mip_selectrule = kDepthFirst;
  dive->mip_branchrule = kBranchRuleDive;
  dive->mip_mir = 0;
  dive->mip_knapsack = 0;
  dive->mip_rounding = 0;
  dive->mip_heuristic_feaspump = 0;
  dive->mip_heuristic_mpec = 0;
  dive->mip_heuristic_diving = 0;
  // NODEskipSolveInDive reads the strategy from the dive context, so it has to be carried over.
  dive->mip_heuristic_strategy = master->mip_heuristic_strategy;
  dive->mip_rootalg = kRootAlgForDive;
  dive->mip_nodealg = kRootAlgForDive;
}

void dropGuidePoints(OBX_context *dive) {
  for (int32_t i = 0; dive->mipNodeArrays && i < dive->mipNumNodeArrays; i++)
    freeDoubleArray(&dive->mipNodeArrays[i]);
  freeMemory(&dive->mipNodeArrays);
  // The zero count lets NODEdive call this a second time without walking the released array.
  dive->mipNumNodeArrays = 0;
}

}  // namespace

int NODEdive(OBX_context *ctx, MINLPnode *node, double *x, double *lambda, double *obj, double *c,
             double *absFeasErr, double *relFeasErr, double *absOptErr, double *relOptErr,
             float *evalTime) {
  // Copies the node's subproblem into a temporary context, restores the integer types, starts it
  // from the relaxed solution and solves it as a small mixed-integer problem. Results travel
  // through the node's subX, subLambda and subC arrays, which are overwritten.
  logPrintf(ctx, "Ombrix running diving heuristic\n");
  OBX_context *nodeSub = node->subContext;
  // The dive copies a node sub-context of the current interface with its model; an older
  // interface node forwards its evaluations to the master and cannot be copied.
  if (nodeSub == nullptr || !ctx->newApi || !nodeSub->newApi) return 0;
  OBX_context *dive = newSubContext(nullptr, node->evalData, kOwnerMipNode);
  if (dive == nullptr) return 0;
  int found = 0;
  const int copied = guardedCall(dive, [&] { return copyProblemToContext(nodeSub, dive, 0, 0); });
  if (copied == 0) {
    copyUserOptions(ctx, dive);
    copyThreadOptions(ctx, dive);
    if (node->isLinear) dive->mipLinearSub = 1;
    const int32_t n = ctx->app_n;
    // Types are set for the master's n variables; auxiliary ones beyond them keep what the copy
    // gave them.
    for (int32_t j = 0; j < n; j++)
      if (isIntegerVar(ctx, j)) OB_set_var_type(dive, j, ctx->app_varType[j]);
    setDiveOptions(ctx, dive);
    int32_t subN = 0;
    OB_get_number_vars(nodeSub, &subN);
    int status = 0;
    double guideObj = 0.0;
    // The count is set last, so a value of 1 afterwards proves that both allocations succeeded.
    guardedCall(dive, [&] {
      allocMemory(dive, &dive->mipNodeArrays, sizeof(double *));
      allocDoubleArray(dive, &dive->mipNodeArrays[0], static_cast<uint64_t>(subN));
      dive->mipNumNodeArrays = 1;
      return 0;
    });
    if (dive->mipNumNodeArrays == 1 &&
        OB_get_solution(nodeSub, &status, &guideObj, dive->mipNodeArrays[0], node->subLambda) ==
            0) {
      OB_set_var_primal_init_values_all(dive, dive->mipNodeArrays[0]);
      OB_solve(dive);
      dropGuidePoints(dive);
      OB_get_solution(dive, &status, obj, node->subX, node->subLambda);
      // The return code of OB_solve is not used; the stored status decides, and a node limit with
      // a feasible point is as good as 0.
      if (status == 0 || status == kRcMipNodeLimitFeas) {
        OB_get_abs_feas_error(dive, absFeasErr);
        OB_get_abs_opt_error(dive, absOptErr);
        OB_get_rel_feas_error(dive, relFeasErr);
        OB_get_rel_opt_error(dive, relOptErr);
        *evalTime = dive->timers ? dive->timers->wallTotal[kWallAllEvals] : 0.0f;
        memcpy(x, node->subX, bytes(n));
        // An HQG linear program has other rows than the master, so lambda and c are then left as
        // they came in.
        if (node->isNlp == 1) {
          int32_t subM = 0;
          OB_get_number_cons(dive, &subM);
          const int32_t m = ctx->app_m;
          if (lambda) {
            memcpy(lambda, node->subLambda, bytes(m));
            // Bound multipliers follow the subproblem's subM rows but the master's m rows. With m
            // = 3, subM = 5 and n = 4, entries 5 to 8 land in 3 to 6.
            memcpy(lambda + m, node->subLambda + subM, bytes(n));
          }
          OB_get_con_values_all(dive, node->subC);
          memcpy(c, node->subC, bytes(m));
        }
        found = 1;
      }
    }
    // Covers the path on which the relaxed solution could not be read and no solve took place.
    dropGuidePoints(dive);
  }
  OB_free(&dive);
  return found;
}
