// The solve start: perturbed retries at an undefined start point, the choice between the
// first start point and the one recomputed after presolve, and the final copies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>

#include "driver_fixture.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// The objective is undefined (NaN) for the first `undefined` function evaluations.
struct RetryCase {
  const char *name;
  int undefined;
  int objGoal;
  int code;
  int evaluations;
  double obj;  // reported objective when every retry fails
};

class PerturbedRetryTest : public DriverTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(PerturbedRetryTest, StartPoint) {
  const RetryCase &p = GetParam();
  const int undefined = p.undefined;
  probe.objective = [undefined](int call, const double *x) {
    return call <= undefined ? NAN : x[0] + x[1];
  };
  define(kStart, p.objGoal);
  stopAfterBarrierEntry();
  EXPECT_EQ(solve(), p.code);
  // The entry's evaluation, the start's, then at most ten perturbed points.
  EXPECT_EQ(probe.fcCalls, p.evaluations);
  EXPECT_EQ(countOf(probe.text,
                    "WARNING: Could not evaluate objective or constraints at the initial point.\n"
                    "         Trying perturbed initial points.\n"),
            1);
  const std::vector<double> &last = probe.points.back();
  EXPECT_EQ(x[0], last[0]);
  EXPECT_EQ(x[1], last[1]);
  if (p.code == -502) {
    EXPECT_THAT(probe.text,
                HasSubstr("ERROR: Could not evaluate objective or constraints at the initial point.\n"
                          "       Objective function undefined at the initial point.\n"
                          "       Please try a different initial point.\n"));
    EXPECT_EQ(obj, p.obj);
    EXPECT_EQ(ctx->inputError, 0);
  } else {
    EXPECT_THAT(probe.text, Not(HasSubstr("ERROR: Could not evaluate")));
    EXPECT_EQ(obj, last[0] + last[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Retries, PerturbedRetryTest,
    ::testing::Values(RetryCase{"SixthRetrySucceeds", 7, 0, -600, 8, 0.0},
                      RetryCase{"AllFailMinimizing", 1000, 0, -502, 12, DBL_MAX},
                      RetryCase{"AllFailMaximizing", 1000, 1, -502, 12, -DBL_MAX}),
    [](const ::testing::TestParamInfo<RetryCase> &info) { return std::string(info.param.name); });

TEST_F(DriverTest, UserStopDuringTheRetriesEndsThemAndMarksTheContext) {
  probe.objective = [](int, const double *) { return NAN; };
  probe.stopAtCall = 4;
  define(kStart);
  EXPECT_EQ(solve(), -504);
  EXPECT_EQ(probe.fcCalls, 4);
  EXPECT_EQ(ctx->inputError, 1);
  EXPECT_EQ(ctx->solving, 0);
}

// Without a start point the solve computes one, and another inside the bounds presolve
// tightened; the second is kept unless its merit (1e6 * infeasibility + objective) is worse.
struct SecondStartCase {
  const char *name;
  double secondObjective;
  bool keepsSecond;
};

class SecondStartTest : public DriverTest, public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStartTest, ChoosesByMerit) {
  const SecondStartCase &p = GetParam();
  const double second = p.secondObjective;
  probe.objective = [second](int call, const double *) { return call == 2 ? second : 0.0; };
  setInt("outlev", 2);
  define(nullptr);
  stopAfterBarrierEntry();
  EXPECT_EQ(solve(), -600);
  EXPECT_THAT(probe.text, HasSubstr("No start point provided -- Ombrix computing one.\n\n"));
  // Evaluation 1 is the first point, evaluation 2 the recomputed one.
  EXPECT_EQ(obj, p.keepsSecond ? second : 0.0);
  const std::vector<double> &chosen = probe.points[p.keepsSecond ? 1 : 0];
  EXPECT_EQ(x[0], chosen[0]);
  EXPECT_EQ(x[1], chosen[1]);
  // A restored first point is evaluated again by the solve start.
  EXPECT_EQ(probe.fcCalls, p.keepsSecond ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(
    Points, SecondStartTest,
    ::testing::Values(SecondStartCase{"BetterSecondIsKept", -1e12, true},
                      SecondStartCase{"WorseSecondIsUndone", 1e12, false}),
    [](const ::testing::TestParamInfo<SecondStartCase> &info) {
      return std::string(info.param.name);
    });

}  // namespace
