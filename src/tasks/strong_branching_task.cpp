// The strong-branching tasks: the evaluation of one candidate and the collector that branches.
#include "tasks/strong_branching_task.h"

#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

#include "linalg/blas.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

// Turns the strong-branching results of one node into child nodes and subtree tasks. An evaluation
// task solves the child relaxations of one variable at the collector's copied point and writes the
// result into that variable's slot of the collector's variables_. The collector then obtains the
// branching decisions, makes one child and one subtree task per decision, and publishes the nodes
// and pseudo-cost observations. The evaluations must be finished before the collector runs,
// because it reads their slots directly, with no lock here.
constexpr int32_t kMaximise = 1;

// A negative variable count becomes 0 here, so the cast cannot wrap to a huge size.
size_t root_size(const MachineGlobalData &gd) {
  return static_cast<size_t>(std::max(gd.get_root_context()->app_n, 0));
}

}  // namespace

StrongBranchingTask::StrongBranchingTask(treesearch::AbstractTask &creator,
                                         std::shared_ptr<treesearch::AbstractNode> node,
                                         const OBX_context *context,
                                         std::vector<int64_t> candidates)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      branched_node_(std::move(node)),
      candidates_(std::move(candidates)) {
  copy_phase_from(creator);
  const size_t n = root_size(get_solver_global_data());
  // The bounds follow the context's own variable count, while x_ and variables_ follow the root's.
  // The context's solution must therefore hold at least n entries.
  const size_t bounds = static_cast<size_t>(std::max(context->app_n, 0));
  lower_bounds_.assign(context->app_xLoBnds, context->app_xLoBnds + bounds);
  upper_bounds_.assign(context->app_xUpBnds, context->app_xUpBnds + bounds);
  x_.resize(n);
  if (n > 0)
    blasDcopy(get_solver_global_data().get_root_context(), static_cast<int32_t>(n),
              context->app_x, 1, x_.data(), 1);
  // Slots are indexed by variable number, not by position in candidates_, so evaluations of
  // different variables write different elements.
  variables_.resize(n);
}

std::string StrongBranchingTask::get_name() const {
  return branched_node_->get_name() + "_strong_branching";
}

void StrongBranchingTask::run() {
  MachineGlobalData &gd = get_solver_global_data();
  const OBX_context *root = gd.get_root_context();
  // An evaluation that failed never reaches here (its failure stops the search); a record
  // that is still empty would make the choice from unset values.
  for (int64_t j : awaited_) {
    if (!variables_.at(static_cast<size_t>(j)).evaluated)
      throw std::logic_error("The strong branching record of variable '" + std::to_string(j) +
                             "' was never evaluated.");
  }
  auto node = std::static_pointer_cast<NodeNLPBB>(branched_node_);
  BranchingDecisions decisions =
      branch_reliability(gd, *this, *node, lower_bounds_.data(), upper_bounds_.data(), x_.data(),
                         candidates_, variables_.data());

  std::vector<VariablePseudoCostInformation> observations(variables_.size());
  for (int64_t j : candidates_) {
    const size_t k = static_cast<size_t>(j);
    const OnDemandStrongBranchingVariable &r = variables_[k];
    // One infeasible child drops both directions: a variable with a feasible down child and an
    // infeasible up child adds no observation at all.
    if (!r.evaluated || r.down.infeasible || r.up.infeasible) continue;
    add_pseudo_cost_observation(observations[k], kPseudoCostDown, node->value_, r.down.objective,
                                x_[k]);
    add_pseudo_cost_observation(observations[k], kPseudoCostUp, node->value_, r.up.objective,
                                x_[k]);
  }

  const int32_t goal = root->app_objGoal;
  std::vector<std::shared_ptr<NodeNLPBB>> children;
  if (decisions.empty()) {
    const double inf = std::numeric_limits<double>::infinity();
    // Without decisions there are no children, and the node takes the worst value for its goal:
    // minus infinity when maximising, plus infinity otherwise. The observations must be computed
    // before this, since they measure against the value it overwrites.
    node->value_ = goal == kMaximise ? -inf : inf;
  }
  const int64_t k = static_cast<int64_t>(decisions.size());
  for (int64_t i = 0; i < k; ++i) {
    // The two counts are the siblings before and after this child: with k = 3 they run (0, 2), (1,
    // 1), (2, 0). Each decision is moved out, so decisions must not be read again.
    std::shared_ptr<NodeNLPBB> child =
        make_child_node(node, std::move(decisions[static_cast<size_t>(i)]), i, k - 1 - i, goal);
    child->id = i + 1;
    // The new task processes only this child and hands its children back to the search.
    treesearch::DfsLimits limits;
    limits.max_relative_depth = 0;
    auto manager = std::make_unique<treesearch::DfsLocalNodeManager>(child, limits);
    gd.add_task(this,
                std::make_unique<SubtreeTaskNLPBB>(*this, std::move(manager), std::vector<double>()));
    children.push_back(child);
  }
  node->lp_basis_.reset();  // the children hold it now, and no candidate solve is left

  const int32_t *types = root->app_varType;
  // The captures are copies, so the update needs no member of this task; types alone still points
  // into the root context. Only the children raise the created count, and without variable types
  // the pseudo costs are left out while the nodes are still published.
  gd.update_targeted_time_stamp_data(
      *this, [node, children, k, observations,
              types](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
        auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(data);
        tsd.updated_nodes_.push_back(node);
        for (const std::shared_ptr<NodeNLPBB> &child : children) tsd.updated_nodes_.push_back(child);
        tsd.created_node_count_ += k;
        if (types != nullptr) add_pseudo_cost_table(tsd.pseudo_costs_, observations, types);
      });
}

// Node and collector are held as plain pointers, so both must outlive this task's run.
StrongBranchingEvaluationTask::StrongBranchingEvaluationTask(
    treesearch::AbstractTask &creator, treesearch::AbstractNode *node, int64_t variable_index,
    StrongBranchingTask *strong_branching_task)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      branched_node_(node),
      variable_index_(variable_index),
      strong_branching_task_(strong_branching_task) {
  copy_phase_from(creator);
}

std::string StrongBranchingEvaluationTask::get_name() const {
  return branched_node_->get_name() + "_strong_branching_" + std::to_string(variable_index_);
}

void StrongBranchingEvaluationTask::run() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  const OnDemandStrongBranchingVariable record = solve_strong_branching_child(
      gd, *this, static_cast<const NodeNLPBB &>(*branched_node_),
      strong_branching_task_->x_.data(), variable_index_);
  // The checked access throws on an index outside the root's variables, a negative one included,
  // since the cast makes it huge.
  strong_branching_task_->variables_.at(static_cast<size_t>(variable_index_)) = record;

  OmbrixNlpStatistics statistics;
  statistics.add(record.statistics);
  const double seconds =
      static_cast<double>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
      1e9;
  // The time is summed over tasks: two evaluations of 0.25 s each add 0.5 s, even when they ran
  // side by side.
  gd.update_targeted_time_stamp_data(
      *this, [statistics, seconds](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
        auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(data);
        tsd.statistics_.add(statistics);
        tsd.strong_branching_time_ += seconds;
        tsd.strong_branching_evaluations_ += 1;
      });
}

}  // namespace ombrix
