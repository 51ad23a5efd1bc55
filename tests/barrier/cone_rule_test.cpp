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

struct EndCase {
  const char *name;
  unsigned seed;
  int code;
  double optimum;
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class ConeRuleEnd : public ::testing::TestWithParam<EndCase> {};

// The run ends with the code of a feasible point it could not improve, at that point, on the
// optimum (automatic barrier rule).
TEST_P(ConeRuleEnd, EndsAtFeasibleOptimum) {
  const EndCase &c = GetParam();
  const random_socp::Model model = random_socp::makeModel(c.seed);
  const random_socp::Result r = random_socp::solve(model, 0, 1, kTol, 0);
  EXPECT_EQ(r.code, c.code);
  EXPECT_LE(model.violation(r.x.data()), kTol);
  EXPECT_NEAR(model.objective(r.x.data()), c.optimum, kValueTol * fmax(1.0, fabs(c.optimum)));
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, ConeRuleEnd,
    ::testing::Values(
        // A best point feasible and within 100 times the optimality target ends the run as
        // nearly optimal (-100), not as stalled (-102): the run without cones would leave it.
        EndCase{"NearlyOptimalBestPoint", 2016, -100, -3.97447770127},
        // Under the elastic penalty of the rows the cone multipliers carry the objective weight
        // (1e-8) as the others do: measured without it the optimality error stayed at the cost
        // of a variable (0.694 and 1.033), -102 at the optimum and at 3.3367.
        EndCase{"ElasticPenaltyNearOptimum", 3611, -100, 0.88273606678},
        EndCase{"ElasticPenaltyXtolStall", 31611, -101, 2.83795195264},
        // A run that met the feasibility target ends on its best feasible point, not -202 or
        // -201 at a point 1e-8 (a fixed variable) or 5e-8 (a drift along a ray of zero cost)
        // outside a row: from the cone rule after the monotone run, and from the xtol stall.
        EndCase{"ConeRuleAfterFeasiblePoint", 92835, -102, -2.6632808655},
        EndCase{"XtolStallAfterFeasiblePoint", 97926, -100, -14.5777797104},
        // The monotone run started from mu 0.1 and ended -102 at a worse point than the first
        // run's best feasible one (1.1e-4 and 0.05 off).
        EndCase{"MonotoneRunLeftABetterPoint", 22424, -102, -4.54403308871},
        EndCase{"MonotoneRunLeftANearlyOptimalPoint", 79603, -100, -4.76820468903}),
    [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

}  // namespace
