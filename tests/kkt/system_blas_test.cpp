// The engine of linear solvers 6 to 8 runs on the system BLAS (libblas.so.3, whichever Debian's
// alternatives chose), the library's own kernels on the 64-bit BLAS linked into it. A sparse KKT
// system with dense fronts is solved through that engine, with a 64-bit BLAS call in between,
// in one process: a clash between the two BLAS copies would show as a wrong result or a crash.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "core/error_exit.h"
#include "kkt/linsolver.h"
#include "linalg/blas.h"
#include "support/context_fixture.h"

namespace {

// [H Aᵀ; A -δI] in compressed upper rows, 1-based: H the 7-point Laplacian of a side³ grid,
// A one row per ten grid points coupling three of them.
struct SparseKkt {
  int32_t n = 0, constraints = 0;
  std::vector<int64_t> rowStart;
  std::vector<int32_t> cols;
  std::vector<int64_t> cols64;
  std::vector<double> values;
};

SparseKkt gridKkt(int side) {
  SparseKkt k;
  const int32_t nh = side * side * side;
  k.constraints = nh / 10;
  k.n = nh + k.constraints;
  std::vector<std::vector<std::pair<int32_t, double>>> rows(k.n);
  const int32_t stride[3] = {1, side, side * side};
  for (int32_t v = 0; v < nh; v++) {
    rows[v].push_back({v, 6.0});
    for (int d = 0; d < 3; d++)
      if ((v / stride[d]) % side + 1 < side) rows[v].push_back({v + stride[d], -1.0});
  }
  for (int32_t r = 0; r < k.constraints; r++) {
    const int32_t row = nh + r, v = 10 * r;
    rows[v].push_back({row, 1.0});
    if (v + 1 < nh) rows[v + 1].push_back({row, -0.5});
    if (v + side < nh) rows[v + side].push_back({row, 0.25});
    rows[row].insert(rows[row].begin(), {row, -1e-8});
  }
  k.rowStart.push_back(1);
  for (const auto &row : rows) {
    for (const auto &[col, val] : row) {
      k.cols.push_back(col + 1);
      k.cols64.push_back(col + 1);
      k.values.push_back(val);
    }
    k.rowStart.push_back(static_cast<int64_t>(k.values.size()) + 1);
  }
  return k;
}

std::vector<double> multiply(const SparseKkt &k, const std::vector<double> &x) {
  std::vector<double> y(k.n, 0.0);
  for (int32_t i = 0; i < k.n; i++) {
    for (int64_t p = k.rowStart[i] - 1; p < k.rowStart[i + 1] - 1; p++) {
      const int32_t j = k.cols[p] - 1;
      y[i] += k.values[p] * x[j];
      if (j != i) y[j] += k.values[p] * x[i];
    }
  }
  return y;
}

// The largest difference between a 64-bit BLAS product and the own loops.
double dgemmMismatch(OBX_context *ctx) {
  const int32_t n = 96;
  std::vector<double> A(n * n), B(n * n), C64(n * n, 0.0), Cown(n * n, 0.0);
  for (int32_t i = 0; i < n * n; i++) {
    A[i] = sin(0.37 * i);
    B[i] = cos(0.11 * i);
  }
  const double alpha = 1.0, beta = 0.0;
  ctx->blasoption = 1;
  ctx->blasLoaded = 1;
  blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &n, &n, &n, &alpha, A.data(), &n, B.data(), &n,
            &beta, C64.data(), &n);
  ctx->blasoption = 0;
  blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &n, &n, &n, &alpha, A.data(), &n, B.data(), &n,
            &beta, Cown.data(), &n);
  double worst = 0.0;
  for (int32_t i = 0; i < n * n; i++) worst = std::max(worst, fabs(C64[i] - Cown[i]));
  return worst;
}

TEST_F(ContextTest, KktSystemOnTheEngineWithTheSystemBlas) {
  // The engine's BLAS comes from outside the library.
  Dl_info info;
  void *dgemm = dlsym(RTLD_DEFAULT, "dgemm_");
  ASSERT_NE(dgemm, nullptr);
  ASSERT_NE(dladdr(dgemm, &info), 0);
  EXPECT_EQ(strstr(info.dli_fname, "ombrix"), nullptr) << info.dli_fname;
  RecordProperty("system_blas", info.dli_fname);

  SparseKkt k = gridKkt(14);
  std::vector<double> x(k.n);
  for (int32_t i = 0; i < k.n; i++) x[i] = 1.0 + i % 7;
  const std::vector<double> b = multiply(k, x);
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  setLinsolverControls(ctx, w, kLinsolverPardiso, true);
  LinsysView v = {};
  v.id = kLinsolverPardiso;
  v.linsysID = kLinsysKkt;
  v.systemNumber = kSystemBarrierKkt;
  v.work = w;
  v.n = k.n;
  v.nnz = static_cast<int64_t>(k.values.size());
  v.rowStart = k.rowStart.data();
  v.cols64 = k.cols64.data();
  v.values = k.values.data();
  v.pivotFloor = 1e-8;
  std::vector<double> sol = b;
  const int rc = guardedCall(ctx, [&] {
    EXPECT_EQ(linsolverAnalyse(ctx, v), 0);
    EXPECT_LT(dgemmMismatch(ctx), 1e-12);
    const LinsolverReport r = linsolverFactor(ctx, v);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.negEig, k.constraints);
    EXPECT_LT(dgemmMismatch(ctx), 1e-12);
    linsolverSolve(ctx, v, sol.data());
    return 0;
  });
  ASSERT_EQ(rc, 0) << out.text;
  double err = 0.0;
  const std::vector<double> r = multiply(k, sol);
  for (int32_t i = 0; i < k.n; i++) err = std::max(err, fabs(r[i] - b[i]));
  EXPECT_LT(err, 1e-8);
}

}  // namespace
