// The strong-branching tasks: the collector's children, subtree tasks, observations and
// publication; the evaluation of one candidate by two child solves; and a failing evaluation,
// which stops the search before its collector reads the record.
#include "tasks/strong_branching_task.h"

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
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/prepared_root.h"
#include "treesearch/solver_support.h"
#include "treesearch/solver_task.h"

namespace {

using ombrix::MachineGlobalData;
using ombrix::NodeNLPBB;
using ombrix::StrongBranchingEvaluationTask;
using ombrix::StrongBranchingTask;

using heuristic_test::Search;

using solver_test::withPreparedRoot;

// A collector for the first node of a search over eight integer variables in [0, 10], started
// as a running task; the node's value is 10.
class CollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, 8);
    gd = std::make_unique<Search>(root, solver_test::threads(1));
    gd->open();
    node = ombrix::make_root_node(*gd, 1);
    // Set by hand because no relaxation is solved here; objective changes in the records are
    // measured from this value.
    node->value_ = 10.0;
  }
  // The returned reference points into a task that gd owns from here on. The tests fill its
  // variables_ by hand before run(), in place of the evaluation tasks.
  StrongBranchingTask &start(std::vector<int64_t> candidates) {
    ombrix::InitialTask creator(gd.get());
    auto owned = std::make_unique<StrongBranchingTask>(creator, node, root, std::move(candidates));
    StrongBranchingTask &task = *owned;
    gd->start_running(std::move(owned));
    return task;
  }
  // Objective and change have to agree with the node value of 10: an objective of 11 goes with a
  // change of 1.
  static void feasible(ombrix::OnDemandStrongBranchingVariable &r, double down, double up) {
    r.evaluated = true;
    r.down.objective = down;
    r.down.change = down - 10.0;
    r.up.objective = up;
    r.up.change = up - 10.0;
  }
  // Results of run() are read from the next time stamp's data, matching the collector's targeted
  // offset of 1.
  MachineGlobalData::TimeStampData &published() { return gd->next(); }

  ModelContext root;
  std::unique_ptr<Search> gd;
  std::shared_ptr<NodeNLPBB> node;
};

TEST_F(CollectorTest, OneInfeasibleChildEachGivesOneChildWithBothFixings) {
  OB_set_var_upbnd(root, 4, 1.0);
  OB_set_var_upbnd(root, 7, 1.0);
  root->app_x[4] = 0.5;
  root->app_x[7] = 0.5;
  StrongBranchingTask &task = start({4, 7});
  EXPECT_EQ(task.get_name(), "root_strong_branching");
  EXPECT_EQ(task.get_targeted_time_stamp_offset(), 1);
  task.variables_[4].evaluated = true;
  task.variables_[4].down.infeasible = true;
  task.variables_[4].up.objective = 12.0;
  task.variables_[7].evaluated = true;
  task.variables_[7].up.infeasible = true;
  task.variables_[7].down.objective = 11.0;
  task.run();

  MachineGlobalData::TimeStampData &data = published();
  // The branched node comes first in the list and its children follow in decision order.
  ASSERT_EQ(data.updated_nodes_.size(), 2u);
  EXPECT_EQ(data.updated_nodes_[0], node);
  const std::shared_ptr<NodeNLPBB> &child = data.updated_nodes_[1];
  EXPECT_EQ(child->get_name(), "((4,1,1)(7,0,0))");
  EXPECT_EQ(child->id, 1);
  EXPECT_EQ(child->value_, 10.0);  // the node's value, not a child objective
  EXPECT_EQ(data.created_node_count_, 1);
  EXPECT_EQ(gd->waiting_names(), (std::vector<std::string>{"((4,1,1)(7,0,0))"}));
  // Candidates with an infeasible child give no observation.
  EXPECT_EQ(data.pseudo_costs_[4].down_count + data.pseudo_costs_[4].up_count, 0);
  EXPECT_EQ(data.pseudo_costs_[7].down_count + data.pseudo_costs_[7].up_count, 0);
}

TEST_F(CollectorTest, BothChildrenInfeasibleClosesTheNodeAndStillPublishesIt) {
  root->app_x[2] = 2.5;
  root->app_x[3] = 3.5;
  StrongBranchingTask &task = start({2, 3});
  // This candidate alone would give two children, but the infeasibility of candidate 3 overrides
  // it.
  feasible(task.variables_[2], 11.0, 13.0);
  task.variables_[3].evaluated = true;
  task.variables_[3].down.infeasible = true;
  task.variables_[3].up.infeasible = true;
  task.run();

  EXPECT_EQ(node->value_, std::numeric_limits<double>::infinity());
  MachineGlobalData::TimeStampData &data = published();
  // The node is still listed as updated, now with an infinite value, although it has no children
  // and no subtree task is created.
  EXPECT_EQ(data.updated_nodes_, (std::vector<std::shared_ptr<NodeNLPBB>>{node}));
  EXPECT_EQ(data.created_node_count_, 0);
  EXPECT_TRUE(gd->waiting_names().empty());
  // The evaluated candidate with two feasible children still adds its observations.
  EXPECT_EQ(data.pseudo_costs_[2].down_count, 1);
  EXPECT_EQ(data.pseudo_costs_[2].up_count, 1);
  // The expected sums are 1 / -0.5 = -2 and 3 / 0.5 = 6.
  EXPECT_DOUBLE_EQ(data.pseudo_costs_[2].down_sum, (11.0 - 10.0) / (2.0 - 2.5));
  EXPECT_DOUBLE_EQ(data.pseudo_costs_[2].up_sum, (13.0 - 10.0) / (3.0 - 2.5));
}

TEST_F(CollectorTest, TwoDecisionsGiveTwoChildrenAndTwoSubtreeTasks) {
  root->app_x[2] = 2.5;
  root->app_x[5] = 5.5;
  StrongBranchingTask &task = start({2, 5});
  feasible(task.variables_[2], 11.0, 11.0);  // score 1.0
  // Variable 5 wins on estimates alone, although variable 2 was really solved: evaluated and
  // estimated records compete by the same score.
  task.variables_[5].down.change = 2.0;      // reliable, estimates only: score 2.0
  task.variables_[5].up.change = 2.0;
  // An empty basis is enough, since only the identity of the shared pointer is compared.
  const auto basis = std::make_shared<const ombrix::LpBasis>();
  node->lp_basis_ = basis;  // the node's final basis, kept for its candidates
  task.run();

  MachineGlobalData::TimeStampData &data = published();
  ASSERT_EQ(data.updated_nodes_.size(), 3u);
  for (int64_t i = 0; i < 2; ++i) {
    const NodeNLPBB &child = *data.updated_nodes_[static_cast<size_t>(i) + 1];
    EXPECT_EQ(child.child_index, i);
    // Ids go on from the first node, so the first child gets 1 and the second 2.
    EXPECT_EQ(child.id, i + 1);
    EXPECT_EQ(child.younger_siblings, 1 - i);
    EXPECT_EQ(child.father, node);
    EXPECT_EQ(child.start_basis_, basis);  // each child starts from its father's basis
  }
  // Once the children hold the basis as their starting point, the father gives up its own
  // reference.
  EXPECT_EQ(node->lp_basis_, nullptr);
  EXPECT_EQ(data.created_node_count_, 2);
  EXPECT_EQ(node->children_values_.size(), 2u);
  // Variable 5 at 5.5 splits into [0,5] and [6,10], with one waiting subtree task for each child.
  EXPECT_EQ(gd->waiting_names(), (std::vector<std::string>{"(5,0,5)", "(5,6,10)"}));
  EXPECT_EQ(data.pseudo_costs_[2].down_count, 1);
  EXPECT_EQ(data.pseudo_costs_[5].down_count, 0);  // a reliable record is no observation
}

TEST_F(CollectorTest, AnAwaitedRecordThatWasNeverFilledIsAnError) {
  root->app_x[2] = 2.5;
  StrongBranchingTask &task = start({2});
  // Without this mark an unevaluated record is taken as a reliable candidate with estimates, as
  // for variable 5 in the previous test. The mark is what lets run() notice a result that never
  // arrived.
  task.await_evaluation(2);
  try {
    task.run();
    FAIL();
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "The strong branching record of variable '2' was never evaluated.");
  }
  // The check comes before publication, so the failed run leaves no trace in the time stamp.
  EXPECT_TRUE(published().updated_nodes_.empty());
}

// The collector of the first node (value 2) waits in gd for the evaluation of x0 at (0.5, 1).
struct PreparedEvaluation {
  explicit PreparedEvaluation(OBX_context *root) : gd(root, solver_test::threads(1)) {
    gd.open();
    node = ombrix::make_root_node(gd, 1);
    node->value_ = 2.0;
    ombrix::InitialTask creator(&gd);
    auto owned = std::make_unique<StrongBranchingTask>(creator, node, root, std::vector<int64_t>{0});
    collector = owned.get();
    collector->x_ = {0.5, 1.0};
    // gd takes ownership while the raw pointer stays in use: the evaluation writes its record into
    // collector->variables_. The two tasks are not linked as predecessor and successor here,
    // because the tests call the evaluation's run() directly.
    gd.add_task(nullptr, std::move(owned));
    auto evaluation =
        std::make_unique<StrongBranchingEvaluationTask>(creator, node.get(), 0, collector);
    task = evaluation.get();
    gd.start_running(std::move(evaluation));
  }
  Search gd;
  std::shared_ptr<NodeNLPBB> node;
  StrongBranchingTask *collector = nullptr;
  StrongBranchingEvaluationTask *task = nullptr;
};

TEST(StrongBranchingEvaluation, SolvesBothChildrenAndPublishesOneEvaluation) {
  withPreparedRoot([](OBX_context *root) {
    PreparedEvaluation e(root);
    EXPECT_EQ(e.task->get_name(), "root_strong_branching_0");
    EXPECT_EQ(e.task->get_targeted_time_stamp_offset(), 2);
    e.task->run();
    const ombrix::OnDemandStrongBranchingVariable &r = e.collector->variables_[0];
    ASSERT_TRUE(r.evaluated);
    // At x0 = 0.5 the down child has an upper bound of 0 and is infeasible. The up child, with a
    // lower bound of 1, reaches 2.5, which is 0.5 above the node value of 2.
    EXPECT_TRUE(r.down.infeasible);
    EXPECT_FALSE(r.up.infeasible);
    EXPECT_NEAR(r.up.objective, 2.5, 1e-6);
    EXPECT_NEAR(r.up.change, 0.5, 1e-6);
    // One solve per child, counted in total so that the test does not depend on whether an LP or
    // an NLP solver was used.
    EXPECT_EQ(r.statistics.nlp_solves + r.statistics.lp_solves, 2);
    const MachineGlobalData::TimeStampData &data = e.gd.next();
    // The count is per candidate, so two child solves still make one evaluation.
    EXPECT_EQ(data.strong_branching_evaluations_, 1);
    EXPECT_GT(data.strong_branching_time_, 0.0);
    EXPECT_EQ(data.statistics_.nlp_solves, r.statistics.nlp_solves);
    EXPECT_EQ(data.statistics_.lp_solves, r.statistics.lp_solves);
  });
}

// An undefined node value makes the first bound change fail: nothing is stored or published.
TEST(StrongBranchingEvaluation, AFailingBoundChangeLeavesTheRecordUnset) {
  withPreparedRoot([](OBX_context *root) {
    PreparedEvaluation e(root);
    // The NaN goes into the point, while the node's value_ stays 2.0. The down child is tried
    // first and changes the upper bound, which is why the error names OB_set_var_upbnd.
    e.collector->x_[0] = std::nan("");
    try {
      e.task->run();
      FAIL();
    } catch (const std::runtime_error &error) {
      EXPECT_STREQ(error.what(), "Failed in strong branching (OB_set_var_upbnd)");
    }
    // evaluated must stay false after a failure; otherwise a collector would read a half-filled
    // record as a result.
    EXPECT_FALSE(e.collector->variables_[0].evaluated);
    EXPECT_EQ(e.gd.next().strong_branching_evaluations_, 0);
  });
}

// In a running search the failure stops the search and comes back from run; the collector,
// still waiting for its predecessor, never runs.
TEST(StrongBranchingEvaluation, AFailureStopsTheSearchBeforeTheCollectorRuns) {
  withPreparedRoot([](OBX_context *root) {
    MachineGlobalData gd(root, solver_test::threads(1));
    std::shared_ptr<NodeNLPBB> node = ombrix::make_root_node(gd, 1);
    node->value_ = 2.0;
    ombrix::InitialTask creator(&gd);
    auto collector =
        std::make_unique<StrongBranchingTask>(creator, node, root, std::vector<int64_t>{0});
    collector->x_ = {std::nan(""), 1.0};
    auto evaluation =
        std::make_unique<StrongBranchingEvaluationTask>(creator, node.get(), 0, collector.get());
    // The link is made before either task is handed to gd, so the collector is never ready to
    // start ahead of its evaluation.
    evaluation->add_successor(*collector);
    collector->await_evaluation(0);
    gd.add_task(nullptr, std::move(evaluation));
    gd.add_task(nullptr, std::move(collector));
    try {
      gd.run();
      FAIL();
    } catch (const std::runtime_error &error) {
      EXPECT_STREQ(error.what(), "Failed in strong branching (OB_set_var_upbnd)");
    }
    EXPECT_TRUE(gd.is_stopped());
    EXPECT_TRUE(node->children_values_.empty());
    // The message checked above is the evaluation's own, not the collector's complaint about an
    // unfilled record, and the unchanged node confirms that no branching took place.
    EXPECT_EQ(node->value_, 2.0);
  });
}

}  // namespace
