// The solve set-up on small models of the current interface: classification report, switch of
// an LP to exact Hessians, values in effect, fixes between options and the start point moved
// off its bounds. The interior-point algorithm is its entry alone here, which ends each solve
// with -600 and leaves the prepared state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "driver/start_point_shift.h"
#include "driver_fixture.h"
#include "support/model_support.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kHugeBound = 1e30;  // beyond the infinite-bound magnitude 1e20

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override { stopAfterBarrierEntry(); }
  void TearDown() override { useRealAlgorithms(); }
  // n variables on [lo, up] starting at x0.
  void vars(int n, double lo, double up, double x0) {
    ASSERT_EQ(OB_add_vars(h, n, nullptr), 0);
    for (int j = 0; j < n; j++) {
      ASSERT_EQ(OB_set_var_lobnd(h, j, lo), 0);
      ASSERT_EQ(OB_set_var_upbnd(h, j, up), 0);
      ASSERT_EQ(OB_set_var_primal_init_value(h, j, x0), 0);
    }
  }
  // Objective sum of x_j, or sum of x_j^2.
  void objective(int n, bool quadratic) {
    for (int j = 0; j < n; j++) {
      if (quadratic) {
        ASSERT_EQ(OB_add_obj_quadratic_term(h, j, j, 1.0), 0);
      } else {
        ASSERT_EQ(OB_add_obj_linear_term(h, j, 1.0), 0);
      }
    }
  }
  // lo <= sum of x_j <= up.
  void sumConstraint(int n, double lo, double up) {
    int index = 0;
    ASSERT_EQ(OB_add_cons(h, 1, &index), 0);
    for (int j = 0; j < n; j++) ASSERT_EQ(OB_add_con_linear_term(h, index, j, 1.0), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, index, lo), 0);
    ASSERT_EQ(OB_set_con_upbnd(h, index, up), 0);
  }
  void setInt(const char *name, int value) {
    ASSERT_EQ(OB_set_int_param_by_name(h, name, value), 0) << name;
  }
  // The interior-point entry ends with -600; the active-set algorithms run to their result.
  std::string solve(int expected = -600) {
    EXPECT_EQ(OB_solve(h), expected);
    return h.takeOutput();
  }
  ModelContext h;
};

TEST_F(SetupTest, LinearProgramSwitchesToExactHessians) {
  vars(2, 0.0, 10.0, 1.0);
  objective(2, false);
  sumConstraint(2, 1.0, kHugeBound);
  setInt("hessopt", 2);
  setInt("outlev", 1);
  const std::string text = solve();
  EXPECT_THAT(text, HasSubstr("The problem is identified as an LP.\n"
                              "Ombrix changing hessopt to exact (because the problem is an LP).\n"));
  EXPECT_EQ(h->hessoptUsed, 1);
  EXPECT_EQ(h->quasiNewtonOn, 0);
}

TEST_F(SetupTest, LinearProgramSwitchIsSilentAtLevelZero) {
  vars(2, 0.0, 10.0, 1.0);
  objective(2, false);
  sumConstraint(2, 1.0, kHugeBound);
  setInt("hessopt", 2);
  setInt("outlev", 0);
  EXPECT_EQ(solve(), "");
  EXPECT_EQ(h->hessoptUsed, 1);
}

TEST_F(SetupTest, LinearProgramWithBoundsOnlyPrintsTwoClassLines) {
  vars(2, 0.0, 10.0, 1.0);
  objective(2, false);
  EXPECT_THAT(solve(), HasSubstr("The problem is identified as an LP.\n"
                                 "The problem is identified as bound constrained only.\n"));
}

TEST_F(SetupTest, QuasiNewtonArraysFollowTheHessianOption) {
  vars(3, 0.0, 10.0, 1.0);
  objective(3, true);
  sumConstraint(3, 1.0, kHugeBound);
  setInt("hessopt", 6);
  setInt("lmsize", 4);
  solve();
  EXPECT_EQ(h->quasiNewtonOn, 1);
  EXPECT_NE(h->lbfgsS, nullptr);
  EXPECT_EQ(h->qnHistDim1, 3);
  EXPECT_EQ(h->qnHistDim2, 8);
}

// The AUTO report at outlev 4: the honour-bounds choice follows the start point.
struct HonorCase {
  const char *name;
  double x0;
  int honorbnds;
};

class AutoReportTest : public SetupTest, public ::testing::WithParamInterface<HonorCase> {};

TEST_P(AutoReportTest, Defaults) {
  const HonorCase &p = GetParam();
  vars(2, 0.0, 10.0, p.x0);
  objective(2, true);
  sumConstraint(2, 1.0, kHugeBound);
  setInt("outlev", 4);
  const std::string text = solve();
  EXPECT_THAT(text, HasSubstr("Ombrix changing algorithm from AUTO to 1.\n"));
  EXPECT_THAT(text, HasSubstr("Ombrix changing honorbnds from AUTO to " +
                              std::to_string(p.honorbnds) + ".\n"));
  EXPECT_THAT(text, HasSubstr("Ombrix changing linsolver from AUTO to 2.\n"));
  EXPECT_EQ(h->honorbndsUsed, p.honorbnds);
  EXPECT_EQ(h->maxitUsed, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AutoReportTest,
    ::testing::Values(HonorCase{"FeasibleStart", 1.0, 0}, HonorCase{"InfeasibleStart", 0.0, 2}),
    [](const ::testing::TestParamInfo<HonorCase> &info) { return std::string(info.param.name); });

TEST_F(SetupTest, UnconstrainedProblemChoices) {
  vars(2, -kHugeBound, kHugeBound, 1.0);
  objective(2, true);
  EXPECT_THAT(solve(), HasSubstr("The problem is identified as unconstrained.\n"));
  EXPECT_EQ(h->barMuruleUsed, 1);
  EXPECT_EQ(h->linesearchUsed, 2);
  EXPECT_EQ(h->barSwitchruleUsed, 0);
  EXPECT_EQ(h->honorbndsUsed, 0);
}

// Fixes between options after the AUTO report, with their warnings.
struct FixCase {
  const char *name;
  bool constrained;
  int algorithm;
  const char *option;
  int value;
  const char *warning;
};

class OptionFixTest : public SetupTest, public ::testing::WithParamInterface<FixCase> {};

TEST_P(OptionFixTest, Warns) {
  const FixCase &p = GetParam();
  if (p.constrained) {
    vars(2, 0.0, 10.0, 1.0);
    objective(2, true);
    sumConstraint(2, 1.0, kHugeBound);
  } else {
    vars(2, -kHugeBound, kHugeBound, 1.0);
    objective(2, true);
  }
  setInt("algorithm", p.algorithm);
  setInt(p.option, p.value);
  setInt("outlev", 1);
  EXPECT_EQ(countOf(solve(p.algorithm >= 3 ? 0 : -600), p.warning), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionFixTest,
    ::testing::Values(
        FixCase{"MuRuleForInteriorCg", true, 2, "bar_murule", 4,
                "WARNING: Option bar_murule=4 not valid for Interior/CG algorithm.\n"
                "         Switching to bar_murule=1.\n"},
        FixCase{"WeakWolfeConstrained", true, 1, "linesearch", 3,
                "WARNING:  The weak Wolfe linesearch option is currently only available for\n"
                "          unconstrained models. Changing 'linesearch' from 3 to AUTO.\n"},
        FixCase{"WeakWolfeInteriorCg", false, 2, "linesearch", 3,
                "WARNING:  The weak Wolfe linesearch option is currently only available for\n"
                "          the Interior/Direct algorithm. Changing 'linesearch' from 3 to AUTO.\n"},
        FixCase{"ConicForInteriorCg", true, 2, "bar_conic_enable", 1,
                "WARNING: Option bar_conic_enable=1 not valid for algorithm=2.\n"
                "         Switching to bar_conic_enable=0.\n"},
        FixCase{"PreconditionerForActiveSet", true, 3, "cg_precond", 1,
                "WARNING: Preconditioner only available for Interior-Point algorithms.\n"
                "         Turning off preconditioner (precond=0).\n"}),
    [](const ::testing::TestParamInfo<FixCase> &info) { return std::string(info.param.name); });

TEST_F(SetupTest, FixedOptionValuesPersistIntoTheNextSolve) {
  vars(2, 0.0, 10.0, 1.0);
  objective(2, true);
  sumConstraint(2, 1.0, kHugeBound);
  setInt("algorithm", 2);
  setInt("bar_murule", 4);
  setInt("bar_conic_enable", 1);
  solve();
  EXPECT_EQ(h->barMuruleUsed, 1);
  EXPECT_EQ(h->barConicEnableUsed, 0);
  EXPECT_EQ(h->bar_conic_enable, 1);
  EXPECT_EQ(h->bar_murule, 4);
  EXPECT_EQ(h->xtolItersUsed, 3);
}

// An AUTO option keeps its value through a solve, so that every re-solve of the context resolves
// it again; the choice goes to the value in effect.
struct AutoCase {
  const char *name;
  const char *option;
  int autoValue;
  int32_t OBX_context::*used;
  int resolved;
};

class AutoKeptTest : public SetupTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoKeptTest, OptionStaysAutoAcrossSolves) {
  const AutoCase &c = GetParam();
  vars(2, 0.0, 10.0, 1.0);
  objective(2, true);
  sumConstraint(2, 1.0, kHugeBound);
  setInt(c.option, c.autoValue);
  for (int pass = 0; pass < 2; pass++) {
    solve();
    int value = 12345;
    ASSERT_EQ(OB_get_int_param_by_name(h, c.option, &value), 0);
    EXPECT_EQ(value, c.autoValue) << "solve " << pass;
    EXPECT_EQ(h.get()->*c.used, c.resolved) << "solve " << pass;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, AutoKeptTest,
    ::testing::Values(AutoCase{"xtolIters", "xtol_iters", 0, &OBX_context::xtolItersUsed, 3},
                      AutoCase{"barConicEnable", "bar_conic_enable", -1,
                               &OBX_context::barConicEnableUsed, 0}),
    [](const ::testing::TestParamInfo<AutoCase> &info) { return std::string(info.param.name); });

// The count of nonlinear constraints that the restart triggers read does not depend on what the
// set-up prints: x0 x1 >= 2 and x0 + x1 <= 1 give one at every output level.
class NonlinearCountTest : public SetupTest, public ::testing::WithParamInterface<int> {};

TEST_P(NonlinearCountTest, IsFormedAtEveryOutputLevel) {
  vars(2, 0.0, 10.0, 1.0);
  objective(2, false);
  sumConstraint(2, -kHugeBound, 1.0);
  int index = 0;
  ASSERT_EQ(OB_add_cons(h, 1, &index), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, index, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, index, 2.0), 0);
  setInt("outlev", GetParam());
  solve();
  EXPECT_EQ(h->nonlinConsCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, NonlinearCountTest, ::testing::Values(0, 3),
                         [](const auto &info) { return "Outlev" + std::to_string(info.param); });

// The weak Wolfe warning is printed even in a quiet set-up, which prints nothing else.
TEST_F(DriverTest, WeakWolfeWarningIgnoresAQuietSetup) {
  const double x0[2] = {1.0, 2.0};
  define(x0);
  setInt("linesearch", 3);
  setInt("algorithm", 2);
  ctx->quietSetup = 1;
  solve();
  EXPECT_EQ(countOf(probe.text, "          unconstrained models. Changing 'linesearch' from 3 to AUTO.\n"), 1);
  EXPECT_THAT(probe.text, Not(HasSubstr("linesearch:")));
  EXPECT_EQ(ctx->linesearchUsed, 0);
}

// A start point on its bounds is moved inside; with honorbnds AUTO a move that makes the
// constraint violation grow is undone silently. Variable 2 is free and kept infeasible by
// x2 >= 1, so the start point is infeasible whatever happens to x0 and x1.
struct ShiftCase {
  const char *name;
  double sumUp;     // x0 + x1 <= sumUp
  double expected;  // x0 after the set-up
  bool reported;
};

class ShiftTestedTest : public SetupTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTestedTest, Start) {
  const ShiftCase &p = GetParam();
  vars(3, 0.0, 10.0, 0.0);
  ASSERT_EQ(OB_set_var_lobnd(h, 2, -kHugeBound), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 2, kHugeBound), 0);
  objective(3, true);
  sumConstraint(2, -kHugeBound, p.sumUp);
  int index = 0;
  ASSERT_EQ(OB_add_cons(h, 1, &index), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, index, 2, 1.0), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, index, 1.0), 0);
  setInt("presolve", 0);
  const std::string text = solve();
  EXPECT_DOUBLE_EQ(h->app_x[0], p.expected);
  EXPECT_EQ(h->app_x[2], 0.0);
  EXPECT_EQ(countOf(text, "Ombrix shifted start point further inside bounds (2 variables).\n"),
            p.reported ? 1 : 0);
  EXPECT_THAT(text, Not(HasSubstr("satisfy bounds")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftTestedTest,
    ::testing::Values(ShiftCase{"KeptWhenViolationStays", 5.0, 0.99, true},
                      ShiftCase{"UndoneWhenViolationGrows", 0.5, 0.0, false}),
    [](const ::testing::TestParamInfo<ShiftCase> &info) { return std::string(info.param.name); });

// shiftStartPoint on one variable without scaling, honour bounds 1.
struct PointCase {
  const char *name;
  double lo, up, x;
  int warmStart;
  double expected;
  int moved;
};

class ShiftStartPointTest : public ::testing::TestWithParam<PointCase> {
 protected:
  void SetUp() override { ctx = OBX_new_puts(OutputCapture::callback, &out); }
  void TearDown() override { OBX_free(&ctx); }
  OutputCapture out;
  OBX_context *ctx = nullptr;
};

TEST_P(ShiftStartPointTest, Moves) {
  const PointCase &p = GetParam();
  ctx->strat_warm_start = p.warmStart;
  double x = p.x;
  const int32_t honor = 1;
  EXPECT_EQ(shiftStartPoint(ctx, 1, &x, &p.lo, &p.up, &honor), p.moved);
  EXPECT_NEAR(x, p.expected, 1e-15);  // a few operations on values near 1
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftStartPointTest,
    ::testing::Values(PointCase{"WideBoxLower", 0.0, 10.0, 0.0, 0, 0.99, 1},
                      PointCase{"NarrowBoxLower", 0.0, 1.5, 0.0, 0, 0.675, 1},
                      PointCase{"NarrowBoxUpper", 0.0, 1.5, 1.5, 0, 0.825, 1},
                      PointCase{"WarmStartLower", 0.0, 1.9, 0.0, 1, 1e-4, 1},
                      PointCase{"WarmStartTinyBox", 0.0, 1e-4, 0.0, 1, 1e-5, 1},
                      PointCase{"WideBoxUpper", 0.0, 10.0, 10.0, 0, 9.01, 1},
                      PointCase{"WithinToleranceOfLower", 0.0, 10.0, 5e-5, 0, 0.99, 1},
                      PointCase{"InsideStays", 0.0, 10.0, 0.5, 0, 0.5, 0},
                      PointCase{"BelowLowerOnly", 1.0, kHugeBound, -3.0, 0, 1.99, 1},
                      PointCase{"AboveUpperOnly", -kHugeBound, 2.0, 7.0, 0, 1.01, 1},
                      PointCase{"FixedGoesToItsValue", 3.0, 3.0, 2.0, 0, 3.0, 1},
                      PointCase{"FreeStays", -kHugeBound, kHugeBound, 2.0, 0, 2.0, 0}),
    [](const ::testing::TestParamInfo<PointCase> &info) { return std::string(info.param.name); });

TEST_F(ShiftStartPointTest, IneligibleComponentsStay) {
  double x = 0.0;
  const double lo = 0.0, up = 10.0;
  const int32_t honor = 0;
  EXPECT_EQ(shiftStartPoint(ctx, 1, &x, &lo, &up, &honor), 0);
  EXPECT_EQ(x, 0.0);
}

}  // namespace
