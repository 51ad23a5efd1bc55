// The solver's global data: construction (debug file, log header, initial task), the time-stamp
// data of the solver and its merge into the next time stamp, and the helpers that start subtrees
// and import the root cuts.
#include "treesearch/solver_global_data.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "api/sub_context.h"
#include "core/log.h"
#include "treesearch/solver_task.h"
#include "treesearch/solver_task_manager.h"

namespace ombrix {

namespace {

// Holds the state shared by the tasks of one branch-and-bound search and carries it from one time
// stamp to the next. The constructor sets incumbent and bound to their starting values for the
// objective sense, opens the debug file on request and queues the initial task, from which the
// search grows. Folding the current time stamp's record into the next keeps totals and node values
// cumulative while preserving what tasks already published ahead. Friend functions near the end
// add root nodes, root cuts and debug text to this state.
constexpr double kInf = INFINITY;

bool minimising(const OBX_context *ctx) { return ctx->app_objGoal == 0; }

}  // namespace

// A setting of 0 or less selects the automatic spacing, which shrinks as the model grows: 500
// variables give 100, 5000 give 10, and more than 10000 log at every step.
int64_t log_interval_for(int32_t mip_outinterval, int64_t number_of_variables) {
  if (mip_outinterval >= 1) return mip_outinterval;
  if (number_of_variables <= 100) return 1000;
  if (number_of_variables <= 1000) return 100;
  if (number_of_variables <= 10000) return 10;
  return 1;
}

// One pseudo-cost entry per variable. A negative count is clamped to 0 first, since the cast to
// size_t would turn it into a huge allocation.
MachineGlobalData::TimeStampData::TimeStampData(MachineGlobalData &global_data,
                                                int64_t number_of_variables)
    : AbstractTimeStampData(global_data),
      pseudo_costs_(static_cast<size_t>(std::max<int64_t>(number_of_variables, 0))) {}

// Incumbent and bound start at opposite infinities: when minimising, the incumbent is +inf and the
// bound -inf, so any finite value improves on either. The forwarding model is made only for a root
// with newApi 0; elsewhere the null pointer marks a current-interface root.
MachineGlobalData::MachineGlobalData(OBX_context *root_context,
                                     const treesearch::TreeSearchParameters &parameters)
    : treesearch::AbstractMachineGlobalData(parameters),
      parameters_(parameters),
      root_context_(root_context),
      older_root_model_(root_context->newApi == 0 ? make_older_root_model(root_context) : nullptr),
      debug_(root_context->mip_debug),
      best_solution_value_(minimising(root_context) ? kInf : -kInf),
      best_bound_(minimising(root_context) ? -kInf : kInf),
      log_interval_(log_interval_for(root_context->mip_outinterval, root_context->app_n)) {
  if (debug_ == 1) {
    debug_file_.open("odbg_mip.log", std::ios::out | std::ios::trunc);
    if (!debug_file_.is_open()) {
      logPrintf(root_context_, "*** Could not open 'odbg_mip.log' for output.\n");
      // Failing to open the file does not stop the search; clearing the flag makes get_debug()
      // report that debugging is off.
      debug_ = 0;
    }
  }
  print_log_header();
  // The initial task has no creator, hence the null first argument. It keeps a pointer to this
  // object, so the object must outlive it.
  add_task(nullptr, std::make_unique<InitialTask>(this));
}

MachineGlobalData::~MachineGlobalData() {
  root_cuts_.clear();
  if (debug_file_.is_open()) debug_file_.close();
  root_nodes_.clear();
}

std::unique_ptr<treesearch::AbstractMachineTaskManager> MachineGlobalData::make_task_manager() {
  return std::make_unique<MachineTaskManager>(this);
}

std::unique_ptr<treesearch::AbstractMachineGlobalData::AbstractTimeStampData>
MachineGlobalData::make_time_stamp_data() {
  return std::make_unique<TimeStampData>(*this, root_context_->app_n);
}

MachineGlobalData::TimeStampData &MachineGlobalData::get_solver_time_stamp_data(
    int64_t time_stamp) {
  return static_cast<TimeStampData &>(get_time_stamp_data(time_stamp));
}

MachineGlobalData::TimeStampData &MachineGlobalData::get_solver_current_time_stamp_data() {
  return static_cast<TimeStampData &>(get_current_time_stamp_data());
}

// Merges the current record into the next, which may already hold results: the initial task, for
// instance, targets an offset of 1. Hence nothing in next is simply overwritten; each field has
// its own rule, such as sum, maximum, union or keeping next's own value.
void MachineGlobalData::synchronize_time_stamp_data() {
  TimeStampData &cur = static_cast<TimeStampData &>(get_current_time_stamp_data());
  TimeStampData &next = static_cast<TimeStampData &>(get_next_time_stamp_data());
  const bool minimise = minimising(root_context_);

  next.out_of_memory_ = next.out_of_memory_ || cur.out_of_memory_;
  // A code already published in next wins; the current one is carried over only while next still
  // has 0.
  if (next.unbounded_code_ == 0) next.unbounded_code_ = cur.unbounded_code_;

  // Changed values travel up or down to the node without father.
  for (const std::shared_ptr<NodeNLPBB> &updated : next.updated_nodes_) {
    NodeNLPBB *e = updated.get();
    while (e != nullptr && e->father) {
      auto *f = static_cast<NodeNLPBB *>(e->father.get());
      const size_t index = static_cast<size_t>(e->child_index);
      // The sign is tested on child_index itself because the cast has already turned a negative
      // value into a large unsigned one.
      if (e->child_index < 0 || index >= f->children_values_.size()) {
        throw std::out_of_range("Child index " + std::to_string(e->child_index) +
                                " outside the children values of node '" + f->get_name() + "'.");
      }
      // The father's value is the best over its children. Minimising with children values {3, 5},
      // a first child rising to 6 gives {6, 5}, so the father moves from 3 to 5 and the walk goes
      // on to its own father.
      f->children_values_[index] = e->value_;
      double v = minimise ? kInf : -kInf;
      for (double value : f->children_values_) v = minimise ? std::min(v, value) : std::max(v, value);
      // An unchanged father leaves nothing new to pass on, so the ancestors above it need no
      // visit.
      if (v == f->value_) break;
      f->value_ = v;
      e = f;
    }
  }

  // Taking the maximum means the phase never falls back, so a phase opened once stays open for the
  // task manager's gate.
  next.restart_phase_ = std::max(next.restart_phase_, cur.restart_phase_);
  add_pseudo_cost_table(next.pseudo_costs_, cur.pseudo_costs_, root_context_->app_varType);
  next.cuts_.insert(cur.cuts_.begin(), cur.cuts_.end());
  next.iterations_per_time_stamp_ =
      std::max(next.iterations_per_time_stamp_, cur.iterations_per_time_stamp_);
  // The older objective is inherited only when no task has published one into next; the flag stays
  // false, so the value remains marked as inherited.
  if (!next.has_last_objective_) next.last_objective_ = cur.last_objective_;

  // From here on the counters are running totals of the search, so the current totals are added to
  // what next has gathered itself.
  next.statistics_.add(cur.statistics_);
  next.node_time_ += cur.node_time_;
  next.strong_branching_time_ += cur.strong_branching_time_;
  next.strong_branching_evaluations_ += cur.strong_branching_evaluations_;
  for (size_t i = 0; i < cur.cut_statistics_.size(); ++i) {
    next.cut_statistics_[i].time += cur.cut_statistics_[i].time;
    next.cut_statistics_[i].computed += cur.cut_statistics_[i].computed;
    next.cut_statistics_[i].added += cur.cut_statistics_[i].added;
  }
  for (size_t i = 0; i < cur.heuristic_statistics_.size(); ++i) {
    next.heuristic_statistics_[i].time += cur.heuristic_statistics_[i].time;
    next.heuristic_statistics_[i].calls += cur.heuristic_statistics_[i].calls;
    next.heuristic_statistics_[i].successes += cur.heuristic_statistics_[i].successes;
  }
}

int MachineGlobalData::copy_root_problem(OBX_context *target, int copy_lp_state) {
  std::lock_guard<std::mutex> lock(mutex_);
  OBX_context *model = older_root_model_ ? older_root_model_->context.get() : nullptr;
  // Without a forwarding model the root is copied directly, and the caller's wish for LP state is
  // honoured.
  if (model == nullptr) return copyProblemToContext(root_context_, target, 1, copy_lp_state);
  // The forwarding model was never solved: it has no LP state to give.
  const int code = copyProblemToContext(model, target, 1, 0);
  if (code != 0) return code;
  const int32_t n = root_context_->app_n;
  // The forwarding model does not supply the root's current point, so it is copied over
  // separately, under the same lock. It is skipped when there are no variables or either array is
  // absent.
  if (n > 0 && root_context_->app_x != nullptr && target->app_x != nullptr)
    std::copy(root_context_->app_x, root_context_->app_x + n, target->app_x);
  return 0;
}

// Queued tasks alone do not prove a stall: a running task, a task of the current or a later time
// stamp, or an existing record for the next one could still raise the restart phase. Only when all
// of these are absent can the gate in the task manager no longer open.
bool MachineGlobalData::only_held_back_tasks_left() {
  return running_task_count_ == 0 && current_time_stamp_tasks_.empty() &&
         not_yet_available_tasks_.empty() && task_manager_ && task_manager_->size() > 0 &&
         time_stamp_datas_.count(current_time_stamp_ + 1) == 0;
}

std::shared_ptr<NodeNLPBB> make_root_node(MachineGlobalData &global_data, int64_t phase) {
  if (phase < 0) throw std::out_of_range("Phase " + std::to_string(phase) + " is negative.");
  auto &lists = global_data.root_nodes_;
  // Lists are indexed by phase and grow on demand. A first call with phase 1, as in a search
  // without restarts, creates two lists and leaves list 0 empty.
  if (static_cast<int64_t>(lists.size()) <= phase) lists.resize(static_cast<size_t>(phase) + 1);
  auto node = std::make_shared<NodeNLPBB>();
  node->depth = 0;
  node->bound_ = -kInf;
  // The value starts at the infinity that claims nothing about the subtree: -inf when minimising,
  // +inf when maximising.
  node->value_ = minimising(global_data.get_root_context()) ? -kInf : kInf;
  lists[static_cast<size_t>(phase)].push_back(node);
  return node;
}

std::unique_ptr<treesearch::DfsLocalNodeManager> make_local_node_manager(
    MachineGlobalData &global_data, const std::shared_ptr<NodeNLPBB> &first_node) {
  treesearch::DfsLimits limits;
  limits.max_relative_depth = 0;
  if (global_data.get_root_context()->mip_terminate == 2) {
    limits.max_relative_depth = -1;
    limits.max_depth_gap = 1;
  }
  // The constructor pushes the first node by the push rules.
  return std::make_unique<treesearch::DfsLocalNodeManager>(first_node, limits);
}

void import_root_cuts(MachineGlobalData &global_data, const MINLPlinCons *store) {
  if (store == nullptr) return;
  const int32_t rows = MINLPlinConsNumRows(store);
  const int32_t *columns = MINLPlinConsColIndices(store);
  const double *values = MINLPlinConsValues(store);
  const double *lower = MINLPlinConsLoBnds(store);
  const double *upper = MINLPlinConsUpBnds(store);
  for (int32_t i = 0; i < rows; ++i) {
    const MINLPlinConsRow *row = MINLPlinConsGetRow(store, i);
    // Rows marked as removed still occupy an index in the store, so they are skipped here rather
    // than ending the loop.
    if (row == nullptr || MINLPlinConsRowIsRemoved(row)) continue;
    int32_t type = static_cast<int32_t>(CutType::None);
    // The store's family codes are translated one by one; a code outside 2 to 7 leaves the type at
    // None, and the row is dropped below.
    switch (MINLPlinConsRowGetFamily(row)) {
      case 2: type = static_cast<int32_t>(CutType::Knapsack); break;
      case 3: type = static_cast<int32_t>(CutType::ZeroHalf); break;
      case 4: type = static_cast<int32_t>(CutType::FamilyFour); break;
      case 5: type = static_cast<int32_t>(CutType::Clique); break;
      case 6: type = static_cast<int32_t>(CutType::MixedIntegerRounding); break;
      case 7: type = static_cast<int32_t>(CutType::LiftAndProject); break;
      default: break;
    }
    // The problem's own rows would come back as duplicate "cuts" of no family.
    if (type == static_cast<int32_t>(CutType::None)) continue;
    const int32_t k = std::max(MINLPlinConsRowGetCount(row), 0);
    const int64_t colStart = MINLPlinConsRowGetColStart(row);
    const int64_t valStart = MINLPlinConsRowGetValStart(row);
    std::vector<int32_t> indices(columns + colStart, columns + colStart + k);
    std::vector<double> coefficients(values + valStart, values + valStart + k);
    const int64_t r = MINLPlinConsRowGetRow(row);
    if (r < 0 || colStart < 0 || valStart < 0 || colStart + k > store->nnz ||
        valStart + k > store->nnz) {
      throw std::out_of_range("Row " + std::to_string(i) + " lies outside the constraint store.");
    }
    // The bounds are looked up by r, the row number stored in the row, not by the loop counter i.
    global_data.root_cuts_.push_back(
        std::make_shared<Cut>(type, indices, coefficients, lower[r], upper[r]));
  }
}

void write_debug_text(MachineGlobalData &global_data, const std::ostringstream &text) {
  if (!global_data.debug_file_.is_open()) return;
  global_data.debug_file_ << text.str();
  // Flushing after each text keeps the file current even if the process ends abruptly later.
  global_data.debug_file_.flush();
}

}  // namespace ombrix
