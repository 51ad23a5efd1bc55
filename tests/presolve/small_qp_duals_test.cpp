// Multipliers after presolve on seeded small LPs and convex QPs: with presolve on, x and the
// objective agree with presolve off, and the multipliers meet the optimality conditions.
#include <gtest/gtest.h>

#include "presolve/pass_fixture.h"
#include "support/small_qp_duals.h"

namespace {

struct DualCheckCase {
  const char *name;
  bool quadratic;
  int algorithm;  // 0 auto (interior point), 3 active set
  uint64_t firstSeed;
  int count;
  int leastOptimal;  // the seeds must keep producing models solved to optimality
  int maxCrossIt = 0;  // option bar_maxcrossit
};

void PrintTo(const DualCheckCase &c, std::ostream *os) { *os << c.name; }

// x2 in [-2, 0] with cost 1 is a column singleton of x2 - x1 - x3 = -1. Once 3 x0 + 2 x1 = 11
// has substituted x0 in [0, 3] and given x1 the lower bound 1, that row implies x2 >= 0 (and
// x3 <= 0) without substituting them: x2 stays in the problem, held at 0 by the row, and the row
// keeps the multiplier, since x2's own lower bound -2 is not active.
TEST(SmallQpDualTest, SingletonLeftInTheProblemLeavesItsMultiplierToTheRow) {
  SmallQpModel model;
  model.n = 4;
  model.m = 2;
  model.cost = {0, 0, 1, 0};
  model.xLo = {0, -1e20, -2, 0};
  model.xUp = {3, 4, 0, 3};
  model.cLo = {11, -1};
  model.cUp = {11, -1};
  model.jacCons = {0, 0, 1, 1, 1};
  model.jacVars = {0, 1, 2, 1, 3};
  model.jacCoefs = {3, 2, 1, -1, -1};
  for (int algorithm : {0, 3}) {
    const SmallQpSolution s = solveSmallQp(model, 1, algorithm);
    ASSERT_EQ(s.returnCode, 0) << "algorithm " << algorithm;
    EXPECT_NEAR(s.x[2], 0.0, 1e-6) << "algorithm " << algorithm;
    EXPECT_EQ(checkSmallQpDuals(model, s, 1e-6), "") << "algorithm " << algorithm;
  }
}

class SmallQpDualCheckTest : public ::testing::TestWithParam<DualCheckCase> {};

TEST_P(SmallQpDualCheckTest, MultipliersMeetTheOptimalityConditions) {
  const DualCheckCase &c = GetParam();
  const SmallQpDualTally tally =
      runSmallQpDualCheck(c.firstSeed, c.count, c.quadratic, c.algorithm, c.maxCrossIt);
  std::string faults;
  for (const std::string &f : tally.faults) faults += f + "\n";
  EXPECT_GE(tally.optimal, c.leastOptimal);
  EXPECT_EQ(tally.onFailures, 0) << faults;
  EXPECT_EQ(tally.infeasiblePoints, 0) << faults;
  EXPECT_EQ(tally.primalMismatches, 0) << faults;
  EXPECT_EQ(tally.wrongDuals, 0) << faults;
  EXPECT_EQ(tally.wrongDualsOff, 0) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    SeededModels, SmallQpDualCheckTest,
    ::testing::Values(DualCheckCase{"LinearInteriorPoint", false, 0, 1, 100, 50},
                      DualCheckCase{"QuadraticInteriorPoint", true, 0, 1, 40, 25},
                      DualCheckCase{"LinearActiveSet", false, 3, 1, 300, 150},
                      DualCheckCase{"QuadraticActiveSet", true, 3, 1, 40, 25},
                      // The last reductions fix variables and leave rows of one entry or none.
                      DualCheckCase{"LinearRowsLeftOnTheLastVariable", false, 0, 381, 1, 1},
                      DualCheckCase{"LinearRowsLeftByFixing", false, 0, 8221, 1, 1},
                      DualCheckCase{"QuadraticRowsLeftByFixing", true, 0, 3109, 1, 1},
                      DualCheckCase{"QuadraticRowsLeftWithoutEntries", true, 0, 1825, 1, 1},
                      // Dependent active rows and bounds, no strict interior: the interior
                      // point's multipliers grow to 1e8 along the dependence.
                      DualCheckCase{"LinearDependentActiveBound", false, 0, 6648, 1, 1},
                      DualCheckCase{"QuadraticDependentActiveBound", true, 0, 6648, 1, 1},
                      DualCheckCase{"LinearDependentActiveLowerBound", false, 0, 7680, 1, 1},
                      DualCheckCase{"QuadraticDependentActiveLowerBound", true, 0, 7680, 1, 1},
                      // One equality three times over: the interior point ends near optimal.
                      DualCheckCase{"LinearEqualityThreeTimesOver", false, 0, 6308, 1, 1},
                      // Crossover ends on a rejected trial step: the substituted x2 must follow
                      // the last iterate, not the trial point.
                      DualCheckCase{"LinearCrossoverAfterSubstitution", false, 0, 5011, 1, 1, 5},
                      DualCheckCase{"LinearCrossoverAfterSubstitutionRowBroken", false, 0, 5019, 1,
                                    1, 5},
                      DualCheckCase{"LinearCrossoverAfterSubstitutionObjective", false, 0, 9309, 1,
                                    1, 5},
                      // Near optimal (-100) with crossover on: finished by crossover too.
                      DualCheckCase{"LinearEqualityThreeTimesOverWithCrossover", false, 0, 6308, 1,
                                    1, 5}),
    caseName<DualCheckCase>);

}  // namespace
