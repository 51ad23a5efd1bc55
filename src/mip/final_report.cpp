// Final report of a mixed-integer solve (every method but the parallel tree search, which
// prints its own): EXIT text, statistics, cut lines, times, the solution on request, the timing
// block of the debug file and the CSV line.
#include "mip/final_report.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include "core/csv.h"
#include "core/final_hints.h"
#include "core/log.h"
#include "core/timers.h"
#include "cuts/cut_codes.h"
#include "mip/cut_counts.h"
#include "mip/minlp.h"
#include "mip/minlp_queries.h"

namespace {

// The value of app_objGoal that turns the bound in the MISQP exit text into a lower one.
constexpr int32_t kMaximize = 1;
// printFinalStats prints the solution vector at exactly these two output levels; the constraint
// vector needs the second one.
constexpr int32_t kOutlevSolution = 5;
constexpr int32_t kOutlevConstraints = 6;
// Percentages up to this size are printed in fixed notation and larger ones in exponent form,
// which keeps the column narrow.
constexpr double kPercentFormatLimit = 1e6;

// The text goes through a %s argument rather than serving as the format, so a percent sign in a
// message is printed as it stands.
void line(OBX_context *ctx, const char *text) { logPrintf(ctx, "%s\n", text); }

// Maps the final status code to its EXIT text. Several codes have a separate wording for MISQP,
// because the tree-search texts speak of explored nodes, which do not fit that method.
void printExit(OBX_context *ctx, int32_t code, bool misqp) {
  const char *infeasibleMisqp = "EXIT: MISQP algorithm completed. No integer feasible point found.";
  switch (code) {
    case 0:
      if (misqp) {
        line(ctx, "EXIT: Satisfactory solution found.");
        logPrintf(ctx,
                  ctx->app_objGoal == kMaximize
                      ? "      The solution estimate is feasible with objective >= %e\n"
                      : "      The solution estimate is feasible with objective <= %e\n",
                  ctx->fstopval);
      } else if (ctx->isConvex == 1) {
        line(ctx, "EXIT: Optimal solution found.");
      } else if (ctx->isConvex == -1) {
        line(ctx, "EXIT: Satisfactory solution found.");
        line(ctx, "      The solution estimate is feasible and satisfies the optimality gap");
        line(ctx, "      tolerance. Optimality not verified since model is non-convex.");
      } else {
        line(ctx, "EXIT: Optimal solution found (assuming convexity).");
      }
      return;
    case -101:
      line(ctx,
           "EXIT: MISQP converged to a feasible solution estimate; terminate because the");
      if (ctx->xtolItersUsed == 1)
        line(ctx, "      relative change in solution estimate < xtol.");
      else
        logPrintf(ctx,
                  "      relative change in solution estimate < xtol for %d consecutive "
                  "iterations.\n",
                  ctx->xtolItersUsed);
      return;
    case -102:
      line(ctx, "EXIT: MISQP feasible solution estimate cannot be improved.");
      return;
    case -103:
      line(ctx,
           "EXIT: MISQP converged to a feasible solution estimate; terminate because the");
      logPrintf(ctx, "      relative change in the objective function < %e for %d consecutive\n",
                ctx->ftol, ctx->ftol_iters);
      line(ctx, "      feasible iterations.");
      return;
    // These three codes differ only for MISQP, which reports that no integer feasible point was
    // found. The next three print the infeasibility text for every method.
    case -200:
    case -201:
    case -202:
      line(ctx, misqp ? infeasibleMisqp : "EXIT: Problem appears to be infeasible.");
      return;
    case -203:
    case -204:
    case -205:
      line(ctx, "EXIT: Problem appears to be infeasible.");
      return;
    case -300:
      line(ctx, "EXIT: Problem appears to be unbounded.");
      return;
    // Codes -400 to -406 are stops with an integer feasible point in hand. The matching stop
    // without one lies ten lower, so -401 and -411 are both the time limit. Code -404 has no such
    // partner, since it means that a point was found.
    case -400:
      line(ctx, "EXIT: Iteration limit reached. Integer feasible point found.");
      return;
    case -401:
      line(ctx, "EXIT: Time limit reached. Integer feasible point found.");
      return;
    case -402:
      line(ctx, "EXIT: Function evaluation limit reached. Integer feasible point found.");
      return;
    case -403:
      line(ctx, misqp ? "EXIT: MISQP algorithm completed. Integer feasible point found."
                      : "EXIT: All nodes have been explored. Integer feasible point found.");
      return;
    case -404:
      line(ctx, "EXIT: Terminating at first integer feasible point.");
      return;
    case -405:
      line(ctx, "EXIT: Subproblem solve limit reached. Integer feasible point found.");
      return;
    case -406:
      line(ctx, "EXIT: Node limit reached. Integer feasible point found.");
      return;
    case -410:
      line(ctx, "EXIT: Iteration limit reached. No integer feasible point found.");
      return;
    case -411:
      line(ctx, "EXIT: Time limit reached. No integer feasible point found.");
      return;
    case -412:
      line(ctx, "EXIT: Function evaluation limit reached. No integer feasible point found.");
      return;
    case -413:
      line(ctx, misqp ? infeasibleMisqp
                      : "EXIT: All nodes have been explored. No integer feasible point found.");
      return;
    case -415:
      line(ctx, "EXIT: Subproblem solve limit reached. No integer feasible point found.");
      return;
    case -416:
      line(ctx, "EXIT: Node limit reached. No integer feasible point found.");
      return;
    case -500:
      line(ctx, "EXIT: Callback function error.");
      return;
    case -501:
      line(ctx, "EXIT: LP solver error.");
      return;
    case -502:
      line(ctx, "EXIT: Evaluation error.");
      return;
    case -503:
      line(ctx, "EXIT: Not enough memory available to solve problem.");
      return;
    case -504:
      line(ctx, "EXIT: Termination by user.");
      return;
    // An unlisted code is printed as a number, so a status added elsewhere still shows up in the
    // log before it gets its own text.
    default:
      logPrintf(ctx, "EXIT: Termination code %d.\n", code);
      line(ctx, "      Ombrix could not solve the problem.");
  }
}

// One row of the cut table. The text is used directly as a printf format and must contain exactly
// one conversion for an int32_t.
struct FamilyLine {
  int32_t family;
  bool withRoot;  // root derivation counts too
  const char *text;
};

// Tells whether the option of a family has a value that the report treats as active. The active
// values differ: 2 or 3 for knapsack, zero-half and clique cuts, 1 or 2 for MIR and 1 for
// lift-and-project. An unknown family counts as off.
bool familyOn(const OBX_context *ctx, int32_t family) {
  switch (family) {
    case kCutFamilyKnapsack:
      return ctx->mip_knapsack == 2 || ctx->mip_knapsack == 3;
    case kCutFamilyZeroHalf:
      return ctx->mip_zerohalf == 2 || ctx->mip_zerohalf == 3;
    case kCutFamilyClique:
      return ctx->mip_clique == 2 || ctx->mip_clique == 3;
    case kCutFamilyMir:
      return ctx->mip_mir == 1 || ctx->mip_mir == 2;
    case kCutFamilyLiftProject:
      return ctx->mip_liftproject == 1;
    default:
      return false;
  }
}

void printCutLines(OBX_context *ctx) {
  static const FamilyLine kLines[] = {
      {kCutFamilyKnapsack, true, "  # of knapsack cuts                = %8d\n"},
      {kCutFamilyZeroHalf, true, "  # of zerohalf cuts                = %8d\n"},
      {kCutFamilyClique, true, "  # of clique cuts                  = %8d\n"},
      {kCutFamilyMir, false, "  # of mixed integer rounding cuts  = %8d\n"},
      {kCutFamilyLiftProject, false, "  # of lift and project cuts        = %8d\n"},
  };
  // The array length and both loop limits repeat the number of rows in kLines, so a new family has
  // to change all of them together.
  int32_t counts[5];
  int32_t total = 0;
  bool any = false;
  for (int k = 0; k < 5; k++) {
    const FamilyLine &f = kLines[k];
    counts[k] = MINLProundCutCount(ctx, f.family) +
                (f.withRoot ? MINLProotCutCount(ctx, f.family) : 0);
    // The total runs over all five families, including those switched off, while the rows below
    // appear only for families that are on. With every family off nothing is printed, not even the
    // total.
    total += counts[k];
    any = any || familyOn(ctx, f.family);
  }
  if (!any) return;
  logPrintf(ctx, "# of cuts                           = %8d\n", total);
  for (int k = 0; k < 5; k++)
    if (familyOn(ctx, kLines[k].family)) logPrintf(ctx, kLines[k].text, counts[k]);
}

// Reads app_n values from x and, only at the constraint output level, app_m values from c. Names
// are optional as a whole and entry by entry; an unnamed entry is printed with its zero-based
// index instead.
void printVectors(OBX_context *ctx, const double *x, const double *c) {
  logPrintf(ctx, "\n");
  if (ctx->outlev == kOutlevConstraints && ctx->app_m > 0) {
    line(ctx, "Constraint Vector");
    line(ctx, "-----------------");
    for (int32_t i = 0; i < ctx->app_m; i++) {
      if (ctx->app_conNames && ctx->app_conNames[i])
        logPrintf(ctx, "%25s = %19.11e\n", ctx->app_conNames[i], c[i]);
      else
        logPrintf(ctx, "c[%8d] = %19.11e\n", i, c[i]);
    }
    logPrintf(ctx, "\n");
  }
  line(ctx, "Solution Vector");
  line(ctx, "---------------");
  for (int32_t j = 0; j < ctx->app_n; j++) {
    // Without a type array each variable is treated as continuous and gets no suffix.
    const int32_t type = ctx->app_varType ? ctx->app_varType[j] : OBX_VARTYPE_CONTINUOUS;
    const char *suffix = type == OBX_VARTYPE_INTEGER  ? "  (integer variable)"
                         : type == OBX_VARTYPE_BINARY ? "  (binary variable)"
                                                      : "";
    if (ctx->app_varNames && ctx->app_varNames[j])
      logPrintf(ctx, "%25s = %19.11e%s\n", ctx->app_varNames[j], x[j], suffix);
    else
      logPrintf(ctx, "x[%8d] = %19.11e%s\n", j, x[j], suffix);
  }
}

// Writes a table of wall times, each with its share of the total. The rows are filtered by method,
// so a solve lists only the subproblem kinds that belong to it.
void printDebugTiming(const OBX_context *ctx, FILE *f, float wall, float cpu) {
  struct TimingLine {
    const char *text;
    int slot;
    int method;  // 0 every method, 4 methods 1 and 4, 2 HQG
  };
  // Each text is a format for two doubles, the seconds and the percentage. The fixed-integer timer
  // appears in two rows, but their method filters exclude each other, so one report shows it at
  // most once.
  static const TimingLine kLines[] = {
      {"Time spent in all node subproblems  =  %12.5f ( %4.1f%% )\n", kWallMipNodes, 0},
      {"  Root node subproblem              =  %12.5f ( %4.1f%% )\n", kWallMipRoot, 0},
      {"  Relaxed subproblems               =  %12.5f ( %4.1f%% )\n", kWallMipRelaxed, 4},
      {"  Fixed int subproblems             =  %12.5f ( %4.1f%% )\n", kWallMipFixedInt, 4},
      {"  HQG master subproblems            =  %12.5f ( %4.1f%% )\n", kWallHqgMaster, 2},
      {"  HQG fixed int subproblems         =  %12.5f ( %4.1f%% )\n", kWallMipFixedInt, 2},
      {"  HQG feasibility subproblems       =  %12.5f ( %4.1f%% )\n", kWallHqgFeasibility, 2},
      {"Time spent in heuristic search      =  %12.5f ( %4.1f%% )\n", kWallMipHeuristics, 0},
      {"Time spent in rounding              =  %12.5f ( %4.1f%% )\n", kWallMipRounding, 0},
      {"Time spent in strong branching      =  %12.5f ( %4.1f%% )\n", kWallMipStrongBranch, 0},
  };
  const int32_t method = ctx->mip_method;
  fprintf(f, "\n");
  fprintf(f, "Timing information for MINLP\n");
  fprintf(f, "----------------------------\n");
  fprintf(f, "Total program time (secs)           =  %12.5f (%10.3f CPU time)\n",
          static_cast<double>(wall), static_cast<double>(cpu));
  for (const TimingLine &l : kLines) {
    if (l.method == 4 && method != kMipMethodTreeSearch && method != kMipMethodBranchAndBound)
      continue;
    if (l.method == 2 && method != kMipMethodHqg) continue;
    const double t = ctx->timers->wallTotal[l.slot];
    // With 1.5 seconds out of 6 the share is 25.0. A total of zero gives 0 instead of a division
    // by zero.
    const double share = wall > 0.0f ? 100.0 * t / wall : 0.0;
    fprintf(f, l.text, t, share);
  }
  fprintf(f, "\n");
  fflush(f);
}

// The named critical section covers the whole sequence from opening to closing, so threads of this
// process that finish together cannot mix their rows or both find the file empty and write a
// header.
void writeCsv(OBX_context *ctx, int32_t code, double obj, double absGap, double relGap) {
#pragma omp critical(ombrix_csv)
  {
    openCsvFile(ctx);
    if (ctx->csvFile) {
      // The position is moved to the end first because ftell then gives the file size; 0 means a
      // new or empty file, the only case in which the header is written.
      fseek(ctx->csvFile, 0, SEEK_END);
      if (ftell(ctx->csvFile) == 0) writeCsvHeader(ctx);
      writeCsvLine(ctx, ctx, 1, code, obj, DBL_MAX, DBL_MAX, absGap, relGap);
      closeCsvFile(ctx);
    }
  }
}

}  // namespace

// Prints the exit text, then the statistics, then the optional parts. MISQP reports its
// feasibility error, iterations and evaluations, whereas the other methods report gap, nodes,
// subproblems and cuts. Lambda is accepted but not used.
void printFinalStats(OBX_context *ctx, int32_t code, const double *x, const double * /*lambda*/,
                     const double *c, double obj) {
  const MINLPdata *minlp = ctx->minlp;
  const bool misqp = ctx->mip_method == kMipMethodMisqp;
  logPrintf(ctx, "\n");
  printExit(ctx, code, misqp);
  if (ctx->out_hints == 1) printFinalHints(ctx);
  logPrintf(ctx, "\n");
  line(ctx, "Final Statistics for MIP");
  line(ctx, "------------------------");
  logPrintf(ctx, "Final objective value               = %22.14e\n", obj);
  // DBL_MAX stands for no gap. Both values keep it for MISQP and when there is no incumbent, and
  // they reach the CSV row in that form.
  double absGap = DBL_MAX;
  double relGap = DBL_MAX;
  if (misqp) {
    logPrintf(ctx, "Final feasibility error (abs / rel) =   %8.2e / %8.2e\n", ctx->absFeasError,
              OBX_get_rel_feas_error(ctx));
    logPrintf(ctx, "# of iterations                     = %10d\n", OBX_get_number_iters(ctx));
    logPrintf(ctx, "# of function evaluations           = %10d\n", OBX_get_number_FC_evals(ctx));
  } else {
    logPrintf(ctx, "Final optimality gap (abs / rel)   =");
    if (MINLPhaveIncumbent(minlp)) {
      absGap = MINLPabsGap(minlp);
      // The divisor is at least 1, so an objective near zero does not inflate the ratio: a gap of
      // 2 is 2 relative to an objective of 0.5, but 0.01 relative to 200, printed as 1.00%.
      relGap = absGap / fmax(1.0, fabs(obj));
      logPrintf(ctx, "%10.2e / %10.2e", absGap, relGap);
      if (fabs(100.0 * relGap) <= kPercentFormatLimit)
        logPrintf(ctx, " (%5.2f%%)\n", 100.0 * relGap);
      else
        logPrintf(ctx, " (%10.2e%%)\n", 100.0 * relGap);
    } else {
      logPrintf(ctx, "   Infinity\n");
    }
    logPrintf(ctx, "# of nodes processed                = %8d\n", MINLPnumNodes(minlp));
    logPrintf(ctx, "# of subproblems processed          = %8d\n", MINLPnumSolves(minlp));
    // LP iterations are listed only for linear models.
    if (minlp && MINLPisLinear(minlp))
      logPrintf(ctx, "# of LP iterations                  = %8d\n", MINLPtotalIters(minlp));
    printCutLines(ctx);
  }
  // Both clocks are read once, so the log and the debug timing block show the same totals, and the
  // time spent on printing the vectors is not included.
  const float wall = wallTimerElapsed(ctx->timers, kWallMipSolve);
  const float cpu = cpuTimerElapsed(ctx->timers, kCpuMipSolve);
  logPrintf(ctx, "Total program time (secs)           =  %12.5f (%10.3f CPU time)\n",
            static_cast<double>(wall), static_cast<double>(cpu));
  logPrintf(ctx, "Time spent in evaluations (secs)    =  %12.5f\n",
            static_cast<double>(ctx->timers->wallTotal[kWallAllEvals]));
  // x and c are read only here, so at other output levels their contents do not affect the report.
  if (ctx->outlev == kOutlevSolution || ctx->outlev == kOutlevConstraints)
    printVectors(ctx, x, c);
  logPrintf(ctx, "\n");
  line(ctx, "===========================================================================");
  logPrintf(ctx, "\n");
  // The timing table goes to the debug file rather than the log, and only when debugging is on and
  // that file is open.
  if (minlp && minlp->debug == 1 && minlp->debugFile)
    printDebugTiming(ctx, minlp->debugFile, wall, cpu);
  // The row is written last, after the gaps have been settled above.
  if (ctx->out_csvinfo != 0) writeCsv(ctx, code, obj, absGap, relGap);
}
