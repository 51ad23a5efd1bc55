// MINRES on small symmetric systems given as one triangle in coordinates.
#include "linalg/minres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/error_exit.h"
#include "support/context_fixture.h"

namespace {

using std::vector;

struct MinresResult {
  vector<double> x;
  int32_t istop = -99, itn = -99;
  double Anorm = 0, Acond = 0, rnorm = 0, ynorm = 0;
};

// Upper triangle of a symmetric n x n matrix.
struct SymMatrix {
  int32_t n = 0;
  vector<int32_t> rows, cols;
  vector<double> values;
  void add(int32_t i, int32_t j, double v) {
    rows.push_back(i);
    cols.push_back(j);
    values.push_back(v);
  }
  vector<double> times(const vector<double> &x) const {
    vector<double> y(n, 0.0);
    for (size_t k = 0; k < values.size(); k++) {
      y[rows[k]] += values[k] * x[cols[k]];
      if (rows[k] != cols[k]) y[cols[k]] += values[k] * x[rows[k]];
    }
    return y;
  }
  // Tridiagonal with the given diagonal and 1 off the diagonal.
  static SymMatrix tridiagonal(const vector<double> &diag) {
    SymMatrix a;
    a.n = static_cast<int32_t>(diag.size());
    for (int32_t i = 0; i < a.n; i++) {
      a.add(i, i, diag[i]);
      if (i + 1 < a.n) a.add(i, i + 1, 1.0);
    }
    return a;
  }
};

class MinresTest : public ContextTest {
 protected:
  MinresResult solve(const SymMatrix &a, const vector<double> &b, int32_t itnlim,
                     int32_t precon = 0, int32_t checkA = 1, double shift = 0.0) {
    const int32_t n = a.n;
    vector<double> r1(n), r2(n), v(n), w(n), w1(n), w2(n), y(n);
    MinresResult res;
    res.x.assign(n, 7.0);
    const int64_t nnz = static_cast<int64_t>(a.values.size());
    const double rtol = 1e-12;
    minresSolve(&n, b.data(), r1.data(), r2.data(), v.data(), w.data(), w1.data(), w2.data(),
                res.x.data(), y.data(), &nnz, a.values.data(), a.rows.data(), a.cols.data(),
                nullptr, nullptr, nullptr, nullptr, &checkA, &precon, &shift, nullptr, &itnlim,
                &rtol, &res.istop, &res.itn, &res.Anorm, &res.Acond, &res.rnorm, &res.ynorm, ctx);
    return res;
  }
};

TEST_F(MinresTest, ZeroRightHandSide) {
  const SymMatrix a = SymMatrix::tridiagonal({2, 3, 4});
  const MinresResult res = solve(a, {0, 0, 0}, 10);
  EXPECT_EQ(res.istop, 0);
  EXPECT_EQ(res.itn, 0);
  EXPECT_EQ(res.x, (vector<double>{0, 0, 0}));
}

TEST_F(MinresTest, IterationLimit) {
  const SymMatrix a = SymMatrix::tridiagonal({2, -3, 4, 1, 5});
  const MinresResult res = solve(a, {1, 2, 3, 4, 5}, 1);
  EXPECT_EQ(res.istop, 5);
  EXPECT_EQ(res.itn, 1);
}

// A = [[a 1] [1 0]], b = e1: iteration 1 gives gamma 1 and alpha a, so Acond = 1 / a. The limit
// is 0.1 / 2.22e-16 = 450450450450450.44, above 0.1 over the exact machine epsilon
// (450359962737049.6): the first case stays below it only with the constant as written.
TEST_F(MinresTest, ConditionLimitUsesTheFixedEpsilon) {
  for (const double cond : {4.5040e14, 4.5050e14}) {
    SymMatrix a;
    a.n = 2;
    a.add(0, 0, 1.0 / cond);
    a.add(0, 1, 1.0);
    const MinresResult res = solve(a, {1, 0}, 1);
    EXPECT_NEAR(res.Acond, cond, 1e-6 * cond);
    EXPECT_EQ(res.istop, cond < 450450450450450.44 ? 5 : 4) << cond;
    EXPECT_EQ(res.itn, 1);
  }
}

// An indefinite system: MINRES reaches the tolerance in at most n steps (exact arithmetic).
TEST_F(MinresTest, SolvesIndefiniteSystem) {
  const SymMatrix a = SymMatrix::tridiagonal({2, -3, 4, 1, -5, 6});
  const vector<double> b{1, 2, 3, 4, 5, 6};
  const MinresResult res = solve(a, b, 50);
  EXPECT_TRUE(res.istop == 1 || res.istop == 2) << res.istop;
  EXPECT_LE(res.itn, 8);
  const vector<double> ax = a.times(res.x);
  for (int i = 0; i < a.n; i++) EXPECT_NEAR(ax[i], b[i], 1e-9);
  EXPECT_GT(res.Anorm, 0.0);
  EXPECT_GE(res.Acond, 1.0);
}

TEST_F(MinresTest, ShiftIsSubtracted) {
  const SymMatrix a = SymMatrix::tridiagonal({5, 6, 7});
  const vector<double> b{1, -1, 2};
  const MinresResult res = solve(a, b, 50, 0, 0, 2.0);
  vector<double> ax = a.times(res.x);
  for (int i = 0; i < a.n; i++) EXPECT_NEAR(ax[i] - 2.0 * res.x[i], b[i], 1e-9);
}

// A multiple of the identity: the first Lanczos step ends the run with istop -1, and x solves.
TEST_F(MinresTest, IdentityStopsInFirstIteration) {
  SymMatrix a;
  a.n = 3;
  for (int i = 0; i < 3; i++) a.add(i, i, 4.0);
  const MinresResult res = solve(a, {4, 8, -4}, 50);
  EXPECT_EQ(res.istop, -1);
  EXPECT_EQ(res.itn, 1);
  EXPECT_NEAR(res.x[0], 1.0, 1e-15);
  EXPECT_NEAR(res.x[1], 2.0, 1e-15);
  EXPECT_NEAR(res.x[2], -1.0, 1e-15);
}

// No preconditioner is supported: the call ends with the internal error, the process goes on.
TEST_F(MinresTest, PreconditionerIsAnInternalError) {
  const SymMatrix a = SymMatrix::tridiagonal({2, 3});
  testing::internal::CaptureStdout();
  const int code = guardedCall(ctx, [&] {
    solve(a, {1, 1}, 10, 1);
    return 0;
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MINRES Preconditioner not implemented yet!\n");
  EXPECT_EQ(code, OBX_RC_INTERNAL_ERROR);
  EXPECT_EQ(ctx->status, 5);
}

}  // namespace
