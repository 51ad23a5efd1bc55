// Two heuristic tasks that hand a whole sub-problem to another method of the library: MPEC
// solves the node's problem with its integer variables reformulated by complementarity
// constraints; MISQP solves the root problem by mixed-integer SQP.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "treesearch/local_node_manager.h"
#include "treesearch/solver_task.h"

namespace ombrix {

class MpecTask : public OmbrixTask {
 public:
  // Starts from the app_x of context, the node's relaxation solution.
  MpecTask(treesearch::AbstractTask &creator,
           const std::shared_ptr<treesearch::AbstractNode> &node, const OBX_context *context);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The node's name followed by "_mpec".
  std::string get_name() const override;
  void run() override;

  const std::vector<double> &get_start_point() const { return start_point_; }

 private:
  std::shared_ptr<treesearch::AbstractNode> tree_node_;
  std::vector<double> start_point_;
};

class MisqpTask : public OmbrixTask {
 public:
  // node and context may be null; without a context the sub-solve keeps the root's start point.
  MisqpTask(treesearch::AbstractTask &creator,
            const std::shared_ptr<treesearch::AbstractNode> &node, const OBX_context *context);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The node's name followed by "_misqp"; "misqp" without a node.
  std::string get_name() const override;
  void run() override;

  const std::vector<double> &get_start_point() const { return start_point_; }

 private:
  std::shared_ptr<treesearch::AbstractNode> tree_node_;
  std::vector<double> start_point_;  // empty when no context was given
};

}  // namespace ombrix
