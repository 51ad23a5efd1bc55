/*
 * Runs the projected conjugate gradient solver on tiny problems with diagonal Hessians and answers
 * known in advance. TestOperators supplies the Hessian product and an exact projection as
 * callbacks; CgRun turns its dense A into index triplets, owns the vectors and calls projectedCG.
 * A test must fill TestOperators before it builds CgRun, whose constructor reads the sizes and A
 * and keeps a pointer to the object; c and, where needed, lambda are set afterwards. Settings on
 * ctx choose the path: here algorithm 3 goes with one-based indices, algorithms 1 and 2 with
 * zero-based ones.
 */
#include "kkt/projected_cg.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "core/timers.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "support/context_fixture.h"

namespace {

// A diagonal Hessian and a dense A (m x n); the caller's side of projectedCG.
struct TestOperators {
  int32_t n = 0, m = 0;
  std::vector<double> hessDiag;
  std::vector<double> A;  // by rows
  bool failHess = false;
  // Counts calls of project; it also tells the first solve from later ones when the bias is to be
  // added only once.
  int32_t projections = 0;
  // Added to g by the projection: on every solve, or on the first one only.
  std::vector<double> gBias;
  bool biasEverySolve = false;

  // A nonzero return makes projectedCG stop and hand back 1 with the status still kCgRunning, as
  // the HessianProductFails case expects.
  static int32_t hessVec(OBX_context *, void *data, const double *p, double *h) {
    auto *t = static_cast<TestOperators *>(data);
    if (t->failHess) return 1;
    for (int32_t i = 0; i < t->n; i++) h[i] = t->hessDiag[i] * p[i];
    return 0;
  }

  // Exact solution of [I Aᵀ; A 0](g, y) = (b, z): y = (A Aᵀ)⁻¹(A b − z), g = b − Aᵀ y.
  static void project(OBX_context *, void *data, double *g, double *y, const double *b,
                      const double *z, double *, double *, double *, double *) {
    auto *t = static_cast<TestOperators *>(data);
    const int32_t n = t->n, m = t->m;
    // Built afresh on each call, because the elimination below overwrites both M and rhs. With m =
    // 0 they are empty, y is not touched and g becomes a copy of b.
    std::vector<double> M(m * m, 0.0), rhs(m, 0.0);
    for (int32_t i = 0; i < m; i++) {
      for (int32_t k = 0; k < n; k++) rhs[i] += t->A[i * n + k] * b[k];
      rhs[i] -= z[i];
      for (int32_t j = 0; j < m; j++)
        for (int32_t k = 0; k < n; k++) M[i * m + j] += t->A[i * n + k] * t->A[j * n + k];
    }
    // There is no pivoting, so the rows of A must be independent. Two equal rows (1, 1, 0) would
    // give M = [2 2; 2 2], whose second pivot is 2 − 1·2 = 0, and the back substitution would
    // divide by it.
    for (int32_t c = 0; c < m; c++)  // Gaussian elimination, A Aᵀ is positive definite here
      for (int32_t r = c + 1; r < m; r++) {
        const double f = M[r * m + c] / M[c * m + c];
        for (int32_t j = c; j < m; j++) M[r * m + j] -= f * M[c * m + j];
        rhs[r] -= f * rhs[c];
      }
    // Goes from the last row up, since row r needs the y[j] with j > r.
    for (int32_t r = m - 1; r >= 0; r--) {
      double s = rhs[r];
      for (int32_t j = r + 1; j < m; j++) s -= M[r * m + j] * y[j];
      y[r] = s / M[r * m + r];
    }
    for (int32_t k = 0; k < n; k++) {
      g[k] = b[k];
      for (int32_t i = 0; i < m; i++) g[k] -= t->A[i * n + k] * y[i];
    }
    // The test on projections relies on the counter being raised only after this line: it is still
    // 0 during the first solve.
    if (!t->gBias.empty() && (t->biasEverySolve || t->projections == 0))
      for (int32_t k = 0; k < n; k++) g[k] += t->gBias[k];
    t->projections++;
  }
};

// Everything one run needs, sized for n and m.
struct CgRun {
  int32_t n, m;
  int64_t nnz = 0;
  std::vector<double> vals, rowNorms;
  std::vector<int32_t> rows, cols;
  std::vector<double> h, d, c, d1, y, lambda;
  std::vector<std::vector<double>> nvec, mvec, svec;
  CgWorkVectors work{};
  CgOperators ops{};
  int32_t status = 0, iterations = 0, analysis = 0;
  double stopTol = 0.0;

  // oneBased is added to the row and column indices and must suit the algorithm set on ctx. The
  // TestOperators object must outlive the run, because ops keeps its address.
  CgRun(TestOperators &t, int32_t oneBased) : n(t.n), m(t.m) {
    for (int32_t i = 0; i < m; i++) {
      double s = 0.0;
      for (int32_t k = 0; k < n; k++) {
        const double a = t.A[i * n + k];
        // Zeros of A are left out, so A = (1, 1, 0) gives two triplets and a row norm of √2.
        if (a == 0.0) continue;
        vals.push_back(a);
        rows.push_back(i + oneBased);
        cols.push_back(k + oneBased);
        s += a * a;
      }
      rowNorms.push_back(sqrt(s));
    }
    // The count is taken before the padding below, so the extra entry is not part of the matrix.
    // The padding gives data() real storage to point at when m is 0.
    nnz = static_cast<int64_t>(vals.size());
    vals.push_back(0.0);
    rows.push_back(0);
    cols.push_back(0);
    rowNorms.push_back(0.0);
    h.assign(n, 0.0);
    d.assign(n, 0.0);
    c.assign(n, 0.0);
    d1.assign(n, 0.0);
    y.assign(m + 1, 0.0);
    lambda.assign(m + 1, 0.0);
    nvec.assign(6, std::vector<double>(n, 0.0));
    mvec.assign(3, std::vector<double>(m + 1, 0.0));
    svec.assign(4, std::vector<double>(n + m, 0.0));
    // These pointers go into the buffers of nvec and mvec, so those vectors must not be resized
    // after construction, and a copied CgRun would still work on the buffers of its source. The
    // other vectors may be reassigned, since run() takes their data() at the call.
    work = {nvec[0].data(), nvec[1].data(), nvec[2].data(), nvec[3].data(), nvec[4].data(),
            nvec[5].data(), mvec[0].data(), mvec[1].data(), mvec[2].data()};
    ops = {TestOperators::hessVec, TestOperators::project, &t};
  }

  // radiusSq is the squared radius. status is read as well as written: a caller sets kCgResume in
  // it to continue a paused run.
  int32_t run(OBX_context *ctx, double radiusSq) {
    return projectedCG(ctx, &n, &n, &m, &nnz, vals.data(), radiusSq, rows.data(), cols.data(),
                       rowNorms.data(), h.data(), nullptr, d.data(), c.data(), &status,
                       lambda.data(), &ops, &stopTol, d1.data(), &work, y.data(),
                       svec[0].data(), svec[1].data(), svec[2].data(), svec[3].data(), &analysis,
                       &iterations);
  }
};

// The length comes from a, so b must have at least as many entries.
double dot(const std::vector<double> &a, const std::vector<double> &b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); i++) s += a[i] * b[i];
  return s;
}

class CgFixture : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->algorithmUsed = 3;
    cpuTimerStart(ctx->timers, kCpuSolve);
    wallTimerStart(ctx->timers, kWallSolve);
  }
};

struct LimitCase {
  std::string name;
  int32_t maxit, algorithm, n, m;
  int64_t limit;
};

class CgLimitTest : public ContextParamTest<LimitCase> {};

// With n = 10 and m = 4 the expected limits are 6 = n − m for algorithm 1 and twice that, 12, for
// algorithms 2 and 3, whether the option is 0 or −1. A positive option 5 gives 4, yet the
// IterationLimit case below ends with 5 iterations under the same option.
TEST_P(CgLimitTest, IterationLimitFollowsTheOptionAndTheAlgorithm) {
  const LimitCase &c = GetParam();
  ctx->cg_maxit = c.maxit;
  ctx->algorithmUsed = c.algorithm;
  EXPECT_EQ(cgIterationLimit(ctx, c.n, c.m), c.limit);
}

INSTANTIATE_TEST_SUITE_P(Limits, CgLimitTest,
                         ::testing::Values(LimitCase{"OptionFive", 5, 2, 10, 4, 4},
                                           LimitCase{"ZeroDirect", 0, 1, 10, 4, 6},
                                           LimitCase{"AutoDirect", -1, 1, 10, 4, 6},
                                           LimitCase{"AutoCg", -1, 2, 10, 4, 12},
                                           LimitCase{"AutoActiveSet", 0, 3, 10, 4, 12}),
                         [](const ::testing::TestParamInfo<LimitCase> &i) { return i.param.name; });

// result is the return value of projectedCG, while status comes back through its pointer; the two
// differ in meaning, as a time limit returns −1 and a normal end returns 0.
struct StatusCase {
  std::string name;
  std::vector<double> hessDiag;
  std::vector<double> A;  // m rows of hessDiag.size() entries
  std::vector<double> c;
  double radiusSq;
  int32_t maxit;
  double maxtimeCpu;
  bool failHess;
  int32_t status, result, iterations;
};

class CgStatusTest : public ContextParamTest<StatusCase> {};

TEST_P(CgStatusTest, EndsWithTheExpectedStatus) {
  const StatusCase &sc = GetParam();
  ctx->algorithmUsed = 3;
  cpuTimerStart(ctx->timers, kCpuSolve);
  wallTimerStart(ctx->timers, kWallSolve);
  ctx->cg_maxit = sc.maxit;
  ctx->cg_stoptol = 1e-12;
  ctx->maxtime_cpu = sc.maxtimeCpu;
  TestOperators t;
  t.n = static_cast<int32_t>(sc.hessDiag.size());
  // The row count follows from the length of A: 3 entries with n = 3 give one row, an empty A
  // gives none. hessDiag must therefore not be empty.
  t.m = static_cast<int32_t>(sc.A.size()) / t.n;
  t.hessDiag = sc.hessDiag;
  t.A = sc.A;
  t.failHess = sc.failHess;
  CgRun run(t, 1);
  run.c = sc.c;
  EXPECT_EQ(run.run(ctx, sc.radiusSq), sc.result);
  EXPECT_EQ(run.status, sc.status);
  EXPECT_EQ(run.iterations, sc.iterations);
  // Without rows no projection is solved; with rows the step stays in the null space of A.
  if (t.m == 0) {
    EXPECT_EQ(t.projections, 0);
  }
  for (int32_t i = 0; i < t.m; i++) {
    double s = 0.0;
    for (int32_t k = 0; k < t.n; k++) s += t.A[i * t.n + k] * run.d[k];
    EXPECT_NEAR(s, 0.0, 1e-12);
  }
  const double dd = dot(run.d, run.d);
  // These two ends stop on the boundary, so ‖d‖² equals radiusSq up to a tolerance scaled with it.
  // The other cases must end strictly inside.
  if (sc.status == kCgNegativeCurvature || sc.status == kCgLeftRegion) {
    EXPECT_NEAR(dd, sc.radiusSq, 1e-12 * sc.radiusSq);
  } else {
    EXPECT_LT(dd, sc.radiusSq);
  }
  if (sc.status == kCgBadStart) {
    EXPECT_EQ(dd, 0.0);
  }
  // d1 holds the step after the first iteration, so it must equal d exactly when there was only
  // one. If the Hessian product fails, both keep their initial zeros.
  if (sc.iterations == 1) {
    EXPECT_EQ(run.d1, run.d);
  }
}

// Ten distinct eigenvalues, with every component of c nonzero, need ten iterations in exact
// arithmetic, so the iteration and time limits strike before convergence.
const std::vector<double> kDiag10{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<double> kOnes10(10, 1.0);

// For c = (1, 2, 3) and the row (1, 1, 0) the projected c is (−0.5, 0.5, 3), of squared length
// 9.5. With the unit Hessian the first step is its negative: inside 100, hence Converged. With
// Hessian −1 the curvature is negative and the step runs to the boundary. (10, −10, 10) is already
// in the null space, and its full step has squared length 300, beyond 1. In IllConditioned the
// radius is so large that the boundary plays no part.
INSTANTIATE_TEST_SUITE_P(
    Statuses, CgStatusTest,
    ::testing::Values(
        StatusCase{"ZeroLinearTerm", {1, 1, 1}, {1, 1, 0}, {0, 0, 0}, 1.0, -1, 1e8, false,
                   kCgBadStart, 0, 0},
        StatusCase{"NegativeCurvature", {-1, -1, -1}, {1, 1, 0}, {1, 2, 3}, 4.0, -1, 1e8, false,
                   kCgNegativeCurvature, 0, 1},
        StatusCase{"FirstStepLeavesRegion", {1, 1, 1}, {1, 1, 0}, {10, -10, 10}, 1.0, -1, 1e8,
                   false, kCgLeftRegion, 0, 1},
        StatusCase{"Converged", {1, 1, 1}, {1, 1, 0}, {1, 2, 3}, 100.0, -1, 1e8, false,
                   kCgConverged, 0, 1},
        StatusCase{"IterationLimit", kDiag10, {}, kOnes10, 1e6, 5, 1e8, false,
                   kCgIterationLimit, 0, 5},
        StatusCase{"IllConditioned", {1, 2, 3, 4}, {}, {1e11, 1e11, 1e11, 1e11}, 1e40, -1, 1e8,
                   false, kCgIllConditioned, 0, 1},
        StatusCase{"TimeLimit", kDiag10, {}, kOnes10, 1e6, -1, 0.0, false, kCgTimeLimit, -1, 1},
        StatusCase{"HessianProductFails", {1, 1, 1}, {1, 1, 0}, {1, 2, 3}, 1.0, -1, 1e8, true,
                   kCgRunning, 1, 1}),
    [](const ::testing::TestParamInfo<StatusCase> &i) { return i.param.name; });

TEST_F(CgFixture, ConvergedStepIsTheProjectedNewtonStep) {
  TestOperators t;
  t.n = 3;
  t.m = 1;
  t.hessDiag = {2, 2, 2};
  t.A = {1, 1, 0};
  CgRun run(t, 1);
  run.c = {1, 3, 4};
  // The multiplier is (1 + 3) / 2 = 2, which gives P c = (1 − 2, 3 − 2, 4). The step has squared
  // length 0.25 + 0.25 + 4 = 4.5, well inside 100, so the boundary does not alter it.
  ASSERT_EQ(run.run(ctx, 100.0), 0);
  EXPECT_EQ(run.status, kCgConverged);
  // minimizer of cᵀd + dᵀd over d0 + d1 = 0: d = −P c / 2 with P c = (−1, 1, 4).
  EXPECT_NEAR(run.d[0], 0.5, 1e-14);
  EXPECT_NEAR(run.d[1], -0.5, 1e-14);
  EXPECT_NEAR(run.d[2], -2.0, 1e-14);
}

TEST_F(CgFixture, ResumedRunEndsWhereAnUninterruptedRunEnds) {
  ctx->algorithmUsed = 1;
  ctx->cg_stoptol = 1e-12;
  TestOperators t;
  t.n = 4;
  t.hessDiag = {1, 2, 3, 4};
  CgRun whole(t, 0), split(t, 0);
  whole.c = split.c = {1, -1, 2, 1};
  ASSERT_EQ(whole.run(ctx, 1e6), 0);
  ASSERT_EQ(whole.status, kCgConverged);
  // Pauses the solver after one iteration and leaves the status at kCgRunning. The four distinct
  // eigenvalues make sure that work remains to be done.
  ctx->cgSingleStep = 1;
  ASSERT_EQ(split.run(ctx, 1e6), 0);
  EXPECT_EQ(split.status, kCgRunning);
  EXPECT_EQ(split.iterations, 1);
  EXPECT_EQ(split.d1, whole.d1);
  ctx->cgSingleStep = 0;
  // The same CgRun has to be passed again with its vectors and counter untouched; iterations goes
  // on from 1, which is why the totals can be compared.
  split.status = kCgResume;
  ASSERT_EQ(split.run(ctx, 1e6), 0);
  EXPECT_EQ(split.status, kCgConverged);
  EXPECT_EQ(split.iterations, whole.iterations);
  for (int32_t i = 0; i < 4; i++) EXPECT_NEAR(split.d[i], whole.d[i], 1e-14);
}

TEST_F(CgFixture, NegativeSquareRootIsReportedUnderDebug) {
  // A radius already used up (Δ² − ‖v‖² < 0): the boundary equation has no real root.
  ctx->debug = 1;
  ctx->outlev = 1;
  TestOperators t;
  t.n = 2;
  t.hessDiag = {-1, -1};
  CgRun run(t, 1);
  run.c = {1, 0};
  // The start is d = 0 and the curvature is −1, so the step to the boundary needs τ² = −1.
  ASSERT_EQ(run.run(ctx, -1.0), 0);
  EXPECT_EQ(run.status, kCgNegativeCurvature);
  EXPECT_NE(out.text.find("ERROR: negative square root!\n"), std::string::npos);
  EXPECT_EQ(run.d, (std::vector<double>{0.0, 0.0}));  // τ from √0
}

// solves counts the first projection too: 2 means one refinement pass, 8 means seven. analysis is
// expected to be 1 only where the error outlasts the passes.
struct CgRefineCase {
  std::string name;
  double bias;
  bool everySolve;
  int32_t solves;
  int32_t analysis;
};

class CgRefineTest : public ContextParamTest<CgRefineCase> {};

// The projection of r = (0, 0, 1) onto {x0 = x1 = 0} is exact apart from a bias on x0, which
// makes the first row's ratio bias / ‖g‖. Only the largest signed ratio decides refinement, so
// a negative ratio is accepted as it is.
TEST_P(CgRefineTest, RefinesOnTheLargestSignedRowRatio) {
  const CgRefineCase &rc = GetParam();
  ctx->algorithmUsed = 3;
  TestOperators t;
  t.n = 3;
  t.m = 2;
  t.hessDiag = {1, 1, 1};
  // Both rows are unit vectors with norm 1. With bias 5 the first solve gives g = (5, 0, 1), a
  // ratio of 5/√26 ≈ 0.98 for row 0; with bias −5 that ratio is −0.98, and the largest is the 0 of
  // row 1.
  t.A = {1, 0, 0, 0, 1, 0};
  t.gBias = {rc.bias, 0.0, 0.0};
  t.biasEverySolve = rc.everySolve;
  CgRun run(t, 1);
  const std::vector<double> r{0.0, 0.0, 1.0};
  std::vector<double> g(3);
  // Called directly rather than through projectedCG, so the counter shows the solves of a single
  // projection.
  projectedPrecond(ctx, 3, 2, r.data(), g.data(), run.nnz, run.vals.data(), run.rows.data(),
                   run.cols.data(), run.rowNorms.data(), &run.work, run.y.data(),
                   run.svec[0].data(), run.svec[1].data(), run.svec[2].data(),
                   run.svec[3].data(), &run.analysis, &run.ops);
  EXPECT_EQ(t.projections, rc.solves);
  EXPECT_EQ(run.analysis, rc.analysis);
  EXPECT_EQ(ctx->cgInaccurate, 0);  // only the interior-point algorithms raise it
  // Only here was the bias gone by the second solve, so the correction could remove it. With a
  // bias on every solve the error returns each time.
  if (rc.solves == 2) {
    EXPECT_NEAR(g[0], 0.0, 1e-15);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refinement, CgRefineTest,
    ::testing::Values(CgRefineCase{"NegativeRatioAccepted", -5.0, true, 1, 0},
                      CgRefineCase{"PositiveRatioRefinedOnce", 5.0, false, 2, 0},
                      CgRefineCase{"PersistentErrorSevenPasses", 5.0, true, 8, 1}),
    [](const ::testing::TestParamInfo<CgRefineCase> &i) { return i.param.name; });

class CgQrTest : public ContextParamTest<int32_t> {};

// Dense QR projection of the interior-point algorithms, with r = −(c − Aᵀλ); a preconditioner
// asked for but never built leaves the plain projection in charge.
TEST_P(CgQrTest, InteriorPointQrPathShiftsTheResidual) {
  cpuTimerStart(ctx->timers, kCpuSolve);
  wallTimerStart(ctx->timers, kWallSolve);
  ctx->algorithmUsed = 2;
  ctx->cg_precond = GetParam();
  // Selects the projection through the QR factors held in ctx; the callback in ops is then not
  // used, which the zero count of projections confirms.
  ctx->linsolverUsed = kLinsolverQr;
  ctx->cg_stoptol = 1e-12;
  TestOperators t;
  t.n = 3;
  t.m = 1;
  t.hessDiag = {1, 1, 1};
  t.A = {1, 1, 0};
  const int32_t n = 3, m = 1;
  allocDoubleArray(ctx, &ctx->qrJac, 3);
  allocDoubleArray(ctx, &ctx->qrQ, 9);
  allocIntArray(ctx, &ctx->qrJpvt, 1);
  allocIntArray(ctx, &ctx->qrJpvtInv, 1);
  allocDoubleArray(ctx, &ctx->qrTau, 1);
  ctx->qrWorkSize = 66 * 3 + 64;
  allocDoubleArray(ctx, &ctx->qrWork, static_cast<uint64_t>(ctx->qrWorkSize));
  ctx->qrJac[0] = ctx->qrJac[1] = 1.0;
  // The factors must exist before the run, which only applies them. The matrix factored is Aᵀ, n
  // by m, hence qrJac with 3 entries and qrQ with 9.
  ASSERT_EQ(qrFactorJacobian(ctx, n, m, ctx->qrJac, ctx->qrQ, n, 1e-14, ctx->qrJpvt,
                             ctx->qrJpvtInv, ctx->qrTau, &ctx->qrRank, ctx->qrWork,
                             ctx->qrWorkSize),
            0);
  CgRun run(t, 0);
  run.c = {1, 3, 4};
  run.lambda = {10.0, 0.0};  // Aᵀλ lies in the range of Aᵀ: the projection removes it
  // Aᵀλ = (10, 10, 0) gives r = (9, 7, −4). Projecting takes the mean 8 off the first two entries
  // and leaves (1, −1, −4), which is the whole step for the unit Hessian.
  ASSERT_EQ(run.run(ctx, 100.0), 0);
  EXPECT_EQ(run.status, kCgConverged);
  EXPECT_EQ(t.projections, 0);
  EXPECT_NEAR(run.d[0], 1.0, 1e-12);
  EXPECT_NEAR(run.d[1], -1.0, 1e-12);
  EXPECT_NEAR(run.d[2], -4.0, 1e-12);
  // After the step r is (9, 7, −4) − d = (8, 8, 0), so y = (8 + 8) / 2 = 8.
  EXPECT_NEAR(run.y[0], 8.0, 1e-12);  // last projection: r = (8, 8, 0)
}

// The value goes straight into cg_precond, and both settings must meet the same expected numbers.
INSTANTIATE_TEST_SUITE_P(Precond, CgQrTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t> &i) {
                           return i.param ? "AskedButNotBuilt" : "Off";
                         });

}  // namespace
