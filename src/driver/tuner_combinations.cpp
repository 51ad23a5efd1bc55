// The tuner's option combinations: the default tuning set, the count of combinations, the
// mapping of a combination to option values, and the judging of one finished run.
#include <float.h>
#include <math.h>
#include <string.h>
#include <strings.h>

#include "core/log.h"
#include "core/memory.h"
#include "driver/meta_worker.h"
#include "driver/multistart.h"
#include "driver/sub_instance.h"
#include "driver/tuner.h"
#include "ombrix.h"
#include "options/option_parser.h"

namespace {

// Status held by the run record until a first run has been judged.
constexpr int32_t kNoResult = -200;
constexpr int32_t kMipMethodMisqp = 3;
constexpr int32_t kTooManyCombinations = -525;

void addEntry(TunerTable *table, const char *name, int64_t kind,
              std::initializer_list<double> values) {
  appendTunerRow(table, name, kind, values.begin(), static_cast<int>(values.size()));
}

bool algorithmIn(int32_t a, std::initializer_list<int32_t> set) {
  for (int32_t v : set)
    if (a == v) return true;
  return false;
}

// An option gets a row only while the context holds the value tested here, so one set to something
// else keeps its setting in every run. Several rows also depend on the algorithm, as some options
// are tuned only for certain algorithms.
void buildContinuousSet(OBX_context *ctx, TunerTable *t) {
  const int32_t a = ctx->algorithm;
  const bool direct = algorithmIn(a, {0, 1, 5});
  const bool barrier = algorithmIn(a, {1, 2});
  if (ctx->barDirectintervalUsed == 10 && direct)
    addEntry(t, "bar_directinterval", kKindInt, {0, 10});
  if (ctx->bar_murule == 0 && direct) addEntry(t, "bar_murule", kKindInt, {1, 4, 5});
  if (ctx->bar_murule == 0 && a == 2) addEntry(t, "bar_murule", kKindInt, {1, 2});
  if (ctx->bar_feasible == 0 && barrier) addEntry(t, "bar_feasible", kKindInt, {0, 1, 2});
  if (ctx->bar_penaltycons == -1 && barrier) addEntry(t, "bar_penaltycons", kKindInt, {0, 2});
  if (ctx->bar_switchrule == -1 && barrier) addEntry(t, "bar_switchrule", kKindInt, {0, 2});
  if (ctx->linsolver == 0 || ctx->linsolver == 1)
    addEntry(t, "linsolver", kKindInt, {2, 4, 5, 6});
  if (ctx->honorbnds == 2 && barrier) addEntry(t, "honorbnds", kKindInt, {0, 1, 2});
  if ((ctx->gradopt == 2 || ctx->gradopt == 3) && ctx->findiff_relstepsize == 0.0)
    addEntry(t, "findiff_relstepsize", kKindDouble, {0, 0.001});
  // This row must be added last, because tunerSetOptions reads the algorithm from the last row
  // when algorithmRowFlag is set. An algorithm already chosen becomes a row with one value, which
  // leaves the number of combinations unchanged; a value outside 1 to 4 becomes 1.
  if (a == 0 || a == 5)
    addEntry(t, "algorithm", kKindInt, {1, 2, 3, 4});
  else
    addEntry(t, "algorithm", kKindInt, {static_cast<double>(a >= 1 && a <= 4 ? a : 1)});
  t->algorithmRowFlag = 1;
}

void buildMipSet(OBX_context *ctx, TunerTable *t) {
  if (ctx->mip_branchrule == 0) addEntry(t, "mip_branchrule", kKindInt, {1, 2, 3});
  if (ctx->mip_heuristic == -1) addEntry(t, "mip_heuristic", kKindInt, {2, 3});
  if (ctx->mip_knapsack == 1) addEntry(t, "mip_knapsack", kKindInt, {0, 1});
  if (ctx->mip_selectrule == 0) addEntry(t, "mip_selectrule", kKindInt, {1, 2, 3});
  if (ctx->mip_method == kMipMethodMisqp && (ctx->gradopt == 2 || ctx->gradopt == 3) &&
      ctx->findiff_relstepsize == 0.0)
    addEntry(t, "findiff_relstepsize", kKindDouble, {0, 0.001});
  // Without an algorithm row, tunerSetOptions uses the algorithm of the sub-context.
  t->algorithmRowFlag = 0;
}

// The product of the value counts, checked: false when it does not fit a signed 64-bit count.
bool countCombinations(const TunerTable *t, int64_t *count) {
  // An empty table gives 1, and value counts 3, 2 and 4 give 24. On overflow *count is left as it
  // was.
  int64_t product = 1;
  for (int32_t i = 0; i < t->numOptions; i++)
    if (__builtin_mul_overflow(product, t->rows[i].numValues, &product)) return false;
  *count = product;
  return true;
}

// The string members of an option record share the strings of the context it was taken from:
// those of a sub-context go with it, so a record kept beyond the run points to the master's.
template <class T>
void keepMasterString(T &, const T &) {}
// Overload resolution prefers this function for char * members, while the empty template above
// takes members of the other types.
void keepMasterString(char *&recorded, char *const &master) { recorded = master; }

// The values come from the sub-context and the string pointers from the master, so both records
// are filled before the member macro walks over the names.
void recordRunOptions(OBX_context *master, OBX_context *sub, OptionRecord *record) {
  copyOptionsToRecord(sub, record);
  OptionRecord own;
  copyOptionsToRecord(master, &own);
#define KEEP_MASTER_STRING(type, name) keepMasterString(record->name, own.name);
  OPTION_RECORD_MEMBERS(KEEP_MASTER_STRING)
#undef KEEP_MASTER_STRING
}

// The comparison is strict, so on equal objectives the earlier run stays best; a goal other than 0
// or 1 never prefers a new run.
bool better(const OBX_context *master, double obj, double best) {
  if (master->app_objGoal == 0) return obj < best;
  if (master->app_objGoal == 1) return obj > best;
  return false;
}

}  // namespace

bool tunerTreeMip(const OBX_context *ctx) {
  return ctx->isMip && ctx->mip_method != kMipMethodMisqp;
}

// The table is read like a number with mixed digits, each row being one digit. With stride 2 and 3
// values, combinations 0 to 5 give the indices 0, 0, 1, 1, 2, 2, and combination 6 starts again at
// 0.
int64_t tunerValueIndex(const TunerTable *table, int32_t i, int64_t c) {
  const TunerRow &row = table->rows[i];
  const double q = floor(static_cast<double>(c) / static_cast<double>(row.stride));
  return static_cast<int64_t>(fmod(q, static_cast<double>(row.numValues)));
}

// Names are compared without regard to case. The algorithm passed in must be the one of the run
// being set up or judged, since the same row can apply to one combination and not to the next.
bool tunerEntryApplies(const TunerTable *table, int32_t i, int64_t k, int32_t a,
                       bool statistics) {
  const TunerRow &row = table->rows[i];
  const double value = row.slots[k][kTunerValue];
  if (strncasecmp(row.name, "bar_", 4) == 0 && (a == 3 || a == 4)) return false;
  if (strncasecmp(row.name, "act_", 4) == 0 && (a == 1 || a == 2)) return false;
  if (!statistics && strcasecmp(row.name, "hessopt") == 0 && (value == 4 || value == 5) &&
      (a == 1 || a == 4))
    return false;
  if (strcasecmp(row.name, "linsolver") == 0 && value == 1) return false;
  return true;
}

int tunerBuildCombinations(OBX_context *ctx, TunerRun **runPtr) {
  TunerRun *run = nullptr;
  allocMemory(ctx, &run, sizeof(TunerRun));
  memset(run, 0, sizeof(*run));
  *runPtr = run;
  const uint64_t n = static_cast<uint64_t>(ctx->app_n);
  allocDoubleArray(ctx, &run->bestX, n);
  allocDoubleArray(ctx, &run->bestLambda, static_cast<uint64_t>(msNumMultipliers(ctx)));
  allocDoubleArray(ctx, &run->bestCons, static_cast<uint64_t>(msNumCons(ctx)));
  allocDoubleArray(ctx, &run->bestObjGrad, n);
  if (n > 0) memcpy(run->bestX, ctx->app_x, n * sizeof(double));
  run->state = 1;
  // The objective starts at the worst end of the range for the goal: -objrange when maximising,
  // +objrange otherwise.
  run->bestObj = ctx->app_objGoal == 1 ? -ctx->objrange : ctx->objrange;
  run->bestAbsFeas = DBL_MAX;
  run->bestFeasScale = 1.0;
  run->bestAbsOpt = DBL_MAX;
  run->bestOptScale = 1.0;
  run->bestCpuTime = -1.0;
  run->bestRealTime = -1.0;
  run->bestStatus = kNoResult;
  run->bestRelaxBound = run->bestAbsGap = run->bestRelGap = DBL_MAX;
  // Until a run is judged best, the record holds the master's own options.
  copyOptionsToRecord(ctx, &run->bestOptions);

  // A table loaded from a file is kept as it is. Otherwise the old rows are cleared first, so that
  // a second solve does not append the default set to the previous one.
  if (ctx->tunerTable == nullptr || ctx->tunerTable->fileLoaded == 0) {
    clearTunerTable(ctx);
    ctx->tunerTable->maxValueCount = 10;
    if (ctx->isMip)
      buildMipSet(ctx, ctx->tunerTable);
    else
      buildContinuousSet(ctx, ctx->tunerTable);
  }
  TunerTable *t = ctx->tunerTable;
  // Only the statistics are zeroed, not the value in front of them, so a table used again starts
  // with fresh sums.
  for (int32_t i = 0; i < t->numOptions; i++)
    for (int64_t k = 0; k < t->rows[i].numValues; k++)
      for (int f = kTunerValue + 1; f < kTunerSlotSize; f++) t->rows[i].slots[k][f] = 0.0;
  int64_t count = 0;
  // The table then reports 0 combinations while the run record keeps 1; the caller must look at
  // the -1 result, not at the counts.
  if (!countCombinations(t, &count)) {
    t->numCombinations = 0;
    run->numCombinations = 1;
    logPrintf(ctx, "\nERROR: The number of tuner option combinations exceeds LONG_MAX=%lld.\n",
              static_cast<long long>(INT64_MAX));
    logPrintf(ctx, "       Please decrease the number of options for tuning.\n\n");
    ctx->returnCode = kTooManyCombinations;
    return -1;
  }
  t->numCombinations = count;
  // A row without values makes the product 0, but the run record still counts at least one
  // combination.
  run->numCombinations = count > 1 ? count : 1;
  return 0;
}

void tunerFreeRun(TunerRun **runPtr) {
  TunerRun *run = *runPtr;
  if (run == nullptr) return;
  freeDoubleArray(&run->bestX);
  freeDoubleArray(&run->bestLambda);
  freeDoubleArray(&run->bestCons);
  freeDoubleArray(&run->bestObjGrad);
  freeMemory(runPtr);
}

int tunerSetOptions(OBX_context *master, OBX_context *sub, TunerRun *run, int64_t c,
                    int32_t *algorithm) {
  const TunerTable *t = master->tunerTable;
  const int32_t last = t->numOptions - 1;
  int32_t a = sub->algorithm;
  // The algorithm must be known before the loop, because tunerEntryApplies needs it to filter the
  // rows, including those placed before the algorithm row.
  if (t->algorithmRowFlag && last >= 0)
    a = static_cast<int32_t>(t->rows[last].slots[tunerValueIndex(t, last, c)][kTunerValue]);
  *algorithm = a;
  bool changed = false;
  for (int32_t i = 0; i < t->numOptions; i++) {
    const int64_t k = tunerValueIndex(t, i, c);
    if (!tunerEntryApplies(t, i, k, a)) continue;
    const TunerRow &row = t->rows[i];
    const double value = row.slots[k][kTunerValue];
    if (row.kind == kKindDouble)
      OBX_set_double_param_by_name(sub, row.name, value);
    else
      OBX_set_int_param_by_name(sub, row.name, static_cast<int>(value));
    // Only rows that apply to this run count as a change. If combinations 7 and 8 both use
    // algorithm 3 and differ only in bar_murule, that row is passed over, changed stays false and
    // combination 8 is skipped.
    if (c > 0 && k != tunerValueIndex(t, i, c - 1)) changed = true;
  }
  if (c == 0 || changed) return 0;
  // A skipped combination does not raise runsDone here, so the count may never reach the total.
  // State 2 lets stopReason finish without it.
  if (c == run->numCombinations - 1) run->state = 2;
  return 1;
}

void tunerUpdateBest(OBX_context *master, OBX_context *sub, int64_t runNumber, int32_t algorithm,
                     int32_t s, const double *x, double obj, double feasAbs, double feasRel,
                     double optAbs, double optRel, double cpuTime, double realTime,
                     const double *lambda, const double *c, TunerRun *run) {
  // The scale is recovered from the two errors: absolute 1e-3 and relative 1e-5 give 100, so a
  // feastol of 1e-6 allows an absolute error of 1e-4, if feastol_abs is not smaller. A zero
  // relative error gives scale 1 and avoids a division by zero.
  const double f = feasRel <= 0.0 ? 1.0 : feasAbs / feasRel;
  const double g = optRel <= 0.0 ? 1.0 : optAbs / optRel;
  run->runsDone++;
  const bool tree = tunerTreeMip(master);
  // Some statuses count as feasible by themselves. Any other status can still pass on its
  // feasibility error, except in a tree search, where the status alone decides.
  const bool feasible = s == 0 || (s >= -199 && s <= -1) || s == -300 ||
                        (s >= -409 && s <= -400) ||
                        (!tree && feasAbs <= fmin(f * sub->feastol, sub->feastol_abs));
  if (feasible) run->feasibleRuns++;
  // For a mixed-integer problem not solved by branch and bound, every feasible run counts as
  // optimal.
  const bool optimal = s == 0 || (feasible && master->isMip && !tree);
  bool best;
  // The first judged run is always taken. After that any feasible point or a smaller error wins
  // until one is feasible, then a better objective or the first optimal run, even one with a worse
  // objective. Once an optimum is known only speed counts: an optimal run of 3 seconds replaces
  // one of 4.
  if (run->runsDone == 1)
    best = true;
  else if (!run->feasibleFound)
    best = feasible || feasAbs < run->bestAbsFeas;
  else if (!run->optimalFound)
    best = optimal || (feasible && better(master, obj, run->bestObj));
  else
    best = optimal && realTime < run->bestRealTime;
  if (master->debug == 2)
    logPrintf(master, best ? "--- Debug:   tuner making this the new best solution\n"
                           : "--- Debug:   tuner ignoring solution because it's no better\n");
  if (best) {
    run->bestObj = obj;
    copyMetaBestPoint(master, sub, x, lambda, c, run->bestX, run->bestLambda, run->bestCons,
                      run->bestObjGrad);
    run->bestAbsFeas = feasAbs;
    run->bestFeasScale = f;
    run->bestAbsOpt = optAbs;
    run->bestOptScale = g;
    run->bestCpuTime = cpuTime;
    run->bestRealTime = realTime;
    run->bestStatus = s;
    run->bestRun = runNumber;
    recordRunOptions(master, sub, &run->bestOptions);
    if (tree) {
      run->bestRelaxBound = sub->mipRelaxationBnd;
      run->bestAbsGap = sub->mipAbsGap;
      run->bestRelGap = sub->mipRelGap;
      run->bestNodes = sub->mipNumNodes;
      run->bestSubSolves = sub->mipNumSolves;
    }
  }
  // The found flags are raised after the choice above, which must see the state left by the
  // earlier runs. The master's flag is written atomically because the time-limit check reads it
  // through readRunFlag.
  if (feasible) {
    run->feasibleFound = 1;
    writeRunFlag(master->tunerFeasibleFound, 1);
  }
  if (optimal) run->optimalFound = 1;
  TunerTable *t = master->tunerTable;
  // Run numbers start at 1 and combinations at 0, so run 1 is credited to the values of
  // combination 0.
  const int64_t c0 = runNumber - 1;
  for (int32_t i = 0; i < t->numOptions; i++) {
    const int64_t k = tunerValueIndex(t, i, c0);
    if (!tunerEntryApplies(t, i, k, algorithm, true)) continue;
    double *slot = t->rows[i].slots[k];
    slot[kTunerRuns] += 1;
    if (!tree) {
      // Time, evaluations and iterations are summed over optimal runs only, so the reports must
      // divide them by kTunerOptimalRuns, not by kTunerRuns.
      if (!optimal) continue;
      slot[kTunerOptimalRuns] += 1;
      slot[kTunerSumTime] += realTime;
      slot[kTunerSumEvals] += sub->numFCEvals;
      slot[kTunerSumIters] += sub->numIters;
    } else {
      // In a tree search the sums cover the feasible runs instead, and kTunerFeasibleRuns is their
      // divisor.
      if (feasible) {
        slot[kTunerFeasibleRuns] += 1;
        slot[kTunerSumTime] += realTime;
        slot[kTunerSumGaps] += sub->mipRelGap;
        slot[kTunerSumNodes] += sub->mipNumNodes;
      }
      if (optimal) slot[kTunerOptimalRuns] += 1;
    }
  }
}
