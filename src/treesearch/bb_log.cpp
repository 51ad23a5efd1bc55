// The branch-and-bound log and the report of every time-stamp change: bound and gap, the stop
// tests, the results in the root context, the JSON records, the application's node callback and
// the log line.
#include <cjson/cJSON.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "api/user_callbacks.h"
#include "core/log.h"
#include "core/timers.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

// Turns the merged state of the current time stamp into a bound, gaps and a stop decision, and
// passes them to the root context, the JSON summary, the application's callback and the log. The
// order of the steps matters: best_bound_ and best_solution_value_ hold the values of the previous
// report until late in the method, and the JSON records and forced log lines are found by
// comparing with them. Stopping is signalled through stopped_, which the subtree tasks see between
// nodes.
constexpr double kInf = INFINITY;

// Shows six significant digits either way; the # flag keeps trailing zeros, so 12.5 becomes
// 12.5000. Zero and magnitudes up to 0.1 or from 1000000 take the exponent form, as in
// 0.00000e+00.
std::string formatValue(double v) {
  char text[64];
  const double a = std::fabs(v);
  if (a > 0.1 && a < 1000000.0) {
    std::snprintf(text, sizeof text, "%#.6g", v);
  } else {
    std::snprintf(text, sizeof text, "%.5e", v);
  }
  return text;
}

std::string formatGap(double relative) {
  char text[64];
  std::snprintf(text, sizeof text, "%7.2f%%", 100.0 * relative);
  return text;
}

// Takes over value: it is deleted if no record can be created, and otherwise belongs to the record
// and through it to summary.
void addJsonRecord(cJSON *summary, const std::string &key, cJSON *value, double time) {
  cJSON *record = cJSON_CreateObject();
  if (record == nullptr) {
    cJSON_Delete(value);
    return;
  }
  cJSON_AddItemToObject(record, "Value", value);
  cJSON_AddItemToObject(record, "Time", cJSON_CreateNumber(time));
  cJSON_AddItemToObject(summary, key.c_str(), record);
}

}  // namespace

void MachineGlobalData::print_log_header() {
  const int32_t level = root_context_->mip_outlevel;
  if (level < 1 || level > 3) return;
  const bool time = level >= 2;
  logPrintf(root_context_, "\n");
  logPrintf(root_context_, "       Nodes        Best solution   Best bound      Gap  %s\n",
            time ? "     Time " : "");
  logPrintf(root_context_, "   Expl  |  Unexpl      value         value              %s\n",
            time ? "    (secs)" : "");
  logPrintf(root_context_, "   ---------------  -------------   ----------      ---  %s\n",
            time ? "    ------" : "");
}

void MachineGlobalData::report_time_stamp_change() {
  OBX_context *ctx = root_context_;
  TimeStampData &tsd = get_solver_current_time_stamp_data();
  const bool minimise = ctx->app_objGoal == 0;

  // 1. Timers.
  time_stamp_change_count_ += 1;
  const double wallTime = ctx->timers ? wallTimerElapsed(ctx->timers, kWallMipSolve) : 0.0;
  const double cpuTime = ctx->timers ? cpuTimerElapsed(ctx->timers, kCpuMipSolve) : 0.0;

  // 2-3. Best solution.
  std::shared_ptr<Solution> best =
      std::static_pointer_cast<Solution>(tsd.solution_pool_->get_best_solution());

  // 4-5. Bound: the best value among the root nodes of the current phase; never worse.
  double b = minimise ? -kInf : kInf;
  // Without root nodes for the phase, b stays at the weakest possible value and the clamp below
  // falls back to best_bound_.
  if (tsd.restart_phase_ != -1 && tsd.restart_phase_ < static_cast<int64_t>(root_nodes_.size()) &&
      !root_nodes_[static_cast<size_t>(tsd.restart_phase_)].empty()) {
    b = minimise ? kInf : -kInf;
    for (const auto &node : root_nodes_[static_cast<size_t>(tsd.restart_phase_)]) {
      // The weakest root node decides, since the optimum may lie below any of them: when
      // minimising, values 3 and 5 give 3.
      b = minimise ? std::min(b, node->value_) : std::max(b, node->value_);
    }
  }
  // Root nodes of a new phase can start with weaker values. If 4 was already proved when
  // minimising and they give 3, the bound stays 4.
  b = minimise ? std::max(b, best_bound_) : std::min(b, best_bound_);

  // 6-7. Gaps.
  const double absoluteGap = best ? (minimise ? best->objective - b : b - best->objective) : DBL_MAX;
  double relativeGap = 0.0;
  bool gapShown = false;  // the line shows the gap only where it is finite
  // A bound at the far infinity means that no node can still improve. The zero gap lets the
  // relative test below end the search even without a solution.
  if ((minimise && b == kInf) || (!minimise && b == -kInf)) {
    relativeGap = 0.0;
  } else if (!best) {
    // With the absolute gap at DBL_MAX as well, finite tolerances cannot stop the search before a
    // first solution exists.
    relativeGap = kInf;
  } else if (best->objective == b) {
    relativeGap = 0.0;
    gapShown = true;
  } else if (std::fabs(b) == DBL_MAX || std::isinf(b)) {
    relativeGap = kInf;
  } else {
    // The divisor is at least 1, which keeps objectives near zero from inflating the gap.
    // Objective 10 with bound 9.5 gives 0.5 / 10 = 0.05, while 0.2 with 0.1 gives 0.1 / 1 = 0.1.
    relativeGap = absoluteGap / std::max(1.0, std::fabs(best->objective));
    gapShown = true;
  }

  // 8. Limits.
  if (tsd.out_of_memory_ || tsd.unbounded_code_ != 0) {
    stopped_.store(true);
    return;
  }
  if (cpuTime >= ctx->mip_maxtime_cpu || wallTime >= ctx->mip_maxtime_real) {
    stopped_.store(true);
    return;
  }
  // A node limit below 1 means no limit. Unlike the two stops above, this one does not return, so
  // the final solution, bound and log line are still written.
  if ((ctx->mip_maxnodes >= 1 && tsd.processed_node_count_ >= ctx->mip_maxnodes) ||
      ctx->mip_opt_gap_rel >= relativeGap || ctx->mip_opt_gap_abs >= absoluteGap ||
      (ctx->mip_terminate == 2 && tsd.processed_node_count_ > 1) ||
      (ctx->mip_terminate == 1 && best)) {
    stopped_.store(true);
  }
  // The last task ended and what is queued waits for a phase that cannot come: work was lost
  // on the way (a dropped node), and waiting would never end.
  if (!stopped_.load() && only_held_back_tasks_left()) {
    starved_ = true;
    stopped_.store(true);
  }

  // 9-10. Results in the root context.
  if (best) copy_solution_to_context(*best, ctx, false);
  // The context stores an infinite bound as plus or minus DBL_MAX.
  ctx->mipRelaxationBnd = b == kInf ? DBL_MAX : (b == -kInf ? -DBL_MAX : b);
  ctx->mipAbsGap = absoluteGap;
  ctx->mipRelGap = relativeGap;
  if (tsd.has_last_objective_) ctx->mipLastNodeObj = tsd.last_objective_;
  // The 64-bit count is capped before the cast, so a very long search reports the largest int32_t
  // instead of wrapping.
  ctx->mipNumNodes = static_cast<int32_t>(
      std::min<int64_t>(tsd.processed_node_count_, std::numeric_limits<int32_t>::max()));
  if (ctx->timers) {
    ctx->timers->wallTotal[kWallMipStrongBranch] = static_cast<float>(tsd.strong_branching_time_);
  }
  tsd.statistics_.write_to_context(ctx);

  // 11. Expensive evaluations, checked once, in single precision.
  if (!evaluation_check_done_ && tsd.processed_node_count_ > 0) {
    evaluation_check_done_ = true;
    const float threads = static_cast<float>(parameters_.number_of_threads);
    const float evaluationTime = ctx->timers ? ctx->timers->wallTotal[kWallAllEvals] : 0.0f;
    const float subproblemTime = ctx->timers ? ctx->timers->wallTotal[kWallMipNodes] : 0.0f;
    // With 4 threads and 100 s in subproblems the threshold is 0.5 * 100 / 4 = 12.5 s. Evaluations
    // of 20 s trigger the warning and recommend 50 / 20, cut to 2 threads; at 60 s the quotient
    // cuts to 0 and is raised to 1.
    if (parameters_.number_of_threads > 1 && ctx->concurrent_evals == 0 &&
        evaluationTime > 0.5f * subproblemTime / threads) {
      const int recommended =
          std::max(1, static_cast<int>(0.5f * subproblemTime / evaluationTime));
      logPrintf(ctx,
                "\nWARNING: Evaluations seem expensive and concurrent evaluations are disabled,\n"
                "         please consider reducing the number of threads for the "
                "branch-and-bound\n"
                "         using option 'mip_numthreads'.\n"
                "         Recommended value: 'mip_numthread=%i'\n\n",
                recommended);
    }
  }

  // 12. JSON records.
  const bool newSolution = best && best->objective != best_solution_value_;
  if (ctx->out_jsoninfo == 1 && ctx->jsonSummary != nullptr) {
    if (b != best_bound_) {
      bound_record_count_ += 1;
      // JSON has no number for infinity, so an infinite bound is written as a string.
      cJSON *value = std::isinf(b) ? cJSON_CreateString(b > 0 ? "+inf" : "-inf")
                                   : cJSON_CreateNumber(b);
      addJsonRecord(ctx->jsonSummary, "Bound" + std::to_string(bound_record_count_), value,
                    wallTime);
    }
    if (newSolution) {
      solution_record_count_ += 1;
      addJsonRecord(ctx->jsonSummary, "Solution" + std::to_string(solution_record_count_),
                    cJSON_CreateNumber(best->objective), wallTime);
    }
  }

  // 13. Forced lines: a new incumbent, or the first finite bound.
  bool forced = false;
  std::string tag;
  if (newSolution) {
    forced = true;
    tag = best->tag;
  }
  if (std::isinf(best_bound_) && b != best_bound_) forced = true;
  // Updated only after the JSON and forced-line comparisons; moving this up would make every bound
  // look unchanged.
  best_bound_ = b;
  if (best) best_solution_value_ = best->objective;

  // 14. The application's node callback, under the machine's mutex.
  if (OB_mip_node_callback *callback = mipNodeRoutine(ctx)) {
    // Called once the root context holds the new results, and before the print decision, so a stop
    // requested here still gets its log line.
    if (callback(ctx, nullptr, nullptr, ctx->mipNodeUserParams) == -504) {
      termination_code_ = -504;
      stopped_.store(true);
    }
  }

  // 15. Cadence.
  bool print = forced || is_finished() || is_stopped();
  if (!print) {
    // A single thread counts processed nodes, several threads count time-stamp changes. Each
    // printed line moves the threshold on by one interval, for example from 10 to 20 with an
    // interval of 10.
    if (parameters_.number_of_threads == 1) {
      if (next_log_node_count_ <= tsd.processed_node_count_) {
        next_log_node_count_ += log_interval_;
        print = true;
      }
    } else if (next_log_change_count_ <= time_stamp_change_count_) {
      next_log_change_count_ += log_interval_;
      print = true;
    }
  }

  // 16. The line.
  const int32_t level = ctx->mip_outlevel;
  if (!print || level < 1 || level > 3) return;
  const std::string solutionText = best ? formatValue(best->objective) : std::string(" ");
  const std::string boundText = formatValue(b);
  const std::string gapText = gapShown ? formatGap(relativeGap) : std::string(9, ' ');
  char line[256];
  // The second column is the number of open nodes: 31 created and 12 processed show 19.
  int length = std::snprintf(line, sizeof line, "%7d %7d %12s %4s %12s %10s",
                             static_cast<int>(tsd.processed_node_count_),
                             static_cast<int>(tsd.created_node_count_ - tsd.processed_node_count_),
                             solutionText.c_str(), tag.c_str(), boundText.c_str(), gapText.c_str());
  // snprintf returns the length it needed, not what it wrote, so the time is appended only if the
  // line fitted and the offset lies inside the buffer.
  if (level >= 2 && length >= 0 && length < static_cast<int>(sizeof line)) {
    std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%10.3f", wallTime);
  }
  logPrintf(ctx, "%s\n", line);
}

}  // namespace ombrix
