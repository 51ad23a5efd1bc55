// The multistart tasks of the tree search: evaluations of the root relaxation from start points,
// and the collector that starts one subtree per distinct local solution.
#include "treesearch/multistart_task.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "ombrix.h"
#include "tasks/sub_context.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int32_t kMaximise = 1;

// A NaN difference counts as within.
bool within(double a, double b, double tol) { return !(std::fabs(a - b) > tol); }

bool close(const MultiStartEvaluationResult &a, const MultiStartEvaluationResult &b, double tol) {
  if (a.x.size() != b.x.size() || !within(a.objective, b.objective, tol)) return false;
  for (size_t k = 0; k < a.x.size(); ++k)
    if (!within(a.x[k], b.x[k], tol)) return false;
  return true;
}

}  // namespace

std::vector<size_t> distinct_multistart_results(const std::vector<MultiStartEvaluationResult> &results,
                                                double tol) {
  std::vector<size_t> kept;
  // Each slot is compared with the kept ones only, so the lowest slot of a group stands for it and
  // the order in which evaluations end plays no part. With equal x, tol 0.1 and objectives 0, 0.08
  // and 0.16, slots 0 and 2 are kept: slot 1 is within 0.1 of slot 0, and slot 2 is never compared
  // with the dropped slot 1.
  for (size_t i = 0; i < results.size(); ++i) {
    bool duplicate = false;
    for (size_t k : kept) {
      if (close(results[k], results[i], tol)) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) kept.push_back(i);
  }
  return kept;
}

// A negative count gives no slots. The slots exist before any evaluation runs, so each evaluation
// task fills its own element without resizing the vector.
MultiStartTask::MultiStartTask(treesearch::AbstractTask &creator, int64_t number_of_evaluations)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      results_(static_cast<size_t>(std::max<int64_t>(number_of_evaluations, 0))) {
  copy_phase_from(creator);
}

void MultiStartTask::run() {
  MachineGlobalData &gd = get_solver_global_data();
  const OBX_context *root = gd.get_root_context();
  for (size_t slot : distinct_multistart_results(results_, root->ms_savetol)) {
    const MultiStartEvaluationResult &result = results_[slot];
    std::shared_ptr<NodeNLPBB> node = make_root_node(gd, 1);
    node->value_ = result.objective;
    // The bound is kept in the minimisation sense while value_ keeps the user's sign: a
    // maximisation objective of 5 gives value_ 5 and bound_ -5.
    node->bound_ = root->app_objGoal == kMaximise ? -result.objective : result.objective;
    auto task =
        std::make_unique<SubtreeTaskNLPBB>(*this, make_local_node_manager(gd, node), result.x);
    // Overrides the phase of the new subtree so that it matches the restart phase published below.
    task->get_ombrix_task_info().phase_ = 1;
    gd.add_task(this, std::move(task));
  }
  gd.update_targeted_time_stamp_data(
      *this, [](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
        static_cast<MachineGlobalData::TimeStampData &>(data).restart_phase_ = 1;
      });
}

MultiStartEvaluationTask::MultiStartEvaluationTask(treesearch::AbstractTask &creator, int64_t index,
                                                   const double *start_point,
                                                   MultiStartTask *multi_start_task)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      index_(index),
      multi_start_task_(multi_start_task) {
  copy_phase_from(creator);
  const int32_t n = get_solver_global_data().get_root_context()->app_n;
  // Without variables a null start point is accepted, since nothing is copied.
  if (n > 0) {
    if (start_point == nullptr)
      throw std::invalid_argument("The multi-start evaluation needs a start point.");
    start_point_.assign(start_point, start_point + n);
  }
}

void MultiStartEvaluationTask::run() {
  MachineGlobalData &gd = get_solver_global_data();
  SubSolveCallbackData data;
  data.global_data = &gd;
  data.task = this;
  OBX_context *sub = create_sub_context(&data, nullptr, nullptr);
  // Frees the sub-context when something below throws; the normal way out frees it itself.
  struct Holder {
    // A reference to sub, not a copy: the destructor tests the value the pointer has at scope
    // exit, so it relies on OB_free resetting it in the normal way out.
    OBX_context *&context;
    ~Holder() {
      if (context != nullptr) OB_free(&context);
    }
  } holder{sub};

  // Every variable type is set to 0 before the solve, which makes this the continuous relaxation.
  // A null type array leaves nothing to relax.
  if (sub->app_varType != nullptr)
    for (int32_t k = 0; k < sub->app_n; ++k) sub->app_varType[k] = 0;
  OB_set_var_primal_init_values_all(sub, start_point_.data());
  const int rc = OB_solve(sub);

  // An index outside the slots throws here, a negative one too, because the cast turns it into a
  // huge value.
  MultiStartEvaluationResult &result = multi_start_task_->results_.at(static_cast<size_t>(index_));
  result.return_code = rc;
  OB_get_obj_value(sub, &result.objective);
  // The getter writes through a raw pointer, so the vector must have its full length first.
  result.x.assign(static_cast<size_t>(std::max(gd.get_root_context()->app_n, 0)), 0.0);
  OB_get_var_primal_values_all(sub, result.x.data());

  // Taken while the sub-context still exists; the lambda holds its own copy and needs no context.
  const OmbrixNlpStatistics statistics(sub);
  gd.update_targeted_time_stamp_data(
      *this, [statistics](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &d) {
        static_cast<MachineGlobalData::TimeStampData &>(d).statistics_.add(statistics);
      });
  if (OB_free(&sub) != 0) throw std::runtime_error("Failed in multi-start evaluation (OB_free)");
}

}  // namespace ombrix
