// The tuner: the same problem solved once for each combination of a set of option values, the
// best run handed back as the result of the solve, every run and per-value statistics reported.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "core/timers.h"
#include "options/option_record.h"
#include "options/tuner_file.h"

// Statistics of one value slot of the tuner table, after the value itself.
enum TunerSlotField {
  kTunerValue = 0,
  kTunerSumTime = 1,
  kTunerSumEvals = 2,
  kTunerSumIters = 3,
  kTunerOptimalRuns = 4,
  kTunerFeasibleRuns = 5,
  kTunerSumGaps = 6,
  kTunerRuns = 7,
  kTunerSumNodes = 8,
};

struct TunerRun {
  int32_t state;  // 1 while runs are handed out, 2 once no further run may start
  int32_t timeLimitHit;  // the runs were stopped by the tuner's time limits
  int64_t numCombinations;
  int64_t runsDone;
  int64_t feasibleRuns;
  int32_t optimalFound;
  int32_t feasibleFound;
  double bestObj;
  double *bestX;        // n, starting as the caller's x
  double *bestLambda;   // n + m (n for least squares)
  double *bestCons;     // m (the residuals for least squares)
  double *bestObjGrad;  // n
  double bestAbsFeas;
  double bestFeasScale;
  double bestAbsOpt;
  double bestOptScale;
  double bestCpuTime;
  double bestRealTime;
  int32_t bestStatus;
  int64_t bestRun;
  OptionRecord bestOptions;
  int32_t totalIters;
  int32_t totalMinorIters;
  int32_t totalCGIters;
  int32_t totalFCEvals;
  int32_t totalGAEvals;
  int32_t totalHEvals;
  int32_t totalHVEvals;
  float subEvalTime;
  double bestRelaxBound;
  double bestAbsGap;
  double bestRelGap;
  int32_t bestNodes;
  int32_t bestSubSolves;
};

// Creates the run record, builds the default tuning set when no tuner file was loaded and
// counts the combinations. 0, or -1 with return code -525 when the count overflows 64 bits.
int tunerBuildCombinations(OBX_context *ctx, TunerRun **run);
void tunerFreeRun(TunerRun **run);

// Value slot of table entry i in combination c: floor(c / stride) mod count, the division in
// double precision (exact up to 2^53 combinations).
int64_t tunerValueIndex(const TunerTable *table, int32_t i, int64_t c);
// Whether entry i applies to a run of algorithm a with value slot k ("bar_" names not to the
// active-set algorithms, "act_" names not to the interior-point ones, linsolver 1 never);
// hessopt 4 and 5 are not set for algorithms 1 and 4 but still counted in the statistics.
bool tunerEntryApplies(const TunerTable *table, int32_t i, int64_t k, int32_t a,
                       bool statistics = false);
// A mixed-integer problem solved by branch and bound.
bool tunerTreeMip(const OBX_context *ctx);

// Applies combination c to the sub-context; 1 when it repeats an earlier run and is skipped.
int tunerSetOptions(OBX_context *master, OBX_context *sub, TunerRun *run, int64_t c,
                    int32_t *algorithm);

// Judges one finished run (inside the critical section tunersol).
void tunerUpdateBest(OBX_context *master, OBX_context *sub, int64_t runNumber, int32_t algorithm,
                     int32_t status, const double *x, double obj, double feasAbs, double feasRel,
                     double optAbs, double optRel, double cpuTime, double realTime,
                     const double *lambda, const double *c, TunerRun *run);

// Reports (tuner_report.cpp).
int tunerPrintf(FILE *file, const char *format, ...) __attribute__((format(printf, 2, 3)));
void tunerPrintHeaders(OBX_context *master, FILE *summary, FILE *csv, int team);
struct TunerRunLine {
  int64_t runNumber;
  int32_t status;
  double obj;
  double feasError, optError;     // continuous layout
  int32_t evals;
  double relaxBound, relGap;      // tree MIP
  uint32_t nodes;
  double realTime;
};
void tunerPrintRunLine(OBX_context *master, int64_t c, const TunerRunLine &line, FILE *summary,
                       FILE *csv);
// 1 when the tuner is over (reason, copy-back into the master and final report done), else 0.
int tunerPrintSummary(OBX_context *master, TunerRun *run, int32_t *counters, TimerBlock *timers,
                      FILE *summary, FILE *csv);
void tunerPrintBest(OBX_context *master, TunerRun *run, FILE *csv);
