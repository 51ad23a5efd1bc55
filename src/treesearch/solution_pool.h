// Solutions of the tree search and the small pool of the best ones that every time stamp carries.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

namespace treesearch {

class AbstractMachineGlobalData;

class AbstractSolution {
 public:
  virtual ~AbstractSolution() = default;
  // Strictly better; must be a strict weak order. Neither better than the other: equivalent.
  virtual bool is_better_than(const AbstractSolution &other) const = 0;
};

class SolutionPoolComparator {
 public:
  virtual ~SolutionPoolComparator() = default;
  virtual bool operator()(const std::shared_ptr<AbstractSolution> &first,
                          const std::shared_ptr<AbstractSolution> &second) const {
    return first->is_better_than(*second);
  }
};

class SolutionPool {
 public:
  using Solutions = std::set<std::shared_ptr<AbstractSolution>, SolutionPoolComparator>;

  static constexpr int64_t kCapacity = 10;

  explicit SolutionPool(AbstractMachineGlobalData *owner);
  virtual ~SolutionPool() = default;

  // A full pool takes only strict improvements on its worst member; a solution equivalent to a
  // member never enters; the worst is dropped beyond the capacity. A null solution is ignored.
  void add_solution(std::shared_ptr<AbstractSolution> solution);

  // The best solution, null when the pool is empty.
  std::shared_ptr<AbstractSolution> get_best_solution() const;
  // Best first.
  const Solutions &get_solutions() const { return solutions_; }
  int64_t size() const { return static_cast<int64_t>(solutions_.size()); }
  bool empty() const { return solutions_.empty(); }
  AbstractMachineGlobalData *get_owner() const { return owner_; }

 private:
  AbstractMachineGlobalData *owner_;
  int64_t capacity_;
  SolutionPoolComparator comparator_;
  Solutions solutions_;
};

}  // namespace treesearch
