#include "kkt/precond_projection.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "core/timers.h"
#include "kkt/kkt_test_support.h"
#include "kkt/projected_cg.h"
#include "support/context_fixture.h"

namespace {

// The small layout: M = H + Σ (λ/s) a aᵀ over the slack row 1 (a = (0, 2, −1), λ/s = 2) and the
// bound rows 3 (a = e0, λ/s = 1.5) and 4 (a = −e2, λ/s = 0.4); the single-entry row 2 takes no
// part. Slack components: row 1 at 3, rows 3 and 4 at 4 and 5.
const double kM[3][3] = {{5.5, 1.0, 0.0}, {1.0, 10.0, -3.5}, {0.0, -3.5, 2.4}};
// B = S⁻¹ A_I by rows of B with their slack components.
struct BEntry {
  int slack, col;
  double val;
};
const BEntry kB[] = {{3, 1, 2.0 / 0.4}, {3, 2, -1.0 / 0.4}, {4, 0, 1.0 / 0.2}, {5, 2, -1.0 / 1.5}};

struct PrecondCase {
  std::string name;
  bool equalityEntries;
};

class PrecondTest : public ContextParamTest<PrecondCase> {
 protected:
  void SetUp() override {
    ContextParamTest<PrecondCase>::SetUp();
    setSmallBarrierLayout(ctx);
    ctx->algorithmUsed = 2;
    // Without entries the equality row is empty: its two entries move to the single-entry row.
    if (!GetParam().equalityEntries) ctx->barJacRow[0] = ctx->barJacRow[1] = 2;
  }
};

TEST_P(PrecondTest, ProjectionSolvesTheReducedSystem) {
  const bool dense = GetParam().equalityEntries;
  ASSERT_EQ(buildPrecondProjection(ctx), 0);
  factorPrecondProjection(ctx);
  const PrecondProjection *pp = ctx->cgPrecond;
  EXPECT_EQ(pp->shift, 0.0);
  EXPECT_EQ(pp->denseActive, dense ? 1 : 0);
  EXPECT_EQ(pp->C != nullptr, dense);  // C is never formed without equality entries
  // With memory for every fill entry the factor reproduces M.
  double L[3][3] = {};
  for (int j = 0; j < 3; j++) {
    L[j][j] = pp->lDiag[j];
    for (int64_t e = pp->lColPtr[j]; e < pp->lColPtr[j + 1]; e++)
      L[pp->lRows[e - 1] - 1][j] = pp->lValues[e - 1];
  }
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double s = 0.0;
      for (int k = 0; k < 3; k++) s += L[i][k] * L[j][k];
      EXPECT_NEAR(s, kM[i][j], 1e-13) << i << "," << j;
    }
  const std::vector<double> r{1.0, 2.0, 3.0, 0.5, -1.0, 2.0};
  std::vector<double> g(6, 7.0);
  applyPrecondProjection(ctx, r.data(), g.data());
  // b = r_x + Bᵀ r_s; M g_x − b lies in the span of the equality row (1, 1, 0) and g_x in its
  // null space, or M g_x = b without the dense part.
  double b[3] = {r[0], r[1], r[2]};
  for (const BEntry &e : kB) b[e.col] += e.val * r[e.slack];
  double res[3];
  for (int i = 0; i < 3; i++) {
    res[i] = -b[i];
    for (int j = 0; j < 3; j++) res[i] += kM[i][j] * g[j];
  }
  EXPECT_NEAR(res[2], 0.0, 1e-12);
  if (dense) {
    EXPECT_NEAR(res[0], res[1], 1e-12);
    EXPECT_NEAR(g[0] + g[1], 0.0, 1e-12);
  } else {
    EXPECT_NEAR(res[0], 0.0, 1e-12);
    EXPECT_NEAR(res[1], 0.0, 1e-12);
  }
  // g_s = B g_x.
  double gs[6] = {};
  for (const BEntry &e : kB) gs[e.slack] += e.val * g[e.col];
  for (int s = 3; s < 6; s++) EXPECT_NEAR(g[s], gs[s], 1e-12) << s;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrecondTest,
                         ::testing::Values(PrecondCase{"WithEqualityRow", true},
                                           PrecondCase{"EmptyEqualityRow", false}),
                         [](const ::testing::TestParamInfo<PrecondCase> &i) { return i.param.name; });

class PrecondFailureTest : public ContextTest {};

// A work array too small for the QR of C makes it fail: message and the internal-error exit.
TEST_F(PrecondFailureTest, DenseQrFailureEndsTheSolve) {
  setSmallBarrierLayout(ctx);
  ctx->algorithmUsed = 2;
  ASSERT_EQ(buildPrecondProjection(ctx), 0);
  ctx->cgPrecond->qrWorkSize = 1;
  const int32_t rc = guardedCall(ctx, [&] {
    factorPrecondProjection(ctx);
    return 0;
  });
  EXPECT_EQ(rc, -600);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_NE(out.text.find("***** Dense QR in preconditioner projection failed with status -8\n"),
            std::string::npos);
}

int32_t unitHessVec(OBX_context *ctx, void *, const double *p, double *h) {
  for (int32_t i = 0; i < ctx->barLength; i++) h[i] = p[i];
  return 0;
}

class PrecondCgTest : public ContextTest {};

// The preconditioned run needs no augmented system (none is factored here): every direction it
// takes, and so the step, keeps the equality row and the slack relation.
TEST_F(PrecondCgTest, StepKeepsTheEqualityRowAndTheSlackRelation) {
  setSmallBarrierLayout(ctx);
  ctx->algorithmUsed = 2;
  ctx->cg_precond = 1;
  cpuTimerStart(ctx->timers, kCpuSolve);
  wallTimerStart(ctx->timers, kWallSolve);
  ASSERT_EQ(buildPrecondProjection(ctx), 0);
  factorPrecondProjection(ctx);
  int32_t n = ctx->barLength, m = ctx->lambdaLength, status = 0, iters = 0, analysis = 0;
  int64_t nnz = ctx->barJacNnz;
  std::vector<double> rowNorms(m, 1.0), h(n), d(n), d1(n), y(m, 0.0), lambda(m, 0.0);
  const std::vector<double> c{1.0, -2.0, 0.5, 1.0, 0.3, -0.7};
  std::vector<std::vector<double>> nv(6, std::vector<double>(n)), mv(3, std::vector<double>(m)),
      sv(4, std::vector<double>(n + m));
  const CgWorkVectors work{nv[0].data(), nv[1].data(), nv[2].data(), nv[3].data(), nv[4].data(),
                           nv[5].data(), mv[0].data(), mv[1].data(), mv[2].data()};
  const CgOperators ops{unitHessVec, nullptr, nullptr};
  double stopTol = 0.0;
  const int32_t rc = guardedCall(ctx, [&] {
    return projectedCG(ctx, &n, &n, &m, &nnz, ctx->barJacVal, 1e6, ctx->barJacRow,
                       ctx->barJacCol, rowNorms.data(), h.data(), nullptr, d.data(), c.data(),
                       &status, lambda.data(), &ops, &stopTol, d1.data(), &work, y.data(),
                       sv[0].data(), sv[1].data(), sv[2].data(), sv[3].data(), &analysis, &iters);
  });
  ASSERT_EQ(rc, 0);
  EXPECT_GE(iters, 1);
  EXPECT_NE(status, kCgBadStart);
  EXPECT_NEAR(d[0] + d[1], 0.0, 1e-12);
  double ds[6] = {};
  for (const BEntry &e : kB) ds[e.slack] += e.val * d[e.col];
  for (int s = 3; s < 6; s++) EXPECT_NEAR(d[s], ds[s], 1e-12) << s;
}

}  // namespace
