// Construction, priority and release of the subtree task.
#include "tasks/subtree_task_nlpbb.h"

#include <stdexcept>
#include <utility>

#include "ombrix.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

SubtreeTaskNLPBB::SubtreeTaskNLPBB(
    treesearch::AbstractTask &creator,
    std::unique_ptr<treesearch::AbstractLocalNodeManager> node_manager,
    std::vector<double> start_x)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      treesearch::AbstractSubtreeTask(std::move(node_manager)),
      start_x_(std::move(start_x)),
      callback_data_(std::make_unique<SubSolveCallbackData>()) {
  copy_phase_from(creator);
  callback_data_->global_data = &get_solver_global_data();
  callback_data_->task = this;
}

SubtreeTaskNLPBB::~SubtreeTaskNLPBB() {
  if (oc_ != nullptr) OB_free(&oc_);
}

std::vector<double> SubtreeTaskNLPBB::get_priority() const {
  const treesearch::AbstractNode &root = *node_manager_->get_root_node();
  return {0.0, static_cast<double>(get_ombrix_task_info().phase_), root.get_bound(),
          -static_cast<double>(root.depth)};
}

std::vector<std::shared_ptr<treesearch::AbstractNode>> SubtreeTaskNLPBB::process_node(
    const std::shared_ptr<treesearch::AbstractNode> &) {
  throw std::logic_error("not built yet");
}

std::unique_ptr<treesearch::AbstractTask> SubtreeTaskNLPBB::new_subtree_task(
    const std::shared_ptr<treesearch::AbstractNode> &) {
  throw std::logic_error("not built yet");
}

}  // namespace ombrix
