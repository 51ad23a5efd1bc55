// Branch-and-bound nodes: names, release of the kept context, child creation from branching
// decisions and the upward propagation of node values inside a subtree task.
#include "tasks/node_nlpbb.h"

#include <algorithm>
#include <utility>

#include "activeset/lp_start_basis.h"
#include "ombrix.h"

namespace ombrix {

namespace {

constexpr int32_t kMaximise = 1;
constexpr int32_t kLinearProblem = 1;  // OBX_context.problemClass of an LP

// A node without a decision yields an empty text, so the naming below needs no null check.
std::string decision_text(const NodeNLPBB &node) {
  return node.decision_ ? node.decision_->print() : std::string();
}

}  // namespace

NodeNLPBB::~NodeNLPBB() {
  if (context_) OB_free(&context_);
}

void keep_lp_basis(NodeNLPBB &node, const OBX_context *context) {
  // Dropped before the checks, so a node whose relaxation is no LP or has no model basis ends with
  // null instead of a basis from an earlier solve.
  node.lp_basis_.reset();
  int32_t cols = 0, rows = 0;
  if (context->problemClass != kLinearProblem || !lpModelBasisSize(context, &cols, &rows))
    return;
  if (!node.father) {
    auto basis = std::make_shared<LpBasis>();
    // The sizes are clamped at 0 because a negative count cast to size_t would ask for a huge
    // vector.
    basis->statuses.resize(static_cast<size_t>(std::max(context->app_n, 0)) +
                           static_cast<size_t>(std::max(context->app_m, 0)));
    basis->cols = context->app_n;
    basis->user = true;
    // The basis is attached only when the read succeeds; otherwise the node keeps null and its
    // children get no start basis.
    if (lpReadUserBasis(context, basis->statuses.data())) node.lp_basis_ = std::move(basis);
    return;
  }
  auto basis = std::make_shared<LpBasis>();
  basis->statuses.resize(static_cast<size_t>(cols) + static_cast<size_t>(rows));
  basis->cols = cols;
  lpReadModelBasis(context, basis->statuses.data());
  node.lp_basis_ = std::move(basis);
}

namespace {

void set_start_basis(const LpBasis &basis, OBX_context *context) {
  // The row count is not stored but derived: 8 statuses with cols 5 leave 3 rows. The statuses
  // must therefore hold exactly the columns followed by the rows.
  const auto rows = static_cast<int32_t>(basis.statuses.size()) - basis.cols;
  if (basis.user)
    lpSetStartUserBasis(context, basis.statuses.data(), basis.cols, rows);
  else
    lpSetStartBasis(context, basis.statuses.data(), basis.cols, rows);
}

}  // namespace

void hand_lp_basis(const NodeNLPBB &node, OBX_context *context) {
  if (node.lp_basis_) set_start_basis(*node.lp_basis_, context);
}

void hand_start_basis(NodeNLPBB &node, OBX_context *context) {
  if (node.start_basis_ && context) set_start_basis(*node.start_basis_, context);
  node.start_basis_.reset();
}

// Recurses up to the first node, which adds nothing itself: decisions printing "a" and then "b"
// name the grandchild "a_b".
std::string NodeNLPBB::get_name() const {
  if (!father) return "root";
  if (!father->father) return decision_text(*this);
  return father->get_name() + "_" + decision_text(*this);
}

std::shared_ptr<NodeNLPBB> make_child_node(const std::shared_ptr<NodeNLPBB> &father,
                                           std::unique_ptr<AbstractBranchingDecision> decision,
                                           int64_t child_index, int64_t younger_siblings,
                                           int32_t objective_goal) {
  auto child = std::make_shared<NodeNLPBB>();
  child->father = father;
  child->depth = father->depth + 1;
  child->child_index = child_index;
  child->younger_siblings = younger_siblings;
  child->value_ = father->value_;
  // The child objective has to be taken from the decision before ownership moves to the child
  // below. Any other decision type, or a null one, leaves the father's value in place.
  const auto *variable = dynamic_cast<const BranchingDecisionVariable *>(decision.get());
  if (variable && variable->has_child_objective_) child->value_ = variable->child_objective_;
  child->bound_ = objective_goal == kMaximise ? -child->value_ : child->value_;
  // Appended without looking at child_index, so children must be made in index order from an empty
  // vector; otherwise propagate_node_value writes to the wrong entry.
  father->children_values_.push_back(child->value_);
  child->decision_ = std::move(decision);
  // Siblings share one basis through the pointer, so the father may drop its own reference
  // afterwards.
  child->start_basis_ = father->lp_basis_;
  return child;
}

std::vector<std::shared_ptr<treesearch::AbstractNode>> make_child_nodes(
    const std::shared_ptr<NodeNLPBB> &father, BranchingDecisions decisions,
    const treesearch::AbstractNode *subtree_root, int32_t objective_goal, int64_t &next_node_id) {
  const int64_t k = static_cast<int64_t>(decisions.size());
  std::vector<std::shared_ptr<treesearch::AbstractNode>> children;
  children.reserve(decisions.size());
  for (int64_t i = 0; i < k; ++i) {
    std::shared_ptr<NodeNLPBB> child =
        make_child_node(father, std::move(decisions[i]), i, k - 1 - i, objective_goal);
    child->id = next_node_id++;
    children.push_back(child);
    propagate_node_value(*child, subtree_root, objective_goal);
  }
  // Without decisions the node may have gone to strong branching, whose candidates start from
  // its basis and whose collector makes the children (and drops it then).
  if (k > 0) father->lp_basis_.reset();
  return children;
}

void propagate_node_value(NodeNLPBB &node, const treesearch::AbstractNode *subtree_root,
                          int32_t objective_goal) {
  NodeNLPBB *e = &node;
  while (e != subtree_root && e->father) {
    auto *f = static_cast<NodeNLPBB *>(e->father.get());
    // Throws std::out_of_range when the child was never registered with its father. Past this line
    // the vector is not empty, so dereferencing the extremum is valid.
    f->children_values_.at(static_cast<size_t>(e->child_index)) = e->value_;
    const auto &values = f->children_values_;
    if (objective_goal == kMaximise) {
      const double m = *std::max_element(values.begin(), values.end());
      if (m >= f->value_) return;
      f->value_ = m;
    } else {
      const double m = *std::min_element(values.begin(), values.end());
      // When minimising with a father at 10 and children at 10 and 10, raising one to 14 leaves
      // the minimum at 10 and stops here; raising the other to 12 then lifts the father to 12 and
      // the walk goes on. Stopping is enough because an unchanged father changes nothing for its
      // own ancestors. A child closed at infinity no longer holds the minimum down.
      if (m <= f->value_) return;
      f->value_ = m;
    }
    e = f;
  }
}

}  // namespace ombrix
