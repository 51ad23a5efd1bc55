// The repair task: the application's mixed-integer start point with its integer variables
// rounded and fixed, and the remaining continuous problem solved; when that fails, the point is
// handed to a feasibility pump and a local-branching task.
#include "tasks/repair_task.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "ombrix.h"
#include "tasks/feasibility_pump_task.h"
#include "tasks/improvement_tasks.h"
#include "tasks/rounding.h"
#include "tasks/sub_mip_task.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

// Tested as a bit of mip_heuristic_lns: a setting of 5 includes it, a setting of 3 does not.
constexpr int32_t kLnsLocalBranching = 4;

}  // namespace

// A null point is accepted only when the root problem has no variables; start_point_ then stays
// empty.
RepairTask::RepairTask(treesearch::AbstractTask &creator, const double *point)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask() {
  copy_phase_from(creator);
  const int32_t n = get_solver_global_data().get_root_context()->app_n;
  if (n > 0) {
    if (point == nullptr) throw std::invalid_argument("The repair task needs a start point.");
    start_point_.assign(point, point + n);
  }
}

void RepairTask::run() {
  MachineGlobalData &gd = get_solver_global_data();
  OBX_context *root = gd.get_root_context();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  // Declared before owned so that it outlives the sub-context that was given its address.
  SubSolveCallbackData callback_data{&gd, this, 0};
  OwnedSubContext owned(create_sub_context(&callback_data, nullptr, nullptr));
  OBX_context *sub = owned.get();

  // Rounding must come before the loop: it reads the sub-context's variable types, which the loop
  // sets to 0, and would then leave every value unrounded.
  const std::vector<double> r = roundAndFixIntegers(sub, start_point_.data());
  const int32_t n = root->app_n;
  for (int32_t j = 0; j < n; ++j) {
    // The type comes from the root context because the sub-context's own entry is cleared on the
    // next line.
    const int32_t type = root->app_varType != nullptr ? root->app_varType[j] : 0;
    if (sub->app_varType != nullptr) sub->app_varType[j] = 0;
    const size_t k = static_cast<size_t>(j);
    if (type == 1 || type == 2) {
      // Equal bounds turn the integer variable into a constant, so only continuous variables are
      // left to the solve. A start value of 2.4 with room around it is fixed at 2.
      OB_set_var_lobnd(sub, j, r[k]);
      OB_set_var_upbnd(sub, j, r[k]);
      OB_set_var_primal_init_value(sub, j, r[k]);
    } else {
      OB_set_var_primal_init_value(sub, j, start_point_[k]);
    }
  }
  const int rc = OB_solve(sub);

  // Stays null when the solve fails, which the update at the end uses to skip the pool.
  std::shared_ptr<Solution> solution;
  if (is_feasible_return_code(rc)) {
    solution = std::make_shared<Solution>(&gd, sub, "IRRD");
    const std::shared_ptr<treesearch::AbstractSolution> best =
        tsd.solution_pool_->get_best_solution();
    // Follow-up tasks are spawned only for an improvement on the incumbent seen in the starting
    // time stamp data, or when there is none. The solution itself goes to the pool below either
    // way.
    if (!best || solution->is_better_than(*best)) {
      for (auto &follow_up : spawn_improvement_tasks(*this, solution)) {
        gd.add_task(this, std::move(follow_up));
      }
    }
  } else {
    // Both fallbacks get the point as the application gave it, not the rounded values that have
    // just failed. They are switched on independently, so both, one or neither may start.
    if (root->mip_heuristic_feaspump == 1) {
      gd.add_task(this, std::make_unique<FeasibilityPumpTask>(
                            *this, std::shared_ptr<treesearch::AbstractNode>(),
                            start_point_.data()));
    }
    if ((root->mip_heuristic_lns & kLnsLocalBranching) != 0) {
      gd.add_task(this, std::make_unique<LocalBranchingTask>(*this, start_point_.data()));
    }
  }

  // The solve's statistics are added whether or not it succeeded. The lambda holds sub as a raw
  // pointer owned by this function, so it must not be called after run returns.
  gd.update_targeted_time_stamp_data(
      *this, [sub, solution](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
        auto &d = static_cast<MachineGlobalData::TimeStampData &>(data);
        if (solution) d.solution_pool_->add_solution(solution);
        d.statistics_.add(OmbrixNlpStatistics(sub));
      });
}

}  // namespace ombrix
