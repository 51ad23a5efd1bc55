// The mixed-integer run record: creation, release, and MINLPrun, the resumable state machine
// that evaluates the start point and dispatches by option mip_method.
#include "mip/minlp.h"
#include "mip/tree_search.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "api/linear_store.h"
#include "api/model.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/test_hooks.h"
#include "eval/eval_wrappers.h"
#include "mip/hqg.h"
#include "mip/minlp_bb.h"
#include "mip/minlp_log.h"
#include "mip/minlp_queries.h"
#include "mip/minlp_root.h"
#include "mip/misqp.h"
#include "mip/node.h"
#include "mip/tree.h"

namespace {

constexpr int32_t kMaximize = 1;
constexpr int32_t kLpalgDefault = 3;
constexpr int32_t kEvalError = -502;

// Starting value of the incumbent objective, chosen so that an ordinary comparison in the
// direction of app_objGoal already favours the first point found: -DBL_MAX when maximizing,
// DBL_MAX otherwise.
double worstObjective(const OBX_context *ctx) {
  return ctx->app_objGoal == kMaximize ? -DBL_MAX : DBL_MAX;
}

// Node contexts may be reused only for linear problems without the cut families that change
// the node problem.
int32_t reuseSubContexts(const OBX_context *ctx, int32_t isLinear) {
  // The cut thresholds differ by option. With the default mip_lpalg and a linear problem,
  // mip_knapsack = 1 still allows reuse, while mip_mir = 1 or any nonzero mip_liftproject turns it
  // off.
  const int32_t method = ctx->mip_method;
  return isLinear && ctx->mip_lpalg == kLpalgDefault &&
                 (method == kMipMethodTreeSearch || method == kMipMethodBranchAndBound) &&
                 ctx->mip_knapsack <= 1 && ctx->mip_zerohalf <= 1 && ctx->mip_mir <= 0 &&
                 ctx->mip_clique <= 1 && ctx->mip_liftproject == 0
             ? 1
             : 0;
}

// Adds to the counters instead of setting them, so it needs the zeroed record and must run once
// per record. A null app_varType ends the loop at once and leaves both counts at 0; variables of
// other types enter neither count.
void countIntegerVariables(MINLPdata *minlp, const OBX_context *ctx) {
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++) {
    if (ctx->app_varType[j] == OBX_VARTYPE_BINARY) minlp->numBinVars++;
    if (ctx->app_varType[j] == OBX_VARTYPE_INTEGER) minlp->numIntVars++;
  }
}

void fillRecord(MINLPdata *minlp, OBX_context *ctx) {
  // Negative sizes become 0 before the cast, because -1 converted to uint64_t would ask for an
  // enormous array.
  const uint64_t n = ctx->app_n > 0 ? static_cast<uint64_t>(ctx->app_n) : 0;
  const uint64_t m = ctx->app_m > 0 ? static_cast<uint64_t>(ctx->app_m) : 0;
  allocDoubleArray(ctx, &minlp->incumbentX, n);
  allocDoubleArray(ctx, &minlp->incumbentLambda, n + m);
  allocDoubleArray(ctx, &minlp->incumbentC, m);
  allocDoubleArray(ctx, &minlp->rootX, n);
  allocDoubleArray(ctx, &minlp->xLoBnds, n);
  allocDoubleArray(ctx, &minlp->xUpBnds, n);
  // The record works on its own copies of the bounds, so tightening them during the search leaves
  // app_xLoBnds and app_xUpBnds as they were.
  if (n > 0) {
    memcpy(minlp->xLoBnds, ctx->app_xLoBnds, sizeof(double) * n);
    memcpy(minlp->xUpBnds, ctx->app_xUpBnds, sizeof(double) * n);
  }
  countIntegerVariables(minlp, ctx);
  minlp->debug = ctx->mip_debug;
  if (minlp->debug > 0) {
    minlp->debugFile = openOutputFile(ctx, "odbg_mip.log", 0, 1);
    // The debug log is optional: if it cannot be opened, the run goes on with debug set to 0,
    // which keeps later code from writing to a null file.
    if (minlp->debugFile == nullptr) {
      logPrintf(ctx, "*** Could not open 'odbg_mip.log' for output.\n");
      minlp->debug = 0;
    }
  }
}

// Results of the serial methods as the getters read them.
void publishResults(MINLPdata *minlp) {
  // Needs the tree and the incumbent arrays intact, so it has to run before MINLPfree releases
  // them.
  OBX_context *ctx = minlp->context;
  ctx->mipNumNodes = minlp->numNodes;
  ctx->mipNumSolves = minlp->numSolves;
  const double bound = MINLProotBound(minlp);
  if (minlp->haveIncumbent) {
    ctx->mipHaveIncumbent = 1;
    ctx->mipAbsGap = fabs(minlp->incumbentObj - bound);
    // The divisor is at least 1, which avoids dividing by an objective near zero. Incumbent 200
    // with bound 190 gives an absolute gap of 10 and a relative gap of 0.05; incumbent 0.5 with
    // bound 0.4 gives 0.1 for both.
    ctx->mipRelGap = ctx->mipAbsGap / fmax(1.0, fabs(minlp->incumbentObj));
    if (ctx->mipIncumbentX && ctx->app_n > 0)
      memcpy(ctx->mipIncumbentX, minlp->incumbentX, sizeof(double) * ctx->app_n);
  } else {
    ctx->mipHaveIncumbent = 0;
    ctx->mipAbsGap = DBL_MAX;
    ctx->mipRelGap = DBL_MAX;
  }
  // Written with or without an incumbent. Before the first one is found, the value is the one
  // worstObjective put into the record.
  ctx->mipIncumbentObj = minlp->incumbentObj;
  ctx->mipRelaxationBnd = bound;
}

// The interface in use decides which pointers count: under newApi the two older callback variants
// are ignored, and the other way round.
bool nodeCallbackSet(const OBX_context *ctx) {
  if (ctx->newApi) return ctx->mipNodeCallbackNew != nullptr;
  return ctx->mipNodeCallback != nullptr || ctx->mipNodeCallback64 != nullptr;
}

bool leastSquares(const OBX_context *ctx) { return ctx->isLsq && ctx->app_r > 0; }

// Under the current interface, first derivatives that could not be evaluated at the start point
// are replaced by those of the model's linear terms.
void linearDerivativesOnly(OBX_context *ctx, const double *x, double *objGrad, double *jac) {
  // With eval_fcga nonzero the arrays keep what they hold and only the linear terms are applied.
  // With eval_fcga 0 they are cleared first, so no partial results of the failed evaluation
  // remain.
  if (ctx->eval_fcga == 0) {
    if (objGrad && ctx->app_n > 0) memset(objGrad, 0, sizeof(double) * ctx->app_n);
    if (jac && ctx->app_nnzJ > 0) memset(jac, 0, sizeof(double) * ctx->app_nnzJ);
  }
  const ModelInstance *model = ctx->modelInstance;
  if (model && model->linearStore) addLinearDerivatives(model->linearStore, x, objGrad, jac);
}

// The older interface gives linear constraints as functions: their constant terms come from the
// values and the Jacobian at the start point.
void linearConstants(OBX_context *ctx, const double *x, const double *jac) {
  if (ctx->app_m <= 0 || jac == nullptr) return;
  // Allocated on first use and kept on the context, not on the record, so MINLPfree does not
  // release it.
  if (ctx->app_cConstants == nullptr)
    allocDoubleArray(ctx, &ctx->app_cConstants, static_cast<uint64_t>(ctx->app_m));
  MINLPcomputeLinConstants(ctx, x, jac, ctx->app_cConstants);
}

// State 2: what the start point's first derivatives decide, then the dispatch by method.
int afterDerivatives(MINLPdata *minlp, const double *x, int evalStatus, double *objGrad,
                     double *jac) {
  // A return value of 1 tells MINLPrun to go on with the state set here; other values leave
  // MINLPrun.
  OBX_context *ctx = minlp->context;
  // MISQP branches off before the check of the derivatives, the root cuts and the root phase, and
  // goes straight to the creation of its method object.
  if (ctx->mip_method == kMipMethodMisqp) {
    if (ctx->newApi == 0) linearConstants(ctx, x, jac);
    minlp->state = kMinlpMethodCreated;
    return 1;
  }
  // A failed derivative evaluation ends the run under the older interface. Under the current one
  // the solve continues with the linear derivatives, except for least-squares problems, whose
  // arrays are left alone.
  if (evalStatus != 0 || ctx->returnCode == kEvalError) {
    if (ctx->newApi == 0) {
      logPrintf(ctx, "ERROR: Could not evaluate first derivatives at the initial point.\n");
      logPrintf(ctx,
                "       Please choose an initial point where all first derivatives are defined.\n");
      minlp->state = kMinlpFailed;
      return kEvalError;
    }
    if (!leastSquares(ctx)) linearDerivativesOnly(ctx, x, objGrad, jac);
  }
  if (ctx->newApi == 0) linearConstants(ctx, x, jac);
  MINLProotCuts(minlp, jac);
  if (ctx->mip_method == kMipMethodTreeSearch) {
    if (testHooks.mipTreeSearch) return testHooks.mipTreeSearch(ctx);
    // The parallel tree search runs to its end inside this call and has no resumable states, so
    // the record is marked finished beforehand and a further MINLPrun call is refused.
    minlp->state = kMinlpFinished;
    return run_minlp_tree_search(ctx, minlp->linCons);
  }
  minlp->state = kMinlpRootSetUp;
  return 1;
}

}  // namespace

// Creates the record in two steps: the plain fields first, then the arrays through fillRecord. The
// caller owns the result and releases it with MINLPfree.
MINLPdata *MINLPcreate(OBX_context *ctx, int32_t isLinear, int32_t isConvex) {
  MINLPdata *minlp = nullptr;
  allocMemory(ctx, &minlp, sizeof(MINLPdata));
  minlp->context = ctx;
  // Set before the start point is evaluated, so that a 0 left by an earlier solve on this context
  // cannot make MINLPrun reject the point.
  ctx->evalDefined = 1;
  minlp->isLinear = isLinear;
  minlp->isConvex = isConvex;
  minlp->reuseSubContexts = reuseSubContexts(ctx, isLinear);
  minlp->incumbentObj = worstObjective(ctx);
  try {
    fillRecord(minlp, ctx);
  } catch (const ErrorExit &) {
    // The record may be half filled here. The zeroed fields mark what was not yet allocated, and
    // as no tree exists nothing is published.
    MINLPfree(minlp);
    throw;
  }
  return minlp;
}

void MINLPfree(MINLPdata *minlp) {
  if (minlp == nullptr) return;
  // Publishing comes first because it reads the root bound and the incumbent arrays that the lines
  // below free.
  if (minlp->tree) publishResults(minlp);
  HQGfree(minlp->hqg, minlp->context);
  minlp->hqg = nullptr;
  MINLProotFree(minlp);
  MISQPfree(minlp->misqp, minlp->context);
  MINLPtreeFree(minlp->tree, minlp->cutsActive);
  freeDoubleArray(&minlp->incumbentX);
  freeDoubleArray(&minlp->incumbentLambda);
  freeDoubleArray(&minlp->incumbentC);
  freeDoubleArray(&minlp->rootX);
  freeDoubleArray(&minlp->xLoBnds);
  freeDoubleArray(&minlp->xUpBnds);
  // Closed after the MISQP object is gone, since that object was given the same file handle.
  if (minlp->debugFile) fclose(minlp->debugFile);
  freeMemory(&minlp);
}

// The results go into the context before the callback runs, so the callback sees the figures of
// the current node. Positive callback values become 0, and callers test for negative ones only.
int MINLPpublishResults(MINLPdata *minlp, MINLPnode *node) {
  if (minlp->tree == nullptr) return 0;
  publishResults(minlp);
  OBX_context *ctx = minlp->context;
  if (!nodeCallbackSet(ctx)) return 0;
  const int r = NODEcallUserCallback(ctx, node, ctx->userParams);
  return r < 0 ? r : 0;
}

// Each pass of the loop handles one state. A state is advanced before the work that may leave the
// function, so the next call resumes at the following step; subproblem requests return with the
// state unchanged and are repeated with the caller's new values.
int MINLPrun(MINLPdata *minlp, double *x, double *lambda, int evalStatus, double *obj,
             double *c, double *objGrad, double *jac, double *hess, double *hessVector,
             void *userParams) {
  OBX_context *ctx = minlp->context;
  const bool misqp = ctx->mip_method == kMipMethodMisqp;
  int32_t cutLoop = 0;  // the root cutting-plane loop ran in this call
  if (minlp->state == kMinlpFinished || minlp->state == kMinlpFailed) {
    logPrintf(ctx, "*** ERROR Cannot call MINLPrun when state is %d\n", minlp->state);
    minlp->state = kMinlpFailed;
    return OBX_RC_INTERNAL_ERROR;
  }
  for (;;) {
    switch (minlp->state) {
      case kMinlpCreated:
        minlp->state = kMinlpValuesEvaluated;
        if (!misqp) {
          // An evaluation error does not return here. It passes on to the next state, which checks
          // evalStatus and evalDefined and reports the failure; other errors return at once.
          const int r = callbackForFC(ctx, x, obj, c, objGrad, jac, userParams);
          if (r < 0 && r != kEvalError) return ctx->returnCode;
        }
        break;
      case kMinlpValuesEvaluated:
        if (!misqp && (evalStatus != 0 || ctx->evalDefined == 0)) {
          logPrintf(ctx,
                    "ERROR: Could not evaluate objective or constraints at the initial point.\n");
          logPrintf(ctx, "       Please choose an initial point where all functions are defined.\n");
          minlp->state = kMinlpFailed;
          return kEvalError;
        }
        minlp->state = kMinlpDerivativesEvaluated;
        // As with the function values, an evaluation error is left to the next state, where
        // afterDerivatives decides whether the interface tolerates it.
        if (!misqp && evalGradient(ctx, x, obj, c, objGrad, jac, nullptr, nullptr, nullptr,
                                   userParams) != 0 &&
            ctx->returnCode != kEvalError)
          return ctx->returnCode;
        break;
      case kMinlpDerivativesEvaluated: {
        const int r = afterDerivatives(minlp, x, evalStatus, objGrad, jac);
        if (r != 1) return r;
        break;
      }
      case kMinlpRootSetUp:
      case kMinlpRootSolving:
      case kMinlpRootFixedSetUp:
      case kMinlpRootFixedSolving:
      case kMinlpRootHeuristics: {
        const int r = MINLProotPhase(minlp, &cutLoop, x, lambda, evalStatus, obj, c, objGrad,
                                     jac, hess, hessVector, userParams);
        // The value 1 means a phase step is complete and the loop goes on; the rest are final
        // codes or requests to the caller.
        if (r != 1) return r;
        break;
      }
      case kMinlpMethodCreated:
        if (ctx->mip_method == kMipMethodBranchAndBound) {
          MINLPbbStart(minlp, cutLoop, x, obj);
          minlp->state = kMinlpMethodRunning;
          break;
        }
        if (ctx->mip_method == kMipMethodHqg) {
          MINLPhqgStart(minlp, x, obj);
          minlp->state = kMinlpMethodRunning;
          break;
        }
        logPrintf(ctx,
                  "Ombrix using Mixed-Integer Sequential Quadratic Programming (MISQP) method.\n");
        // MISQP receives the record's working bounds, not the user's arrays, so the record must
        // outlive the method object.
        minlp->misqp = MISQPcreate(ctx, minlp->debug, minlp->debugFile, minlp, minlp->xLoBnds,
                                   minlp->xUpBnds);
        if (ctx->ms_enable == 0) MINLPprintHeader(ctx, ctx->mip_outlevel);
        minlp->state = kMinlpMethodRunning;
        break;
      case kMinlpMethodRunning: {
        if (ctx->mip_method == kMipMethodBranchAndBound || ctx->mip_method == kMipMethodHqg) {
          const int r = ctx->mip_method == kMipMethodHqg
                            ? HQGrun(minlp->hqg, x, lambda, evalStatus, obj, c, objGrad, jac,
                                     hess, hessVector, userParams)
                            : MINLPbbRun(minlp->bb, x, lambda, evalStatus, obj, c, objGrad, jac,
                                         hess, hessVector, userParams);
          // A positive r is only a pause for a subproblem request, so the tree is dumped when the
          // method has really ended.
          if (minlp->debug == 1 && minlp->debugFile && r <= 0)
            MINLPtreeDump(minlp->debugFile, minlp->tree, "Finished optimizing");
          return r;
        }
        const int r = MISQPrun(minlp->misqp, x, lambda, evalStatus, obj, c, objGrad, jac, hess,
                               hessVector, userParams);
        // MISQP has no tree and reports its incumbent through the context; the flag is copied back
        // so that queries on the record agree.
        minlp->haveIncumbent = ctx->mipHaveIncumbent;
        return r;
      }
      default:
        logPrintf(ctx, "*** Reached unknown state %d  <MINLPrun>.\n", minlp->state);
        minlp->state = kMinlpFailed;
        return OBX_RC_INTERNAL_ERROR;
    }
  }
}
