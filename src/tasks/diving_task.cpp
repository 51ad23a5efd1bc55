// The diving task.
#include "tasks/diving_task.h"

#include <stdexcept>

#include "treesearch/solver_global_data.h"

namespace ombrix {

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

DivingTask::DivingTask(treesearch::AbstractTask &creator,
                       const std::shared_ptr<treesearch::AbstractNode> &node,
                       const OBX_context *context, int kind, const double *guide)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      tree_node_(node),
      tag_(diving_tag(kind)),
      kind_(kind) {
  copy_phase_from(creator);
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

void DivingTask::run() { throw std::logic_error("not built yet"); }

}  // namespace ombrix
