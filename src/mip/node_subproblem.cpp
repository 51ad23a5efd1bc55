// Set-up of a node's sub-context: creation or reuse, the options for the kind of subproblem, the
// opening banner, the forwarding callbacks of the older interface and the node's solve arrays;
// and the older-interface definition with the user's problem-level settings.
#include "mip/node_subproblem.h"

#include <string.h>

#include <algorithm>

#include "api/sub_context.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "mip/node.h"
#include "mip/node_callbacks.h"
#include "mip/node_eval_data.h"
#include "options/option_copy.h"

namespace {

constexpr int32_t kSmallRootSize = 3000;  // root subproblems below this size may cross over
// Lower limit for bar_maxcrossit where crossover is wanted, applied even if the user asked for
// fewer.
constexpr int32_t kMinCrossoverIters = 5;
constexpr int32_t kMpecMaxit = 1000;
constexpr int32_t kLinearStrongMaxit = 10;
constexpr int32_t kMsTerminateAny = 2;

// The user-space evaluation routines that the master has: function, gradient, Hessian.
bool hasFunction(const OBX_context *c) { return c->funcCallback || c->funcCallback64; }
bool hasGradient(const OBX_context *c) { return c->gradCallback || c->gradCallback64; }
bool hasHessian(const OBX_context *c) { return c->hessCallback || c->hessCallback64; }

uint64_t count(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

// Records the master's sizes (app_ fields) beside the subproblem's, as the two can differ. The
// node's flags are copied, not referenced: changing them on the node afterwards does not reach the
// record, and a reused sub-context keeps the one from its creation.
void fillEvalData(OBX_context *ctx, NODEevalData *d, const MINLPnode *node, int32_t subN,
                  int32_t subM, int64_t subNnzJ, int64_t subNnzH, int32_t isRoot) {
  d->isNlp = node->isNlp;
  d->feasSlack = node->feasSlack;
  d->fixedInt = node->fixedInt;
  d->feasPump = node->feasPump;
  d->mpec = node->mpec;
  d->n = ctx->app_n;
  d->m = ctx->app_m;
  d->nnzJ = ctx->app_nnzJ;
  d->nnzH = ctx->app_nnzH;
  d->subN = subN;
  d->subM = subM;
  d->subNnzJ = subNnzJ;
  d->subNnzH = subNnzH;
  d->debug = node->debug;
  d->outsub = node->outsub;
  d->debugFile = node->debugFile;
  d->outlevel = ctx->mip_outlevel;
  d->isRoot = isRoot;
  d->node = const_cast<MINLPnode *>(node);
  d->master = ctx;
}

// A fresh sub-context with its evaluation record; false when it could not be made.
bool createSubContext(OBX_context *ctx, MINLPnode *node, int32_t subN, int32_t subM,
                      int64_t subNnzJ, int64_t subNnzH, int32_t isRoot) {
  // Has to come first, since the node's evalData and subContext fields are overwritten below.
  NODEfreeSubproblem(node);
  // The record is filled before the context exists because the context receives it at creation as
  // the argument for its print callback.
  allocMemory(ctx, &node->evalData, sizeof(NODEevalData));
  fillEvalData(ctx, node->evalData, node, subN, subM, subNnzJ, subNnzH, isRoot);
  OBX_context *sub = ctx->newApi
                         ? newSubContext(minlpCallbackPuts, node->evalData, kOwnerMipNode)
                         : newInternalContext(minlpCallbackPuts, node->evalData, kOwnerMipNode);
  // The record is released so that the node is not left with one that belongs to no context. From
  // the assignment below on, the node holds both, and a later failure here leaves them with it.
  if (sub == nullptr) {
    freeMemory(&node->evalData);
    return false;
  }
  node->subContext = sub;
  sub->mipOwnerNode = node;
  // A new-interface NLP node gets its problem as a copy of the master's. Otherwise the sub-context
  // leaves this function without a problem.
  if (ctx->newApi && node->isNlp == 1) {
    const int code = guardedCall(sub, [&] { return copyProblemToContext(ctx, sub, 0, 0); });
    // Running out of memory is raised on the master, whose call is in progress; other failures
    // become a false return.
    if (code == OBX_RC_OUT_OF_MEMORY) outOfMemory(ctx);
    if (code != 0) return false;
    // The copy takes the source's owner marks under some methods; this one stays a node's.
    sub->isMipNodeSub = 1;
  }
  return true;
}

// Options and marks that a fresh sub-context takes from the master.
void inheritSettings(OBX_context *ctx, OBX_context *sub, const MINLPnode *node, int32_t subN,
                     int32_t isRoot) {
  copyUserOptions(ctx, sub);
  copyThreadOptions(ctx, sub);
  // These kinds change the problem, so the user's integer marks are not carried over to the
  // sub-context for them.
  const bool reformulated = node->feasPump || node->mpec || node->feasSlack;
  if (!reformulated && ctx->app_varType) {
    // Sized by the larger count because the subproblem may have more variables than the master;
    // the user's types fill the front.
    allocIntArray(sub, &sub->mipVarTypes, count(std::max(subN, ctx->app_n)));
    memcpy(sub->mipVarTypes, ctx->app_varType, sizeof(int32_t) * count(ctx->app_n));
  }
  // The cut requests are passed on for the root alone, and not when it is a feasibility pump or
  // MPEC subproblem; elsewhere they are set to 0.
  const bool rootCuts = isRoot && !node->feasPump && !node->mpec;
  sub->nlpMirRequested = rootCuts ? ctx->nlpMirRequested : 0;
  sub->liftProjectRequested = rootCuts ? ctx->liftProjectRequested : 0;
}

double remaining(double limit, double spent) { return limit - spent; }

// Runs for fresh and reused sub-contexts alike, so an option that varies between nodes has to be
// assigned in both cases, or a reused context keeps the previous node's value. The order matters
// too: later blocks deliberately replace settings made by earlier ones.
void setOptions(OBX_context *ctx, OBX_context *sub, const MINLPnode *node, int32_t subN,
                int32_t subM, int32_t isRoot) {
  const bool linear = node->isLinear != 0;
  // Two notions of root are in use: noParent is read from the tree, while isRoot is what the
  // caller passed.
  const bool noParent = node->parent == nullptr;
  const bool borrowed = node->subReused != 0;
  sub->convex = ctx->isConvex == 1 ? 1 : 0;
  if (node->fixedInt && !node->feasSlack) sub->strat_warm_start = 1;
  // Restarts and the problem dump are kept for the plain relaxation of a parentless NLP node; for
  // other solves they are switched off.
  const bool rootRelaxation =
      noParent && node->isNlp != 0 && !node->fixedInt && !node->feasPump && !node->feasSlack;
  sub->restarts = rootRelaxation ? ctx->restarts : 0;
  sub->act_lpdumpmps = rootRelaxation ? ctx->act_lpdumpmps : 0;
  // Added in 64 bits so that two large counts cannot overflow. With subN = 2000, subM = 999
  // qualifies and subM = 1000 does not.
  const bool smallRoot =
      isRoot && static_cast<int64_t>(subN) + static_cast<int64_t>(subM) < kSmallRootSize;
  // The user's value counts when it is larger: 0 becomes 5, 20 stays 20.
  if (linear || smallRoot) sub->bar_maxcrossit = std::max(kMinCrossoverIters, ctx->bar_maxcrossit);
  if (linear && isRoot) sub->mipLinearSub = 1;
  // Complementarity makes the problem nonconvex, so the master's convexity mark is withdrawn
  // whatever it says. Multistart is enabled but limited to a single solve.
  if (node->mpec) {
    sub->convex = 0;
    sub->algorithm = 1;
    sub->bar_penaltycons = 0;
    sub->ms_enable = 1;
    sub->ms_maxsolves = 1;
    sub->ms_terminate = kMsTerminateAny;
    sub->maxit = kMpecMaxit;
    sub->mipLinearSub = 0;
  }
  // The user's strong branching limit goes to simplex iterations for a linear node and to maxit
  // for a nonlinear one, raised to 1 if it is smaller. This replaces the MPEC iteration limit set
  // above.
  if (node->strongBranch) {
    if (linear) {
      sub->maxit = kLinearStrongMaxit;
      sub->simplex_maxit = std::max(1, ctx->mip_strong_maxit);
    } else {
      sub->simplex_maxit = 0;
      sub->maxit = std::max(1, ctx->mip_strong_maxit);
    }
  } else {
    // Also clears the simplex limit that a strong branching solve may have left on a reused
    // sub-context.
    sub->simplex_maxit = 0;
  }
  // A node's presolve makes only reductions that stay valid when its bounds change for the next
  // node: none from row activity, and integer variables fixed only where all of them are fixed.
  sub->nodePresolveLimited = 1;
  // Set just for a fresh sub-context with fixed integers; a reused one goes on to serve nodes with
  // other bounds, where such a fixing would no longer hold.
  sub->nodeFixIntegers = node->fixedInt && !borrowed ? 1 : 0;
  sub->bar_refinement = 1;
  sub->datacheck = 0;
  sub->derivcheck = 0;
  sub->out_csvinfo = 0;
  // A nonlinear or pump solve must not carry the linear mark, which may have been set above or by
  // NODEinitSubproblem for a reused context, so it is cleared here.
  if (!linear || node->feasPump) {
    sub->presolve = ctx->presolve;
    sub->mipLinearSub = 0;
  } else {
    // A reused linear sub-context runs without presolve, a fresh one with the master's setting.
    sub->presolve = borrowed ? 0 : ctx->presolve;
  }
  // The root algorithm applies to an NLP root; a root that is not an NLP takes mip_lpalg like
  // other such nodes.
  if (isRoot && node->isNlp == 1)
    sub->algorithm = ctx->mip_rootalg;
  else
    sub->algorithm = node->isNlp == 1 ? ctx->mip_nodealg : ctx->mip_lpalg;
  // With subproblem output off, a root solve still keeps its inherited print level if mip_outlevel
  // is 3 or more.
  if (ctx->mip_outsub == 0) {
    sub->debug = 0;
    if (!isRoot || ctx->mip_outlevel <= 2) sub->outlev = 0;
  }
  // The conditional applies to the whole disjunction: setup is not quiet for mip_outsub 2, or for
  // a root at mip_outlevel 3 or more, and quiet otherwise.
  sub->quietSetup = ctx->mip_outsub == 2 || (isRoot && ctx->mip_outlevel >= 3) ? 0 : 1;
  // Each solve gets the smaller of its own limit and what is left of the whole search. With a
  // solve limit of 60, a search limit of 100 and 70 already spent, the solve may take 30.
  const double cpuLeft =
      remaining(ctx->mip_maxtime_cpu, cpuTimerElapsed(ctx->timers, kCpuMipSolve));
  const double wallLeft =
      remaining(ctx->mip_maxtime_real, wallTimerElapsed(ctx->timers, kWallMipSolve));
  sub->maxtime_cpu = std::min(ctx->maxtime_cpu, cpuLeft);
  sub->ms_maxtime_cpu = std::min(ctx->ms_maxtime_cpu, cpuLeft);
  sub->maxtime_real = std::min(ctx->maxtime_real, wallLeft);
  sub->ms_maxtime_real = std::min(ctx->ms_maxtime_real, wallLeft);
  sub->mipRootSub = noParent ? 1 : 0;
  // Has to stay behind the presolve choice above, which gives pump nodes the master's setting.
  if (node->feasPump) {
    sub->honorbnds = 1;
    // The pump projects onto the continuous relaxation: presolve would round the bounds of the
    // variables that mipVarTypes marks integer and cut the projection short of the rounded point.
    sub->presolve = 0;
  }
}

void printBanner(OBX_context *sub) {
  logPrintf(sub, "\n");
  logPrintf(sub, "*************************************************************************\n");
  logPrintf(sub, "**  Beginning solve of a continuous subproblem\n");
  logPrintf(sub, "*************************************************************************\n");
  logPrintf(sub, "\n");
}

// The node evaluation callbacks for each routine the master's user supplied; false when one
// could not be installed.
bool installCallbacks(const OBX_context *ctx, OBX_context *sub) {
  // Both widths of the user's callback count as supplied, but the forwarding routine is always
  // installed through the 64-bit setter. A routine that the user did not supply is skipped and is
  // not a failure.
  if (hasFunction(ctx) && OBX_set_func_callback64(sub, minlpCallbackFC) != 0) return false;
  if (hasGradient(ctx) && OBX_set_grad_callback64(sub, minlpCallbackGA) != 0) return false;
  if (hasHessian(ctx) && OBX_set_hess_callback64(sub, minlpCallbackH) != 0) return false;
  return true;
}

// The sub arrays have the subproblem's lengths, while evalX, evalLambda and roundedPoint have the
// master's. Arrays for an empty part are not allocated here, so users of subC, subJac and subHess
// must allow for that.
void allocateSolveArrays(OBX_context *ctx, MINLPnode *node, int32_t subN, int32_t subM,
                         int64_t subNnzJ, int64_t subNnzH) {
  const uint64_t n = count(ctx->app_n);
  const uint64_t m = count(ctx->app_m);
  allocDoubleArray(ctx, &node->subX, count(subN));
  // Holds the row multipliers followed by the variable multipliers, the layout that
  // NODEsolveRelaxation splits at subM.
  allocDoubleArray(ctx, &node->subLambda, count(subN) + count(subM));
  if (subM > 0) allocDoubleArray(ctx, &node->subC, count(subM));
  allocDoubleArray(ctx, &node->subObjGrad, count(subN));
  if (subNnzJ > 0) allocDoubleArray(ctx, &node->subJac, count(subNnzJ));
  if (subNnzH > 0) allocDoubleArray(ctx, &node->subHess, count(subNnzH));
  allocDoubleArray(ctx, &node->subHessVec, count(subN));
  allocDoubleArray(ctx, &node->evalX, n);
  allocDoubleArray(ctx, &node->evalLambda, m + n);
  if (node->feasPump) allocDoubleArray(ctx, &node->roundedPoint, n);
}

// A per-item array of the subproblem's length: fill everywhere, the user's entries in front.
template <class T>
T *padded(TempArray<T> &work, int64_t length, const T *user, int64_t userLength, T fill) {
  // Filling first and copying second leaves the fill value just in the added entries: length 5
  // with user values a, b, c and fill -1 gives a, b, c, -1, -1. If the subproblem is the shorter
  // one, the user's tail is dropped. The result points into work, which must outlive its use.
  std::fill_n(work.get(), length, fill);
  std::copy_n(user, std::min(length, userLength), work.get());
  return work.get();
}

}  // namespace

int NODEinitSubproblem(OBX_context *ctx, int32_t subN, int32_t subM, int64_t subNnzJ,
                       int64_t subNnzH, int32_t isRoot, MINLPnode *node) {
  OBX_context *sub;
  if (node->subReused) {
    sub = node->subContext;
    if (sub == nullptr) return 0;
    // Set before setOptions, which sets this mark itself just for a linear root but clears it for
    // pump and MPEC solves.
    if (node->isLinear) sub->mipLinearSub = 1;
  } else {
    if (!createSubContext(ctx, node, subN, subM, subNnzJ, subNnzH, isRoot)) return 0;
    sub = node->subContext;
    // This step allocates in the sub-context, so an error exit there has to be turned into one of
    // the master's call.
    NODEonSubContext(ctx, [&] { inheritSettings(ctx, sub, node, subN, isRoot); });
  }
  setOptions(ctx, sub, node, subN, subM, isRoot);
  printBanner(sub);
  // A reused sub-context already has its callbacks and solve arrays from when it was created.
  if (node->subReused) return 1;
  // New-interface sub-contexts do without these forwarding callbacks.
  if (!sub->newApi && !installCallbacks(ctx, sub)) return 0;
  allocateSolveArrays(ctx, node, subN, subM, subNnzJ, subNnzH);
  return 1;
}

int NODEinitProblemArrays(OBX_context *ctx, OBX_context *sub, int32_t n, int32_t objGoal,
                          int32_t objType, const double *xLo, const double *xUp, int32_t m,
                          const int32_t *cType, const double *cLo, const double *cUp,
                          int64_t nnzJ, const int32_t *jacVars, const int32_t *jacCons,
                          int64_t nnzH, const int32_t *hessRows, const int32_t *hessCols,
                          const double *xInit, const double *lambdaInit) {
  // The definition comes first because the settings below refer to its variables and rows. The
  // first failing call ends the function, leaving the later settings unapplied.
  int code = OBX_init_problem64(sub, n, objGoal, objType, xLo, xUp, m, cType, cLo, cUp, nnzJ,
                                jacVars, jacCons, nnzH, hessRows, hessCols, xInit, lambdaInit);
  if (code != 0) return code;
  const int64_t userN = ctx->app_n;
  const int64_t userM = ctx->app_m;
  const uint64_t vars = count(n);
  const uint64_t rows = count(m);
  // The pairs are passed with the user's own variable indices, which works because the user's
  // variables stand in front in the subproblem.
  if (ctx->app_numCompCons > 0) {
    code = OBX_addcompcons(sub, ctx->app_numCompCons, ctx->app_compConsIndex1,
                           ctx->app_compConsIndex2);
    if (code != 0) return code;
  }
  // Added variables get a step of 0.0 here, whereas the tolerances and scale factors below use
  // -1.0 as the entry that keeps the default.
  if (ctx->app_findiffRelStepSizes) {
    TempArray<double> steps(ctx, vars);
    code = OBX_set_findiff_relstepsizes(
        sub, padded(steps, n, ctx->app_findiffRelStepSizes, userN, 0.0));
    if (code != 0) return code;
  }
  if (ctx->app_feastolsGiven) {
    TempArray<double> cTols(ctx, rows), xTols(ctx, vars);
    const double *cUser = ctx->app_cFeastols;
    const double *xUser = ctx->app_xFeastols;
    // The user may have given one of the arrays without the other; the absent one is passed as
    // null rather than padded. The complementarity tolerances need no padding, since the
    // subproblem has exactly the user's pairs.
    code = OBX_set_feastols(sub, cUser ? padded(cTols, m, cUser, userM, -1.0) : nullptr,
                            xUser ? padded(xTols, n, xUser, userN, -1.0) : nullptr,
                            ctx->app_ccFeastols);
    if (code != 0) return code;
  }
  if (ctx->app_xScalingsGiven) {
    TempArray<double> factors(ctx, vars), centers(ctx, vars);
    const double *f = ctx->app_xScaleFactors;
    const double *c = ctx->app_xScaleCenters;
    // Factors and centers are likewise independent, and each may be null.
    code = OBX_set_var_scalings(sub, f ? padded(factors, n, f, userN, -1.0) : nullptr,
                                c ? padded(centers, n, c, userN, -1.0) : nullptr);
    if (code != 0) return code;
  }
  if (ctx->app_cScalingsGiven) {
    // Padded to the subproblem's row count, so that rows beyond the user's constraints have an
    // entry as well.
    TempArray<double> factors(ctx, rows);
    const double *f = ctx->app_cScaleFactors;
    code = OBX_set_con_scalings(sub, f ? padded(factors, m, f, userM, -1.0) : nullptr,
                                ctx->app_ccScaleFactors);
    if (code != 0) return code;
  }
  if (ctx->app_objScalingGiven) {
    code = OBX_set_obj_scaling(sub, ctx->app_objScaleFactor);
    if (code != 0) return code;
  }
  if (ctx->app_varPropertiesGiven && ctx->app_varProperties) {
    TempArray<int32_t> marks(ctx, vars);
    // Added variables are marked as not linear, because the user's marks say nothing about them.
    // The braces give the fill the type int32_t, which the template needs to deduce a single T.
    code = OBX_set_linearvars(
        sub, padded(marks, n, ctx->app_varProperties, userN, int32_t{OBX_LINEARVAR_NO}));
    if (code != 0) return code;
  }
  return 0;
}
