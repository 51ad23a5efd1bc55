// The heuristic tasks that solve a mixed-integer sub-problem (diving, RENS, RINS, local
// branching, mutation) and the repair task: what each sets on its sub-context before the solve,
// its restriction of the integer variables, its solution tag, its statistics, the follow-up
// tasks, and its failures. The sub-solves run through a stand-in of the solve driver, except in
// the last tests, which run the nested tree search for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api/sub_context.h"
#include "heuristic_support.h"
#include "core/memory.h"
#include "core/test_hooks.h"
#include "core/timers.h"
#include "ombrix.h"
#include "support/model_support.h"
#include "support/test_support.h"
#include "tasks/diving_task.h"
#include "tasks/improvement_tasks.h"
#include "tasks/node_nlpbb.h"
#include "tasks/rens_rins_task.h"
#include "tasks/sub_context.h"
#include "tasks/repair_task.h"
#include "treesearch/solution.h"
#include "treesearch/solver_support.h"

namespace {

using ombrix::MachineGlobalData;
using ombrix::Solution;

using heuristic_test::PlainTask;
using heuristic_test::Search;

// What the stand-in of the solve driver saw on the sub-context, and what it answers.
struct SubSolve {
  int calls = 0;
  int mip = -1;
  int terminate = -1, maxnodes = -1, branchrule = -1, restart = -1, rounding = -1;
  int feaspump = -1, mpec = -1, diving = -1, lns = -1, misqp = -1, clique = -1;
  int knapsack = -1, mir = -1, zerohalf = -1;
  double cutoff = 0.0;
  double mipMaxtimeReal = -1.0;
  int resolveMode = -1;
  int haveIncumbent = -1;
  // Holds the first guide point of the sub-context and stays empty when the context carries none.
  std::vector<double> guide;
  std::vector<double> lo, up, start;
  std::vector<int> types;

  // The answers from here on are set by the test before the task runs. code is returned whatever
  // found says, so a test of a failed solve has to set both, as with found = false and code =
  // -200.
  int code = 0;
  bool found = true;
  double objective = 1.0;
  std::vector<double> x;  // the found point; the start point when empty
};

// standIn is a free function and reaches the record of the running test through this pointer. It
// dereferences it unchecked, so the pointer must be set for as long as the hook is installed;
// SetUp and TearDown keep the two together.
SubSolve *current = nullptr;

// Copies options, bounds, types and start point first and writes its answer last. The order
// matters because app_x and mipHaveIncumbent serve as both input and output: read after the
// answer, start would hold the found point and haveIncumbent would be 1.
int standIn(OBX_context *ctx, int mip, double *, double *, int, double *, double *, double *,
            double *, double *, double *, void *) {
  SubSolve &s = *current;
  s.calls += 1;
  s.mip = mip;
  s.terminate = ctx->mip_terminate;
  s.maxnodes = ctx->mip_maxnodes;
  s.branchrule = ctx->mip_branchrule;
  s.restart = ctx->mip_restart;
  s.rounding = ctx->mip_rounding;
  s.feaspump = ctx->mip_heuristic_feaspump;
  s.mpec = ctx->mip_heuristic_mpec;
  s.diving = ctx->mip_heuristic_diving;
  s.lns = ctx->mip_heuristic_lns;
  s.misqp = ctx->mip_heuristic_misqp;
  s.clique = ctx->mip_clique;
  s.knapsack = ctx->mip_knapsack;
  s.mir = ctx->mip_mir;
  s.zerohalf = ctx->mip_zerohalf;
  s.cutoff = ctx->mip_cutoff;
  s.mipMaxtimeReal = ctx->mip_maxtime_real;
  s.resolveMode = ctx->resolveMode;
  s.haveIncumbent = ctx->mipHaveIncumbent;
  const int n = ctx->app_n;
  // A record can see more than one solve, so the guide of an earlier one must not remain when this
  // context has none.
  s.guide.clear();
  if (ctx->mipNumGuidePoints > 0) s.guide.assign(ctx->mipGuidePoints[0], ctx->mipGuidePoints[0] + n);
  s.lo.assign(ctx->app_xLoBnds, ctx->app_xLoBnds + n);
  s.up.assign(ctx->app_xUpBnds, ctx->app_xUpBnds + n);
  s.start.assign(ctx->app_x, ctx->app_x + n);
  s.types.assign(ctx->app_varType, ctx->app_varType + n);
  // Without found the context is left as it came, so the task sees no incumbent. With found and an
  // empty x, app_x still holds the start point, which then counts as the solution.
  if (s.found) {
    ctx->mipHaveIncumbent = 1;
    ctx->app_obj = s.objective;
    // x must not be longer than app_n, since the copy runs over all of x. Tasks that add variables
    // to the sub-context have a larger app_n than root.
    if (!s.x.empty()) std::copy(s.x.begin(), s.x.end(), ctx->app_x);
  }
  return s.code;
}

// A minimising root of three integer variables in [0, 10] (the second binary) with the search
// data open and one running task that creates the heuristic tasks.
class HeuristicTaskTest : public ::testing::Test {
 protected:
  // The search is not opened here, so that a test can still change types, bounds, goal and options
  // of root before open() builds the search on it.
  void SetUp() override {
    solver_test::makeRoot(root, 3);
    OB_set_var_type(root, 1, 2);
    OB_set_var_upbnd(root, 1, 1.0);
    // With no bit set, an improving solution spawns no follow-up tasks. Tests of the follow-ups
    // set their own bits before open().
    root->mip_heuristic_lns = 0;
    // oc stands for the creating context, and app_x is the one field filled in. A task that began
    // to read another field of it would find just the value-initialised record.
    oc->app_x = node_x.data();
    current = &solve;
    testHooks.solveDriver = standIn;
  }
  // The hook is global. Left in place, it would also catch the solves of later tests, among them
  // the nested searches at the end, which need the real driver.
  void TearDown() override {
    testHooks.solveDriver = nullptr;
    current = nullptr;
  }
  // Builds a fresh search on root, opens its time stamp and starts the task that acts as creator.
  // The waiting tasks are dropped so that registered() later lists just what the task under test
  // adds. A second call replaces the search, after which tsd, creator and references to earlier
  // tasks must not be used.
  void open() {
    gd = std::make_unique<Search>(root, solver_test::threads(1));
    tsd = &gd->open();
    creator = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
    gd->drop_waiting_tasks();
  }
  // Hands task to the search as a running task and runs it.
  template <class Task>
  Task &run(std::unique_ptr<Task> task, int64_t position = 0) {
    // The reference is taken before the move, because the search owns the task from start_running
    // on. The returned reference is therefore good only while gd keeps the task.
    Task &t = *task;
    // The position belongs to the running-task data that start_running sets up, so it can be set
    // no earlier, and it has to be there before run().
    gd->set_position(gd->start_running(std::move(task)), position);
    t.run();
    return t;
  }
  // Puts a known best solution into the pool of the opened time stamp, where the task finds it.
  // Only the objective matters to the tests; the point is all zeros and has no constraint values.
  void addBest(double objective) {
    const double x[3] = {0.0, 0.0, 0.0};
    tsd->solution_pool_->add_solution(
        std::make_shared<Solution>(gd.get(), x, nullptr, objective, 0.0, 0.0, "INIT"));
  }
  // Reads the time stamp that the task publishes to, not the one addBest fills. The result is thus
  // the task's own solution, or null when it published none, even if a better INIT solution
  // exists.
  std::shared_ptr<Solution> published() {
    return std::static_pointer_cast<Solution>(gd->next().solution_pool_->get_best_solution());
  }
  const ombrix::HeuristicStatistics &record(ombrix::HeuristicKind kind) {
    return gd->next().heuristic_statistics_[kind];
  }
  // The relaxation solution of a node, as the creating context holds it.
  void relaxation(std::vector<double> x) {
    // The move can replace the buffer of node_x, so app_x has to be pointed at it again; the old
    // pointer would dangle.
    node_x = std::move(x);
    oc->app_x = node_x.data();
  }

  ModelContext root;
  SubSolve solve;
  std::unique_ptr<Search> gd;
  MachineGlobalData::TimeStampData *tsd = nullptr;
  treesearch::AbstractTask *creator = nullptr;
  std::shared_ptr<treesearch::AbstractNode> node = std::make_shared<ombrix::NodeNLPBB>();
  std::vector<double> node_x{0.5, 0.5, 2.0};
  OBX_context ocRecord{};
  OBX_context *oc = &ocRecord;
};

// ---- Diving ----

struct DiveCase {
  const char *name;
  // The number handed to the task, which the test expects back unchanged as the branching rule of
  // the sub-context.
  int kind;
  const char *tag;
  // True for kinds 7 and 8, which need a guide point; the other kinds are given null.
  bool guided;
  ombrix::HeuristicKind record;
};

class DivingKindTest : public HeuristicTaskTest, public ::testing::WithParamInterface<DiveCase> {};

TEST_P(DivingKindTest, DivesWithItsRuleAndPublishesItsTag) {
  const DiveCase &c = GetParam();
  open();
  relaxation({0.5, 0.5, 2.0});
  const double guide[3] = {1.0, 0.0, 3.0};
  // Differs from the start point {0.5, 0.5, 2.0}, so the check of the published x shows that the
  // task takes the result of the solve and not its own start.
  solve.x = {1.0, 0.0, 2.0};
  auto task = std::make_unique<ombrix::DivingTask>(*creator, node, oc, c.kind,
                                                   c.guided ? guide : nullptr);
  EXPECT_EQ(task->get_name(), std::string("root_") + c.tag);
  run(std::move(task));

  ASSERT_EQ(solve.calls, 1);
  EXPECT_EQ(solve.mip, 1);
  EXPECT_EQ(solve.branchrule, c.kind);
  EXPECT_EQ(solve.terminate, 2);
  EXPECT_EQ(solve.maxnodes, 0);
  EXPECT_EQ(solve.restart, 0);
  // One loop checks all switched-off options, so a failure prints the value but not which option
  // it was.
  for (int off : {solve.clique, solve.knapsack, solve.mir, solve.zerohalf, solve.rounding,
                  solve.feaspump, solve.mpec, solve.misqp, solve.diving, solve.lns}) {
    EXPECT_EQ(off, 0);
  }
  EXPECT_EQ(solve.resolveMode, 1);
  EXPECT_EQ(solve.haveIncumbent, 0);
  EXPECT_EQ(solve.start, (std::vector<double>{0.5, 0.5, 2.0}));
  if (c.guided) {
    EXPECT_EQ(solve.guide, (std::vector<double>{1.0, 0.0, 3.0}));
  } else {
    EXPECT_TRUE(solve.guide.empty());
  }
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, c.tag);
  EXPECT_EQ(published()->x, solve.x);
  EXPECT_EQ(record(c.record).calls, 1);
  EXPECT_EQ(record(c.record).successes, 1);
  EXPECT_GT(record(c.record).time, 0.0);
  EXPECT_EQ(gd->next().statistics_.nlp_solves, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DivingKindTest,
    ::testing::Values(
        DiveCase{"Fractional", 4, "FDIV", false, ombrix::kHeuristicFractionalDiving},
        DiveCase{"Vectorlength", 5, "VDIV", false, ombrix::kHeuristicVectorlengthDiving},
        DiveCase{"Coefficient", 6, "CDIV", false, ombrix::kHeuristicCoefficientDiving},
        DiveCase{"Guided", 7, "GDIV", true, ombrix::kHeuristicGuidedDiving},
        DiveCase{"LineSearch", 8, "LDIV", true, ombrix::kHeuristicLineSearchDiving}),
    [](const auto &info) { return std::string(info.param.name); });

// The refusal comes from the constructor, so there is no task to hand to the search and no call to
// record.
TEST_F(HeuristicTaskTest, AGuidedDiveWithoutGuideIsRefused) {
  open();
  EXPECT_THROW(ombrix::DivingTask(*creator, node, oc, 7, nullptr), std::invalid_argument);
  EXPECT_THROW(ombrix::DivingTask(*creator, node, oc, 8, nullptr), std::invalid_argument);
}

// The best solution is re-read after the solve; a solution that does not beat it is still
// offered to the pool but counts no success and spawns nothing.
TEST_F(HeuristicTaskTest, ADiveNoBetterThanTheBestCountsNoSuccess) {
  // 12 = 4 + 8 switches on both local branching and mutation. The empty list at the end therefore
  // shows that the missing improvement held them back, not the options.
  root->mip_heuristic_lns = 12;
  open();
  addBest(1.0);
  // Equal to the best objective: a tie is not an improvement.
  solve.objective = 1.0;
  run(std::make_unique<ombrix::DivingTask>(*creator, node, oc, 4, nullptr));
  EXPECT_EQ(solve.cutoff, 1.0);
  EXPECT_EQ(record(ombrix::kHeuristicFractionalDiving).calls, 1);
  EXPECT_EQ(record(ombrix::kHeuristicFractionalDiving).successes, 0);
  EXPECT_TRUE(gd->registered().empty());
}

TEST_F(HeuristicTaskTest, ADiveWithoutIncumbentPublishesOneCallAndNoSolution) {
  open();
  // A solve without a solution still counts as a call, so the attempt shows up in the statistics
  // with no success beside it.
  solve.found = false;
  solve.code = -200;
  run(std::make_unique<ombrix::DivingTask>(*creator, node, oc, 5, nullptr));
  EXPECT_EQ(published(), nullptr);
  EXPECT_EQ(record(ombrix::kHeuristicVectorlengthDiving).calls, 1);
  EXPECT_EQ(record(ombrix::kHeuristicVectorlengthDiving).successes, 0);
}

// Exhausted memory on the worker thread, also for the guide point, leaves as bad_alloc with
// nothing published.
TEST_F(HeuristicTaskTest, ExhaustedMemoryInAGuidedDiveRaisesBadAlloc) {
  const double guide[3] = {1.0, 0.0, 3.0};
  int raised = 0;
  // Each number lets a different allocation fail, to hit the run at different stages. Every round
  // opens a new search, so solutions and statistics of an earlier round cannot blur the checks.
  for (long failAt : {0L, 3L, 10L, 30L, 60L}) {
    open();
    auto &task = gd->start_running(
        std::make_unique<ombrix::DivingTask>(*creator, node, oc, 7, guide));
    bool threw = false;
    {
      // The guard's scope covers the run alone; the set-up before it and the checks after it
      // allocate memory too and must stay outside.
      AllocationFailure failure(failAt);
      try {
        task.run();
      } catch (const std::bad_alloc &) {
        threw = true;
      }
    }
    // A round without an exception has nothing to check here. The count after the loop keeps the
    // test from passing when no round raised at all.
    if (!threw) continue;
    raised += 1;
    EXPECT_EQ(published(), nullptr) << "failing allocation " << failAt;
    EXPECT_EQ(record(ombrix::kHeuristicGuidedDiving).calls, 0) << "failing allocation " << failAt;
  }
  EXPECT_GT(raised, 0);
}

// ---- Cutoff ----

struct CutoffCase {
  const char *name;
  int goal;
  // Set on root before the search opens, to be inherited by the sub-context.
  double inForce;  // the sub-context's cutoff before the task (1e30: none)
  double best;
  double expected;
};

class CutoffTest : public HeuristicTaskTest, public ::testing::WithParamInterface<CutoffCase> {};

// The stricter of the two cutoffs wins, and the goal decides which that is. With goal 0 it is the
// smaller: 7 and 5 give 5, 3 and 5 give 3. With goal 1 it is the larger: 3 and 5 give 5, 7 and 5
// give 7.
TEST_P(CutoffTest, OnlyABetterCutoffReplacesTheOneInForce) {
  const CutoffCase &c = GetParam();
  OB_set_obj_goal(root, c.goal);
  // The 1e30 of NoneInForce is not below 1e20, so that case leaves the parameter untouched.
  if (c.inForce < 1e20) OB_set_double_param(root, 2044, c.inForce);
  open();
  addBest(c.best);
  run(std::make_unique<ombrix::RensTask>(*creator, node, oc));
  EXPECT_EQ(solve.cutoff, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutoffTest,
    ::testing::Values(CutoffCase{"NoneInForce", 0, 1e30, 5.0, 5.0},
                      CutoffCase{"MinimisingBetter", 0, 7.0, 5.0, 5.0},
                      CutoffCase{"MinimisingStricterKept", 0, 3.0, 5.0, 3.0},
                      CutoffCase{"MaximisingBetter", 1, 3.0, 5.0, 5.0},
                      CutoffCase{"MaximisingStricterKept", 1, 7.0, 5.0, 7.0}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- RENS and RINS ----

struct RensCase {
  const char *name;
  // Bounds of variable 0 in root and its value in the relaxation; the expected bounds are those
  // the sub-context has at the solve.
  double lo, up, x;
  double expectedLo, expectedUp;
};

class RensRestrictionTest : public HeuristicTaskTest,
                            public ::testing::WithParamInterface<RensCase> {};

// The new bounds are the integers on either side of x, cut to the old bounds. 0.5 in [0, 1] keeps
// [0, 1]. 0.9999999995 is 5e-10 from 1, counts as integral and is fixed at 1. 2.3 lies between 2
// and 3, but the old lower bound 3 holds, which leaves [3, 3].
TEST_P(RensRestrictionTest, KeepsTheIntegersNextToTheRelaxationValue) {
  const RensCase &c = GetParam();
  OB_set_var_lobnd(root, 0, c.lo);
  OB_set_var_upbnd(root, 0, c.up);
  open();
  relaxation({c.x, 0.0, 3.7});
  auto &task = run(std::make_unique<ombrix::RensTask>(*creator, node, oc));
  EXPECT_TRUE(task.get_ombrix_task_info().is_rens_task_);
  EXPECT_EQ(solve.lo[0], c.expectedLo);
  EXPECT_EQ(solve.up[0], c.expectedUp);
  // The other integers: 0 is integral and fixes the binary, 3.7 leaves 3 and 4.
  EXPECT_EQ(solve.lo[1], 0.0);
  EXPECT_EQ(solve.up[1], 0.0);
  EXPECT_EQ(solve.lo[2], 3.0);
  EXPECT_EQ(solve.up[2], 4.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RensRestrictionTest,
    ::testing::Values(RensCase{"Half", 0.0, 1.0, 0.5, 0.0, 1.0},
                      RensCase{"NearlyIntegral", 0.0, 1.0, 0.9999999995, 1.0, 1.0},
                      RensCase{"NeverWidens", 3.0, 10.0, 2.3, 3.0, 3.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HeuristicTaskTest, RensSolvesWithItsOptionsAndPublishesItsTag) {
  open();
  auto task = std::make_unique<ombrix::RensTask>(*creator, node, oc);
  EXPECT_EQ(task->get_name(), "root_rens");
  // The task's own limit and the option it writes to the sub-context must agree; the latter is
  // checked after the run.
  EXPECT_EQ(task->get_max_nodes(), 256);
  run(std::move(task));
  EXPECT_EQ(solve.branchrule, 1);
  EXPECT_EQ(solve.maxnodes, 256);
  EXPECT_EQ(solve.restart, 0);
  EXPECT_EQ(solve.feaspump, 0);
  EXPECT_EQ(solve.misqp, 0);
  EXPECT_EQ(solve.lns, 0);
  EXPECT_EQ(solve.resolveMode, 1);
  EXPECT_EQ(solve.haveIncumbent, 0);
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "RENS");
  EXPECT_EQ(record(ombrix::kHeuristicRens).calls, 1);
  EXPECT_EQ(record(ombrix::kHeuristicRens).successes, 1);
}

// A neighbourhood search is a search of its own: it gets the time the search has left, not the
// search's whole limit (RENS on nw04 under mip_heuristic_strategy 3 ended a 30 s search at 82 s).
TEST_F(HeuristicTaskTest, RensSearchesWithinTheTimeLeft) {
  root->mip_maxtime_real = 30.0;
  ASSERT_NE(root->timers, nullptr);
  // The timer has to be started before its start is moved back, since starting it sets the start
  // time.
  wallTimerStart(root->timers, kWallMipSolve);
  root->timers->wallStart[kWallMipSolve].seconds -= 20;  // 20 s of the search have passed
  open();
  run(std::make_unique<ombrix::RensTask>(*creator, node, oc));
  // 30 s less the 20 s passed leaves 10 s. The lower limit of 9 s allows for the time the test
  // itself takes between starting the timer and the solve.
  EXPECT_GT(solve.mipMaxtimeReal, 9.0);
  EXPECT_LE(solve.mipMaxtimeReal, 10.0);
}

struct RinsCase {
  const char *name;
  // comparison is the relaxation value of variable 0, reference its value in the point the task
  // compares with.
  double comparison, reference;
  bool fixed;
};

class RinsRestrictionTest : public HeuristicTaskTest,
                            public ::testing::WithParamInterface<RinsCase> {};

// A variable is fixed when its relaxation value is integral within a tolerance and equals the
// reference. 3.0000000001 against 3 gives [3, 3], exactly at the reference. 2.7 would round to 3
// but is not integral, and 2.0 is integral but differs from 3; both keep [0, 10].
TEST_P(RinsRestrictionTest, FixesWhereTheRelaxationAgreesWithTheReference) {
  const RinsCase &c = GetParam();
  open();
  relaxation({c.comparison, 0.4, 5.0});
  const double reference[3] = {c.reference, 1.0, 5.0};
  auto &task = run(std::make_unique<ombrix::RinsTask>(*creator, node, oc, reference));
  EXPECT_TRUE(task.get_ombrix_task_info().is_rins_task_);
  EXPECT_EQ(task.get_name(), "root_rins");
  EXPECT_EQ(solve.lo[0], c.fixed ? c.reference : 0.0);
  EXPECT_EQ(solve.up[0], c.fixed ? c.reference : 10.0);
  // 0.4 is not integral: the binary stays free; 5 agrees: fixed.
  EXPECT_EQ(solve.up[1], 1.0);
  EXPECT_EQ(solve.lo[2], 5.0);
  EXPECT_EQ(solve.up[2], 5.0);
  EXPECT_EQ(solve.maxnodes, 256);
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "RINS");
  EXPECT_EQ(record(ombrix::kHeuristicRins).calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RinsRestrictionTest,
    ::testing::Values(RinsCase{"NearlyIntegralAgrees", 3.0000000001, 3.0, true},
                      RinsCase{"Fractional", 2.7, 3.0, false},
                      RinsCase{"Disagrees", 2.0, 3.0, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Follow-up tasks ----

struct SpawnCase {
  const char *name;
  int lns;
  // Expected names in the order the tasks are returned, not sorted.
  std::vector<std::string> names;
};

class SpawnTest : public HeuristicTaskTest, public ::testing::WithParamInterface<SpawnCase> {};

// Bit 4 asks for local branching and bit 8 for mutation. Bits 1 and 2 belong to RENS and RINS and
// add nothing here, so 3 gives an empty list and 12 gives both.
TEST_P(SpawnTest, LocalBranchingThenMutationByTheLnsBits) {
  root->mip_heuristic_lns = GetParam().lns;
  open();
  const double x[3] = {1.0, 0.0, 2.0};
  auto solution = std::make_shared<Solution>(gd.get(), x, nullptr, 3.0, 0.0, 0.0, "FDIV");
  std::vector<std::string> names;
  // The function returns the tasks without registering them, so the names are read from the result
  // and not from the search.
  for (const auto &task : ombrix::spawn_improvement_tasks(*creator, solution)) {
    names.push_back(task->get_name());
    EXPECT_EQ(task->get_targeted_time_stamp_offset(), 2);
  }
  EXPECT_EQ(names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Bits, SpawnTest,
    ::testing::Values(SpawnCase{"None", 0, {}}, SpawnCase{"Rens", 1, {}},
                      SpawnCase{"Rins", 2, {}}, SpawnCase{"RensAndRins", 3, {}},
                      SpawnCase{"LocalBranching", 4, {"_localbranching"}},
                      SpawnCase{"Mutation", 8, {"mutation"}},
                      SpawnCase{"Both", 12, {"_localbranching", "mutation"}}),
    [](const auto &info) { return std::string(info.param.name); });

// An improving solution registers the follow-up tasks, with the task as father.
TEST_F(HeuristicTaskTest, AnImprovingRinsSolutionSpawnsTheFollowUps) {
  root->mip_heuristic_lns = 12;
  open();
  addBest(5.0);
  const double reference[3] = {0.0, 0.0, 2.0};
  run(std::make_unique<ombrix::RinsTask>(*creator, node, oc, reference));
  EXPECT_EQ(gd->registered(), (std::vector<std::string>{"_localbranching", "mutation"}));
}

// ---- Local branching ----

// A root of k variables of the given type in [lo, up]; the local-branching row built around x.
class LocalBranchingTest : public HeuristicTaskTest {
 protected:
  // Applies the row to a sub-context directly, without a solve, and returns a snapshot of the
  // model. It works on its own root, because the fixture's has a fixed set of three variables, and
  // so it sets up the search itself instead of calling open(). Variables are appended to wide, so
  // a test can call it once.
  ModelSnapshot build(int k, int type, double lo, double up, const std::vector<double> &x,
                      std::vector<double> *grown = nullptr) {
    ModelContext &r = wide;
    OB_add_vars(r, k, nullptr);
    for (int j = 0; j < k; ++j) {
      OB_set_var_type(r, j, type);
      OB_set_var_lobnd(r, j, lo);
      OB_set_var_upbnd(r, j, up);
    }
    r->mip_outlevel = 0;
    gd = std::make_unique<Search>(r, solver_test::threads(1));
    tsd = &gd->open();
    creator = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
    ombrix::SubSolveCallbackData data{gd.get(), creator, 0};
    OBX_context *sub = ombrix::create_sub_context(&data, nullptr, nullptr);
    ombrix::LocalBranchingTask task(*creator, x.data());
    EXPECT_EQ(task.get_node_limit(), 50);
    EXPECT_EQ(task.get_neighbourhood_size(), 10);
    task.add_local_branching_constraint(sub);
    // The start point must grow with the model: each variable added to the sub-context needs an
    // entry in it.
    if (grown) *grown = task.get_start_point();
    // The snapshot has to be taken before the sub-context is freed on the next line.
    ModelSnapshot snapshot = takeSnapshot(sub);
    OB_free(&sub);
    return snapshot;
  }
  ModelContext wide;
};

// At a zero point each binary that flips adds its own value, so the plain sum counts the flips.
// The lower bound 1 cuts off the point itself, the upper bound 10 is the neighbourhood size.
TEST_F(LocalBranchingTest, BinariesAtZeroGiveTheSumBetweenOneAndTen) {
  const ModelSnapshot s = build(4, 2, 0.0, 1.0, {0.0, 0.0, 0.0, 0.0});
  ASSERT_EQ(s.m, 1);
  EXPECT_EQ(s.n, 4);
  EXPECT_EQ(s.cLo[0], 1.0);
  EXPECT_EQ(s.cUp[0], 10.0);
  for (int j = 0; j < 4; ++j) EXPECT_EQ((s.conLinear.at({0, j})), 1.0);
}

// A binary at one adds 1 - x when it flips. The ten constants move to the bounds: 1 <= 10 - sum x
// <= 10 becomes -9 <= -sum x <= 0.
TEST_F(LocalBranchingTest, TenBinariesAtOneGiveBoundsMinusNineAndZero) {
  const ModelSnapshot s = build(10, 2, 0.0, 1.0, std::vector<double>(10, 1.0));
  ASSERT_EQ(s.m, 1);
  EXPECT_EQ(s.cLo[0], -9.0);
  EXPECT_EQ(s.cUp[0], 0.0);
  for (int j = 0; j < 10; ++j) EXPECT_EQ((s.conLinear.at({0, j})), -1.0);
}

// A linear row cannot measure the distance |x - 4|, so the move is split into an up and a down
// part tied to x by a second row. Moving to 7 with up = 3 and down = 0 adds 3/10 to the distance
// row. x itself has no term there.
TEST_F(LocalBranchingTest, AnIntegerInsideItsBoundsGetsUpAndDownVariables) {
  std::vector<double> grown;
  const ModelSnapshot s = build(1, 1, 0.0, 10.0, {4.0}, &grown);
  ASSERT_EQ(s.n, 3);
  ASSERT_EQ(s.m, 2);
  EXPECT_EQ(grown, (std::vector<double>{4.0, 0.0, 0.0}));
  // up in [0, 6], down in [0, 4], both weighted 1/(10 - 0) in the local-branching row.
  EXPECT_EQ(s.xLo[1], 0.0);
  EXPECT_EQ(s.xUp[1], 6.0);
  EXPECT_EQ(s.xLo[2], 0.0);
  EXPECT_EQ(s.xUp[2], 4.0);
  EXPECT_DOUBLE_EQ((s.conLinear.at({0, 1})), 0.1);
  EXPECT_DOUBLE_EQ((s.conLinear.at({0, 2})), 0.1);
  EXPECT_EQ(s.conLinear.count({0, 0}), 0u);
  EXPECT_EQ(s.cLo[0], 1.0);
  EXPECT_EQ(s.cUp[0], 10.0);
  // x - up + down = 4.
  EXPECT_EQ((s.conLinear.at({1, 0})), 1.0);
  EXPECT_EQ((s.conLinear.at({1, 1})), -1.0);
  EXPECT_EQ((s.conLinear.at({1, 2})), 1.0);
  EXPECT_EQ(s.cLo[1], 4.0);
  EXPECT_EQ(s.cUp[1], 4.0);
}

// A fixed general integer cannot move: it takes no part (no division by u - l = 0).
TEST_F(LocalBranchingTest, AFixedIntegerIsLeftOut) {
  // The row is still added, with its bounds unshifted but without entries, and no extra variables
  // appear.
  const ModelSnapshot s = build(2, 1, 3.0, 3.0, {3.0, 3.0});
  ASSERT_EQ(s.m, 1);
  EXPECT_EQ(s.n, 2);
  EXPECT_TRUE(s.conLinear.empty());
  EXPECT_EQ(s.cLo[0], 1.0);
  EXPECT_EQ(s.cUp[0], 10.0);
}

TEST_F(HeuristicTaskTest, AFailedModelChangeThrowsItsText) {
  open();
  ombrix::SubSolveCallbackData data{gd.get(), creator, 0};
  OBX_context *sub = ombrix::create_sub_context(&data, nullptr, nullptr);
  OB_set_var_lobnd(sub, 99, 0.0);  // an error: the context refuses every later change
  const double x[3] = {0.0, 0.0, 0.0};
  ombrix::LocalBranchingTask task(*creator, x);
  try {
    // The row is the first change the method makes, so its call is the one named in the text,
    // although the error was caused earlier by the bad index.
    task.add_local_branching_constraint(sub);
    // ADD_FAILURE lets the test go on, so the sub-context is still freed; FAIL would return from
    // here.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to add Local Branching constraint (OB_add_con).");
  }
  OB_free(&sub);
}

TEST_F(HeuristicTaskTest, LocalBranchingSolvesItsNeighbourhoodAndPublishesItsTag) {
  open();
  // Variable 0 at 4 lies inside [0, 10] and gets an up and a down variable. The binary needs none,
  // and variable 2 sits at its lower bound 0 and gets none either, so the start point has 3 + 2 =
  // 5 entries and not 7.
  const double x[3] = {4.0, 1.0, 0.0};
  run(std::make_unique<ombrix::LocalBranchingTask>(*creator, x));
  EXPECT_EQ(solve.maxnodes, 50);
  EXPECT_EQ(solve.branchrule, 1);
  EXPECT_EQ(solve.lns, 0);
  // The given solution serves as start point only; it is not handed to the sub-search as an
  // incumbent.
  EXPECT_EQ(solve.haveIncumbent, 0);
  // Two extra variables for the general integer at 4, starting at 0.
  EXPECT_EQ(solve.start, (std::vector<double>{4.0, 1.0, 0.0, 0.0, 0.0}));
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "LB");
  EXPECT_EQ(record(ombrix::kHeuristicLocalBranching).calls, 1);
  EXPECT_EQ(record(ombrix::kHeuristicLocalBranching).successes, 1);
}

// ---- Mutation ----

TEST_F(HeuristicTaskTest, MutationFixesTheSameVariablesAtTheSamePosition) {
  ModelContext big;
  // The fixture's three variables are too few to judge whether about half get fixed, so the test
  // uses 64.
  solver_test::makeRoot(big, 64);
  gd = std::make_unique<Search>(big, solver_test::threads(1));
  tsd = &gd->open();
  creator = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
  std::vector<double> x(64);
  // 2.5 goes to 2 and 3.5 to 4. Rounding halves away from zero would give 3 and 4 and fail the
  // check in fixAt.
  for (int j = 0; j < 64; ++j) x[j] = j % 2 == 0 ? 2.5 : 3.5;  // halves go to the even integer
  auto solution = std::make_shared<Solution>(gd.get(), x.data(), nullptr, 1.0, 0.0, 0.0, "RENS");
  ombrix::MutationTask task(*creator, solution);
  EXPECT_EQ(task.get_node_limit(), 256);
  ombrix::SubSolveCallbackData data{gd.get(), creator, 0};
  // Makes a new sub-context for each call, so the bounds fixed by one call cannot leak into the
  // next, and checks that both bounds of each reported variable sit at the rounded value.
  auto fixAt = [&](uint64_t position) {
    OBX_context *sub = ombrix::create_sub_context(&data, nullptr, nullptr);
    std::vector<int32_t> fixed = task.fix_random_half(sub, position);
    for (int32_t j : fixed) {
      const double v = j % 2 == 0 ? 2.0 : 4.0;
      EXPECT_EQ(sub->app_xLoBnds[j], v);
      EXPECT_EQ(sub->app_xUpBnds[j], v);
    }
    OB_free(&sub);
    return fixed;
  };
  const std::vector<int32_t> first = fixAt(7);
  // The position decides the choice: the same one repeats it, which keeps a run reproducible, and
  // the neighbouring one gives another.
  EXPECT_EQ(fixAt(7), first);
  EXPECT_NE(fixAt(8), first);
  // Half of 64 is 32; a random choice rarely hits that exactly, so 17 to 47 is accepted.
  EXPECT_GT(first.size(), 16u);
  EXPECT_LT(first.size(), 48u);
}

TEST_F(HeuristicTaskTest, MutationRunsFromTheSolutionAndPublishesItsTag) {
  open();
  const double x[3] = {4.0, 1.0, 7.0};
  auto solution = std::make_shared<Solution>(gd.get(), x, nullptr, 9.0, 0.0, 0.0, "LB");
  // Runs at position 5. The test does not depend on which variables that position fixes, as the
  // loop below accepts either outcome for each.
  run(std::make_unique<ombrix::MutationTask>(*creator, solution), 5);
  EXPECT_EQ(solve.maxnodes, 256);
  EXPECT_EQ(solve.start, (std::vector<double>{4.0, 1.0, 7.0}));
  // Each integer either keeps its bounds or is fixed at the solution's value.
  for (int j = 0; j < 3; ++j) {
    // No variable of root has equal bounds at the start, so equal bounds here mean that the task
    // fixed it.
    if (solve.lo[j] == solve.up[j]) {
      EXPECT_EQ(solve.lo[j], x[j]);
    }
  }
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "MUT");
  EXPECT_EQ(record(ombrix::kHeuristicMutation).calls, 1);
}

// ---- Repair ----

TEST_F(HeuristicTaskTest, RepairFixesTheRoundedIntegersAndSolvesTheRest) {
  OB_set_var_type(root, 2, 0);  // continuous
  open();
  // The integers round to 3 and 0 and are fixed there; the continuous 1.25 stays as it is and
  // remains free in [0, 10].
  const double start[3] = {2.6, 0.2, 1.25};
  solve.x = {3.0, 0.0, 1.5};
  run(std::make_unique<ombrix::RepairTask>(*creator, start));
  ASSERT_EQ(solve.calls, 1);
  // With the integers fixed the rest is a continuous problem, so it is solved without a tree
  // search and all types are set to 0.
  EXPECT_EQ(solve.mip, 0);
  EXPECT_EQ(solve.types, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(solve.lo[0], 3.0);
  EXPECT_EQ(solve.up[0], 3.0);
  EXPECT_EQ(solve.lo[1], 0.0);
  EXPECT_EQ(solve.up[1], 0.0);
  EXPECT_EQ(solve.up[2], 10.0);
  EXPECT_EQ(solve.start, (std::vector<double>{3.0, 0.0, 1.25}));
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "IRRD");
  EXPECT_EQ(gd->next().statistics_.nlp_solves, 1);
  EXPECT_TRUE(gd->registered().empty());
}

// When the repair finds no point, the two other ways to get one are registered in this order, the
// pump first. Local branching is then started without an improving solution, unlike in the other
// tasks.
TEST_F(HeuristicTaskTest, AFailedRepairRegistersAPumpThenLocalBranching) {
  root->mip_heuristic_feaspump = 1;
  root->mip_heuristic_lns = 4;
  open();
  const double start[3] = {2.6, 0.2, 1.25};
  solve.found = false;
  solve.code = -200;
  run(std::make_unique<ombrix::RepairTask>(*creator, start));
  EXPECT_EQ(published(), nullptr);
  const std::vector<std::string> names = gd->registered();
  ASSERT_EQ(names.size(), 2u);
  // Only part of the name is compared, since a pump's name can carry a prefix for its node.
  EXPECT_NE(names[0].find("feaspump"), std::string::npos);
  EXPECT_EQ(names[1], "_localbranching");
}

// The pump is switched on here too, but a repair that succeeds has no need of it, so mutation is
// the sole follow-up.
TEST_F(HeuristicTaskTest, AnImprovingRepairSpawnsTheFollowUps) {
  root->mip_heuristic_feaspump = 1;
  root->mip_heuristic_lns = 8;
  open();
  const double start[3] = {1.0, 1.0, 1.0};
  run(std::make_unique<ombrix::RepairTask>(*creator, start));
  EXPECT_EQ(gd->registered(), (std::vector<std::string>{"mutation"}));
}

// ---- Nested searches ----

// minimise x0 + 2 x1 over 0 <= x <= 10 with x0 integer, subject to x0 + x1 >= 1.5: the optimum
// is x0 = 2, x1 = 0. The sub-solves run the tree search of the library inside the task.
class NestedSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OB_add_vars(root, 2, nullptr);
    for (int j = 0; j < 2; ++j) {
      OB_set_var_lobnd(root, j, 0.0);
      OB_set_var_upbnd(root, j, 10.0);
    }
    OB_set_var_type(root, 0, 1);
    int c = -1;
    OB_add_con(root, &c);
    OB_set_con_lobnd(root, c, 1.5);
    const int vars[2] = {0, 1};
    const double ones[2] = {1.0, 1.0};
    OB_add_con_linear_struct_one(root, 2, c, vars, ones);
    const double objective[2] = {1.0, 2.0};
    OB_add_obj_linear_struct(root, 2, vars, objective);
    root->mip_outlevel = 0;
    root->mip_heuristic_lns = 0;
    // The search's clocks run, as in a solve: the time left of the sub-searches counts from them.
    wallTimerStart(root->timers, kWallMipSolve);
    cpuTimerStart(root->timers, kCpuMipSolve);
    gd = std::make_unique<Search>(root, solver_test::threads(1));
    gd->open();
    creator = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
    oc.app_x = relaxation;
  }
  std::shared_ptr<Solution> published() {
    return std::static_pointer_cast<Solution>(gd->next().solution_pool_->get_best_solution());
  }

  ModelContext root;
  std::unique_ptr<Search> gd;
  treesearch::AbstractTask *creator = nullptr;
  std::shared_ptr<treesearch::AbstractNode> node = std::make_shared<ombrix::NodeNLPBB>();
  // The optimum of the relaxation: x0 is the cheaper variable, so it alone fills the row up to
  // 1.5. Its fraction gives the dives and RENS something to work on.
  double relaxation[2] = {1.5, 0.0};
  OBX_context oc{};
};

TEST_F(NestedSearchTest, AFractionalDiveFindsTheOptimum) {
  auto &task = gd->start_running(std::make_unique<ombrix::DivingTask>(*creator, node, &oc, 4,
                                                                      nullptr));
  task.run();
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "FDIV");
  EXPECT_NEAR(published()->x[0], 2.0, 1e-6);
  EXPECT_NEAR(published()->objective, 2.0, 1e-6);
  EXPECT_EQ(gd->next().heuristic_statistics_[ombrix::kHeuristicFractionalDiving].successes, 1);
}

// Counts just the calls that bring a point. user must point to an int that lives until the solve
// has ended.
int countNewPoints(OB_context *, const double *x, const double *, void *user) {
  if (x != nullptr) *static_cast<int *>(user) += 1;
  return 0;
}

// The application's new-point routine is reached from the sub-solves of the nested search too,
// always with a point.
TEST_F(NestedSearchTest, TheApplicationsNewPointRoutineIsCalledFromTheNestedSearch) {
  int calls = 0;
  // Set on root after the search has been opened; the sub-solves made later still have to reach
  // it.
  OB_set_newpt_callback(root, countNewPoints, &calls);
  // Node LPs by the interior-point method, which reports its new points.
  ASSERT_EQ(OB_set_int_param_by_name(root, "mip_lpalg", 1), 0);
  auto &task = gd->start_running(std::make_unique<ombrix::DivingTask>(*creator, node, &oc, 7,
                                                                      relaxation));
  task.run();
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "GDIV");
  // How often the routine is called depends on the course of the solves, so the test asks for one
  // call at least.
  EXPECT_GT(calls, 0);
}

class NestedGuidedDiveTest : public NestedSearchTest,
                             public ::testing::WithParamInterface<int> {};

// The guide point reaches the contexts of the nodes of the dive's own search, whose branching
// rule reads it.
TEST_P(NestedGuidedDiveTest, FindsTheOptimumAlongItsGuide) {
  // Feasible but not optimal, as x0 = 3 costs 3. The dive has to reach 2 by itself and cannot just
  // return its guide.
  const double guide[2] = {3.0, 0.0};
  auto &task = gd->start_running(
      std::make_unique<ombrix::DivingTask>(*creator, node, &oc, GetParam(), guide));
  task.run();
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, ombrix::diving_tag(GetParam()));
  // The objective is compared and not the point, since x0 = 1 with x1 = 0.5 costs 1 + 2 * 0.5 = 2
  // as well.
  EXPECT_NEAR(published()->objective, 2.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NestedGuidedDiveTest, ::testing::Values(7, 8),
                         [](const auto &info) { return ombrix::diving_tag(info.param); });

TEST(GuidePoints, ACopyOfTheContextCarriesThemAndFreeReleasesThem) {
  ModelContext source;
  OB_add_vars(source, 2, nullptr);
  const double first[2] = {1.5, 2.5};
  const double *points[1] = {first};
  ASSERT_EQ(setGuidePoints(source, points, 1, 2), 0);
  OBX_context *copy = newSubContext(ombrix::sub_solve_output_callback, nullptr, 1);
  ASSERT_EQ(copyProblemToContext(source, copy, 1, 0), 0);
  ASSERT_EQ(copy->mipNumGuidePoints, 1);
  // The copy must own its points. With shared storage, freeing the copy would take them from the
  // source, which releases its own later.
  ASSERT_NE(copy->mipGuidePoints[0], source->mipGuidePoints[0]);
  EXPECT_EQ(copy->mipGuidePoints[0][0], 1.5);
  EXPECT_EQ(copy->mipGuidePoints[0][1], 2.5);
  // A continuous copy has no use for them.
  OBX_context *relaxed = newSubContext(ombrix::sub_solve_output_callback, nullptr, 1);
  ASSERT_EQ(copyProblemToContext(source, relaxed, 0, 0), 0);
  EXPECT_EQ(relaxed->mipNumGuidePoints, 0);
  EXPECT_EQ(relaxed->mipGuidePoints, nullptr);
  OB_free(&relaxed);
  OB_free(&copy);
}

// The relaxation value 1.5 leaves x0 the integers 1 and 2, and the optimal objective 2 can be
// reached within these bounds.
TEST_F(NestedSearchTest, RensFindsTheOptimumAmongTheNeighbouringIntegers) {
  auto &task = gd->start_running(std::make_unique<ombrix::RensTask>(*creator, node, &oc));
  task.run();
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "RENS");
  EXPECT_NEAR(published()->objective, 2.0, 1e-6);
}

TEST_F(NestedSearchTest, LocalBranchingFindsAFeasiblePointInTheNeighbourhood) {
  // A feasible point with objective 5. The test does not ask for the optimum, because the
  // neighbourhood around this point need not contain it.
  const double x[2] = {5.0, 0.0};
  auto &task = gd->start_running(std::make_unique<ombrix::LocalBranchingTask>(*creator, x));
  task.run();
  ASSERT_NE(published(), nullptr);
  EXPECT_EQ(published()->tag, "LB");
  // Integral and feasible, with its own objective.
  EXPECT_EQ(published()->x[0], std::round(published()->x[0]));
  // Recomputed from the published point, so an objective left over from the start point or from
  // another solution would show.
  EXPECT_NEAR(published()->objective, published()->x[0] + 2.0 * published()->x[1], 1e-9);
  EXPECT_GE(published()->x[0] + published()->x[1], 1.5 - 1e-6);
}

}  // namespace
