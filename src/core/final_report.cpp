// Final report of a continuous solve.
#include "core/final_report.h"

#include <math.h>

#include "core/csv.h"
#include "core/final_hints.h"
#include "core/log.h"
#include "core/return_codes.h"
#include "core/timers.h"

namespace {

// Reports the end of a continuous solve as an optional CSV line and a log text whose length
// depends on outlev. printFinal drives it: it derives the relative errors, writes the CSV line,
// then prints the exit message, hints, statistics and vectors in that order. The helpers take the
// result from their arguments and the counters, names and timers from ctx, and they only print. In
// a sub-instance of a meta-solver the CSV line goes through the master's context, while the log
// text still goes through its own.
constexpr int kClosingRuleWidth = 79;
constexpr int32_t kAlgorithmMulti = 5;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessVectorExact = 5;
// This level is matched exactly, while kOutlevMultipliers is a lower limit: 5 prints x alone, 6
// and above add the multipliers and constraints.
constexpr int32_t kOutlevSolution = 5;
constexpr int32_t kOutlevMultipliers = 6;

// The context whose CSV file receives the line: a sub-instance of a meta-solver writes into its
// master's file (the first field of the link record behind userParams).
OBX_context *csvTarget(OBX_context *ctx) {
  const bool subInstance = ctx->isMultistartSub || ctx->isMultiAlgSub || ctx->isTunerSub;
  if (!subInstance || ctx->userParams == nullptr) return ctx;
  // userParams is read as a pointer to a record that begins with the master's context pointer.
  // That field has to stay first in the link record, or a wrong address is used here.
  OBX_context *master = *static_cast<OBX_context *const *>(ctx->userParams);
  return master ? master : ctx;
}

void printMultistartLine(OBX_context *ctx, int32_t code) {
  if (code == 0) {
    // An fstopval smaller in size than objrange is taken as a stopping value in use, so the solve
    // may have ended at a satisfactory point. With objrange = 1e20, an fstopval of -5 gives the
    // first message and one of 1e20 the second.
    if (ctx->objrange > fabs(ctx->fstopval))
      logPrintf(ctx, "MULTISTART: Best optimal or satisfactory solution is returned.\n");
    else
      logPrintf(ctx, "MULTISTART: Best locally optimal solution is returned.\n");
  } else if (ctx->msFeasibleFound) {
    logPrintf(ctx, "MULTISTART: Best feasible solution estimate is returned.\n");
  } else {
    logPrintf(ctx, "MULTISTART: Least infeasible point is returned.\n");
  }
}

// Names are optional as a whole and one by one, and n may exceed the user's own count. The callers
// fall back to the index form, such as x[7], when this is false.
bool haveName(char *const *names, int32_t count, int32_t index) {
  return names && index < count && names[index];
}

void printTimes(OBX_context *ctx) {
  const TimerBlock *timers = ctx->timers;
  float wall;
  float cpu;
  // Multistart is tested first, so a multistart run that uses the multi-algorithm reports the time
  // of the whole multistart and not of one part.
  if (ctx->ms_enable == 1) {
    wall = wallTimerElapsed(timers, kWallMultistart);
    cpu = cpuTimerElapsed(timers, kCpuMultistart);
  } else if (ctx->algorithmUsed == kAlgorithmMulti) {
    wall = wallTimerElapsed(timers, kWallMultiAlg);
    cpu = cpuTimerElapsed(timers, kCpuMultiAlg);
  } else {
    wall = wallTimerElapsed(timers, kWallSolve);
    cpu = cpuTimerElapsed(timers, kCpuSolve);
  }
  logPrintf(ctx, "Total program time (secs)           =  %12.5f (%10.3f CPU time)\n", wall, cpu);
  // The evaluation time is read directly from the timer block, so the missing block has to be
  // handled here; it prints as 0.
  logPrintf(ctx, "Time spent in evaluations (secs)    =  %12.5f\n",
            timers ? timers->wallTotal[kWallAllEvals] : 0.0f);
}

void printStatistics(OBX_context *ctx, double obj, double absFeas, double relFeas, double absOpt,
                     double relOpt) {
  logPrintf(ctx, "\n");
  logPrintf(ctx, "Final Statistics\n");
  logPrintf(ctx, "----------------\n");
  logPrintf(ctx, "Final objective value               = %22.14e\n", obj);
  logPrintf(ctx, "Final feasibility error (abs / rel) =   %8.2e / %8.2e\n", absFeas, relFeas);
  logPrintf(ctx, "Final optimality error  (abs / rel) =   %8.2e / %8.2e\n", absOpt, relOpt);
  logPrintf(ctx, "# of iterations                     = %10d \n", ctx->numIters);
  logPrintf(ctx, "# of CG iterations                  = %10d \n", ctx->numCGIters);
  // Both branches read the same two counters; for a least-squares model they are merely labelled
  // as residuals and Jacobians.
  if (ctx->isLsq == 1) {
    logPrintf(ctx, "# of residual evaluations           = %10d\n", ctx->numFCEvals);
    logPrintf(ctx, "# of Jacobian evaluations           = %10d\n", ctx->numGAEvals);
  } else {
    logPrintf(ctx, "# of function evaluations           = %10d\n", ctx->numFCEvals);
    logPrintf(ctx, "# of gradient evaluations           = %10d\n", ctx->numGAEvals);
  }
  // Only the modes with exact second derivatives have such a count to show. Under any other
  // Hessian option the line is left out.
  if (ctx->hessoptUsed == kHessExact)
    logPrintf(ctx, "# of Hessian evaluations            = %10d\n", ctx->numHEvals);
  else if (ctx->hessoptUsed == kHessVectorExact)
    logPrintf(ctx, "# of Hessian-vector product evals   = %10d\n", ctx->numHVEvals);
  printTimes(ctx);
}

void printSolutionVector(OBX_context *ctx, int32_t n, const double *x) {
  logPrintf(ctx, "\n");
  logPrintf(ctx, "Solution Vector\n");
  logPrintf(ctx, "---------------\n");
  for (int32_t j = 0; j < n; j++) {
    if (haveName(ctx->app_varNames, ctx->app_n, j))
      logPrintf(ctx, "%15s = %19.11e\n", ctx->app_varNames[j], x[j]);
    else
      logPrintf(ctx, "x[%8d] = %19.11e\n", j, x[j]);
  }
}

// lambda holds m + n entries, the constraints first and then the variables.
void printVectorsWithMultipliers(OBX_context *ctx, int32_t n, int32_t m, const double *x,
                                 const double *c, const double *lambda) {
  // Without constraints the first table is dropped and c is never read, which is why printFinal
  // accepts a null c when m is 0.
  if (m > 0) {
    logPrintf(ctx, "\n");
    logPrintf(ctx, "Constraint Vector \t\t     Lagrange Multipliers\n");
    logPrintf(ctx, "----------------- \t\t     ---------------------\n");
    for (int32_t i = 0; i < m; i++) {
      if (haveName(ctx->app_conNames, ctx->app_m, i))
        logPrintf(ctx, "%15s = %19.11e,  lambda[%8d] = %19.11e\n", ctx->app_conNames[i], c[i], i,
                  lambda[i]);
      else
        logPrintf(ctx, "c[%8d] = %19.11e,   lambda[%8d] = %19.11e\n", i, c[i], i, lambda[i]);
    }
  }
  logPrintf(ctx, "\n");
  logPrintf(ctx, "Solution Vector\n");
  logPrintf(ctx, "---------------\n");
  for (int32_t j = 0; j < n; j++) {
    // The multiplier of variable j follows the m constraint entries: with m = 3, variable 2 uses
    // lambda[5]. The sum is formed in 64 bits because two 32-bit counts can exceed the 32-bit
    // range, for example 2000000000 + 1000000000.
    const int64_t k = static_cast<int64_t>(m) + j;
    if (haveName(ctx->app_varNames, ctx->app_n, j))
      logPrintf(ctx, "%15s = %19.11e,  lambda[%8lld] = %19.11e\n", ctx->app_varNames[j], x[j],
                static_cast<long long>(k), lambda[k]);
    else
      logPrintf(ctx, "x[%8d] = %19.11e,   lambda[%8lld] = %19.11e\n", j, x[j],
                static_cast<long long>(k), lambda[k]);
  }
}

}  // namespace

// csvFlag and statsFlag switch the CSV line and the statistics independently of each other. x, c
// and lambda may be null, in which case the vectors that need them are left out.
void printFinal(OBX_context *ctx, int32_t csvFlag, int32_t code, int32_t n, int32_t m,
                const double *x, double obj, double absFeasError, double feasErrorScale,
                double absOptError, double optErrorScale, const double *c, const double *lambda,
                int32_t statsFlag) {
  // Both scales must be non-zero. An absolute error of 1e-3 with a scale of 100 becomes 1e-5.
  const double relFeasError = absFeasError / feasErrorScale;
  const double relOptError = absOptError / optErrorScale;
  // This stands before the outlev test so that a silent solve still gets its CSV line.
  if (csvFlag) {
    OBX_context *target = csvTarget(ctx);
    // The option is read from the context that owns the file, so for a sub-instance the master's
    // setting decides.
    if (target->out_csvinfo) {
#pragma omp critical(ombrix_csv)
      // The critical section lets one thread at a time write here, since sub-instances running in
      // parallel may share the master's file.
      writeCsvLine(target, ctx, csvFlag, code, obj, absFeasError, relFeasError, absOptError,
                   relOptError);
    }
  }
  if (ctx->outlev == 0) return;
  logPrintf(ctx, "\n");
  if (ctx->ms_enable == 1) printMultistartLine(ctx, code);
  // A mixed-integer solve ends its report here, after the multistart line if there is one.
  if (ctx->isMip) return;
  printExitMessage(ctx, code);
  // The hints follow the exit message, and depend on ctx->returnCode rather than on the code
  // argument.
  if (ctx->out_hints == 1) printFinalHints(ctx);
  if (statsFlag) {
    printStatistics(ctx, obj, absFeasError, relFeasError, absOptError, relOptError);
    if (ctx->outlev == kOutlevSolution && x)
      printSolutionVector(ctx, n, x);
    else if (ctx->outlev >= kOutlevMultipliers && x && lambda && (m == 0 || c))
      printVectorsWithMultipliers(ctx, n, m, x, c, lambda);
  }
  logPrintf(ctx, "\n");
  // The precision only cuts the string. A wider rule needs a longer string as well as a larger
  // kClosingRuleWidth.
  logPrintf(ctx, "%.*s\n", kClosingRuleWidth,
            "===============================================================================");
  logPrintf(ctx, "\n");
}
