// Unbounded LPs and QPs under every algorithm, with and without presolve: each ends with -300 and
// its EXIT text within a few iterations, never at an iteration limit, as a feasible point that
// cannot be improved or as an infeasible one. The seeded unbounded models of the test support
// run under every setting as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ombrix.h"
#include "support/model_support.h"
#include "support/perturbed_lp.h"
#include "support/small_qp_duals.h"

namespace {

constexpr const char *kLinearExit = "EXIT: Problem appears to be unbounded.\n\n";
constexpr const char *kObjrangeExit =
    "EXIT: Problem appears to be unbounded. Iterate is feasible and objective\n"
    "      magnitude > objrange.\n";
// Well below the default iteration limit (10000) that the runs reached before.
constexpr int kFewIterations = 50;

struct UnboundedCase {
  std::string name;
  UnboundedKind kind;
  int algorithm;
  int presolve;
  const char *exitText;
};

class UnboundedSolve : public ::testing::TestWithParam<UnboundedCase> {};

TEST_P(UnboundedSolve, EndsUnboundedPromptly) {
  const UnboundedCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(loadUnboundedModel(h, p.kind), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", p.algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", p.presolve), 0);
  EXPECT_EQ(OB_solve(h), -300);
  EXPECT_LE(OBX_get_number_iters(h), kFewIterations);
  EXPECT_NE(h.takeOutput().find(p.exitText), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, UnboundedSolve,
    ::testing::Values(
        UnboundedCase{"LpDirect", UnboundedKind::kLp, 1, 1, kObjrangeExit},
        UnboundedCase{"LpDirectNoPresolve", UnboundedKind::kLp, 1, 0, kObjrangeExit},
        UnboundedCase{"LpCg", UnboundedKind::kLp, 2, 1, kObjrangeExit},
        UnboundedCase{"LpCgNoPresolve", UnboundedKind::kLp, 2, 0, kObjrangeExit},
        UnboundedCase{"LpActiveSet", UnboundedKind::kLp, 3, 1, kLinearExit},
        UnboundedCase{"LpActiveSetNoPresolve", UnboundedKind::kLp, 3, 0, kLinearExit},
        UnboundedCase{"LpSqp", UnboundedKind::kLp, 4, 1, kLinearExit},
        UnboundedCase{"LpSqpNoPresolve", UnboundedKind::kLp, 4, 0, kLinearExit},
        UnboundedCase{"QpDirect", UnboundedKind::kQp, 1, 1, kObjrangeExit},
        UnboundedCase{"QpDirectNoPresolve", UnboundedKind::kQp, 1, 0, kObjrangeExit},
        UnboundedCase{"QpCg", UnboundedKind::kQp, 2, 1, kObjrangeExit},
        UnboundedCase{"QpCgNoPresolve", UnboundedKind::kQp, 2, 0, kObjrangeExit},
        UnboundedCase{"QpActiveSet", UnboundedKind::kQp, 3, 1, kObjrangeExit},
        UnboundedCase{"QpActiveSetNoPresolve", UnboundedKind::kQp, 3, 0, kObjrangeExit},
        UnboundedCase{"QpSqp", UnboundedKind::kQp, 4, 1, kObjrangeExit},
        UnboundedCase{"QpSqpNoPresolve", UnboundedKind::kQp, 4, 0, kObjrangeExit}),
    [](const ::testing::TestParamInfo<UnboundedCase> &info) { return info.param.name; });

// The models whose rays run out of the row activities' precision before objrange (or whose start
// the LP engine misjudges), under every algorithm and both presolve settings. Presolve itself
// finds the ray of kLowerRayLp (-301, unbounded if feasible), so that one runs without it.
std::vector<UnboundedCase> rayCases() {
  struct Kind {
    const char *name;
    UnboundedKind kind;
    bool linear;
  };
  const Kind kinds[] = {{"FreeRayLp", UnboundedKind::kFreeRayLp, true},
                        {"RowRayQp", UnboundedKind::kRowRayQp, false},
                        {"FreeRayQp", UnboundedKind::kFreeRayQp, false},
                        {"LowerRayLp", UnboundedKind::kLowerRayLp, true}};
  std::vector<UnboundedCase> cases;
  for (const Kind &k : kinds)
    for (int algorithm = 1; algorithm <= 4; algorithm++)
      for (int presolve = 0; presolve <= 1; presolve++) {
        if (k.kind == UnboundedKind::kLowerRayLp && presolve == 1) continue;
        const bool activeSetLp = k.linear && algorithm >= 3;
        cases.push_back({std::string(k.name) + "Algorithm" + std::to_string(algorithm) +
                             (presolve ? "" : "NoPresolve"),
                         k.kind, algorithm, presolve, activeSetLp ? kLinearExit : kObjrangeExit});
      }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Rays, UnboundedSolve, ::testing::ValuesIn(rayCases()),
    [](const ::testing::TestParamInfo<UnboundedCase> &info) { return info.param.name; });

// Seeded unbounded models (a feasible point and a recession direction along which the objective
// falls): every one ends -300, or -301 when presolve finds the ray first. Seed 7 is a QP whose
// trust-region steps (algorithm 2) keep a share towards the middle of a boxed variable. Seed 957
// is a QP whose presolved rows are parallel equalities: their least-squares multipliers reach
// 1e16 and cancel the objective gradient in rounding, which measured the point on the ray as
// optimal (algorithm 2 with presolve). Seed 667 is an LP whose iterates (algorithm 1 without
// presolve) pass objrange along the ray before any of them meets the feasibility target: it
// ended as an infeasible point that cannot be improved (-202) and may end -301 (unbounded or
// infeasible) in any setting.
constexpr uint64_t kBoxedCentringSeed = 7;
constexpr uint64_t kCancellingMultipliersSeed = 957;
constexpr uint64_t kRayBeforeFeasibleSeed = 667;
constexpr uint64_t kFirstUnboundedSeed = 12;
constexpr int kUnboundedSeeds = 12;

struct RandomCase {
  bool quadratic;
  int algorithm;
  int presolve;
};

// Runs that ended as an infeasible point (-201, -202) with every row violation beyond the
// feasibility target below a thousand rounding errors of the row's terms (1e10 to 1e19 out
// along the ray, before any point met the target): they may end -301. QP seed 1440 under the
// active set without presolve ended locally infeasible (-200) one iteration after a feasible
// point, whose LP could remove no more than the 3e-8 of infeasibility there; it ends -300. LP
// seed 2643 under the active set without presolve ended -200 from an infeasible start: the LP
// engine's dual infeasible first solve, confirmed as primal infeasible twice, stood as the
// verdict; the LP without objective is feasible, and the run ends -300.
struct SettingSeed {
  RandomCase setting;
  uint64_t seed;
  bool eitherCode;
};
constexpr SettingSeed kSettingSeeds[] = {
    {{false, 1, 1}, 1041, true}, {{false, 2, 0}, 217, true},  {{false, 2, 0}, 718, true},
    {{false, 2, 0}, 1289, true}, {{false, 2, 0}, 1871, true}, {{true, 1, 1}, 713, true},
    {{true, 1, 1}, 1772, true},  {{true, 1, 1}, 1991, true},  {{true, 1, 0}, 667, true},
    {{true, 1, 0}, 713, true},   {{true, 1, 0}, 1702, true},  {{true, 4, 0}, 1440, false},
    {{false, 3, 0}, 2643, false}, {{false, 4, 0}, 2643, false}};

class RandomUnbounded : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomUnbounded, EveryModelEndsUnbounded) {
  const RandomCase &p = GetParam();
  struct Seeds {
    uint64_t first;
    int count;
    bool eitherCode;  // -301 also without presolve
  };
  std::vector<Seeds> ranges = {{kBoxedCentringSeed, 1, false},
                               {kFirstUnboundedSeed, kUnboundedSeeds, false}};
  ranges.push_back({p.quadratic ? kCancellingMultipliersSeed : kRayBeforeFeasibleSeed, 1,
                    !p.quadratic});
  for (const SettingSeed &s : kSettingSeeds)
    if (s.setting.quadratic == p.quadratic && s.setting.algorithm == p.algorithm &&
        s.setting.presolve == p.presolve)
      ranges.push_back({s.seed, 1, s.eitherCode});
  for (const Seeds &r : ranges) {
    const UnboundedTally t =
        runUnboundedCheck(r.first, r.count, p.quadratic, p.algorithm, p.presolve);
    const bool either = p.presolve != 0 || r.eitherCode;
    EXPECT_EQ(t.unbounded + (either ? t.unboundedOrInfeasible : 0), r.count) << r.first;
    for (const std::string &f : t.faults) ADD_FAILURE() << f;
  }
}

std::vector<RandomCase> randomCases() {
  std::vector<RandomCase> cases;
  for (int quadratic = 0; quadratic <= 1; quadratic++)
    for (int algorithm = 1; algorithm <= 4; algorithm++)
      for (int presolve = 0; presolve <= 1; presolve++)
        cases.push_back({quadratic != 0, algorithm, presolve});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RandomUnbounded, ::testing::ValuesIn(randomCases()),
    [](const ::testing::TestParamInfo<RandomCase> &info) {
      return std::string(info.param.quadratic ? "Qp" : "Lp") + "Algorithm" +
             std::to_string(info.param.algorithm) + (info.param.presolve ? "" : "NoPresolve");
    });

// LP seed 3137 without presolve: the active set's first step reaches 1e10 out along the ray,
// where the multipliers of the opposed rows x1 + x3 <= -2 and -x1 - x3 <= 2 (3.1e16 each)
// cancel the objective gradient in rounding; the point measured an optimality error of 8e-17 and
// ended optimal (0) on an unbounded LP.
TEST(UnboundedActiveSet, CancellingRowMultipliersShowNoOptimum) {
  for (int algorithm = 3; algorithm <= 4; algorithm++) {
    const SmallQpSolution s = solveSmallQp(makeSmallUnboundedModel(3137, false), 0, algorithm);
    EXPECT_NE(s.returnCode, 0) << algorithm;
    EXPECT_NE(s.returnCode, -100) << algorithm;
  }
}

// Infeasible models (two contradicting rows added to a model with an optimum) under the active
// set: an LP run took its first step as linearized feasible whatever the LP engine found, and
// with an infeasible LP (whose step went 1e13 out along a recession direction of the other rows)
// moved the point out past objrange and ended unbounded (-300).
TEST(UnboundedActiveSet, InfeasibleLpStepShowsNoRay) {
  struct Case {
    bool quadratic;
    uint64_t seed;
  };
  const Case cases[] = {{false, 2709}, {false, 2948}, {true, 5093}};
  for (const Case &c : cases)
    for (int algorithm = 3; algorithm <= 4; algorithm++)
      for (int presolve = 0; presolve <= 1; presolve++) {
        const InfeasibleTally t =
            runInfeasibleCheck(c.seed, 1, c.quadratic, false, algorithm, presolve);
        EXPECT_EQ(t.infeasible + t.unboundedOrInfeasible, 1);
        for (const std::string &f : t.faults) ADD_FAILURE() << f;
      }
}

// Eight equality rows and nine columns of a perturbed structural design LP: from the infeasible
// start the active set's first LP is dual infeasible (confirmed by the primal simplex) and its
// step lands 1e9 out along the ray, where the row activities' rounding (9e-8) exceeds the
// feasibility target of 2.6e-8 at feastol 1e-8. The run took the point as infeasible and ended
// -200 on a feasible unbounded LP.
TEST(UnboundedActiveSet, RoundedRowsFarOutShowNoInfeasibility) {
  const double inf = 1e30, a = 0.4472136, b = 0.89442719, r = 0.70710678, c = 0.9486833,
               e = 0.31622777;
  // Columns x0..x8 >= 0; rows 0..7 (all equalities).
  const std::vector<double> obj = {2.23606798, 2.82842712, 1.41421356, 1.0,       -3.0,
                                   1.41421356, -3.16227766, 1.41421356, 2.23606798};
  const std::vector<int> rows = {0, 1, 4, 5, 0, 1, 4, 5, 2, 3, 2, 4, 3, 6, 7, 4, 5, 6, 7, 6, 7, 6, 7};
  const std::vector<int> cols = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 8, 8};
  const std::vector<double> vals = {a,  -b, -a, b,  -r, r, r,  r,  1.0, -1.0, -1.0, 1.0,
                                    r,  -r, -r, -c, -e, c, e,  -r, r,   -b,   a};
  const std::vector<double> xLo(9, 0.0), xUp(9, inf), cLo = {0, -1, 0, 0, 0, 0, 0, 0};
  for (int algorithm = 3; algorithm <= 4; algorithm++)
    for (int presolve = 0; presolve <= 1; presolve++) {
      ModelContext h;
      ASSERT_EQ(OB_load_lp(h, 9, obj.data(), xLo.data(), xUp.data(), 8, cLo.data(), cLo.data(),
                           static_cast<int64_t>(vals.size()), rows.data(), cols.data(),
                           vals.data()),
                0);
      ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", algorithm), 0);
      ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", presolve), 0);
      ASSERT_EQ(OB_set_double_param_by_name(h, "feastol", 1e-8), 0);
      ASSERT_EQ(OB_set_double_param_by_name(h, "opttol", 1e-8), 0);
      EXPECT_EQ(OB_solve(h), -300) << algorithm << " " << presolve;
    }
}

// stocfor1 with its row REGEN502 freed, by the barrier without presolve at feastol 1e-8: the
// iterates leave along the ray before any meets the feasibility target (2e-5, from the start's
// violation of 2e3) and end 3e20 out, every row within that target or a rounding of its terms,
// the rows of terms near 0.2 missing 1e-8 of their size by 1e-5. The test of the point against
// its size came first and let the run end as an infeasible point (-202).
TEST(UnboundedBarrier, RowsWithinTargetFarOutClaimNoInfeasibility) {
  perturbed_lp::Lp lp;
  ASSERT_TRUE(perturbed_lp::readFile(OMBRIX_TEST_DATA_DIR "/netlib_stocfor1.mps", lp));
  constexpr int kRegen502 = 25;
  lp.cLo[kRegen502] = -1e30;
  lp.cUp[kRegen502] = 1e30;
  const perturbed_lp::Setting noPresolve = {
      "presolve0", {{"presolve", 0}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6};
  const int code = perturbed_lp::solve(lp, noPresolve).code;
  EXPECT_TRUE(code == -300 || code == -301) << code;
}

}  // namespace
