// The tuner's reports: headers and run lines in the log, the summary log and the CSV summary,
// the stop test with the copy-back of the best run, and the final statistics tables.
#include <stdarg.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "core/log.h"
#include "driver/meta_worker.h"
#include "driver/sub_instance.h"
#include "driver/tuner.h"
#include "options/option_parser.h"
#include "options/option_print.h"

namespace {

// These two codes must stay equal to the ones checkLimits returns, so that a time limit reads the
// same whichever check found it.
constexpr int32_t kTimeLimitFeasible = -401;
constexpr int32_t kTimeLimitInfeasible = -411;

std::string dashes(int count) { return std::string(static_cast<size_t>(count), '-') + "\n"; }

// tunerEntryApplies rejects this value for every algorithm, so its row would show no runs.
bool isLinsolverOne(const TunerRow &row, int64_t k) {
  return strcasecmp(row.name, "linsolver") == 0 && row.slots[k][kTunerValue] == 1;
}

// "%20s  %10d" or "%20s  %10.2e" for the log and summary tables.
void appendNameValue(std::string &out, const TunerRow &row, double value) {
  // The width of 20 pads short names but does not cut long ones; snprintf bounds the whole piece
  // at 95 characters.
  char buf[96];
  if (row.kind == kKindDouble)
    snprintf(buf, sizeof(buf), "%20s  %10.2e", row.name, value);
  else
    snprintf(buf, sizeof(buf), "%20s  %10d", row.name, static_cast<int>(value));
  out += buf;
}

void appendf(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string &out, const char *format, ...) {
  // One call adds at most 255 characters and anything longer is cut, so long rows are built from
  // several calls.
  char buf[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  out += buf;
}

// One row of the continuous statistics table: table text and CSV text.
void statisticsRow(const TunerRow &row, int64_t k, std::string &text, std::string &csv) {
  const double *slot = row.slots[k];
  const double value = slot[kTunerValue];
  const int runs = static_cast<int>(slot[kTunerRuns]);
  const double optimal = slot[kTunerOptimalRuns];
  appendNameValue(text, row, value);
  if (row.kind == kKindDouble)
    appendf(csv, "%s,%10.2e,", row.name, value);
  else
    appendf(csv, "%s,%d,", row.name, static_cast<int>(value));
  appendf(text, "  %8d", runs);
  appendf(csv, "%d,", runs);
  // This guards the division: 3 optimal runs out of 4 print 75.00, while a value that was never
  // run gets dashes in the table and an empty CSV field.
  if (runs > 0) {
    appendf(text, "  %7.2f", 100.0 * optimal / runs);
    appendf(csv, "%7.2f,", 100.0 * optimal / runs);
  } else {
    text += "   ------";
    csv += ",";
  }
  // The averages are taken over optimal runs, so 12 seconds summed over 3 of them print 4.000.
  // Without any, the two commas keep three empty columns in the CSV.
  if (optimal > 0) {
    appendf(text, "  %10.1f  %10.1f  %10.3f\n", slot[kTunerSumIters] / optimal,
            slot[kTunerSumEvals] / optimal, slot[kTunerSumTime] / optimal);
    appendf(csv, "%10.1f,%10.1f,%10.3f\n", slot[kTunerSumIters] / optimal,
            slot[kTunerSumEvals] / optimal, slot[kTunerSumTime] / optimal);
  } else {
    text += "      ------      ------      ------\n";
    csv += ",,\n";
  }
}

// Both files may be NULL, since tunerPrintf then does nothing. The log and the summary file
// receive the same table, apart from the linsolver row left out below.
void printStatistics(OBX_context *master, FILE *summary, FILE *csv) {
  const TunerTable *t = master->tunerTable;
  const std::string line = dashes(87);
  const char *title1 = "                                            Percent   "
                       "  Average     Average     Average\n";
  const char *title2 = "    Option Name          Value      #Runs   Optimal   "
                       "   #Iters  #FuncEvals        Time\n";
  const char *separator =
      "--------------------  ----------  --------  -------  ----------  ----------  ----------\n";
  logPrintf(master, "\nSummary Statistics\n%s%s%s", line.c_str(), title1, title2);
  tunerPrintf(summary, "\nSummary Statistics\n%s%s%s", line.c_str(), title1, title2);
  tunerPrintf(csv, "\nSummary Statistics\n");
  tunerPrintf(csv,
              "Option Name,Value,#Runs,Percent Optimal,Average #Iters,Average #FuncEvals,"
              "Average Time\n");
  for (int32_t i = 0; i < t->numOptions; i++) {
    const TunerRow &row = t->rows[i];
    logPrintf(master, "%s", separator);
    tunerPrintf(summary, "%s", separator);
    for (int64_t k = 0; k < row.numValues; k++) {
      std::string text, csvText;
      statisticsRow(row, k, text, csvText);
      // Only the log drops this row; the summary file and the CSV keep it with its zero count.
      if (!isLinsolverOne(row, k)) logPrintf(master, "%s", text.c_str());
      tunerPrintf(summary, "%s", text.c_str());
      tunerPrintf(csv, "%s", csvText.c_str());
    }
  }
  logPrintf(master, "%s", line.c_str());
  tunerPrintf(summary, "%s", line.c_str());
  // The test matters because fflush(NULL) would flush every open output stream of the process.
  if (summary) fflush(summary);
  if (csv) fflush(csv);
}

// The record can be printed after the sub-context of the best run is gone, because its strings
// were redirected to the master's by recordRunOptions.
void printBestOptions(OBX_context *master, const TunerRun *run) {
  logPrintf(master, "Tuner non-default option settings for this solve are:\n");
  printOptionRecord(master, &run->bestOptions);
}

// The stop reason, or NULL while the tuner goes on.
const char *stopReason(OBX_context *master, TunerRun *run) {
  const int32_t rule = master->tuner_terminate;
  if (rule == 3 && run->runsDone > 0) return "Tuner stopping after first completed solve.\n";
  if (rule == 1 && run->optimalFound) return "Tuner stopping, found local optimal solution.\n";
  if (rule == 2 && run->feasibleFound)
    return "Tuner stopping, found feasible solution estimate.\n";
  // Time running out is a reason only while combinations remain and the run is still open. If the
  // last solve ends just past the limit, the tuner reports that all solves have completed, unless
  // timeLimitHit was set.
  const bool timeUp =
      static_cast<double>(cpuTimerElapsed(master->timers, kCpuTuner)) >=
          master->tuner_maxtime_cpu ||
      static_cast<double>(wallTimerElapsed(master->timers, kWallTuner)) >=
          master->tuner_maxtime_real;
  // Runs stopped by the time limit end as a time limit, also when the run record is closed.
  if (run->timeLimitHit || (timeUp && run->state != 2 && run->runsDone < run->numCombinations)) {
    // A best run with status 0 keeps it. Otherwise the status is replaced: the initial -200
    // becomes -411 if no feasible point was found, and -401 if one was.
    if (run->bestStatus != 0)
      run->bestStatus =
          readRunFlag(master->tunerFeasibleFound) ? kTimeLimitFeasible : kTimeLimitInfeasible;
    return "Tuner stopping, reached time limit.\n";
  }
  // State 2 ends the tuner even when skipped combinations keep runsDone below the total.
  if (run->runsDone >= run->numCombinations || run->state == 2)
    return "Tuner stopping, all solves have completed.\n";
  return nullptr;
}

// The master takes over the point, status and errors of the best run, but totals that are written
// separately. This must follow stopReason, which may still change bestStatus.
void copyBack(OBX_context *master, TunerRun *run, TimerBlock *timers) {
  writeBestIntoMaster(master, run->bestStatus, run->bestObj, run->bestX, run->bestLambda,
                      run->bestCons, run->bestObjGrad, run->bestAbsFeas, run->bestFeasScale,
                      run->bestAbsOpt, run->bestOptScale);
  writeTotalsIntoMaster(master, run, timers);
  // The bound, gap and node fields are recorded only for a tree search, so for other problems the
  // master's values are left alone.
  if (tunerTreeMip(master)) {
    master->mipRelaxationBnd = run->bestRelaxBound;
    master->mipAbsGap = run->bestAbsGap;
    master->mipRelGap = run->bestRelGap;
    master->mipNumNodes = run->bestNodes;
    master->mipNumSolves = run->bestSubSolves;
  }
}

}  // namespace

// A NULL file is accepted and ignored, so the callers need not test for a report that is switched
// off. The result is always 0.
int tunerPrintf(FILE *file, const char *format, ...) {
  if (file == nullptr) return 0;
  va_list args;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
  return 0;
}

// The log shows only the columns of the solve; the summary file and the CSV add one column for
// each table row. That column order must match tunerPrintRunLine, which walks the rows in the same
// order.
void tunerPrintHeaders(OBX_context *master, FILE *summary, FILE *csv, int team) {
  const TunerTable *t = master->tunerTable;
  if (t->fileLoaded)
    logPrintf(master, "\nOmbrix Tuner using options file %s to tune.\n",
              master->tuner_optionsfile ? master->tuner_optionsfile : "");
  else
    logPrintf(master, "\nOmbrix Tuner using default tuning options.\n");
  logPrintf(master, "Ombrix Tuner will explore up to %lld option combinations.\n",
            static_cast<long long>(t->numCombinations));
  if (team == 1)
    logPrintf(master, "Ombrix running Tuner with 1 thread.\n\n");
  else
    logPrintf(master, "Ombrix running Tuner in parallel with %i threads.\n\n", team);
  const bool tree = tunerTreeMip(master);
  // The layout follows tunerTreeMip and not isMip, so a mixed-integer problem outside branch and
  // bound gets the continuous columns.
  if (tree) {
    logPrintf(master, "  Solve   Status    Objective       Relaxation    "
                      "Obj. gap    #Nodes    Real Time\n");
    logPrintf(master, "--------  ------ ---------------  -------------  "
                      "---------- ---------- ----------\n");
  } else {
    logPrintf(master, "  Solve   Status   Objective      FeasError   "
                      "OptError  #FuncEvals  Real Time\n");
    logPrintf(master, "--------  ------ --------------  ----------  "
                      "---------- ---------- ----------\n");
  }
  if (summary) {
    tunerPrintf(summary, tree ? "  Solve   Status    Objective       Relaxation    "
                                "Obj. gap    #Nodes    Real Time | "
                              : "  Solve   Status   Objective      FeasError   "
                                "OptError  #FuncEvals  Real Time | ");
    for (int32_t i = 0; i < t->numOptions; i++)
      tunerPrintf(summary, strlen(t->rows[i].name) < 11 ? "%12s " : "%.12s ", t->rows[i].name);
    tunerPrintf(summary, "\n");
    tunerPrintf(summary, tree ? "--------  ------ ---------------  -------------  "
                                "---------- ---------- ---------- | "
                              : "--------  ------ --------------  ----------  "
                                "---------- ---------- ---------- | ");
    for (int32_t i = 0; i < t->numOptions; i++) tunerPrintf(summary, "------------ ");
    tunerPrintf(summary, "\n");
    fflush(summary);
  }
  if (csv) {
    // Each heading ends with a comma, the last one too, just as each value does in the run lines,
    // so the number of fields agrees.
    tunerPrintf(csv, tree ? "Solve,Status,Objective,Relaxation,IntGap,#Nodes,Realtime,"
                          : "Solve,Status,Objective,FeasError,OptError,#FuncEvals,Real Time,");
    for (int32_t i = 0; i < t->numOptions; i++) tunerPrintf(csv, "%s,", t->rows[i].name);
    tunerPrintf(csv, "\n");
    fflush(csv);
  }
}

// The run number is printed as given, while c, the zero-based combination, selects the option
// values. One text serves the log and the summary file; the CSV is formatted separately, without
// the padding of the run number.
void tunerPrintRunLine(OBX_context *master, int64_t c, const TunerRunLine &l, FILE *summary,
                       FILE *csv) {
  const TunerTable *t = master->tunerTable;
  const long long number = static_cast<long long>(l.runNumber);
  std::string fields;
  if (tunerTreeMip(master)) {
    appendf(fields, "%8lld  %6d %14.6e %11.3e %11.3e %10u %10.3f", number, l.status, l.obj,
            l.relaxBound, l.relGap, l.nodes, l.realTime);
    tunerPrintf(csv, "%lld,%d,%14.6e,%14.6e,%11.3e,%u,%10.3f,", number, l.status, l.obj,
                l.relaxBound, l.relGap, l.nodes, l.realTime);
  } else {
    appendf(fields, "%8lld  %6d  %14.6e  %13.6e  %10.3e %10d %10.3f", number, l.status, l.obj,
            l.feasError, l.optError, l.evals, l.realTime);
    tunerPrintf(csv, "%lld,%d,%14.6e,%11.3e,%11.3e,%u,%10.3f,", number, l.status, l.obj,
                l.feasError, l.optError, static_cast<unsigned>(l.evals), l.realTime);
  }
  logPrintf(master, "%s\n", fields.c_str());
  tunerPrintf(summary, "%s", fields.c_str());
  // The values come straight from the table without asking tunerEntryApplies, so a row can show an
  // option value that was not set for that run.
  for (int32_t i = 0; i < t->numOptions; i++) {
    const TunerRow &row = t->rows[i];
    const double value = row.slots[tunerValueIndex(t, i, c)][kTunerValue];
    if (row.kind == kKindDouble) {
      tunerPrintf(summary, "%12.2e ", value);
      tunerPrintf(csv, "%12.2e,", value);
    } else {
      tunerPrintf(summary, "%12d ", static_cast<int>(value));
      tunerPrintf(csv, "%d,", static_cast<int>(value));
    }
  }
  tunerPrintf(summary, "\n");
  tunerPrintf(csv, "\n");
  // Flushing after each line means finished runs can be read in the files while later ones are
  // still being solved.
  if (summary) fflush(summary);
  if (csv) fflush(csv);
}

// Until a stop reason exists the call prints nothing and leaves the master's results alone, so it
// can be made after each run. Once there is one, it must not be repeated, as the copy-back and the
// report would be done again.
int tunerPrintSummary(OBX_context *master, TunerRun *run, int32_t *, TimerBlock *timers,
                      FILE *summary, FILE *csv) {
  const char *reason = stopReason(master, run);
  if (reason == nullptr) return 0;
  // Only the reason depends on outlev here; the total time and the closing report go to logPrintf
  // without that test.
  if (master->outlev > 1) logPrintf(master, "%s", reason);
  copyBack(master, run, timers);
  logPrintf(master, "Tuner total time (secs) =  %12.5f (%10.3f CPU time)\n",
            wallTimerElapsed(timers, kWallTuner), cpuTimerElapsed(timers, kCpuTuner));
  // The branches test the rule together with what was found, because the tuner may have stopped
  // for time instead. With rule 1 and no optimal run, for example, control reaches the last
  // branch.
  const int32_t rule = master->tuner_terminate;
  const long long best = static_cast<long long>(run->bestRun);
  const bool tree = tunerTreeMip(master);
  if (rule == 3 && run->runsDone > 0) {
    logPrintf(master, "\nThe first completed optimization was performed by Solve %lld\n", best);
    printBestOptions(master, run);
  } else if (rule == 1 && run->optimalFound) {
    logPrintf(master, "\nThe first locally optimal solution was found by Solve %lld\n", best);
    printBestOptions(master, run);
  } else if (rule == 2 && run->feasibleFound && !tree) {
    logPrintf(master, "\nThe first feasible solution estimate was found by Solve %lld\n", best);
    // Rules 1 to 3 print the chosen options but no statistics, since those rules can end the tuner
    // before most values have been tried. The tables belong to rule 0.
    printBestOptions(master, run);
  } else if (rule == 0 && tree && run->feasibleFound) {
    tunerPrintBest(master, run, csv);
  } else if (rule == 0 && run->optimalFound) {
    logPrintf(master, "\nThe fastest locally optimal solution was found by Solve %lld\n", best);
    printBestOptions(master, run);
    printStatistics(master, summary, csv);
  } else {
    logPrintf(master, "\nTuner was unable to find a locally optimal solution.\n");
  }
  logPrintf(master,
            "\n===============================================================================\n");
  return 1;
}

// This is the tree-search counterpart of printStatistics, with feasible runs, gaps and nodes in
// place of iterations and evaluations. Its table goes to the log and the CSV only.
void tunerPrintBest(OBX_context *master, TunerRun *run, FILE *csv) {
  const TunerTable *t = master->tunerTable;
  logPrintf(master, "\nThe fastest locally %s solution was found by Solve %lld\n",
            run->optimalFound ? "optimal" : "feasible", static_cast<long long>(run->bestRun));
  printBestOptions(master, run);
  const std::string line = dashes(98);
  logPrintf(master, "\nSummary Statistics\n%s", line.c_str());
  logPrintf(master, "                                            Percent    "
                    "Percent     Average     Average     Average\n");
  logPrintf(master, "    Option Name          Value      #Runs   Optimal   "
                    "Feasible      ObjGap      #Nodes        Time\n");
  tunerPrintf(csv,
              "OptionName,Value,#Runs,PercentOptimal,PercentFeasible,AveIntGap,AveNumNodes,"
              "AveTime\n");
  for (int32_t i = 0; i < t->numOptions; i++) {
    const TunerRow &row = t->rows[i];
    logPrintf(master, "--------------------  ----------  --------  -------  "
                      "---------  ----------  ----------  ----------\n");
    for (int64_t k = 0; k < row.numValues; k++) {
      const double *slot = row.slots[k];
      const double value = slot[kTunerValue];
      const int runs = static_cast<int>(slot[kTunerRuns]);
      // This count is the divisor of the three averages below, because tunerUpdateBest adds gap,
      // nodes and time for feasible runs only.
      const double feasible = slot[kTunerFeasibleRuns];
      std::string text, c;
      appendNameValue(text, row, value);
      if (row.kind == kKindDouble)
        appendf(c, "%s,%10.2e,", row.name, value);
      else
        appendf(c, "%s,%d,", row.name, static_cast<int>(value));
      appendf(text, "  %8d", runs);
      appendf(c, "%d,", runs);
      // Both percentages refer to all runs with this value: 5 runs with 4 feasible and 2 optimal
      // print 40.00 and 80.00. With no runs, the CSV gets zeros where the table gets dashes.
      if (runs > 0) {
        appendf(text, "  %7.2f  %9.2f", 100.0 * slot[kTunerOptimalRuns] / runs,
                100.0 * feasible / runs);
        appendf(c, "%7.2f,%9.4f,", 100.0 * slot[kTunerOptimalRuns] / runs,
                100.0 * feasible / runs);
      } else {
        text += "   ------      ------";
        c += "0,0,";
      }
      // Without a feasible run there is no gap to average, so the table shows inf and the CSV
      // shows NA, followed by zeros for nodes and time.
      if (feasible > 0) {
        appendf(text, "  %10.3f  %10.1f  %10.3f\n", slot[kTunerSumGaps] / feasible,
                slot[kTunerSumNodes] / feasible, slot[kTunerSumTime] / feasible);
        appendf(c, "%10.3f,%10.3f,%10.3f\n", slot[kTunerSumGaps] / feasible,
                slot[kTunerSumNodes] / feasible, slot[kTunerSumTime] / feasible);
      } else {
        appendf(text, " %10s      ------      ------\n", "inf");
        c += "NA,0,0\n";
      }
      logPrintf(master, "%s", text.c_str());
      tunerPrintf(csv, "%s", c.c_str());
    }
  }
  if (csv) fflush(csv);
  logPrintf(master, "%s", line.c_str());
}
