// The LP of the final multipliers: bound marks and multipliers on real Clp, the iteration limit,
// and the CPLEX and XPRESS calls with the clipping of negative multipliers on the fake engine.
#include "activeset/second_lp.h"

#include <float.h>

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/lp_solve.h"
#include "core/error_exit.h"
#include "core/timers.h"
#include "fake_engine_fixture.h"

namespace {

using namespace fake_engine_fixture;

// x0 free, x1 as the case sets it (at 0), x2 fixed at 1; equality row x0 + x2 and an inactive
// inequality row x0 + x1 (value 0.5); gradient (2, g1, -4).
AsProblem multiplierProblem(int32_t kind1, double lo1, double up1, double g1) {
  AsProblem p;
  p.lo = {-1e20, lo1, 1};
  p.up = {1e20, up1, 1};
  p.bndType = {0, kind1, 4};
  p.x = {0, 0, 1};
  p.grad = {2, g1, -4};
  p.numEq = 1;
  p.rowCon = {0, 1};
  p.cType = {1, 1};
  p.con = {0, 0.5};
  p.jacRows = {1, 2, 2, 1};
  p.jacCols = {1, 1, 2, 3};
  p.jacVals = {1, 1, 1, 1};
  return p;
}

template <class Base>
class SecondLpFixtureT : public Base {
 protected:
  void loadProblem(const AsProblem &p) {
    OBX_context *c = this->ctx;
    this->load(p);
    this->copyInto(&this->as->asBndWorkSet, std::vector<int32_t>(p.lo.size(), 9));
    c->bndrange = 1e20;
    c->opttol = 1e-6;
    c->simplex_maxit = 0;
    c->maxtime_cpu = 1e8;
    c->maxtime_real = 1e8;
    cpuTimerStart(c->timers, kCpuSolve);
    work.assign(p.lo.size(), 1.0);
  }
  int solve() {
    OBX_context *c = this->ctx;
    return guardedCall(c, [&] {
      solveSecondLp(c, work.data());
      return 0;
    });
  }
  std::vector<double> lambda() const {
    return {this->as->asLambda, this->as->asLambda + 5};
  }
  std::vector<int32_t> marks() const {
    return {this->as->asBndWorkSet, this->as->asBndWorkSet + 3};
  }
  std::vector<double> work;
};

// ---- Clp ----

struct ClpCase {
  const char *name;
  int32_t kind1;
  double lo1, up1, g1;
  std::vector<double> lambda;  // rows, then bounds
  std::vector<int32_t> marks;
};

class SecondLpOnClp : public SecondLpFixtureT<ActiveSetParamFixture<ClpCase>> {};

TEST_P(SecondLpOnClp, StationaryMultipliersAndMarks) {
  const ClpCase &c = GetParam();
  loadProblem(multiplierProblem(c.kind1, c.lo1, c.up1, c.g1));
  ctx->act_lpsolver = 1;
  ASSERT_EQ(solve(), 0);
  const std::vector<double> got = lambda();
  for (size_t k = 0; k < got.size(); k++) EXPECT_NEAR(got[k], c.lambda[k], 1e-9) << k;
  EXPECT_EQ(got[2], 0.0);  // the free variable's multiplier is exactly 0
  EXPECT_EQ(marks(), c.marks);
  EXPECT_EQ(ctx->returnCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    SecondLp, SecondLpOnClp,
    ::testing::Values(
        ClpCase{"LowerBound", 1, 0, 1e20, 3, {2, 0, 0, 3, -6}, {0, -1, -2}},
        ClpCase{"UpperBound", 2, -1e20, 0, -3, {2, 0, 0, 3, -6}, {0, 1, -2}},
        ClpCase{"BothNearerLower", 3, 0, 10, 3, {2, 0, 0, 3, -6}, {0, -1, -2}},
        ClpCase{"BothNearerUpper", 3, -10, 0, -3, {2, 0, 0, 3, -6}, {0, 1, -2}},
        // Bounds beyond bndrange count as none: the inequality row takes the gradient.
        ClpCase{"BoundsBeyondRange", 3, -1e21, 1e21, 3, {-1, 3, 0, 0, -3}, {0, 0, -2}}),
    [](const ::testing::TestParamInfo<ClpCase> &i) { return std::string(i.param.name); });

TEST_F(ActiveSetFixture, SecondLpGrowsTheLpArraysBeyondTheSubproblem) {
  // The LP arrays hold one column and row only; the LP needs 11 columns and 3 rows.
  AsProblem p = multiplierProblem(1, 0, 1e20, 3);
  load(p);
  copyInto(&as->asBndWorkSet, std::vector<int32_t>(3, 0));
  growLpArrays(ctx, 1, 1, 1);
  cpuTimerStart(ctx->timers, kCpuSolve);
  std::vector<double> work(3);
  ASSERT_EQ(guardedCall(ctx, [&] {
              solveSecondLp(ctx, work.data());
              return 0;
            }),
            0);
  EXPECT_GE(as->lpColCapacity, 11);
  EXPECT_GE(as->lpRowCapacity, 3);
  EXPECT_GE(as->lpNnzCapacity, 13);
  EXPECT_NEAR(as->asLambda[3], 3.0, 1e-9);
}

// The LP subproblem's Clp solve (two columns) between two solves of the second LP (11 columns)
// must leave Clp's copy of the column starts as long as the LP arrays' capacity.
TEST_F(ActiveSetFixture, SecondLpAfterASmallerLpSubproblem) {
  AsProblem p = multiplierProblem(1, 0, 1e20, 3);
  load(p);
  copyInto(&as->asBndWorkSet, std::vector<int32_t>(3, 0));
  cpuTimerStart(ctx->timers, kCpuSolve);
  std::vector<double> work(3);
  auto secondLp = [&] {
    return guardedCall(ctx, [&] {
      solveSecondLp(ctx, work.data());
      return 0;
    });
  };
  ASSERT_EQ(secondLp(), 0);
  // min -x0 - x1, x0 + x1 <= 1, both in [0, 1].
  std::vector<int64_t> starts = {0, 1, 2};
  std::vector<int32_t> index = {0, 0}, basis(3, kLpBasic);
  std::vector<double> values = {1, 1}, colLower = {0, 0}, colUpper = {1, 1}, obj = {-1, -1};
  std::vector<double> rowLower = {-DBL_MAX}, rowUpper = {1}, sol(4), duals(2), reduced(4);
  int32_t status = -1, iterations = 0;
  double objValue = 0.0;
  ASSERT_EQ(guardedCall(ctx, [&] {
              solveLpSubproblem(ctx, 2, 1, 0, &status, &objValue, sol.data(), duals.data(),
                                reduced.data(), kLpLoadAll, rowLower.data(), obj.data(),
                                starts.data(), index.data(), values.data(), colLower.data(),
                                colUpper.data(), rowUpper.data(), 2, basis.data(), &iterations);
              return 0;
            }),
            0);
  EXPECT_DOUBLE_EQ(objValue, -1.0);
  ASSERT_EQ(secondLp(), 0);
  EXPECT_NEAR(as->asLambda[3], 3.0, 1e-9);
}

// ---- Iteration limit ----

struct SecondLpCase {
  const char *name;
  int32_t rows, n, simplexMaxit, limit;
};

class SecondLpLimit : public ActiveSetParamFixture<SecondLpCase> {};

TEST_P(SecondLpLimit, FromOptionOrSize) {
  const SecondLpCase &c = GetParam();
  ctx->simplex_maxit = c.simplexMaxit;
  EXPECT_EQ(secondLpIterationLimit(ctx, c.rows, c.n), c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    SecondLp, SecondLpLimit,
    ::testing::Values(SecondLpCase{"SmallFloorsAt100", 10, 5, 0, 100},
                      SecondLpCase{"TwiceTheColumns", 40, 30, 0, 260},
                      SecondLpCase{"OptionWins", 40, 30, 7, 7}),
    [](const ::testing::TestParamInfo<SecondLpCase> &i) { return std::string(i.param.name); });

// ---- CPLEX and XPRESS ----

struct EngineCase {
  const char *name;
  int32_t engine;
  double ineqValue, boundValue;  // LP values of the inequality row and of x1's bound
  std::vector<double> lambda;
  const char *log;
  const char *trace;
};

class SecondLpOnEngine : public SecondLpFixtureT<FakeEngineParam<EngineCase>> {};

TEST_P(SecondLpOnEngine, CallsAndClippedMultipliers) {
  const EngineCase &c = GetParam();
  loadProblem(multiplierProblem(1, 0, 1e20, 3));
  openEngine(c.engine);
  ActiveSetState *a = as;
  int status = 0;
  if (c.engine == kCplex) {
    a->cplexEnv[1] = ctx->cplexFns->CPXLopenCPLEX(&status);
    a->cplexLp[1] = ctx->cplexFns->CPXLcreateprob(a->cplexEnv[1], &status, "cplexlp2");
  } else {
    ASSERT_EQ(ctx->xpressFns->XPRScreateprob(&a->xpressProb[1]), 0);
  }
  fake->trace[0] = '\0';
  fake->useColValues = 1;
  // Columns: two row multipliers, three bound multipliers, six residuals.
  const double values[11] = {-5, c.ineqValue, 7, c.boundValue, -2, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 11; k++) fake->colValues[k] = values[k];
  ctx->debug = 1;
  ASSERT_EQ(solve(), 0);
  EXPECT_EQ(lambda(), c.lambda);
  EXPECT_EQ(out.text, c.log);
  EXPECT_EQ(trace(), c.trace);
  EXPECT_EQ(work, std::vector<double>(3, c.engine == kCplex ? 0.0 : 1.0));
}

constexpr const char *kCplexTrace =
    "CPXLsetintparam 1056 1\nCPXLsetintparam 1062 2\nCPXLsetintparam 1020 100\n"
    "CPXLsetdblparam 1016 1e-09\nCPXLsetdblparam 1014 1e-09\n"
    "CPXLcopylp 11 3 1 EEE nnz=13 range0=0\nCPXLlpopt\n";
constexpr const char *kXpressTrace =
    "XPRSsetcheckedmode 0\nXPRSsetintcontrol64 8035 0\nXPRSsetintcontrol64 8023 2\n"
    "XPRSsetintcontrol64 8007 100\nXPRSsetdblcontrol 7003 1e-10\n"
    "XPRSsetdblcontrol 7006 1e-10\nXPRSloadlp64 lp2 11 3 EEE nnz=13 range=none\n"
    "XPRSlpoptimize \n";
constexpr const char *kBothClipped =
    "Negative lambda constraint!, lambdaCon[1]=-1.000000e-03\n"
    "Negative lambda bound!, lambdaBound[1]=-1.000000e-03\n";

INSTANTIATE_TEST_SUITE_P(
    SecondLp, SecondLpOnEngine,
    ::testing::Values(
        // Equality and fixed-variable multipliers keep their sign; the free variable's is 0.
        EngineCase{"CplexClipsBelowTolerance", kCplex, -1e-3, -1e-3, {-5, 0, 0, 0, -2},
                   kBothClipped, kCplexTrace},
        EngineCase{"CplexKeepsWithinTolerance", kCplex, -1e-7, -1e-7, {-5, -1e-7, 0, -1e-7, -2},
                   "", kCplexTrace},
        EngineCase{"XpressClipsBelowTolerance", kXpress, -1e-3, -1e-3, {-5, 0, 0, 0, -2},
                   kBothClipped, kXpressTrace}),
    [](const ::testing::TestParamInfo<EngineCase> &i) { return std::string(i.param.name); });

}  // namespace
