// The node of the nonlinear branch and bound: how it was made from its father (a branching
// decision), its bound and value, its children's values, its cuts and, for the first node of a
// search only, a copy of its solved context. Values flow upward from a changed node to its
// ancestors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "tasks/branching_decision.h"
#include "tasks/cut.h"
#include "treesearch/local_node_manager.h"

namespace ombrix {

// A final LP basis: the Clp statuses of cols columns, then of the rows; by user variable and
// constraint when user is set (the first node's, whose presolve removes other rows than its
// descendants').
struct LpBasis {
  std::vector<int8_t> statuses;
  int32_t cols = 0;
  bool user = false;
};

class NodeNLPBB : public treesearch::AbstractNode {
 public:
  NodeNLPBB() = default;
  NodeNLPBB(const NodeNLPBB &) = delete;
  NodeNLPBB &operator=(const NodeNLPBB &) = delete;
  // Frees context_.
  ~NodeNLPBB() override;

  double get_bound() const override { return bound_; }
  // "root" without father; a child of such a node is named by its decision's text, any deeper
  // node by its father's name, "_" and its decision's text.
  std::string get_name() const override;

  // value_ at creation in the minimisation sense (negated when maximising); never changed.
  double bound_ = 0.0;
  // Null for a first node.
  std::unique_ptr<AbstractBranchingDecision> decision_;
  // Best known objective value in the problem's own sense: a lower bound when minimising, an
  // upper bound when maximising; ±infinity once the node is closed without an objective.
  double value_ = 0.0;
  // Indexed by the children's child_index.
  std::vector<double> children_values_;
  // The cuts added to the node's relaxation, in the order applied.
  std::vector<std::shared_ptr<Cut>> cuts_;
  // Owned copy of the solved context; kept by the first node of a search only.
  OBX_context *context_ = nullptr;
  // Final basis of the node's LP relaxation, the start of the first LP solve of its strong
  // branching candidates and children; null when there is none to hand on. Children made by
  // make_child_nodes or by the strong-branching collector take it over, so a basis lives only as
  // long as an open node needs it.
  std::shared_ptr<const LpBasis> lp_basis_;
  // The father's final basis, the start of this node's first LP solve; dropped once processed.
  std::shared_ptr<const LpBasis> start_basis_;
};

// Keeps the final LP basis of context, the node's solved relaxation, in node, when that
// relaxation is an LP (its optimal value does not depend on where the simplex starts; an SLQP
// step of a nonlinear one may). The first node of a search keeps it by user variable and
// constraint: its presolve removes rows that its children's keep, so their rows differ.
void keep_lp_basis(NodeNLPBB &node, const OBX_context *context);

// Hands the basis kept in node to the first LP solve of context (a strong branching candidate on
// node); the solve uses it where the LP has the same sizes.
void hand_lp_basis(const NodeNLPBB &node, OBX_context *context);

// Hands node's start basis (its father's final one) to the first LP solve of context, node's own
// relaxation, and drops it from node either way (context null: only drops it).
void hand_start_basis(NodeNLPBB &node, OBX_context *context);

// A child of father made by decision, with the father's value (or the decision's child
// objective when it is a BranchingDecisionVariable that carries one) and the bound from it in
// the minimisation sense (objective_goal 0 minimise, 1 maximise). The value is appended to the
// father's children_values_; the child's id is left for the caller.
std::shared_ptr<NodeNLPBB> make_child_node(const std::shared_ptr<NodeNLPBB> &father,
                                           std::unique_ptr<AbstractBranchingDecision> decision,
                                           int64_t child_index, int64_t younger_siblings,
                                           int32_t objective_goal);

// The children of father, the current node of a subtree task, one per decision in decision
// order, numbered from next_node_id on (which is advanced); each child's value is propagated
// as soon as it is made. subtree_root is the first node of the task's node manager and
// objective_goal the objective sense of the task's context. The father's LP basis passes to the
// children; with no decision it stays with the father (strong branching may still need it).
std::vector<std::shared_ptr<treesearch::AbstractNode>> make_child_nodes(
    const std::shared_ptr<NodeNLPBB> &father, BranchingDecisions decisions,
    const treesearch::AbstractNode *subtree_root, int32_t objective_goal, int64_t &next_node_id);

// Pushes node's value upward: each father takes the best of its children's values while that
// tightens it, stopping at subtree_root, at a node without father, or at the first father whose
// value does not change.
void propagate_node_value(NodeNLPBB &node, const treesearch::AbstractNode *subtree_root,
                          int32_t objective_goal);

}  // namespace ombrix
