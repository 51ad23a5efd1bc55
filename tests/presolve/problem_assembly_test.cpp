// Assembly of the internal problem: Hessian structure, multiplier layout, the re-solve fast
// path and the conic sign bounds.
#include <float.h>

#include <vector>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "presolve/presolve_fixture.h"
#include "presolve/problem_assembly.h"

namespace {

constexpr int kHessopt = 1008;

using ProblemAssemblyTest = PresolveModelTest;

// x0 is fixed by its bounds; the objective x0 x1 + x1^2 + x1 x2 gives the user entries
// (0,1), (1,1), (1,2), of which the last two stay, shifted by one.
TEST_F(ProblemAssemblyTest, ExactHessianKeepsTheEntriesOfKeptVariablesByRow) {
  addVars({2.5, 0, 0}, {2.5, 10, 10}, {2.5, 1, 1});
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 2, 1.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 1, 1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(ctx->hessoptUsed, 1);
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->n, 2);
    ASSERT_EQ(ctx->nnzH, 2);
    EXPECT_EQ(ctx->hessPatternBorrowed, 0);
    EXPECT_EQ(ctx->hessRowStart[0], 0);
    EXPECT_EQ(ctx->hessRowStart[1], 2);
    EXPECT_EQ(ctx->hessRowStart[2], 2);
    for (int64_t e = 0; e < ctx->app_nnzH; e++) {
      const int a = ctx->app_hessIndexRows[e], b = ctx->app_hessIndexCols[e];
      ctx->app_hess[e] = 10.0 * a + b;
    }
    ctx->status = EVALH;
    toInternalSpace(ctx, ctx->presolveData);
    for (int64_t p = 0; p < ctx->nnzH; p++) {
      EXPECT_EQ(ctx->hessIndexRows[p], 0);
      const int col = ctx->hessIndexCols[p];
      EXPECT_EQ(ctx->hess[p], 10.0 * 1 + (col + 1)) << "entry " << p;
    }
  });
}

TEST_F(ProblemAssemblyTest, QuasiNewtonHessianIsTheDenseUpperTriangle) {
  addVars({0, 0, 0}, {1, 1, 1}, {0, 0, 0});
  ASSERT_EQ(OB_set_int_param(h, kHessopt, 2), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->nnzH, 6);
    const int rows[6] = {0, 0, 0, 1, 1, 2}, cols[6] = {0, 1, 2, 1, 2, 2};
    for (int p = 0; p < 6; p++) {
      EXPECT_EQ(ctx->hessIndexRows[p], rows[p]);
      EXPECT_EQ(ctx->hessIndexCols[p], cols[p]);
    }
    EXPECT_EQ(ctx->hessRowStart[1], 3);
    EXPECT_EQ(ctx->hessRowStart[3], 6);
  });
}

// Nothing removed and the user entries grouped by rows: the internal pattern is the user's, read
// in place, until the user pattern is about to change; then it is a copy of its own.
TEST_F(ProblemAssemblyTest, UnreducedExactHessianReadsTheUserPatternUntilItChanges) {
  addVars({-10, -10, -10}, {10, 10, 10}, {1, 1, 1});
  const int terms[4][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 2}};
  for (const auto &t : terms) ASSERT_EQ(OB_add_obj_quadratic_term(h, t[0], t[1], 1.0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->nnzH, 4);
    ASSERT_EQ(ctx->hessPatternBorrowed, 1);
    EXPECT_EQ(ctx->hessIndexRows, ctx->app_hessIndexRows);
    EXPECT_EQ(ctx->hessIndexCols, ctx->app_hessIndexCols);
    std::vector<int> rows(ctx->app_hessIndexRows, ctx->app_hessIndexRows + 4);
    std::vector<int> cols(ctx->app_hessIndexCols, ctx->app_hessIndexCols + 4);
    ownInternalHessianPattern(ctx);
    EXPECT_EQ(ctx->hessPatternBorrowed, 0);
    EXPECT_NE(ctx->hessIndexRows, ctx->app_hessIndexRows);
    EXPECT_NE(ctx->hessIndexCols, ctx->app_hessIndexCols);
    // The user pattern may now go; the internal one keeps the entries.
    freeIntArray(&ctx->app_hessIndexRows);
    freeIntArray(&ctx->app_hessIndexCols);
    ctx->app_nnzH = 0;
    for (int p = 0; p < 4; p++) {
      EXPECT_EQ(ctx->hessIndexRows[p], rows[p]) << "entry " << p;
      EXPECT_EQ(ctx->hessIndexCols[p], cols[p]) << "entry " << p;
    }
  });
}

// The bound multipliers follow the constraint entries of the split problem.
TEST_F(ProblemAssemblyTest, BoundMultipliersFollowBothHalvesOfARangedRow) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, 5);
  ASSERT_EQ(OB_set_var_dual_init_value(h, 1, 0.7), 0);
  ASSERT_EQ(OB_set_int_param(h, kPresolve, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->m, 2);
    EXPECT_EQ(ctx->lambda[ctx->m + 0], 0.0);
    EXPECT_EQ(ctx->lambda[ctx->m + 1], 0.7);
    EXPECT_EQ(ctx->lambda[1], 0.0);
  });
}

TEST_F(ProblemAssemblyTest, ReusedNodeRelaxationRebuildsOnlyItsVariables) {
  addVars({2.5, 0, 0}, {2.5, 10, 10}, {2.5, 1, 1});
  addLinearCon({0, 1, 2}, {1, 1, 1}, 1, DBL_MAX);
  solve([&](OBX_context *ctx) {
    ctx->resolveMode = 2;  // nothing built yet: the analysis runs, without passes
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->n, 3);
    ctx->modelState = -1;
    ctx->app_x[2] = 4.0;
    ctx->app_xLoPresolve[2] = 3.0;
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->n, 3);
    EXPECT_EQ(ctx->x[2], 4.0);
    EXPECT_EQ(ctx->xLoBnds[2], 3.0);  // the larger of the user and presolve lower bounds
    EXPECT_EQ(ctx->presolveDone, 1);
  });
}

// ‖x2‖ − x0 + 2 x1 ≤ 0 over [−5, 5] implies x0 ≥ −10 and x1 ≤ 2.5, no sign: (−1, −5, 0) is
// feasible. ‖x2‖ − x3 ≤ 0 gives x3 ≥ 0; ‖x2‖ + x4 ≤ −1 gives x4 ≤ −1, of which the sign is
// taken; ‖x2‖ + x3 + x4 ≤ 0 with both free bounds neither.
TEST_F(ProblemAssemblyTest, LinearTermsOfConicConstraintsGetTheSignsTheyImply) {
  constexpr double kInf = 1e20;
  addVars({-5, -5, -5, -kInf, -kInf}, {5, 5, 5, kInf, kInf}, {0, 0, 0, 0, 0});
  const int coords[1] = {0}, l2vars[1] = {2};
  const double l2coefs[1] = {1.0};
  const struct {
    double up;
    std::vector<int> vars;
    std::vector<double> coefs;
  } rows[4] = {{0.0, {0, 1}, {-1.0, 2.0}},
               {0.0, {3}, {-1.0}},
               {-1.0, {4}, {1.0}},
               {0.0, {3, 4}, {1.0, 1.0}}};
  for (const auto &r : rows) {
    int i = -1;
    ASSERT_EQ(OB_add_con(h, &i), 0);
    ASSERT_EQ(OB_set_con_upbnd(h, i, r.up), 0);
    ASSERT_EQ(OB_add_con_L2norm(h, i, 1, 1, coords, l2vars, l2coefs, nullptr), 0);
    ASSERT_EQ(OB_add_con_linear_struct_one(h, static_cast<int>(r.vars.size()), i, r.vars.data(),
                                           r.coefs.data()),
              0);
  }
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(ctx->app_cType[0], 3);
    presolveConicBounds(ctx);
    const double lo[5] = {-5, -5, -5, 0, -kInf}, up[5] = {5, 5, 5, kInf, 0};
    for (int j = 0; j < 5; j++) {
      EXPECT_EQ(ctx->app_xLoTight[j], lo[j]) << "x" << j;
      EXPECT_EQ(ctx->app_xUpTight[j], up[j]) << "x" << j;
    }
  });
}

// Solves whose internal Hessian pattern reads the user pattern in place, with the model grown, the
// least-squares pattern rebuilt or the problem copied between two solves. Each second solve must give the answer of
// a fresh context holding the same model (the sanitizer build catches a pattern read after it
// went).
enum class Between { Nothing, KeptBuild, VariableAdded, Copied };
struct OwnershipCase {
  const char *name;
  bool leastSquares;
  Between between;
};

// x0^2 + 2 x1^2 + 3 x2^2 - x0 - x1 - x2, or the residuals x_j - (j + 1), over [-10, 10]^3.
void defineOwnershipModel(OB_context *ctx, bool leastSquares) {
  ASSERT_EQ(OB_add_vars(ctx, 3, nullptr), 0);
  const double lo[3] = {-10, -10, -10}, up[3] = {10, 10, 10}, x0[3] = {1, 1, 1};
  ASSERT_EQ(OB_set_var_lobnds_all(ctx, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(ctx, up), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(ctx, x0), 0);
  if (leastSquares) {
    ASSERT_EQ(OB_add_rsds(ctx, 3, nullptr), 0);
    for (int j = 0; j < 3; j++) {
      ASSERT_EQ(OB_add_rsd_linear_term(ctx, j, j, 1.0), 0);
      ASSERT_EQ(OB_add_rsd_constant(ctx, j, -(j + 1.0)), 0);
    }
    return;
  }
  for (int j = 0; j < 3; j++) {
    ASSERT_EQ(OB_add_obj_quadratic_term(ctx, j, j, j + 1.0), 0);
    ASSERT_EQ(OB_add_obj_linear_term(ctx, j, -1.0), 0);
  }
}

// A fourth variable in [-10, 10] with the objective term x3.
void addFourthVariable(OB_context *ctx) {
  int j = -1;
  ASSERT_EQ(OB_add_var(ctx, &j), 0);
  ASSERT_EQ(j, 3);
  ASSERT_EQ(OB_set_var_lobnd(ctx, j, -10.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(ctx, j, 10.0), 0);
  ASSERT_EQ(OB_add_obj_linear_term(ctx, j, 1.0), 0);
}

double solvedObjective(OB_context *ctx) {
  EXPECT_EQ(OB_set_int_param_by_name(ctx, "algorithm", 1), 0);
  EXPECT_EQ(OB_set_int_param_by_name(ctx, "outlev", 0), 0);
  EXPECT_EQ(OB_solve(ctx), 0);
  double obj = 0.0;
  EXPECT_EQ(OB_get_obj_value(ctx, &obj), 0);
  return obj;
}

class PatternOwnershipTest : public ::testing::TestWithParam<OwnershipCase> {};

TEST_P(PatternOwnershipTest, SecondSolveGivesTheAnswerOfAFreshContext) {
  const OwnershipCase &c = GetParam();
  const bool extra = c.between == Between::VariableAdded;
  ModelContext fresh;
  defineOwnershipModel(fresh, c.leastSquares);
  if (extra) addFourthVariable(fresh);
  const double expected = solvedObjective(fresh);

  ModelContext h;
  defineOwnershipModel(h, c.leastSquares);
  solvedObjective(h);
  EXPECT_EQ(h->hessPatternBorrowed, 1);
  if (extra) addFourthVariable(h);
  // The re-solve of a node: the internal problem of the last solve is kept.
  if (c.between == Between::KeptBuild) h->resolveMode = 2;
  if (c.between == Between::Copied) {
    // A copy of the solved problem with its internal problem, as a node context gets one.
    OBX_context *dst = newSubContext(nullptr, nullptr, kOwnerMipNode);
    ASSERT_NE(dst, nullptr);
    ASSERT_EQ(guardedCall(dst, [&] { return copyProblemToContext(h, dst, 1, 1); }), 0);
    EXPECT_NEAR(solvedObjective(dst), expected, 1e-6);
    OB_free(&dst);
  }
  EXPECT_NEAR(solvedObjective(h), expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PatternOwnershipTest,
    ::testing::Values(OwnershipCase{"QuadraticSolvedAgain", false, Between::Nothing},
                      OwnershipCase{"QuadraticVariableAdded", false, Between::VariableAdded},
                      OwnershipCase{"QuadraticCopied", false, Between::Copied},
                      OwnershipCase{"QuadraticKeptBuild", false, Between::KeptBuild},
                      OwnershipCase{"LeastSquaresSolvedAgain", true, Between::Nothing},
                      OwnershipCase{"LeastSquaresKeptBuild", true, Between::KeptBuild},
                      OwnershipCase{"LeastSquaresCopied", true, Between::Copied}),
    [](const ::testing::TestParamInfo<OwnershipCase> &info) { return info.param.name; });

}  // namespace
