// The Intel MKL thread and reproducibility controls on the 64-bit CBLAS library.
#include <gtest/gtest.h>

#include <omp.h>

#include "linalg/blas_backends.h"
#include "linalg/mkl_compat.h"

namespace {

TEST(MklCompat, BlasDomainSetsTheLibraryThreadCount) {
  const int before = mklDomainGetMaxThreads(kMklDomainBlas);
  EXPECT_EQ(mklDomainSetNumThreads(2, kMklDomainBlas), 1);
  EXPECT_EQ(mklDomainGetMaxThreads(kMklDomainBlas), 2);
  EXPECT_EQ(mklDomainSetNumThreads(3, kMklDomainPardiso), 0);
  EXPECT_EQ(mklDomainGetMaxThreads(kMklDomainBlas), 2);
  mklSetNumThreads(1);
  EXPECT_EQ(mklDomainGetMaxThreads(kMklDomainAll), 1);
  mklSetNumThreads(before);
}

// The BLAS count is the library's own: setting it, or a BLAS call made with it, leaves the
// caller's OpenMP thread count as it was.
TEST(MklCompat, BlasCountLeavesTheOpenMpCountAlone) {
  const int before = mklDomainGetMaxThreads(kMklDomainBlas);
  omp_set_num_threads(3);
  mklSetNumThreads(2);
  EXPECT_EQ(omp_get_max_threads(), 3);
  const double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
  double c[4] = {0, 0, 0, 0};
  cblas64Dgemm(111, 111, 2, 2, 2, 1.0, a, 2, b, 2, 0.0, c, 2);
  EXPECT_EQ(omp_get_max_threads(), 3);
  EXPECT_EQ(mklDomainGetMaxThreads(kMklDomainBlas), 2);
  const double expected[4] = {23, 34, 31, 46};  // small integers: exact in any kernel
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], expected[i]) << i;
  mklSetNumThreads(before);
}

TEST(MklCompat, ReproducibilityBranchReportsOff) {
  EXPECT_EQ(mklCbwrGetAutoBranch(), 1);
  EXPECT_EQ(mklCbwrSet(9), 0);
  EXPECT_EQ(mklCbwrGetAutoBranch(), 1);
}

}  // namespace
