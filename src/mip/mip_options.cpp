// Classification, AUTO resolution of the mixed-integer options, start-point moves and the
// non-convexity warnings of the mixed-integer solve entry.
#include "mip/mip_options.h"

#include <math.h>

#include "core/log.h"
#include "core/problem_summary.h"
#include "driver/solve_entry.h"
#include "mip/minlp.h"
#include "options/option_print.h"
#include "options/option_validation.h"

namespace {

constexpr int32_t kMaximize = 1;
constexpr int32_t kHessoptExact = 1;
constexpr int32_t kStrategyRelax = 1;
constexpr int32_t kStrategyMpec = 2;
constexpr int32_t kDivingOn = 31;
constexpr int32_t kLnsOn = 3;
constexpr int32_t kOutintervalDefault = 10;

// Function types: 1 convex, -1 concave, 0 uncertain; older interface: 0 and 2 uncertain.
constexpr int32_t kFnConvex = 1;
// In the new interface, convex and concave are weighed against the objective goal or the side on
// which a constraint is bounded.
constexpr int32_t kFnConcave = -1;
constexpr int32_t kFnUncertain = 0;
constexpr int32_t kOlderFnUncertain2 = 2;
// Constraint bound types.
constexpr int32_t kBndLowerOnly = 1;
constexpr int32_t kBndUpperOnly = 2;
constexpr int32_t kBndBoth = 3;
constexpr int32_t kBndEqual = 4;

// Used for objective and constraint types alike; anything it rejects makes the problem nonlinear
// for classifyMipProblem.
bool linearOrConstant(int32_t type) { return type == 1 || type == -1; }

// Must run before the AUTO rules, because those write resolved values straight into several of
// these context fields, such as the heuristic settings and mip_outinterval. Afterwards the
// caller's own settings could be read only from this copy.
void saveCallerOptions(OBX_context *ctx) {
  OBX_context::MipSavedOptions &s = ctx->mipSavedOptions;
  s.mip_method = ctx->mip_method;
  s.mip_branchrule = ctx->mip_branchrule;
  s.mip_selectrule = ctx->mip_selectrule;
  s.mip_rounding = ctx->mip_rounding;
  s.mip_rootalg = ctx->mip_rootalg;
  s.mip_lpalg = ctx->mip_lpalg;
  s.mip_nodealg = ctx->mip_nodealg;
  s.mip_heuristic = ctx->mip_heuristic;
  s.mip_pseudoinit = ctx->mip_pseudoinit;
  s.mip_mir = ctx->mip_mir;
  s.mip_heuristic_strategy = ctx->mip_heuristic_strategy;
  s.mip_heuristic_feaspump = ctx->mip_heuristic_feaspump;
  s.mip_heuristic_mpec = ctx->mip_heuristic_mpec;
  s.mip_heuristic_misqp = ctx->mip_heuristic_misqp;
  s.mip_heuristic_diving = ctx->mip_heuristic_diving;
  s.mip_heuristic_lns = ctx->mip_heuristic_lns;
  s.mip_outinterval = ctx->mip_outinterval;
}

// Takes the context's convexity mark, where -1 is non-convex and other values besides 1 give no
// word, unlike the 0 or 1 from classifyMipProblem. The trailing space belongs to the word, so the
// message reads "a convex MIQP" or just "a MIQP".
const char *convexityWord(int32_t isConvex) {
  if (isConvex == 1) return "convex ";
  if (isConvex == -1) return "non-convex ";
  return "";
}

// The classification lines; a MILP switches to the exact Hessian, on this printing road only.
void printClassification(OBX_context *ctx) {
  if (ctx->quietSetup != 0 || ctx->outlev <= 0) return;
  if (ctx->problemClass == 1) {
    logPrintf(ctx, "The problem is identified as a MILP.\n");
    // Linear functions have zero second derivatives, so the exact Hessian has no entries and nnzH
    // can drop to 0 together with the switch.
    if (ctx->hessoptUsed != kHessoptExact) {
      ctx->hessoptUsed = kHessoptExact;
      ctx->nnzH = 0;
      logPrintf(ctx, "Ombrix changing hessopt to exact (because the problem is a MILP).\n");
    }
  }
  if (ctx->isQP)
    logPrintf(ctx, "The problem is identified as a %sMIQP.\n", convexityWord(ctx->isConvex));
  if (ctx->isQCQP)
    logPrintf(ctx, "The problem is identified as a %sMIQCQP.\n", convexityWord(ctx->isConvex));
}

// One AUTO rule: when *option holds the AUTO value it becomes value, with its message when the
// value differs.
void resolve(OBX_context *ctx, int32_t *option, int32_t autoValue, int32_t value,
             const char *message) {
  // A setting the caller chose is kept; only the AUTO value is replaced.
  if (*option != autoValue) return;
  *option = value;
  // No message appears when AUTO resolves to its own number, as mip_nodealg does on nonlinear
  // problems, where 0 stays 0. The message must hold exactly one integer conversion.
  if (message && value != autoValue) logPrintf(ctx, message, value);
}

// feaspump and mpec: on for nonlinear problems under the first three heuristic strategies.
int32_t pumpDefault(const OBX_context *ctx) {
  // Reads the strategy from the context, so it must be called after mip_heuristic_strategy is
  // resolved; a strategy still at -1 would give 0.
  const int32_t s = ctx->mip_heuristic_strategy;
  return ctx->problemClass == 0 && s >= 1 && s <= 3 ? 1 : 0;
}

// The order of the rules matters. The method comes first because the branching, cut and pump rules
// read it, and the heuristic strategy comes before the pump, MPEC, diving and LNS rules that
// depend on it.
void resolveAutoTable(OBX_context *ctx, int32_t isLinear, int32_t isConvex, int32_t *method,
                      int32_t *branchrule, int32_t *selectrule, int32_t *rounding,
                      int32_t *rootalg, int32_t *lpalg, int32_t *nodealg, int32_t *heuristic,
                      int32_t *pseudoinit, int32_t *mir) {
  resolve(ctx, method, kMipMethodAuto,
          ctx->mip_relaxable != 0 ? kMipMethodTreeSearch : kMipMethodMisqp,
          "Ombrix changing mip_method from AUTO to %d.\n");
  resolve(ctx, rootalg, 0, 1, "Ombrix changing mip_rootalg from AUTO to %d.\n");
  resolve(ctx, lpalg, 0, 3, "Ombrix changing mip_lpalg from AUTO to %d.\n");
  resolve(ctx, nodealg, 0, isLinear ? 3 : 0, "Ombrix changing mip_nodealg from AUTO to %d.\n");
  // Taken after the method is resolved, so an AUTO method counts as what it became. Both tree
  // methods get branching rule 2, the others 1.
  const bool branchAndBound = *method == kMipMethodTreeSearch || *method == kMipMethodBranchAndBound;
  resolve(ctx, branchrule, 0, branchAndBound ? 2 : 1,
          "Ombrix changing mip_branchrule from AUTO to %d.\n");
  resolve(ctx, selectrule, 0, 2, "Ombrix changing mip_selectrule from AUTO to %d.\n");
  // The older interface and the branch-and-bound method get 0. Otherwise a linear problem or one
  // not known to be convex gets 1, and only a convex nonlinear problem keeps 2.
  int32_t mirValue = 2;
  if (ctx->newApi == 0 || *method == kMipMethodBranchAndBound)
    mirValue = 0;
  else if (isLinear || isConvex != 1)
    mirValue = 1;
  resolve(ctx, mir, -1, mirValue, "Ombrix changing mip_mir from AUTO to %d.\n");
  resolve(ctx, rounding, -1, 3, "Ombrix changing mip_rounding from AUTO to %d.\n");
  // The null message makes this the one change in the table that is made silently.
  resolve(ctx, heuristic, -1, 2, nullptr);
  resolve(ctx, &ctx->mip_heuristic_strategy, -1, 1,
          "Ombrix changing mip_heuristic_strategy from AUTO to %d.\n");
  // The tree search's pump pulls a linear relaxation toward the rounded point too (its distance
  // is the relaxation's objective there); on mixed-integer linear programs it often finds the
  // first incumbent at the root where rounding finds none.
  const int32_t s = ctx->mip_heuristic_strategy;
  // Covers the problem classes that pumpDefault turns down. For a MILP (class 1) under the tree
  // search with strategy 1, feaspump becomes 1 while mpec, which uses pumpDefault alone, becomes
  // 0.
  const bool linearPump = *method == kMipMethodTreeSearch && ctx->problemClass != 0 && s >= 1 &&
                          s <= 3;
  resolve(ctx, &ctx->mip_heuristic_feaspump, -1, linearPump ? 1 : pumpDefault(ctx),
          "Ombrix changing mip_heuristic_feaspump from AUTO to %d.\n");
  resolve(ctx, &ctx->mip_heuristic_misqp, -1, 0,
          "Ombrix changing mip_heuristic_misqp from AUTO to %d.\n");
  resolve(ctx, &ctx->mip_heuristic_mpec, -1, pumpDefault(ctx),
          "Ombrix changing mip_heuristic_mpec from AUTO to %d.\n");
  // Strategy 1 leaves diving and LNS at 0, strategy 2 turns on diving with 31, and strategy 3
  // turns on diving with 31 and LNS with 3.
  const int32_t strategy = ctx->mip_heuristic_strategy;
  resolve(ctx, &ctx->mip_heuristic_diving, -1, strategy == 2 || strategy == 3 ? kDivingOn : 0,
          "Ombrix changing mip_heuristic_diving from AUTO to %d.\n");
  resolve(ctx, &ctx->mip_heuristic_lns, -1, strategy == 3 ? kLnsOn : 0,
          "Ombrix changing mip_heuristic_lns from AUTO to %d.\n");
  resolve(ctx, pseudoinit, 0, 1, "Ombrix changing mip_pseudoinit from AUTO to %d.\n");
}

// The switches between settings that do not fit the problem or each other.
void switchUnfitSettings(OBX_context *ctx, int32_t isConvex, int32_t *method, int32_t *knapsack,
                         int32_t *newpoint) {
  if (ctx->newApi == 0 && (*knapsack == 2 || *knapsack == 3)) {
    logPrintf(ctx, "WARNING: Option mip_knapsack=%d is currently only valid when\n", *knapsack);
    logPrintf(ctx, "         using the new Ombrix API introduced with Ombrix 11.0.\n");
    logPrintf(ctx, "         Switching to mip_knapsack=%d.\n", 1);
    *knapsack = 1;
  }
  // Has to come before the test for non-relaxable variables, which can override it: a Hybrid QG
  // run with complementarity constraints and mip_relaxable 0 moves to the tree search here and
  // then to MISQP below, printing both warnings.
  if (ctx->app_numCompCons > 0 && *method == kMipMethodHqg) {
    logPrintf(ctx, "WARNING: Option mip_method=%d not valid for problems with\n", *method);
    logPrintf(ctx, "         complementarity constraints.\n");
    logPrintf(ctx, "         Switching to branch and bound method.\n");
    *method = kMipMethodTreeSearch;
  } else if (isConvex == 0 && *method == kMipMethodHqg) {
    // This is advice only; the method stays as chosen.
    logPrintf(ctx, "WARNING: Option mip_method=%d not intended for nonconvex problem.\n", *method);
    logPrintf(ctx, "         Recommend switching to branch and bound method.\n");
  }
  // The last change to the method, so MISQP wins over any earlier choice when the integer
  // variables cannot be relaxed.
  if (ctx->mip_relaxable == 0 && *method != kMipMethodMisqp) {
    logPrintf(ctx, "WARNING: Option mip_method=%d not valid for problems with\n", *method);
    logPrintf(ctx, "         non-relaxable integer variables.\n");
    logPrintf(ctx, "         Switching to mixed-integer SQP (MISQP) method.\n");
    *method = kMipMethodMisqp;
  }
  // Judged by the final method: a run that was just switched to MISQP keeps its newpoint setting,
  // while the other methods lose it.
  if (*newpoint != 0 && *method != kMipMethodMisqp) {
    logPrintf(ctx, "WARNING: Option newpoint=%d not valid for MIP problem.\n", *newpoint);
    logPrintf(ctx, "         Resetting to newpoint=%d.\n", 0);
    *newpoint = 0;
  }
}

bool hasIntegerVariables(const OBX_context *ctx) {
  // A missing type array ends the loop at once, which gives the answer false.
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++)
    if (ctx->app_varType[j] == OBX_VARTYPE_INTEGER || ctx->app_varType[j] == OBX_VARTYPE_BINARY)
      return true;
  return false;
}

// Moves x into the finite bounds; returns the number of moves.
int32_t shiftIntoBounds(const OBX_context *ctx, double *x) {
  // Bounds at or beyond this size count as infinite and move nothing.
  const double range = ctx->bndrange;
  int32_t moves = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const double up = ctx->app_xUpBnds[j];
    const double lo = ctx->app_xLoBnds[j];
    // With the lower bound not above the upper one, a variable moves at most once, so the result
    // is also the number of variables moved. For bounds 0 and 5, a start of 7 becomes 5 and adds
    // one move.
    if (up < range && x[j] > up) {
      x[j] = up;
      moves++;
    }
    if (lo > -range && x[j] < lo) {
      x[j] = lo;
      moves++;
    }
  }
  return moves;
}

void reportShift(OBX_context *ctx, const char *solver, int32_t moves) {
  if (moves > 0)
    logPrintf(ctx, "%s solver shifted start point to satisfy bounds (%d %s).\n", solver, moves,
              moves == 1 ? "variable" : "variables");
}

}  // namespace

// Both flags start at 1 and nonlinear parts take them away. The convex flag means proven by the
// declared function types: anything uncertain gives 0. It needs only the problem definition and
// changes nothing in the context.
void classifyMipProblem(const OBX_context *ctx, int32_t *isLinear, int32_t *isConvex) {
  int32_t linear = 1;
  int32_t convex = 1;
  const bool maximize = ctx->app_objGoal == kMaximize;
  if (!linearOrConstant(ctx->app_objType)) {
    linear = 0;
    const int32_t f = ctx->app_objFnType;
    // Minimizing a convex function or maximizing a concave one keeps the flag. Maximizing x
    // squared, declared convex, clears it.
    if (ctx->newApi) {
      if (f == kFnUncertain || (f == kFnConvex && maximize) || (f == kFnConcave && !maximize))
        convex = 0;
    } else {
      // The older interface does not weigh the function type against the goal: any type besides
      // the two uncertain ones passes as convex.
      convex = f != kFnUncertain && f != kOlderFnUncertain2 ? 1 : 0;
    }
  }
  for (int32_t i = 0; ctx->app_cType && i < ctx->app_m; i++) {
    if (linearOrConstant(ctx->app_cType[i])) continue;
    linear = 0;
    // Without function types a nonlinear constraint counts as uncertain and so clears the convex
    // flag in either interface.
    const int32_t f = ctx->app_cFnType ? ctx->app_cFnType[i] : kFnUncertain;
    if (ctx->newApi) {
      const int32_t b = ctx->app_cBndType ? ctx->app_cBndType[i] : kBndBoth;
      // A convex function bounded above, or a concave one bounded below, gives a convex set. For x
      // squared, at most 4 gives the interval from -2 to 2, but at least 4 gives two separate
      // pieces. A nonlinear equality or two-sided constraint fails whatever its function type.
      if (f == kFnUncertain || b == kBndBoth || b == kBndEqual ||
          (f == kFnConvex && b == kBndLowerOnly) || (f == kFnConcave && b == kBndUpperOnly))
        convex = 0;
    } else if (f == kFnUncertain || f == kOlderFnUncertain2) {
      convex = 0;
    }
  }
  // Complementarity overrides all the above, so even a problem with only linear functions ends as
  // nonlinear and non-convex.
  if (ctx->app_numCompCons > 0) {
    linear = 0;
    convex = 0;
  } else if (linear) {
    convex = 1;
  }
  *isLinear = linear;
  *isConvex = convex;
}

// Returns 1 when some integer variable strategy is in effect, either from the option or from
// single variables, and 0 otherwise.
int MINLPcheckIntvarStrategy(OBX_context *ctx) {
  if (ctx->isLsq && ctx->mip_intvar_strategy == kStrategyMpec) {
    logPrintf(ctx,
              "WARNING: Option mip_intvar_strategy=%d is not valid when solving a least-squares "
              "model.\n",
              kStrategyMpec);
    logPrintf(ctx, "         This option setting will be ignored.\n");
    // Written back to the context, so code that reads the option later finds it off.
    ctx->mip_intvar_strategy = 0;
    return 0;
  }
  // The counts come from OBX_mip_set_intvar_strategy, so a strategy for a single variable is
  // enough even when the option is left at 0.
  const bool ownStrategies = ctx->app_relaxStrategyCount > 0 || ctx->app_mpecStrategyCount > 0;
  const bool optionStrategy =
      ctx->mip_intvar_strategy == kStrategyRelax || ctx->mip_intvar_strategy == kStrategyMpec;
  return ownStrategies || optionStrategy ? 1 : 0;
}

// Saving, printing and checking come first, so they work on the settings as the caller gave them.
// The AUTO table follows, then the switches, which need a resolved method, and the problem
// characteristics are printed last.
void MINLPresolveOptions(OBX_context *ctx, int32_t isLinear, int32_t isConvex, int32_t *mipMethod,
                         int32_t *mipBranchrule, int32_t *mipSelectrule, int32_t *mipRounding,
                         int32_t *mipRootalg, int32_t *mipLpalg, int32_t *mipNodealg,
                         int32_t *mipHeuristic, int32_t *mipPseudoinit, int32_t *mipKnapsack,
                         int32_t *newpoint, int32_t *mipMir) {
  saveCallerOptions(ctx);
  warnMissingJacobianPattern(ctx);
  printNonDefaultOptions(ctx);
  printNonDefaultMipOptions(ctx);
  checkMipOptions(ctx);
  printClassification(ctx);
  resolveAutoTable(ctx, isLinear, isConvex, mipMethod, mipBranchrule, mipSelectrule, mipRounding,
                   mipRootalg, mipLpalg, mipNodealg, mipHeuristic, mipPseudoinit, mipMir);
  // Any value of 0 or less counts as unset. It becomes 0 for the tree search and 10 for the other
  // methods, so the method must be resolved by this point.
  if (ctx->mip_outinterval <= 0)
    ctx->mip_outinterval = *mipMethod == kMipMethodTreeSearch ? 0 : kOutintervalDefault;
  switchUnfitSettings(ctx, isConvex, mipMethod, mipKnapsack, newpoint);
  printProblemCharacteristics(ctx);
  // Only a warning: the options stay resolved and the solve is not stopped here.
  if (!hasIntegerVariables(ctx))
    logPrintf(ctx, "WARNING: MINLP solver invoked, but the problem has no integer variables.\n");
  logPrintf(ctx, "\n");
}

void MINLPshiftStartPoint(OBX_context *ctx, double *x) {
  reportShift(ctx, "MINLP", shiftIntoBounds(ctx, x));
}

// Shifts into the bounds first and then rounds the integer variables, so rounding starts from a
// point inside the finite bounds. The logged number covers the bound shifts only, not the
// roundings.
void MISQPshiftStartPoint(OBX_context *ctx, double *x) {
  const int32_t moves = shiftIntoBounds(ctx, x);
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++) {
    const int32_t type = ctx->app_varType[j];
    if (type != OBX_VARTYPE_INTEGER && type != OBX_VARTYPE_BINARY) continue;
    const double f = floor(x[j]);
    const double c = ceil(x[j]);
    // Takes the nearer integer unless it breaks the bound on that side, then the other one. A tie
    // goes down, so 2.5 becomes 2. With upper bound 2.8, a value of 2.7 would round to 3 but gets
    // 2. A value that is already integral has equal floor and ceiling and stays.
    if (c - x[j] < x[j] - f)
      x[j] = c <= ctx->app_xUpBnds[j] ? c : f;
    else
      x[j] = f >= ctx->app_xLoBnds[j] ? f : c;
  }
  reportShift(ctx, "MISQP", moves);
}

// Collects up to three kinds of evidence, each with its own line, and ends with one shared
// explanation. It only logs; the solve options stay as they are.
void MINLPwarnNonConvex(OBX_context *ctx) {
  bool flagged = false;
  if (ctx->convex == 0) {
    logPrintf(ctx, "WARNING: Problem marked as non-convex by user.\n");
    flagged = true;
  }
  const bool quadratic = ctx->isQP || (ctx->newApi && ctx->isQCQP);
  // The checker's verdict counts only while the user's convex option is -1. An explicit 0 was
  // reported above, and an explicit 1 silences this warning, though not the two below.
  if (ctx->convex == -1 && quadratic && ctx->isConvex == -1) {
    logPrintf(ctx, "WARNING: Ombrix convexity checker identified that the \n");
    logPrintf(ctx, "%sappears to be non-convex.\n", ctx->isQP ? "QP " : "QCQP ");
    flagged = true;
  }
  const bool nonlinearEqualities = ctx->numNonlinEqCons > 0;
  const bool complementarity = ctx->app_numCompCons > 0;
  if (nonlinearEqualities)
    logPrintf(ctx, "WARNING: Problem appears to have nonlinear equalities and be non-convex.\n");
  if (complementarity)
    logPrintf(ctx, "WARNING: Problem has complementarity constraints and is non-convex.\n");
  const bool printed = nonlinearEqualities || complementarity;
  // Without a warning above, the closing explanation is left out too, so a problem with no sign of
  // non-convexity logs nothing here.
  if (!printed && !flagged) return;
  logPrintf(ctx, "         The Ombrix mixed integer solver is designed for convex problems.\n");
  logPrintf(ctx, "         For non-convex problems it is only a heuristic, and the reported\n");
  logPrintf(ctx, "         bounds and optimality claims cannot be verified.\n");
  logPrintf(ctx, "\n");
}
