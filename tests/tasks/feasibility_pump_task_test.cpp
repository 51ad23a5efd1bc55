// The feasibility pump task: its flips and seeded perturbation, a run that finds a point at once
// ("FP" at a node, "RFP" without one), runs that cycle without a point (ended at once away from
// the root, perturbed at the root, ended by the search's time limit), and the failure texts of
// its model changes.
#include "tasks/feasibility_pump_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/memory.h"
#include "heuristic_support.h"
#include "support/test_support.h"

namespace {

using heuristic_test::RunningSubtree;
using ombrix::MachineGlobalData;

// ---- Flips of the rounded point ----

// root: the types; distance: the bounds, optionally tightened.
class Flips : public ::testing::Test {
 protected:
  void define(const std::vector<int> &types, const std::vector<double> &lo,
              const std::vector<double> &up) {
    const int n = static_cast<int>(types.size());
    ASSERT_EQ(OB_add_vars(root, n, nullptr), 0);
    ASSERT_EQ(OB_add_vars(distance, n, nullptr), 0);
    for (int j = 0; j < n; ++j) {
      ASSERT_EQ(OB_set_var_type(root, j, types[j]), 0);
      ASSERT_EQ(OB_set_var_lobnd(distance, j, lo[j]), 0);
      ASSERT_EQ(OB_set_var_upbnd(distance, j, up[j]), 0);
    }
  }
  ModelContext root;
  ModelContext distance;
};

TEST_F(Flips, EligibleOnlyWhenTheStepStaysInsideTheIntegerBounds) {
  define({kI, kI, kC, kI, kI}, {0, 0, 0, 2, 0}, {10, 10, 10, 2, 3.0000000001});
  // x̃ = 3 toward x* = 3.7 leaves [0, 3]: the upper bound 3.0000000001 snaps to 3.
  const std::vector<double> rounded = {2, 5, 1, 2, 3};
  const double xs[5] = {2.6, 5.0, 1.5, 2.4, 3.7};
  EXPECT_TRUE(ombrix::pump_flip_eligible(root, distance, 0, rounded, xs));
  EXPECT_FALSE(ombrix::pump_flip_eligible(root, distance, 1, rounded, xs)) << "equal values";
  EXPECT_FALSE(ombrix::pump_flip_eligible(root, distance, 2, rounded, xs)) << "continuous";
  EXPECT_FALSE(ombrix::pump_flip_eligible(root, distance, 3, rounded, xs)) << "fixed";
  EXPECT_FALSE(ombrix::pump_flip_eligible(root, distance, 4, rounded, xs)) << "at the bound";
}

TEST_F(Flips, TightenedBoundsCountToo) {
  define({kI}, {0}, {10});
  allocDoubleArray(distance, &distance->app_xLoTight, 1);
  allocDoubleArray(distance, &distance->app_xUpTight, 1);
  distance->app_xLoTight[0] = 0;
  distance->app_xUpTight[0] = 4;
  const std::vector<double> rounded = {4};
  const double xs[1] = {4.6};
  EXPECT_FALSE(ombrix::pump_flip_eligible(root, distance, 0, rounded, xs));
}

struct FlipCase {
  std::string name;
  std::vector<int> types;
  std::vector<double> rounded, xs, expected;
};

class ShortCycleFlip : public Flips, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(ShortCycleFlip, MovesTheFarthestBinaryFirst) {
  const FlipCase &c = GetParam();
  const size_t n = c.types.size();
  define(c.types, std::vector<double>(n, 0.0), std::vector<double>(n, 10.0));
  for (size_t j = 0; j < n; ++j) {
    if (c.types[j] == kB) OB_set_var_upbnd(distance, static_cast<int>(j), 1.0);
  }
  std::vector<double> rounded = c.rounded;
  ombrix::pump_flip_farthest(root, distance, rounded, c.xs.data());
  EXPECT_EQ(rounded, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortCycleFlip,
    ::testing::Values(
        FlipCase{"FarthestIntegerStepsUp", {kI, kI}, {2, 5}, {2.3, 5.45}, {2, 6}},
        FlipCase{"FarthestIntegerStepsDown", {kI, kI}, {2, 5}, {1.6, 5.2}, {1, 5}},
        FlipCase{"FirstOfEqualDistances", {kI, kI}, {2, 5}, {2.5, 5.5}, {3, 5}},
        FlipCase{"ABinaryBeatsAFartherInteger", {kI, kB}, {2, 0}, {2.9, 0.1}, {2, 1}},
        FlipCase{"IntegersAfterABinaryAreIgnored", {kB, kI}, {0, 2}, {0.1, 2.9}, {1, 2}},
        FlipCase{"FarthestOfTheBinaries", {kB, kB}, {0, 1}, {0.2, 0.6}, {0, 0}},
        FlipCase{"NothingEligibleLeavesThePoint", {kI, kC}, {2, 1}, {2.0, 1.7}, {2, 1}}),
    [](const ::testing::TestParamInfo<FlipCase> &info) { return info.param.name; });

TEST_F(Flips, PerturbationDrawsFromMt19937SeededWithZero) {
  define({kI, kI, kC, kI, kI, kI, kI}, std::vector<double>(7, 0.0), std::vector<double>(7, 10.0));
  // Distances of 0.5: a flip exactly when rho = u 2^-64 - 0.3 is positive. Variable 1 is not
  // eligible and draws nothing; the continuous one neither.
  const std::vector<double> start = {3, 4, 1, 3, 3, 3, 3};
  const double xs[7] = {3.5, 4.0, 1.5, 2.5, 3.5, 2.5, 3.5};
  std::mt19937_64 reference(0);
  std::vector<double> expected = start;
  for (int j : {0, 3, 4, 5, 6}) {
    const double rho = std::ldexp(static_cast<double>(reference()), -64) - 0.3;
    if (rho > 0) expected[j] += xs[j] > start[j] ? 1.0 : -1.0;
  }
  std::mt19937_64 first(0), second(0);
  std::vector<double> a = start, b = start;
  ombrix::pump_perturb(root, distance, a, xs, first);
  ombrix::pump_perturb(root, distance, b, xs, second);
  EXPECT_EQ(a, expected);
  EXPECT_EQ(a, b);
  EXPECT_EQ(first(), reference()) << "one draw per eligible variable";
}

TEST_F(Flips, AFarVariableFlipsWhateverTheDraw) {
  define({kI}, {0}, {10});
  std::vector<double> rounded = {3};
  const double xs[1] = {3.9};  // 3 would be rounded to 4 anyway; distance 0.9 > 0.5
  std::mt19937_64 generator(0);
  ombrix::pump_perturb(root, distance, rounded, xs, generator);
  EXPECT_EQ(rounded, std::vector<double>{4});
}

TEST(SameIntegerValues, ComparesTheSavedIntegerTypesExactly) {
  ModelContext ctx;
  ASSERT_EQ(OB_add_vars(ctx, 3, nullptr), 0);
  allocIntArray(ctx, &ctx->mipVarTypes, 3);
  ctx->mipVarTypes[0] = kI;
  ctx->mipVarTypes[1] = kC;
  ctx->mipVarTypes[2] = kB;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double a[3] = {1, 2, 0}, b[3] = {1, 7, 0}, c[3] = {1, 2, 1}, d[3] = {nan, 2, 0};
  EXPECT_TRUE(ombrix::same_integer_values(ctx, a, b));
  EXPECT_FALSE(ombrix::same_integer_values(ctx, a, c));
  EXPECT_FALSE(ombrix::same_integer_values(ctx, d, d)) << "NaN equals nothing";
}

// ---- Runs ----

void setRow(OB_context *ctx, int row, const std::vector<double> &coefs, double lo, double up) {
  for (int j = 0; j < static_cast<int>(coefs.size()); ++j) {
    if (coefs[j] != 0) {
      ASSERT_EQ(OB_add_con_linear_term(ctx, row, j, coefs[j]), 0);
    }
  }
  ASSERT_EQ(OB_set_con_lobnd(ctx, row, lo), 0);
  ASSERT_EQ(OB_set_con_upbnd(ctx, row, up), 0);
}

class PumpRun : public ::testing::Test {
 protected:
  // types in [0, 1] (binary) or [0, 10]; rows; objective: the sum of the variables.
  void define(const std::vector<int> &types, const std::vector<std::vector<double>> &rows,
              const std::vector<double> &lo, const std::vector<double> &up) {
    const int n = static_cast<int>(types.size());
    solver_test::makeRoot(root, n);
    for (int j = 0; j < n; ++j) {
      ASSERT_EQ(OB_set_var_type(root, j, types[j]), 0);
      if (types[j] == kB) {
        ASSERT_EQ(OB_set_var_upbnd(root, j, 1.0), 0);
      }
      ASSERT_EQ(OB_add_obj_linear_term(root, j, 1.0), 0);
    }
    if (!rows.empty()) {
      ASSERT_EQ(OB_add_cons(root, static_cast<int>(rows.size()), nullptr), 0);
    }
    for (size_t i = 0; i < rows.size(); ++i) setRow(root, static_cast<int>(i), rows[i], lo[i], up[i]);
    root->mip_heuristic_lns = 0;
    search = std::make_unique<RunningSubtree>(root);
  }
  // Runs a pump from point at node as a task started in time stamp 0.
  ombrix::FeasibilityPumpTask &runPump(const std::shared_ptr<treesearch::AbstractNode> &node,
                                       const std::vector<double> &point) {
    auto &task = search->start([&](auto &creator) {
      return std::make_unique<ombrix::FeasibilityPumpTask>(creator, node, point.data());
    });
    task.run();
    return task;
  }
  MachineGlobalData::TimeStampData &published() { return search->gd->next(); }
  const ombrix::HeuristicStatistics &pumpRecord() {
    return published().heuristic_statistics_[ombrix::kHeuristicFeasibilityPump];
  }
  std::shared_ptr<ombrix::Solution> publishedBest() {
    return std::static_pointer_cast<ombrix::Solution>(
        published().solution_pool_->get_best_solution());
  }
  int64_t solves() { return published().statistics_.nlp_solves + published().statistics_.lp_solves; }

  ModelContext root;
  std::unique_ptr<RunningSubtree> search;
};

TEST_F(PumpRun, TheRoundedStartIsFeasibleAtOnce) {
  define({kB, kI, kC}, {{1, 1, 1}}, {1.5}, {1e20});
  runPump(search->first_node, {0.9, 2.1, 0.3});
  ASSERT_NE(publishedBest(), nullptr);
  EXPECT_EQ(publishedBest()->tag, "FP");
  EXPECT_NEAR(publishedBest()->x[0], 1.0, 1e-9);
  EXPECT_NEAR(publishedBest()->x[1], 2.0, 1e-9);
  EXPECT_EQ(pumpRecord().calls, 1);
  EXPECT_EQ(pumpRecord().successes, 1);
  EXPECT_GT(pumpRecord().time, 0.0);
  EXPECT_EQ(solves(), 1) << "the distance sub-context is never solved";
}

TEST_F(PumpRun, WithoutANodeTheSolutionIsTaggedRfp) {
  define({kB, kI, kC}, {{1, 1, 1}}, {1.5}, {1e20});
  auto &pump = runPump(nullptr, {0.9, 2.1, 0.3});
  EXPECT_EQ(pump.get_name(), "feaspump");
  ASSERT_NE(publishedBest(), nullptr);
  EXPECT_EQ(publishedBest()->tag, "RFP");
}

TEST_F(PumpRun, NoImprovementOnABetterIncumbent) {
  define({kB, kI, kC}, {{1, 1, 1}}, {1.5}, {1e20});
  const double x[3] = {1, 1, 0}, c[1] = {2};
  search->gd->get_solver_current_time_stamp_data().solution_pool_->add_solution(
      std::make_shared<ombrix::Solution>(search->gd.get(), x, c, 2.0, 0.0, 0.0, "INIT"));
  runPump(search->first_node, {0.9, 2.1, 0.3});
  EXPECT_EQ(pumpRecord().calls, 1);
  EXPECT_EQ(pumpRecord().successes, 0);
  ASSERT_NE(publishedBest(), nullptr) << "the point is still offered";
  EXPECT_EQ(publishedBest()->tag, "FP");
}

// x0 + x1 = 1 and x0 = x1 for two binaries: the relaxation is feasible, no integer point is.
// x2 is a free general integer.
TEST_F(PumpRun, CyclesEndAtOnceAwayFromTheRootAndArePerturbedAtTheRoot) {
  define({kB, kB, kI}, {{1, 1, 0}, {1, -1, 0}}, {1, 0}, {1, 0});
  auto child = heuristic_test::childOf(search->first_node, 2, 0, 3);
  auto &atChild = runPump(child, {0.5, 0.5, 1.0});
  EXPECT_EQ(atChild.get_name(), "(2,0,3)_feaspump");
  EXPECT_EQ(publishedBest(), nullptr);
  EXPECT_EQ(pumpRecord().calls, 1);
  EXPECT_EQ(pumpRecord().successes, 0);
  const int64_t childSolves = solves();

  runPump(search->first_node, {0.5, 0.5, 1.0});
  EXPECT_EQ(publishedBest(), nullptr);
  EXPECT_EQ(pumpRecord().calls, 2);
  EXPECT_EQ(pumpRecord().successes, 0);
  const int64_t rootSolves = solves() - childSolves;
  EXPECT_GT(rootSolves, childSolves);
  EXPECT_LE(rootSolves, 2 * 100);
}

// The same cycling pump at the root once the search's time limit has passed: no solve at all
// (each of its up to 200 solves got the time left when its sub-context was made).
TEST_F(PumpRun, EndsWhenTheSearchTimeLimitHasPassed) {
  define({kB, kB, kI}, {{1, 1, 0}, {1, -1, 0}}, {1, 0}, {1, 0});
  root->mip_maxtime_real = 1e-9;
  runPump(search->first_node, {0.5, 0.5, 1.0});
  EXPECT_EQ(publishedBest(), nullptr);
  EXPECT_EQ(pumpRecord().calls, 1);
  EXPECT_EQ(solves(), 0);
}

TEST_F(PumpRun, AnUndefinedRoundedValueFailsTheBoundChange) {
  define({kB, kI}, {}, {}, {});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  try {
    runPump(search->first_node, {0.0, nan});
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed in feasibility pump (OB_set_var_lobnd)");
  }
  EXPECT_EQ(pumpRecord().calls, 0) << "nothing is published";
}

TEST_F(PumpRun, AFailedExtraVariableNamesTheIntegerVariable) {
  define({kB, kB, kC, kI}, {}, {}, {});
  // Let the n-th allocation fail for growing n until the set-up of variable 3 is reached.
  std::string text;
  ::testing::internal::CaptureStdout();  // the sub-contexts report each failure
  for (long failAt = 0; failAt < 5000 && text.empty(); ++failAt) {
    try {
      AllocationFailure failure(failAt);
      runPump(search->first_node, {0, 0, 0, 1});
    } catch (const std::bad_alloc &e) {
      // An allocation failure of the set-up is an out-of-memory exit that still names the step.
      const std::string what = e.what();
      if (what.rfind("Failed to add Feasibility Pump", 0) == 0) text = what;
    } catch (const std::exception &) {
    }
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(text,
            "Failed to add Feasibility Pump extra variable; function: 'OB_add_vars'; variable: "
            "'3'; nRC: '-503'.'");
}

}  // namespace
