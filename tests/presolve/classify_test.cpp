// Classification of the internal problem and the convexity decision it makes.
#include <float.h>

#include "eval/convexity.h"
#include "presolve/presolve_fixture.h"

namespace {

// Index of the integer parameter that takes each case's convexOption.
constexpr int kConvex = 1114;

// One model and its expected outcome. Objective and constraint choose which terms are added, and
// the last five numbers are compared one to one with the context fields after presolveAnalyze. The
// name becomes part of the gtest name, so it must be unique within the suite and hold only
// letters, digits and underscores.
struct ClassCase {
  const char *name;
  int objective;   // 0 none, 1 linear, 2 quadratic x0^2 + x1^2, -2 the same negated
  int maximize;
  int constraint;  // 0 none, 1 linear x0 + x1, 2 quadratic x0^2 + x1^2
  double lo, up;   // constraint bounds
  int convexOption;
  int problemClass, isQP, isQCQP, isConvex, convexityProved;
};

class ClassifyTest : public PresolveModelTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ClassifyTest, ClassFlagsAndConvexity) {
  const ClassCase &c = GetParam();
  addVars({-10, -10}, {10, 10}, {1, 1});
  if (c.objective == 1) {
    ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  }
  if (c.objective == 2 || c.objective == -2) {
    // Dividing by 2.0 turns the case code into the coefficient: 2 gives 1.0 and -2 gives -1.0.
    ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 0, c.objective / 2.0), 0);
    ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 1, c.objective / 2.0), 0);
  }
  if (c.maximize) {
    ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  }
  if (c.constraint == 1) addLinearCon({0, 1}, {1, 1}, c.lo, c.up);
  if (c.constraint == 2) {
    int i = -1;
    ASSERT_EQ(OB_add_con(h, &i), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, i, c.lo), 0);
    ASSERT_EQ(OB_set_con_upbnd(h, i, c.up), 0);
    ASSERT_EQ(OB_add_con_quadratic_term(h, i, 0, 0, 1.0), 0);
    ASSERT_EQ(OB_add_con_quadratic_term(h, i, 1, 1, 1.0), 0);
  }
  ASSERT_EQ(OB_set_int_param(h, kConvex, c.convexOption), 0);
  // An ASSERT inside the lambda returns from the lambda only; the test body after solve() still
  // runs.
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->problemClass, c.problemClass);
    EXPECT_EQ(ctx->isQP, c.isQP);
    EXPECT_EQ(ctx->isQCQP, c.isQCQP);
    EXPECT_EQ(ctx->isConvex, c.isConvex);
    EXPECT_EQ(ctx->convexityProved, c.convexityProved);
  });
}

// x0^2 + x1^2 is convex, so the sense of each row decides the result. Bounded above by 1 it
// describes a disc, which is convex; bounded below it is the outside of one, reported as not
// convex and unproved; as an equality it is a circle, proved not convex. Maximising the negated
// objective equals minimising x0^2 + x1^2, hence convex, while with the convex option at 0 even
// the convex QP ends with both flags 0.
INSTANTIATE_TEST_SUITE_P(
    Problems, ClassifyTest,
    ::testing::Values(
        ClassCase{"LpIsConvexWithoutCheck", 1, 0, 1, 1, DBL_MAX, -1, 1, 0, 0, 1, 1},
        ClassCase{"ConvexQp", 2, 0, 1, 1, DBL_MAX, -1, 0, 1, 0, 1, 1},
        ClassCase{"ConcaveQpMinimised", -2, 0, 1, 1, DBL_MAX, -1, 0, 1, 0, 0, 1},
        ClassCase{"ConcaveQpMaximised", -2, 1, 1, 1, DBL_MAX, -1, 0, 1, 0, 1, 1},
        ClassCase{"QpWithConvexOff", 2, 0, 1, 1, DBL_MAX, 0, 0, 1, 0, 0, 0},
        ClassCase{"QcqpUpperBounded", 1, 0, 2, -DBL_MAX, 1, -1, 0, 0, 1, 1, 1},
        ClassCase{"QcqpLowerBounded", 1, 0, 2, 1, DBL_MAX, -1, 0, 0, 1, 0, 0},
        ClassCase{"QcqpEquality", 1, 0, 2, 1, 1, -1, 0, 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<ClassCase> &info) { return std::string(info.param.name); });

using ClassifyShapeTest = PresolveModelTest;

TEST_F(ClassifyShapeTest, CountsAndShapesOfTheInternalProblem) {
  addVars({-DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX}, {0, 0});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->isUnconstrained, 1);
    EXPECT_EQ(ctx->isBoundConstrained, 0);
    EXPECT_EQ(ctx->numFreeVars, 2);
  });
  ModelContext second;
  int first = -1;
  ASSERT_EQ(OB_add_vars(second, 1, &first), 0);
  const double one = 1.0;
  // The rows x = 1 and x = 2 give two equalities over a single variable, so the equality count 2
  // exceeds the variable count 1.
  for (int k = 0; k < 2; k++) {
    int i = -1;
    ASSERT_EQ(OB_add_con(second, &i), 0);
    ASSERT_EQ(OB_set_con_lobnd(second, i, 1.0 + k), 0);
    ASSERT_EQ(OB_set_con_upbnd(second, i, 1.0 + k), 0);
    ASSERT_EQ(OB_add_con_linear_struct_one(second, 1, i, &first, &one), 0);
  }
  SolveStandIn standIn;
  // This model is not the fixture's h, so the callback is set by hand and makes the presolve
  // bounds itself before the analysis. standIn has to stay in scope until OB_solve has run.
  standIn.onSolve = [](OBX_context *ctx) {
    initPresolveBounds(ctx);
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->numLinEqCons, 2);
    EXPECT_EQ(ctx->numEqCons, 2);
    EXPECT_EQ(ctx->nnzJEq, 2);
    EXPECT_EQ(ctx->moreEqThanVars, 1);
    EXPECT_EQ(ctx->allConsLinear, 1);
  };
  ASSERT_EQ(OB_solve(second), 0);
}

}  // namespace

namespace {

using ConvexityCheckTest = PresolveModelTest;

TEST_F(ConvexityCheckTest, ARemovedQuadraticConstraintLeavesConvexityUnproved) {
  addVars({-10, -10}, {10, 10}, {1, 1});
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  int i = -1;
  ASSERT_EQ(OB_add_con(h, &i), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, i, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, i, 0, 0, 1.0), 0);
  h->debug = 1;
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->isConvex, 1);
    EXPECT_EQ(ctx->conConvexity[0], 1);
    // The first analysis has just found x0^2 <= 1 convex. Marking the row as removed by hand and
    // calling the check directly shows that the result depends on the marks and not only on the
    // functions.
    ctx->conEliminated[0] = 1;
    // Starts at -1 so that a check that never writes the flag can't pass as 0.
    int32_t proved = -1;
    EXPECT_EQ(checkConvexity(ctx, &proved), 0);
    EXPECT_EQ(proved, 0);
  });
  EXPECT_NE(h.takeOutput().find("Starting convexity check...finished.\n"), std::string::npos);
}

}  // namespace
