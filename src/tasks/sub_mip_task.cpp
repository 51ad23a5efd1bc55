// Shared steps of the heuristic tasks that solve a mixed-integer sub-problem.
#include "tasks/sub_mip_task.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ombrix.h"
#include "tasks/improvement_tasks.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solution.h"

namespace ombrix {

// Prepares the sub-problem of a heuristic task and publishes what its solve gave. Options and
// cutoff are set before the solve; afterwards finish_sub_mip turns an incumbent into a solution
// and hands it to finish_heuristic_task, which compares it with the best known one, registers
// follow-up tasks and updates the targeted time stamp's data. The context must stay alive through
// that update, because its statistics are read there.
void set_int_params(OBX_context *sub, std::initializer_list<IntParamValue> values) {
  for (const IntParamValue &v : values) OB_set_int_param(sub, v.id, v.value);
}

// node_limit must fit in an int, as it is narrowed for the option.
void set_neighbourhood_search_options(OBX_context *sub, int64_t node_limit) {
  set_int_params(sub, {{kParamMipBranchrule, 1},
                       {kParamMipRestart, 0},
                       {kParamMipClique, 0},
                       {kParamMipKnapsack, 0},
                       {kParamMipMir, 0},
                       {kParamMipZerohalf, 0},
                       {kParamMipHeuristicFeaspump, 0},
                       {kParamMipHeuristicMisqp, 0},
                       {kParamMipHeuristicLns, 0},
                       {kParamMipMaxnodes, static_cast<int>(node_limit)}});
  // The sub-search runs within the time the search has left, which the sub-context's own limits
  // hold; the mixed-integer limits it copied are the search's whole ones.
  OB_set_double_param(sub, kParamMipMaxtimeReal,
                      std::min(sub->mip_maxtime_real, sub->maxtime_real));
  // With a copied limit of 3600 s and 120 s left, the sub-search gets 120 s.
  OB_set_double_param(sub, kParamMipMaxtimeCpu, std::min(sub->mip_maxtime_cpu, sub->maxtime_cpu));
}

void set_sub_mip_cutoff(OBX_context *sub, const treesearch::AbstractSolution *best,
                        const std::string &failure_text) {
  if (best == nullptr) return;
  const double b = static_cast<const Solution &>(*best).objective;
  bool replace = true;
  if (sub->objrange > sub->mip_cutoff) {
    // A cutoff is in force: only a better one replaces it.
    if (sub->app_objGoal == 0) {
      // When minimising with a cutoff of 50, a best objective of 42 replaces it, while 50 or 60
      // leaves it alone. Maximising reverses the comparison, and with any other goal value the
      // cutoff in force stays.
      replace = sub->mip_cutoff > b;
    } else if (sub->app_objGoal == 1) {
      replace = b > sub->mip_cutoff;
    } else {
      replace = false;
    }
  }
  // Keeping the old cutoff skips the call and so never counts as a failure.
  if (replace && OB_set_double_param(sub, kParamMipCutoff, b) != 0) {
    throw std::runtime_error(failure_text);
  }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  return static_cast<double>(ns) / 1e9;
}

void finish_heuristic_task(OmbrixTask &task, OBX_context *sub,
                           const std::shared_ptr<Solution> &solution,
                           const std::shared_ptr<treesearch::AbstractSolution> &best,
                           double elapsed, HeuristicKind kind) {
  MachineGlobalData &gd = task.get_solver_global_data();
  int improved = 0;
  // Without a best solution, any solution counts as an improvement; a null solution never does.
  if (solution && (!best || solution->is_better_than(*best))) {
    improved = 1;
    for (auto &follow_up : spawn_improvement_tasks(task, solution)) {
      gd.add_task(&task, std::move(follow_up));
    }
  }
  gd.update_targeted_time_stamp_data(
      task, [sub, solution, improved, elapsed,
             kind](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
        auto &d = static_cast<MachineGlobalData::TimeStampData &>(data);
        // A solution that does not beat the best still enters the pool; it only spawns no
        // follow-up tasks and adds 0 to the successes.
        if (solution) d.solution_pool_->add_solution(solution);
        d.statistics_.add(OmbrixNlpStatistics(sub));
        if (kind != kNumHeuristics) {
          HeuristicStatistics &record = d.heuristic_statistics_[kind];
          record.calls += 1;
          record.successes += improved;
          record.time += elapsed;
        }
      });
}

void finish_sub_mip(OmbrixTask &task, OBX_context *sub, const std::string &tag,
                    const std::shared_ptr<treesearch::AbstractSolution> &best, double elapsed,
                    HeuristicKind kind) {
  std::shared_ptr<Solution> solution;
  // Without an incumbent the solution stays null, yet the finish still runs, so the statistics and
  // the unsuccessful call are recorded.
  if (sub->mipHaveIncumbent != 0)
    solution = std::make_shared<Solution>(&task.get_solver_global_data(), sub, tag);
  finish_heuristic_task(task, sub, solution, best, elapsed, kind);
}

}  // namespace ombrix
