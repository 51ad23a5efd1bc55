// The Intel MKL thread and reproducibility controls on the 64-bit CBLAS library.
#include <gtest/gtest.h>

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

TEST(MklCompat, ReproducibilityBranchReportsOff) {
  EXPECT_EQ(mklCbwrGetAutoBranch(), 1);
  EXPECT_EQ(mklCbwrSet(9), 0);
  EXPECT_EQ(mklCbwrGetAutoBranch(), 1);
}

}  // namespace
