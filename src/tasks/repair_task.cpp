// Construction of the repair task.
#include "tasks/repair_task.h"

#include <stdexcept>

#include "treesearch/solver_global_data.h"

namespace ombrix {

RepairTask::RepairTask(treesearch::AbstractTask &creator, const double *point)
    : treesearch::AbstractTask(creator.get_global_data()), OmbrixTask() {
  copy_phase_from(creator);
  const int32_t n = get_solver_global_data().get_root_context()->app_n;
  if (n > 0) {
    if (point == nullptr) throw std::invalid_argument("The repair task needs a start point.");
    start_point_.assign(point, point + n);
  }
}

void RepairTask::run() { throw std::logic_error("not built yet"); }

}  // namespace ombrix
