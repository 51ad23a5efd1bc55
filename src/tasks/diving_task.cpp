// The diving task.
#include "tasks/diving_task.h"

#include <chrono>
#include <new>
#include <stdexcept>

#include "core/memory.h"
#include "ombrix.h"
#include "tasks/node_nlpbb.h"
#include "tasks/sub_mip_task.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

// The tag ends the task's name and goes to finish_sub_mip() with the result. A new kind needs a
// case here and a place in the range that run() maps to a heuristic record.
std::string diving_tag(int kind) {
  switch (kind) {
    case 4: return "FDIV";
    case 5: return "VDIV";
    case 6: return "CDIV";
    case 7: return "GDIV";
    case 8: return "LDIV";
    default: return "";
  }
}

// Copies the points, so run() does not depend on the caller's arrays. tag_ is built from the
// parameter because kind_ is declared last in the class and is not yet set at that moment.
DivingTask::DivingTask(treesearch::AbstractTask &creator,
                       const std::shared_ptr<treesearch::AbstractNode> &node,
                       const OBX_context *context, int kind, const double *guide)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      tree_node_(node),
      tag_(diving_tag(kind)),
      kind_(kind) {
  copy_phase_from(creator);
  // Guided and line search diving branch toward their guide point: they cannot run without.
  if ((kind == 7 || kind == 8) && guide == nullptr) {
    throw std::invalid_argument("The " + tag_ + " dive needs a guide point.");
  }
  // The length comes from the root context, so app_x and guide must both hold that many values.
  const int32_t n = get_solver_global_data().get_root_context()->app_n;
  if (n > 0) {
    if (context == nullptr || context->app_x == nullptr) {
      throw std::invalid_argument("The diving task needs a relaxation solution.");
    }
    start_point_.assign(context->app_x, context->app_x + n);
    if (guide != nullptr) guide_point_.assign(guide, guide + n);
  }
}

std::string DivingTask::get_name() const {
  return (tree_node_ ? tree_node_->get_name() : std::string()) + "_" + tag_;
}

void DivingTask::run() {
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  // Declared before owned so that it is destroyed after it: the sub-context is created with this
  // object's address.
  SubSolveCallbackData callback_data{&gd, this, 0};
  OwnedSubContext owned(
      create_sub_context(&callback_data, static_cast<const NodeNLPBB *>(tree_node_.get()), nullptr));
  OBX_context *sub = owned.get();

  // A guide given for another kind is kept by the constructor but not used here.
  if ((kind_ == 7 || kind_ == 8) && !guide_point_.empty()) {
    const double *guide = guide_point_.data();
    if (setGuidePoints(sub, &guide, 1, static_cast<int64_t>(guide_point_.size())) != 0) {
      throw std::bad_alloc();
    }
  }
  OB_set_var_primal_init_values_all(sub, start_point_.data());
  // The non-zero settings are the terminate mode and the branching rule, which takes kind_ itself.
  // The node, restart, cut and heuristic settings, diving included, get 0.
  set_int_params(sub, {{kParamMipTerminate, 2},
                       {kParamMipMaxnodes, 0},
                       {kParamMipRestart, 0},
                       {kParamMipClique, 0},
                       {kParamMipKnapsack, 0},
                       {kParamMipMir, 0},
                       {kParamMipZerohalf, 0},
                       {kParamMipRounding, 0},
                       {kParamMipHeuristicFeaspump, 0},
                       {kParamMipHeuristicMpec, 0},
                       {kParamMipHeuristicMisqp, 0},
                       {kParamMipHeuristicDiving, 0},
                       {kParamMipHeuristicLns, 0},
                       {kParamMipBranchrule, kind_}});
  set_sub_mip_cutoff(sub, tsd.solution_pool_->get_best_solution().get(),
                     "Failed to set cutoff in Diving.");

  // The sub-problem keeps its integer variables, and an incumbent copied with the problem is
  // not the dive's.
  sub->resolveMode = 1;
  sub->mipHaveIncumbent = 0;
  OB_solve(sub);
  // Counted from the top of run(), so creating and setting up the sub-context is included.
  const double elapsed = seconds_since(start);

  // Relies on the five diving entries of HeuristicKind following each other in the order of the
  // kinds: kind 6 gives kHeuristicFractionalDiving + 2. Any other kind passes kNumHeuristics,
  // which is no entry of its own.
  const HeuristicKind record =
      kind_ >= 4 && kind_ <= 8 ? static_cast<HeuristicKind>(kHeuristicFractionalDiving + kind_ - 4)
                               : kNumHeuristics;
  finish_sub_mip(*this, sub, tag_, tsd.solution_pool_->get_best_solution(), elapsed, record);
}

}  // namespace ombrix
