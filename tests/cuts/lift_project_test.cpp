/*
 * Runs CUTSaddLiftProject on small solved relaxations and checks its return code, the LPs it
 * spends, the validity of the stored cuts and that the evaluation state is unchanged. The tests
 * build a Relaxation from a model spec and call solve() first, because the candidates are read
 * from the solved point. Some then call the cut routine directly; others request the cuts with the
 * solve and read liftProjectStatus afterwards. The parameterised suite overwrites an elimination
 * kind between solve and call to drive the -3 return.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cuts/lift_project.h"
#include "cuts/root_cut_models.h"

namespace {

// The user-space evaluation state that the cut construction must leave as it found it.
struct EvalSnapshot {
  // The vectors are deep copies, so later writes to the context's arrays cannot alter a snapshot
  // already taken.
  std::vector<double> x, c, objGrad, jac, internalX, internalC;
  double obj;
  int32_t returnCode, status;
  explicit EvalSnapshot(const OBX_context *ctx)
      : x(ctx->app_x, ctx->app_x + ctx->app_n),
        c(ctx->app_c, ctx->app_c + ctx->app_m),
        objGrad(ctx->app_objGrad, ctx->app_objGrad + ctx->app_n),
        jac(ctx->app_jac, ctx->app_jac + ctx->app_nnzJ),
        internalX(ctx->x, ctx->x + ctx->n),
        internalC(ctx->c, ctx->c + ctx->m),
        obj(ctx->app_obj),
        returnCode(ctx->returnCode),
        status(ctx->status) {}
  bool operator==(const EvalSnapshot &o) const {
    // The comparison is exact, without tolerance: values must be put back, not recomputed to
    // within rounding.
    return x == o.x && c == o.c && objGrad == o.objGrad && jac == o.jac &&
           internalX == o.internalX && internalC == o.internalC && obj == o.obj &&
           returnCode == o.returnCode && status == o.status;
  }
};

int32_t candidatesOf(const OBX_context *ctx) {
  int32_t count = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const double v = ctx->app_x[j];
    // Both distances must exceed 0.01: 2.5 counts, while 2.995 is only 0.005 below its ceiling and
    // does not. An integral value has distance 0 on both sides.
    if (ctx->mipVarTypes[j] != 0 && v - std::floor(v) > 0.01 && std::ceil(v) - v > 0.01) count++;
  }
  return count;
}

TEST(LiftProjectCuts, LinearModelOneLpPerCandidateValidCutsStateKept) {
  Relaxation r(knapsackModel(), false, false);
  ASSERT_EQ(r.solve(), 0);
  const int32_t candidates = candidatesOf(r.get());
  // With no candidate, the LP count below would compare 0 with 0 and prove nothing.
  ASSERT_GE(candidates, 1);
  const EvalSnapshot before(r.get());
  // The counter keeps running across calls, so only the difference belongs to the cut routine.
  const int32_t lps = r->numLpSolves;
  EXPECT_EQ(CUTSaddLiftProject(r.get()), 0);
  EXPECT_EQ(r->numLpSolves - lps, candidates);
  EXPECT_EQ(r->liftProjectCount, candidates);
  r.expectCutsValid(r->liftProjectCount, r->liftProjectCoefs, r->liftProjectRhs);
  EXPECT_TRUE(EvalSnapshot(r.get()) == before);
}

TEST(LiftProjectCuts, RequestedOnTheRelaxationSolve) {
  Relaxation r(knapsackModel(), false, true);
  ASSERT_EQ(r.solve(), 0);
  EXPECT_EQ(r->liftProjectStatus, 0);
  EXPECT_GE(r->liftProjectCount, 1);
  r.expectCutsValid(r->liftProjectCount, r->liftProjectCoefs, r->liftProjectRhs);
}

TEST(LiftProjectCuts, ConvexQuadraticRowLinearisedAtTheDisjunctivePoints) {
  Relaxation r(diskModel(), false, false, 1, false);
  ASSERT_EQ(r.solve(), 0);
  const EvalSnapshot before(r.get());
  const int32_t lps = r->numLpSolves;
  const int32_t code = CUTSaddLiftProject(r.get());
  EXPECT_EQ(code, 0);
  // Up to three LPs per candidate.
  EXPECT_LE(r->numLpSolves - lps, 3 * candidatesOf(r.get()));
  r.expectCutsValid(r->liftProjectCount, r->liftProjectCoefs, r->liftProjectRhs);
  EXPECT_TRUE(EvalSnapshot(r.get()) == before);
}

TEST(LiftProjectCuts, NoCandidateGivesMinusOne) {
  RelaxationSpec s = knapsackModel();
  // Unit coefficients and the integral right-hand side 4 give an integral optimum here, so no
  // variable is fractional.
  s.define = [](OB_context *ctx) {
    EXPECT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
    const double cUp[1] = {4.0};
    EXPECT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
    const int cons[3] = {0, 0, 0};
    const int vars[3] = {0, 1, 2};
    const double coefs[3] = {1.0, 1.0, 1.0};
    EXPECT_EQ(OB_add_con_linear_struct(ctx, 3, cons, vars, coefs), 0);
    const double obj[3] = {-5.0, -2.0, -1.0};
    EXPECT_EQ(OB_add_obj_linear_struct(ctx, 3, vars, obj), 0);
  };
  Relaxation r(s, false, true);
  ASSERT_EQ(r.solve(), 0);
  EXPECT_EQ(r->liftProjectStatus, -1);
}

// A variable fixed by its bounds is eliminated by presolve (kind 1): the cuts cannot be mapped
// back. Substitutions (5) and dropped implied bounds (9) can.
class LiftProjectEliminations : public ::testing::TestWithParam<std::pair<int32_t, bool>> {};

TEST_P(LiftProjectEliminations, OnlyKindsFiveAndNineAreSupported) {
  RelaxationSpec s = knapsackModel();
  // Appends variable 3, continuous and fixed at 1 by equal bounds, so that presolve removes it.
  s.lo.push_back(1.0);
  s.up.push_back(1.0);
  s.types.push_back(0);
  Relaxation r(s, false, false);
  ASSERT_EQ(r.solve(), 0);
  // A negative map entry marks the variable as eliminated; without that its elimination kind would
  // say nothing.
  ASSERT_LT(r->varMapInternal[3], 0);
  // Overwriting the recorded kind lets one model cover each listed kind.
  r->varElimKind[3] = GetParam().first;
  const int32_t code = CUTSaddLiftProject(r.get());
  if (GetParam().second)
    EXPECT_EQ(code, -3);
  else
    EXPECT_NE(code, -3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LiftProjectEliminations,
                         ::testing::Values(std::make_pair(1, true), std::make_pair(2, true),
                                           std::make_pair(3, true), std::make_pair(7, true),
                                           std::make_pair(5, false), std::make_pair(9, false)),
                         [](const ::testing::TestParamInfo<std::pair<int32_t, bool>> &info) {
                           return "Kind" + std::to_string(info.param.first);
                         });

}  // namespace
