// Branching decisions: the bound changes that turn a node's problem into a child's. A decision
// is built by a branching rule, owned by the child node it made, and applied to every
// sub-context built for that node or its descendants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"

namespace ombrix {

class AbstractBranchingDecision {
 public:
  virtual ~AbstractBranchingDecision() = default;
  // Changes the bounds of oc, or throws.
  virtual void apply(OBX_context *oc) const = 0;
  virtual std::string print() const = 0;
};

// The children of one branching, in child order.
using BranchingDecisions = std::vector<std::unique_ptr<AbstractBranchingDecision>>;

// New bounds [lower_bound_, upper_bound_] on one variable.
class BranchingDecisionVariable : public AbstractBranchingDecision {
 public:
  BranchingDecisionVariable() = default;
  BranchingDecisionVariable(const BranchingDecisionVariable &other) = default;

  // Checks the new bounds against oc's current and tightened bounds and mip_integer_tol, then
  // sets the lower and the upper bound through the public interface.
  void apply(OBX_context *oc) const override;
  // "(variable,lower,upper)" in the default stream format.
  std::string print() const override;

  int64_t variable_ = -1;
  // The variable's value in the father's relaxation solution.
  double branching_point_ = 0.0;
  double lower_bound_ = 0.0;
  double upper_bound_ = 0.0;
  // Set when the child's relaxation objective is already known (strong branching).
  bool has_child_objective_ = false;
  // In the problem's own sense.
  double child_objective_ = 0.0;
};

// Several variable decisions applied together, in order.
class BranchingDecisionVariables : public AbstractBranchingDecision {
 public:
  explicit BranchingDecisionVariables(const std::vector<BranchingDecisionVariable> &decisions);

  // The first failing element ends the loop; what earlier elements set stays.
  void apply(OBX_context *oc) const override;
  // "(" and the elements' texts without separators, then ")".
  std::string print() const override;

  std::vector<BranchingDecisionVariable> decisions_;
};

// Upper bound 0 on every listed variable of one GUB constraint; lower bounds stay.
class BranchingDecisionGub : public AbstractBranchingDecision {
 public:
  explicit BranchingDecisionGub(std::vector<int64_t> variables);

  // No checks; the first failing index ends the loop with a runtime_error, the bounds set
  // before it stay.
  void apply(OBX_context *oc) const override;
  // Always "()".
  std::string print() const override;

  std::vector<int64_t> variables_;
};

}  // namespace ombrix
