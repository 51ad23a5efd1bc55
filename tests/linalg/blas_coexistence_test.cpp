// The 64-bit BLAS linked into the library must not capture the BLAS calls of a 32-bit user in
// the same process: a MUMPS factorization (32-bit dgemm_, dtrsm_, ...) and 64-bit BLAS calls
// through the wrappers run side by side.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <dmumps_c.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "core/context.h"
#include "linalg/blas.h"
#include "support/test_support.h"

namespace {

constexpr int kUseCommWorld = -987654;

// Solves the 5-point Laplacian of a grid x grid mesh with right-hand side A·1; returns the
// largest error of the solution (large enough fronts for MUMPS to call its dense BLAS).
double solveLaplacianWithMumps(int grid) {
  const int n = grid * grid;
  std::vector<int> irn, jcn;
  std::vector<double> a;
  auto add = [&](int i, int j, double v) {
    irn.push_back(i + 1);
    jcn.push_back(j + 1);
    a.push_back(v);
  };
  std::vector<double> rhs(n, 0.0);
  for (int r = 0; r < grid; r++) {
    for (int c = 0; c < grid; c++) {
      const int i = r * grid + c;
      add(i, i, 4.0);
      rhs[i] += 4.0;
      if (c + 1 < grid) {
        add(i, i + 1, -1.0);
        rhs[i] -= 1.0;
        rhs[i + 1] -= 1.0;
      }
      if (r + 1 < grid) {
        add(i, i + grid, -1.0);
        rhs[i] -= 1.0;
        rhs[i + grid] -= 1.0;
      }
    }
  }
  DMUMPS_STRUC_C id;
  memset(&id, 0, sizeof id);
  id.par = 1;
  id.sym = 2;
  id.comm_fortran = kUseCommWorld;
  id.job = -1;
  dmumps_c(&id);
  id.icntl[0] = id.icntl[1] = id.icntl[2] = -1;
  id.icntl[3] = 0;
  id.n = n;
  id.nnz = static_cast<MUMPS_INT8>(a.size());
  id.irn = irn.data();
  id.jcn = jcn.data();
  id.a = a.data();
  id.rhs = rhs.data();
  id.job = 6;  // analyse, factorize, solve
  dmumps_c(&id);
  const int status = id.infog[0];
  id.job = -2;
  dmumps_c(&id);
  if (status != 0) return INFINITY;
  double err = 0.0;
  for (double x : rhs) err = std::max(err, fabs(x - 1.0));
  return err;
}

TEST(BlasCoexistence, MumpsAndThe64BitBlasShareOneProcess) {
  // The 32-bit users resolve the standard BLAS names outside our library.
  Dl_info info;
  void *dgemm = dlsym(RTLD_DEFAULT, "dgemm_");
  ASSERT_NE(dgemm, nullptr);
  ASSERT_NE(dladdr(dgemm, &info), 0);
  EXPECT_EQ(strstr(info.dli_fname, "ombrix"), nullptr) << info.dli_fname;

  EXPECT_LT(solveLaplacianWithMumps(40), 1e-10);

  OBX_context *ctx = OBX_new();
  ctx->blasLoaded = 1;
  const int32_t n = 120;
  std::vector<double> A(n * n), B(n * n), C64(n * n, 0.0), Cown(n * n, 0.0);
  for (int32_t i = 0; i < n * n; i++) {
    A[i] = sin(0.37 * i);
    B[i] = cos(0.11 * i);
  }
  const double alpha = 1.0, beta = 0.0;
  {
    BlasBackendRecorder recorder;
    blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &n, &n, &n, &alpha, A.data(), &n, B.data(), &n,
              &beta, C64.data(), &n);
    EXPECT_EQ(recorder.backendOf("dgemm"), 1);
  }
  ctx->blasoption = 0;
  blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &n, &n, &n, &alpha, A.data(), &n, B.data(), &n, &beta,
            Cown.data(), &n);
  for (int32_t i = 0; i < n * n; i++) ASSERT_NEAR(C64[i], Cown[i], 1e-11);
  OBX_free(&ctx);

  EXPECT_LT(solveLaplacianWithMumps(40), 1e-10);
}

}  // namespace
