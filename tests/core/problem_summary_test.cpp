// Problem characteristics: the counts and the printed block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "core/problem_summary.h"
#include "support/test_constants.h"
#include "support/test_support.h"

namespace {

// Fills the context's fields by hand instead of calling OBX_init_problem, so a test can set up
// just the bounds, types and counts it needs. The results are read from the counters or from the
// captured text.
class ProblemSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new_puts(OutputCapture::callback, &out); }
  // Frees the context before the members are destroyed, so out still exists whenever the context
  // prints, although it is declared after ctx.
  void TearDown() override { OBX_free(&ctx); }

  // lo and up must have the same length, because the variable count is taken from lo alone.
  void variables(const std::vector<double> &lo, const std::vector<double> &up) {
    ctx->app_n = static_cast<int>(lo.size());
    allocDoubleArray(ctx, &ctx->app_xLoBnds, lo.size());
    allocDoubleArray(ctx, &ctx->app_xUpBnds, up.size());
    std::copy(lo.begin(), lo.end(), ctx->app_xLoBnds);
    std::copy(up.begin(), up.end(), ctx->app_xUpBnds);
  }
  void constraints(const std::vector<double> &lo, const std::vector<double> &up,
                   const std::vector<int> &type) {
    // lo, up and type run in parallel; the count again comes from lo.
    ctx->app_m = static_cast<int>(lo.size());
    allocDoubleArray(ctx, &ctx->app_cLoBnds, lo.size());
    allocDoubleArray(ctx, &ctx->app_cUpBnds, up.size());
    allocIntArray(ctx, &ctx->app_cType, type.size());
    std::copy(lo.begin(), lo.end(), ctx->app_cLoBnds);
    std::copy(up.begin(), up.end(), ctx->app_cUpBnds);
    std::copy(type.begin(), type.end(), ctx->app_cType);
  }

  OBX_context *ctx = nullptr;
  OutputCapture out;
};

TEST_F(ProblemSummaryTest, VariablesByBoundKind) {
  // In order: free, fixed, boxed, lower only, upper only, lower only. The second upper bound is
  // one rounding step above 1 and still counts as fixed, while 1.001 is far enough away for a
  // boxed variable.
  variables({-kInf, 1, 1, 0, -kInf, -3}, {kInf, 1 + std::ldexp(1.0, -52), 1.001, kInf, 0, 1e15});
  ctx->bndrange = 1e15;  // an upper bound at bndrange is infinite
  countProblemCharacteristics(ctx);
  EXPECT_EQ(ctx->numVarsFree, 1);
  EXPECT_EQ(ctx->numVarsFixed, 1);
  EXPECT_EQ(ctx->numVarsBoxed, 1);
  EXPECT_EQ(ctx->numVarsLoOnly, 2);
  EXPECT_EQ(ctx->numVarsUpOnly, 1);
}

TEST_F(ProblemSummaryTest, ConstraintsByKindAndBounds) {
  // linear: equality, range, one-sided, unbounded; quadratic: equality, range; general: one-sided
  constraints({1, 0, 0, -kInf, 2, -1, -kInf}, {1, 5, kInf, kInf, 2, 1, 3},
              {1, -1, 1, 1, 2, 2, 0});
  // Types 1 and -1 both count as linear, 2 as quadratic and 0 as general. Equal bounds make an
  // equality; the rest are inequalities, even the row without bounds, which gives 3 linear ones.
  countProblemCharacteristics(ctx);
  EXPECT_EQ(ctx->numLinEq, 1);
  EXPECT_EQ(ctx->numQuadEq, 1);
  EXPECT_EQ(ctx->numNonlinEq, 0);
  EXPECT_EQ(ctx->numLinIneq, 3);
  EXPECT_EQ(ctx->numQuadIneq, 1);
  EXPECT_EQ(ctx->numNonlinIneq, 1);
  // The "all nonlinear" totals join quadratic and general rows: 1 + 0 equalities here and 1 + 1
  // inequalities below. numAllEq adds the linear equality and reaches 2.
  EXPECT_EQ(ctx->numAllNonlinEq, 1);
  EXPECT_EQ(ctx->numAllEq, 2);
  EXPECT_EQ(ctx->numAllNonlinIneq, 2);
  // Rows with two finite, different bounds: the linear [0, 5] and the quadratic [-1, 1]. These
  // rows are also part of the inequality counts above.
  EXPECT_EQ(ctx->numRangeCons, 2);
  EXPECT_EQ(ctx->numNonlinRangeCons, 1);
}

TEST_F(ProblemSummaryTest, IntegersCountOnlyForMixedIntegerProblems) {
  variables({0, 0, 0}, {1, 5, 1});
  allocIntArray(ctx, &ctx->app_varType, 3);
  // Type 2 is binary and 1 is integer. The third entry keeps its value from the allocation and
  // must count as neither.
  ctx->app_varType[0] = 2;
  ctx->app_varType[1] = 1;
  countProblemCharacteristics(ctx);
  EXPECT_EQ(ctx->numBinVars + ctx->numIntVars, 0);
  // Until isMip is set, the types are ignored and both counts stay 0.
  ctx->isMip = 1;
  countProblemCharacteristics(ctx);
  EXPECT_EQ(ctx->numBinVars, 1);
  EXPECT_EQ(ctx->numIntVars, 1);
}

TEST_F(ProblemSummaryTest, CountsAreRecomputed) {
  variables({0, 0}, {0, kInf});
  countProblemCharacteristics(ctx);
  // The first variable turns from fixed into boxed. Counts that added up over calls would still
  // show one fixed variable.
  ctx->app_xUpBnds[0] = 1;
  countProblemCharacteristics(ctx);
  EXPECT_EQ(ctx->numVarsFixed, 0);
  EXPECT_EQ(ctx->numVarsBoxed, 1);
}

TEST_F(ProblemSummaryTest, PrintsBlockWithoutPresolvedColumn) {
  // Without presolve there is no second column, so each line ends after the first number.
  ctx->presolve = 0;
  ctx->app_objGoal = 1;
  ctx->app_objType = 2;
  // One variable bounded below and one free; then a linear equality and a general constraint with
  // only an upper bound.
  variables({0, -kInf}, {kInf, kInf});
  constraints({1, -kInf}, {1, 4}, {1, 0});
  ctx->app_nnzJ = 3;
  ctx->app_nnzH = 2;
  printProblemCharacteristics(ctx);
  // The block is compared as a whole, so the order of the lines, the zero rows and the column
  // widths are all fixed by this test.
  EXPECT_EQ(out.text,
            "\n"
            "Problem Characteristics\n"
            "-----------------------\n"
            "Objective goal:  Maximize\n"
            "Objective type:  quadratic\n"
            "Number of variables:                                  2\n"
            "    bounded below only:                               1\n"
            "    bounded above only:                               0\n"
            "    bounded below and above:                          0\n"
            "    fixed:                                            0\n"
            "    free:                                             1\n"
            "Number of constraints:                                2\n"
            "    linear equalities:                                1\n"
            "    quadratic equalities:                             0\n"
            "    gen. nonlinear equalities:                        0\n"
            "    linear one-sided inequalities:                    0\n"
            "    quadratic one-sided inequalities:                 0\n"
            "    gen. nonlinear one-sided inequalities:            1\n"
            "    linear two-sided inequalities:                    0\n"
            "    quadratic two-sided inequalities:                 0\n"
            "    gen. nonlinear two-sided inequalities:            0\n"
            "Number of nonzeros in Jacobian:                       3\n"
            "Number of nonzeros in Hessian:                        2\n");
}

TEST_F(ProblemSummaryTest, PresolvedColumnShowsTheInternalProblem) {
  // The user's problem: variables bounded below, boxed and fixed, then a quadratic range [0, 2]
  // and a linear equality. Fields with the app_ prefix feed the first column and those without it
  // the presolved one.
  variables({0, 0, 1}, {kInf, 1, 1});
  constraints({0, 1}, {2, 1}, {2, 1});
  ctx->app_numCompCons = 1;
  ctx->app_nnzJ = 4;
  ctx->app_nnzH = 3;
  // Presolve removed the fixed variable and the linear equality.
  ctx->n = 2;
  allocDoubleArray(ctx, &ctx->xLoBnds, 2);
  allocDoubleArray(ctx, &ctx->xUpBnds, 2);
  // Only the upper bounds are written. The expected counts need the allocated lower bounds to be
  // finite and below these values.
  ctx->xUpBnds[0] = kInf;
  ctx->xUpBnds[1] = 1;
  ctx->m = 1;
  allocDoubleArray(ctx, &ctx->cLoBnds, 1);
  allocDoubleArray(ctx, &ctx->cUpBnds, 1);
  allocIntArray(ctx, &ctx->cType, 1);
  ctx->cUpBnds[0] = 2;
  ctx->cType[0] = 2;
  ctx->numCompPairs = 1;
  ctx->nnzJ = 2;
  ctx->nnzH = 3;
  ctx->app_objType = 0;
  printProblemCharacteristics(ctx);
  // rfind with position 0 can match only at the start of the text, so this checks that the output
  // begins with the heading.
  EXPECT_EQ(out.text.rfind("\n"
                           "Problem Characteristics                                 (   Presolved)\n"
                           "-----------------------\n"
                           "Objective goal:  Minimize\n",
                           0),
            0u)
      << out.text;
  // Each line is searched on its own, so its place in the block is not checked here. The fixed
  // variable shows 1 (0), as it is gone from the internal problem.
  for (const char *line : {
           "Objective type:  general\n",
           "Number of variables:                                  3 (           2)\n",
           "    bounded below and above:                          1 (           1)\n",
           "    fixed:                                            1 (           0)\n",
           "    quadratic two-sided inequalities:                 1 (           1)\n",
           "    linear equalities:                                1 (           0)\n",
           "Number of complementarities:                          1 (           1)\n",
           "Number of nonzeros in Jacobian:                       4 (           2)\n",
           "Number of nonzeros in Hessian:                        3 (           3)\n"})
    EXPECT_NE(out.text.find(line), std::string::npos) << line << out.text;
}

TEST_F(ProblemSummaryTest, LinearProgramHessianLine) {
  ctx->presolve = 0;
  // For this class the Hessian line must show 0 and not the 5 entries the user declared.
  ctx->problemClass = 1;
  ctx->app_nnzH = 5;  // the internal Hessian is empty
  printProblemCharacteristics(ctx);
  EXPECT_NE(out.text.find("Number of nonzeros in Hessian:                        0\n"),
            std::string::npos);
}

TEST_F(ProblemSummaryTest, LeastSquaresShowsResiduals) {
  ctx->presolve = 0;
  ctx->isLsq = 1;
  // The residual count and app_nnzRsdJac take the place of the constraint lines and the usual
  // Jacobian count.
  ctx->app_r = 4;
  ctx->app_nnzRsdJac = 6;
  printProblemCharacteristics(ctx);
  EXPECT_NE(out.text.find("Number of residuals:                                  4\n"
                          "Number of nonzeros in Jacobian:                       6\n"),
            std::string::npos);
  EXPECT_EQ(out.text.find("Number of constraints"), std::string::npos);
}

TEST_F(ProblemSummaryTest, MixedIntegerShowsPresolvedColumnOnlyUnderMisqp) {
  variables({0, 0}, {1, 5});
  allocIntArray(ctx, &ctx->app_varType, 2);
  ctx->app_varType[0] = 2;
  ctx->app_varType[1] = 1;
  ctx->isMip = 1;
  printProblemCharacteristics(ctx);
  // mip_method still has its initial value, so a mixed-integer problem prints a single column.
  EXPECT_EQ(out.text.find("Presolved"), std::string::npos);
  EXPECT_NE(out.text.find("Number of binary variables:                           1\n"
                          "Number of integer variables:                          1\n"),
            std::string::npos);
  out.text.clear();
  // Method 3 brings the presolved column back for the same problem.
  ctx->mip_method = 3;
  ctx->n = 2;
  allocIntArray(ctx, &ctx->varEliminated, 2);
  // Eliminating variable 0, the binary one, lowers the presolved binary count to 0 and leaves the
  // integer count at 1.
  ctx->varEliminated[0] = 1;
  printProblemCharacteristics(ctx);
  EXPECT_NE(out.text.find("Number of binary variables:                           1 (           0)\n"
                          "Number of integer variables:                          1 (           1)\n"),
            std::string::npos)
      << out.text;
}

TEST_F(ProblemSummaryTest, WarnsAboutMoreEqualitiesThanVariables) {
  ctx->presolve = 0;
  // Three fixed variables act as equalities: 3 fixed + 3 constraints = 6, which exceeds the 5
  // variables. The third constraint is general, so its kind does not matter.
  variables({1, 2, 3, 0, 0}, {1, 2, 3, kInf, kInf});
  constraints({0, 0, 0}, {0, 0, 0}, {1, 1, 0});
  printProblemCharacteristics(ctx);
  const std::string warning = "\nWARNING: Problem has more equality constraints than variables.\n";
  // Must come first and be fatal: with a shorter text the subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(out.text.size(), warning.size());
  EXPECT_EQ(out.text.substr(out.text.size() - warning.size()), warning);
  out.text.clear();
  ctx->app_xUpBnds[2] = 4;  // 2 fixed + 3 equalities = 5 variables: no warning
  printProblemCharacteristics(ctx);
  EXPECT_EQ(out.text.find("WARNING"), std::string::npos);
}

}  // namespace
