// Evaluations of the active set through the model's callbacks: function values at trial points,
// Hessian-vector products and the stored Hessian with undefined values.

#include <string>

#include "activeset/active_set_state.h"
#include "activeset/as_hessian.h"
#include "activeset/as_rows.h"
#include "core/memory.h"
#include "presolve/presolve_fixture.h"
#include "support/product_model.h"

namespace {

// Checks how the active set evaluates functions, derivatives, Hessian-vector products and the
// stored Hessian when the model's callbacks succeed, fail or return undefined values. Each test
// runs as a lambda inside solve, which hands it the context; there it converts the problem to
// internal space, builds the row maps, sets a few context fields and calls one evaluation routine
// directly. setupRows does the conversion for a single row, while the two-sided test repeats the
// steps for two. The fixture's record is shared both ways with the product model: tests plant
// callback failures in it and read back call counts or the multiplier a callback received.
class ActiveSetEval : public PresolveModelTest {
 protected:
  void SetUp() override {
    addVars({-10, -10}, {10, 10}, {1, 2});
    addProductModel(h, &record, &cb);
  }
  // The active-set rows of the internal problem.
  void setupRows(OBX_context *ctx) {
    // The analysis has to come first, because toInternalSpace works on the ctx->presolveData it
    // leaves.
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    ActiveSetState *as = activeSetState(ctx);
    // The one constraint is bounded on one side, so it gives a single row; the two row maps have
    // length 1 and the bound working set one entry for each of the two variables.
    as->asNumRows = 1;
    allocIntArray(ctx, &as->asConRow, 1);
    allocIntArray(ctx, &as->asRowCon, 1);
    allocIntArray(ctx, &as->asViolMarks, 1);
    allocIntArray(ctx, &as->asBndWorkSet, 2);
    buildRowMaps(ctx, ctx->m, 1, ctx->numEqCons, ctx->conType, as->asConRow, as->asRowCon);
  }
  EvalCallback *cb = nullptr;
  ProductModelRecord record;
};

struct TrialPointCase {
  const char *name;
  int code;
  // The two expectations are independent: an evaluation error still returns 0 but clears
  // evalDefined, whereas a callback error returns 1 and leaves evalDefined at 1.
  int32_t result, defined;
};

class TrialPoint : public ActiveSetEval, public ::testing::WithParamInterface<TrialPointCase> {};

// An evaluation error leaves finite values that must not be taken as a defined point.
TEST_P(TrialPoint, DefinedOnlyWhenTheEvaluationSucceeded) {
  record.fcCode = GetParam().code;
  solve([&](OBX_context *ctx) {
    setupRows(ctx);
    // At (2, 3) the objective is 4 + 9 = 13, and the row is the product 6 less its lower bound 1,
    // which gives 5.
    const double x[2] = {2.0, 3.0};
    double obj = 0, row = 0;
    EXPECT_EQ(evalRowFunctions(ctx, x, &obj, &row), GetParam().result);
    EXPECT_EQ(ctx->evalDefined, GetParam().defined);
    // This also covers the -502 case: the values arrive intact there, so evalDefined is the one
    // sign that they must not be used.
    if (GetParam().result == 0) {
      EXPECT_DOUBLE_EQ(obj, 13.0);
      EXPECT_DOUBLE_EQ(row, 5.0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Codes, TrialPoint,
                         ::testing::Values(TrialPointCase{"Success", 0, 0, 1},
                                           TrialPointCase{"EvaluationError", -502, 0, 0},
                                           TrialPointCase{"CallbackError", -1, 1, 1}),
                         [](const ::testing::TestParamInfo<TrialPointCase> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(ActiveSetEval, UserProductWithAnUndefinedComponentFails) {
  solve([&](OBX_context *ctx) {
    setupRows(ctx);
    // With 5 the product comes from the user's callback; the finite-difference tests below use 4
    // instead.
    ctx->hessoptUsed = 5;
    ctx->outlev = 1;
    // Empties the captured output, so that the search below sees just what the evaluation prints.
    h.takeOutput();
    const double x[2] = {1.0, 2.0}, y[3] = {0, 0, 0}, v[2] = {1.0, 0.0};
    double hv[2] = {0, 0};
    EXPECT_EQ(evalHessVecProduct(ctx, EVALHV, 2, 0, nullptr, nullptr, nullptr, x, y, v, hv), 1);
    // The caller gets a plain 1; the cause is left in the context as return code -502 and status
    // 5.
    EXPECT_EQ(ctx->returnCode, -502);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_NE(h.takeOutput().find(
                  "ERROR: Hessian-vector element Hv[0] undefined at current point.\n"
                  "       No further progress can be made.\n"),
              std::string::npos);
  });
}

TEST_F(ActiveSetEval, FiniteDifferenceProductOfAnLpEvaluatesNothing) {
  solve([&](OBX_context *ctx) {
    setupRows(ctx);
    ctx->hessoptUsed = 4;
    ctx->problemClass = 1;
    // Callbacks may already have run before this point, so the test compares the count with this
    // starting value and not with 0.
    const int before = record.fcCalls + record.gaCalls;
    const double x[2] = {1.0, 2.0}, y[3] = {1, 1, 1}, v[2] = {1.0, 1.0};
    // Starting from 7 shows that the zeros are written by the call. The multipliers are nonzero
    // too, so the zero product comes from the problem class and not from y.
    double hv[2] = {7, 7};
    EXPECT_EQ(evalHessVecProduct(ctx, EVALHV, 2, 0, nullptr, nullptr, nullptr, x, y, v, hv), 0);
    EXPECT_EQ(hv[0], 0.0);
    EXPECT_EQ(hv[1], 0.0);
    EXPECT_EQ(record.fcCalls + record.gaCalls, before);
  });
}

// A two-sided constraint enters its two rows with opposite signs: for rows c - lo and up - c
// with multipliers (1, 3) the Lagrangian is f + 2 c, whose Hessian times (1, 0) is (2, 2). The
// internal problem carries it as a lower and an upper half.
TEST_F(ActiveSetEval, TwoSidedConstraintInTheFiniteDifferenceProduct) {
  // The upper bound has to be set before solve, since the split into two halves takes place while
  // the problem is converted.
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 10.0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    ASSERT_EQ(ctx->m, 2);
    ASSERT_EQ(ctx->conType[0], kConLower);
    ASSERT_EQ(ctx->conType[1], kConUpper);
    ActiveSetState *as = activeSetState(ctx);
    as->asNumRows = 2;
    // Two rows with both variables in each give 4 entries, the count rowJacobianPattern has to
    // return below.
    as->asJacNnzAlloc = 4;
    allocActiveSetWork(ctx, 2, 2);
    buildRowMaps(ctx, 2, 2, 0, ctx->conType, as->asConRow, as->asRowCon);
    ASSERT_EQ(rowJacobianPattern(ctx, 2, 2, 2, ctx->nnzJ, ctx->jacIndexVars, ctx->jacIndexCons,
                                 ctx->conType, as->asConRow, as->asColCounts, as->asRowCounts,
                                 as->asColStarts),
              4);
    // Up to constants, f - 1 (c - lo) - 3 (up - c) = f + 2 c. If both rows carried the same sign
    // it would be f - 4 c, and the product would be (2, -4) instead of (2, 2).
    const double x[2] = {1.0, 2.0}, y[4] = {1.0, 3.0, 0.0, 0.0}, v[2] = {1.0, 0.0};
    ASSERT_EQ(evalRowDerivatives(ctx, x, as->asGrad, as->asJacVals, &as->asGradMax), 0);
    // Column 1 holds +x1 and -x1 in adjacent rows 1 and 2.
    EXPECT_EQ(as->asJacRows[0], 1);
    EXPECT_EQ(as->asJacRows[1], 2);
    // The derivative of x0 * x1 by x0 is x1 = 2, negated for the upper half. The objective
    // gradient at (1, 2) is (2, 4), hence the maximum of 4.
    EXPECT_DOUBLE_EQ(as->asJacVals[0], 2.0);
    EXPECT_DOUBLE_EQ(as->asJacVals[1], -2.0);
    EXPECT_DOUBLE_EQ(as->asGradMax, 4.0);
    ctx->hessoptUsed = 4;
    double hv[2] = {0, 0};
    EXPECT_EQ(evalHessVecProduct(ctx, EVALHV, 2, 0, nullptr, nullptr, nullptr, x, y, v, hv), 0);
    EXPECT_NEAR(hv[0], 2.0, 1e-6);
    EXPECT_NEAR(hv[1], 2.0, 1e-6);
  });
}

TEST_F(ActiveSetEval, UndefinedGradientAndJacobianAreBothReported) {
  solve([&](OBX_context *ctx) {
    setupRows(ctx);
    ActiveSetState *as = activeSetState(ctx);
    as->asJacNnzAlloc = 2;
    allocActiveSetWork(ctx, 2, 1);
    // The maps are built again after the work arrays are allocated and before the pattern reads
    // asConRow.
    buildRowMaps(ctx, 1, 1, 0, ctx->conType, as->asConRow, as->asRowCon);
    rowJacobianPattern(ctx, 2, 1, 1, ctx->nnzJ, ctx->jacIndexVars, ctx->jacIndexCons,
                       ctx->conType, as->asConRow, as->asColCounts, as->asRowCounts,
                       as->asColStarts);
    // Switched on after the set-up, so the undefined derivatives affect just the evaluation under
    // test.
    record.undefinedDerivatives = true;
    ctx->outlev = 1;
    h.takeOutput();
    const double x[2] = {1.0, 2.0};
    EXPECT_EQ(evalRowDerivatives(ctx, x, as->asGrad, as->asJacVals, &as->asGradMax), 1);
    EXPECT_EQ(ctx->returnCode, -502);
    const std::string text = h.takeOutput();
    // Both messages must appear in one call: finding the undefined gradient element may not stop
    // the check of the Jacobian.
    EXPECT_NE(text.find("\nERROR: Objective gradient element objGrad[1]\n"
                        "       is undefined at the current point.\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nERROR: Jacobian element jac[0] corresponding to\n"
                        "       Row Index           0, Column Index         0,\n"),
              std::string::npos);
  });
}

struct HessWarnCase {
  const char *name;
  int32_t outlev;
  bool warned;
};

class UndefinedHessian : public ActiveSetEval,
                         public ::testing::WithParamInterface<HessWarnCase> {};

TEST_P(UndefinedHessian, ElementBecomesZero) {
  solve([&](OBX_context *ctx) {
    setupRows(ctx);
    ctx->hessoptUsed = 1;
    ctx->outlev = GetParam().outlev;
    h.takeOutput();
    const double x[2] = {1.0, 2.0}, y[3] = {0, 0, 0};
    // Unlike an undefined component of a Hessian-vector product, an undefined stored element is no
    // failure: the call returns 0 and the element is replaced by 0, whether or not a warning is
    // printed.
    EXPECT_EQ(evalActiveSetHessian(ctx, 0, EVALH, x, y), 0);
    EXPECT_EQ(ctx->hess[0], 0.0);
    const std::string text = h.takeOutput();
    EXPECT_EQ(text.find("\nWARNING: Hessian element hess[0] corresponding to\n") !=
                  std::string::npos,
              GetParam().warned);
  });
}

// The levels 3 and 4 lie on either side of the point where the warning starts.
INSTANTIATE_TEST_SUITE_P(Outlev, UndefinedHessian,
                         ::testing::Values(HessWarnCase{"Three", 3, false},
                                           HessWarnCase{"Four", 4, true}),
                         [](const ::testing::TestParamInfo<HessWarnCase> &info) {
                           return std::string(info.param.name);
                         });

struct InitialCase {
  const char *name;
  int32_t noInitialLambda;
  double given, seen;
};

class InitialHessian : public ActiveSetEval, public ::testing::WithParamInterface<InitialCase> {};

// c0 >= 1 is one-sided: without initial multipliers the first Hessian sees at most -1.
TEST_P(InitialHessian, OneSidedMultiplierAtLeastOneInMagnitude) {
  solve([&](OBX_context *ctx) {
    setupRows(ctx);
    ctx->hessoptUsed = 1;
    ctx->numIters = 0;
    ctx->noInitialLambda = GetParam().noInitialLambda;
    ctx->lambda[0] = GetParam().given;
    // y is all zero, so a nonzero multiplier seen by the callback has to come from ctx->lambda.
    const double x[2] = {1.0, 2.0}, y[3] = {0, 0, 0};
    EXPECT_EQ(evalActiveSetHessian(ctx, 1, EVALH, x, y), 0);
    EXPECT_EQ(record.hessLambda, GetParam().seen);
  });
}

// Without initial multipliers the result is min(lambda, -1): 0.5 becomes -1 and -4 stays. With
// them, 0.5 passes unchanged even though its sign is the opposite one.
INSTANTIATE_TEST_SUITE_P(Multipliers, InitialHessian,
                         ::testing::Values(InitialCase{"Raised", 1, 0.5, -1.0},
                                           InitialCase{"LargerKept", 1, -4.0, -4.0},
                                           InitialCase{"Given", 0, 0.5, 0.5}),
                         [](const ::testing::TestParamInfo<InitialCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
