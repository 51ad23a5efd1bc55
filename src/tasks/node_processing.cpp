// Node processing of the subtree task: bring the task's sub-context to the node, prune, solve
// the relaxation, read its result, record leaf solutions and pseudo-costs, and branch.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "api/sub_context.h"
#include "linalg/blas.h"
#include "ombrix.h"
#include "tasks/branching_rules.h"
#include "tasks/node_heuristics.h"
#include "tasks/reliability_branching.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solution.h"

namespace ombrix {

namespace {

constexpr int kOutOfMemory = -503;
constexpr int kUnbounded = -300;
constexpr int kUnboundedOrInfeasible = -301;
constexpr int kIterationLimit = -400;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kParamAlgorithm = 1003;
constexpr int kParamOpttol = 1027;
constexpr int kParamFtol = 1090;
constexpr int kFeasibleObjectiveStalled = -103;
constexpr int kBarrierDirect = 1;
constexpr int kBarrierCg = 2;
constexpr int kActiveSet = 3;
constexpr int kLinearProblemClass = 1;

bool isInteger(const OBX_context *orig, int32_t j) {
  return orig->app_varType != nullptr &&
         (orig->app_varType[j] == 1 || orig->app_varType[j] == 2);
}

// A linear or quadratic relaxation at which the interior point ended feasible but short of its
// optimum (near optimal, no progress, a step below xtol, a stalled objective or its iteration
// limit): its objective bounds nothing and its point is no leaf, and the active set can finish
// it from the point reached. The interior point ran also when its crossover reports the active
// set as used.
bool stoppedShortOfTheOptimum(const OBX_context *orig, const OBX_context *sub, int rc) {
  const bool barrier = sub->algorithmUsed == kBarrierDirect || sub->algorithmUsed == kBarrierCg ||
                       sub->inCrossover != 0;
  const bool lpOrQp = orig->problemClass == kLinearProblemClass || orig->isQP != 0;
  return lpOrQp && barrier && ((rc <= -100 && rc >= -103) || rc == kIterationLimit);
}

// An integral point of a linear or quadratic relaxation that the interior point reached, or
// that meets a looser optimality tolerance than the gaps ask for: its continuous part and its
// objective are only as accurate as that tolerance, so the active set finishes the relaxation
// from it at the finishing tolerance before its point becomes a leaf.
bool leafToFinish(const OBX_context *orig, const OBX_context *sub, int rc) {
  const bool barrier = sub->algorithmUsed == kBarrierDirect || sub->algorithmUsed == kBarrierCg ||
                       sub->inCrossover != 0;
  const bool lpOrQp = orig->problemClass == kLinearProblemClass || orig->isQP != 0;
  const bool tighter = finishing_opttol(orig, sub) < sub->opttol;
  return lpOrQp && (barrier || tighter) && (rc == 0 || (rc <= -100 && rc >= -103));
}

// A nonlinear relaxation whose objective stopped changing under the node solves' loose ftol
// before its optimality test held: its value would bound the node and its point become a leaf,
// so the active set finishes it from the point reached under the application's ftol (linear and
// quadratic relaxations that stop short are finished by the rules above).
bool objectiveStalledEarly(const OBX_context *orig, const OBX_context *sub, int rc) {
  const bool lpOrQp = orig->problemClass == kLinearProblemClass || orig->isQP != 0;
  return !lpOrQp && rc == kFeasibleObjectiveStalled && orig->ftol < sub->ftol;
}

}  // namespace

bool SubtreeTaskNLPBB::minimising() const { return oc_->app_objGoal == 0; }

bool SubtreeTaskNLPBB::pruned_by_incumbent(double value) const {
  if (!incumbent_) return false;
  const double best = static_cast<const Solution &>(*incumbent_).objective;
  return minimising() ? value >= best : best >= value;
}

bool SubtreeTaskNLPBB::pruned_by_cutoff(double value) const {
  const OBX_context *orig = root();
  if (!(orig->mip_cutoff < orig->objrange)) return false;
  return minimising() ? value >= orig->mip_cutoff : orig->mip_cutoff >= value;
}

void SubtreeTaskNLPBB::close_current_node() {
  current_nlpbb_->value_ = minimising() ? kInfinity : -kInfinity;
  propagate_node_value(*current_nlpbb_, node_manager_->get_root_node().get(), oc_->app_objGoal);
}

void SubtreeTaskNLPBB::record_leaf_solution() {
  auto solution = std::make_shared<Solution>(&get_solver_global_data(), oc_, "LEAF");
  if (!incumbent_ || solution->is_better_than(*incumbent_)) incumbent_ = solution;
}

void SubtreeTaskNLPBB::fail_if_not_integral_tight(int32_t j, double value,
                                                  const char *name) const {
  // Integral exactly when it equals its floor (no rounding mode involved).
  if (std::fabs(value - std::floor(value)) > 0)
    throw std::logic_error("Variable '" + std::to_string(j) + "' has non integral " + name +
                           " '" + std::to_string(value) + "'.");
}

std::vector<std::shared_ptr<treesearch::AbstractNode>> SubtreeTaskNLPBB::process_node(
    const std::shared_ptr<treesearch::AbstractNode> &node) {
  MachineGlobalData &gd = get_solver_global_data();
  OBX_context *orig = root();
  if (get_ombrix_task_info().phase_ != starting_time_stamp_data_->restart_phase_) return {};

  current_node_ = node;
  current_nlpbb_ = static_cast<NodeNLPBB *>(node.get());
  NodeNLPBB &current = *current_nlpbb_;
  if (!node->father) current.children_values_.clear();
  if (gd.get_debug() == 1) debug_stream_ << "\nProcess node " << node->get_name() << "\n";

  // A child of the node processed last starts from its father's solved relaxation.
  const bool reused = oc_ != nullptr && node->father && node->father == last_node_;
  if (reused) {
    if (current.decision_) current.decision_->apply(oc_);
    hand_start_basis(current, nullptr);  // the kept model holds the father's basis already
  } else {
    if (oc_ != nullptr) OB_free(&oc_);
    oc_ = create_sub_context(callback_data_.get(), &current, nullptr);
    hand_start_basis(current, oc_);
  }
  const size_t depth = static_cast<size_t>(node->depth);
  if (path_.size() <= depth) path_.resize(depth + 1);
  path_[depth] = node;
  last_node_ = node;

  if (pruned_by_incumbent(current.value_) || pruned_by_cutoff(current.value_)) return {};

  const int32_t n = oc_->app_n;
  const double tol = orig->mip_integer_tol;
  bool solve = true;
  // Deep dives of the diving heuristics branch without solving while many integers are free.
  if (orig->mip_terminate == 2 && reused && oc_->app_xLoTight != nullptr) {
    int64_t free_integers = 0;
    for (int32_t j = 0; j < n; ++j)
      if (isInteger(orig, j) && oc_->app_xUpBnds[j] - oc_->app_xLoBnds[j] >= 0.5)
        free_integers += 1;
    solve = free_integers <= 1024;
  }

  bool conclusive = false;
  if (solve) {
    std::vector<double> start(static_cast<size_t>(n));
    bool finishing = false;  // the active set solves the relaxation again
    int finished_by_active_set = 0;
    bool active_set_verdict = false;  // the solve just made is the active set's second one
    bool fresh_resolve = false;  // the solve just made is the one in a fresh sub-context
    int32_t interior_round = -1;  // the round whose relaxation the interior point has tried
    int32_t algorithm_after_interior = -1;  // the node's algorithm, while the interior point tries
    int32_t node_algorithm = 0;
    double node_opttol = oc_->opttol;
    double node_ftol = -1.0;  // the node solves' ftol, while a stalled solve goes on
    bool stall_continued = false;
    for (int32_t round = 0;; ++round) {
      for (int32_t j = 0; j < n; ++j) oc_->app_varType[j] = 0;
      if (!node->father && round == 0 && !finishing) {
        if (!start_x_.empty()) {
          OB_set_var_primal_init_values_all(oc_, start_x_.data());
        } else if (orig->noInitialX == 0 && orig->app_x != nullptr) {
          OB_set_var_primal_init_values_all(oc_, orig->app_x);
        }
      } else if (n > 0) {
        blasDcopy(oc_, n, oc_->app_x, 1, start.data(), 1);
        OB_set_var_primal_init_values_all(oc_, start.data());
      }

      // The first solve of the search stores the root cuts that need the solve's own data.
      const bool first_solve = !node->father && round == 0;
      oc_->liftProjectRequested = orig->mip_liftproject != 0 && first_solve ? 1 : 0;
      if (orig->mip_mir == 2 && first_solve) oc_->nlpMirRequested = 1;

      int rc = OB_solve(oc_);
      OmbrixNlpStatistics solve_statistics(oc_);
      statistics_.add(solve_statistics);
      node_time_ += solve_statistics.solve_time;
      if (round == 0 && starting_time_stamp_data_->iterations_per_time_stamp_ == -1 &&
          first_solve_iterations_ == -1 && !(orig->problemClass == 1 && oc_->algorithmUsed == 3))
        first_solve_iterations_ = static_cast<int32_t>(solve_statistics.nlp_iterations);

      for (int32_t j = 0; j < n; ++j) oc_->app_varType[j] = oc_->mipVarTypes[j];
      active_set_verdict = finishing;
      if (finishing) {
        OB_set_int_param(oc_, kParamAlgorithm, node_algorithm);
        OB_set_double_param(oc_, kParamOpttol, node_opttol);
        finishing = false;
      }
      if (algorithm_after_interior >= 0) {
        OB_set_int_param(oc_, kParamAlgorithm, algorithm_after_interior);
        algorithm_after_interior = -1;
      }
      if (node_ftol >= 0.0) {
        OB_set_double_param(oc_, kParamFtol, node_ftol);
        node_ftol = -1.0;
      }

      // A solve that ran out of memory may have left the tightened bounds half made.
      if (rc == kOutOfMemory) {
        out_of_memory_ = true;
        stop_requested_ = true;
        return {};
      }
      if (oc_->app_xLoTight != nullptr) {
        for (int32_t j = 0; j < n; ++j) {
          const bool integer = isInteger(orig, j);
          if (integer) fail_if_not_integral_tight(j, oc_->app_xLoTight[j], "xLoTight");
          oc_->app_xLoBnds[j] = std::max(oc_->app_xLoBnds[j], oc_->app_xLoTight[j]);
          if (integer) fail_if_not_integral_tight(j, oc_->app_xUpTight[j], "xUpTight");
          oc_->app_xUpBnds[j] = std::min(oc_->app_xUpBnds[j], oc_->app_xUpTight[j]);
        }
      }

      if (rc == -504 || rc == -411 || rc == -401) {
        stop_requested_ = true;
        return {};
      }
      // An unbounded relaxation makes the whole problem unbounded (or, for -301, possibly
      // infeasible): the search ends with its code instead of closing the node as infeasible.
      if (rc == kUnbounded || rc == kUnboundedOrInfeasible) {
        unbounded_code_ = rc;
        stop_requested_ = true;
        return {};
      }
      if (finished_by_active_set == 0 && stoppedShortOfTheOptimum(orig, oc_, rc)) {
        finished_by_active_set = 1;
        finishing = true;
        node_algorithm = oc_->algorithm;
        OB_set_int_param(oc_, kParamAlgorithm, kActiveSet);
        --round;  // the same round again, from the point reached
        continue;
      }
      if (!stall_continued && objectiveStalledEarly(orig, oc_, rc)) {
        stall_continued = true;
        node_ftol = oc_->ftol;
        OB_set_double_param(oc_, kParamFtol, orig->ftol);
        finishing = true;
        node_algorithm = oc_->algorithm;
        OB_set_int_param(oc_, kParamAlgorithm, kActiveSet);
        --round;  // the same round again, from the point reached
        continue;
      }
      if (!fresh_resolve && activeSetInfeasibilityUnproven(orig, oc_, rc)) {
        fresh_resolve = true;
        OB_free(&oc_);
        oc_ = create_sub_context(callback_data_.get(), &current, nullptr);
        --round;
        continue;
      }
      // Twice such a stop, the second without a basis (rows with coefficients up to 1e6 held
      // only to the simplex's scaled tolerances): the interior point, and when it ends infeasible
      // too the active set from its point (below), whose verdict then stands.
      if (fresh_resolve && interior_round != round &&
          activeSetInfeasibilityUnproven(orig, oc_, rc)) {
        interior_round = round;
        algorithm_after_interior = oc_->algorithm;
        OB_set_int_param(oc_, kParamAlgorithm, kBarrierDirect);
        --round;
        continue;
      }
      fresh_resolve = false;
      if (!active_set_verdict && interiorInfeasibilityUnproven(orig, oc_, rc)) {
        finishing = true;
        node_algorithm = oc_->algorithm;
        OB_set_int_param(oc_, kParamAlgorithm, kActiveSet);
        --round;
        continue;
      }
      conclusive = is_conclusive_return_code(rc);
      const bool feasible = is_feasible_return_code(rc);
      if (conclusive && !feasible) {
        close_current_node();
        return {};
      }
      double *x = oc_->app_x;
      if (!conclusive && !feasible) {
        for (int32_t j = 0; j < n; ++j)
          if (isInteger(orig, j))
            x[j] = std::min(std::max(x[j], oc_->app_xLoBnds[j] - tol), oc_->app_xUpBnds[j] + tol);
      }
      bool all_integral = true;
      NearestRounder nearest;
      for (int32_t j = 0; j < n; ++j) {
        if (!isInteger(orig, j) || std::fabs(x[j] - nearest(x[j])) <= tol) continue;
        const double lo = oc_->app_xLoBnds[j];
        const double up = oc_->app_xUpBnds[j];
        // Presolve bounds copied from an earlier analysis may cover fewer variables.
        const bool presolved = oc_->app_xLoPresolve != nullptr &&
                               oc_->app_xUpPresolve != nullptr && j < oc_->presolveBoundsN;
        const double presolve_lo = presolved ? oc_->app_xLoPresolve[j] : lo;
        const double presolve_up = presolved ? oc_->app_xUpPresolve[j] : up;
        const double tight_lo = oc_->app_xLoTight != nullptr ? oc_->app_xLoTight[j] : lo;
        const double tight_up = oc_->app_xUpTight != nullptr ? oc_->app_xUpTight[j] : up;
        if (lo > x[j])
          throw std::logic_error(
              "j: " + std::to_string(j) + "; oc_orig->app_xLoBnds[j]: " +
              std::to_string(orig->app_xLoBnds[j]) + "; oc_orig->app_xUpBnds[j]: " +
              std::to_string(orig->app_xUpBnds[j]) + "; oc_->app_xLoPresolve[j]: " +
              std::to_string(presolve_lo) + "; oc_->app_xLoTight[j]: " +
              std::to_string(tight_lo) + "; oc_->app_x[j] = " + std::to_string(x[j]) +
              " < oc_->app_xLoBnds[j] = " + std::to_string(lo) + ".");
        if (x[j] > up)
          throw std::logic_error(
              "j: " + std::to_string(j) + "; oc_orig->app_xLoBnds[j]: " +
              std::to_string(orig->app_xLoBnds[j]) + "; oc_orig->app_xUpBnds[j]: " +
              std::to_string(orig->app_xUpBnds[j]) + "; oc_->app_xUpPresolve[j]: " +
              std::to_string(presolve_up) + "; oc_->app_xUpTight[j]: " +
              std::to_string(tight_up) + "; oc_->app_x[j] = " + std::to_string(x[j]) +
              " > oc_->app_xUpBnds[j] = " + std::to_string(up) + ".");
        all_integral = false;
      }
      if (all_integral && finished_by_active_set == 0 && leafToFinish(orig, oc_, rc)) {
        finished_by_active_set = 1;
        finishing = true;
        node_algorithm = oc_->algorithm;
        node_opttol = oc_->opttol;
        OB_set_int_param(oc_, kParamAlgorithm, kActiveSet);
        OB_set_double_param(oc_, kParamOpttol, finishing_opttol(orig, oc_));
        --round;  // the same round again, from the point reached
        continue;
      }

      if (!conclusive) {
        if (!all_integral) break;
        if (feasible) record_leaf_solution();
        close_current_node();
        return {};
      }

      double obj = 0.0;
      OB_get_obj_value(oc_, &obj);
      if (minimising() ? obj > current.value_ : obj < current.value_) {
        current.value_ = obj;
        propagate_node_value(current, node_manager_->get_root_node().get(), oc_->app_objGoal);
      }
      if (round == 0) {
        const auto *decision =
            dynamic_cast<const BranchingDecisionVariable *>(current.decision_.get());
        if (decision != nullptr && node->father) {
          const auto &father = static_cast<const NodeNLPBB &>(*node->father);
          const int32_t direction = decision->upper_bound_ >= decision->branching_point_
                                        ? kPseudoCostUp
                                        : kPseudoCostDown;
          add_pseudo_cost_observation(pseudo_costs_[static_cast<size_t>(decision->variable_)],
                                      direction, father.value_, oc_->app_obj,
                                      decision->branching_point_);
        }
      }
      if (pruned_by_incumbent(obj)) {
        if (gd.get_debug() == 1)
          debug_stream_ << "The relaxation objective value is worse then the current best "
                           "known solution value ("
                        << static_cast<const Solution &>(*incumbent_).objective << ").\n";
        return {};
      }
      if (pruned_by_cutoff(current.value_)) return {};
      if (all_integral) {
        record_leaf_solution();
        return {};
      }
      if (!cut_round_eligible(round) || run_cut_round() == 0) break;
    }
    keep_lp_basis(current, oc_);
  }

  if (!node->father) {
    OBX_context *kept = newSubContext(sub_solve_output_callback, nullptr, 1);
    if (kept == nullptr) throw std::bad_alloc();
    current.context_ = kept;
    if (copyProblemToContext(oc_, kept, 1, orig->problemClass != 0 ? 1 : 0) != 0)
      throw std::bad_alloc();
  }
  if (conclusive) run_node_heuristics(*this);
  BranchingDecisions decisions = select_branching();
  return make_child_nodes(std::static_pointer_cast<NodeNLPBB>(node), std::move(decisions),
                          node_manager_->get_root_node().get(), oc_->app_objGoal,
                          next_node_id_);
}

BranchingDecisions SubtreeTaskNLPBB::select_branching() {
  if (get_ombrix_task_info().phase_ == 0) return branch_most_fractional(oc_);
  switch (oc_->mip_branchrule) {
    case 4: return branch_guided(oc_, oc_->app_x);
    case 5: return branch_vectorlength(oc_);
    case 6: return branch_coefficient(oc_);
    case 7:
    case 8: {
      // The guide point of a dive's sub-search; without one (the value set by hand) the node's
      // own solution guides, as for value 4.
      if (oc_->mipNumGuidePoints < 1 || oc_->mipGuidePoints == nullptr) {
        return branch_guided(oc_, oc_->app_x);
      }
      const double *guide = oc_->mipGuidePoints[0];
      return oc_->mip_branchrule == 7 ? branch_guided(oc_, guide) : branch_line_search(oc_, guide);
    }
    default: break;
  }
  // Rules 1 to 3 split an equality GUB first when asked and one qualifies. Strong branching (3)
  // is reliability branching (2): strong branching wherever pseudo-costs are missing.
  const int32_t rule = oc_->mip_branchrule;
  if (rule >= 1 && rule <= 3 && oc_->mip_gub_branch == 1) {
    BranchingDecisions gub = branch_gub(oc_, root()->gubSet);
    if (!gub.empty()) return gub;
  }
  if (rule == 2 || rule == 3) return branch_pseudo_cost_strong(*this);
  return branch_most_fractional(oc_);
}

}  // namespace ombrix
