// The SQP QP subproblem by an inner instance: the solve with its sign conventions and silence,
// the inner options, the evaluation and new-point callbacks.
#include "activeset/sqp_qp_subproblem.h"

#include <float.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "api/sub_context.h"
#include "core/memory.h"
#include "core/timers.h"
#include "support/context_fixture.h"
#include "support/copying_tree_search.h"

namespace {

// Solves two-variable QPs through solveSqpQpSubproblem and also drives its parts directly: the
// set-up of the inner context, the evaluation callbacks, the new-point callback and the Hessian
// builder. The fixtures stack up: the first prepares the outer context and its active-set record,
// the next adds a QpCallbackData record pointing at that context and at small arrays, and the last
// adds an inner context. Direct callback calls pass null for the callback handle and mostly for
// the context, so the outer state reaches them through the record. The new-point callback rewrites
// the Hessian values that the evaluation callbacks read, so a test's order of calls matters.
class SqpQpTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    as = activeSetState(ctx);
    ctx->n = 2;
    // 1 lets the new-point callback adjust the regularization; the tests that set 2 expect
    // asHessReg to stay as it was.
    ctx->hessoptUsed = 1;
    ctx->actQpalgUsed = 1;
    // Both limits are far beyond what a two-variable solve takes, so time cannot decide a result;
    // the inner limits are derived from these.
    ctx->maxtime_cpu = 1e8;
    ctx->maxtime_real = 1e8;
    // 1 keeps the curvature term in the QP objective; 2 selects the feasibility subproblem, where
    // the callbacks drop it.
    as->lpFeasState = 1;
    as->asQpPenalty = 0;
    // Time limits are measured from the start of these clocks, so both run before a subproblem is
    // set up.
    cpuTimerStart(ctx->timers, kCpuSolve);
    wallTimerStart(ctx->timers, kWallSolve);
  }

  // min 1/2 (d1^2 + d2^2) - d1 - d2 subject to d1 + d2 <= 1, free columns given as +-DBL_MAX.
  int32_t solveSmallQp(std::vector<double> *d, std::vector<double> *rowMult,
                       std::vector<double> *colMult, std::vector<int32_t> *status) {
    const std::vector<double> g = {-1, -1}, lo = {-DBL_MAX, -DBL_MAX}, up = {DBL_MAX, DBL_MAX};
    const std::vector<double> rlo = {-DBL_MAX}, rup = {1};
    // Coordinates are 0-based: A is the single row (1, 1) and H the 2 by 2 identity.
    const std::vector<int32_t> aRows = {0, 0}, aCols = {0, 1}, hRows = {0, 1}, hCols = {0, 1};
    const std::vector<double> aVals = {1, 1}, hVals = {1, 1};
    d->assign(2, 0.0);
    rowMult->assign(1, 0.0);
    colMult->assign(2, 0.0);
    // Three entries: one for the row and two for the columns.
    status->assign(3, 0);
    // Starts at -1 so that the check after the call also fails if the count is never written.
    int32_t iters = -1;
    const int32_t rc = solveSqpQpSubproblem(
        ctx, 1, 2, 1, g.data(), lo.data(), up.data(), rlo.data(), rup.data(), 2, aRows.data(),
        aCols.data(), aVals.data(), 2, hRows.data(), hCols.data(), hVals.data(),
        status->data(), &iters, d->data(), rowMult->data(), colMult->data());
    EXPECT_GT(iters, 0);
    return rc;
  }

  ActiveSetState *as = nullptr;
};

TEST_F(SqpQpTest, SolvesQpSilentlyWithNegatedMultipliers) {
  std::vector<double> d, y, z;
  std::vector<int32_t> status;
  testing::internal::CaptureStdout();
  const int32_t rc = solveSmallQp(&d, &y, &z, &status);
  // The capture ends before the first assertion, because an early return from ASSERT_EQ would
  // leave standard output redirected.
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0);
  // Without the row the minimum is (1, 1), whose sum 2 exceeds 1. The row is therefore active and,
  // by symmetry, each component is 0.5.
  EXPECT_NEAR(d[0], 0.5, 1e-6);
  EXPECT_NEAR(d[1], 0.5, 1e-6);
  // Stationarity in the LP layer's sign: g + H d = y a, so y = -0.5 for the row d1 + d2 <= 1.
  EXPECT_NEAR(y[0], -0.5, 1e-6);
  // Free columns have no bound to push against, so their multipliers vanish.
  EXPECT_NEAR(z[0], 0.0, 1e-6);
  // The same value 3 is expected for the active row and for both free columns, so it does not tell
  // them apart.
  for (int32_t s : status) EXPECT_EQ(s, 3);
  // Silence is checked on two channels: the text the fixture collects and the process's standard
  // output.
  EXPECT_TRUE(out.text.empty()) << out.text;
  EXPECT_TRUE(printed.empty()) << printed;
}

TEST_F(SqpQpTest, BfgsOuterHessianKeepsRegularization) {
  ctx->hessoptUsed = 2;
  as->asHessReg = 3e-7;
  std::vector<double> d, y, z;
  std::vector<int32_t> status;
  ASSERT_EQ(solveSmallQp(&d, &y, &z, &status), 0);
  // Compared exactly: a quasi-Newton outer Hessian means the whole solve must leave the value
  // untouched, not merely close.
  EXPECT_EQ(as->asHessReg, 3e-7);
}

// One inner set-up: the row count, the MISQP switch and the outer node limit go in; the expected
// linear system choice and node limit come out.
struct InnerOptionCase {
  const char *name;
  int32_t mq;
  int32_t misqp;
  int32_t outerMaxNodes;
  int32_t barLinsys;
  int32_t maxNodes;  // -1: not checked
};

class SqpInnerOptionTest : public ContextParamTest<InnerOptionCase> {};

TEST_P(SqpInnerOptionTest, SetsInnerOptions) {
  const InnerOptionCase &c = GetParam();
  ActiveSetState *as = activeSetState(ctx);
  as->asQpPenalty = 1;
  ctx->actQpalgUsed = 3;
  ctx->asMisqp = c.misqp;
  ctx->mip_maxnodes = c.outerMaxNodes;
  // The remaining fields are zero or null, so the set-up has to manage with the two sizes alone.
  QpCallbackData data{};
  data.mq = c.mq;
  data.nq = 2;
  OBX_context *inner = setupSqpInnerContext(ctx, &data);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->bar_linsys, c.barLinsys);
  EXPECT_EQ(inner->algorithm, 3);
  EXPECT_EQ(inner->bar_switchrule, 0);
  EXPECT_EQ(inner->newpoint, 3);
  EXPECT_EQ(inner->threadsInitialized, 1);
  EXPECT_EQ(inner->isSqpQpSub, 1);
  if (c.maxNodes >= 0) {
    EXPECT_EQ(inner->mip_maxnodes, c.maxNodes);
  }
  // The caller owns the context returned by the set-up and must free it.
  OB_free(&inner);
}

// Without rows bar_linsys becomes 2, otherwise 1. Under MISQP the node limit is the outer one
// capped at 10000, with 0 meaning no outer limit: 50000 gives 10000, 0 gives 10000 and 20 stays
// 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqpInnerOptionTest,
    testing::Values(InnerOptionCase{"NoRows", 0, 0, 0, 2, -1},
                    InnerOptionCase{"Rows", 3, 0, 0, 1, -1},
                    InnerOptionCase{"MisqpLargeNodeLimit", 1, 1, 50000, 1, 10000},
                    InnerOptionCase{"MisqpNoNodeLimit", 1, 1, 0, 1, 10000},
                    InnerOptionCase{"MisqpSmallNodeLimit", 1, 1, 20, 1, 20}),
    [](const testing::TestParamInfo<InnerOptionCase> &info) { return info.param.name; });

// An exhausted outer limit must not become a negative inner limit, which the inner option check
// would turn into "no limit".
TEST_F(SqpQpTest, ExhaustedOuterTimeLimitStaysPositive) {
  // One limit is exactly used up and the other already negative, covering both ways the remaining
  // time can fail to be positive.
  ctx->maxtime_cpu = 0.0;
  ctx->maxtime_real = -1.0;
  QpCallbackData data{};
  OBX_context *inner = setupSqpInnerContext(ctx, &data);
  ASSERT_NE(inner, nullptr);
  EXPECT_GT(inner->maxtime_cpu, 0.0);
  // The replacement must be tiny as well as positive, so that an exhausted outer solve ends
  // promptly.
  EXPECT_LE(inner->maxtime_cpu, 0.01);
  EXPECT_GT(inner->maxtime_real, 0.0);
  EXPECT_LE(inner->mip_maxtime_cpu, inner->maxtime_cpu);
  OB_free(&inner);
}

// The mixed-integer QP of MISQP goes to the tree search, which copies the inner context while
// it is being solved (with or without its internal problem, the parameter): min 1/2 (d1^2 +
// d2^2) - 1.6 d1 - 0.3 d2 over [-5, 5]^2, d1 + d2 <= 10, d1 integer, solved through that copy:
// d = (2, 0.3).
class SqpQpCopyTest : public SqpQpTest, public testing::WithParamInterface<int> {};

TEST_P(SqpQpCopyTest, MixedIntegerSubproblemSolvedThroughACopyOfTheInnerContext) {
  ctx->asMisqp = 1;
  as->asMisqpContinues = 0;
  allocIntArray(ctx, &ctx->varType, 2);
  ctx->varType[0] = OBX_VARTYPE_INTEGER;
  ctx->varType[1] = OBX_VARTYPE_CONTINUOUS;
  const std::vector<double> g = {-1.6, -0.3}, lo = {-5, -5}, up = {5, 5}, rlo = {-DBL_MAX},
                            rup = {10};
  const std::vector<int32_t> aRows = {0, 0}, aCols = {0, 1}, hRows = {0, 1}, hCols = {0, 1};
  const std::vector<double> aVals = {1, 1}, hVals = {1, 1};
  std::vector<double> d = {0.0, 0.0}, rowMult(1), colMult(2);
  std::vector<int32_t> status(3);
  int32_t iters = 0;
  // Created before the solve so that it is in place when the subproblem reaches the tree search.
  CopyingTreeSearch tree(GetParam());
  const int32_t rc = solveSqpQpSubproblem(
      ctx, 1, 2, 1, g.data(), lo.data(), up.data(), rlo.data(), rup.data(), 2, aRows.data(),
      aCols.data(), aVals.data(), 2, hRows.data(), hCols.data(), hVals.data(), status.data(),
      &iters, d.data(), rowMult.data(), colMult.data());
  // One call proves that the integer variable sent the subproblem to the tree search; the two
  // codes then separate a failed copy from a failed solve.
  EXPECT_EQ(tree.calls, 1);
  EXPECT_EQ(tree.copyCode, 0);
  EXPECT_EQ(tree.solveCode, 0);
  EXPECT_EQ(rc, 0);
  // The row is slack and the variables separate. The continuous minimum for d1 is 1.6; its integer
  // neighbours give 0.5 - 1.6 = -1.1 at 1 and 2 - 3.2 = -1.2 at 2, so 2 wins.
  EXPECT_NEAR(d[0], 2.0, 1e-9);
  EXPECT_NEAR(d[1], 0.3, 1e-6);
  EXPECT_NEAR(tree.objective, 2.0 - 3.2 + 0.045 - 0.09, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Copies, SqpQpCopyTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int> &info) {
                           return info.param ? "WithInternalProblem" : "UserSpaceOnly";
                         });

// The record, request and result hold pointers into the fixture's own arrays, so a test can change
// an input or read an output without wiring anything again.
class SqpQpCallbackTest : public SqpQpTest {
 protected:
  void SetUp() override {
    // Must come first: it sets the active-set record that the tests change through as.
    SqpQpTest::SetUp();
    data.outer = ctx;
    data.nq = 2;
    data.g = g;
    data.nnzH = 3;
    data.hRows = hRows;
    data.hCols = hCols;
    data.hVals = hVals;
    // Kept apart from hVals so that the unregularized values survive when the new-point callback
    // shifts the diagonal.
    data.hBase = hBase;
    data.hBaseNnz = 3;
    req.x = x;
    req.vec = v;
    res.obj = &obj;
    res.objGrad = grad;
    res.hess = hess;
    res.hessVec = hv;
  }
  double g[2] = {1, -2};
  // Upper triangle of H = (2 1; 1 4). The off-diagonal entry is stored once, so products must
  // apply it to both components.
  int32_t hRows[3] = {0, 0, 1};
  int32_t hCols[3] = {0, 1, 1};
  double hVals[3] = {2, 1, 4};
  double hBase[3] = {2, 1, 4};
  QpCallbackData data{};
  // A request at x (and v for products) with its results.
  const double x[2] = {1, 2}, v[2] = {1, 1};
  // hv starts at 7 so that an expected zero product shows it was written and not just left alone.
  double obj = 0, grad[2] = {0, 0}, hess[3] = {0, 0, 0}, hv[2] = {7, 7};
  EvalRequest req{};
  EvalResult res{};
};

TEST_F(SqpQpCallbackTest, ObjectiveGradientAndHessian) {
  req.type = EVALFC;
  // Cleared first, so the 1 expected below must come from the callback, which can reach this
  // context only through data.outer.
  ctx->evalDefined = 0;
  ASSERT_EQ(callbackEvalFC(nullptr, nullptr, &req, &res, &data), 0);
  // Hx = (2 + 2, 1 + 8) = (4, 9); 1/2 x'Hx = 11, g'x = -3.
  EXPECT_DOUBLE_EQ(obj, 8.0);
  EXPECT_EQ(ctx->evalDefined, 1);
  req.type = EVALGA;
  ASSERT_EQ(callbackEvalGA(nullptr, nullptr, &req, &res, &data), 0);
  // The gradient is Hx + g = (4 + 1, 9 - 2) = (5, 7).
  EXPECT_DOUBLE_EQ(grad[0], 5.0);
  EXPECT_DOUBLE_EQ(grad[1], 7.0);
  req.type = EVALH;
  ASSERT_EQ(callbackEvalH(nullptr, nullptr, &req, &res, &data), 0);
  EXPECT_DOUBLE_EQ(hess[1], 1.0);
  req.type = EVALH_NO_F;
  ASSERT_EQ(callbackEvalH(nullptr, nullptr, &req, &res, &data), 0);
  // Without the objective nothing is left, since the rows are linear; the entry must be
  // overwritten with 0, not keep the 1 of the previous call.
  EXPECT_DOUBLE_EQ(hess[1], 0.0);
}

// The feasibility subproblem minimises the elastic sum alone: no curvature term in its value,
// gradient or Hessian product, whatever the outer Hessian.
TEST_F(SqpQpCallbackTest, FeasibilitySubproblemHasNoHessianTerm) {
  as->lpFeasState = 2;
  req.type = EVALFC;
  ASSERT_EQ(callbackEvalFC(nullptr, nullptr, &req, &res, &data), 0);
  EXPECT_DOUBLE_EQ(obj, -3.0);  // g'x
  req.type = EVALGA;
  ASSERT_EQ(callbackEvalGA(nullptr, nullptr, &req, &res, &data), 0);
  // Only g remains; with the curvature term this would be 5.
  EXPECT_DOUBLE_EQ(grad[0], 1.0);
  EXPECT_DOUBLE_EQ(grad[1], -2.0);
  req.type = EVALHV;
  ASSERT_EQ(callbackEvalH(nullptr, nullptr, &req, &res, &data), 0);
  EXPECT_DOUBLE_EQ(hv[0], 0.0);
  EXPECT_DOUBLE_EQ(hv[1], 0.0);
}

// Pairs a callback with a request type meant for another one, and the exact message it must print.
struct WrongRequestCase {
  const char *name;
  OB_eval_callback *routine;
  int type;
  const char *message;
};

class SqpQpWrongRequest : public testing::TestWithParam<WrongRequestCase> {};

TEST_P(SqpQpWrongRequest, RefusedWithMessage) {
  const WrongRequestCase &c = GetParam();
  const double x[2] = {0, 0};
  double obj = 0, grad[2], hess[3];
  EvalRequest req{};
  req.type = c.type;
  req.x = x;
  EvalResult res{};
  res.obj = &obj;
  res.objGrad = grad;
  res.hess = hess;
  // The outer pointer is null here, so the type has to be refused before the outer context is
  // read.
  QpCallbackData data{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.routine(nullptr, nullptr, &req, &res, &data), -500);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
}

// The number closing each message is the value of the request type passed in: 2 for EVALGA, 3 for
// EVALH and 1 for EVALFC.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqpQpWrongRequest,
    testing::Values(
        WrongRequestCase{"FC", callbackEvalFC, EVALGA,
                         "*** callbackEvalFC incorrectly called with eval type 2\n"},
        WrongRequestCase{"GA", callbackEvalGA, EVALH,
                         "*** callbackEvalGA incorrectly called with eval type 3\n"},
        WrongRequestCase{"H", callbackEvalH, EVALFC,
                         "*** callbackEvalH incorrectly called with eval type 1\n"}),
    [](const testing::TestParamInfo<WrongRequestCase> &info) { return info.param.name; });

TEST_F(SqpQpCallbackTest, MissingRecordAndOuterStop) {
  const double x[2] = {0, 0};
  double obj = 0;
  EvalRequest req{};
  req.type = EVALFC;
  req.x = x;
  EvalResult res{};
  res.obj = &obj;
  EXPECT_EQ(callbackEvalFC(nullptr, nullptr, &req, &res, nullptr), -500);
  // A stop code in the outer context is handed back unchanged by both kinds of callback, which
  // carries the outer stop into the inner solve.
  ctx->returnCode = -504;
  EXPECT_EQ(callbackEvalFC(nullptr, nullptr, &req, &res, &data), -504);
  // The inner context is null, so the outer code must be checked before anything inner is touched.
  EXPECT_EQ(sqpNewPointRegularize(nullptr, x, nullptr, &data), -504);
}

class SqpNewPointTest : public SqpQpCallbackTest {
 protected:
  void SetUp() override {
    SqpQpCallbackTest::SetUp();
    inner = newSubContext(nullptr, nullptr, kOwnerSqpQp);
    ASSERT_NE(inner, nullptr);
    inner->app_n = 2;
    // The new-point callback writes the regularized gradient here, so the array must exist before
    // the call.
    allocDoubleArray(inner, &inner->app_objGrad, 2);
    inner->algorithmUsed = 1;
    // As at the start of a QP solve.
    as->asQpRegIncreases = 0;
    as->asQpRegDecreased = 1;
  }
  void TearDown() override {
    // The inner context goes first, while the outer fixture is still intact.
    OB_free(&inner);
    SqpQpCallbackTest::TearDown();
  }
  OBX_context *inner = nullptr;
};

TEST_F(SqpNewPointTest, NegativeCurvatureRaisesRegularizationAndRewritesObjective) {
  inner->pertH = 0.5;
  ctx->absFeasError = 1e-4;
  ctx->absOptError = 1e-5;
  // These two values are planted to show that the callback leaves the outer return code and status
  // as it found them.
  ctx->returnCode = 7;
  ctx->status = 3;
  ASSERT_EQ(sqpNewPointRegularize(inner, x, nullptr, &data), 0);
  // The first increase gives 1e-4, the larger of the two errors set above; pertH = 0.5 plays no
  // part yet.
  EXPECT_DOUBLE_EQ(as->asHessReg, 1e-4);
  EXPECT_EQ(as->asQpRegIncreases, 1);
  EXPECT_EQ(as->asQpRegDecreased, 0);
  // Only the diagonal is shifted; the off-diagonal value stays 1.
  EXPECT_DOUBLE_EQ(hVals[0], 2 + 1e-4);
  EXPECT_DOUBLE_EQ(hVals[1], 1.0);
  EXPECT_DOUBLE_EQ(hVals[2], 4 + 1e-4);
  // The shift adds 1/2 reg |x|² with |x|² = 1 + 4 = 5 to the objective 8, and reg x to the
  // gradient, here 1e-4 times 2.
  EXPECT_NEAR(inner->app_obj, 8.0 + 0.5 * 1e-4 * 5, 1e-12);
  EXPECT_NEAR(inner->app_objGrad[1], 7.0 + 2e-4, 1e-12);
  EXPECT_EQ(ctx->returnCode, 7);
  EXPECT_EQ(ctx->status, 3);
  // Second time: the inner perturbation is added.
  ASSERT_EQ(sqpNewPointRegularize(inner, x, nullptr, &data), 0);
  EXPECT_DOUBLE_EQ(as->asHessReg, 1e-4 + 0.5);
}

TEST_F(SqpNewPointTest, ConvexStepLowersRegularization) {
  inner->pertH = 0.0;
  as->asHessReg = 1e-2;
  ASSERT_EQ(sqpNewPointRegularize(inner, x, nullptr, &data), 0);
  // With no inner perturbation the regularization drops to a tenth, from 1e-2 to 1e-3.
  EXPECT_DOUBLE_EQ(as->asHessReg, 1e-3);
  EXPECT_EQ(as->asQpRegDecreased, 1);
  // The new value is the base entry 2 plus the lowered regularization, not 2 changed by the
  // difference of the two.
  EXPECT_DOUBLE_EQ(hVals[0], 2 + 1e-3);
}

TEST_F(SqpNewPointTest, QuasiNewtonOuterHessianLeavesItAlone) {
  ctx->hessoptUsed = 2;
  // The same perturbation raises the regularization when hessoptUsed is 1, so the outer Hessian
  // choice alone blocks the change here.
  inner->pertH = 0.5;
  as->asHessReg = 1e-2;
  ASSERT_EQ(sqpNewPointRegularize(inner, x, nullptr, &data), 0);
  EXPECT_DOUBLE_EQ(as->asHessReg, 1e-2);
  EXPECT_DOUBLE_EQ(hVals[0], 2.0);
}

TEST(SqpQpHessian, ElasticColumnsGetShiftedDiagonal) {
  const int32_t kr[2] = {0, 0}, kc[2] = {0, 1};
  const double kv[2] = {3, 1};
  int32_t r[4], c[4];
  double v[4];
  // Two stored entries are copied, then columns 2 and 3, which have no curvature of their own,
  // each get a diagonal entry of 1e-8. The output arrays therefore need 2 + 2 = 4 places.
  buildQpHessian(nullptr, 2, 2, kr, kc, kv, 4, 4, r, c, v);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(c[1], 1);
  EXPECT_EQ(r[2], 2);
  EXPECT_EQ(c[3], 3);
  EXPECT_DOUBLE_EQ(v[3], 1e-8);
}

}  // namespace
