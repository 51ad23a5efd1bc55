// Nodes of a subtree search and the store of open nodes that one subtree task owns: a depth-first
// stack whose six limits decide which nodes the task keeps and when it hands the rest back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace treesearch {

class AbstractNode {
 public:
  virtual ~AbstractNode() = default;
  // Relaxation bound in the minimisation sense; smaller is better.
  virtual double get_bound() const;
  // "0" without father, else the father's name, "," and the child index.
  virtual std::string get_name() const;

  std::shared_ptr<AbstractNode> father;
  int64_t depth = 0;
  int64_t id = 0;
  int64_t child_index = 0;
  // Siblings created together with this node after it.
  int64_t younger_siblings = 0;
};

class AbstractLocalNodeManager {
 public:
  explicit AbstractLocalNodeManager(std::shared_ptr<AbstractNode> root_node);
  virtual ~AbstractLocalNodeManager() = default;
  virtual void push_node(const std::shared_ptr<AbstractNode> &node) = 0;
  virtual std::shared_ptr<AbstractNode> pop_node() = 0;
  virtual int64_t size() const = 0;
  virtual int64_t get_number_processed_nodes() const = 0;
  virtual bool should_stop() const = 0;

  const std::shared_ptr<AbstractNode> &get_root_node() const { return root_node_; }

 protected:
  std::shared_ptr<AbstractNode> root_node_;
};

// Each limit is off at -1.
struct DfsLimits {
  int64_t max_relative_depth = -1;
  int64_t max_younger_siblings = -1;
  int64_t max_processed_nodes = -1;
  int64_t min_processed_nodes = -1;
  int64_t max_depth_gap = -1;
  int64_t max_backtracks = -1;
};

class DfsLocalNodeManager : public AbstractLocalNodeManager {
 public:
  // Pushes root_node by the push rules.
  DfsLocalNodeManager(std::shared_ptr<AbstractNode> root_node, const DfsLimits &limits);

  void push_node(const std::shared_ptr<AbstractNode> &node) override;
  // Must not be called when size() is 0.
  std::shared_ptr<AbstractNode> pop_node() override;
  int64_t size() const override;
  int64_t get_number_processed_nodes() const override;
  bool should_stop() const override;
  DfsLimits get_limits() const { return limits_; }

 private:
  DfsLimits limits_;
  std::vector<std::shared_ptr<AbstractNode>> stack_;
  // Nodes the push rules set aside; this task never processes them.
  std::vector<std::shared_ptr<AbstractNode>> deferred_;
  int64_t processed_nodes_ = 0;
  int64_t backtracks_ = 0;
  int64_t last_depth_ = -1;
  int64_t max_depth_ = 0;
};

}  // namespace treesearch
