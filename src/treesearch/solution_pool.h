// Solutions of the tree search and the small pool of the best ones that every time stamp carries.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

namespace treesearch {

class AbstractMachineGlobalData;

class AbstractSolution {
 public:
  // Where a solution was first published: the time stamp it went into and the start position of
  // the task that published it. Both follow from the schedule alone, never from the order in
  // which tasks end. Solutions first offered outside a publication keep the largest values.
  struct Origin {
    int64_t time_stamp = INT64_MAX;
    int64_t position = INT64_MAX;
    bool operator<(const Origin &other) const {
      return time_stamp != other.time_stamp ? time_stamp < other.time_stamp
                                            : position < other.position;
    }
    bool operator==(const Origin &other) const = default;
  };

  virtual ~AbstractSolution() = default;
  // Strictly better; must be a strict weak order. Neither better than the other: equivalent.
  virtual bool is_better_than(const AbstractSolution &other) const = 0;
  // Between two equivalent solutions of the same origin: whether this one comes first by its
  // content; a strict weak order. By default none does.
  virtual bool precedes_equivalent(const AbstractSolution &) const { return false; }

  const Origin &get_origin() const { return origin_; }

 private:
  friend class SolutionPool;
  // Fixed by the first pool the solution is offered to, under the machine's mutex.
  Origin origin_;
  bool origin_fixed_ = false;
};

// The pool's order: better first; equivalent solutions by origin, then by content, so that which
// of them a pool keeps does not depend on the order in which tasks end.
class SolutionPoolComparator {
 public:
  virtual ~SolutionPoolComparator() = default;
  virtual bool operator()(const std::shared_ptr<AbstractSolution> &first,
                          const std::shared_ptr<AbstractSolution> &second) const {
    if (first->is_better_than(*second)) return true;
    if (second->is_better_than(*first)) return false;
    if (!(first->get_origin() == second->get_origin()))
      return first->get_origin() < second->get_origin();
    return first->precedes_equivalent(*second);
  }
};

class SolutionPool {
 public:
  using Solutions = std::set<std::shared_ptr<AbstractSolution>, SolutionPoolComparator>;

  static constexpr int64_t kCapacity = 10;

  explicit SolutionPool(AbstractMachineGlobalData *owner);
  virtual ~SolutionPool() = default;

  // A full pool takes only solutions that come before its worst member; a solution that neither
  // comes before nor after a member never enters; the worst is dropped beyond the capacity. A
  // null solution is ignored. The first pool a solution is offered to fixes its origin: the
  // publication in progress (AbstractMachineGlobalData::update_targeted_time_stamp_data), if any.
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
