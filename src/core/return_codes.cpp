// EXIT messages of the return codes: the continuous column read by printFinal and the
// mixed-integer column read by the mixed-integer final reports.
#include "core/return_codes.h"

#include <math.h>

#include "core/log.h"

namespace {

// Turns a return code, together with state left in the context, into the closing lines of a solve
// report. The continuous and the mixed-integer printer both offer the code to printCommonError
// first and stop if it printed something. Otherwise a switch picks a fixed text or a helper that
// chooses its wording from fields such as isConvex, fstopvalReached and presolveDone. Those fields
// must therefore be final before either printer is called. A code that a printer does not
// recognize ends in printUnknownCode, so some text is logged for any value.
constexpr int kMisqpMethod = 3;

// Last resort of both printers. The number is logged so that the user can quote it when reporting.
void printUnknownCode(OBX_context *ctx, int32_t code) {
  logPrintf(ctx, "EXIT: Unknown termination code %d.\n", code);
  logPrintf(ctx, "      Please notify %s.\n", OMBRIX_SUPPORT_EMAIL);
}

// For codes the mixed-integer printer recognizes but has no wording for; unlike printUnknownCode
// it does not ask the user to report anything.
void printTerminationCode(OBX_context *ctx, int32_t code) {
  logPrintf(ctx, "EXIT: Termination code %d.\n", code);
  logPrintf(ctx, "      Ombrix could not solve the problem.\n");
}

// The direction of the inequality follows the objective goal: with app_objGoal 1 and fstopval 100
// the line ends in ">= 1.000000e+02", with any other goal in "<= 1.000000e+02".
void printSatisfactory(OBX_context *ctx) {
  logPrintf(ctx, "EXIT: Satisfactory solution found.\n");
  if (ctx->app_objGoal == 1)
    logPrintf(ctx, "      The solution estimate is feasible with objective >= %e\n", ctx->fstopval);
  else
    logPrintf(ctx, "      The solution estimate is feasible with objective <= %e\n", ctx->fstopval);
}

// Rule C0: the success text of a continuous solve.
void printContinuousSuccess(OBX_context *ctx) {
  // The order of the tests matters. With multistart on and fstopval smaller in magnitude than
  // objrange, the combined wording wins before fstopvalReached is read. For objrange 1e20, an
  // fstopval of -5 takes this branch, while -1e20 does not because the comparison is strict. After
  // that, a reached fstopval outranks convexity, so a convex problem stopped that way is called
  // satisfactory, not optimal.
  if (ctx->ms_enable == 1 && ctx->objrange > fabs(ctx->fstopval))
    logPrintf(ctx, "EXIT: Optimal or satisfactory solution found.\n");
  else if (ctx->fstopvalReached)
    printSatisfactory(ctx);
  else if (ctx->isConvex == 1)
    logPrintf(ctx, "EXIT: Optimal solution found.\n");
  else
    logPrintf(ctx, "EXIT: Locally optimal solution found.\n");
}

// Rule C200: convergence to an infeasible point.
void printContinuousInfeasible(OBX_context *ctx) {
  // Tested before convexity: when presolve did not complete there is no convergence to speak of,
  // so this text leaves it out.
  if (!ctx->presolveDone) {
    logPrintf(ctx, "EXIT: The problem is determined to be infeasible.\n");
  } else if (ctx->isConvex == 1) {
    // For a convex problem a stationary point of the infeasibility is a global minimum of it,
    // which justifies the firm statement. Any isConvex value other than 1 gets the cautious local
    // wording below.
    logPrintf(ctx, "EXIT: Convergence to an infeasible point. The problem is determined\n");
    logPrintf(ctx, "      to be infeasible.\n");
  } else {
    logPrintf(ctx, "EXIT: Convergence to an infeasible point. Problem appears to be locally\n");
    logPrintf(ctx, "      infeasible. If problem is believed to be feasible, try multistart \n");
    logPrintf(ctx, "      to search for feasible points, or decrease infeastol.\n");
  }
}

// Rule M0: the success text of a mixed-integer solve.
void printMipSuccess(OBX_context *ctx) {
  // The method is tested first, so isConvex plays no part for MISQP. For the other methods
  // isConvex has three outcomes: 1 is convex, 0 adds the assumption to the text, and any other
  // value is reported as non-convex.
  if (ctx->mip_method == kMisqpMethod) {
    printSatisfactory(ctx);
  } else if (ctx->isConvex == 1) {
    logPrintf(ctx, "EXIT: Optimal solution found.\n");
  } else if (ctx->isConvex == 0) {
    logPrintf(ctx, "EXIT: Optimal solution found (assuming convexity).\n");
  } else {
    logPrintf(ctx, "EXIT: Satisfactory solution found.\n");
    logPrintf(ctx, "      The solution estimate is feasible and satisfies the optimality gap\n");
    logPrintf(ctx, "      tolerance. Optimality not verified since model is non-convex.\n");
  }
}

// The texts that both columns share (-500 to -504); false when code is not one of them.
bool printCommonError(OBX_context *ctx, int32_t code) {
  // The result tells the caller whether to stop. A case added here must return true after
  // printing, or the caller's own switch would log a second text for the same code.
  switch (code) {
    case -500: logPrintf(ctx, "EXIT: Callback function error.\n"); return true;
    case -501: logPrintf(ctx, "EXIT: LP solver error.\n"); return true;
    case -502: logPrintf(ctx, "EXIT: Evaluation error.\n"); return true;
    case -503: logPrintf(ctx, "EXIT: Not enough memory available to solve problem.\n"); return true;
    case -504: logPrintf(ctx, "EXIT: Termination by user.\n"); return true;
    default: return false;
  }
}

}  // namespace

// Works in three stages: shared texts, then the numbered fatal range, then the switch. Code -510
// passes the first, prints in the second and returns. Codes specific to the tree search, such as
// -403, have no case here and reach the default.
void printExitMessage(OBX_context *ctx, int32_t code) {
  if (printCommonError(ctx, code)) return;
  // Both ends are included, so -505 and -521 match; -504 has already been handled above.
  if (code <= -505 && code >= -521) {
    logPrintf(ctx, "EXIT: Fatal Error, OBX_RC = %d.  Please check the User Manual.\n", code);
    return;
  }
  switch (code) {
    case 0: printContinuousSuccess(ctx); break;
    case -100:
      logPrintf(ctx,
                "EXIT: Primal feasible solution estimate cannot be improved. It appears to be\n");
      logPrintf(ctx,
                "      optimal, but desired accuracy in dual feasibility could not be achieved.\n");
      break;
    case -101:
      logPrintf(ctx, "EXIT: Primal feasible solution; terminate because the relative change in\n");
      // Only a count of exactly 1 drops the "consecutive iterations" wording; a count of 3 prints
      // "for 3 consecutive iterations".
      if (ctx->xtolItersUsed == 1)
        logPrintf(ctx, "      solution estimate < xtol.\n");
      else
        logPrintf(ctx, "      solution estimate < xtol for %d consecutive iterations.\n",
                  ctx->xtolItersUsed);
      break;
    case -102:
      logPrintf(ctx,
                "EXIT: Primal feasible solution estimate cannot be improved; desired accuracy\n");
      logPrintf(ctx, "      in dual feasibility could not be achieved.\n");
      break;
    case -103:
      logPrintf(ctx, "EXIT: Primal feasible solution; terminate because the relative change in\n");
      // Prints the option ftol_iters itself, whereas the xtol texts print the separate count
      // xtolItersUsed.
      logPrintf(ctx, "      the objective function < %e for %d consecutive feasible iterations.\n",
                ctx->ftol, ctx->ftol_iters);
      logPrintf(ctx, "      Decrease ftol or increase ftol_iters to try for more accuracy.\n");
      break;
    case -200: printContinuousInfeasible(ctx); break;
    case -201:
      logPrintf(ctx,
                "EXIT: Terminate at infeasible point because the relative change in solution\n");
      if (ctx->xtolItersUsed == 1)
        logPrintf(ctx, "      estimate < xtol.\n");
      else
        logPrintf(ctx, "      estimate < xtol for %d consecutive iterations.\n", ctx->xtolItersUsed);
      break;
    case -202:
      // The multistart advice is left out for a convex problem, where other start points cannot
      // lead to a different local outcome.
      if (ctx->isConvex == 1) {
        logPrintf(ctx, "EXIT: Current infeasible solution estimate cannot be improved.\n");
      } else {
        logPrintf(ctx,
                  "EXIT: Current infeasible solution estimate cannot be improved. Problem may\n");
        logPrintf(ctx, "      be locally infeasible. If problem is believed to be feasible, try\n");
        logPrintf(ctx, "      multistart to search for feasible points.\n");
      }
      break;
    // This text starts with MULTISTART, not EXIT, so a search of the log for EXIT lines does not
    // find it.
    case -203: logPrintf(ctx, "MULTISTART: No primal feasible point found.\n"); break;
    case -204:
      logPrintf(ctx,
                "EXIT: Problem determined to be infeasible with respect to constraint bounds.\n");
      break;
    case -205:
      logPrintf(ctx,
                "EXIT: Problem determined to be infeasible with respect to variable bounds.\n");
      break;
    case -300:
      // Both conditions are needed for the short text, which makes no claim about objrange. A
      // problemClass of 0 with algorithmUsed 3 still prints the objrange wording.
      if (ctx->problemClass && (ctx->algorithmUsed == 3 || ctx->algorithmUsed == 4)) {
        logPrintf(ctx, "EXIT: Problem appears to be unbounded.\n");
      } else {
        logPrintf(ctx,
                  "EXIT: Problem appears to be unbounded. Iterate is feasible and objective\n");
        logPrintf(ctx, "      magnitude > objrange.\n");
      }
      break;
    case -301: logPrintf(ctx, "EXIT: Problem is unbounded or infeasible.\n"); break;
    case -400: logPrintf(ctx, "EXIT: Iteration limit reached. Current point is feasible.\n"); break;
    case -401: logPrintf(ctx, "EXIT: Time limit reached. Current point is feasible.\n"); break;
    case -402:
      logPrintf(ctx, "EXIT: Function evaluation limit reached. Current point is feasible.\n");
      break;
    case -410:
      logPrintf(ctx, "EXIT: Iteration limit reached. Current point is infeasible.\n");
      break;
    case -411: logPrintf(ctx, "EXIT: Time limit reached. Current point is infeasible.\n"); break;
    case -412:
      logPrintf(ctx, "EXIT: Function evaluation limit reached. Current point is infeasible.\n");
      break;
    case -600:
      logPrintf(ctx, "EXIT: Internal Error.  Please notify %s.\n", OMBRIX_SUPPORT_EMAIL);
      break;
    default: printUnknownCode(ctx, code); break;
  }
}

// Has no early range test for error codes, unlike printExitMessage; they are sorted out in the
// default branch.
void printMipExitMessage(OBX_context *ctx, int32_t code) {
  if (printCommonError(ctx, code)) return;
  const bool misqp = ctx->mip_method == kMisqpMethod;
  switch (code) {
    case 0: printMipSuccess(ctx); break;
    case -101:
      // MISQP is named without testing mip_method, here and for -102 and -103, so the text relies
      // on these codes coming from MISQP in a mixed-integer solve.
      logPrintf(ctx,
                "EXIT: MISQP converged to a feasible solution estimate; terminate because the\n");
      if (ctx->xtolItersUsed == 1)
        logPrintf(ctx, "      relative change in solution estimate < xtol.\n");
      else
        logPrintf(ctx,
                  "      relative change in solution estimate < xtol for %d consecutive iterations.\n",
                  ctx->xtolItersUsed);
      break;
    case -102:
      logPrintf(ctx, "EXIT: MISQP feasible solution estimate cannot be improved.\n");
      break;
    case -103:
      logPrintf(ctx,
                "EXIT: MISQP converged to a feasible solution estimate; terminate because the\n");
      logPrintf(ctx, "      relative change in the objective function < %e for %d consecutive\n",
                ctx->ftol, ctx->ftol_iters);
      logPrintf(ctx, "      feasible iterations.\n");
      break;
    case -200:
    case -201:
    case -202:
      // The MISQP wording says only that the search ended empty-handed, a weaker claim than that
      // the problem appears infeasible.
      if (misqp)
        logPrintf(ctx, "EXIT: MISQP algorithm completed. No integer feasible point found.\n");
      else
        logPrintf(ctx, "EXIT: Problem appears to be infeasible.\n");
      break;
    case -203:
    case -204:
    case -205: logPrintf(ctx, "EXIT: Problem appears to be infeasible.\n"); break;
    case -300: logPrintf(ctx, "EXIT: Problem appears to be unbounded.\n"); break;
    case -400:
      logPrintf(ctx, "EXIT: Iteration limit reached. Integer feasible point found.\n");
      break;
    case -401: logPrintf(ctx, "EXIT: Time limit reached. Integer feasible point found.\n"); break;
    case -402:
      logPrintf(ctx, "EXIT: Function evaluation limit reached. Integer feasible point found.\n");
      break;
    case -403:
      if (misqp)
        logPrintf(ctx, "EXIT: MISQP algorithm completed. Integer feasible point found.\n");
      else
        logPrintf(ctx, "EXIT: All nodes have been explored. Integer feasible point found.\n");
      break;
    case -404: logPrintf(ctx, "EXIT: Terminating at first integer feasible point.\n"); break;
    case -405:
      logPrintf(ctx, "EXIT: Subproblem solve limit reached. Integer feasible point found.\n");
      break;
    case -406: logPrintf(ctx, "EXIT: Node limit reached. Integer feasible point found.\n"); break;
    case -410:
      logPrintf(ctx, "EXIT: Iteration limit reached. No integer feasible point found.\n");
      break;
    case -411:
      logPrintf(ctx, "EXIT: Time limit reached. No integer feasible point found.\n");
      break;
    case -412:
      logPrintf(ctx, "EXIT: Function evaluation limit reached. No integer feasible point found.\n");
      break;
    case -413:
      // With MISQP this line is identical to the one for -200 to -202, so the log text alone does
      // not tell those codes apart.
      if (misqp)
        logPrintf(ctx, "EXIT: MISQP algorithm completed. No integer feasible point found.\n");
      else
        logPrintf(ctx, "EXIT: All nodes have been explored. No integer feasible point found.\n");
      break;
    case -415:
      logPrintf(ctx, "EXIT: Subproblem solve limit reached. No integer feasible point found.\n");
      break;
    case -416:
      logPrintf(ctx, "EXIT: Node limit reached. No integer feasible point found.\n");
      break;
    // These three have their own wording in printExitMessage but are reported here by number only.
    case -100:
    case -301:
    case -600: printTerminationCode(ctx, code); break;
    // Examples: -510 prints as a termination code, -519 is one of the excluded numbers and prints
    // as unknown, and so does -533, which lies past the end. Putting an excluded number to use
    // means editing this condition too.
    default:
      // Every listed error code from -505 to -532 reports its number; others are unknown.
      if (code <= -505 && code >= -532 && code != -518 && code != -519 && code != -520 &&
          code != -530)
        printTerminationCode(ctx, code);
      else
        printUnknownCode(ctx, code);
      break;
  }
}
