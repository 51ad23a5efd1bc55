// Profile reports written into the debug files when an algorithm ends: processor, timings of
// the whole solve and of the algorithm's parts, and its counters.
#include "core/profile_report.h"

#include "core/timers.h"
#include "core/version.h"

namespace {

// Closes the headings of both reports and also their last section, so a change here shows in each
// of those places.
const char *const kDashLine = "---------------------------------------\n";

// Reads one accumulated wall time. A context without timers yields 0, so the report lines that go
// through here still print.
float wallTotal(const OBX_context *ctx, int slot) {
  return ctx->timers ? ctx->timers->wallTotal[slot] : 0.0f;
}

// 100 · time / real in single precision (0/0 gives a NaN, as the report shows it).
float percentOf(float time, float real) { return 100.0f * time / real; }

// Converts both operands before dividing, since integer division would drop the fraction: 3 and 4
// give 0.75, not 0. A zero divisor does not trap in floating point but yields an infinity or a
// NaN, so callers that want a plain 0 must test for it first.
float quotient(int32_t a, int32_t b) { return static_cast<float>(a) / static_cast<float>(b); }

// One "time / count (share)" line of the evaluation times; a zero count shows no time.
void evalLine(FILE *f, const char *format, float time, int32_t count, float real) {
  // The format must take a floating-point value, an integer and a floating-point value, in that
  // order. With a zero count both the time and the share print as 0, which also avoids dividing by
  // real.
  const float shown = count > 0 ? time : 0.0f;
  fprintf(f, format, shown, count, count > 0 ? percentOf(time, real) : 0.0f);
}

// Maps a branch number, counted from 1, to its name: 1 is "off" and 10 reads kNames[9], "AVX2".
// Numbers outside 1 to 14 return null, and writeCpuInfo then prints the bare number. A name added
// to the table needs the upper limit raised with it.
const char *branchName(int32_t branch) {
  static const char *const kNames[] = {"off",   "auto",  "compatible", "SSE2",       "SSE3",
                                       "SSSE3", "SSE41", "SSE42",      "AVX",        "AVX2",
                                       "AVX512_MIC", "AVX512", "AVX512_MIC_E1", "AVX512_E1"};
  return branch >= 1 && branch <= 14 ? kNames[branch - 1] : nullptr;
}

}  // namespace

// Date and compiler version are macros fixed when this source file is compiled, so the banner
// changes only when it is recompiled. The platform is literal text and is not detected.
void writeBuildBanner(FILE *file) {
  fprintf(file, "Built %s", __DATE__);
  fputs(" for Linux (x86 64-bit)", file);
  fprintf(file, ", gcc %d.%d", __GNUC__, __GNUC_MINOR__);
  fputc('\n', file);
  fflush(file);
}

// The context parameter is unnamed because the block depends on cpu alone. A null cpu skips the
// whole block, heading included, and the report goes on with its next section. The file itself is
// not checked here; the report writers test it before they call.
void writeCpuInfo(OBX_context *, const CpuInfo *cpu, FILE *file) {
  if (cpu == nullptr) return;
  fputs("CPU information\n", file);
  fputs(kDashLine, file);
  fprintf(file, "vendor: %s\n", cpu->vendor);
  fprintf(file, "model:  %s\n", cpu->model);
  // The two vendor flags print only when set, whereas the instruction-set flags below print in any
  // case, zeros included.
  if (cpu->isIntel) fprintf(file, "isIntel: %d\n", cpu->isIntel);
  if (cpu->isAMD) fprintf(file, "isAMD:   %d\n", cpu->isAMD);
  fprintf(file, "Number of processors = %d\n", cpu->numProcessors);
  fprintf(file, "Hyper threaded: %d\n", cpu->hyperThreaded);
  fprintf(file, "SSE:    %d\n", cpu->sse);
  fprintf(file, "SSE2:   %d\n", cpu->sse2);
  fprintf(file, "SSE3:   %d\n", cpu->sse3);
  fprintf(file, "SSE41:  %d\n", cpu->sse41);
  fprintf(file, "SSE42:  %d\n", cpu->sse42);
  fprintf(file, "AVX:    %d\n", cpu->avx);
  fprintf(file, "AVX2:   %d\n", cpu->avx2);
  const char *name = branchName(cpu->cbwrBranch);
  if (name)
    fprintf(file, "branch: %s (%d)\n", name, cpu->cbwrBranch);
  else
    fprintf(file, "branch: %d\n", cpu->cbwrBranch);
  fputc('\n', file);
}

void printTimingTotals(OBX_context *ctx, FILE *file) {
  const float real = wallTimerElapsed(ctx->timers, kWallSolve);
  fprintf(file, "Total solution time (real) ............ %12.5f  (CPU time = %8.3f)\n", real,
          cpuTimerElapsed(ctx->timers, kCpuSolve));
  const float evals = wallTotal(ctx, kWallAllEvals);
  fprintf(file, "Total evaluation time ................. %12.5f           (%4.1f%% real time)\n",
          evals, percentOf(evals, real));
  const float fc = wallTotal(ctx, kWallFuncEval);
  fprintf(file, "  Function/constraint eval time/count . %12.5f /%7d  (%4.1f%% )\n", fc,
          ctx->numFCEvals, percentOf(fc, real));
  const float ga = wallTotal(ctx, kWallGradEval);
  fprintf(file, "  Gradient/Jacobian eval time/count ... %12.5f / %6d  (%4.1f%% )\n", ga,
          ctx->numGAEvals, percentOf(ga, real));
  // One timer slot feeds both Hessian lines. evalLine blanks the line whose count is zero, so a
  // solve that uses only one form shows the time beside that form alone.
  const float hess = wallTotal(ctx, kWallHessEval);
  evalLine(file, "  Hessian evaluation time/count ....... %12.5f / %6d  (%4.1f%% )\n", hess,
           ctx->numHEvals, real);
  evalLine(file, "  Hessian-vector eval time/count ...... %12.5f / %6d  (%4.1f%% )\n", hess,
           ctx->numHVEvals, real);
  // The internal evaluation time, like the load time further down, is printed only when newApi is
  // set.
  if (ctx->newApi)
    fprintf(file, "Internal evaluation time .............. %12.5f\n",
            wallTotal(ctx, kWallInternalEval));
  const float blas = wallTotal(ctx, kWallBlas);
  fprintf(file, "Total BLAS calls time/count ........... %12.5f /%d  (%4.1f%% )\n", blas,
          ctx->blasCallCount, percentOf(blas, real));
  const float linpack = wallTotal(ctx, kWallLinpack);
  fprintf(file, "Total LINPACK calls time/count ........ %12.5f /%7d  (%4.1f%% )\n", linpack,
          ctx->linpackCallCount, percentOf(linpack, real));
  const float presolve = wallTotal(ctx, kWallPresolve);
  fprintf(file, "Presolve time ......................... %12.5f /         (%4.1f%% )\n", presolve,
          percentOf(presolve, real));
  if (ctx->newApi)
    fprintf(file, "Load time ............................. %12.5f\n",
            wallTotal(ctx, kWallModelLoad));
  fprintf(file, "Setup time ............................ %12.5f\n", wallTotal(ctx, kWallSetup));
  // Flushing here puts the totals into the file before the caller adds the algorithm's own lines.
  fflush(file);
}

// Writes the sections in a fixed order: title, processor, shared timing block, barrier timings,
// counters. It flushes at the end but does not close the file, which stays with the caller.
void writeBarrierReport(OBX_context *ctx, FILE *file) {
  if (file == nullptr) return;
  fprintf(file, "%s (Barrier Algorithm)\n\n", releaseText());
  writeCpuInfo(ctx, ctx->cpuInfo, file);
  fputs("Timing information\n", file);
  fputs(kDashLine, file);
  printTimingTotals(ctx, file);

  fprintf(file, "Time solving Normal subproblem ........ %12.5f\n",
          wallTotal(ctx, kWallNormalStep));
  fprintf(file, "Time solving Tangential subproblem .... %12.5f\n",
          wallTotal(ctx, kWallTangentialStep));
  fprintf(file, "Time computing LS multipliers ......... %12.5f\n",
          wallTotal(ctx, kWallLsqMultipliers));
  // Ties a format to its timer slot and counter, so that one loop can print all the rows. Each
  // format must take a floating-point value and then an integer, because the loop passes exactly
  // these two arguments.
  struct Measure {
    const char *format;
    int slot;
    int32_t count;
  };
  // The counters are copied when the table is built, while the times are read in the loop. The
  // rows print in table order, so moving an entry moves its line in the report.
  const Measure measures[] = {
      {"Av Product time/count ................. %12.5f / %6d\n", kWallJacVec, ctx->numAvProducts},
      {"ATv Product time/count ................ %12.5f / %6d\n", kWallJacTransVec,
       ctx->numATvProducts},
      {"ATA Product time/count ................ %12.5f / %6d\n", kWallJtjProduct,
       ctx->numATAProducts},
      {"Hv Product time/count ................. %12.5f / %6d\n", kWallHessVec, ctx->numHvProducts},
      {"AUG Form time/count ................... %12.5f / %6d\n", kWallAugForm, ctx->numAugForms},
      {"AUG Analyze time/count ................ %12.5f / %6d\n", kWallAugAnalyze,
       ctx->numAugAnalyses},
      {"AUG Factorization time/count .......... %12.5f / %6d\n", kWallAugFactor,
       ctx->numAugFactors},
      {"AUG Backsolve time/count .............. %12.5f / %6d\n", kWallAugSolve, ctx->numAugSolves},
      {"KKT Form time/count ................... %12.5f / %6d\n", kWallKktForm, ctx->numKktForms},
      {"KKT Analyze time/count ................ %12.5f / %6d\n", kWallKktAnalyze,
       ctx->numKktAnalyses},
      {"KKT Factorization time/count .......... %12.5f / %6d\n", kWallKktFactor,
       ctx->numKktFactors},
      {"KKT Backsolve time/count .............. %12.5f / %6d\n", kWallKktSolve, ctx->numKktSolves},
  };
  for (const Measure &m : measures) fprintf(file, m.format, wallTotal(ctx, m.slot), m.count);

  fputs("\nCounters\n", file);
  fputs(kDashLine, file);
  fprintf(file, "# Major Iterations (barrier) ...........%10d\n", ctx->numIters);
  fprintf(file, "# Minor Iterations (barrier) ...........%10d\n", ctx->numMinorIters);
  fprintf(file, "# Major Fixed Iterations (barrier) .....%10d\n", ctx->numMajorFixedIters);
  fprintf(file, "# Minor Fixed Iterations (barrier) .....%10d\n", ctx->numMinorFixedIters);
  fprintf(file, "%% Major Fixed Iterations (barrier) .....%6.2f\n",
          quotient(ctx->numMajorFixedIters, ctx->numIters));
  fprintf(file, "%% Minor Fixed Iterations (barrier) .....%6.2f\n",
          quotient(ctx->numMinorFixedIters, ctx->numMinorIters));
  fprintf(file, "# Restoration Iterations (barrier) .....%10d\n", ctx->numRestorationIters);
  fprintf(file, "%% Restoration Iterations (barrier) .....%6.2f\n",
          quotient(ctx->numRestorationIters, ctx->numIters));
  fprintf(file, "# Hessian Perturbations (barrier) ......%10d\n", ctx->numHessPerturbations);
  fputs(kDashLine, file);
  fflush(file);
}

// The two files are independent: either may be null, and the other part is still written in full.
void writeActiveSetReport(OBX_context *ctx, FILE *report, FILE *lpFile) {
  if (report) {
    fprintf(report, "%s (Active-Set Algorithm)\n\n", releaseText());
    writeCpuInfo(ctx, ctx->cpuInfo, report);
    fputs("Timing information\n", report);
    fputs(kDashLine, report);
    printTimingTotals(ctx, report);
    // A separate reading of the solve timer from the one inside printTimingTotals. It is the
    // divisor for the three subproblem shares below.
    const float real = wallTimerElapsed(ctx->timers, kWallSolve);
    const float lp = wallTotal(ctx, kWallLpSolve);
    const float eqp = wallTotal(ctx, kWallEqpSolve);
    const float iqp = wallTotal(ctx, kWallIqpSolve);
    fprintf(report, "LP solve time/count ................... %12.5f / %6d  (%4.1f%% )\n", lp,
            ctx->numLpSolves, percentOf(lp, real));
    fprintf(report, "EQP solve time/count .................. %12.5f / %6d  (%4.1f%% )\n", eqp,
            ctx->numEqpSolves, percentOf(eqp, real));
    fprintf(report, "IQP solve time/count .................. %12.5f / %6d  (%4.1f%% )\n", iqp,
            ctx->numIqpSolves, percentOf(iqp, real));
    // The analysis and factorization lines use the same timer slots and counters as the AUG lines
    // of the barrier report, under other labels.
    fprintf(report, "Analyze time/count (MA27AD) ........... %12.5f / %6d\n",
            wallTotal(ctx, kWallAugAnalyze), ctx->numAugAnalyses);
    fprintf(report, "Factorization time/count (MA27BD) ..... %12.5f / %6d\n",
            wallTotal(ctx, kWallAugFactor), ctx->numAugFactors);
    fprintf(report, "Time computing LS multipliers ......... %12.5f\n",
            wallTotal(ctx, kWallLsqMultipliers));
    fprintf(report, "Line search time ...................... %12.5f\n",
            wallTotal(ctx, kWallLineSearch));
    fputs(kDashLine, report);
    fflush(report);
  }
  if (lpFile) {
    const int32_t lpIters = ctx->numLpIters;
    // Without LP iterations there is nothing to divide by, so both shares are set to 0 rather than
    // left to become a NaN.
    const float penaltyShare = lpIters > 0 ? quotient(ctx->numPenaltyLpIters, lpIters) : 0.0f;
    const float cauchyShare = lpIters > 0 ? quotient(ctx->numCauchyLpIters, lpIters) : 0.0f;
    fputs("\n-----------------------------------------------------\n", lpFile);
    fprintf(lpFile, "Total IQP subproblems               %8d\n", ctx->numIqpSolves);
    fprintf(lpFile, "Total IQP iterations                %8d\n", ctx->numIqpIters);
    // LP and IQP solve counts are the same counters as in the report above, so the two files agree
    // on them.
    fprintf(lpFile, "Total LP subproblems                %8d\n", ctx->numLpSolves);
    fprintf(lpFile, "Total LP iterations                 %8d\n", lpIters);
    fprintf(lpFile, "Extra LP solves (penalty)           %8d\n", ctx->numPenaltyLpSolves);
    fprintf(lpFile, "Extra LP iters  (penalty) / percent %8d / %6.2f\n", ctx->numPenaltyLpIters,
            penaltyShare);
    fprintf(lpFile, "Extra LP solves (cauchy)            %8d\n", ctx->numCauchyLpSolves);
    fprintf(lpFile, "Extra LP iters  (cauchy)  / percent %8d / %6.2f\n", ctx->numCauchyLpIters,
            cauchyShare);
    fputs("-----------------------------------------------------\n", lpFile);
    fflush(lpFile);
  }
}

// A null set of files writes nothing; a set whose summary slot is null is caught by
// writeBarrierReport.
void writeBarrierProfile(OBX_context *ctx, BarrierDebugFiles *files) {
  if (files) writeBarrierReport(ctx, files->files[kBarDebugSummary]);
}

// Either slot may be null, since writeActiveSetReport tests the two files separately.
void writeActiveSetProfile(OBX_context *ctx, ActiveSetDebugFiles *files) {
  if (files) writeActiveSetReport(ctx, files->files[kAsDebugSummary], files->files[kAsDebugLp]);
}
