// Solver solutions: construction from values and from a solved context, the getter failures,
// the order by objective sense and the write-back into the root context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver_support.h"
#include "support/model_support.h"
#include "support/test_support.h"
#include "treesearch/solver_task.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace {

using ombrix::MachineGlobalData;
using ombrix::Solution;

// A root context of 2 variables and 1 constraint holding the values a solve leaves.
class SolutionTest : public ::testing::Test {
 protected:
  // No solve runs here. The result fields are written by hand, after the variables and the
  // constraint have been added, because the arrays behind app_x and app_c need entries to write
  // to.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(root, 2, nullptr), 0);
    ASSERT_EQ(OB_add_cons(root, 1, nullptr), 0);
    root->app_x[0] = 1.5;
    root->app_x[1] = -2.0;
    root->app_c[0] = 7.0;
    root->app_obj = 3.25;
    root->absFeasError = 1e-7;
    root->absOptError = 2e-6;
    root.markSolved();
  }

  // root must stay declared before gd: members are built in declaration order and gd takes root in
  // its constructor, then is destroyed first. gd is also built before SetUp runs, when root has no
  // variables or constraints yet.
  ModelContext root;
  MachineGlobalData gd{root, treesearch::TreeSearchParameters{}};
};

// Exact comparison is intended, even for the doubles: the constructor has to hand the stored
// values over without arithmetic.
TEST_F(SolutionTest, FromASolvedContextHoldsItsResults) {
  Solution s(&gd, root, "LEAF");
  EXPECT_EQ(s.x, (std::vector<double>{1.5, -2.0}));
  EXPECT_EQ(s.c, std::vector<double>{7.0});
  EXPECT_EQ(s.objective, 3.25);
  EXPECT_EQ(s.feasibility_error, 1e-7);
  EXPECT_EQ(s.optimality_error, 2e-6);
  EXPECT_EQ(s.tag, "LEAF");
}

TEST_F(SolutionTest, AContextWithoutConstraintsGivesNoConstraintValues) {
  // The constraint-value getter would refuse the empty array.
  ModelContext sub;
  // sub has no constraint while the root behind gd has one, so the sizes must come from the
  // context passed in and not from the root.
  ASSERT_EQ(OB_add_vars(sub, 2, nullptr), 0);
  sub->app_obj = 1.0;
  sub.markSolved();
  Solution s(&gd, sub, "FP");
  EXPECT_TRUE(s.c.empty());
  EXPECT_EQ(s.x.size(), 2u);
}

TEST_F(SolutionTest, AFailingGetterNamesItselfAndTheTag) {
  ModelContext empty;
  empty.markSolved();
  try {
    Solution s(&gd, empty, "RENS");
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to construct solution (OB_get_var_primal_values_all) (RENS)");
  }
  // The root still holds valid results from SetUp, so this failure comes from the error flag
  // alone, unlike the one above, where the context has no variables.
  root->inputError = 1;
  try {
    Solution s(&gd, root, "LEAF");
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to construct solution (OB_get_obj_value) (LEAF)");
  }
  root->inputError = 0;
}

// A getter that runs out of memory makes the construction fail as out of memory (the search
// then ends with -503), not as the internal failure of a refused getter (-600).
TEST_F(SolutionTest, AGetterOutOfMemoryIsAFailedAllocation) {
  // The fixture has already built root and gd at this point, so the failure can only hit
  // allocations made from here on, which are those of the constructor under test.
  AllocationFailure failure(0);
  EXPECT_THROW(Solution(&gd, root, "LEAF"), std::bad_alloc);
}

// goal goes into app_objGoal, 0 to minimise and 1 to maximise. When firstBetter and secondBetter
// are both false, the two solutions count as equivalent.
struct OrderCase {
  const char *name;
  int goal;
  double first, second;
  bool firstBetter, secondBetter;
};

// SolutionTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SolutionOrderTest : public SolutionTest, public ::testing::WithParamInterface<OrderCase> {};

// The sense is set after gd was built, so it must not be cached at gd's construction. Points,
// constraint values and errors of a and b are equal, which leaves the objective to decide.
TEST_P(SolutionOrderTest, ByObjectiveSenseWithoutTolerance) {
  const OrderCase &c = GetParam();
  root->app_objGoal = c.goal;
  const double x[2] = {0, 0}, con[1] = {0};
  Solution a(&gd, x, con, c.first, 0, 0, "A"), b(&gd, x, con, c.second, 0, 0, "B");
  EXPECT_EQ(a.is_better_than(b), c.firstBetter);
  EXPECT_EQ(b.is_better_than(a), c.secondBetter);
}

// With a plain comparison, NAN against -1e300 would be false both ways and the two would pass as
// equivalent. The expected false and true require NaN to be handled explicitly, so that any number
// beats it.
INSTANTIATE_TEST_SUITE_P(
    Senses, SolutionOrderTest,
    ::testing::Values(OrderCase{"MinimiseSmallerWins", 0, 9.0, 10.0, true, false},
                      OrderCase{"MaximiseLargerWins", 1, 10.0, 9.0, true, false},
                      OrderCase{"MinimiseEqualIsNeither", 0, 5.0, 5.0, false, false},
                      OrderCase{"MaximiseEqualIsNeither", 1, 5.0, 5.0, false, false},
                      OrderCase{"NanLosesToANumber", 1, NAN, -1e300, false, true},
                      OrderCase{"NanIsEquivalentToNan", 0, NAN, NAN, false, false}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

// Both solutions have the same objective and the same point and are added outside any task, so
// nothing breaks the tie and the newcomer is dropped.
TEST_F(SolutionTest, APoolKeepsTheFirstOfTwoEqualSolutions) {
  const double x[2] = {0, 0}, con[1] = {0};
  treesearch::SolutionPool pool(&gd);
  auto first = std::make_shared<Solution>(&gd, x, con, 4.0, 0, 0, "FIRST");
  pool.add_solution(first);
  pool.add_solution(std::make_shared<Solution>(&gd, x, con, 4.0, 0, 0, "SECOND"));
  EXPECT_EQ(pool.size(), 1);
  EXPECT_EQ(pool.get_best_solution(), first);
}

// Three tasks started in one time stamp publish solutions of equal objective into the same time
// stamp; whatever the order of their ends, the pool ranks them by the tasks' start positions.
class SolutionTieTest : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(SolutionTieTest, TheTaskStartedFirstWinsWhateverTheOrderOfEnds) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  solver_test::OpenGlobalData gd(root, solver_test::threads(3));
  gd.open();
  std::vector<treesearch::AbstractTask *> tasks;
  // The loop index is the start order, which the final ranking must follow. gd takes ownership of
  // the tasks; the vector only keeps pointers for publishing later.
  for (int k = 0; k < 3; ++k)
    tasks.push_back(&gd.start_running(std::make_unique<ombrix::InitialTask>(&gd)));
  std::vector<std::shared_ptr<treesearch::AbstractSolution>> made(3);
  // With the order 2, 1, 0, task 2 publishes first and has x0 = 1 against 2 and 3, yet it must
  // rank last. made is indexed by task, not by end, so the check below reads in start order.
  for (int k : GetParam()) {
    // Task 2 finds the smallest point: only the origin may decide.
    const double x[2] = {static_cast<double>(3 - k), 0.0};
    made[k] = std::make_shared<Solution>(&gd, x, nullptr, 4.0, 0, 0, "T" + std::to_string(k));
    gd.update_targeted_time_stamp_data(*tasks[k], [&](auto &data) {
      data.solution_pool_->add_solution(made[k]);
    });
  }
  const auto &pool = gd.next().solution_pool_->get_solutions();
  ASSERT_EQ(pool.size(), 3u);
  auto it = pool.begin();
  for (int k = 0; k < 3; ++k, ++it) EXPECT_EQ(*it, made[k]) << "rank " << k;
}

INSTANTIATE_TEST_SUITE_P(EndOrders, SolutionTieTest,
                         ::testing::Values(std::vector<int>{0, 1, 2}, std::vector<int>{2, 1, 0},
                                           std::vector<int>{1, 2, 0}),
                         [](const ::testing::TestParamInfo<std::vector<int>> &info) {
                           // The order 1, 2, 0 becomes Ends120. Test names must be unique and may
                           // not contain commas or braces.
                           std::string name = "Ends";
                           for (int k : info.param) name += std::to_string(k);
                           return name;
                         });

// Two solutions of equal objective published by one task rank by their points.
TEST(SolutionTie, OneTasksEqualSolutionsRankByPoint) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  solver_test::OpenGlobalData gd(root, solver_test::threads(3));
  gd.open();
  treesearch::AbstractTask &task = gd.start_running(std::make_unique<ombrix::InitialTask>(&gd));
  // The first coordinates tie at 1, so the second decides: -2 comes before 2, and LOW leads
  // although it is added later. Differing points also keep both in the pool.
  const double high[2] = {1.0, 2.0}, low[2] = {1.0, -2.0};
  auto first = std::make_shared<Solution>(&gd, high, nullptr, 4.0, 0, 0, "HIGH");
  auto second = std::make_shared<Solution>(&gd, low, nullptr, 4.0, 0, 0, "LOW");
  gd.update_targeted_time_stamp_data(task, [&](auto &data) {
    data.solution_pool_->add_solution(first);
    data.solution_pool_->add_solution(second);
  });
  EXPECT_EQ(gd.next().solution_pool_->get_best_solution(), second);
  EXPECT_EQ(gd.next().solution_pool_->size(), 2);
}

TEST_F(SolutionTest, IncumbentWriteBackTouchesOnlyTheIncumbent) {
  const double x[2] = {4.0, 5.0}, con[1] = {6.0};
  const Solution s(&gd, x, con, -8.0, 0.5, 0.25, "MUT");
  // The first write-back allocates the incumbent array; compare the second one byte by byte.
  ombrix::copy_solution_to_context(s, root, false);
  // Resetting the fields forces the second call to write them again; otherwise values left by the
  // first call would satisfy the checks.
  root->mipIncumbentObj = 0.0;
  root->mipHaveIncumbent = 0;
  root->mipIncumbentX[0] = root->mipIncumbentX[1] = 0.0;
  OBX_context before;
  std::memcpy(&before, root.get(), sizeof before);
  ombrix::copy_solution_to_context(s, root, false);
  EXPECT_EQ(root->mipHaveIncumbent, 1);
  EXPECT_EQ(root->mipIncumbentObj, -8.0);
  EXPECT_EQ(root->mipIncumbentX[0], 4.0);
  EXPECT_EQ(root->mipIncumbentX[1], 5.0);
  // Only these two fields may differ from the snapshot. The comparison covers the struct's own
  // bytes, so a replaced array pointer would show up but changed array contents would not; those
  // are checked element by element.
  before.mipHaveIncumbent = 1;
  before.mipIncumbentObj = -8.0;
  EXPECT_EQ(std::memcmp(&before, root.get(), sizeof before), 0);
  EXPECT_EQ(root->app_x[0], 1.5);
  EXPECT_EQ(root->app_c[0], 7.0);
}

TEST_F(SolutionTest, FinalWriteBackAlsoSetsPointObjectiveValuesAndErrors) {
  const double x[2] = {4.0, 5.0}, con[1] = {6.0};
  // The temporary solution is gone after this statement, so the values read below must have been
  // copied into the root's own arrays.
  ombrix::copy_solution_to_context(Solution(&gd, x, con, -8.0, 0.5, 0.25, "MUT"), root, true);
  EXPECT_EQ(root->mipIncumbentX[1], 5.0);
  EXPECT_EQ(root->app_obj, -8.0);
  EXPECT_EQ(root->app_x[0], 4.0);
  EXPECT_EQ(root->app_x[1], 5.0);
  EXPECT_EQ(root->app_c[0], 6.0);
  EXPECT_EQ(root->absFeasError, 0.5);
  EXPECT_EQ(root->absOptError, 0.25);
}

}  // namespace
