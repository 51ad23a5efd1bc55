// The branch-and-bound subtree task: one subtree of the search on a private sub-context. Here
// only what starting a search needs: construction, priority and publication offset. Node
// processing is built with the rest of the subtree task; until then processing a node raises
// logic_error.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tasks/sub_context.h"
#include "treesearch/abstract_subtree_task.h"
#include "treesearch/solver_task.h"

namespace ombrix {

class SubtreeTaskNLPBB : public OmbrixTask, public treesearch::AbstractSubtreeTask {
 public:
  // creator is a running solver task (or the initial task); its phase is copied.
  SubtreeTaskNLPBB(treesearch::AbstractTask &creator,
                   std::unique_ptr<treesearch::AbstractLocalNodeManager> node_manager,
                   std::vector<double> start_x);
  ~SubtreeTaskNLPBB() override;

  // {0, phase, bound of the first node, minus its depth}.
  std::vector<double> get_priority() const override;
  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::vector<std::shared_ptr<treesearch::AbstractNode>> process_node(
      const std::shared_ptr<treesearch::AbstractNode> &node) override;
  std::unique_ptr<treesearch::AbstractTask> new_subtree_task(
      const std::shared_ptr<treesearch::AbstractNode> &node) override;

  const std::vector<double> &get_start_x() const { return start_x_; }
  SubSolveCallbackData &get_callback_data() { return *callback_data_; }

 protected:
  std::vector<double> start_x_;
  std::unique_ptr<SubSolveCallbackData> callback_data_;
  OBX_context *oc_ = nullptr;  // owned
};

}  // namespace ombrix
