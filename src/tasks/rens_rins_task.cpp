// The RENS and RINS tasks.
#include "tasks/rens_rins_task.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "ombrix.h"
#include "tasks/node_nlpbb.h"
#include "tasks/rounding.h"
#include "tasks/sub_mip_task.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

// An empty problem (n of 0 or less) gives an empty vector before x is looked at, so a null x
// throws only when there are values to copy; what completes the error message.
std::vector<double> copyPoint(const MachineGlobalData &gd, const double *x, const char *what) {
  const int32_t n = gd.get_root_context()->app_n;
  if (n <= 0) return {};
  if (x == nullptr) throw std::invalid_argument(std::string("The task needs ") + what + ".");
  return std::vector<double>(x, x + n);
}

// A null type array means that the problem has no integer variables.
bool isInteger(const int32_t *types, int32_t j) {
  return types != nullptr && (types[j] == 1 || types[j] == 2);
}

// Shared run of both tasks: restrict is applied to the fresh sub-context.
template <class Restrict>
void runNeighbourhoodSearch(OmbrixTask &task, const std::shared_ptr<treesearch::AbstractNode> &node,
                            const std::vector<double> &start_point, int64_t max_nodes,
                            const char *tag, const char *cutoff_failure, HeuristicKind kind,
                            Restrict &&restrict) {
  // The clock starts before the sub-context is created, so the elapsed time handed to
  // finish_sub_mip covers set-up as well as the solve.
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = task.get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(task));
  // The sub-context is given this local's address. Declared before owned, it is destroyed after it
  // and so outlives the sub-context.
  SubSolveCallbackData callback_data{&gd, &task, 0};
  OwnedSubContext owned(
      create_sub_context(&callback_data, static_cast<const NodeNLPBB *>(node.get()), nullptr));
  OBX_context *sub = owned.get();

  // Restrict works on the bounds the sub-context was created with for the node, so it has to run
  // before the solve.
  restrict(sub);
  OB_set_var_primal_init_values_all(sub, start_point.data());
  set_neighbourhood_search_options(sub, max_nodes);
  // One fetched incumbent serves both the cutoff and finish_sub_mip, so both work against the same
  // solution even if the pool gains a better one during the solve. It may be null.
  const std::shared_ptr<treesearch::AbstractSolution> best = tsd.solution_pool_->get_best_solution();
  set_sub_mip_cutoff(sub, best.get(), cutoff_failure);

  // The sub-problem keeps its integer variables, and an incumbent copied with the problem is
  // not the task's.
  sub->resolveMode = 1;
  sub->mipHaveIncumbent = 0;
  OB_solve(sub);
  const double elapsed = seconds_since(start);
  finish_sub_mip(task, sub, tag, best, elapsed, kind);
}

}  // namespace

// The tolerance is added before floor and subtracted before ceil, so a nearly integral value gets
// a single integer instead of two. With tol 1e-6, x = 2.4 gives [2, 3], while x = 2.9999999 gives
// floor(3.0000009) = 3 and ceil(2.9999989) = 3 and is fixed. The max and min intersect this with
// the present bounds, so the range is never widened.
void restrict_rens_bounds(OBX_context *sub, const int32_t *root_types, const double *x) {
  const double tol = sub->mip_integer_tol;
  for (int32_t j = 0; j < sub->app_n; ++j) {
    if (!isInteger(root_types, j)) continue;
    sub->app_xLoBnds[j] = std::max(sub->app_xLoBnds[j], std::floor(x[j] + tol));
    sub->app_xUpBnds[j] = std::min(sub->app_xUpBnds[j], std::ceil(x[j] - tol));
  }
}

// Only comparison has to be integral; reference is merely rounded. With tol 1e-6, comparison
// 2.0000001 and reference 2 fix the variable at 2, whereas comparison 2.4 leaves it free although
// both round to 2. Here the bounds are overwritten, not intersected as for RENS.
void restrict_rins_bounds(OBX_context *sub, const int32_t *root_types, const double *comparison,
                          const double *reference, double tol) {
  for (int32_t j = 0; j < sub->app_n; ++j) {
    if (!isInteger(root_types, j)) continue;
    const double c = round_nearest(comparison[j]);
    const double r = round_nearest(reference[j]);
    if (std::fabs(comparison[j] - c) <= tol && c == r) {
      sub->app_xLoBnds[j] = r;
      sub->app_xUpBnds[j] = r;
    }
  }
}

// AbstractTask is a virtual base, so this most derived constructor has to pass it the global data
// itself. The point is copied because run works from start_point_ and no longer reads context. A
// null context throws invalid_argument unless the problem has no variables.
RensTask::RensTask(treesearch::AbstractTask &creator,
                   const std::shared_ptr<treesearch::AbstractNode> &node,
                   const OBX_context *context)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask(), tree_node_(node) {
  copy_phase_from(creator);
  get_ombrix_task_info().is_rens_task_ = true;
  start_point_ = copyPoint(get_solver_global_data(), context ? context->app_x : nullptr,
                           "a relaxation solution");
}

std::string RensTask::get_name() const {
  return (tree_node_ ? tree_node_->get_name() : std::string()) + "_rens";
}

void RensTask::run() {
  const OBX_context *root = get_solver_global_data().get_root_context();
  // The start point serves twice: as the centre of the restriction and as the initial values of
  // the sub-solve.
  runNeighbourhoodSearch(*this, tree_node_, start_point_, max_nodes_, "RENS",
                         "Failed to set cutoff in RENS.", kHeuristicRens, [&](OBX_context *sub) {
                           restrict_rens_bounds(sub, root->app_varType, start_point_.data());
                         });
}

RinsTask::RinsTask(treesearch::AbstractTask &creator,
                   const std::shared_ptr<treesearch::AbstractNode> &node,
                   const OBX_context *context, const double *reference_point)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask(), tree_node_(node) {
  copy_phase_from(creator);
  get_ombrix_task_info().is_rins_task_ = true;
  // Both points must hold one value per root variable; a missing one throws invalid_argument when
  // there are variables.
  reference_point_ = copyPoint(get_solver_global_data(), reference_point, "a reference point");
  start_point_ = copyPoint(get_solver_global_data(), context ? context->app_x : nullptr,
                           "a relaxation solution");
}

std::string RinsTask::get_name() const {
  return (tree_node_ ? tree_node_->get_name() : std::string()) + "_rins";
}

void RinsTask::run() {
  // Compared with the node's relaxation solution, as the node heuristics did when they chose to
  // start the task.
  const OBX_context *root = get_solver_global_data().get_root_context();
  runNeighbourhoodSearch(*this, tree_node_, start_point_, max_nodes_, "RINS",
                         "Failed to set cutoff in RINS.", kHeuristicRins, [&](OBX_context *sub) {
                           // The relaxation solution takes the comparison role, which must be
                           // integral, and the reference point supplies the values to fix.
                           // Swapping them would change which variables are fixed.
                           restrict_rins_bounds(sub, root->app_varType, start_point_.data(),
                                                reference_point_.data(), root->mip_integer_tol);
                         });
}

}  // namespace ombrix
