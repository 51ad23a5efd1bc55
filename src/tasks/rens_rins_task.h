// The RENS and RINS tasks: the node's problem solved again as a small mixed-integer sub-solve
// with part of its integer variables restricted around the node's relaxation solution.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "treesearch/local_node_manager.h"
#include "treesearch/solver_task.h"

namespace ombrix {

// Every integer variable restricted to the integers next to its relaxation value.
class RensTask : public OmbrixTask {
 public:
  // Copies the n values of context's app_x; routed to the task manager's RENS slot.
  RensTask(treesearch::AbstractTask &creator,
           const std::shared_ptr<treesearch::AbstractNode> &node, const OBX_context *context);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The node's name followed by "_rens".
  std::string get_name() const override;
  void run() override;

  const std::vector<double> &get_start_point() const { return start_point_; }
  int64_t get_max_nodes() const { return max_nodes_; }

 private:
  std::shared_ptr<treesearch::AbstractNode> tree_node_;
  std::vector<double> start_point_;
  int64_t max_nodes_ = 256;
};

// Every integer variable on which the reference point and the relaxation solution agree fixed.
class RinsTask : public OmbrixTask {
 public:
  // Copies the n values of reference_point and of context's app_x; routed to the task manager's
  // RINS slot.
  RinsTask(treesearch::AbstractTask &creator,
           const std::shared_ptr<treesearch::AbstractNode> &node, const OBX_context *context,
           const double *reference_point);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The node's name followed by "_rins".
  std::string get_name() const override;
  void run() override;

  const std::vector<double> &get_reference_point() const { return reference_point_; }
  const std::vector<double> &get_start_point() const { return start_point_; }
  int64_t get_max_nodes() const { return max_nodes_; }

 private:
  std::shared_ptr<treesearch::AbstractNode> tree_node_;
  std::vector<double> reference_point_;
  std::vector<double> start_point_;
  int64_t max_nodes_ = 256;
};

// The RENS restriction of the integer variables (root_types 1 or 2) of sub's bounds around x.
void restrict_rens_bounds(OBX_context *sub, const int32_t *root_types, const double *x);
// The RINS restriction: integer variables where comparison is integral within tol and agrees
// with reference are fixed at the reference value.
void restrict_rins_bounds(OBX_context *sub, const int32_t *root_types, const double *comparison,
                          const double *reference, double tol);

}  // namespace ombrix
