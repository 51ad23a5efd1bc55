// Active-set set-up: solver choice, dimensions, the LP engine models and the scalars of a new run.
#include "activeset/as_setup.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_rows.h"
#include "activeset/as_systems.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_engines.h"
#include "activeset/lp_subproblem.h"
#include "core/debug_files.h"

namespace {

// Fixes what a run needs before iterating: the linear solver code, the row and LP dimensions, the
// starting scalars with the trust radii, and the LP engine models. The results live in the
// ActiveSetState record and partly in the context. Order matters: activeSetSizes reads the asMisqp
// flag set by activeSetChooseLinsolver, and activeSetInitScalars passes the LP row count from
// activeSetSizes to the basis reset. Only model creation can fail, and its failures go through
// lpEngineFailed.
constexpr int32_t kAlgActiveSet = 3;
constexpr int32_t kAlgSqp = 4;
constexpr int32_t kHybrid = 2;
constexpr int32_t kMa27 = 4;
constexpr int32_t kMa57 = 5;
constexpr int32_t kLargestMa27Problem = 9999;
constexpr int32_t kLargestAutoPenaltyRows = 999;
constexpr int32_t kLpPenaltyNonlinear = 2;

constexpr double kPenaltyMax = 1e20;
constexpr double kActiveTol = 1e-8;
constexpr int32_t kMaxPenaltyDecreases = 3;
constexpr int32_t kMaxRadiusTrials = 5;
constexpr double kLpRadiusFactor = 0.8;
constexpr double kLpTrustRadius = 1e100;

constexpr int32_t kRcLpEngine = -501;
constexpr int kEngineMessageLength = 1024;

bool isLp(const OBX_context *ctx) { return ctx->problemClass != 0; }

// Returns 0 so that activeSetCreateLpModels can pass the result straight on as its failure value.
// Engine objects made before the failure stay in the record.
int32_t lpEngineFailed(OBX_context *ctx) {
  ctx->returnCode = kRcLpEngine;
  ctx->status = 5;
  closeActiveSetDebugFiles(ctx);
  return 0;
}

// CPLEX environment k with its problem; false after the failure message.
bool openCplex(OBX_context *ctx, ActiveSetState *as, int k) {
  // The function table must be loaded before this point, which is why the caller runs
  // loadCplexLibrary first.
  const CplexFunctions *f = ctx->cplexFns;
  // Objects left from an earlier run of this context are replaced.
  if (as->cplexEnv[k] && as->cplexLp[k]) f->CPXLfreeprob(as->cplexEnv[k], &as->cplexLp[k]);
  // The environment is closed after its problem has been freed, since freeing the problem needs
  // it. Clearing the problem handle next keeps a failed open from leaving a stale one.
  if (as->cplexEnv[k]) f->CPXLcloseCPLEX(&as->cplexEnv[k]);
  as->cplexLp[k] = nullptr;
  int status = 0;
  as->cplexEnv[k] = f->CPXLopenCPLEX(&status);
  if (as->cplexEnv[k] == nullptr) {
    if (ctx->outlev >= 1) {
      char text[kEngineMessageLength] = "";
      // No environment exists after a failed open, so the message is looked up from the status
      // with a null environment.
      const char *msg = f->CPXLgeterrorstring(nullptr, status, text);
      fprintf(stderr, k == 0 ? "\nCould not open CPLEX environment.\n"
                             : "\nCould not open CPLEX environment2.\n");
      if (msg != nullptr) fprintf(stderr, "%s", msg);
    }
    return false;
  }
  as->cplexLp[k] = f->CPXLcreateprob(as->cplexEnv[k], &status, k == 0 ? "cplexlp" : "cplexlp2");
  // The environment stays open in the record here; the next openCplex for the same k closes it.
  if (as->cplexLp[k] == nullptr) {
    if (ctx->outlev >= 1)
      fputs(k == 0 ? "Failed to create CPLEX model.\n" : "Failed to create CPLEX model2.\n",
            stderr);
    return false;
  }
  return true;
}

bool createXpressProblem(OBX_context *ctx, ActiveSetState *as, int k) {
  const XpressFunctions *f = ctx->xpressFns;
  if (f->XPRScreateprob(&as->xpressProb[k]) == 0 && as->xpressProb[k] != nullptr) return true;
  // Reset to null because activeSetCreateLpModels takes a non-null handle as a usable problem.
  as->xpressProb[k] = nullptr;
  if (ctx->outlev > 0)
    fputs(k == 0 ? "Failed to create XPRESS model.\n" : "Failed to create XPRESS model2.\n",
          stderr);
  return false;
}


}  // namespace

void activeSetChooseLinsolver(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  // Settled here because activeSetSizes later uses it to force the penalty on.
  ctx->asMisqp = ctx->isMip != 0 && ctx->algorithmUsed == kAlgSqp ? 1 : 0;
  if (ctx->linsolverUsed == 7 || ctx->linsolverUsed == 8) ctx->linsolverUsed = kHybrid;
  if (ctx->linsolverUsed == kHybrid)
    as->asLinsolverId = ctx->n > kLargestMa27Problem ? kMa57 : kMa27;
  else
    as->asLinsolverId = ctx->linsolverUsed;
}

void activeSetSizes(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, m = ctx->m, pairs = ctx->numCompPairs;
  const int32_t ranged = ctx->numRangedCons;
  // A range adds one row beyond its own constraint and a pair adds one row: 5 constraints, 2 of
  // them ranges, and 1 pair give 8 rows.
  as->asNumRows = m + ranged + pairs;
  as->asNumIneqRows = ctx->numIneqCons + ranged + pairs;
  as->asNumLpRows = as->asNumRows;

  // The active-set algorithm and MISQP use the penalty whatever the option says. With option -1
  // the constraint count decides, not the row count: 999 constraints still get it, 1000 do not.
  if (ctx->algorithmUsed == kAlgActiveSet || ctx->asMisqp)
    as->asQpPenalty = 1;
  else if (ctx->act_qppenalty == -1)
    as->asQpPenalty = m > kLargestAutoPenaltyRows ? 0 : 1;
  else
    as->asQpPenalty = ctx->act_qppenalty == 0 ? 0 : 1;

  // Switching the penalty off also removes the elastic columns, so the LP has just the n
  // variables.
  if (isLp(ctx) || as->asQpPenalty == 0) {
    as->asPenaltyMode = kPenaltyNone;
    as->asNumEqElastic = 0;
    as->asNumIneqElastic = 0;
  } else if (!ctx->inCrossover && ctx->act_lppenalty == kLpPenaltyNonlinear) {
    // Ranges and pairs enter with their full counts; only the other counts are restricted to
    // nonlinear constraints. A crossover ignores this option and takes all rows.
    as->asPenaltyMode = kPenaltyNonlinearRows;
    as->asNumEqElastic = ctx->numNonlinEqCons;
    as->asNumIneqElastic = ranged + pairs + ctx->numNonlinIneqCons;
  } else {
    as->asPenaltyMode = kPenaltyAllRows;
    as->asNumEqElastic = ctx->numEqCons;
    as->asNumIneqElastic = as->asNumIneqRows;
  }
  const bool penalty = as->asPenaltyMode != kPenaltyNone;
  // An inequality needs one elastic column, an equality two because it can miss in either
  // direction: n = 10 with 3 and 2 elastic rows gives 10 + 3 + 4 = 17.
  as->asNumLpCols = penalty ? n + as->asNumIneqElastic + 2 * as->asNumEqElastic : n;

  int64_t rangedEntries = 0;
  if (ranged > 0 && ctx->jacIndexCons != nullptr && ctx->conType != nullptr) {
    for (int64_t k = 0; k < ctx->nnzJ; k++) {
      const int32_t i = ctx->jacIndexCons[k];
      if (i >= 0 && i < m && ctx->conType[i] == kConRange) rangedEntries++;
    }
  }
  // Each pair has two entries and each entry of a range appears twice, so 12 entries, 1 pair and 3
  // range entries give 12 + 2 + 3 = 17. The counts are widened to 64 bits before doubling to avoid
  // overflow.
  as->asJacNnzAlloc = ctx->nnzJ + 2 * int64_t{pairs} + rangedEntries;
  // Every elastic column has a single entry: 17 Jacobian entries with 2 equality and 3 inequality
  // elastic rows give 17 + 4 + 3 = 24.
  as->asLpNnz = penalty ? as->asJacNnzAlloc + 2 * int64_t{as->asNumEqElastic} +
                              as->asNumIneqElastic
                        : as->asJacNnzAlloc;
}

void activeSetInitScalars(OBX_context *ctx, const double *x0) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  as->asPenaltyMax = kPenaltyMax;
  as->asActiveTol = kActiveTol;
  as->asMaxPenaltyDecreases = kMaxPenaltyDecreases;
  as->lpCauchyTrials = 1;
  as->maxRadiusTrials = kMaxRadiusTrials;
  as->asPenaltyDecreases = 0;
  as->asPenaltyRaise = 0;
  as->asBigPenaltyCount = 0;
  as->locallyInfeasible = 0;
  as->asEverFeasible = 0;
  as->lpFeasibleFound = 0;
  as->asEqpDirect = 0;
  // LP steps unless a crossover start says otherwise; a crossover of an earlier run on this
  // context may have left the flag set.
  as->asEqpOnly = 0;
  as->asMisqpContinues = 0;
  as->asLastStepKind = 1;
  as->asFinalLsqAllowed = 1;
  as->asFinalLpAllowed = 1;
  as->asIterDone = 1;
  // Regularization state sits in both the context and the record, and both are cleared so that
  // nothing carries over from an earlier run.
  ctx->regularize_aug = 0;
  as->asAugRegRequest = 0;
  as->asKktRegRequest = 0;
  ctx->augRegularizing = 0;
  ctx->kktRegularizing = 0;
  as->asAlphaEqp = 1.0;
  as->asLpRadiusFactor = kLpRadiusFactor;
  as->steeringOn = 1;

  double sq = 0.0;
  for (int32_t j = 0; j < n; j++) sq += x0[j] * x0[j];
  as->asXNorm = sqrt(sq);
  as->asSocNorm = 0.0;
  // A crossover keeps the step norm and errors it was entered with; otherwise the errors start at
  // the largest double, so no finite error exceeds them.
  if (!ctx->inCrossover) {
    as->asStepNorm = 0.0;
    ctx->absFeasError = DBL_MAX;
    ctx->absOptError = DBL_MAX;
  }

  // Option 2 forces the parametric mode; option 1 enables it only when there are bounds and no
  // other constraints.
  as->parametricOn = ctx->act_parametric == 2 ||
                     (ctx->act_parametric == 1 && ctx->isBoundConstrained && !ctx->isUnconstrained);
  as->asSqpQp = ctx->algorithmUsed == kAlgSqp && !isLp(ctx) && !ctx->isSqpQpSub ? 1 : 0;

  // The factor sqrt(n) cancels in the LP radius below: n = 100 and delta = 1 give a radius of 10
  // and an LP radius of 0.8 * 10 / 10 = 0.8. For an LP the radius is so large that it hardly
  // limits a step.
  as->asTrustRadius = isLp(ctx) ? kLpTrustRadius : sqrt(static_cast<double>(n)) * ctx->delta;
  as->asMisqpRadius = floor(as->asTrustRadius);
  as->asMisqpRadiusPrev = as->asMisqpRadius;

  setActiveSetLinsolverControls(ctx);

  // An unconstrained problem has no LP models, so neither basis nor LP radius is set for it. The
  // max with 1 below avoids dividing by zero when n = 0.
  if (!ctx->isUnconstrained) {
    resetLpBasis(ctx, as->asNumLpRows, as->lpBasis, as->lpRowDuals);
    as->asLpTrustRadius =
        kLpRadiusFactor * as->asTrustRadius / sqrt(static_cast<double>(std::max(n, 1)));
  }
}

int32_t activeSetCreateLpModels(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  if (ctx->isUnconstrained) return 1;
  const bool reuse = ctx->resolveMode == 2;
  switch (ctx->act_lpsolver) {
    case kLpSolverCplex:
      loadCplexLibrary(ctx);
      if (!openCplex(ctx, as, 0)) return lpEngineFailed(ctx);
      if (!openCplex(ctx, as, 1)) return lpEngineFailed(ctx);
      return 1;
    case kLpSolverXpress:
      // A node re-solve with an existing first problem skips the library start as well; the second
      // problem is created whenever it is missing.
      if (!(reuse && as->xpressProb[0] != nullptr)) {
        loadXpressLibrary(ctx);
        const XpressFunctions *f = ctx->xpressFns;
        if (f->XPRSinit(nullptr) != 0) {
          if (ctx->outlev > 0) {
            char text[kEngineMessageLength] = "";
            f->XPRSgetlicerrmsg(text, kEngineMessageLength);
            fprintf(stderr, "%s\n", text);
          }
          return lpEngineFailed(ctx);
        }
        // Recorded before any problem is created, so the record shows the started library even if
        // creation then fails.
        as->xpressStarted = 1;
        if (!createXpressProblem(ctx, as, 0)) return lpEngineFailed(ctx);
      }
      // The engines' index and sense arrays are sized by the LP dispatch before each solve.
      if (as->xpressProb[1] == nullptr && !createXpressProblem(ctx, as, 1))
        return lpEngineFailed(ctx);
      return 1;
    default: {
      // The first model survives only in a node re-solve, while the second is replaced each time
      // and made only if the first exists, so one test covers both.
      if (!(reuse && as->clpModel != nullptr)) {
        clpDeleteModel(as->clpModel);
        as->clpModel = clpNewModel();
      }
      clpDeleteModel(as->clpModel2);
      as->clpModel2 = as->clpModel != nullptr ? clpNewModel() : nullptr;
      if (as->clpModel != nullptr && as->clpModel2 != nullptr) return 1;
      // The message has to be written before lpEngineFailed, which closes the debug files.
      FILE *dbg = asSummaryDebugFile(ctx);
      if (ctx->debug == 1 && ctx->outlev > 0 && dbg)
        fprintf(dbg, "\nCould not create CLP model.\n");
      return lpEngineFailed(ctx);
    }
  }
}
