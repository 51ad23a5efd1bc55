// Reliability branching: candidates, the reliability split, the immediate choice or the hand-over
// to strong-branching tasks, the choice from the records, the score and the child solves.
#include "tasks/reliability_branching.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "ombrix.h"
#include "tasks/strong_branching_task.h"
#include "tasks/sub_context.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

// Chooses the variable on which a tree node branches, from pseudo-cost estimates where both
// directions have been observed and from trial child solves elsewhere. branch_pseudo_cost_strong
// collects and ranks the candidates; if all those kept are reliable it decides at once, otherwise
// it queues one evaluation task per unreliable candidate and a collector task, and returns no
// decisions. solve_strong_branching_child produces a record from two child relaxations, and
// branch_reliability decides from such records. Both routes end in choose_branching, so infeasible
// children, fixings and scores are treated alike.
constexpr int32_t kInteger = 1;
constexpr int32_t kBinary = 2;
constexpr int32_t kMaximise = 1;
constexpr double kMinCandidateWidth = 0.5;
constexpr int kFirstInfeasibleCode = -299;
constexpr int kLastInfeasibleCode = -200;
constexpr int kParamAlgorithm = 1003;
constexpr int kBarrierDirect = 1;
constexpr int kActiveSet = 3;

// Distance to the nearest integer: 2.25 gives 0.25, 2.875 gives 0.125, and the largest possible
// value is 0.5.
double fractionality(double x) { return std::min(x - std::floor(x), std::ceil(x) - x); }

std::unique_ptr<BranchingDecisionVariable> variable_decision(int64_t j, double x, double lo,
                                                             double up) {
  auto decision = std::make_unique<BranchingDecisionVariable>();
  decision->variable_ = j;
  decision->branching_point_ = x;
  decision->lower_bound_ = lo;
  decision->upper_bound_ = up;
  return decision;
}

// Down child then up child of j, each only when it fits in the bounds.
BranchingDecisions two_way(int64_t j, const double *lo, const double *up, const double *x) {
  BranchingDecisions decisions;
  const double f = std::floor(x[j]);
  const double c = std::ceil(x[j]);
  if (f >= lo[j]) decisions.push_back(variable_decision(j, x[j], lo[j], f));
  if (c <= up[j]) decisions.push_back(variable_decision(j, x[j], c, up[j]));
  return decisions;
}

// Frees a sub-context on every way out; release() frees it and reports a failure.
class SubContextHolder {
 public:
  explicit SubContextHolder(OBX_context *context) : context_(context) {}
  // Copying is disabled because two holders would free the same context.
  SubContextHolder(const SubContextHolder &) = delete;
  SubContextHolder &operator=(const SubContextHolder &) = delete;
  ~SubContextHolder() {
    if (context_ != nullptr) OB_free(&context_);
  }
  OBX_context *get() const { return context_; }
  int release() { return OB_free(&context_); }

 private:
  OBX_context *context_;
};

bool is_infeasible_code(int rc) { return rc >= kFirstInfeasibleCode && rc <= kLastInfeasibleCode; }

// How a child relaxation is solved: by the node's algorithm from the node's basis, the same
// without a basis, or by the interior point.
enum class ChildSolve { kHandedBasis, kFresh, kInterior };

// One child relaxation of variable j: upper bound floor(x_j) (down) or lower bound ceil(x_j).
int solve_child_once(SubSolveCallbackData &data, const NodeNLPBB &node, const double *x,
                     int64_t j, bool up, ChildSolve how, OmbrixNlpStatistics &statistics,
                     double *objective) {
  // A new sub-context is made for each attempt, so bounds and options changed for one child do not
  // reach the next attempt or the node.
  SubContextHolder holder(create_sub_context(&data, &node, nullptr));
  OBX_context *sub = holder.get();
  if (how == ChildSolve::kHandedBasis) hand_lp_basis(node, sub);
  if (how == ChildSolve::kInterior) OB_set_int_param(sub, kParamAlgorithm, kBarrierDirect);
  // Clears the integer types so that the child is solved as a continuous relaxation; otherwise
  // OB_solve would face the integer problem itself.
  if (sub->app_varType != nullptr)
    for (int32_t k = 0; k < sub->app_n; ++k) sub->app_varType[k] = 0;
  const int index = static_cast<int>(j);
  if (up) {
    if (OB_set_var_lobnd(sub, index, std::ceil(x[j])) != 0)
      throw std::runtime_error("Failed in strong branching (OB_set_var_lobnd)");
  } else if (OB_set_var_upbnd(sub, index, std::floor(x[j])) != 0) {
    throw std::runtime_error("Failed in strong branching (OB_set_var_upbnd)");
  }
  // The node's point is handed over as the start, although it violates the bound just tightened: x
  // = 2.5 lies above the down child's upper bound 2.
  sub->noInitialX = 0;
  if (OB_set_var_primal_init_values_all(sub, x) != 0)
    throw std::runtime_error("Failed in strong branching (OB_set_var_primal_init_values_all)");
  int rc = OB_solve(sub);
  // Counted directly after each solve, so that attempts whose result is later discarded still
  // enter the statistics.
  statistics.add(OmbrixNlpStatistics(sub));
  // The interior point's infeasible stop proves nothing either: the active set from its point.
  if (how == ChildSolve::kInterior &&
      interiorInfeasibilityUnproven(data.global_data->get_root_context(), sub, rc)) {
    // The stopping point is copied out first, because it lies in the sub-context's own array and
    // that same context is about to receive it as its new start.
    const std::vector<double> start(sub->app_x, sub->app_x + std::max(sub->app_n, 0));
    OB_set_int_param(sub, kParamAlgorithm, kActiveSet);
    if (OB_set_var_primal_init_values_all(sub, start.data()) != 0)
      throw std::runtime_error("Failed in strong branching (OB_set_var_primal_init_values_all)");
    rc = OB_solve(sub);
    statistics.add(OmbrixNlpStatistics(sub));
  }
  *objective = sub->app_obj;
  // An infeasible stop of the active set that proves nothing: the child once more, afresh, and
  // after a second such stop by the interior point.
  if (how != ChildSolve::kInterior &&
      activeSetInfeasibilityUnproven(data.global_data->get_root_context(), sub, rc)) {
    // The sub-context is released before the next attempt, so at most one is held at a time, and
    // sub must not be used after this. The recursion ends after at most three calls: handed basis,
    // fresh, interior; the last does not come back here. The deeper call overwrites *objective.
    if (holder.release() != 0) throw std::runtime_error("Failed in strong branching (OB_free)");
    const ChildSolve next =
        how == ChildSolve::kHandedBasis ? ChildSolve::kFresh : ChildSolve::kInterior;
    return solve_child_once(data, node, x, j, up, next, statistics, objective);
  }
  if (holder.release() != 0) throw std::runtime_error("Failed in strong branching (OB_free)");
  return rc;
}

StrongBranchingChild solve_child(SubSolveCallbackData &data, const NodeNLPBB &node,
                                 const double *x, int64_t j, bool up,
                                 OmbrixNlpStatistics &statistics) {
  double objective = 0.0;
  const int rc =
      solve_child_once(data, node, x, j, up, ChildSolve::kHandedBasis, statistics, &objective);
  StrongBranchingChild child;
  // Only codes from -299 to -200, both included, mark the child infeasible. Another failure code
  // leaves it counted as feasible with whatever objective the solve left, which is why
  // branching_score has to cope with values that are not numbers.
  child.infeasible = is_infeasible_code(rc);
  if (!child.infeasible) {
    child.objective = objective;
    // The signed difference to the node's value: a node at 10 and a child at 12 give 2. Under
    // maximisation a worse child gives a negative change.
    child.change = child.objective - node.value_;
  }
  return child;
}

// The choice of branch_reliability; record(k) is the record of candidates[k].
template <typename RecordOf>
BranchingDecisions choose_branching(const MachineGlobalData &global_data, const double *lo,
                                    const double *up, const double *x,
                                    const std::vector<int64_t> &candidates,
                                    const RecordOf &record) {
  const size_t count = candidates.size();
  // A candidate without a feasible child proves that the node has no solution, and the empty
  // result says so. This pass covers all candidates before any fixing is built, since a later
  // candidate can make the earlier fixings pointless.
  for (size_t k = 0; k < count; ++k) {
    const OnDemandStrongBranchingVariable &r = record(k);
    if (r.evaluated && r.down.infeasible && r.up.infeasible) return {};
  }

  std::vector<BranchingDecisionVariable> fixings;
  for (size_t k = 0; k < count; ++k) {
    const int64_t j = candidates[k];
    const OnDemandStrongBranchingVariable &r = record(k);
    if (!r.evaluated) continue;
    // If rounding down is infeasible, only the up side remains: x = 2.25 in [0, 5] is tightened to
    // [3, 5]. The fixing carries the objective already found for that surviving child.
    if (r.down.infeasible) {
      auto fixing = variable_decision(j, x[j], std::ceil(x[j]), up[j]);
      fixing->has_child_objective_ = true;
      fixing->child_objective_ = r.up.objective;
      fixings.push_back(*fixing);
    }
    if (r.up.infeasible) {
      auto fixing = variable_decision(j, x[j], lo[j], std::floor(x[j]));
      fixing->has_child_objective_ = true;
      fixing->child_objective_ = r.down.objective;
      fixings.push_back(*fixing);
    }
  }
  // All fixings go into one decision, giving a single child with every tightened bound instead of
  // a two-way split. This takes precedence over the scores.
  if (!fixings.empty()) {
    BranchingDecisions decisions;
    decisions.push_back(std::make_unique<BranchingDecisionVariables>(fixings));
    return decisions;
  }

  // A lone candidate needs no score, so its record may hold no usable change.
  if (count == 1) return two_way(candidates.front(), lo, up, x);
  if (count == 0)
    throw std::logic_error("No variable found to branch on in reliability branching.");

  const bool maximise = global_data.get_root_context()->app_objGoal == kMaximise;
  int64_t best = candidates.front();
  double best_score = branching_score(global_data, record(0).down.change, record(0).up.change);
  for (size_t k = 1; k < count; ++k) {
    const OnDemandStrongBranchingVariable &r = record(k);
    const double s = branching_score(global_data, r.down.change, r.up.change);
    // The comparison is strict, so the earlier candidate wins a tie; with the order from
    // reliability_candidates that is the more fractional one. Under maximisation worsening changes
    // are negative, hence the lowest score is the best.
    if (maximise ? s < best_score : s > best_score) {
      best = candidates[k];
      best_score = s;
    }
  }
  return two_way(best, lo, up, x);
}

}  // namespace

// Reliable candidates are kept without regard to the limit, yet they count towards it for the
// unreliable ones. With limit 2 and reliability {no, yes, no, yes}, candidates 0, 1 and 3 are kept
// and only 0 is to be evaluated; 2 finds two kept already and is dropped. The input order thus
// decides which unreliable candidates get a place.
ReliabilityCandidates split_reliability_candidates(const std::vector<int64_t> &candidates,
                                                   const std::vector<bool> &reliable,
                                                   int64_t limit) {
  ReliabilityCandidates result;
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (reliable[k]) {
      result.kept.push_back(candidates[k]);
    } else if (static_cast<int64_t>(result.kept.size()) < limit) {
      result.kept.push_back(candidates[k]);
      result.unreliable.push_back(candidates[k]);
    }
  }
  return result;
}

// Returns the variables that may be branched on, most fractional first. The filters apply in
// order, priority before type, so a general integer variable of higher priority is preferred to a
// binary one of lower priority.
std::vector<int64_t> reliability_candidates(const OBX_context *root, const OBX_context *oc) {
  const double tol = root->mip_integer_tol;
  const int32_t *types = oc->app_varType;
  std::vector<int64_t> candidates;
  if (types == nullptr) return candidates;
  NearestRounder nearest;
  for (int64_t j = 0; j < oc->app_n; ++j) {
    if (types[j] != kInteger && types[j] != kBinary) continue;
    // Integer variables whose bounds lie less than 0.5 apart count as fixed and are no candidates.
    if (oc->app_xUpBnds[j] - oc->app_xLoBnds[j] < kMinCandidateWidth) continue;
    const double x = oc->app_x[j];
    if (std::fabs(x - nearest(x)) > tol) candidates.push_back(j);
  }
  if (oc->app_branchPriorities != nullptr && !candidates.empty()) {
    // The node context's array decides whether priorities apply at all, but the values come from
    // the root when it has them.
    const int32_t *priorities =
        root->app_branchPriorities != nullptr ? root->app_branchPriorities : oc->app_branchPriorities;
    int32_t highest = std::numeric_limits<int32_t>::min();
    for (int64_t j : candidates) highest = std::max(highest, priorities[j]);
    std::erase_if(candidates, [&](int64_t j) { return priorities[j] != highest; });
  }
  // As soon as one binary candidate remains, the general integer ones are dropped.
  if (std::any_of(candidates.begin(), candidates.end(),
                  [&](int64_t j) { return types[j] == kBinary; }))
    std::erase_if(candidates, [&](int64_t j) { return types[j] != kBinary; });
  // Equal fractionalities keep index order, whatever the sort does with equal keys.
  const double *x = oc->app_x;
  // The order matters beyond this function: it decides who fits within the candidate limit and who
  // wins equal scores.
  std::sort(candidates.begin(), candidates.end(), [&](int64_t a, int64_t b) {
    const double fa = fractionality(x[a]);
    const double fb = fractionality(x[b]);
    return fa != fb ? fa > fb : a < b;
  });
  return candidates;
}

// An empty result has two meanings here: the choice was handed to queued tasks, or the node has no
// child, in which case its value has been set to infinity first.
BranchingDecisions branch_pseudo_cost_strong(SubtreeTaskNLPBB &task) {
  MachineGlobalData &gd = task.get_solver_global_data();
  const OBX_context *root = gd.get_root_context();
  OBX_context *oc = task.get_context();
  const std::vector<int64_t> candidates = reliability_candidates(root, oc);

  // Effective pseudo-costs: the starting time stamp's table plus the task's own.
  const std::vector<VariablePseudoCostInformation> &starting = task.get_starting_pseudo_costs();
  const std::vector<VariablePseudoCostInformation> &local = task.get_pseudo_costs();
  // Adds the two records on every call, and at() throws if either table is too short for variable
  // j.
  auto effective = [&](int64_t j) {
    const size_t k = static_cast<size_t>(j);
    return starting.at(k) + local.at(k);
  };
  std::vector<bool> reliable(candidates.size());
  for (size_t k = 0; k < candidates.size(); ++k)
    reliable[k] = is_pseudo_cost_reliable(effective(candidates[k]));
  const ReliabilityCandidates split =
      split_reliability_candidates(candidates, reliable, root->mip_strong_candlim);
  const std::vector<int64_t> &kept = split.kept;
  const double *x = oc->app_x;
  // Writes only the two changes and leaves the evaluated flag alone, so choose_branching does not
  // derive fixings from mere estimates. Both directions need an observation, which is why it is
  // called for reliable candidates only.
  auto fill_estimates = [&](OnDemandStrongBranchingVariable &record, int64_t j) {
    const VariablePseudoCostInformation info = effective(j);
    record.down.change = estimate_down_change(info, x[j]);
    record.up.change = estimate_up_change(info, x[j]);
  };

  const size_t n = static_cast<size_t>(std::max(oc->app_n, 0));
  NodeNLPBB &node = *task.get_current_nlpbb();
  if (split.unreliable.empty()) {
    // Records of the kept candidates only, in their order: nothing is evaluated here.
    std::vector<OnDemandStrongBranchingVariable> records(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) fill_estimates(records[k], kept[k]);
    BranchingDecisions decisions = choose_branching(
        gd, oc->app_xLoBnds, oc->app_xUpBnds, x, kept,
        [&](size_t k) -> const OnDemandStrongBranchingVariable & { return records[k]; });
    // No solve took place, so this arises when neither rounded value fits the bounds: x = 2.5 in
    // [2.25, 2.75] excludes both 2 and 3. The node then takes the worst value for the goal, and
    // propagate_node_value is called with it up to the subtree's root.
    if (decisions.empty()) {
      const double inf = std::numeric_limits<double>::infinity();
      node.value_ = root->app_objGoal == kMaximise ? -inf : inf;
      propagate_node_value(node, task.get_subtree_root(), root->app_objGoal);
    }
    return decisions;
  }

  auto collector = std::make_unique<StrongBranchingTask>(task, task.get_current_node(), oc, kept);
  // Marks by variable index, since the collector's records are also indexed by variable and not by
  // position in kept.
  std::vector<bool> unreliable(n, false);
  for (int64_t j : split.unreliable) unreliable[static_cast<size_t>(j)] = true;
  for (int64_t j : kept) {
    if (!unreliable[static_cast<size_t>(j)]) {
      // Reliable candidates get their estimates now, so the collector compares them with the
      // solved ones by the same score.
      fill_estimates(collector->variables_[static_cast<size_t>(j)], j);
      continue;
    }
    auto evaluation = std::make_unique<StrongBranchingEvaluationTask>(
        task, task.get_current_node().get(), j, collector.get());
    // The link to the collector and the awaited entry are made while the evaluation is still held
    // here; add_task then takes it over.
    evaluation->add_successor(*collector);
    collector->await_evaluation(j);
    gd.add_task(&task, std::move(evaluation));
  }
  // Handed over last, because the loop above still writes estimates and awaited evaluations into
  // it.
  gd.add_task(&task, std::move(collector));
  return {};
}

BranchingDecisions branch_reliability(MachineGlobalData &global_data, treesearch::AbstractTask &,
                                      treesearch::AbstractNode &, const double *lo,
                                      const double *up, const double *x,
                                      const std::vector<int64_t> &candidates,
                                      const OnDemandStrongBranchingVariable *records) {
  // records is indexed by variable, whereas choose_branching asks by position in candidates; the
  // lambda translates between the two.
  return choose_branching(global_data, lo, up, x, candidates,
                          [&](size_t k) -> const OnDemandStrongBranchingVariable & {
                            return records[candidates[k]];
                          });
}

double branching_score(const MachineGlobalData &global_data, double down_change,
                       double up_change) {
  // A change that is not a number (a child solve that ended on an error) tells nothing: it
  // counts as no change, so it neither wins nor blocks the comparison of the others.
  if (std::isnan(down_change)) down_change = 0.0;
  if (std::isnan(up_change)) up_change = 0.0;
  const double low = std::min(down_change, up_change);
  const double high = std::max(down_change, up_change);
  if (global_data.get_root_context()->app_objGoal == kMaximise) return 0.9 * high + 0.1 * low;
  return 0.9 * low + 0.1 * high;
}

OnDemandStrongBranchingVariable solve_strong_branching_child(MachineGlobalData &global_data,
                                                             treesearch::AbstractTask &task,
                                                             const NodeNLPBB &node,
                                                             const double *x, int64_t j) {
  // Checked up front because j indexes x and is later narrowed to int for the bound calls.
  if (j < 0 || j >= global_data.get_root_context()->app_n)
    throw std::out_of_range("Variable index '" + std::to_string(j) + "' out of range.");
  // Its address goes to every sub-context created below; it can live on the stack because those
  // contexts are freed before solve_child returns.
  SubSolveCallbackData data;
  data.global_data = &global_data;
  data.task = &task;
  OnDemandStrongBranchingVariable record;
  record.down = solve_child(data, node, x, j, false, record.statistics);
  record.up = solve_child(data, node, x, j, true, record.statistics);
  // Set only after both solves have returned. An exception from either leaves the function without
  // a record, so no half-filled one is passed on.
  record.evaluated = true;
  return record;
}

}  // namespace ombrix
