// Advice lines printed at the end of a solve report, each under its own condition.
#include "core/final_hints.h"

#include "core/log.h"
#include "core/timers.h"

namespace {

// Share of the solve time spent in the convexity check above which its hint is printed.
constexpr float kConvexityHintShare = 0.01f;

// Prints when the check took at least 1% of the solve time. For a solve of 20 seconds the limit is
// 0.2: a check of 0.5 seconds is reported as 2.5%, one of 0.1 seconds is not mentioned. Without
// timers there is no hint.
void printConvexityTimeHint(OBX_context *ctx) {
  if (ctx->timers == nullptr) return;
  const float checkTime = ctx->timers->wallTotal[kWallConvexityCheck];
  const float solveTime = wallTimerElapsed(ctx->timers, kWallSolve);
  // The share is undefined before any solve time has passed.
  if (!(solveTime > 0) || checkTime < kConvexityHintShare * solveTime) return;
  logPrintf(ctx, "\nHINT: Ombrix spent %5.1f%% of solution time (%f secs) checking model\n",
            100.0 * checkTime / solveTime, checkTime);
  logPrintf(ctx, "      convexity. To skip the automatic convexity checker for QPs and QCQPs,\n");
  logPrintf(ctx, "      explicity set the user option convex=0 or convex=1.\n");
}

}  // namespace

// The conditions are tested one after another without an early exit, so several hints can appear
// in one report. Everything is read from ctx, including returnCode, which must therefore hold the
// result of the solve before this is called.
void printFinalHints(OBX_context *ctx) {
  if (ctx->findiffErrorStop) {
    logPrintf(ctx,
              "\nHINT: Stopped because error in finite-difference gradient approximation exceeds\n");
    logPrintf(ctx, "      optimality tolerance.  Use findiff_terminate option to control\n");
    logPrintf(ctx, "      termination when using finite-differencing.\n");
  }
  if (ctx->numCones > 0 && ctx->barConicEnableUsed == 0) {
    logPrintf(ctx, "\nHINT: Cone constraints were identified, but option bar_conic_enable=0.\n");
    logPrintf(ctx, "      Setting bar_conic_enable=1 may improve performance.\n");
  }
  // A constant objective with equality constraints alone is a system of equations, and its
  // residuals are what a least-squares solve would minimize. Inequalities, complementarity
  // constraints or cones rule that form out.
  if (ctx->objType == -1 && ctx->numIneqCons == 0 && ctx->numEqCons > 0 &&
      ctx->hasCompCons == 0 && ctx->numCones == 0) {
    logPrintf(ctx, "\nHINT: The problem seems to be a least-squares model (i.e. the objective\n");
    logPrintf(ctx,
              "      function is constant and there are no general inequality constraints).\n");
    logPrintf(ctx, "      Using the Ombrix least-squares interface may improve performance.\n");
  }
  const bool quadratic = ctx->isQP || ctx->isQCQP;
  // The hint is of use only while convex is -1, because it advises setting the option to 0 or 1 to
  // skip the check.
  if (quadratic && ctx->convex == -1) printConvexityTimeHint(ctx);
  // isConvex != 1 also lets through a model whose convexity was not established, hence the wording
  // "appears to be". A solve that ended with code 0 gets no such advice.
  if (quadratic && ctx->isConvex != 1 && ctx->ncvxQcqpInitUsed == 0 && ctx->returnCode != 0) {
    logPrintf(ctx,
              "\nHINT: The problem appears to be a non-convex QP or QCQP.  It is advised to\n");
    logPrintf(ctx,
              "      experiment with different initialization strategies via the user option\n");
    logPrintf(ctx,
              "      ncvx_qcqp_init to try to improve performance or the solution quality.\n");
  }
  // This hint and the next require different values of mip_method, so at most one of them prints.
  if (ctx->mip_method == 1 && ctx->mip_multistart <= 0 && ctx->isConvex != 1 && ctx->isMip) {
    logPrintf(ctx, "\nHINT: The problem may be a non-convex mixed-integer problem.  Set\n");
    logPrintf(ctx, "      mip_multistart=1 to enable a mixed-integer multistart heuristic,\n");
    logPrintf(ctx, "      which may improve the chances of finding the global solution.\n");
  }
  // Convexity is not asked here, as the message holds for either case. Multistart through
  // ms_enable also silences the hint.
  if (ctx->mip_method == 3 && ctx->mip_multistart <= 0 && ctx->ms_enable <= 0 && ctx->isMip) {
    logPrintf(ctx,
              "\nHINT: The MISQP algorithm is just a heuristic for mixed-integer problems.\n");
    logPrintf(ctx, "      Use mip_multistart=1 to enable a mixed-integer multistart heuristic,\n");
    logPrintf(ctx, "      which may improve the chances of finding the global solution.\n");
  }
}
