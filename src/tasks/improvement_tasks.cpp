// Local branching and mutation tasks, and the follow-up tasks of a new best solution.
#include "tasks/improvement_tasks.h"

#include <stdexcept>
#include <utility>

#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int32_t kLnsLocalBranching = 4;
constexpr int32_t kLnsMutation = 8;

OBX_context *rootOf(const treesearch::AbstractTask &task) {
  return static_cast<MachineGlobalData *>(task.get_global_data())->get_root_context();
}

}  // namespace

std::vector<std::unique_ptr<treesearch::AbstractTask>> spawn_improvement_tasks(
    treesearch::AbstractTask &creator, const std::shared_ptr<Solution> &solution) {
  std::vector<std::unique_ptr<treesearch::AbstractTask>> tasks;
  const int32_t lns = rootOf(creator)->mip_heuristic_lns;
  if ((lns & kLnsLocalBranching) != 0) {
    tasks.push_back(std::make_unique<LocalBranchingTask>(creator, solution->x.data()));
  }
  if ((lns & kLnsMutation) != 0) tasks.push_back(std::make_unique<MutationTask>(creator, solution));
  return tasks;
}

LocalBranchingTask::LocalBranchingTask(treesearch::AbstractTask &creator, const double *point)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask() {
  copy_phase_from(creator);
  const int32_t n = get_solver_global_data().get_root_context()->app_n;
  if (n > 0) {
    if (point == nullptr) throw std::invalid_argument("The local-branching task needs a point.");
    start_point_.assign(point, point + n);
  }
}

void LocalBranchingTask::run() { throw std::logic_error("not built yet"); }

MutationTask::MutationTask(treesearch::AbstractTask &creator, std::shared_ptr<Solution> solution)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      solution_(std::move(solution)) {
  copy_phase_from(creator);
  if (!solution_) throw std::invalid_argument("The mutation task needs a solution.");
}

void MutationTask::run() { throw std::logic_error("not built yet"); }

}  // namespace ombrix
