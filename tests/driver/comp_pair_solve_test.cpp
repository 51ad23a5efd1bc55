// Complementarity pairs in the interior-point method: a pair whose product has no entry in the
// Hessian pattern gets an entry of its own in the barrier Hessian, which carries the pair weight,
// and the solve reaches the known solution.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "barrier/barrier_init.h"
#include "barrier/barrier_step.h"
#include "core/test_hooks.h"
#include "support/model_support.h"

namespace {

// min (x0 − 1)² + (x1 − 2)² over x ≥ 0 with x0 ⟂ x1: the diagonal Hessian has no (0, 1) entry.
// The better of the two local solutions is (0, 2) with objective 1.
void definePairProblem(OB_context *h) {
  const double lo[2] = {0.0, 0.0}, up[2] = {1e20, 1e20}, x0[2] = {0.2, 1.5};
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, x0), 0);
  const int vars[2] = {0, 1};
  const double lin[2] = {-2.0, -4.0}, quad[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, vars, lin), 0);
  ASSERT_EQ(OB_add_obj_quadratic_struct(h, 2, vars, vars, quad), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 5.0), 0);
  const int types[1] = {OB_CCTYPE_VAR}, first[1] = {0}, second[1] = {1};
  ASSERT_EQ(OB_set_compcons(h, 1, types, first, second), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
}

// What the barrier Hessian holds for the pair after the entry and one Hessian evaluation.
struct PairEntry {
  int64_t nnzH = -1, barHessNnz = -1, pos = -1, extra = -1;
  int32_t row = -1, col = -1, colCount0 = -1;
  double value = NAN, weight = NAN;
};
PairEntry seen;

void recordPairEntry(OBX_context *c, int activeSet) {
  if (activeSet || barrierInit(c) != 0) return;
  seen.nnzH = c->nnzH;
  seen.barHessNnz = c->barHessNnz;
  seen.extra = c->compHessExtra;
  seen.pos = c->compPairHessPos[0];
  seen.colCount0 = c->barHessColCount[0];
  if (seen.pos >= 0 && seen.pos < c->barHessNnz) {
    seen.row = c->barHessRow[seen.pos];
    seen.col = c->barHessCol[seen.pos];
    const double sigma = 1.0;
    if (barrierEvalHessian(c, 3, c->barX, c->lambda, &sigma) == 0)
      seen.value = c->barHessVal[seen.pos];
  }
  seen.weight = c->compPenalty;
  c->status = 5;
  c->returnCode = OBX_RC_INTERNAL_ERROR;
}

TEST(CompPairBarrier, PairWithoutHessianEntryGetsOneCarryingItsWeight) {
  ModelContext h;
  definePairProblem(h);
  seen = PairEntry{};
  testHooks.continuousAlgorithm = recordPairEntry;
  OB_solve(h);
  testHooks.continuousAlgorithm = nullptr;
  EXPECT_EQ(seen.nnzH, 2);
  EXPECT_EQ(seen.extra, 1);
  EXPECT_EQ(seen.pos, seen.nnzH);
  EXPECT_EQ(seen.barHessNnz, seen.nnzH + 1);
  EXPECT_EQ(seen.row, 0);
  EXPECT_EQ(seen.col, 1);
  EXPECT_EQ(seen.colCount0, 2);  // its diagonal and the pair
  EXPECT_GT(seen.weight, 0.0);
  EXPECT_EQ(seen.value, seen.weight);
}

TEST(CompPairBarrier, DirectSolveReachesTheKnownSolution) {
  ModelContext h;
  definePairProblem(h);
  EXPECT_EQ(OB_solve(h), 0) << h.takeOutput();
  double obj = NAN, x[2] = {NAN, NAN};
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  ASSERT_EQ(OB_get_var_primal_values_all(h, x), 0);
  EXPECT_NEAR(obj, 1.0, 1e-6);
  EXPECT_NEAR(x[0], 0.0, 1e-6);
  EXPECT_NEAR(x[1], 2.0, 1e-6);
}

// Products by gradient differences carry the pair penalty gradient at the perturbed point too.
TEST(CompPairBarrier, FiniteDifferenceProductsReachTheKnownSolution) {
  ModelContext h;
  definePairProblem(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", 4), 0);
  EXPECT_EQ(OB_solve(h), 0) << h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0, 1e-6);
}

// With switching enabled the CG steps also measure the pair-product sum as one more row of the
// linearized violation (the complementarity-mode normal step on the augmented system).
struct SwitchingCase {
  const char *name;
  int algorithm;
  int switchrule;
};

class CompPairSwitching : public ::testing::TestWithParam<SwitchingCase> {};

TEST_P(CompPairSwitching, ReachesTheKnownSolution) {
  ModelContext h;
  definePairProblem(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_switchrule", GetParam().switchrule), 0);
  EXPECT_EQ(OB_solve(h), 0) << h.takeOutput();
  EXPECT_EQ(h->switchEnabled, 1);
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rules, CompPairSwitching,
                         ::testing::Values(SwitchingCase{"CgModerate", 2, 2},
                                           SwitchingCase{"CgAggressive", 2, 3},
                                           SwitchingCase{"DirectAggressive", 1, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// Quasi-Newton Hessians keep their updates through a run (the CG steps stall on the initial
// matrix otherwise), and a problem with bounds but no general constraints is factored with them.
struct QuasiNewtonCase {
  const char *name;
  int algorithm, hessopt, linsolver;
};

class CompPairQuasiNewton : public ::testing::TestWithParam<QuasiNewtonCase> {};

TEST_P(CompPairQuasiNewton, ReachesTheKnownSolutionQuickly) {
  const QuasiNewtonCase &c = GetParam();
  ModelContext h;
  definePairProblem(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", c.algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", c.hessopt), 0);
  if (c.linsolver != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", c.linsolver), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 100), 0);
  EXPECT_EQ(OB_solve(h), 0) << h.takeOutput();
  double obj = NAN;
  int iters = -1;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  ASSERT_EQ(OB_get_number_iters(h, &iters), 0);
  EXPECT_NEAR(obj, 1.0, 1e-6);
  EXPECT_LE(iters, 30);
}

INSTANTIATE_TEST_SUITE_P(Options, CompPairQuasiNewton,
                         ::testing::Values(QuasiNewtonCase{"DirectLbfgs", 1, 6, 0},
                                           QuasiNewtonCase{"DirectLbfgsQr", 1, 6, 3},
                                           QuasiNewtonCase{"CgLbfgs", 2, 6, 0},
                                           QuasiNewtonCase{"CgBfgs", 2, 2, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// k pairs x_i ⟂ y_i with x_i + y_i ≤ 1, x, y ≥ 0, and the objective
// Σ −(1 + i) x_i − 1.5 y_i (+ Σ (x_i² + y_i²) / 2 with quadratic set): each pair takes one side.
void definePairRows(OB_context *h, int k, bool quadratic) {
  const int n = 2 * k;
  const std::vector<double> lo(n, 0.0), up(n, 1e20);
  ASSERT_EQ(OB_add_vars(h, n, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo.data()), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up.data()), 0);
  std::vector<int> vars(n), first(k), second(k);
  std::vector<double> lin(n);
  for (int j = 0; j < n; j++) {
    vars[j] = j;
    lin[j] = j < k ? -(1.0 + j) : -1.5;
  }
  ASSERT_EQ(OB_add_obj_linear_struct(h, n, vars.data(), lin.data()), 0);
  if (quadratic) {
    const std::vector<double> half(n, 0.5);
    ASSERT_EQ(OB_add_obj_quadratic_struct(h, n, vars.data(), vars.data(), half.data()), 0);
  }
  ASSERT_EQ(OB_add_cons(h, k, nullptr), 0);
  for (int i = 0; i < k; i++) {
    const int pair[2] = {i, k + i};
    const double ones[2] = {1.0, 1.0};
    ASSERT_EQ(OB_set_con_upbnd(h, i, 1.0), 0);
    ASSERT_EQ(OB_add_con_linear_struct_one(h, 2, i, pair, ones), 0);
    first[i] = i;
    second[i] = k + i;
  }
  const std::vector<int> types(k, OB_CCTYPE_VAR);
  ASSERT_EQ(OB_set_compcons(h, k, types.data(), first.data(), second.data()), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
}

// Under L-BFGS the pair terms of the barrier Hessian are part of the KKT matrix: the solve ends
// at the point the exact-Hessian solve reaches, in a number of iterations of the same order.
// (Without them the linear model ends at its other local solution, −1.)
struct LbfgsPairCase {
  const char *name;
  int pairs;
  bool quadratic;
};

class CompPairLbfgs : public ::testing::TestWithParam<LbfgsPairCase> {};

TEST_P(CompPairLbfgs, ReachesTheExactHessianSolution) {
  const LbfgsPairCase &c = GetParam();
  double obj[2] = {NAN, NAN};
  int iters[2] = {-1, -1};
  const int hessopts[2] = {1, 6};
  for (int k = 0; k < 2; k++) {
    ModelContext h;
    definePairRows(h, c.pairs, c.quadratic);
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", hessopts[k]), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 200), 0);
    EXPECT_EQ(OB_solve(h), 0) << "hessopt " << hessopts[k] << "\n" << h.takeOutput();
    ASSERT_EQ(OB_get_obj_value(h, &obj[k]), 0);
    ASSERT_EQ(OB_get_number_iters(h, &iters[k]), 0);
  }
  EXPECT_NEAR(obj[1], obj[0], 1e-6 * fmax(1.0, fabs(obj[0])));
  EXPECT_LE(iters[1], 2 * iters[0]) << "exact: " << iters[0];
}

INSTANTIATE_TEST_SUITE_P(Models, CompPairLbfgs,
                         ::testing::Values(LbfgsPairCase{"OnePairLinear", 1, false},
                                           LbfgsPairCase{"FivePairsQuadratic", 5, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The dense QR path (linsolver 3) takes the pair terms of the barrier Hessian into its reduced
// Hessian for every Hessian option: it ends where the sparse KKT solve ends, in about as many
// iterations. (Without them it stopped near −10.5 or ran out of iterations.)
struct QrPairCase {
  const char *name;
  int hessopt;
  int pairs;
};

class CompPairQr : public ::testing::TestWithParam<QrPairCase> {};

TEST_P(CompPairQr, ReachesTheSparseSolution) {
  const QrPairCase &c = GetParam();
  double obj[2] = {NAN, NAN};
  int iters[2] = {-1, -1};
  const int linsolvers[2] = {0, 3};
  for (int k = 0; k < 2; k++) {
    ModelContext h;
    definePairRows(h, c.pairs, true);
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", c.hessopt), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", linsolvers[k]), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 200), 0);
    EXPECT_EQ(OB_solve(h), 0) << "linsolver " << linsolvers[k] << "\n" << h.takeOutput();
    ASSERT_EQ(OB_get_obj_value(h, &obj[k]), 0);
    ASSERT_EQ(OB_get_number_iters(h, &iters[k]), 0);
  }
  EXPECT_NEAR(obj[1], obj[0], 1e-6 * fmax(1.0, fabs(obj[0])));
  EXPECT_LE(iters[1], iters[0] + 3) << "sparse: " << iters[0];
}

INSTANTIATE_TEST_SUITE_P(
    PairsQuadratic, CompPairQr,
    // The pairs choose between local solutions; with five pairs the dense BFGS matrix leads the
    // two paths to different ones, with seven to the same.
    ::testing::Values(QrPairCase{"Exact", 1, 5}, QrPairCase{"Bfgs", 2, 7},
                      QrPairCase{"Sr1", 3, 5}, QrPairCase{"Lbfgs", 6, 5}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
