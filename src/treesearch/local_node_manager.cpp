// The depth-first local node manager: push rules (defer too deep or too young nodes, sink a node
// below a neighbour with a larger bound), pops with backtrack counting, and the stop test.
#include "treesearch/local_node_manager.h"

#include <stdexcept>
#include <utility>

namespace treesearch {

// Keeps the open nodes of one subtree in a stack, whose back is processed next, and in a deferred
// list. push_node chooses between the two, and pop_node empties the stack before it hands out
// deferred nodes. should_stop compares the top of the stack with the depth popped last, so its
// answer concerns the next pop and changes with each push or pop.
double AbstractNode::get_bound() const { return 0.0; }

std::string AbstractNode::get_name() const {
  if (!father) return "0";
  return father->get_name() + "," + std::to_string(child_index);
}

AbstractLocalNodeManager::AbstractLocalNodeManager(std::shared_ptr<AbstractNode> root_node)
    : root_node_(std::move(root_node)) {}

DfsLocalNodeManager::DfsLocalNodeManager(std::shared_ptr<AbstractNode> root_node,
                                         const DfsLimits &limits)
    : AbstractLocalNodeManager(std::move(root_node)), limits_(limits) {
  // Uses the member because the parameter has been moved from.
  push_node(root_node_);
}

void DfsLocalNodeManager::push_node(const std::shared_ptr<AbstractNode> &node) {
  // With a root at depth 3 and a limit of 2, depth 5 is kept and depth 6 deferred.
  if (limits_.max_relative_depth != -1 &&
      node->depth > root_node_->depth + limits_.max_relative_depth) {
    deferred_.push_back(node);
    return;
  }
  if (limits_.max_younger_siblings != -1 && node != root_node_ &&
      node->younger_siblings > limits_.max_younger_siblings) {
    deferred_.push_back(node);
    return;
  }
  stack_.push_back(node);
  // Sink below shallower-or-equal neighbours with a larger bound; a NaN bound also sinks.
  for (size_t k = stack_.size() - 1; k > 0; --k) {
    const AbstractNode &below = *stack_[k - 1];
    // A shallower neighbour ends the walk, whatever its bound.
    if (below.depth < node->depth) break;
    const double belowBound = below.get_bound();
    const double nodeBound = node->get_bound();
    if (nodeBound >= belowBound) break;
    std::swap(stack_[k - 1], stack_[k]);
  }
  if (node->depth > max_depth_) max_depth_ = node->depth;
}

std::shared_ptr<AbstractNode> DfsLocalNodeManager::pop_node() {
  if (!stack_.empty()) {
    std::shared_ptr<AbstractNode> node = std::move(stack_.back());
    stack_.pop_back();
    processed_nodes_ += 1;
    // Popped depths 1, 2, 2 count one backtrack, at the third pop.
    if (last_depth_ != -1 && node->depth <= last_depth_) backtracks_ += 1;
    last_depth_ = node->depth;
    return node;
  }
  if (deferred_.empty()) throw std::logic_error("'pop_node' called on an empty node manager.");
  // Deferred nodes leave the processed and backtrack counters untouched.
  std::shared_ptr<AbstractNode> node = std::move(deferred_.back());
  deferred_.pop_back();
  return node;
}

int64_t DfsLocalNodeManager::size() const {
  return static_cast<int64_t>(stack_.size() + deferred_.size());
}

int64_t DfsLocalNodeManager::get_number_processed_nodes() const { return processed_nodes_; }

bool DfsLocalNodeManager::should_stop() const {
  // Stops even if deferred nodes remain, so size() may still be positive.
  if (stack_.empty()) return true;
  const AbstractNode &top = *stack_.back();
  if (limits_.max_processed_nodes != -1 && processed_nodes_ >= limits_.max_processed_nodes)
    return true;
  // Below the minimum, the depth and backtrack tests are skipped, but the maximum above still
  // wins.
  if (limits_.min_processed_nodes != -1 && processed_nodes_ < limits_.min_processed_nodes)
    return false;
  // With a deepest push of 9 and a gap of 3, a top at depth 5 stops and one at 6 does not.
  if (limits_.max_depth_gap != -1 && max_depth_ - limits_.max_depth_gap > top.depth) return true;
  if (limits_.max_backtracks != -1 && last_depth_ != -1 && top.depth <= last_depth_ &&
      backtracks_ >= limits_.max_backtracks)
    return true;
  return false;
}

}  // namespace treesearch
