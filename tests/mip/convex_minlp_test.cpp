// Answers of the mixed-integer methods on convex MINLPs given by callbacks: a model that once
// ended "optimal" at a wrong point, and the differential test against the enumeration of the
// integer assignments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/random_minlp.h"

namespace {

// Seeds of the differential test in the suite; bench/ runs thousands.
constexpr unsigned kSuiteSeeds = 10;

// A PSD quadratic objective, a log-sum-exp row, a ball and a linear row over six variables:
// 0.53074500 at the integers (0, 1, 1). Hybrid QG once ended optimal at 0.97824628 at (0, 0, 0),
// and later still with its master LPs solved by the interior point: the first master's optimal
// face is unbounded in the free variables, and the interior point's infeasibility stop on it
// pruned the root's children.
random_minlp::Model sixVariableModel() {
  random_minlp::Model m;
  m.n = 6;
  m.varTypes = {OBX_VARTYPE_BINARY,     OBX_VARTYPE_BINARY,     OBX_VARTYPE_INTEGER,
                OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_CONTINUOUS};
  m.xLo = {0, 0, -1, -1e20, -1e20, -1e20};
  m.xUp = {1, 1, 2, 1e20, 1e20, 3};
  m.Q = {0.27040000000000003, 0, -0.45760000000000001, -0.6916000000000001, -0.60319999999999996,
         0.13520000000000001, 0, 0.59289999999999998, -1.1088, -0.92399999999999993,
         0.60060000000000002, 1.1242000000000001, -0.45760000000000001, -1.1088,
         3.6943999999999999, 2.1808000000000001, -0.10240000000000005, -2.3311999999999999,
         -0.6916000000000001, -0.92399999999999993, 2.1808000000000001, 3.8172999999999999,
         0.60680000000000001, -2.0977999999999999, -0.60319999999999996, 0.60060000000000002,
         -0.10240000000000005, 0.60680000000000001, 1.954, 0.83720000000000006,
         0.13520000000000001, 1.1242000000000001, -2.3311999999999999, -2.0977999999999999,
         0.83720000000000006, 2.1991999999999998};
  m.C = {0.47, -0.4, -3.56, 0, -1.28, -2.68};
  m.numTerms = 3;
  m.P = {0, 0, 0.11, -0.13, -1.05, -1.15, 1, 0.23, 0, -0.66, 0, 0.5,
         0.18, -0.88, -0.19, 0.29, 0, -0.86};
  m.q = {0.54, -0.52, -0.9};
  m.lseUp = 3.9480868467867616;
  m.hasBall = true;
  m.Z = {0, 1, -1, -2, 1.5, 2};
  m.ballUp = 4.79;
  m.numRows = 1;
  m.A = {0, 0.5, 0, 0, -1.75, 0};
  m.rowLo = {-3.605};
  m.rowUp = {1e20};
  return m;
}

class SixVariableModel : public ::testing::TestWithParam<random_minlp::Setting> {};

TEST_P(SixVariableModel, OptimalAtTheOptimum) {
  const random_minlp::Model model = sixVariableModel();
  random_minlp::Answer answer;
  answer.feasible = true;
  answer.value = 0.53074500;  // the optimum to 8 digits: checked below against the enumeration
  EXPECT_EQ(random_minlp::checkSolve(model, answer, GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Methods, SixVariableModel,
                         ::testing::ValuesIn(random_minlp::settings()),
                         [](const ::testing::TestParamInfo<random_minlp::Setting> &info) {
                           return std::string(info.param.name);
                         });

TEST(SixVariableModelAnswer, EnumerationFindsTheOptimum) {
  const random_minlp::Answer answer = random_minlp::enumerate(sixVariableModel());
  EXPECT_EQ(answer.unsettled, 0) << answer.reasons;
  ASSERT_TRUE(answer.feasible);
  EXPECT_NEAR(answer.value, 0.53074500, 5e-9);  // given to 8 digits
  ASSERT_EQ(answer.x.size(), 6u);
  EXPECT_EQ(answer.x[0], 0.0);
  EXPECT_EQ(answer.x[1], 1.0);
  EXPECT_EQ(answer.x[2], 1.0);
}

// MISQP converges to the optimum of this model (0.536064 at a feasibility error falling from 0.2
// to 1e-3 in three iterations); the stall rule of the LP subproblem called the run infeasible.
TEST(MisqpAnswer, ConvergingRunIsNotCalledInfeasible) {
  const random_minlp::Model model = random_minlp::makeModel(17);
  const random_minlp::Answer answer = random_minlp::enumerate(model);
  ASSERT_EQ(answer.unsettled, 0) << answer.reasons;
  ASSERT_TRUE(answer.feasible);
  EXPECT_EQ(random_minlp::checkSolve(model, answer, random_minlp::settings()[3]), "");
}

// A context holding the model (whose callbacks read it: it must outlive the context), quiet,
// under MISQP with the given iteration limit; null when a call fails.
OB_context *misqpContext(const random_minlp::Model &model, int maxit) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return nullptr;
  if (random_minlp::defineModel(ctx, model) != 0 ||
      OB_set_int_param_by_name(ctx, "outlev", 0) != 0 ||
      OB_set_int_param_by_name(ctx, "mip_method", 3) != 0 ||
      OB_set_int_param_by_name(ctx, "maxit", maxit) != 0)
    OB_free(&ctx);
  return ctx;
}

// MISQP creeps to the optimum of this model with ever shorter steps (245 iterations); the
// iteration limit ends the run at its feasible point. (Seed 150, which stalled at an infeasible
// assignment until the binary steps of its QP subproblems kept their bounds, now converges.)
TEST(MisqpBound, IterationLimitEndsAStalledRun) {
  const random_minlp::Model model = random_minlp::makeModel(485);
  OB_context *ctx = misqpContext(model, 20);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(OB_solve(ctx), -400);
  int iterations = 0;
  EXPECT_EQ(OB_get_number_iters(ctx, &iterations), 0);
  EXPECT_EQ(iterations, 20);
  OB_free(&ctx);
}

// The method's answer on the seeded model against the enumeration's: empty when they agree.
std::string checkSeed(unsigned seed, const random_minlp::Setting &setting) {
  const random_minlp::Model model = random_minlp::makeModel(seed);
  const random_minlp::Answer answer = random_minlp::enumerate(model);
  if (answer.unsettled != 0) return "reference unsettled: " + answer.reasons;
  if (!answer.feasible) return "no feasible assignment";
  return random_minlp::checkSolve(model, answer, setting);
}

std::string checkSeed(unsigned seed, size_t setting) {
  return checkSeed(seed, random_minlp::settings()[setting]);
}

// MISQP's QP subproblems took the bounds [0, 1] for the step of every binary variable, so the
// step of a binary at 1 could not go to -1 and its solution was moved back into the real step
// bounds afterwards: these runs ended -200 at an integer assignment whose continuous part is
// feasible, after 2 to 11 iterations (seed 156 at a feasibility error of 6.6e-3).
class MisqpBinaryStep : public ::testing::TestWithParam<unsigned> {};

TEST_P(MisqpBinaryStep, FeasibleModelIsNotCalledInfeasible) {
  EXPECT_EQ(checkSeed(GetParam(), 3), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MisqpBinaryStep, ::testing::Values(24u, 148u, 156u, 202u));

// MISQP's integer QP subproblems are searched as models marked non-convex, whose node bounds
// come from local solves; on these seeds a subproblem search ended with its incumbent below such
// a bound, which was taken for a fault of the search and ended the MISQP run with -600 (at a
// point off the rows on seed 406).
class MisqpSubproblemBound : public ::testing::TestWithParam<unsigned> {};

TEST_P(MisqpSubproblemBound, CrossedLocalBoundIsNoFault) {
  const random_minlp::Model model = random_minlp::makeModel(GetParam());
  OB_context *ctx = misqpContext(model, 300);
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(OB_set_double_param_by_name(ctx, "mip_opt_gap_abs", 1e-9), 0);
  ASSERT_EQ(OB_set_double_param_by_name(ctx, "mip_opt_gap_rel", 1e-9), 0);
  EXPECT_NE(OB_solve(ctx), OBX_RC_INTERNAL_ERROR);
  OB_free(&ctx);
  const random_minlp::Answer answer = random_minlp::enumerate(model);
  ASSERT_EQ(answer.unsettled, 0) << answer.reasons;
  EXPECT_EQ(random_minlp::checkSolve(model, answer, random_minlp::settings()[3]), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MisqpSubproblemBound, ::testing::Values(176u, 406u, 931u));

// A node relaxation whose interior-point solve stopped on the node solves' loose ftol (-103),
// 2.3e-6 to 5.7e-5 above its optimum: seeds 680 and 6213 ended -600 (that value as a bound
// beyond the incumbent), seed 6346 "optimal" 9.7e-6 above the optimum (that point as a leaf).
class NodeObjectiveStall : public ::testing::TestWithParam<unsigned> {};

TEST_P(NodeObjectiveStall, RelaxationIsFinished) {
  for (size_t s = 0; s < 2; ++s)  // the automatic method and branch and bound
    EXPECT_EQ(checkSeed(GetParam(), s), "") << random_minlp::settings()[s].name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, NodeObjectiveStall, ::testing::Values(680u, 6213u, 6346u));

// Hybrid QG ended away from the optimum of these models. Seed 1731 (-0.16375 at the integers
// (0, -1, 1)): at the node x3 in [1, 3] the feasibility NLP of the infeasible assignment (0, -2, 3)
// ended where the ball is active but not violated, so its rows (of violated constraints only)
// left the assignment in the master; the next pass repeated it and the node, which holds the
// optimum, was dropped: -403 at 0.30345. Seed 4750 (0.97861 at (1, 0)): Clp's scaled dual simplex
// called the feasible master LP of the optimum's node primal infeasible (an objective row with
// entries of 5.6e-16 beside entries of order 1) and the node was pruned: 0 at 2.54299. Seed 11167
// (-3.71868): every master was unbounded along a free variable that no linearization bounded yet,
// down to the leaves, where no branch was left and each leaf was dropped without the
// fixed-integer NLP of its assignment: -403 at the heuristic's -3.40490.
class HqgLostOptimum : public ::testing::TestWithParam<unsigned> {};

TEST_P(HqgLostOptimum, AgreesWithEnumeration) { EXPECT_EQ(checkSeed(GetParam(), 2), ""); }

INSTANTIATE_TEST_SUITE_P(Seeds, HqgLostOptimum, ::testing::Values(1731u, 4750u, 11167u));

// A quiet Hybrid QG context holding the model (which must outlive it) at the differential test's
// tolerances; null when a call fails.
OB_context *hqgContext(const random_minlp::Model &model) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return nullptr;
  if (random_minlp::defineModel(ctx, model) != 0 ||
      OB_set_int_param_by_name(ctx, "outlev", 0) != 0 ||
      OB_set_int_param_by_name(ctx, "mip_method", 2) != 0 ||
      OB_set_double_param_by_name(ctx, "mip_opt_gap_abs", 1e-9) != 0 ||
      OB_set_double_param_by_name(ctx, "mip_opt_gap_rel", 1e-9) != 0 ||
      OB_set_double_param_by_name(ctx, "feastol", 1e-9) != 0 ||
      OB_set_double_param_by_name(ctx, "opttol", 1e-9) != 0)
    OB_free(&ctx);
  return ctx;
}

// Seed 3185 (-4.95991 at (0, -1, -1)): the root's master LP ended -202 under the active set, as
// the engine's vertex lay 5e11 out along a direction of cost 4e-9 (within its dual tolerance),
// where the rows no longer held; the root was pruned as infeasible though the optimum meets its
// rows, and the search ended -403 at the heuristic's -4.01404.
TEST(HqgMasterStop, InfeasibleStopOfTheActiveSetIsNoPrune) { EXPECT_EQ(checkSeed(3185, 2), ""); }

// Without the heuristic's incumbent the dropped node of seed 86 was the root: its master's
// integral point (x2 = 0) is an infeasible assignment that the feasibility rows do not cut off,
// and the search ended -413, calling the model infeasible; the optimum 0.75947 has x2 = 1.
TEST(HqgRepeatedAssignment, NodeWithOtherAssignmentsIsBranched) {
  const random_minlp::Model model = random_minlp::makeModel(86);
  const random_minlp::Answer answer = random_minlp::enumerate(model);
  ASSERT_EQ(answer.unsettled, 0) << answer.reasons;
  ASSERT_TRUE(answer.feasible);
  OB_context *ctx = hqgContext(model);
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(OB_set_int_param_by_name(ctx, "mip_heuristic_strategy", 0), 0);
  const int rc = OB_solve(ctx);
  EXPECT_TRUE(rc == 0 || rc == -403) << rc;
  double value = 0.0;
  EXPECT_EQ(OB_get_obj_value(ctx, &value), 0);
  EXPECT_NEAR(value, answer.value, 1e-6 * std::max(1.0, fabs(answer.value)));
  OB_free(&ctx);
}

// Seed 249: the root's master LP ended -102 under the active set at -0.73082, a feasible point's
// value above the root bound -1.28729, and the root was fathomed by it against the heuristic's
// incumbent -1.16057 (the optimum, by luck): -403 with the gap 0.43 open. Searched on, the gap
// closes.
TEST(HqgStoppedShortMaster, BoundsNothing) {
  const random_minlp::Model model = random_minlp::makeModel(249);
  OB_context *ctx = hqgContext(model);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(OB_solve(ctx), 0);
  double value = 0.0;
  EXPECT_EQ(OB_get_obj_value(ctx, &value), 0);
  EXPECT_NEAR(value, -1.16057073, 1e-7);
  OB_free(&ctx);
}

// With x0 = 1, x1 = -1 the ball of seed 4840 meets the box in the single point x2 = 0.46 (value
// -4.31544608), where the multiplier is unbounded: relaxed by 1e-11, the rows let the value fall
// to -4.31545589, where every method at 1e-9 ended (MISQP at its 1e-6 went to -4.31953); the
// enumeration's part at 1e-10 gave -4.31544918. The answer is not decided to 1e-6.
TEST(EnumerationAnswer, SinglePointBallLeavesTheAnswerUnsettled) {
  const random_minlp::Answer answer = random_minlp::enumerate(random_minlp::makeModel(4840));
  EXPECT_EQ(answer.unsettled, 1) << answer.reasons;
}

// The setting of the given name.
const random_minlp::Setting &settingNamed(const std::string &name) {
  for (const random_minlp::Setting &s : random_minlp::settings())
    if (name == s.name) return s;
  ADD_FAILURE() << "no setting " << name;
  return random_minlp::settings()[0];
}

// Under mip_intvar_strategy 2 the binaries become complementarity pairs, and the tree search on
// that non-convex model takes its node bounds from local solves; on these seeds the final bound
// lay beyond the incumbent (by 1.55 on seed 6), which was taken for a fault of the search and
// ended the solve with -600.
class MpecSearchBound : public ::testing::TestWithParam<unsigned> {};

TEST_P(MpecSearchBound, CrossedLocalBoundIsNoFault) {
  EXPECT_EQ(checkSeed(GetParam(), settingNamed("TreeMpec")), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MpecSearchBound, ::testing::Values(6u, 24u));

// Branch and bound with the nonlinear root cuts ended -403 well above the optimum (seed 763:
// 7.06335 against 5.40223): the MIR rounding took a variable whose lower bound is exactly
// -bndrange (-1e20, infinite) as non-negative, and the root's cut 0.8 x2 <= -7.2 (x2 binary)
// left no point.
class NlpMirInfiniteBound : public ::testing::TestWithParam<unsigned> {};

TEST_P(NlpMirInfiniteBound, RootCutsKeepTheOptimum) {
  EXPECT_EQ(checkSeed(GetParam(), settingNamed("BranchBoundCuts")), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, NlpMirInfiniteBound,
                         ::testing::Values(152u, 763u, 1052u, 1897u, 1937u));

// The answers of the seeded models, enumerated once for all methods.
const random_minlp::Answer &answerOf(unsigned seed) {
  static std::vector<random_minlp::Answer> answers(kSuiteSeeds + 1);
  static std::vector<bool> known(kSuiteSeeds + 1, false);
  if (!known[seed]) {
    answers[seed] = random_minlp::enumerate(random_minlp::makeModel(seed));
    known[seed] = true;
  }
  return answers[seed];
}

// Every method solves each seeded model; each answer must match the enumeration.
class ConvexMinlpDifferential : public ::testing::TestWithParam<random_minlp::Setting> {};

TEST_P(ConvexMinlpDifferential, AgreesWithEnumeration) {
  for (unsigned seed = 1; seed <= kSuiteSeeds; seed++) {
    const random_minlp::Model model = random_minlp::makeModel(seed);
    const random_minlp::Answer &answer = answerOf(seed);
    ASSERT_EQ(answer.unsettled, 0) << answer.reasons << model.describe();
    EXPECT_EQ(random_minlp::checkSolve(model, answer, GetParam()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, ConvexMinlpDifferential,
                         ::testing::ValuesIn(random_minlp::settings()),
                         [](const ::testing::TestParamInfo<random_minlp::Setting> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
