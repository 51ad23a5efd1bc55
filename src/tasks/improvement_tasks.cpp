// Local branching and mutation tasks, and the follow-up tasks of a new best solution.
#include "tasks/improvement_tasks.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <utility>

#include "ombrix.h"
#include "tasks/rounding.h"
#include "tasks/sub_mip_task.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

// Builds and runs sub-MIPs around a known solution. spawn_improvement_tasks reads a bit mask of
// the root and creates the tasks; each run() later makes a sub-context, narrows it with a distance
// row or with fixed integers, loads the known point as start values and ends in solveSubMip. That
// helper sets the cutoff from the best solution of the starting pool, solves, and hands the result
// on. For local branching the narrowing must come before the start values, because it lengthens
// the start point.
constexpr int32_t kLnsLocalBranching = 4;
constexpr int32_t kLnsMutation = 8;

// The downcast is unchecked, so the task's global data must be a MachineGlobalData.
OBX_context *rootOf(const treesearch::AbstractTask &task) {
  return static_cast<MachineGlobalData *>(task.get_global_data())->get_root_context();
}

// Turns a nonzero return code into an exception, so that a half-built constraint never reaches the
// solve.
void check(int code, const char *failure) {
  if (code != 0) throw std::runtime_error(failure);
}

// The sub-MIP of a local-branching or mutation task: options, cutoff, solve, result, publish.
void solveSubMip(OmbrixTask &task, std::chrono::steady_clock::time_point start, OBX_context *sub,
                 const MachineGlobalData::TimeStampData &tsd, int64_t node_limit,
                 const char *tag, const char *cutoff_failure, HeuristicKind kind) {
  set_neighbourhood_search_options(sub, node_limit);
  // One reading of the pool serves both the cutoff and finish_sub_mip, so both work with the same
  // best solution even if the pool changes during the solve.
  const std::shared_ptr<treesearch::AbstractSolution> best = tsd.solution_pool_->get_best_solution();
  set_sub_mip_cutoff(sub, best.get(), cutoff_failure);
  // An incumbent copied with the root problem is not the sub-solve's.
  sub->mipHaveIncumbent = 0;
  // The return code is not read; finish_sub_mip works from what the solve left in sub.
  OB_solve(sub);
  finish_sub_mip(task, sub, tag, best, seconds_since(start), kind);
}

}  // namespace

std::vector<std::unique_ptr<treesearch::AbstractTask>> spawn_improvement_tasks(
    treesearch::AbstractTask &creator, const std::shared_ptr<Solution> &solution) {
  std::vector<std::unique_ptr<treesearch::AbstractTask>> tasks;
  // The bits are tested independently: a mask of 12 gives both tasks, 4 only local branching, 0 an
  // empty list.
  const int32_t lns = rootOf(creator)->mip_heuristic_lns;
  if ((lns & kLnsLocalBranching) != 0) {
    tasks.push_back(std::make_unique<LocalBranchingTask>(creator, solution->x.data()));
  }
  // Mutation shares ownership of the solution, whereas local branching has copied its values.
  if ((lns & kLnsMutation) != 0) tasks.push_back(std::make_unique<MutationTask>(creator, solution));
  return tasks;
}

LocalBranchingTask::LocalBranchingTask(treesearch::AbstractTask &creator, const double *point)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask() {
  copy_phase_from(creator);
  const int32_t n = get_solver_global_data().get_root_context()->app_n;
  // A null point is accepted only when the root has no variables; otherwise it must hold app_n
  // values.
  if (n > 0) {
    if (point == nullptr) throw std::invalid_argument("The local-branching task needs a point.");
    start_point_.assign(point, point + n);
  }
}

int LocalBranchingTask::addExtraVariable(OBX_context *sub, double upper) {
  int index = -1;
  check(OB_add_var(sub, &index), "Failed to add Local Branching extra variable (OB_add_var).");
  // Keeps start_point_ in step with the variables of sub, since its whole array is later passed as
  // the start values.
  start_point_.push_back(0.0);
  check(OB_set_var_lobnd(sub, index, 0.0),
        "Failed to add Local Branching extra variable (OB_set_var_lobnd).");
  check(OB_set_var_upbnd(sub, index, upper),
        "Failed to add Local Branching extra variable (OB_set_var_upbnd).");
  return index;
}

void LocalBranchingTask::add_local_branching_constraint(OBX_context *sub) {
  const OBX_context *root = get_solver_global_data().get_root_context();
  const double tol = root->mip_integer_tol;
  const int32_t n = root->app_n;
  int c = -1;
  check(OB_add_con(sub, &c), "Failed to add Local Branching constraint (OB_add_con).");
  // The row asks for a weighted distance between 1 and neighbourhood_size_ from the start point.
  // The lower side of 1 excludes the start point itself, whose distance is 0.
  double lower = 1.0;
  double upper = static_cast<double>(neighbourhood_size_);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t type = root->app_varType != nullptr ? root->app_varType[j] : 0;
    const bool binary = type == 2;
    if (!binary && !(type == 1 && include_general_integers_)) continue;
    const double l = sub->app_xLoBnds[j];
    const double u = sub->app_xUpBnds[j];
    // A fixed general integer cannot change: it has no part in the distance (and no weight).
    if (!binary && u == l) continue;
    // A binary flip counts 1; a general integer is scaled by its range, so in [0, 5] one step
    // counts 0.2.
    const double w = binary ? 1.0 : 1.0 / (u - l);
    const double x = start_point_[static_cast<size_t>(j)];
    if (x <= l + tol) {
      check(OB_add_con_linear_term(sub, c, j, w),
            "Failed to add Local Branching constraint term (OB_add_con_linear_term).");
    } else if (x >= u - tol) {
      check(OB_add_con_linear_term(sub, c, j, -w),
            "Failed to add Local Branching constraint term (OB_add_con_linear_term).");
      // For a binary in [0, 1] that starts at 1 the distance is 1 - x_j. The row holds only -x_j,
      // so the constant 1 moves to both sides: three such binaries turn the range [1, 10] into
      // [-2, 7].
      lower -= 1.0;
      upper -= 1.0;
    } else {
      // x_j = x + up - down with up in [0, u - x] and down in [0, x - l].
      const int up = addExtraVariable(sub, u - x);
      const int down = addExtraVariable(sub, x - l);
      // up + down is at least |x_j - x| and equals it when one of them is 0. Starting from 3 in
      // [0, 5], a move to 5 needs up = 2 and adds 0.2 * 2 = 0.4 to the distance.
      check(OB_add_con_linear_term(sub, c, up, w),
            "Failed to add Local Branching constraint term (OB_add_con_linear_term).");
      check(OB_add_con_linear_term(sub, c, down, w),
            "Failed to add Local Branching constraint term (OB_add_con_linear_term).");
      int e = -1;
      check(OB_add_con(sub, &e), "Failed to add Local Branching extra constraint (OB_add_con).");
      const char *termFailure =
          "Failed to add Local Branching extra constraint term (OB_add_con_linear_term).";
      // The extra row reads x_j - up + down = x, an equality because both of its sides are set to
      // x below.
      check(OB_add_con_linear_term(sub, e, j, 1.0), termFailure);
      check(OB_add_con_linear_term(sub, e, up, -1.0), termFailure);
      check(OB_add_con_linear_term(sub, e, down, 1.0), termFailure);
      const int rc = OB_set_con_lobnd(sub, e, x);
      if (rc != 0) {
        throw std::runtime_error(
            "Failed to add Local Branching extra constraint lower bound (OB_set_con_lobnd, nRC: " +
            std::to_string(rc) + ").");
      }
      check(OB_set_con_upbnd(sub, e, x),
            "Failed to add Local Branching extra constraint upper bound (OB_set_con_upbnd).");
    }
  }
  check(OB_set_con_lobnd(sub, c, lower),
        "Failed to add Local Branching constraint lower bound (OB_set_con_lobnd).");
  check(OB_set_con_upbnd(sub, c, upper),
        "Failed to add Local Branching constraint upper bound (OB_set_con_upbnd).");
}

void LocalBranchingTask::run() {
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  // Declared before the owned context and so destroyed after it, because the context is given its
  // address.
  SubSolveCallbackData callback_data{&gd, this, 0};
  OwnedSubContext owned(create_sub_context(&callback_data, nullptr, nullptr));
  OBX_context *sub = owned.get();

  // Must precede the start values: it appends a 0.0 to start_point_ for each variable it adds to
  // sub.
  add_local_branching_constraint(sub);
  OB_set_var_primal_init_values_all(sub, start_point_.data());
  solveSubMip(*this, start, sub, tsd, node_limit_, "LB", "Failed to set cutoff in Local Branching.",
              kHeuristicLocalBranching);
}

MutationTask::MutationTask(treesearch::AbstractTask &creator, std::shared_ptr<Solution> solution)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      solution_(std::move(solution)) {
  copy_phase_from(creator);
  // Tested here because run() and fix_random_half dereference the solution without a check.
  if (!solution_) throw std::invalid_argument("The mutation task needs a solution.");
}

std::vector<int32_t> MutationTask::fix_random_half(OBX_context *sub, uint64_t position) const {
  const OBX_context *root = get_solver_global_data().get_root_context();
  // The standard fixes the output of mt19937_64 for a given seed, so the same position selects the
  // same variables again.
  std::mt19937_64 generator(position);
  std::vector<int32_t> fixed;
  for (int32_t j = 0; j < root->app_n; ++j) {
    const int32_t type = root->app_varType != nullptr ? root->app_varType[j] : 0;
    if (type != 1 && type != 2) continue;
    // One draw per integer variable, after the type test, so continuous variables use up none. A
    // low bit of 0 fixes the variable, which gives a chance of one half.
    if ((generator() & 1U) != 0) continue;
    const double v = round_nearest(solution_->x[static_cast<size_t>(j)]);
    // Equal bounds fix the variable in sub; the root is only read.
    sub->app_xLoBnds[j] = v;
    sub->app_xUpBnds[j] = v;
    fixed.push_back(j);
  }
  return fixed;
}

void MutationTask::run() {
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  SubSolveCallbackData callback_data{&gd, this, 0};
  OwnedSubContext owned(create_sub_context(&callback_data, nullptr, nullptr));
  OBX_context *sub = owned.get();

  // The task's position is the seed, so mutation tasks at different positions draw from
  // differently seeded generators.
  fix_random_half(sub, static_cast<uint64_t>(gd.get_task_position(*this)));
  OB_set_var_primal_init_values_all(sub, solution_->x.data());
  solveSubMip(*this, start, sub, tsd, node_limit_, "MUT", "Failed to set cutoff in Mutation.",
              kHeuristicMutation);
}

}  // namespace ombrix
