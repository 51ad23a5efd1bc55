// Reliability branching: the candidates and their order, the reliability split against the
// candidate limit, the score and the choice from the records, and the hand-over of a node to
// strong-branching tasks by a subtree task.
#include "tasks/reliability_branching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "heuristic_support.h"
#include "tasks/strong_branching_task.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solver_support.h"
#include "treesearch/solver_task.h"

namespace {

using ombrix::BranchingDecisionVariable;
using ombrix::BranchingDecisions;
using ombrix::OnDemandStrongBranchingVariable;
using ombrix::VariablePseudoCostInformation;

// The cast is to a reference, so a decision of another kind throws std::bad_cast, and at() throws
// on a missing one; neither can be read as a wrong variable.
const BranchingDecisionVariable &variableDecision(const BranchingDecisions &decisions, size_t k) {
  return dynamic_cast<const BranchingDecisionVariable &>(*decisions.at(k));
}

// The global data with access to the registered, not yet available tasks.
using heuristic_test::Search;

// A root of eight integer variables in [0, 10] and an open global data.
class ReliabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, 8);
    gd = std::make_unique<Search>(root, solver_test::threads(1));
    gd->open();
  }
  // Writes straight into the root's solution array, which choose() and the candidate search read.
  // Entries past the end of x keep their earlier values.
  void setX(const std::vector<double> &x) {
    for (size_t j = 0; j < x.size(); ++j) root->app_x[j] = x[j];
  }
  // A record that is not evaluated, holding only the estimated changes.
  static OnDemandStrongBranchingVariable estimated(double down, double up) {
    OnDemandStrongBranchingVariable r;
    r.down.change = down;
    r.up.change = up;
    return r;
  }
  // The records are looked up by variable index, not by position in the candidate list, and are
  // passed as a bare pointer. The vector therefore has to reach past the largest candidate, which
  // is why the tests size it to all eight variables.
  BranchingDecisions choose(const std::vector<int64_t> &candidates,
                            const std::vector<OnDemandStrongBranchingVariable> &records) {
    ombrix::InitialTask task(gd.get());
    treesearch::AbstractNode node;
    return ombrix::branch_reliability(*gd, task, node, root->app_xLoBnds, root->app_xUpBnds,
                                      root->app_x, candidates, records.data());
  }

  ModelContext root;
  // Declared after root so that it is destroyed first, while the context it was built from still
  // exists.
  std::unique_ptr<Search> gd;
};

struct ScoreCase {
  const char *name;
  int goal;
  double down3, up3, down5, up5;
  double score3, score5;
  int64_t chosen;
};

class ReliabilityScore : public ReliabilityTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ReliabilityScore, ScoresAndTheChosenVariable) {
  const ScoreCase &c = GetParam();
  root->app_objGoal = c.goal;
  // The expected scores fit 0.9 times the change nearer to zero plus 0.1 times the other. For
  // changes 2 and 10 that is 1.8 + 1.0 = 2.8, and for 4 and 4 it is 4.0.
  EXPECT_DOUBLE_EQ(ombrix::branching_score(*gd, c.down3, c.up3), c.score3);
  EXPECT_DOUBLE_EQ(ombrix::branching_score(*gd, c.down5, c.up5), c.score5);
  // Both values have the fractional part 0.5, so only the scores can decide between variables 3
  // and 5.
  setX({0, 0, 0, 2.5, 0, 4.5, 0, 0});
  std::vector<OnDemandStrongBranchingVariable> records(8);
  records[3] = estimated(c.down3, c.up3);
  records[5] = estimated(c.down5, c.up5);
  const BranchingDecisions d = choose({3, 5}, records);
  ASSERT_EQ(d.size(), 2u);
  const double x = c.chosen == 3 ? 2.5 : 4.5;
  // Decision 0 is the down child, ending at floor(x), and decision 1 is the up child, running from
  // ceil(x) to the variable's own upper bound of 10. Estimated records have no solved children, so
  // no child objective is attached.
  EXPECT_EQ(variableDecision(d, 0).variable_, c.chosen);
  EXPECT_EQ(variableDecision(d, 0).upper_bound_, std::floor(x));
  EXPECT_EQ(variableDecision(d, 1).lower_bound_, std::ceil(x));
  EXPECT_EQ(variableDecision(d, 1).upper_bound_, 10.0);
  EXPECT_FALSE(variableDecision(d, 0).has_child_objective_);
}

// When maximising, changes are negative and the lower score wins: -4.0 beats -2.8. A NaN change
// counts as 0, so NAN and 10 score 0.9 * 0 + 0.1 * 10 = 1.0. Equal scores keep the earlier
// candidate, here 3.
INSTANTIATE_TEST_SUITE_P(
    Goals, ReliabilityScore,
    ::testing::Values(ScoreCase{"Minimise", 0, 2, 10, 4, 4, 2.8, 4.0, 5},
                      ScoreCase{"Maximise", 1, -2, -10, -4, -4, -2.8, -4.0, 5},
                      ScoreCase{"TieKeepsTheFirst", 0, 4, 4, 4, 4, 4.0, 4.0, 3},
                      ScoreCase{"MaximiseTieKeepsTheFirst", 1, -4, -4, -4, -4, -4.0, -4.0, 3},
                      ScoreCase{"NotANumberIsNoChange", 0, NAN, 10, 4, 4, 1.0, 4.0, 5},
                      ScoreCase{"MaximiseNotANumberIsNoChange", 1, NAN, -10, -4, -4, -1.0, -4.0,
                                5}),
    [](const ::testing::TestParamInfo<ScoreCase> &info) { return info.param.name; });

TEST_F(ReliabilityTest, AnEmptyCandidateListThrows) {
  try {
    choose({}, std::vector<OnDemandStrongBranchingVariable>(8));
    FAIL();
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "No variable found to branch on in reliability branching.");
  }
}

// One candidate with both children infeasible closes the node, whatever the others gave.
TEST_F(ReliabilityTest, BothChildrenInfeasibleGivesNoDecision) {
  setX({0, 0, 0, 2.5, 0, 4.5, 0, 0});
  std::vector<OnDemandStrongBranchingVariable> records(8);
  // Candidate 3 comes first and has two feasible children, so the result has to come from looking
  // at candidate 5 as well.
  records[3].evaluated = true;
  records[3].down.objective = 11;
  records[3].up.objective = 12;
  records[5].evaluated = true;
  records[5].down.infeasible = true;
  records[5].up.infeasible = true;
  EXPECT_TRUE(choose({3, 5}, records).empty());
}

// Each candidate lost one child: a single child carrying both fixings, in candidate order.
TEST_F(ReliabilityTest, OneInfeasibleChildEachGivesOneChildWithBothFixings) {
  // With an upper bound of 1 each surviving child is a single value: variable 4 loses its down
  // child and becomes [1,1], variable 7 loses its up child and becomes [0,0].
  OB_set_var_upbnd(root, 4, 1.0);
  OB_set_var_upbnd(root, 7, 1.0);
  setX({0, 0, 0, 0, 0.5, 0, 0, 0.5});
  std::vector<OnDemandStrongBranchingVariable> records(8);
  records[4].evaluated = true;
  records[4].down.infeasible = true;
  records[4].up.objective = 7.5;
  records[7].evaluated = true;
  records[7].up.infeasible = true;
  records[7].down.objective = 8.0;
  const BranchingDecisions d = choose({4, 7}, records);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->print(), "((4,1,1)(7,0,0))");
  const auto &fixings = dynamic_cast<const ombrix::BranchingDecisionVariables &>(*d[0]).decisions_;
  ASSERT_EQ(fixings.size(), 2u);
  // Each fixing keeps the objective of its own surviving child; the two are not merged into one
  // value for the combined child.
  EXPECT_TRUE(fixings[0].has_child_objective_);
  EXPECT_EQ(fixings[0].child_objective_, 7.5);
  EXPECT_EQ(fixings[1].child_objective_, 8.0);
}

TEST_F(ReliabilityTest, ASingleCandidateBelowItsLowerBoundGetsOnlyTheUpChild) {
  // At x = 0.5 the down child would need an upper bound of 0, below the lower bound 0.7, so it is
  // empty. The up child [1,10] still fits.
  OB_set_var_lobnd(root, 2, 0.7);
  setX({0, 0, 0.5, 0, 0, 0, 0, 0});
  const BranchingDecisions d = choose({2}, {std::vector<OnDemandStrongBranchingVariable>(8)});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->print(), "(2,1,10)");
}

struct SplitCase {
  const char *name;
  std::vector<bool> reliable;
  int64_t limit;
  std::vector<int64_t> kept;
  std::vector<int64_t> unreliable;
};

class ReliabilitySplit : public ::testing::TestWithParam<SplitCase> {};

// Candidates are 10, 11, ... in candidate order.
TEST_P(ReliabilitySplit, KeptAndUnreliableCandidates) {
  const SplitCase &c = GetParam();
  std::vector<int64_t> candidates;
  // Numbering from 10 makes a result that holds list positions instead of variable indices fail.
  for (size_t k = 0; k < c.reliable.size(); ++k) candidates.push_back(10 + static_cast<int64_t>(k));
  const ombrix::ReliabilityCandidates r =
      ombrix::split_reliability_candidates(candidates, c.reliable, c.limit);
  EXPECT_EQ(r.kept, c.kept);
  EXPECT_EQ(r.unreliable, c.unreliable);
}

// One walk in candidate order explains the cases: a reliable candidate is kept whatever the limit
// and still counts, while an unreliable one is kept only if fewer than limit were kept before it.
// With limit 1, candidate 10 takes the slot, 11 is dropped, and 12 and 13 stay because they are
// reliable.
INSTANTIATE_TEST_SUITE_P(
    Limits, ReliabilitySplit,
    ::testing::Values(
        SplitCase{"ReliableFirstUseUpTheLimit", {true, true, false, false}, 3, {10, 11, 12}, {12}},
        SplitCase{"ReliableKeptBeyondTheLimit", {false, false, true, true}, 1, {10, 12, 13}, {10}},
        SplitCase{"AllReliable", {true, true, true, true, true}, 3, {10, 11, 12, 13, 14}, {}},
        SplitCase{"LimitZero", {false, false}, 0, {}, {}}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

// Decreasing fractionality, index order among equals; integral, narrow and continuous
// variables are no candidates.
TEST_F(ReliabilityTest, CandidatesInFractionalityOrder) {
  // Variable 6 becomes continuous and variable 5 gets a range only 0.4 wide, so both drop out
  // despite their fractional values. Variable 7 is integral within the tolerance.
  OB_set_var_type(root, 6, 0);
  OB_set_var_lobnd(root, 5, 5.2);
  OB_set_var_upbnd(root, 5, 5.6);
  setX({2.25, 1.5, 0.75, 3.5, 4.0, 5.5, 6.5, 7.0 + 1e-9});
  // Fractionality is the distance to the nearest integer, so 2.25 and 0.75 both count as 0.25 and
  // follow 1.5 and 3.5 at 0.5.
  EXPECT_EQ(ombrix::reliability_candidates(root, root), (std::vector<int64_t>{1, 3, 0, 2}));
}

TEST_F(ReliabilityTest, BinariesFirstAndOnlyTheHighestPriority) {
  setX({0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0});
  // Four variables are equally fractional; making one of them binary leaves it as the only
  // candidate, not merely the first.
  OB_set_var_type(root, 2, 2);
  OB_set_var_upbnd(root, 2, 1.0);
  EXPECT_EQ(ombrix::reliability_candidates(root, root), (std::vector<int64_t>{2}));
  // A lower-priority binary is dropped; the highest-priority integers remain.
  const int priorities[8] = {5, 1, 1, 5, 0, 0, 0, 0};
  ASSERT_EQ(OB_set_mip_branching_priorities_all(root, priorities), 0);
  ASSERT_NE(root->app_branchPriorities, nullptr);
  EXPECT_EQ(ombrix::reliability_candidates(root, root), (std::vector<int64_t>{0, 3}));
}

// A subtree task placed at a solved node: its context is the root, its node a first node.
class BranchingTask : public ombrix::SubtreeTaskNLPBB {
 public:
  // AbstractTask is a virtual base, so this most derived class has to construct it itself; the
  // initialiser inside SubtreeTaskNLPBB is ignored here.
  BranchingTask(treesearch::AbstractTask &creator, const std::shared_ptr<ombrix::NodeNLPBB> &node,
                ombrix::MachineGlobalData &gd)
      : treesearch::AbstractTask(creator.get_global_data()),
        ombrix::SubtreeTaskNLPBB(creator, ombrix::make_local_node_manager(gd, node), {}) {}
  ~BranchingTask() override { oc_ = nullptr; }  // the root is not the task's own

  // Fills in by hand the state that branching reads, so no relaxation has to be solved first. The
  // context and the time stamp's data are kept as pointers and must outlive the task's use of
  // them.
  void place(OBX_context *context, const std::shared_ptr<ombrix::NodeNLPBB> &node,
             ombrix::MachineGlobalData::TimeStampData &starting) {
    oc_ = context;
    current_node_ = node;
    current_nlpbb_ = node.get();
    starting_time_stamp_data_ = &starting;
    pseudo_costs_.assign(static_cast<size_t>(context->app_n), VariablePseudoCostInformation());
  }
  std::vector<VariablePseudoCostInformation> &local() { return pseudo_costs_; }
};

// The parent objective is fixed at 10, so change is the objective difference itself; at x = 0.5, a
// change of 1 down is recorded as 1 / (0 - 0.5) = -2.
void observe(VariablePseudoCostInformation &info, int32_t direction, double change, double x) {
  ombrix::add_pseudo_cost_observation(info, direction, 10.0, 10.0 + change, x);
}

class BranchPseudoCostStrong : public ReliabilityTest {
 protected:
  void SetUp() override {
    ReliabilityTest::SetUp();
    ombrix::InitialTask creator(gd.get());
    node = ombrix::make_root_node(*gd, 1);
    node->value_ = 10.0;
    auto owned = std::make_unique<BranchingTask>(creator, node, *gd);
    // The raw pointer is taken before ownership moves to gd; it stays valid because moving a
    // unique_ptr does not move the task.
    task = owned.get();
    gd->start_running(std::move(owned));
    task->place(root, node, gd->get_solver_current_time_stamp_data());
    // Fractionality order 0, 1, 2, 3.
    setX({0.5, 1.4, 2.3, 3.2, 4, 5, 6, 7});
  }
  // One observation each way at x = 0.5 (unit changes -2 down, 4 up); with split the down one
  // is in the starting time stamp's table, so j is reliable only through the sum of the tables.
  void makeReliable(int64_t j, bool split) {
    // This is the same record that place() handed to the task as its starting data, so an
    // observation written here is seen by the branching.
    auto &starting = gd->get_solver_current_time_stamp_data().pseudo_costs_[j];
    auto &local = task->local()[j];
    observe(split ? starting : local, ombrix::kPseudoCostDown, 1.0, 0.5);
    observe(local, ombrix::kPseudoCostUp, 2.0, 0.5);
  }

  std::shared_ptr<ombrix::NodeNLPBB> node;
  BranchingTask *task = nullptr;
};

// Variables 0 and 1 are reliable and use two of the three places, 2 takes the last one as
// unreliable, and 3 is dropped. Only 2 needs solving, so two tasks are created: one evaluation and
// the collector.
TEST_F(BranchPseudoCostStrong, TheCandidateLimitCountsReliableCandidates) {
  root->mip_strong_candlim = 3;
  makeReliable(0, true);
  makeReliable(1, false);
  const int64_t before = gd->get_task_counter();
  // An empty result here means that the node was handed to the new tasks. The same return value
  // also stands for a closed node, which is recognised by its infinite value_.
  EXPECT_TRUE(ombrix::branch_pseudo_cost_strong(*task).empty());
  EXPECT_EQ(gd->get_task_counter(), before + 2);
  EXPECT_EQ(gd->waiting_names(),
            (std::vector<std::string>{"root_strong_branching", "root_strong_branching_2"}));
  auto *collector =
      dynamic_cast<ombrix::StrongBranchingTask *>(gd->waiting("root_strong_branching"));
  ASSERT_NE(collector, nullptr);
  // The collector waits for the single evaluation; the reliable candidates add no predecessors.
  EXPECT_EQ(collector->get_number_of_predecessors(), 1);
  EXPECT_EQ(collector->candidates_, (std::vector<int64_t>{0, 1, 2}));
  // Reliable candidates carry their estimates.
  EXPECT_FALSE(collector->variables_[0].evaluated);
  // The estimates are -2 * (0 - 0.5) = 1 and 4 * (1 - 0.5) = 2.
  EXPECT_DOUBLE_EQ(collector->variables_[0].down.change, 1.0);
  EXPECT_DOUBLE_EQ(collector->variables_[0].up.change, 2.0);
  // The collector holds the whole point, including the entry of variable 3, which is not among its
  // candidates.
  EXPECT_EQ(collector->x_[3], 3.2);
}

TEST_F(BranchPseudoCostStrong, AllReliableBranchesAtOnce) {
  // Four reliable candidates against a limit of 1 are all kept, and with nothing left to evaluate
  // the decision is made without creating a task.
  root->mip_strong_candlim = 1;
  for (int64_t j = 0; j < 4; ++j) makeReliable(j, j % 2 == 0);
  const int64_t before = gd->get_task_counter();
  const BranchingDecisions d = ombrix::branch_pseudo_cost_strong(*task);
  EXPECT_EQ(gd->get_task_counter(), before);
  // Estimates (2 f, 4 (1 - f)) for fractional part f: scores 1.1, 0.96, 0.82, 0.68.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]->print(), "(0,0,0)");
  EXPECT_EQ(d[1]->print(), "(0,1,10)");
}

TEST_F(BranchPseudoCostStrong, NoCandidateThrows) {
  setX({0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_THROW(ombrix::branch_pseudo_cost_strong(*task), std::logic_error);
}

// A reliable single candidate with no integer on either side inside its bounds closes the node.
TEST_F(BranchPseudoCostStrong, NoFittingChildClosesTheNode) {
  // Variable 0 is the only fractional one. Its range [0.2, 0.8] holds neither 0 nor 1, so both
  // children are empty; yet at a width of 0.6 it is still a candidate, otherwise the call would
  // throw.
  setX({0.5, 1, 2, 3, 4, 5, 6, 7});
  OB_set_var_lobnd(root, 0, 0.2);
  OB_set_var_upbnd(root, 0, 0.8);
  // With a reliable record there is nothing to evaluate, so the closing happens in this call and
  // not later in a collector.
  makeReliable(0, false);
  EXPECT_TRUE(ombrix::branch_pseudo_cost_strong(*task).empty());
  EXPECT_EQ(node->value_, std::numeric_limits<double>::infinity());
}

}  // namespace
