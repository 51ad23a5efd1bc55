// The iteration log of the serial mixed-integer methods, the incumbent rule, the subproblem-solve
// limit and the small bookkeeping steps around every subproblem solve.
#include "mip/minlp_log.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <cjson/cJSON.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/timers.h"
#include "core/vector.h"
#include "linalg/sparse_products.h"
#include "mip/minlp_queries.h"
#include "mip/node.h"
#include "mip/tree.h"

namespace {

constexpr int32_t kMaximize = 1;
constexpr int32_t kMinimize = 0;
constexpr int kLineBufferSize = 1000;
constexpr int kRcSolveLimitFeasible = -405;
constexpr int kRcSolveLimitInfeasible = -415;
constexpr int32_t kLinearConstraint = 1;

const char kDashLine[] =
    "----------------------------------------------------------------------------\n";

bool isIntegerType(int32_t type) {
  return type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY;
}

// The line must bring its own newline, or the closing rule would be attached to it. Flushing keeps
// the debug file current if the run ends abruptly.
void debugFrame(FILE *f, const char *line) {
  fprintf(f, "%s", kDashLine);
  fprintf(f, "   Node    Left    Iinf     Objective         Best relaxatn  Best incumbent\n");
  fprintf(f, "  ------  ------  ------  --------------     --------------  --------------\n");
  fprintf(f, "%s", line);
  fprintf(f, "%s", kDashLine);
  fprintf(f, "\n");
  fflush(f);
}

// The relative error of a pair is kept in the context as absolute error over its scale.
double errorScale(double absError, double relError) {
  // Dividing the absolute error by the result gives back the relative one: 1e-4 and 1e-6 give 100.
  // A relative error of zero beside a nonzero absolute one needs an infinite scale, and two zeros
  // give 1. A quotient that overflows or is not positive also falls back to 1.
  if (relError == 0.0) return absError == 0.0 ? 1.0 : HUGE_VAL;
  const double scale = absError / relError;
  return isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

}  // namespace

// The column widths here have to match the formats of the line printers below, so a change to one
// needs the same change in the other. The time column appears from level 3 on for the MISQP
// method, but from level 2 on for the others.
void MINLPprintHeader(OBX_context *ctx, int32_t level) {
  if (level == 0) return;
  logPrintf(ctx, "\n");
  if (ctx->mip_method == kMipMethodMisqp) {
    if (level <= 2) {
      logPrintf(ctx, "                                              Best\n");
      logPrintf(ctx, "   Iter    fCount    Objective  FeasError   Incumbent  ||Step||  ||StepI||\n");
      logPrintf(ctx, "  ------  --------  ----------  ---------  ----------  --------  ---------\n");
    } else {
      logPrintf(ctx,
                "                                              Best                          "
                "Cumulative\n");
      logPrintf(ctx,
                "   Iter    fCount    Objective  FeasError   Incumbent  ||Step||  ||StepI||   "
                "Real Time\n");
      logPrintf(ctx,
                "  ------  --------  ----------  ---------  ----------  --------  ---------  "
                "----------\n");
    }
    return;
  }
  if (level == 1) {
    logPrintf(ctx, "   Node    Left    Iinf     Objective         Best Relaxatn  Best Incumbent\n");
    logPrintf(ctx, "  ------  ------  ------  --------------     --------------  --------------\n");
  } else {
    logPrintf(ctx, "                                            Best        Best     Cumulative\n");
    logPrintf(ctx, "   Node    Left    Iinf    Objective     Relaxation   Incumbent   Real Time\n");
    logPrintf(ctx, "  ------  ------  ------  ----------     ----------  ----------  ----------\n");
  }
}

// Prints a line outside the tree search: the count of open nodes is written as 0 and the bound
// comes from the root. The infeasibility count k also chooses the mark, so k = 0 gives a starred
// line for an integer feasible point.
void MINLPprintIterIinf(MINLPdata *minlp, int32_t level, int32_t k, double f) {
  if (level == 0 || minlp == nullptr) return;
  OBX_context *ctx = minlp->context;
  char a[64];
  snprintf(a, sizeof a, "%6d  %6d", minlp->numNodes, 0);
  const double bound = MINLProotBound(minlp);
  char c[96];
  // Without an incumbent, blanks take the place of its column so that whatever follows stays
  // aligned.
  if (level == 1) {
    if (minlp->haveIncumbent)
      snprintf(c, sizeof c, "%14.6e  %14.6e", bound, minlp->incumbentObj);
    else
      snprintf(c, sizeof c, "%14.6e                ", bound);
  } else {
    if (minlp->haveIncumbent)
      snprintf(c, sizeof c, "%10.2e  %10.2e ", bound, minlp->incumbentObj);
    else
      snprintf(c, sizeof c, "%10.2e             ", bound);
  }
  const char mark = k == 0 ? '*' : ' ';
  char line[kLineBufferSize];
  if (level == 1)
    snprintf(line, sizeof line, "%c %s  %6d  %14.6e %s  %s\n", mark, a, k, f, "  ", c);
  else
    snprintf(line, sizeof line, "%c %s  %6d  %10.2e %s  %s %10.3f\n", mark, a, k, f, "  ", c,
             static_cast<double>(wallTimerElapsed(ctx->timers, kWallMipSolve)));
  logPrintf(ctx, "%s", line);
  const bool debug = minlp->debug > 0 && minlp->debugFile;
  if (debug) debugFrame(minlp->debugFile, line);
  const double gap = minlp->haveIncumbent ? fabs(minlp->incumbentObj - bound) : DBL_MAX;
  if (-ctx->mip_opt_gap_abs > gap) {
    const char warning[] = "  WARNING -- optimality gap is negative\n";
    logPrintf(ctx, "%s", warning);
    if (debug) debugFrame(minlp->debugFile, warning);
  }
}

// Passing 0 infeasibilities makes this the starred line of an integer feasible point.
void MINLPprintIter(MINLPdata *minlp, int32_t level, double f) {
  MINLPprintIterIinf(minlp, level, 0, f);
}

// Uses the same tolerance as MINLPgetIntAssignment, so a count of 0 means that the assignment of
// this point holds no kNotIntegral entry. Without variable types the count is 0.
int32_t MINLPcountIntInfeas(const OBX_context *ctx, const double *x) {
  int32_t count = 0;
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++) {
    int32_t k = 0;
    if (isIntegerType(ctx->app_varType[j]) && !isIntegral(&k, ctx->mip_integer_tol, x[j]))
      count++;
  }
  return count;
}

// Asking and counting are one step: a return of 0 has already used up one solve, so call this
// exactly once per subproblem. A limit of 0 or less means no limit. With a limit of 3, the third
// call raises the count from 2 to 3 and succeeds, and the fourth is refused.
int MINLPcheckSolveLimit(MINLPdata *minlp, const char *label) {
  const int32_t limit = minlp->context->mip_maxsolves;
  const bool debug = minlp->debug == 1 && minlp->debugFile;
  if (limit <= 0 || minlp->numSolves < limit) {
    minlp->numSolves++;
    if (debug) {
      fprintf(minlp->debugFile, "\n[%5d] Initializing new Ombrix to solve %s\n",
              minlp->numSolves, label);
      fflush(minlp->debugFile);
    }
    return 0;
  }
  if (debug) {
    fprintf(minlp->debugFile, "Maximum number of NLP solves reached.\n");
    fflush(minlp->debugFile);
  }
  // The code tells the caller whether the search stops with a solution in hand (-405) or without
  // one (-415).
  return minlp->haveIncumbent ? kRcSolveLimitFeasible : kRcSolveLimitInfeasible;
}

// Fills one entry per variable. Continuous variables get 0, which is therefore no sign of an
// integer at zero; the variable type has to be consulted to tell them apart.
void MINLPgetIntAssignment(const OBX_context *ctx, const double *x, int32_t *out) {
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (ctx->app_varType == nullptr || !isIntegerType(ctx->app_varType[j])) {
      out[j] = 0;
      continue;
    }
    int32_t k = 0;
    // The integer written by the test is used only when the test succeeds; otherwise the marker is
    // stored in place of a rounded guess.
    out[j] = isIntegral(&k, ctx->mip_integer_tol, x[j]) ? k : kNotIntegral;
  }
}

// Call once per finished solve, because iterations and evaluation time are added to running
// totals. The totals and the last objective are updated before the debug check, so they do not
// depend on debugging being on.
void MINLPrecordSolve(int result, MINLPdata *minlp, MINLPnode *node, int32_t iterations,
                      double objective, float evalSeconds) {
  OBX_context *ctx = minlp->context;
  minlp->totalIters += iterations;
  ctx->timers->wallTotal[kWallAllEvals] += evalSeconds;
  ctx->mipLastNodeObj = objective;
  if (minlp->debug == 0 || minlp->debugFile == nullptr) return;
  FILE *f = minlp->debugFile;
  fprintf(f, "Ombrix finished with status %d\n", result);
  fprintf(f, "  Final objective = %24.16e\n", objective);
  NODEprintSolveStats(node, f);
  fprintf(f, "\n");
  fflush(f);
}

// The first point is taken without comparison; later ones must improve the objective by a real
// margin, or nothing at all is changed. This keeps solutions that differ only by rounding noise
// from replacing each other.
void MINLPupdateIncumbent(MINLPdata *minlp, const double *x, const double *lambda,
                          const double *c, double f, double absFeasErr, double relFeasErr,
                          double absOptErr, double relOptErr) {
  OBX_context *ctx = minlp->context;
  if (minlp->haveIncumbent) {
    const double b = minlp->incumbentObj;
    // The margin is the larger of the absolute and the scaled relative tolerance. When minimizing
    // with b = 200, f = 199.99, a relative tolerance of 1e-4 and a smaller absolute one, d is
    // about 0.02, so f would have to reach 199.98 and is turned down.
    const double d = std::max(ctx->mipIncumbentAbsTol,
                              ctx->mipIncumbentRelTol * std::max({1.0, fabs(f), fabs(b)}));
    if (ctx->app_objGoal == kMinimize) {
      // The negated form also rejects a NaN objective once an incumbent exists.
      if (!(f <= b - d)) return;
    } else if (ctx->app_objGoal == kMaximize) {
      if (!(f >= b + d)) return;
    } else {
      // With any other goal there is no notion of better, so the first incumbent stays.
      return;
    }
  }
  const size_t n = ctx->app_n > 0 ? static_cast<size_t>(ctx->app_n) : 0;
  const size_t m = ctx->app_m > 0 ? static_cast<size_t>(ctx->app_m) : 0;
  minlp->haveIncumbent = 1;
  minlp->incumbentObj = f;
  // These copies tolerate overlap, so the incumbent's own arrays may be passed in. A null lambda
  // or c leaves the stored values as they were.
  if (n > 0) memmove(minlp->incumbentX, x, sizeof(double) * n);
  if (lambda && n + m > 0) memmove(minlp->incumbentLambda, lambda, sizeof(double) * (n + m));
  if (c && m > 0) memmove(minlp->incumbentC, c, sizeof(double) * m);
  // The errors must change together with the point, since the context describes the incumbent by
  // them.
  ctx->absFeasError = absFeasErr;
  ctx->absFeasErrorScale = errorScale(absFeasErr, relFeasErr);
  ctx->absOptError = absOptErr;
  ctx->absOptErrorScale = errorScale(absOptErr, relOptErr);
  if (minlp->debug == 1 && minlp->debugFile) {
    fprintf(minlp->debugFile, "Making this integer feasible point the new incumbent.\n");
    fflush(minlp->debugFile);
  }
  if (ctx->out_jsoninfo == 0 || ctx->jsonSummary == nullptr) return;
  minlp->numSolutionRecords++;
  char name[32];
  snprintf(name, sizeof name, "Solution%d", minlp->numSolutionRecords);
  // A record belongs to the JSON summary once it is added to it, so it is not deleted here. If it
  // cannot be created, the incumbent is already stored and only the record is lost.
  cJSON *record = cJSON_CreateObject();
  if (record == nullptr) return;
  cJSON_AddItemToObject(record, "Value", cJSON_CreateNumber(minlp->incumbentObj));
  cJSON_AddItemToObject(record, "Time",
                        cJSON_CreateNumber(wallTimerElapsed(ctx->timers, kWallSolve)));
  cJSON_AddItemToObject(ctx->jsonSummary, name, record);
}

// For a linear row c(x) = a'x + b, subtracting the Jacobian product leaves b: for 2x + 5 at x = 3
// this is 11 - 6 = 5. The values in app_c and jac must therefore belong to the same x. Rows of
// other types, or all rows when no types are given, get 0.
void MINLPcomputeLinConstants(OBX_context *ctx, const double *x, const double *jac, double *out) {
  const int32_t m = ctx->app_m;
  if (m <= 0) return;
  cooMatVec(ctx, 0, ctx->app_n, m, ctx->app_nnzJ, jac, ctx->app_jacIndexCons,
            ctx->app_jacIndexVars, x, out);
  for (int32_t i = 0; i < m; i++)
    out[i] = ctx->app_cType && ctx->app_cType[i] == kLinearConstraint ? ctx->app_c[i] - out[i]
                                                                      : 0.0;
}

// The difference is measured against the larger magnitude: 99 is below 100 at tolerance 1e-3, as 1
// exceeds 0.1, but not at 0.02, where the threshold is 2. Equal values, and pairs with an infinite
// member, give 0.
int32_t MINLPrelBelow(double a, double b, double tol) {
  return b - a > tol * std::max(fabs(a), fabs(b)) ? 1 : 0;
}

int32_t MINLPrelAbove(double a, double b, double tol) {
  return a - b > tol * std::max(fabs(a), fabs(b)) ? 1 : 0;
}

// Prepares the parts of a node line that do not depend on the node's own outcome. Level 1 uses
// wide number formats and no time; other levels use narrow ones with the time.
void MINLPnodeLineColumnsFill(MINLPdata *minlp, MINLPtree *tree, int32_t nodeCount,
                              MINLPnodeLineColumns *columns) {
  OBX_context *ctx = minlp->context;
  const int32_t level = ctx->mip_outlevel;
  snprintf(columns->nodes, sizeof columns->nodes, "%6d  %6d", nodeCount, MINLPtreeNumActive(tree));
  // Points to a string literal, so it stays valid after the call and must not be freed.
  columns->pad = level == 1 ? "         " : "     ";
  // Cleared first so that level 1 prints an empty string instead of leftover characters.
  columns->time[0] = '\0';
  if (level != 1)
    snprintf(columns->time, sizeof columns->time, "%10.3f",
             static_cast<double>(wallTimerElapsed(ctx->timers, kWallMipSolve)));
  // The bound shown is the one held by the root of the tree, not that of the node being reported.
  const double bound = NODEgetBound(MINLPtreeRoot(tree));
  if (MINLPhaveIncumbent(minlp)) {
    if (level == 1)
      snprintf(columns->best, sizeof columns->best, "%14.6e  %14.6e", bound, MINLPcutoff(minlp));
    else
      snprintf(columns->best, sizeof columns->best, "%10.2e  %10.2e ", bound, MINLPcutoff(minlp));
  } else {
    if (level == 1)
      snprintf(columns->best, sizeof columns->best, "%14.6e                ", bound);
    else
      snprintf(columns->best, sizeof columns->best, "%10.2e             ", bound);
  }
}
