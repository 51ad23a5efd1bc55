// The diving task: the node's problem solved again as a mixed-integer sub-solve that branches by
// one of five diving rules, follows a single subtree depth first and stops.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "treesearch/local_node_manager.h"
#include "treesearch/solver_task.h"

namespace ombrix {

class DivingTask : public OmbrixTask {
 public:
  // kind 4 fractional, 5 vectorlength, 6 coefficient, 7 guided, 8 line search diving; guide
  // (n values) is copied when not null. Copies the n values of context's app_x.
  DivingTask(treesearch::AbstractTask &creator,
             const std::shared_ptr<treesearch::AbstractNode> &node, const OBX_context *context,
             int kind, const double *guide);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The node's name, "_" and the tag.
  std::string get_name() const override;
  void run() override;

  const std::string &get_tag() const { return tag_; }
  int get_kind() const { return kind_; }
  const std::vector<double> &get_start_point() const { return start_point_; }
  const std::vector<double> &get_guide_point() const { return guide_point_; }

 private:
  std::shared_ptr<treesearch::AbstractNode> tree_node_;
  std::string tag_;
  std::vector<double> start_point_;
  // Empty when the dive has no guide.
  std::vector<double> guide_point_;
  int kind_;
};

// The solution tag of a dive kind: "FDIV", "VDIV", "CDIV", "GDIV", "LDIV"; empty for other kinds.
std::string diving_tag(int kind);

}  // namespace ombrix
