// The MPEC and MISQP heuristic tasks: one sub-solve each by another method of the library (the
// complementarity reformulation of the integer variables, or mixed-integer SQP), whose
// integer-feasible result is offered to the search.
#include "tasks/mpec_task.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "core/memory.h"
#include "linalg/blas.h"
#include "ombrix.h"
#include "tasks/improvement_tasks.h"
#include "tasks/node_nlpbb.h"
#include "tasks/sub_context.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int kParamAlgorithm = 1003;
constexpr int kParamMipMethod = 2001;
constexpr int kParamMipIntvarStrategy = 2030;
constexpr int kParamMipHeuristicMisqp = 2049;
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

double secondsSince(std::chrono::steady_clock::time_point start) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now() - start);
  return static_cast<double>(ns.count()) / 1e9;
}


// Offers a found solution, registers the follow-up tasks of an improvement and publishes the
// solution, the sub-solve's statistics and the heuristic's record. The statistics are read from
// sub inside the published function object: sub is freed only afterwards.
void finishHeuristicTask(OmbrixTask &task, OBX_context *sub, std::shared_ptr<Solution> solution,
                         const std::shared_ptr<treesearch::AbstractSolution> &best,
                         double elapsed, HeuristicKind kind) {
  MachineGlobalData &gd = task.get_solver_global_data();
  int64_t success = 0;
  if (solution && (!best || solution->is_better_than(*best))) {
    success = 1;
    for (auto &follow : spawn_improvement_tasks(task, solution))
      gd.add_task(&task, std::move(follow));
  }
  gd.update_targeted_time_stamp_data(
      task, [sub, solution, success, elapsed,
             kind](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &abstract) {
        auto &data = static_cast<MachineGlobalData::TimeStampData &>(abstract);
        if (solution) data.solution_pool_->add_solution(solution);
        data.statistics_.add(OmbrixNlpStatistics(sub));
        HeuristicStatistics &record = data.heuristic_statistics_[kind];
        record.calls += 1;
        record.successes += success;
        record.time += elapsed;
      });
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
  OwnedSubContext sub(
      create_sub_context(&callbacks, static_cast<const NodeNLPBB *>(tree_node_.get()), nullptr));
  sub.get()->resolveMode = 1;
  OB_set_var_primal_init_values_all(sub.get(), start_point_.data());
  // The reformulation takes the integer variables from the model itself.
  if (sub.get()->mipVarTypes != nullptr) freeIntArray(&sub.get()->mipVarTypes);
  OB_set_int_param(sub.get(), kParamMipIntvarStrategy, kIntvarStrategyMpec);
  OB_set_int_param(sub.get(), kParamAlgorithm, kInteriorPointDirect);
  const int rc = OB_solve(sub.get());
  const double elapsed = secondsSince(start);

  std::shared_ptr<Solution> solution;
  std::shared_ptr<treesearch::AbstractSolution> best;
  if (is_feasible_return_code(rc)) {
    solution = std::make_shared<Solution>(&gd, sub.get(), "MPEC");
    best = tsd.solution_pool_->get_best_solution();
  }
  finishHeuristicTask(*this, sub.get(), solution, best, elapsed, kHeuristicMpec);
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
  OwnedSubContext sub(
      create_sub_context(&callbacks, static_cast<const NodeNLPBB *>(tree_node_.get()), nullptr));
  sub.get()->resolveMode = 1;
  if (!start_point_.empty()) OB_set_var_primal_init_values_all(sub.get(), start_point_.data());
  OB_set_int_param(sub.get(), kParamMipMethod, kMipMethodMisqp);
  OB_set_int_param(sub.get(), kParamMipHeuristicMisqp, 0);
  // The copy carries the root's incumbent flag: only this solve's own incumbent may count.
  sub.get()->mipHaveIncumbent = 0;
  OB_solve(sub.get());
  const double elapsed = secondsSince(start);

  std::shared_ptr<Solution> solution;
  if (sub.get()->mipHaveIncumbent != 0) solution = std::make_shared<Solution>(&gd, sub.get(), "MISQ");
  finishHeuristicTask(*this, sub.get(), solution, best, elapsed, kHeuristicMisqp);
}

}  // namespace ombrix
