// Defaults of the task base and the position string of a task node.
#include "treesearch/abstract_task.h"

namespace treesearch {

std::string AbstractTask::TaskNode::get_position_string() const {
  if (!father) return std::to_string(id);
  return father->get_position_string() + "," + std::to_string(child_index);
}

AbstractTask::AbstractTask(AbstractMachineGlobalData *global_data)
    : global_data_(global_data), task_info_(make_task_info()) {}

std::unique_ptr<AbstractTask::AbstractTaskInfo> AbstractTask::make_task_info() const {
  return std::make_unique<AbstractTaskInfo>();
}

std::vector<double> AbstractTask::get_priority() const { return {}; }

double AbstractTask::get_node_depth() const { return -1.0; }

std::string AbstractTask::get_name() const {
  return node_ ? node_->get_position_string() : std::string();
}

std::string AbstractTask::get_gantt_extra() const { return ""; }

void AbstractTask::add_successor(AbstractTask &successor) {
  successors_.push_back(&successor);
  successor.number_of_predecessors_ += 1;
}

}  // namespace treesearch
