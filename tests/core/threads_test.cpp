// Thread count of a parallel region started now.
#include "core/threads.h"

#include <gtest/gtest.h>
#include <omp.h>

namespace {

TEST(ThreadsTest, ReportsTheRegionSize) {
  const int saved = omp_get_max_threads();
  const int savedDynamic = omp_get_dynamic();
  omp_set_dynamic(0);
  omp_set_num_threads(3);
  EXPECT_EQ(getNumThreads(), 3);
  omp_set_num_threads(1);
  EXPECT_EQ(getNumThreads(), 1);
  omp_set_num_threads(saved);
  omp_set_dynamic(savedDynamic);
}

}  // namespace
