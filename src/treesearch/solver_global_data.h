// The solver's global data of one branch-and-bound search over a root context: the generic
// machine plus the root context, the root cuts, the first nodes of each phase, the debug file,
// and the branch-and-bound log written at every change of time stamp.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "core/context.h"
#include "mip/lincons_store.h"
#include "tasks/cut.h"
#include "tasks/node_nlpbb.h"
#include "tasks/older_root_model.h"
#include "tasks/pseudo_costs.h"
#include "treesearch/local_node_manager.h"
#include "treesearch/machine_global_data.h"
#include "treesearch/nlp_statistics.h"

namespace ombrix {

// Per cut family: seconds spent, cuts computed, cuts added.
struct CutStatistics {
  double time = 0.0;
  int64_t computed = 0;
  int64_t added = 0;
};

// Per heuristic: seconds spent, calls, calls that found a better solution.
struct HeuristicStatistics {
  double time = 0.0;
  int64_t calls = 0;
  int64_t successes = 0;
};

// The heuristics counted in heuristic_statistics_, in their order.
enum HeuristicKind : int32_t {
  kHeuristicFeasibilityPump = 0,
  kHeuristicMpec,
  kHeuristicMisqp,
  kHeuristicRounding,
  kHeuristicFractionalDiving,
  kHeuristicVectorlengthDiving,
  kHeuristicCoefficientDiving,
  kHeuristicGuidedDiving,
  kHeuristicLineSearchDiving,
  kHeuristicRens,
  kHeuristicRins,
  kHeuristicLocalBranching,
  kHeuristicMutation,
  kHeuristicCrossover,
  kNumHeuristics
};

// The cut families counted in cut_statistics_, in their order (CutType codes).
constexpr std::array<CutType, 7> kCutStatisticsOrder = {
    CutType::Knapsack, CutType::Clique,     CutType::MixedIntegerRounding, CutType::ZeroHalf,
    CutType::LiftAndProject, CutType::FamilyFour, CutType::None};

class MachineGlobalData : public treesearch::AbstractMachineGlobalData {
 public:
  class TimeStampData : public treesearch::AbstractMachineGlobalData::AbstractTimeStampData {
   public:
    TimeStampData(MachineGlobalData &global_data, int64_t number_of_variables);
    ~TimeStampData() override = default;

    bool out_of_memory_ = false;
    int32_t unbounded_code_ = 0;  // -300 or -301 from a node relaxation
    std::vector<std::shared_ptr<NodeNLPBB>> updated_nodes_;
    int64_t restart_phase_ = -1;
    std::vector<VariablePseudoCostInformation> pseudo_costs_;
    std::unordered_set<std::shared_ptr<Cut>> cuts_;
    int32_t iterations_per_time_stamp_ = -1;
    OmbrixNlpStatistics statistics_;
    bool has_last_objective_ = false;
    double last_objective_ = 0.0;
    // Start position of the task whose objective last_objective_ holds: of the subtree tasks
    // publishing into one time stamp, the one started last gives it, whatever the order of ends.
    int64_t last_objective_position_ = -1;
    double node_time_ = 0.0;
    double strong_branching_time_ = 0.0;
    int64_t strong_branching_evaluations_ = 0;
    std::array<CutStatistics, 7> cut_statistics_{};
    std::array<HeuristicStatistics, kNumHeuristics> heuristic_statistics_{};
  };

  // Prints the log header and registers the initial task.
  MachineGlobalData(OBX_context *root_context, const treesearch::TreeSearchParameters &parameters);
  ~MachineGlobalData() override;

  std::unique_ptr<treesearch::AbstractMachineTaskManager> make_task_manager() override;
  std::unique_ptr<AbstractTimeStampData> make_time_stamp_data() override;
  void synchronize_time_stamp_data() override;
  void report_time_stamp_change() override;

  OBX_context *get_root_context() const { return root_context_; }
  const treesearch::TreeSearchParameters &get_parameters() const { return parameters_; }
  int64_t get_debug() const { return debug_; }
  int get_termination_code() const { return termination_code_; }
  // The search was stopped because the last running task ended with work left only in a later
  // phase of the search that can never open: some work was dropped on the way.
  bool is_starved() const { return starved_; }
  const std::vector<std::shared_ptr<Cut>> &get_root_cuts() const { return root_cuts_; }
  const std::vector<std::vector<std::shared_ptr<NodeNLPBB>>> &get_root_nodes() const {
    return root_nodes_;
  }
  // copyProblemToContext from the root context under the machine's mutex, which guards the
  // incumbent that the reports write into the root. A root of the older interface is copied from
  // its forwarding model (older_root_model_) with the root's current point.
  int copy_root_problem(OBX_context *target, int copy_lp_state);
  // The solver's view of a time stamp's data; the unlocked getters of the machine.
  TimeStampData &get_solver_time_stamp_data(int64_t time_stamp);
  TimeStampData &get_solver_current_time_stamp_data();

 protected:
  friend std::shared_ptr<NodeNLPBB> make_root_node(MachineGlobalData &global_data, int64_t phase);
  friend void import_root_cuts(MachineGlobalData &global_data, const MINLPlinCons *store);
  friend void write_debug_text(MachineGlobalData &global_data, const std::ostringstream &text);

  void print_log_header();
  // True when the last task ended and only tasks held back for a later phase are queued.
  bool only_held_back_tasks_left();

  treesearch::TreeSearchParameters parameters_;
  OBX_context *root_context_;  // not owned
  // A root of the older interface as a model whose evaluations go to the root's routines
  // (tasks/older_root_model.h); null for a root of the current interface.
  std::unique_ptr<OlderRootModel> older_root_model_;
  int64_t bound_record_count_ = 0;
  int64_t solution_record_count_ = 0;
  std::vector<std::vector<std::shared_ptr<NodeNLPBB>>> root_nodes_;
  int64_t debug_ = 0;
  std::ofstream debug_file_;
  double best_solution_value_;
  double best_bound_;
  int64_t log_interval_ = 1;
  int64_t next_log_node_count_ = 0;
  int64_t next_log_change_count_ = 0;
  int64_t time_stamp_change_count_ = 0;
  bool evaluation_check_done_ = false;
  std::vector<std::shared_ptr<Cut>> root_cuts_;
  int termination_code_ = 0;
  bool starved_ = false;
};

// Spacing of the regular log lines: mip_outinterval when at least 1, else by the number of
// variables.
int64_t log_interval_for(int32_t mip_outinterval, int64_t number_of_variables);

// The first node of a new subtree of the given phase, recorded among the root nodes.
std::shared_ptr<NodeNLPBB> make_root_node(MachineGlobalData &global_data, int64_t phase);

// A depth-first manager holding first_node, with the limits of the search (one node per task,
// or a dive with mip_terminate 2).
std::unique_ptr<treesearch::DfsLocalNodeManager> make_local_node_manager(
    MachineGlobalData &global_data, const std::shared_ptr<NodeNLPBB> &first_node);

// The rows of the store as root cuts. Rows of the problem's own linear constraints (no cut
// family) are left out: every sub-context already holds them.
void import_root_cuts(MachineGlobalData &global_data, const MINLPlinCons *store);

// Appends the stream's text to the debug file.
void write_debug_text(MachineGlobalData &global_data, const std::ostringstream &text);

}  // namespace ombrix
