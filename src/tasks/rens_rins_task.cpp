// The RENS and RINS tasks.
#include "tasks/rens_rins_task.h"

#include <stdexcept>

#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

std::vector<double> copyPoint(const MachineGlobalData &gd, const double *x, const char *what) {
  const int32_t n = gd.get_root_context()->app_n;
  if (n <= 0) return {};
  if (x == nullptr) throw std::invalid_argument(std::string("The task needs ") + what + ".");
  return std::vector<double>(x, x + n);
}

}  // namespace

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

void RensTask::run() { throw std::logic_error("not built yet"); }

RinsTask::RinsTask(treesearch::AbstractTask &creator,
                   const std::shared_ptr<treesearch::AbstractNode> &node,
                   const OBX_context *context, const double *reference_point)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask(), tree_node_(node) {
  copy_phase_from(creator);
  get_ombrix_task_info().is_rins_task_ = true;
  reference_point_ = copyPoint(get_solver_global_data(), reference_point, "a reference point");
  start_point_ = copyPoint(get_solver_global_data(), context ? context->app_x : nullptr,
                           "a relaxation solution");
}

std::string RinsTask::get_name() const {
  return (tree_node_ ? tree_node_->get_name() : std::string()) + "_rins";
}

void RinsTask::run() { throw std::logic_error("not built yet"); }

}  // namespace ombrix
