// The feasibility pump: alternates between a sub-solve with every integer variable fixed at a
// rounded point and a continuous sub-solve that moves toward that point, rounding again and
// breaking cycles, until the fixed sub-solve is feasible or the iterations run out.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/context.h"
#include "treesearch/local_node_manager.h"
#include "treesearch/solver_task.h"

namespace ombrix {

class FeasibilityPumpTask : public OmbrixTask {
 public:
  // node may be null (a pump started by the repair task); point holds the root's n values.
  FeasibilityPumpTask(treesearch::AbstractTask &creator,
                      const std::shared_ptr<treesearch::AbstractNode> &node, const double *point);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The node's name followed by "_feaspump"; "feaspump" alone without a node.
  std::string get_name() const override;
  void run() override;

  const std::shared_ptr<treesearch::AbstractNode> &get_tree_node() const { return tree_node_; }
  const std::vector<double> &get_start_point() const { return start_point_; }
  int64_t get_max_iterations() const { return max_iterations_; }

 private:
  std::shared_ptr<treesearch::AbstractNode> tree_node_;
  int64_t max_iterations_;
  std::vector<double> start_point_;
};

// True when a and b hold exactly the same values on every variable whose saved type in context
// (mipVarTypes) is integer or binary; a NaN equals nothing.
bool same_integer_values(const OBX_context *context, const double *a, const double *b);

// Moves of the rounded point of the pump toward the distance solution xs. Variable j is eligible
// when it is integer or binary in root, its integer bounds in distance (the tighter of the bounds
// and the presolve-tightened bounds) leave room, rounded[j] differs from xs[j] and one step
// toward xs[j] stays inside them.
bool pump_flip_eligible(const OBX_context *root, const OBX_context *distance, int32_t j,
                        const std::vector<double> &rounded, const double *xs);
// Short cycle: one step of the eligible variable farthest from xs, binaries before general
// integers; nothing when none is eligible.
void pump_flip_farthest(const OBX_context *root, const OBX_context *distance,
                        std::vector<double> &rounded, const double *xs);
// Long cycle: for each eligible variable one draw u of generator, rho = u * 2^-64 - 0.3; a step
// when |rounded[j] - xs[j]| + max(rho, 0) > 0.5.
void pump_perturb(const OBX_context *root, const OBX_context *distance,
                  std::vector<double> &rounded, const double *xs, std::mt19937_64 &generator);

}  // namespace ombrix
