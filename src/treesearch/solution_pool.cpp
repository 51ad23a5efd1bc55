// Insertion rule of the bounded solution pool.
#include "treesearch/solution_pool.h"

namespace treesearch {

SolutionPool::SolutionPool(AbstractMachineGlobalData *owner)
    : owner_(owner), capacity_(kCapacity), solutions_(comparator_) {}

void SolutionPool::add_solution(std::shared_ptr<AbstractSolution> solution) {
  if (!solution) return;
  if (size() >= capacity_ && !solution->is_better_than(**solutions_.rbegin())) return;
  if (solutions_.find(solution) != solutions_.end()) return;
  solutions_.insert(std::move(solution));
  if (size() > capacity_) solutions_.erase(std::prev(solutions_.end()));
}

std::shared_ptr<AbstractSolution> SolutionPool::get_best_solution() const {
  return solutions_.empty() ? nullptr : *solutions_.begin();
}

}  // namespace treesearch
