// SQMR iterative solver: convergence tests, breakdown restarts, the iteration limit and traces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/error_exit.h"
#include "linalg/sqmr.h"
#include "support/context_fixture.h"

namespace {

// A symmetric matrix in compressed rows, built from a dense one (zeros dropped).
struct Csr {
  // Walks the dense rows in order, so the entries of row i end up between rowStarts[i] and
  // rowStarts[i + 1]. Both triangles are kept. The 4 by 4 matrix of the tests has three nonzeros
  // in each row and gives row starts 0, 3, 6, 9, 12.
  explicit Csr(const std::vector<std::vector<double>> &dense) {
    rowStarts.push_back(0);
    for (const auto &row : dense) {
      for (size_t j = 0; j < row.size(); j++) {
        if (row[j] == 0.0) continue;
        cols.push_back(static_cast<int32_t>(j));
        values.push_back(row[j]);
      }
      // Pushed for an empty row too, so rowStarts has n + 1 entries; the 2 by 2 zero matrix gives
      // 0, 0, 0 with no values.
      rowStarts.push_back(static_cast<int64_t>(values.size()));
    }
    n = static_cast<int32_t>(dense.size());
  }
  int32_t n;
  std::vector<double> values;
  std::vector<int32_t> cols;
  std::vector<int64_t> rowStarts;
};

// ‖b - A x‖ computed independently.
double trueResidual(const std::vector<std::vector<double>> &a, const std::vector<double> &b,
                    const std::vector<double> &x) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); i++) {
    double r = b[i];
    for (size_t j = 0; j < x.size(); j++) r -= a[i][j] * x[j];
    sum += r * r;
  }
  return std::sqrt(sum);
}

class SqmrTest : public ContextTest {
 protected:
  // Each test starts from the solver's defaults and then changes just the parameters it is about.
  void SetUp() override {
    ContextTest::SetUp();
    sqmrSetDefaults(&params);
  }
  // x is the start point on entry and the solution on return, so it must already have the length
  // of b. Counters and residuals come back in params, and the compressed matrix lives until the
  // solver has returned.
  int32_t solve(const std::vector<std::vector<double>> &dense, const std::vector<double> &b,
                std::vector<double> &x) {
    const Csr a(dense);
    return sqmrSolve(ctx, &params, a.n, a.values.data(), a.cols.data(), a.rowStarts.data(),
                     b.data(), x.data());
  }

  SqmrParams params{};
  // Symmetric indefinite (eigenvalues of both signs).
  const std::vector<std::vector<double>> indefinite{
      {4.0, 1.0, 0.0, 2.0}, {1.0, -3.0, 1.0, 0.0}, {0.0, 1.0, 2.0, 1.0}, {2.0, 0.0, 1.0, -5.0}};
  const std::vector<double> b{1.0, -2.0, 3.0, 0.5};
};

TEST(Sqmr, DefaultsLeaveTheResultsAlone) {
  SqmrParams p{};
  // Marker values in the result fields: finding 7 and 2.0 again at the end shows that setting the
  // defaults does not touch them.
  p.iterations = 7;
  p.finalResidual = 2.0;
  sqmrSetDefaults(&p);
  EXPECT_EQ(p.printLevel, 0);
  EXPECT_EQ(p.maxIterations, 1000);
  EXPECT_EQ(p.trueResidualTol, -1e-6);
  EXPECT_EQ(p.residualTol, 1e-6);
  EXPECT_EQ(p.sigmaTiny, 1e-20);
  EXPECT_EQ(p.rhoTiny, 1e-20);
  EXPECT_EQ(p.maxSigmaBreakdowns, 3);
  EXPECT_EQ(p.maxRhoBreakdowns, 3);
  EXPECT_EQ(p.iterations, 7);
  EXPECT_EQ(p.finalResidual, 2.0);
}

TEST_F(SqmrTest, SolvesAnIndefiniteSystemOnTheUpdatedResidual) {
  std::vector<double> x(4, 0.0);
  EXPECT_EQ(solve(indefinite, b, x), kSqmrConverged);
  EXPECT_LT(params.finalResidual, 1e-6);
  EXPECT_EQ(params.finalTrueResidual, 0.0);  // not computed with the defaults
  EXPECT_GT(params.iterations, 0);
  // The updated residual tracks the true one up to rounding.
  EXPECT_LT(trueResidual(indefinite, b, x), 1e-5);
}

TEST_F(SqmrTest, PositiveTrueResidualToleranceJudgesTheTrueResidual) {
  params.trueResidualTol = 1e-10;
  std::vector<double> x(4, 0.0);
  EXPECT_EQ(solve(indefinite, b, x), kSqmrConverged);
  EXPECT_LT(params.finalTrueResidual, 1e-10);
  // The solver's figure is compared with one computed from the dense matrix, so a wrong product in
  // the compressed form would show up here.
  EXPECT_NEAR(params.finalTrueResidual, trueResidual(indefinite, b, x), 1e-12);
}

TEST_F(SqmrTest, StartPointThatPassesReturnsAtOnce) {
  const std::vector<std::vector<double>> diag{{2.0, 0.0}, {0.0, 4.0}};
  // The first row is met exactly and the second leaves 1 - 4 * (0.25 + 2e-7) = -8e-7, so the norm
  // is 8e-7 and no iteration is needed.
  std::vector<double> x{0.5, 0.25 + 2e-7};  // residual 8e-7 below 1e-6
  EXPECT_EQ(solve(diag, {1.0, 1.0}, x), kSqmrConverged);
  EXPECT_EQ(params.iterations, 0);
  EXPECT_NEAR(params.finalResidual, 8e-7, 1e-15);
  // At the start point the residual comes straight from b - A x, so both figures are the same
  // number, even with the true-residual test left off.
  EXPECT_EQ(params.finalTrueResidual, params.finalResidual);
  EXPECT_EQ(x[1], 0.25 + 2e-7);
}

TEST_F(SqmrTest, ZeroMatrixBreaksDownThreeTimes) {
  params.printLevel = 1;
  const std::vector<std::vector<double>> zero{{0.0, 0.0}, {0.0, 0.0}};
  std::vector<double> x(2, 0.0);
  // With a zero matrix the product A p vanishes for every direction p, so sigma is exactly zero on
  // each attempt and restarting cannot help. The default limit of 3 ends the solve; each attempt
  // counts as an iteration and prints its line, the last one included.
  EXPECT_EQ(solve(zero, {1.0, 0.0}, x), kSqmrSigmaBreakdown);
  EXPECT_EQ(params.sigmaBreakdowns, 3);
  EXPECT_EQ(params.iterations, 3);
  const std::string line = "SQMR: sigma = 0.000000e+00 below sigma_tiny = 1.000000e-20\n";
  EXPECT_EQ(out.text, line + line + line);
}

TEST_F(SqmrTest, RhoBreakdownsRestartUntilTheirLimit) {
  params.printLevel = 1;
  // A threshold this large makes an ordinary rho count as a breakdown, so the restart path runs on
  // a matrix that otherwise converges.
  params.rhoTiny = 1e300;
  params.maxRhoBreakdowns = 2;
  std::vector<double> x(4, 0.0);
  EXPECT_EQ(solve(indefinite, b, x), kSqmrRhoBreakdown);
  EXPECT_EQ(params.rhoBreakdowns, 2);
  EXPECT_EQ(params.iterations, 2);
  EXPECT_NE(out.text.find("SQMR: rho = "), std::string::npos);
  EXPECT_NE(out.text.find(" below rho_tiny = 1.000000e+300\n"), std::string::npos);
}

TEST_F(SqmrTest, IterationLimitZeroAllowsOneIteration) {
  params.maxIterations = 0;
  std::vector<double> x(4, 0.0);
  EXPECT_EQ(solve(indefinite, b, x), kSqmrIterationLimit);
  // The limit does not prevent the first step, so a limit of 0 still reports one iteration, which
  // is too few for this system.
  EXPECT_EQ(params.iterations, 1);
}

TEST_F(SqmrTest, TracesFollowThePrintLevel) {
  const std::vector<std::vector<double>> one{{2.0}};
  std::vector<double> x{0.0};
  params.printLevel = 5;
  EXPECT_EQ(solve(one, {1.0}, x), kSqmrConverged);
  // Worked by hand: r = 1 and rho = 1, sigma = 1 * 2 * 1 = 2, so alpha = 1 / 2 and x = 0.5. The
  // new residual is 1 - 2 * 0.5 = 0, which makes theta, tau and both norms zero. The trace numbers
  // this first iteration 0.
  EXPECT_EQ(out.text,
            "SQMR r[0] =  1.0000000000000000e+00\n"
            "SQMR: rnorm = tnorm = 1.000000e+00\n"
            "SQMR x[0] =  5.0000000000000000e-01\n"
            "SQMR: iter=   0 tau= 0.00e+00 rho= 1.00e+00 sigma= 2.00e+00 alpha= 5.00e-01 "
            "beta= 0.00e+00 theta= 0.00e+00 rnorm= 0.00e+00 tnorm= 0.00e+00\n");
}

TEST_F(SqmrTest, WorkVectorFailureLeavesThroughTheErrorExit) {
  std::vector<double> x(4, 0.0);
  AllocationFailure failure(2);
  // The expected code is the one the error exit carries, not one of the solver's own statuses that
  // the other tests compare.
  const int code = guardedCall(ctx, [&] { return solve(indefinite, b, x); });
  EXPECT_EQ(code, OBX_RC_OUT_OF_MEMORY);
}

}  // namespace
