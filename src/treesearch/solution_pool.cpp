// Insertion rule of the bounded solution pool.
#include "treesearch/solution_pool.h"

#include "treesearch/machine_global_data.h"

namespace treesearch {

SolutionPool::SolutionPool(AbstractMachineGlobalData *owner)
    : owner_(owner), capacity_(kCapacity), solutions_(comparator_) {}

void SolutionPool::add_solution(std::shared_ptr<AbstractSolution> solution) {
  if (!solution) return;
  // The origin is fixed before the first comparison because the comparator reads it, and it stays
  // fixed even if this pool rejects the solution.
  if (!solution->origin_fixed_) {
    if (const AbstractSolution::Origin *origin = owner_ ? owner_->get_publication() : nullptr)
      solution->origin_ = *origin;
    solution->origin_fixed_ = true;
  }
  if (size() >= capacity_ && !comparator_(solution, *solutions_.rbegin())) return;
  // Finds equivalents under the comparator, not just the same pointer.
  if (solutions_.find(solution) != solutions_.end()) return;
  solutions_.insert(std::move(solution));
  // At capacity 10 the insertion makes 11, and the last in order goes.
  if (size() > capacity_) solutions_.erase(std::prev(solutions_.end()));
}

std::shared_ptr<AbstractSolution> SolutionPool::get_best_solution() const {
  return solutions_.empty() ? nullptr : *solutions_.begin();
}

}  // namespace treesearch
