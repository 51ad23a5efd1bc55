// Reliability branching (branching rule 2): pseudo-cost branching whose missing pseudo-costs are
// filled in by strong branching. A node whose candidates are all reliable is branched at once;
// otherwise the child relaxations of the unreliable candidates are solved by strong-branching
// evaluation tasks and a collector task makes the choice (tasks/strong_branching_task.h).
#pragma once

#include <cstdint>
#include <vector>

#include "tasks/branching_decision.h"
#include "tasks/node_nlpbb.h"
#include "tasks/pseudo_costs.h"
#include "treesearch/nlp_statistics.h"

namespace treesearch {
class AbstractTask;
}

namespace ombrix {

class MachineGlobalData;
class SubtreeTaskNLPBB;

struct StrongBranchingChild {
  double objective = 0.0;
  // The child's objective minus the node's value; the pseudo-cost estimate before evaluation.
  double change = 0.0;
  bool infeasible = false;
};

// The strong-branching record of one variable: both child relaxations once evaluated, else
// only the two estimated changes.
struct OnDemandStrongBranchingVariable {
  bool evaluated = false;
  StrongBranchingChild down;  // upper bound floor(x_j)
  StrongBranchingChild up;    // lower bound ceil(x_j)
  OmbrixNlpStatistics statistics;
};

// The kept candidates and, among them, the unreliable ones, both in candidate order.
struct ReliabilityCandidates {
  std::vector<int64_t> kept;
  std::vector<int64_t> unreliable;
};

// Walks candidates in order: a reliable one is always kept; an unreliable one is kept only while
// fewer than limit candidates are kept so far (reliable ones count against the limit).
ReliabilityCandidates split_reliability_candidates(const std::vector<int64_t> &candidates,
                                                   const std::vector<bool> &reliable,
                                                   int64_t limit);

// The branching candidates of oc after its node solve, in decreasing fractionality (index
// order among equals): fractional integer variables with room between their bounds, only the
// highest branching priority (from root's array) when oc has priorities, only binaries when
// there are any.
std::vector<int64_t> reliability_candidates(const OBX_context *root, const OBX_context *oc);

// The branching of the node task has just solved, or none: the node is closed, or handed to a
// strong-branching collector together with one evaluation task per unreliable candidate.
BranchingDecisions branch_pseudo_cost_strong(SubtreeTaskNLPBB &task);

// The choice among candidates from their records (lo, up and x hold one value per variable):
// no decision when some candidate has two infeasible children, one child with every fixing
// when some have one, else the two children of the single or best-scoring candidate.
// Throws logic_error on an empty candidate list.
BranchingDecisions branch_reliability(MachineGlobalData &global_data, treesearch::AbstractTask &task,
                                      treesearch::AbstractNode &node, const double *lo,
                                      const double *up, const double *x,
                                      const std::vector<int64_t> &candidates,
                                      const OnDemandStrongBranchingVariable *records);

// Score of a candidate from its down and up changes; larger is better when minimising,
// smaller when maximising (the root context's objective goal).
double branching_score(const MachineGlobalData &global_data, double down_change,
                       double up_change);

// Solves the down and the up child relaxation of variable j at node (x: the node solution) on
// sub-contexts made for task. Throws runtime_error when an interface call fails.
OnDemandStrongBranchingVariable solve_strong_branching_child(MachineGlobalData &global_data,
                                                             treesearch::AbstractTask &task,
                                                             const NodeNLPBB &node,
                                                             const double *x, int64_t j);

}  // namespace ombrix
