// A task that works through a small piece of the search tree: it processes nodes of its own
// node manager one at a time, and when the manager says stop it hands every node left over back
// to the search as new subtree tasks, then publishes its node counts once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "treesearch/abstract_task.h"
#include "treesearch/local_node_manager.h"
#include "treesearch/machine_global_data.h"

namespace treesearch {

class AbstractSubtreeTask : public virtual AbstractTask {
 public:
  // The virtual task base is constructed by the most-derived class.
  explicit AbstractSubtreeTask(std::unique_ptr<AbstractLocalNodeManager> node_manager);
  ~AbstractSubtreeTask() override = default;

  // The depth of the node the subtree starts from.
  double get_node_depth() const override;
  void run() override;
  virtual void start();
  // The node's children, possibly none.
  virtual std::vector<std::shared_ptr<AbstractNode>> process_node(
      const std::shared_ptr<AbstractNode> &node) = 0;
  // A subclass adds its own results to the targeted time stamp's data (under the mutex).
  virtual void update_time_stamp_data(AbstractMachineGlobalData::AbstractTimeStampData &data);
  virtual std::unique_ptr<AbstractTask> new_subtree_task(
      const std::shared_ptr<AbstractNode> &node) = 0;
  std::string get_name() const override;

  // Publishes the counters and then update_time_stamp_data into the targeted time stamp.
  void update_targeted_time_stamp_data_0();

 protected:
  std::unique_ptr<AbstractLocalNodeManager> node_manager_;
  // Set inside process_node to end run before the next node, without publishing.
  bool stop_requested_ = false;
  // Children pushed, plus every node without father when it is popped.
  int64_t created_node_count_ = 0;
  int64_t processed_node_count_ = 0;
  int64_t highest_depth_ = 0;
  double processing_time_ = 0.0;  // seconds inside process_node
};

}  // namespace treesearch
