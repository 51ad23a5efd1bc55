// Eigen-decomposition of dense symmetric matrices through the 64-bit LAPACK: ascending
// eigenvalues, orthonormal eigenvectors, and the status written in full 64 bits.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "linalg/symmetric_eigen.h"

namespace {

struct EigenCase {
  const char *name;
  int64_t k;
  std::vector<double> a;  // by columns, symmetric
  std::vector<double> eigenvalues;
};

class SymmetricEigenTest : public ::testing::TestWithParam<EigenCase> {
 protected:
  void SetUp() override { ctx = OBX_new(); }
  void TearDown() override { OBX_free(&ctx); }
  OBX_context *ctx = nullptr;
};

TEST_P(SymmetricEigenTest, DecomposesTheMatrix) {
  const EigenCase &c = GetParam();
  std::vector<double> v = c.a, w(c.k);
  // A library with 32-bit integers would write only the low half of the status.
  ASSERT_EQ(symmetricEigen(ctx, c.k, v.data(), c.k, w.data()), 0);
  const double tol = 1e-13;  // a few roundings of order-1 entries
  for (int64_t e = 0; e < c.k; e++) {
    EXPECT_NEAR(w[e], c.eigenvalues[e], tol) << e;
    for (int64_t f = 0; f < c.k; f++) {
      double dot = 0.0;
      for (int64_t r = 0; r < c.k; r++) dot += v[r + e * c.k] * v[r + f * c.k];
      EXPECT_NEAR(dot, e == f ? 1.0 : 0.0, tol);
    }
    for (int64_t r = 0; r < c.k; r++) {
      double av = 0.0;
      for (int64_t s = 0; s < c.k; s++) av += c.a[r + s * c.k] * v[s + e * c.k];
      EXPECT_NEAR(av, w[e] * v[r + e * c.k], tol);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, SymmetricEigenTest,
    ::testing::Values(EigenCase{"TwoByTwo", 2, {2, 1, 1, 2}, {1, 3}},
                      EigenCase{"Indefinite", 3, {1, 0, 2, 0, -3, 0, 2, 0, 1}, {-3, -1, 3}},
                      EigenCase{"Diagonal", 2, {1, 0, 0, -1}, {-1, 1}}),
    [](const ::testing::TestParamInfo<EigenCase> &info) { return std::string(info.param.name); });

}  // namespace
