// The MPEC and MISQP heuristic tasks: one sub-solve each by another method of the library (the
// complementarity reformulation of the integer variables, or mixed-integer SQP), whose
// integer-feasible result is offered to the search.
#include "tasks/mpec_task.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/memory.h"
#include "linalg/blas.h"
#include "ombrix.h"
#include "tasks/node_nlpbb.h"
#include "tasks/rounding.h"
#include "tasks/sub_context.h"
#include "tasks/sub_mip_task.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int kParamAlgorithm = 1003;
constexpr int kParamMipMethod = 2001;
constexpr int kParamMipIntvarStrategy = 2030;
constexpr int kInteriorPointDirect = 1;
constexpr int kIntvarStrategyMpec = 2;
constexpr int kMipMethodMisqp = 3;

std::vector<double> copyPoint(OBX_context *root, const OBX_context *context) {
  const int32_t n = std::max(root->app_n, 0);
  std::vector<double> point(static_cast<size_t>(n));
  if (n > 0) {
    if (context->app_x == nullptr) throw std::invalid_argument("The context holds no point.");
    blasDcopy(root, n, context->app_x, 1, point.data(), 1);
  }
  return point;
}

}  // namespace

MpecTask::MpecTask(treesearch::AbstractTask &creator,
                   const std::shared_ptr<treesearch::AbstractNode> &node,
                   const OBX_context *context)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask(), tree_node_(node) {
  copy_phase_from(creator);
  if (context == nullptr) throw std::invalid_argument("The MPEC task needs a context.");
  start_point_ = copyPoint(get_solver_global_data().get_root_context(), context);
}

std::string MpecTask::get_name() const {
  return tree_node_ ? tree_node_->get_name() + "_mpec" : "mpec";
}

void MpecTask::run() {
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  SubSolveCallbackData callbacks{&gd, this, 0};
  OwnedSubContext owned(
      create_sub_context(&callbacks, static_cast<const NodeNLPBB *>(tree_node_.get()), nullptr));
  OBX_context *sub = owned.get();
  sub->resolveMode = 1;
  OB_set_var_primal_init_values_all(sub, start_point_.data());
  // The reformulation takes the integer variables from the model itself.
  if (sub->mipVarTypes != nullptr) freeIntArray(&sub->mipVarTypes);
  OB_set_int_param(sub, kParamMipIntvarStrategy, kIntvarStrategyMpec);
  OB_set_int_param(sub, kParamAlgorithm, kInteriorPointDirect);
  const int rc = OB_solve(sub);
  const double elapsed = seconds_since(start);

  std::shared_ptr<Solution> solution;
  std::shared_ptr<treesearch::AbstractSolution> best;
  // The reformulated solve knows the root's integer variables only through its pairs: its point
  // is an integer point only when they say so.
  if (is_feasible_return_code(rc) && integers_integral(gd.get_root_context(), sub->app_x)) {
    solution = std::make_shared<Solution>(&gd, sub, "MPEC");
    best = tsd.solution_pool_->get_best_solution();
  }
  finish_heuristic_task(*this, sub, solution, best, elapsed, kHeuristicMpec);
}

MisqpTask::MisqpTask(treesearch::AbstractTask &creator,
                     const std::shared_ptr<treesearch::AbstractNode> &node,
                     const OBX_context *context)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask(), tree_node_(node) {
  copy_phase_from(creator);
  if (context != nullptr)
    start_point_ = copyPoint(get_solver_global_data().get_root_context(), context);
}

std::string MisqpTask::get_name() const {
  return tree_node_ ? tree_node_->get_name() + "_misqp" : "misqp";
}

void MisqpTask::run() {
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  const std::shared_ptr<treesearch::AbstractSolution> best =
      tsd.solution_pool_->get_best_solution();
  SubSolveCallbackData callbacks{&gd, this, 0};
  OwnedSubContext owned(
      create_sub_context(&callbacks, static_cast<const NodeNLPBB *>(tree_node_.get()), nullptr));
  OBX_context *sub = owned.get();
  sub->resolveMode = 1;
  if (!start_point_.empty()) OB_set_var_primal_init_values_all(sub, start_point_.data());
  OB_set_int_param(sub, kParamMipMethod, kMipMethodMisqp);
  OB_set_int_param(sub, kParamMipHeuristicMisqp, 0);
  // The copy carries the root's incumbent flag: only this solve's own incumbent may count.
  sub->mipHaveIncumbent = 0;
  OB_solve(sub);
  const double elapsed = seconds_since(start);

  // The solve's code is not looked at: an integer-feasible point is one the solve stored.
  finish_sub_mip(*this, sub, "MISQ", best, elapsed, kHeuristicMisqp);
}

}  // namespace ombrix
