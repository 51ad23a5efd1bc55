// Entry of the parallel branch and bound: thread count, global data, root cuts, the search, the
// return code, the write-back of the best solution, JSON statistics and the final report.
#include "mip/tree_search.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include <cjson/cJSON.h>

#include "core/error_exit.h"
#include "core/final_hints.h"
#include "core/log.h"
#include "core/timers.h"
#include "ombrix.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace {

using ombrix::CutStatistics;
using ombrix::CutType;
using ombrix::HeuristicStatistics;
using ombrix::MachineGlobalData;

// Family codes of rows in the linear-constraint store.
constexpr int32_t kFamilyKnapsack = 2;
constexpr int32_t kFamilyZeroHalf = 3;
constexpr int32_t kFamilyClique = 5;
constexpr int32_t kFamilyMir = 6;
constexpr int32_t kFamilyLiftProject = 7;

// Rows of the linear-constraint store by family. These counts are added to the search's own
// "computed" figures in both the JSON record and the printed report.
struct RootCutCounts {
  int64_t knapsack = 0;
  int64_t zero_half = 0;
  int64_t clique = 0;
  int64_t mir = 0;
  int64_t lift_project = 0;
};

RootCutCounts countRootCuts(const MINLPlinCons *store) {
  RootCutCounts counts;
  // Without a store every count stays zero, so the statistics then show the cuts of the search
  // alone.
  if (store == nullptr) return counts;
  const int32_t rows = MINLPlinConsNumRows(store);
  for (int32_t i = 0; i < rows; ++i) {
    const MINLPlinConsRow *row = MINLPlinConsGetRow(store, i);
    // Removed rows keep their index in the store, so they have to be skipped here and not by a
    // smaller row count.
    if (row == nullptr || MINLPlinConsRowIsRemoved(row)) continue;
    switch (MINLPlinConsRowGetFamily(row)) {
      case kFamilyKnapsack: counts.knapsack += 1; break;
      case kFamilyZeroHalf: counts.zero_half += 1; break;
      case kFamilyClique: counts.clique += 1; break;
      case kFamilyMir: counts.mir += 1; break;
      case kFamilyLiftProject: counts.lift_project += 1; break;
      default: break;
    }
  }
  return counts;
}

// Position k in kCutStatisticsOrder is also the position in cut_statistics_, so the two must stay
// in the same order. A type absent from the order throws, which run_minlp_tree_search turns into
// OBX_RC_INTERNAL_ERROR.
const CutStatistics &cutRecord(const MachineGlobalData::TimeStampData &data, CutType type) {
  for (size_t k = 0; k < ombrix::kCutStatisticsOrder.size(); ++k)
    if (ombrix::kCutStatisticsOrder[k] == type) return data.cut_statistics_[k];
  throw std::logic_error("Unknown cut family: '" + std::to_string(static_cast<int>(type)) + "'");
}

bool reachedNodeLimit(const OBX_context *ctx, const MachineGlobalData::TimeStampData &data) {
  // A limit below 1 means no limit. The count may exceed the limit, hence the comparison with >=.
  return ctx->mip_maxnodes >= 1 && data.processed_node_count_ >= ctx->mip_maxnodes;
}

bool reachedTimeLimit(const OBX_context *ctx) {
  const double cpu = cpuTimerElapsed(ctx->timers, kCpuMipSolve);
  const double wall = wallTimerElapsed(ctx->timers, kWallMipSolve);
  // Either clock is enough to end the search: CPU time and wall time have separate limits.
  return cpu >= ctx->mip_maxtime_cpu || wall >= ctx->mip_maxtime_real;
}

// The node bounds hold for linear and known-convex models and for models taken as convex; on a
// model marked non-convex (MISQP's integer QP subproblems are) or with complementarity pairs
// (binaries turned into pairs by mip_intvar_strategy 2) they come from local solves, and an
// incumbent below them is what such a search finds, not a fault.
bool boundsValid(const OBX_context *ctx) {
  return ctx->isConvex == 1 || (ctx->convex != 0 && ctx->numCompPairs == 0);
}

// The final gap (incumbent minus bound when minimising) below zero by more than the noise of the
// relaxation solves: their objectives are accurate to about opttol relative, and a bound from
// them may pass the incumbent by that much.
bool boundCrossed(const OBX_context *ctx) {
  constexpr double kCrossedGap = 1e-6;
  constexpr double kNodeSolveNoise = 10.0;  // relaxation solves' accuracy, in units of opttol
  const double sense = ctx->app_objGoal == 1 ? -1.0 : 1.0;
  // Recovers the incumbent from bound and gap, the gap being positive when the incumbent is on the
  // worse side. When maximising, bound 10 and gap 2 give 10 - 2 = 8.
  const double incumbent = ctx->mipRelaxationBnd + sense * ctx->mipAbsGap;
  // With opttol 1e-6 the noise is 1e-5; for a tolerance below 1e-7 the floor of 1e-6 takes over.
  const double noise = std::max(kCrossedGap, kNodeSolveNoise * ctx->opttol);
  // The threshold scales with the incumbent but not below 1. With noise 1e-5 and an incumbent of
  // 1000, the gap must fall below -0.01 to count as crossed.
  return ctx->mipAbsGap < -noise * std::max(1.0, std::fabs(incumbent));
}

// Collects the state of the finished search into plain flags, so that tree_search_exit_code can
// choose the code without the context. Bound and gaps are read from the context and must be final
// by now.
TreeSearchEnd describeEnd(const OBX_context *ctx, const MachineGlobalData &gd,
                          const MachineGlobalData::TimeStampData &data, bool incumbent) {
  TreeSearchEnd end;
  end.interrupted = gd.is_interrupted();
  end.termination_code = gd.get_termination_code();
  end.out_of_memory = data.out_of_memory_;
  end.unbounded_code = data.unbounded_code_;
  end.incumbent = incumbent;
  // DBL_MAX when minimising, or -DBL_MAX when maximising, is the worst possible bound. Without an
  // incumbent the exit code reads it as infeasible.
  end.bound_infinite = ctx->mipRelaxationBnd == (ctx->app_objGoal == 1 ? -DBL_MAX : DBL_MAX);
  // Meeting one of the two tolerances suffices. A negative gap meets them as well, which is why
  // the crossed bound is recorded separately.
  end.gap_closed = ctx->mip_opt_gap_rel >= ctx->mipRelGap || ctx->mip_opt_gap_abs >= ctx->mipAbsGap;
  // Needs a real incumbent and a finite bound, since otherwise the gap compares nothing, and a
  // model whose node bounds hold.
  end.bound_crossed =
      incumbent && !end.bound_infinite && boundsValid(ctx) && boundCrossed(ctx);
  end.node_limit = reachedNodeLimit(ctx, data);
  end.time_limit = reachedTimeLimit(ctx);
  end.first_point_stop = ctx->mip_terminate == 1;
  return end;
}

}  // namespace

// Prints the closing message for a return code. A code without a case gets just the blank line;
// the caller reports such ends in its own way or by the code alone.
void print_tree_search_exit(OBX_context *ctx, int code) {
  logPrintf(ctx, "\n");
  switch (code) {
    case 0:
      // The wording of success depends on what is known of the model: isConvex 1 claims
      // optimality, 0 claims it under the assumption of convexity, and other values claim only a
      // feasible point within the gap tolerance.
      if (ctx->isConvex == 1) {
        logPrintf(ctx, "EXIT: Optimal solution found.\n");
      } else if (ctx->isConvex == 0) {
        logPrintf(ctx, "EXIT: Optimal solution found (assuming convexity).\n");
      } else {
        logPrintf(ctx, "EXIT: Satisfactory solution found.\n");
        logPrintf(ctx,
                  "      The solution estimate is feasible and satisfies the optimality gap\n");
        logPrintf(ctx, "      tolerance. Optimality not verified since model is non-convex.\n");
      }
      break;
    case -200: logPrintf(ctx, "EXIT: Problem appears to be infeasible.\n"); break;
    case -300: logPrintf(ctx, "EXIT: Problem appears to be unbounded.\n"); break;
    case -301:
      logPrintf(ctx, "EXIT: Termination code %d.\n", code);
      logPrintf(ctx, "      Ombrix could not solve the problem.\n");
      break;
    case -401: logPrintf(ctx, "EXIT: Time limit reached. Integer feasible point found.\n"); break;
    case -403:
      logPrintf(ctx, "EXIT: All nodes have been explored. Integer feasible point found.\n");
      break;
    case -404: logPrintf(ctx, "EXIT: Terminating at first integer feasible point.\n"); break;
    case -406: logPrintf(ctx, "EXIT: Node limit reached. Integer feasible point found.\n"); break;
    case -411:
      logPrintf(ctx, "EXIT: Time limit reached. No integer feasible point found.\n");
      break;
    case -413:
      logPrintf(ctx, "EXIT: All nodes have been explored. No integer feasible point found.\n");
      break;
    case -416:
      logPrintf(ctx, "EXIT: Node limit reached. No integer feasible point found.\n");
      break;
    case -503: logPrintf(ctx, "EXIT: Not enough memory available to solve problem.\n"); break;
    case -504: logPrintf(ctx, "EXIT: Termination by user.\n"); break;
    default: break;
  }
}

namespace {

void addJson(OBX_context *ctx, const MachineGlobalData::TimeStampData &data,
             const RootCutCounts &root) {
  // Does nothing unless JSON output is requested and a summary object exists to attach the record
  // to.
  if (ctx->out_jsoninfo != 1 || ctx->jsonSummary == nullptr) return;
  cJSON *record = cJSON_CreateObject();
  cJSON_AddItemToObject(record, "NumberOfNodes", cJSON_CreateNumber(ctx->mipNumNodes));
  cJSON_AddItemToObject(record, "HighestNodeDepth",
                        cJSON_CreateNumber(static_cast<double>(data.highest_depth_)));
  // The member is written only when restarts are enabled, so its absence differs from a value of
  // 0.
  if (ctx->mip_restart == 1)
    cJSON_AddItemToObject(record, "HasRestarted",
                          cJSON_CreateNumber(data.restart_phase_ == 1 ? 1 : 0));
  cJSON *cuts = cJSON_CreateObject();
  // Writes one family as a nested object. "Computed" includes the cuts from the root store, while
  // "Added" holds the search's own count alone.
  auto family = [&](const char *name, CutType type, int64_t rootCount) {
    const CutStatistics &s = cutRecord(data, type);
    cJSON *member = cJSON_CreateObject();
    cJSON_AddItemToObject(member, "Computed",
                          cJSON_CreateNumber(static_cast<double>(rootCount + s.computed)));
    cJSON_AddItemToObject(member, "Added", cJSON_CreateNumber(static_cast<double>(s.added)));
    cJSON_AddItemToObject(cuts, name, member);
  };
  if (ctx->mip_knapsack != 0) family("Knapsack", CutType::Knapsack, root.knapsack);
  if (ctx->mip_mir != 0) family("MIR", CutType::MixedIntegerRounding, root.mir);
  if (ctx->mip_zerohalf != 0) family("ZeroHalf", CutType::ZeroHalf, root.zero_half);
  if (ctx->mip_liftproject != 0)
    family("LiftAndProject", CutType::LiftAndProject, root.lift_project);
  cJSON_AddItemToObject(record, "Cuts", cuts);
  // Attaching the record hands its ownership to jsonSummary, and cuts already belongs to record.
  // Neither is deleted here.
  cJSON_AddItemToObject(ctx->jsonSummary, "NLPBB", record);
}

// Reads the objective and solution from the context, so the incumbent must have been copied there
// first. Sections for cuts, heuristics and strong branching appear only if the matching option is
// on.
void printFinalStatistics(OBX_context *ctx, const MachineGlobalData::TimeStampData &data,
                          const RootCutCounts &root, bool incumbent) {
  const TimerBlock *t = ctx->timers;
  logPrintf(ctx, "\nFinal Statistics for MIP\n------------------------\n");
  logPrintf(ctx, "Final objective value               =");
  if (incumbent)
    logPrintf(ctx, "  %.14e\n", ctx->app_obj);
  else
    logPrintf(ctx, "\n");
  logPrintf(ctx, "Final bound value                   =  %.14e\n", ctx->mipRelaxationBnd);
  logPrintf(ctx, "Final optimality gap (abs / rel)    =");
  if (incumbent) {
    logPrintf(ctx, "  %.2e / %.2e", ctx->mipAbsGap, ctx->mipRelGap);
    // Keeps the percentage readable: a relative gap of 0.0123 prints as 1.23%, while 2e7 switches
    // to exponent form and prints as 2.00e+09%.
    if (std::fabs(ctx->mipRelGap) <= 1e6)
      logPrintf(ctx, " (%.2f%%)\n", 100.0 * ctx->mipRelGap);
    else
      logPrintf(ctx, " (%.2e%%)\n", 100.0 * ctx->mipRelGap);
  } else {
    logPrintf(ctx, "  Infinity\n");
  }
  logPrintf(ctx, "# of nodes processed                =  %d (%.3fs)\n", ctx->mipNumNodes,
            data.node_time_);
  if (ctx->mip_branchrule == 2 || ctx->mip_branchrule == 3)
    logPrintf(ctx, "# of strong branching evaluations   =  %d (%.3fs)\n",
              static_cast<int>(data.strong_branching_evaluations_), data.strong_branching_time_);
  logPrintf(ctx, "# of function evaluations           =  %d (%.3fs)\n", ctx->numFCEvals,
            static_cast<double>(t->wallTotal[kWallFuncEval]));
  logPrintf(ctx, "# of gradient evaluations           =  %d (%.3fs)\n", ctx->numGAEvals,
            static_cast<double>(t->wallTotal[kWallGradEval]));
  logPrintf(ctx, "# of hessian evaluations            =  %d (%.3fs)\n", ctx->numHEvals,
            static_cast<double>(t->wallTotal[kWallHessEval]));
  logPrintf(ctx, "# of hessian-vector evaluations     =  %d\n", ctx->numHVEvals);
  logPrintf(ctx, "# of subproblems processed          =  %d (%.3fs)\n",
            ctx->mipNumSolves + ctx->numLpSolves, static_cast<double>(t->wallTotal[kWallMipNodes]));
  logPrintf(ctx, "Total program time (secs)           =  %.5f (%.3f CPU time)\n",
            static_cast<double>(wallTimerElapsed(t, kWallMipSolve)),
            static_cast<double>(cpuTimerElapsed(t, kCpuMipSolve)));
  logPrintf(ctx, "Time spent in evaluations (secs)    =  %.5f\n",
            static_cast<double>(t->wallTotal[kWallAllEvals]));

  logPrintf(ctx, "\nCuts statistics (computed / added)\n----------------------------------\n");
  // Each format must contain exactly two %i, for computed and added. The 64-bit counts are cast to
  // int to match them.
  auto cutLine = [&](const char *format, CutType type, int64_t rootCount) {
    const CutStatistics &s = cutRecord(data, type);
    logPrintf(ctx, format, static_cast<int>(rootCount + s.computed), static_cast<int>(s.added));
  };
  if (ctx->mip_knapsack != 0)
    cutLine("Knapsack cuts                       =  %i / %i\n", CutType::Knapsack, root.knapsack);
  if (ctx->mip_clique != 0)
    cutLine("Clique cuts                         =  %i / %i\n", CutType::Clique, root.clique);
  if (ctx->mip_mir != 0)
    cutLine("Mixed-Integer Rounding cuts         =  %i / %i\n", CutType::MixedIntegerRounding,
            root.mir);
  if (ctx->mip_zerohalf != 0)
    cutLine("Zero-Half cuts                      =  %i / %i\n", CutType::ZeroHalf, root.zero_half);
  if (ctx->mip_liftproject != 0)
    cutLine("Lift-And-Project cuts               =  %i / %i\n", CutType::LiftAndProject,
            root.lift_project);

  logPrintf(ctx, "\nHeuristics statistics (calls / successes / time)\n"
                 "------------------------------------------------\n");
  // Formats passed here need two %i and one floating-point field, in the order calls, successes,
  // time. The kind is used directly as an index into heuristic_statistics_.
  auto heuristic = [&](const char *format, int kind) {
    const HeuristicStatistics &h = data.heuristic_statistics_[static_cast<size_t>(kind)];
    logPrintf(ctx, format, static_cast<int>(h.calls), static_cast<int>(h.successes), h.time);
  };
  if (ctx->mip_heuristic_feaspump == 1)
    heuristic("Feasibility pump                    =  %i / %i / %.3fs\n",
              ombrix::kHeuristicFeasibilityPump);
  if (ctx->mip_rounding != 0)
    heuristic("Rounding heuristic                  =  %i / %i / %.3fs\n",
              ombrix::kHeuristicRounding);
  if (ctx->mip_heuristic_mpec == 1)
    heuristic("MPEC heuristic                      =  %i / %i / %.3fs\n", ombrix::kHeuristicMpec);
  if (ctx->mip_heuristic_misqp == 1)
    heuristic("MISQP heuristic                     =  %i / %i / %.3fs\n",
              ombrix::kHeuristicMisqp);
  static const char *const kDiving[] = {
      "Fractional diving heuristic         =  %i / %i / %.3fs\n",
      "Vectorlength diving heuristic       =  %i / %i / %.3fs\n",
      "Coefficient diving heuristic        =  %i / %i / %.3fs\n",
      "Guided diving heuristic             =  %i / %i / %.3fs\n",
      "Line search diving heuristic        =  %i / %i / %.3fs\n"};
  // The option is a bit mask: 5 has bits 0 and 2 set and prints the fractional and coefficient
  // lines. The texts in kDiving must follow the order of the consecutive kinds from
  // kHeuristicFractionalDiving on.
  for (int k = 0; k < 5; ++k)
    if (ctx->mip_heuristic_diving & (1 << k))
      heuristic(kDiving[k], ombrix::kHeuristicFractionalDiving + k);
  static const char *const kLns[] = {
      "RENS heuristic                      =  %i / %i / %.3fs\n",
      "RINS heuristic                      =  %i / %i / %.3fs\n",
      "Local Branching heuristic           =  %i / %i / %.3fs\n",
      "Mutation heuristic                  =  %i / %i / %.3fs\n",
      "Crossover heuristic                 =  %i / %i / %.3fs\n"};
  // Same scheme for this mask, counted from kHeuristicRens: 10 has bits 1 and 3 set and prints
  // RINS and Mutation.
  for (int k = 0; k < 5; ++k)
    if (ctx->mip_heuristic_lns & (1 << k)) heuristic(kLns[k], ombrix::kHeuristicRens + k);
  logPrintf(ctx, "\n");

  // Constraint values appear only at level 6, while the variables below are printed at levels 5
  // and 6.
  if (ctx->outlev == 6 && ctx->app_m > 0) {
    logPrintf(ctx, "Constraint Vector\n-----------------\n");
    for (int32_t i = 0; i < ctx->app_m; ++i) {
      // A single missing name is allowed: that row falls back to its index, the others keep their
      // names.
      if (ctx->app_conNames != nullptr && ctx->app_conNames[i] != nullptr)
        logPrintf(ctx, "%25s = %19.11e\n", ctx->app_conNames[i], ctx->app_c[i]);
      else
        logPrintf(ctx, "c[%8d] = %19.11e\n", i, ctx->app_c[i]);
    }
    logPrintf(ctx, "\n");
  }
  if (ctx->outlev == 5 || ctx->outlev == 6) {
    logPrintf(ctx, "Solution Vector\n---------------\n");
    for (int32_t j = 0; j < ctx->app_n; ++j) {
      // Without a type array every variable is printed as continuous.
      const int32_t type = ctx->app_varType != nullptr ? ctx->app_varType[j] : 0;
      const bool named = ctx->app_varNames != nullptr && ctx->app_varNames[j] != nullptr;
      const double v = ctx->app_x[j];
      if (type == 1) {
        if (named) logPrintf(ctx, "%25s = %19.11e  (integer variable)\n", ctx->app_varNames[j], v);
        else logPrintf(ctx, "x[%8d] = %19.11e  (integer variable)\n", j, v);
      } else if (type == 2) {
        if (named) logPrintf(ctx, "%25s = %19.11e  (binary variable)\n", ctx->app_varNames[j], v);
        else logPrintf(ctx, "x[%8d] = %19.11e  (binary variable)\n", j, v);
      } else {
        if (named) logPrintf(ctx, "%25s = %19.11e\n", ctx->app_varNames[j], v);
        else logPrintf(ctx, "x[%8d] = %19.11e\n", j, v);
      }
    }
    logPrintf(ctx, "\n");
  }
  logPrintf(ctx,
            "===========================================================================\n\n");
}

}  // namespace

// The order of the tests is the priority of the reasons, because several flags can be set at once.
// Interruption, memory and unboundedness come before any look at the incumbent.
int tree_search_exit_code(const TreeSearchEnd &end) {
  if (end.interrupted || end.termination_code == -504) return -504;
  if (end.out_of_memory) return -503;
  if (end.unbounded_code != 0) return end.unbounded_code;
  if (!end.incumbent) {
    // An infinite bound is tested before the limits: a search that ends this way reports
    // infeasibility even if a limit was reached at the same moment.
    if (end.bound_infinite) return -200;
    if (end.node_limit) return -416;
    if (end.time_limit) return -411;
    return -413;
  }
  // Must precede the gap test. A gap of -5 satisfies a tolerance of 1e-4, so a crossed bound would
  // otherwise be returned as optimal.
  if (end.bound_crossed) return OBX_RC_INTERNAL_ERROR;
  // A closed gap outranks the limits: a search that reaches its node limit with the gap within
  // tolerance still returns 0.
  if (end.gap_closed) return 0;
  if (end.node_limit) return -406;
  if (end.time_limit) return -401;
  // With no limit reached, the end is either the stop at the first feasible point, if that was
  // requested, or an exhausted tree.
  return end.first_point_stop ? -404 : -403;
}

int64_t tree_search_thread_count(int32_t mip_numthreads, int32_t numthreads, int processors,
                                 int64_t integer_variables) {
  // An explicit setting is taken as it is, the MIP option before the general one. Neither the
  // processor count nor the model size limits it.
  if (mip_numthreads >= 1) return mip_numthreads;
  if (numthreads >= 1) return numthreads;
  // Models this small give trees of a few dozen nodes whose sub-solves are too short for more
  // threads to pay: small MINLPs ran two to three times slower on 2 to 8 threads than on one.
  // bench/tree_search_bench times the search by thread count.
  constexpr int64_t kFewIntegerVariables = 20;
  if (integer_variables <= kFewIntegerVariables) return 1;
  // At least one thread and at most four: 16 processors give 4, 2 give 2, and a reported count of
  // 0 gives 1.
  return std::min(std::max(processors, 1), 4);
}

// Runs the search from parameters to final report and returns its code. The sequence matters: root
// cuts go in before the run, the code is chosen from the final state, and the incumbent reaches
// the context before anything is printed from it.
int run_minlp_tree_search(OBX_context *ctx, const MINLPlinCons *store) {
  treesearch::TreeSearchParameters parameters;
  if (ctx->mip_debug == 1) parameters.gantt_file_prefix = "odbg_mip_gantt";
  int64_t integers = 0;
  // Types 1 and 2, integer and binary, both count. Without a type array the count stays 0, which
  // means one thread unless an option says otherwise.
  for (int32_t j = 0; ctx->app_varType != nullptr && j < ctx->app_n; ++j)
    if (ctx->app_varType[j] == 1 || ctx->app_varType[j] == 2) integers += 1;
  const int64_t threads = tree_search_thread_count(ctx->mip_numthreads, ctx->numthreads,
                                                   omp_get_num_procs(), integers);
  parameters.number_of_threads = threads;
  // One thread gets one task per time stamp, which keeps the search serial; 4 threads get up to 8
  // tasks.
  parameters.max_tasks_per_time_stamp = threads == 1 ? 1 : 2 * threads;
  // A node selection that the search cannot split by is refused before it starts, instead of
  // failing on a worker at the first split.
  try {
    // The result is dropped: the call serves only to provoke the exception for a rule that cannot
    // be split by.
    ombrix::split_limits(ctx->mip_selectrule, 0, threads);
  } catch (const std::invalid_argument &e) {
    logPrintf(ctx, "ERROR: %s\n", e.what());
    logPrintf(ctx, "       Branch and Bound with mip_method 1 selects nodes by rule 1, 2 or 3.\n");
    return OBX_RC_BAD_PARAM;
  }
  if (threads == 1)
    logPrintf(ctx, "Ombrix using Branch and Bound method with 1 thread.\n");
  else
    logPrintf(ctx, "Ombrix using Branch and Bound method with %i threads.\n",
              static_cast<int>(threads));

  // Any exception of the search stops it; it is mapped to a code here and never leaves.
  int code = 0;
  try {
    MachineGlobalData gd(ctx, parameters);
    ombrix::import_root_cuts(gd, store);
    const RootCutCounts root = countRootCuts(store);
    // A failure of the run is kept as a code instead of leaving the block, so that an incumbent
    // found before it can still be copied back and reported.
    int failure = 0;
    try {
      gd.run();
    } catch (const std::bad_alloc &) {
      failure = -503;
    } catch (const ErrorExit &exit) {
      failure = exit.code;  // an error exit of a call on the root context
    } catch (...) {
      failure = OBX_RC_INTERNAL_ERROR;
    }
    MachineGlobalData::TimeStampData *current = nullptr;
    try {
      current = &gd.get_solver_current_time_stamp_data();
    } catch (const std::out_of_range &) {
      // The search failed while it made its first time stamps: there is nothing to report.
      if (failure == 0) throw;
      print_tree_search_exit(ctx, failure);
      return failure;
    }
    // This reference and the pool below point into gd, so they are valid only inside this block.
    MachineGlobalData::TimeStampData &data = *current;
    const treesearch::SolutionPool &pool = *data.solution_pool_;
    const bool incumbent = !pool.empty();
    // A failed run keeps its own code. The flags of describeEnd are evaluated only for a search
    // that ended regularly and dropped no work.
    if (failure != 0) {
      code = failure;
    } else if (gd.is_starved()) {
      // Work was dropped on the way: the tree was not searched to its end.
      code = OBX_RC_INTERNAL_ERROR;
    } else {
      const TreeSearchEnd end = describeEnd(ctx, gd, data, incumbent);
      code = tree_search_exit_code(end);
      if (end.bound_crossed)
        logPrintf(ctx,
                  "\nERROR: the bound %.10g lies beyond the incumbent by %.3e: the search cut "
                  "off better points and proves nothing.\n",
                  ctx->mipRelaxationBnd, -ctx->mipAbsGap);
    }
    // Done for failed runs too. It has to come before the reports, since printFinalStatistics
    // takes app_obj, app_x and app_c from the context.
    if (incumbent)
      ombrix::copy_solution_to_context(
          static_cast<const ombrix::Solution &>(*pool.get_best_solution()), ctx, true);
    // The record is attached before anything is printed, so a failure while printing does not lose
    // it.
    addJson(ctx, data, root);
    print_tree_search_exit(ctx, code);
    if (ctx->out_hints == 1) printFinalHints(ctx);
    printFinalStatistics(ctx, data, root, incumbent);
  } catch (const std::bad_alloc &) {
    return -503;
  } catch (const ErrorExit &exit) {
    return exit.code;
  } catch (...) {
    return OBX_RC_INTERNAL_ERROR;
  }
  return code;
}
