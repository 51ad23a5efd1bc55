// The barrier Hessian: user Hessians with undefined entries, user and finite-difference
// products, the stored-Hessian product with the barrier blocks, and the barrier diagonal.

#include <math.h>

#include <string>
#include <vector>

#include "barrier/barrier_step.h"
#include "core/memory.h"
#include "presolve/presolve_fixture.h"
#include "support/product_model.h"
#include "support/context_fixture.h"

namespace {

// Each test works on the context handed to it inside solve(). It calls setup first, which fills
// the barrier arrays by hand, then picks the Hessian option and calls the evaluation or the
// product directly. The point is x = 0 with slack 1 and multiplier 1, so expected values can be
// worked out on paper.
class BarrierHessian : public PresolveModelTest {
 protected:
  void SetUp() override {
    addVars({-10, -10}, {10, 10}, {0, 0});
    addProductModel(h, &record, &cb);
  }
  // Internal problem and a barrier layout [x0 x1 | s0] with one slack row.
  void setup(OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    // Any value other than 5 serves to show the change that an undefined product makes.
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    ctx->barNumVars = 2;
    ctx->barLength = 3;
    ctx->barNumSlacks = ctx->barNumTerms = 1;
    ctx->barNumRows = ctx->lambdaLength = 1;
    ctx->barEqJacNnz = 0;
    vec(ctx, &ctx->barX, {0, 0, 1});
    vec(ctx, &ctx->barLambda, {1});
    // The slack entries follow the scaled form: the gradient holds -mu (here mu = 0.1) and the
    // Jacobian holds minus the slack, -1 for s0 = 1.
    vec(ctx, &ctx->barGrad, {0, 0, -0.1});
    vec(ctx, &ctx->barJacVal, {0, 0, -1});
    vec(ctx, &ctx->barSigma, {0});
    vec(ctx, &ctx->barSlackOverLambda, {0});
    vec(ctx, &ctx->barFdGradSaved, {0, 0});
    vec(ctx, &ctx->barFdGradPerturbed, {0, 0});
    vec(ctx, &ctx->barVarLo, {-1e30, -1e30});
    vec(ctx, &ctx->barVarUp, {1e30, 1e30});
    allocIntArray(ctx, &ctx->barRowOfCon, 1);
    allocIntArray(ctx, &ctx->barIsUpper, 1);
    ctx->barRowOfCon[0] = 0;
    ctx->barIsUpper[0] = 0;
  }
  // The list's length fixes the size of the array, so it has to agree with the layout counts set
  // in setup: 3 for a full point, 1 for a per-term array.
  static void vec(OBX_context *ctx, double **p, std::vector<double> v) {
    allocDoubleArray(ctx, p, v.size());
    std::copy(v.begin(), v.end(), *p);
  }
  EvalCallback *cb = nullptr;
  ProductModelRecord record;
};

struct HessWarnCase {
  const char *name;
  int32_t outlev;
  bool warned;
};
class UndefinedBarrierHessian : public BarrierHessian,
                                public ::testing::WithParamInterface<HessWarnCase> {};

// An undefined entry is not fatal here: the evaluation returns 0, puts zero in place of that entry
// and keeps the defined one (2). The output level decides only whether the warning appears.
TEST_P(UndefinedBarrierHessian, EntryBecomesZeroAndTheSolveGoesOn) {
  solve([&](OBX_context *ctx) {
    setup(ctx);
    ctx->hessoptUsed = 1;
    ctx->outlev = GetParam().outlev;
    // Drops the text printed so far, so the search below sees only what this evaluation prints.
    h.takeOutput();
    EXPECT_EQ(barrierEvalHessian(ctx, EVALH, ctx->barX, ctx->barLambda, ctx->barSigma), 0);
    EXPECT_EQ(ctx->hess[0], 0.0);
    EXPECT_EQ(ctx->hess[1], 2.0);
    const std::string text = h.takeOutput();
    const std::string warning =
        "\nWARNING: Hessian element hess[0] corresponding to\n"
        "       Row Index           0, Column Index         0,\n"
        "       is undefined at the current point.\n"
        "       Setting this Hessian component to 0.\n";
    EXPECT_EQ(text.find(warning) != std::string::npos, GetParam().warned) << text;
  });
}

INSTANTIATE_TEST_SUITE_P(Outlev, UndefinedBarrierHessian,
                         ::testing::Values(HessWarnCase{"Four", 4, true},
                                           HessWarnCase{"Three", 3, false}),
                         [](const ::testing::TestParamInfo<HessWarnCase> &i) {
                           return std::string(i.param.name);
                         });

// With isQP set and one evaluation already counted, the values come from app_hess. A call to the
// user's function would give 0 and 2, as in the test above, so -3 and -5 show that none was made.
TEST_F(BarrierHessian, ConstantHessianIsMappedAgainWithoutACall) {
  solve([&](OBX_context *ctx) {
    setup(ctx);
    ctx->hessoptUsed = 1;
    ctx->isQP = 1;
    ctx->numHEvals = 1;
    ctx->app_objGoal = 1;  // maximize: every re-map is negated
    ctx->app_hess[0] = 3.0;
    ctx->app_hess[1] = 5.0;
    // The second pass checks that app_hess itself is not negated in place; otherwise the signs
    // would flip back to 3 and 5.
    for (int pass = 0; pass < 2; pass++) {
      EXPECT_EQ(barrierEvalHessian(ctx, EVALH, ctx->barX, ctx->barLambda, ctx->barSigma), 0);
      EXPECT_EQ(ctx->hess[0], -3.0);
      EXPECT_EQ(ctx->hess[1], -5.0);
    }
    // In the feasibility phase the result is zero even though app_hess still holds 3 and 5.
    ctx->feasPhaseActive = 1;
    EXPECT_EQ(barrierEvalHessian(ctx, EVALH, ctx->barX, ctx->barLambda, ctx->barSigma), 0);
    EXPECT_EQ(ctx->hess[0], 0.0);
    EXPECT_EQ(ctx->hess[1], 0.0);
  });
}

// Unlike an undefined element of a full Hessian, an undefined element of a user product ends the
// solve: the call returns 1 and sets the return code and status. The matrix arguments are null
// with a count of 0 because nothing is stored in this mode.
TEST_F(BarrierHessian, UndefinedUserProductEndsWith502) {
  solve([&](OBX_context *ctx) {
    setup(ctx);
    ctx->hessoptUsed = 5;
    ctx->outlev = 1;
    h.takeOutput();
    const double sigma[1] = {0.5}, v[3] = {1, 0, 4};
    // The 9s are filler, so an element the product failed to write would show.
    double hv[3] = {9, 9, 9};
    EXPECT_EQ(hessVecProduct(ctx, 0, 2, 1, 0, nullptr, nullptr, nullptr, nullptr, sigma,
                             ctx->barX, ctx->barLambda, v, hv),
              1);
    EXPECT_EQ(ctx->returnCode, -502);
    EXPECT_EQ(ctx->status, 5);
    // The slack part is sigma times v: 0.5 * 4 = 2.
    EXPECT_EQ(hv[2], 2.0);  // the product is still formed
    EXPECT_NE(h.takeOutput().find("ERROR: Hessian-vector element Hv[0] undefined at current "
                                  "point.\n       No further progress can be made.\n"),
              std::string::npos);
  });
}

TEST_F(BarrierHessian, FiniteDifferenceProductOfTheLagrangian) {
  solve([&](OBX_context *ctx) {
    setup(ctx);
    ctx->hessoptUsed = 4;
    const double sigma[1] = {0.5}, v[3] = {1, 0, 4};
    double hv[3] = {9, 9, 9};
    EXPECT_EQ(hessVecProduct(ctx, 0, 2, 1, 0, nullptr, nullptr, nullptr, nullptr, sigma,
                             ctx->barX, ctx->barLambda, v, hv),
              0);
    EXPECT_EQ(ctx->returnCode, 0);
    // The slack 1 in barX does not enter the norm; if it did, the step would be 2e-7.
    EXPECT_EQ(record.gradientX0, 1e-7);  // step (1 + ||x||) 1e-7 at x = 0
    // Hessian of f - lambda c: [[2, -1], [-1, 2]] times (1, 0); the slack block sigma v.
    EXPECT_NEAR(hv[0], 2.0, 1e-6);
    EXPECT_NEAR(hv[1], -1.0, 1e-6);
    EXPECT_EQ(hv[2], 2.0);
  });
}

// ---- Without callbacks ----

class BarrierBlocks : public ContextTest {};

// The stored part gives 4*1 + 1*2 = 6 and 1*1 + 3*2 = 7, so the off-diagonal entry, stored once,
// acts on both rows. The added variable has no curvature, so its 7 gives 0. The slack and bound
// blocks give 2*3 = 6 and 5*4 = 20.
TEST_F(BarrierBlocks, StoredProductWithAddedVariablesAndBounds) {
  // n = 2, one added variable, one slack row and one bound: x = [x0 x1 e | s | b].
  ctx->n = 2;
  ctx->hessoptUsed = 1;
  ctx->barNumVars = 3;
  ctx->barLength = 5;
  ctx->barNumSlacks = 1;
  ctx->barNumBounds = 1;
  const std::vector<double> vals{4, 1, 3};  // [[4, 1], [1, 3]] by rows, upper triangle
  const std::vector<int64_t> starts{0, 2, 3};
  const std::vector<int32_t> cols{0, 1, 1};
  const std::vector<double> sigma{2, 5}, v{1, 2, 7, 3, 4}, x(5, 1.0), lambda(2, 1.0);
  std::vector<double> hv(5, 9.0);
  EXPECT_EQ(hessVecProduct(ctx, 0, 2, 2, 3, vals.data(), nullptr, starts.data(), cols.data(),
                           sigma.data(), x.data(), lambda.data(), v.data(), hv.data()),
            0);
  EXPECT_EQ(hv, (std::vector<double>{6, 7, 0, 6, 20}));
}

// Sigma is s * lambda, 2 * 3 = 6 for the first term. The products 0 and -4 are not positive and
// become 2^-52, which keeps later divisions by Sigma finite.
TEST_F(BarrierBlocks, BarrierDiagonalIsFloored) {
  // Terms (s, lambda): (2, 3), (1, 0), (4, -1).
  ctx->barNumVars = 1;
  ctx->barLength = 4;
  ctx->barNumSlacks = 1;
  ctx->barNumBounds = 2;
  ctx->barNumTerms = 3;
  ctx->lambdaLength = 3;
  allocDoubleArray(ctx, &ctx->barX, 4);
  for (double **p : {&ctx->barLambda, &ctx->barSigma, &ctx->barSlackOverLambda, &ctx->barRowTerm})
    allocDoubleArray(ctx, p, 3);
  const double x[4] = {0, 2, 1, 4}, l[3] = {3, 0, -1};
  std::copy(x, x + 4, ctx->barX);
  std::copy(l, l + 3, ctx->barLambda);
  barrierTermDiagonal(ctx);
  EXPECT_EQ(ctx->barSigma[0], 6.0);
  EXPECT_EQ(ctx->barSigma[1], 2.220446049250313e-16);
  EXPECT_EQ(ctx->barSigma[2], 2.220446049250313e-16);
  EXPECT_DOUBLE_EQ(ctx->barSlackOverLambda[0], 2.0 / 3.0);
  EXPECT_EQ(ctx->barSlackOverLambda[1], ldexp(1.0, 52));
  // The multiplier has its own floor of 2^-52 in s / lambda, so this is 4 * 2^52. Dividing s^2 by
  // the floored Sigma would give 16 * 2^52 instead.
  EXPECT_EQ(ctx->barSlackOverLambda[2], 4.0 * ldexp(1.0, 52));
  // The KKT system's row terms s^2 / Sigma.
  EXPECT_DOUBLE_EQ(ctx->barRowTerm[0], 4.0 / 6.0);
}

}  // namespace
