// What a pure SOCP does when its direct step fails or is rejected: seeded models of the SOCP
// generator whose predictor-corrector run drove a cone pair onto the boundary of its cone,
// solved with presolve off at tolerances 1e-8 under the automatic barrier rule or one of the
// user. Their optima are those of the checked reference.
#include <gtest/gtest.h>

#include <math.h>

#include <ostream>
#include <string>

#include "support/random_socp.h"

namespace {

constexpr double kTol = 1e-8;
constexpr double kValueTol = 1e-6;

struct RuleCase {
  const char *name;
  unsigned seed;
  int muRule;  // bar_murule, 0 automatic
  double optimum;
};

void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class ConeRuleRerun : public ::testing::TestWithParam<RuleCase> {};

// The run starts again and ends optimal, where it ended -102 far from the optimum or called the
// model infeasible (-202).
TEST_P(ConeRuleRerun, EndsOptimal) {
  const RuleCase &c = GetParam();
  const random_socp::Model model = random_socp::makeModel(c.seed);
  const random_socp::Result r = random_socp::solve(model, 0, 1, kTol, c.muRule);
  EXPECT_EQ(r.code, 0);
  EXPECT_LE(model.violation(r.x.data()), kValueTol);
  EXPECT_NEAR(model.objective(r.x.data()), c.optimum, kValueTol * fmax(1.0, fabs(c.optimum)));
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, ConeRuleRerun,
    ::testing::Values(
        // The line search rejects the direct step: -102 at -8.8189, and -202 at a point 2e-8
        // outside a row.
        RuleCase{"RejectedStepFarFromTheOptimum", 1446, 0, -8.81927278774},
        RuleCase{"RejectedStepSlightlyInfeasible", 3822, 0, 1.82628667975},
        // A cone multiplier ends outside its cone by rounding, the scaling point and so the
        // direct step are undefined: -102 at 2.693474, -202 at a point 5e-9 outside a row.
        RuleCase{"UndefinedStepFarFromTheOptimum", 2129, 0, 2.69346395208},
        RuleCase{"UndefinedStepSlightlyInfeasible", 6341, 0, -5.87670028752},
        // Without cone identification the run wanders off and ends -201; with the cones under
        // the monotone rule it reaches the optimum.
        RuleCase{"OnlyTheMonotoneConeRunReachesTheOptimum", 6534, 0, -8.84151604966},
        // The damped predictor-corrector of the user (bar_murule 4): -202 at points 4e-9 and
        // 1e-8 outside a row; the run without cones reaches the optimum.
        RuleCase{"UserRuleSlightlyInfeasible", 1951, 4, -0.843125172279},
        RuleCase{"UserRuleInfeasible", 4521, 4, -0.992988673074}),
    [](const ::testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// A run whose best point is feasible and within 100 times the optimality target ends there as
// nearly optimal (-100), not as stalled (-102): the run without cones would leave that point.
TEST(ConeRuleEnd, NearlyOptimalBestPointEndsTheRun) {
  const double optimum = -3.97447770127;
  const random_socp::Model model = random_socp::makeModel(2016);
  const random_socp::Result r = random_socp::solve(model, 0, 1, kTol, 0);
  EXPECT_EQ(r.code, -100);
  EXPECT_LE(model.violation(r.x.data()), kTol);
  EXPECT_NEAR(model.objective(r.x.data()), optimum, kValueTol * fabs(optimum));
}

}  // namespace
