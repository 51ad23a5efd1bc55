// The repair task: started by the initial task for the application's mixed-integer start point.
// Its search is built with the other improvement heuristics; until then running it raises
// logic_error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "treesearch/solver_task.h"

namespace ombrix {

class RepairTask : public OmbrixTask {
 public:
  // Copies the root context's n values of point; takes the creator's phase.
  RepairTask(treesearch::AbstractTask &creator, const double *point);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::string get_name() const override { return "repair"; }
  void run() override;

  const std::vector<double> &get_start_point() const { return start_point_; }

 private:
  std::vector<double> start_point_;
};

}  // namespace ombrix
