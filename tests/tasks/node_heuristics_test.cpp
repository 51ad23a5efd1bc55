// Node heuristics: the steps of the "FCRD" rounding, the acceptance rules of mip_rounding with
// its statistics, and the choice of heuristic tasks at the first node and, by the primes of the
// position sampling, elsewhere.
#include "tasks/node_heuristics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "heuristic_support.h"
#include "support/test_constants.h"
#include "tasks/feasibility_pump_task.h"

namespace {

using heuristic_test::RunningSubtree;

// ---- Steps of the rounding ----

// Variables of the given types in [lo, up] (per variable), constraints from rows (coefficients
// per variable) with bounds; a linear objective.
struct RoundingModel {
  // types, lo and up need one entry per variable: defineModel takes the number of variables from
  // types and indexes the other two with it.
  std::vector<int> types;
  std::vector<double> lo, up;
  // Dense rows, with one coefficient per variable and zeros written out: {{0, 1}} is a single row
  // holding just the second variable. cLo and cUp need one entry per row.
  std::vector<std::vector<double>> rows;
  std::vector<double> cLo, cUp;
};

// A failed ASSERT leaves just this function, which therefore has to return void; the caller
// carries on after it. The objective gets the coefficient 1 for each variable, which defineSmallIp
// builds on.
void defineModel(OB_context *ctx, const RoundingModel &model) {
  const int n = static_cast<int>(model.types.size());
  ASSERT_EQ(OB_add_vars(ctx, n, nullptr), 0);
  for (int j = 0; j < n; ++j) {
    ASSERT_EQ(OB_set_var_lobnd(ctx, j, model.lo[j]), 0);
    ASSERT_EQ(OB_set_var_upbnd(ctx, j, model.up[j]), 0);
    ASSERT_EQ(OB_set_var_type(ctx, j, model.types[j]), 0);
  }
  std::vector<int> vars(n);
  std::vector<double> ones(n, 1.0);
  for (int j = 0; j < n; ++j) vars[j] = j;
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, n, vars.data(), ones.data()), 0);
  const int m = static_cast<int>(model.rows.size());
  if (m == 0) return;
  ASSERT_EQ(OB_add_cons(ctx, m, nullptr), 0);
  for (int i = 0; i < m; ++i) {
    ASSERT_EQ(OB_set_con_lobnd(ctx, i, model.cLo[i]), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, i, model.cUp[i]), 0);
    for (int j = 0; j < n; ++j)
      if (model.rows[i][j] != 0) {
        ASSERT_EQ(OB_add_con_linear_term(ctx, i, j, model.rows[i][j]), 0);
      }
  }
}

// A sub-context of the model at the first node, its relaxation solved so that it can be
// evaluated, with x as its point.
class RoundingContext {
 public:
  // The order matters: the model is complete before the search is built on it, and x is written
  // after place() has solved the relaxation, since an earlier value would be lost to the solve. x
  // may not be longer than the list of variables.
  RoundingContext(const RoundingModel &model, const std::vector<double> &x) {
    defineModel(root, model);
    solver_test::makeRoot(root, 0);
    search = std::make_unique<RunningSubtree>(root);
    search->task->place(search->first_node, true);
    ctx = search->task->context();
    for (size_t j = 0; j < x.size(); ++j) ctx->app_x[j] = x[j];
  }
  // The root is declared first and so outlives the search. ctx points to the context of the
  // search's task and is not owned here.
  ModelContext root;
  std::unique_ptr<RunningSubtree> search;
  OBX_context *ctx = nullptr;
};

// 2.5 lies exactly between two integers and goes to the even one, 2, where rounding half away from
// zero would give 3. The other two go to the nearest integer: 0.1 to 0 and 3.7 to 4.
TEST(FcrdRounding, NearestThenTiesToEvenWithoutRows) {
  RoundingContext r({{kI, kI, kI}, {-100, -100, -100}, {100, 100, 100}, {}, {}, {}},
                    {0.1, 2.5, 3.7});
  EXPECT_EQ(ombrix::roundFcrd(r.ctx, r.ctx->app_x), (std::vector<double>{0.0, 2.0, 4.0}));
}

// One variable with its type, bounds and point. fixed says whether the bound correction is
// expected to settle the value or to leave it open for the later steps of the rounding.
struct BoundCase {
  std::string name;
  int type;
  double lo, up, x;
  bool fixed;
  double value;  // when fixed
};

class BoundCorrection : public ::testing::TestWithParam<BoundCase> {};

// The value is compared just for a fixed variable, because an open one has no result yet. This
// step needs the bounds and the point alone, so no search is built around the context.
TEST_P(BoundCorrection, FixesOnlyValuesOutsideTheSnappedBounds) {
  const BoundCase &c = GetParam();
  ModelContext ctx;
  defineModel(ctx, {{c.type}, {c.lo}, {c.up}, {}, {}, {}});
  const ombrix::PartialRounding r = ombrix::roundBoundCorrection(ctx, &c.x);
  EXPECT_EQ(r.fixed[0] != 0, c.fixed);
  if (c.fixed) {
    EXPECT_EQ(r.values[0], c.value);
  }
}

// An integer beyond a bound by 1e-4 is set to that bound, 2.9999 to 3 and 5.0001 to 5. At 1e-9
// below the bound it counts as inside and stays open, like 2.5 within [0, 10]. A continuous
// variable is fixed at once at the value it has, so the integer steps leave it alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundCorrection,
    ::testing::Values(BoundCase{"BelowLowerBound", kI, 3, 5, 2.9999, true, 3.0},
                      BoundCase{"AboveUpperBound", kI, 3, 5, 5.0001, true, 5.0},
                      BoundCase{"WithinToleranceOfTheBound", kI, 3, 5, 3.0 - 1e-9, false, 0},
                      BoundCase{"InsideStaysOpen", kI, 0, 10, 2.5, false, 0},
                      BoundCase{"ContinuousKeepsItsValue", kC, 0, 10, 2.5, true, 2.5}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return info.param.name; });

// 2.9999 is below its lower bound 3 and is set there. 0.15 lies within [0, 1] and there are no
// rows, so it is left to nearest rounding and becomes 0.
TEST(FcrdRounding, BoundCorrectionComesFirst) {
  RoundingContext r({{kI, kB}, {3, 0}, {5, 1}, {}, {}, {}}, {2.9999, 0.15});
  EXPECT_EQ(ombrix::roundFcrd(r.ctx, r.ctx->app_x), (std::vector<double>{3.0, 0.0}));
}

// Two integers in one row: its coefficients and bounds, the point before the rounding, and the
// point expected after it.
struct CoefficientCase {
  std::string name;
  std::vector<double> row;
  double cLo, cUp;
  std::vector<double> x;
  std::vector<double> expected;
};

class CoefficientStep : public ::testing::TestWithParam<CoefficientCase> {};

// The bounds of ±1000 are far from the points used, so the bound correction fixes nothing and the
// row alone decides the direction.
TEST_P(CoefficientStep, RoundsTowardNearlyActiveRows) {
  const CoefficientCase &c = GetParam();
  RoundingContext r({{kI, kI}, {-1000, -1000}, {1000, 1000}, {c.row}, {c.cLo}, {c.cUp}}, c.x);
  EXPECT_EQ(ombrix::roundFcrd(r.ctx, r.ctx->app_x), c.expected);
}

// A row near its lower bound pushes its variables so that the activity grows, one near its upper
// bound so that it shrinks. For 1.5 - 1.5 <= 0 this means x0 down to 1 and, with its negative
// coefficient, x1 up to 2. With coefficients of 100, the point (1.7, 1.28) has activity 298 and
// slack 2, so 1.7 goes down to 1; (1.7, 1.24) has activity 294 and slack 6, so 1.7 goes to its
// nearest integer 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoefficientStep,
    ::testing::Values(
        CoefficientCase{"LowerBoundActiveRoundsUp", {1, 1}, 3, kInf, {1.5, 1.5}, {2, 2}},
        CoefficientCase{"UpperBoundActiveRoundsDown", {1, 1}, -kInf, 3, {1.5, 1.5}, {1, 1}},
        CoefficientCase{"SignOfTheCoefficient", {1, -1}, -kInf, 0, {1.5, 1.5}, {1, 2}},
        // 1% of the bound 300 is 3: a slack of 2 is near, 6 is not.
        CoefficientCase{"NearActivityScalesWithTheBound", {100, 100}, -kInf, 300, {1.7, 1.28},
                        {1, 1}},
        CoefficientCase{"InactiveRowRoundsToNearest", {100, 100}, -kInf, 300, {1.7, 1.24},
                        {2, 1}},
        CoefficientCase{"ViolatedLowerBoundCountsAsActive", {1, 1}, 4, kInf, {1.5, 1.5},
                        {2, 2}}),
    [](const ::testing::TestParamInfo<CoefficientCase> &info) { return info.param.name; });

// ---- Acceptance by mip_rounding ----

// x0 integer in [0, 10], x1 continuous in [-10, 10]; one row c0 = x1 <= 0. The relaxation
// point is (2, v): the rounded point keeps v, which is the row's violation.
class RoundingAcceptance : public ::testing::Test {
 protected:
  // mode is the value of mip_rounding: 0 switches the rounding off, 2 rounds without a solve, 3
  // also solves the NLP for a nearly feasible point. The point is written after place(), whose
  // solve would replace it. As x1 is continuous, a positive v survives the rounding as the
  // violation, while a negative v satisfies the row.
  void place(int mode, double v) {
    defineModel(root, {{kI, kC}, {0, -10}, {10, 10}, {{0, 1}}, {-kInf}, {0}});
    solver_test::makeRoot(root, 0);
    root->mip_rounding = mode;
    search = std::make_unique<RunningSubtree>(root);
    search->task->place(search->first_node, true);
    ctx = search->task->context();
    ctx->app_x[0] = 2.0;
    ctx->app_x[1] = v;
  }
  ModelContext root;
  std::unique_ptr<RunningSubtree> search;
  OBX_context *ctx = nullptr;
};

// The limit is inclusive: 1e-8 passes here and 2e-8 fails in the next test. The count of rounding
// calls stays 0 because it counts the NLP solves of the rounding, not the attempts to round.
TEST_F(RoundingAcceptance, RoundingOnlyAcceptsAViolationOf1e8) {
  place(2, 1e-8);
  auto s = ombrix::run_rounding_heuristics(*search->task, ombrix::kRoundingFcrd);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->tag, "FCRD");
  EXPECT_EQ(s->x, (std::vector<double>{2.0, 1e-8}));
  EXPECT_EQ(s->feasibility_error, 1e-8);
  EXPECT_EQ(search->task->get_rounding_calls(), 0);
}

TEST_F(RoundingAcceptance, RoundingOnlyRejectsAViolationOf2e8) {
  place(2, 2e-8);
  EXPECT_EQ(ombrix::run_rounding_heuristics(*search->task, ombrix::kRoundingFcrd), nullptr);
  EXPECT_EQ(search->task->get_rounding_calls(), 0);
}

// place() has already solved a relaxation, so the test compares the counts before and after. LP
// and NLP solves are added up, so it does not matter under which of them the solve is counted. The
// integer x0 stays at 2 while the solve moves x1 back into its row.
TEST_F(RoundingAcceptance, NearlyFeasibleSolvesTheNlpAtAViolationOf1e4) {
  place(3, 1e-4);
  auto solves = [&] {
    return search->task->statistics().nlp_solves + search->task->statistics().lp_solves;
  };
  const int64_t solvesBefore = solves();
  auto s = ombrix::run_rounding_heuristics(*search->task, ombrix::kRoundingFcrd);
  EXPECT_EQ(search->task->get_rounding_calls(), 1);
  EXPECT_EQ(solves(), solvesBefore + 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->tag, "FCRD");
  EXPECT_NEAR(s->x[0], 2.0, 1e-12);
  EXPECT_LE(s->x[1], 1e-6);
}

// Twice the limit of 1e-4: the point is dropped without a solve, so the count stays 0.
TEST_F(RoundingAcceptance, NearlyFeasibleSkipsTheNlpAboveAViolationOf1e4) {
  place(3, 2e-4);
  EXPECT_EQ(ombrix::run_rounding_heuristics(*search->task, ombrix::kRoundingFcrd), nullptr);
  EXPECT_EQ(search->task->get_rounding_calls(), 0);
}

// With v = -1 the rounded point (2, -1) satisfies the row, and as there is no incumbent yet it
// becomes the first one. The other heuristics are switched off so that the rounding acts alone.
TEST_F(RoundingAcceptance, ABetterRoundedPointBecomesTheIncumbent) {
  place(2, -1.0);
  root->mip_heuristic_feaspump = 0;
  root->mip_heuristic_mpec = 0;
  root->mip_heuristic_diving = 0;
  root->mip_heuristic_lns = 0;
  ombrix::run_node_heuristics(*search->task);
  ASSERT_NE(search->task->get_incumbent(), nullptr);
  EXPECT_EQ(static_cast<const ombrix::Solution &>(*search->task->get_incumbent()).tag, "FCRD");
  EXPECT_EQ(search->task->get_rounding_successes(), 1);
  EXPECT_GE(search->task->get_rounding_time(), 0.0);

  // The same point again is no improvement.
  ombrix::run_node_heuristics(*search->task);
  EXPECT_EQ(search->task->get_rounding_successes(), 1);
}

// The point would be feasible, as in the test before, so the missing incumbent is due to the mode
// alone. The time stays exactly 0 because the rounding is not entered.
TEST_F(RoundingAcceptance, NoRoundingWhenSwitchedOff) {
  place(0, -1.0);
  ombrix::run_node_heuristics(*search->task);
  EXPECT_EQ(search->task->get_incumbent(), nullptr);
  EXPECT_EQ(search->task->get_rounding_successes(), 0);
  EXPECT_EQ(search->task->get_rounding_time(), 0.0);
}

// ---- Dispatch of the heuristic tasks ----

// x0, x1 binary, x2, x3 general integers in [0, 10], x4 continuous.
struct DispatchCase {
  std::string name;
  bool child;  // at the child "(2,0,3)" of the first node instead of the first node
  int64_t phase;
  // Away from the first node a task is added when its prime divides the position: 0 is divisible
  // by all of the primes, 1 by none, and 2 * 503 = 1006 by the prime of the feasibility pump.
  int64_t position;
  // feaspump and mpec are switches. diving and lns are bit masks: diving 1 gives FDIV alone and 31
  // covers the five kinds of diving; lns 1 is RENS and 2 is RINS.
  int feaspump, mpec, diving, lns;
  std::vector<double> x;
  bool generalsFixed;           // x2 and x3 fixed at the node
  std::vector<double> incumbent;  // empty: none
  std::vector<double> initX;      // empty: none
  // The names are compared as a list, so the order in which the tasks are registered counts as
  // well.
  std::vector<std::string> expected;
};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

// The options and start values go into the root before the search is built. After the node is
// placed, its phase, position, point and bounds are set by hand, so the choice of tasks depends on
// the case and not on a solve.
TEST_P(Dispatch, AddsTheTasksOfTheOptionsNodeAndPosition) {
  const DispatchCase &c = GetParam();
  ModelContext root;
  defineModel(root, {{kB, kB, kI, kI, kC}, {0, 0, 0, 0, 0}, {1, 1, 10, 10, 1}, {}, {}, {}});
  solver_test::makeRoot(root, 0);
  root->mip_heuristic_feaspump = c.feaspump;
  root->mip_heuristic_mpec = c.mpec;
  root->mip_heuristic_diving = c.diving;
  root->mip_heuristic_lns = c.lns;
  if (!c.initX.empty()) {
    ASSERT_EQ(OB_set_mip_var_primal_init_values_all(root, c.initX.data()), 0);
  }
  RunningSubtree search(root);
  // The first node keeps its solved context, whose point guides line search diving.
  search.task->place(search.first_node, false);
  // LDIV is expected at the child alone; the first node, the start of that line, gets no such
  // task.
  search.first_node->context_ = ombrix::create_sub_context(
      &search.task->get_callback_data(), nullptr, nullptr);
  std::shared_ptr<ombrix::NodeNLPBB> node = search.first_node;
  if (c.child) node = heuristic_test::childOf(search.first_node, 2, 0, 3);
  search.task->place(node, false);
  search.task->set_phase(c.phase);
  search.gd->set_position(*search.task, c.position);
  OBX_context *oc = search.task->context();
  // A rounding that succeeded would set an incumbent, and with it change the choice of GDIV and
  // RINS.
  oc->mip_rounding = 0;
  for (int j = 0; j < 5; ++j) oc->app_x[j] = c.x[j];
  // Equal bounds make x2 and x3 fixed at the node, whatever value they share. The free integers
  // drop from four to the two binaries, which is what the MPEC task needs and what RENS counts.
  if (c.generalsFixed) {
    for (int j : {2, 3}) oc->app_xLoBnds[j] = oc->app_xUpBnds[j] = c.x[j];
  }
  if (!c.incumbent.empty())
    search.task->set_incumbent(std::make_shared<ombrix::Solution>(
        search.gd.get(), c.incumbent.data(), nullptr, 0.0, 0.0, 0.0, "LEAF"));

  ombrix::run_node_heuristics(*search.task);
  EXPECT_EQ(search.gd->registered(), c.expected);
}

// kFractional has no integer variable at an integral value, and kIntegral has all four there, so
// it can serve as an incumbent.
const std::vector<double> kFractional = {0.5, 0.5, 2.5, 3.5, 0.5};
const std::vector<double> kIntegral = {0.0, 1.0, 2.0, 3.0, 0.5};

// Position 7 is no multiple of a sampling prime, yet the first node gets its tasks: it is not
// sampled. RENS and RINS run at position 1, so they need no prime, just a share above one half.
// RENS with x2 = 2.0 has 3 of 4 integral; with the generals fixed it has 2 of 2. RINS compares the
// point with the incumbent and with the start values separately, so both together can add two
// tasks of the same name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::testing::Values(
        DispatchCase{"FirstNodeAllBitsOnlyBinariesFree", false, 1, 7, 1, 1, 31, 0, kFractional,
                     true, {}, {},
                     {"root_feaspump", "root_mpec", "root_FDIV", "root_VDIV", "root_CDIV"}},
        DispatchCase{"FirstNodeWithIncumbentAddsGuidedDiving", false, 1, 7, 1, 1, 31, 0,
                     kFractional, true, kIntegral, {},
                     {"root_feaspump", "root_mpec", "root_FDIV", "root_VDIV", "root_CDIV",
                      "root_GDIV"}},
        DispatchCase{"FreeGeneralIntegerMeansNoMpec", false, 1, 7, 1, 1, 0, 0, kFractional,
                     false, {}, {}, {"root_feaspump"}},
        DispatchCase{"FirstNodeOfPhase0", false, 0, 7, 1, 0, 1, 0, kFractional, true, {}, {},
                     {"root_feaspump", "root_FDIV"}},
        DispatchCase{"ChildOfPhase0AddsNothing", true, 0, 0, 1, 1, 31, 0, kFractional, true,
                     kIntegral, {}, {}},
        DispatchCase{"ChildAtPosition0IsSampledByEveryPrime", true, 1, 0, 1, 1, 31, 0,
                     kFractional, true, kIntegral, {},
                     {"(2,0,3)_feaspump", "(2,0,3)_mpec", "(2,0,3)_FDIV", "(2,0,3)_VDIV",
                      "(2,0,3)_CDIV", "(2,0,3)_GDIV", "(2,0,3)_LDIV"}},
        DispatchCase{"ChildAtPosition1", true, 1, 1, 1, 1, 31, 0, kFractional, true, kIntegral,
                     {}, {}},
        DispatchCase{"Prime503", true, 1, 2 * 503, 1, 1, 31, 0, kFractional, true, kIntegral,
                     {}, {"(2,0,3)_feaspump"}},
        DispatchCase{"Prime53", true, 1, 3 * 53, 1, 1, 31, 0, kFractional, true, kIntegral, {},
                     {"(2,0,3)_mpec"}},
        DispatchCase{"Prime101", true, 1, 101, 1, 1, 31, 0, kFractional, true, kIntegral, {},
                     {"(2,0,3)_FDIV"}},
        DispatchCase{"Prime103", true, 1, 103, 1, 1, 31, 0, kFractional, true, kIntegral, {},
                     {"(2,0,3)_VDIV"}},
        DispatchCase{"Prime107", true, 1, 107, 1, 1, 31, 0, kFractional, true, kIntegral, {},
                     {"(2,0,3)_CDIV"}},
        DispatchCase{"Prime109", true, 1, 109, 1, 1, 31, 0, kFractional, true, kIntegral, {},
                     {"(2,0,3)_GDIV"}},
        DispatchCase{"Prime113", true, 1, 113, 1, 1, 31, 0, kFractional, true, kIntegral, {},
                     {"(2,0,3)_LDIV"}},
        DispatchCase{"Prime109WithoutIncumbent", true, 1, 109, 1, 1, 31, 0, kFractional, true,
                     {}, {}, {}},
        // F = 4 free integers: R = 2 integral is not more than half, R = 3 is.
        DispatchCase{"RensNeedsMoreThanHalfIntegral", true, 1, 1, 0, 0, 0, 1,
                     {0.0, 1.0, 2.5, 3.5, 0.5}, false, {}, {}, {}},
        DispatchCase{"RensWithoutPrime", true, 1, 1, 0, 0, 0, 1, {0.0, 1.0, 2.0, 3.5, 0.5},
                     false, {}, {}, {"(2,0,3)_rens"}},
        DispatchCase{"RensCountsFreeIntegersOnly", true, 1, 1, 0, 0, 0, 1, {0.0, 1.0, 2.5, 3.5, 0.5},
                     true, {}, {}, {"(2,0,3)_rens"}},
        // I = 4: agreement on 2 is not more than half; 2.6 does not agree with 3.
        DispatchCase{"RinsNeedsMoreThanHalfAgreeing", true, 1, 1, 0, 0, 0, 2,
                     {0.0, 1.0, 2.6, 3.5, 0.5}, false, {0, 1, 3, 3, 0}, {}, {}},
        DispatchCase{"RinsWithIncumbent", true, 1, 1, 0, 0, 0, 2, {0.0, 1.0, 3.0, 3.5, 0.5},
                     false, {0, 1, 3, 3, 0}, {}, {"(2,0,3)_rins"}},
        DispatchCase{"RinsWithIncumbentAndStartPoint", true, 1, 1, 0, 0, 0, 2,
                     {0.0, 1.0, 3.0, 3.5, 0.5}, false, {0, 1, 3, 3, 0}, {0, 1, 3, 0, 0},
                     {"(2,0,3)_rins", "(2,0,3)_rins"}},
        DispatchCase{"RinsWithStartPointOnly", true, 1, 1, 0, 0, 0, 2, {0.0, 1.0, 3.0, 3.5, 0.5},
                     false, {}, {0, 1, 3, 0, 0}, {"(2,0,3)_rins"}}),
    [](const ::testing::TestParamInfo<DispatchCase> &info) { return info.param.name; });

// The values written into the node's context must reappear in the task. take_registered() hands
// the tasks over without running them, so the pump is seen as it was created. The cast to a
// reference throws if the task has another type.
TEST(Dispatch, TheTasksStartFromTheNodeRelaxation) {
  ModelContext root;
  defineModel(root, {{kB, kI}, {0, 0}, {1, 10}, {}, {}, {}});
  solver_test::makeRoot(root, 0);
  root->mip_heuristic_feaspump = 1;
  root->mip_heuristic_mpec = 0;
  root->mip_heuristic_diving = 0;
  root->mip_heuristic_lns = 0;
  RunningSubtree search(root);
  search.task->place(search.first_node, false);
  OBX_context *oc = search.task->context();
  oc->mip_rounding = 0;
  oc->app_x[0] = 0.25;
  oc->app_x[1] = 7.5;
  ombrix::run_node_heuristics(*search.task);
  auto tasks = search.gd->take_registered();
  ASSERT_EQ(tasks.size(), 1u);
  const auto &pump = dynamic_cast<const ombrix::FeasibilityPumpTask &>(*tasks[0]);
  EXPECT_EQ(pump.get_start_point(), (std::vector<double>{0.25, 7.5}));
  EXPECT_EQ(pump.get_tree_node(), search.first_node);
  EXPECT_EQ(pump.get_max_iterations(), 100);
  EXPECT_EQ(ombrix::phase_of(pump), ombrix::phase_of(*search.task));
}

}  // namespace

// ---- In a whole search ----

// maximise 5 x0 + 4 x1 + 3 x2, x integer in [0, 5], 2 x0 + 3 x1 + x2 <= 5.5,
// 4 x0 + x1 + 2 x2 <= 11.5, 3 x0 + 4 x1 + 2 x2 <= 8.5: the optimum is (2, 0, 1) with 13.
void defineSmallIp(OB_context *ctx) {
  // The coefficients are whole numbers, so an integer point has whole activities and the halves in
  // the bounds are never reached. The optimum (2, 0, 1) has the activities 5, 10 and 8 and the
  // objective 5 * 2 + 3 * 1 = 13.
  defineModel(ctx, {{kI, kI, kI},
                    {0, 0, 0},
                    {5, 5, 5},
                    {{2, 3, 1}, {4, 1, 2}, {3, 4, 2}},
                    {-kInf, -kInf, -kInf},
                    {5.5, 11.5, 8.5}});
  const int vars[3] = {0, 1, 2};
  const double obj[3] = {4, 3, 2};  // added to the 1 per variable of defineModel
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 3, vars, obj), 0);
  ASSERT_EQ(OB_set_obj_goal(ctx, 1), 0);
}

// Runs the heuristics inside a real solve with one thread and reads their effect from the log.
TEST(NodeHeuristicsInASearch, StatisticsLinesInTheirOrder) {
  ModelContext h;
  defineSmallIp(h);
  const std::pair<const char *, int> options[] = {
      {"mip_method", 1},           {"mip_branchrule", 1},        {"mip_rounding", 3},
      {"mip_heuristic_feaspump", 1}, {"mip_heuristic_mpec", 1},  {"mip_heuristic_misqp", 1},
      {"mip_heuristic_diving", 0}, {"mip_numthreads", 1}};
  for (const auto &o : options) {
    ASSERT_EQ(OB_set_int_param_by_name(h, o.first, o.second), 0) << o.first;
  }
  ASSERT_EQ(OB_set_int_param(h, 2045, 16), 0);  // mip_heuristic_lns: the crossover bit only
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);
  // The spaces around the tag matter: without the one behind it, the label "MISQP heuristic" of
  // the statistics would match too.
  EXPECT_NE(out.find(" MISQ "), std::string::npos) << "the producer's tag in the log\n" << out;
  // The texts stop where a number may vary. The pump and MISQP must show exactly one call, the
  // rounding and MPEC counts are left open, and the crossover line must match to its end with no
  // call, no success and no time.
  const std::vector<std::string> lines = {
      "Feasibility pump                    =  1 / ", "Rounding heuristic                  =  ",
      "MPEC heuristic                      =  ",     "MISQP heuristic                     =  1 / ",
      "Crossover heuristic                 =  0 / 0 / 0.000s\n"};
  // Each search starts where the line before was found, so a line that is printed too early is not
  // found and fails the test.
  size_t at = 0;
  for (const std::string &line : lines) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found;
  }
}
