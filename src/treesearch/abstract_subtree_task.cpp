// The run loop of a subtree task: process nodes while the node manager allows, split every
// unprocessed node off as a new subtree task, then publish the counters.
#include "treesearch/abstract_subtree_task.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace treesearch {

// Pops one node at a time, times its processing and pushes its children back, so the node manager
// holds the open part of the subtree. Counters grow in the task's own fields and reach the shared
// data in a single update after the leftovers are split off. Subclasses supply the real work
// through start, process_node, new_subtree_task and update_time_stamp_data.
AbstractSubtreeTask::AbstractSubtreeTask(std::unique_ptr<AbstractLocalNodeManager> node_manager)
    : node_manager_(std::move(node_manager)) {
  if (!node_manager_) throw std::invalid_argument("A subtree task needs a node manager.");
}

double AbstractSubtreeTask::get_node_depth() const {
  return static_cast<double>(node_manager_->get_root_node()->depth);
}

std::string AbstractSubtreeTask::get_name() const {
  return node_manager_->get_root_node()->get_name();
}

void AbstractSubtreeTask::start() {}

void AbstractSubtreeTask::update_time_stamp_data(
    AbstractMachineGlobalData::AbstractTimeStampData &) {}

void AbstractSubtreeTask::run() {
  using Clock = std::chrono::steady_clock;
  start();
  if (!node_manager_->should_stop()) {
    do {
      // Tested before the pop, so returning here leaves the queued nodes in the manager, neither
      // split off nor published.
      if (global_data_->is_stopped() || stop_requested_) return;
      std::shared_ptr<AbstractNode> node = node_manager_->pop_node();
      // Other nodes were counted when pushed, perhaps by the task that split them off. A root with
      // two children gives 1 + 2 = 3 created.
      if (!node->father) created_node_count_ += 1;
      const Clock::time_point begin = Clock::now();
      std::vector<std::shared_ptr<AbstractNode>> children = process_node(node);
      const Clock::time_point end = Clock::now();
      processed_node_count_ += 1;
      highest_depth_ = std::max(highest_depth_, node->depth);
      processing_time_ +=
          static_cast<double>(
              std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count()) /
          1e9;
      for (const std::shared_ptr<AbstractNode> &child : children) {
        node_manager_->push_node(child);
        created_node_count_ += 1;
      }
    } while (!node_manager_->should_stop());
  }
  while (node_manager_->size() > 0) {
    std::shared_ptr<AbstractNode> node = node_manager_->pop_node();
    global_data_->add_task(this, new_subtree_task(node));
  }
  update_targeted_time_stamp_data_0();
}

void AbstractSubtreeTask::update_targeted_time_stamp_data_0() {
  global_data_->update_targeted_time_stamp_data(
      *this, [this](AbstractMachineGlobalData::AbstractTimeStampData &data) {
        data.processed_node_count_ += processed_node_count_;
        data.created_node_count_ += created_node_count_;
        data.highest_depth_ = std::max(data.highest_depth_, highest_depth_);
        data.processing_time_ += processing_time_;
        // Comes last, so the subclass sees data that already includes this task's node counts.
        update_time_stamp_data(data);
      });
}

}  // namespace treesearch
