// Defaults of the task base and the position string of a task node.
#include "treesearch/abstract_task.h"

namespace treesearch {

std::string AbstractTask::TaskNode::get_position_string() const {
  // Built from the first node down in one string: the chains of a long search are thousands of
  // nodes deep, and a string per level would copy the prefix again at every level.
  std::vector<const TaskNode *> chain;
  for (const TaskNode *t = this; t != nullptr; t = t->father.get()) chain.push_back(t);
  std::string text = std::to_string(chain.back()->id);
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    text += ',';
    text += std::to_string((*it)->child_index);
  }
  return text;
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
