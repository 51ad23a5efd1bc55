// Fatal exits of the linear solvers and the completeness test of the evaluation callbacks.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/error_exit.h"
#include "core/fatal_exits.h"
#include "core/required_callbacks.h"
#include "support/test_support.h"

namespace {

// Checks two things: how a fatal linear solver failure ends a call, and which sets of evaluation
// callbacks count as complete for given options. The exit tests run the exit routine inside
// guardedCall, which gives back 0 when the routine returns and the failure's return code when it
// does not. They compare that code with the state left in ctx and the text captured in out. The
// callback tests build a context of their own and only query it.
class FatalExitTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new_puts(OutputCapture::callback, &out); }
  void TearDown() override { OBX_free(&ctx); }
  int pardiso(int64_t code) {
    return guardedCall(ctx, [&] {
      pardisoFatalError(ctx, code);
      return 0;
    });
  }
  OBX_context *ctx = nullptr;
  OutputCapture out;
};

TEST_F(FatalExitTest, CodesThatNeedNoActionReturn) {
  for (int64_t code : {0, 3, -4, -7}) EXPECT_EQ(pardiso(code), 0) << code;
  EXPECT_EQ(out.calls, 0);
  EXPECT_EQ(ctx->status, 0);
}

struct PardisoCase {
  const char *name;
  int64_t code;
  int rc;
  const char *message;
};

// Takes its parameter through WithParamInterface because FatalExitTest already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class PardisoExitTest : public FatalExitTest, public ::testing::WithParamInterface<PardisoCase> {};

TEST_P(PardisoExitTest, EndsTheCall) {
  const PardisoCase &c = GetParam();
  EXPECT_EQ(pardiso(c.code), c.rc);
  EXPECT_EQ(ctx->returnCode, c.rc);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text, c.message);
}

// -2 and -9 share one return code and text. -11 has a fixed text, while -3 falls into the general
// case, which appends the code in parentheses.
INSTANTIATE_TEST_SUITE_P(
    Codes, PardisoExitTest,
    ::testing::Values(
        PardisoCase{"outOfMemory", -2, -503,
                    "ERROR: MKL PARDISO linear solver ran out of memory.\n"},
        PardisoCase{"outOfCore", -9, -503, "ERROR: MKL PARDISO linear solver ran out of memory.\n"},
        PardisoCase{"fatal", -11, -522, "ERROR: Fatal failure from MKL PARDISO routine.\n"},
        PardisoCase{"other", -3, -522, "ERROR: Fatal failure from MKL PARDISO routine. (-3)\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FatalExitTest, QuietExitAtOutlevZero) {
  ctx->outlev = 0;
  EXPECT_EQ(pardiso(-2), -503);
  EXPECT_EQ(out.calls, 0);
}

TEST_F(FatalExitTest, LinearSolverCallbackFailure) {
  // The int return type is spelled out because the lambda has no return statement to deduce it
  // from. Running off its end would be undefined, so the test relies on linsysCallbackFatal not
  // returning.
  const int rc = guardedCall(ctx, [&]() -> int { linsysCallbackFatal(ctx, 1); });
  EXPECT_EQ(rc, -522);
  EXPECT_EQ(ctx->returnCode, -522);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text, "ERROR: Fatal failure from linear solver callback routine (linsysID=1).\n");
}

void dummyCallback() {}

// Stores a stand-in routine in a callback field, whatever its pointer type (never called).
template <class F>
void set(F &field) {
  // Only the converted address matters: calling it through the wrong function type would be
  // undefined, so hasRequiredCallbacks may test these fields but not call them.
  field = reinterpret_cast<F>(&dummyCallback);
}

// One bit per callback field, so a single number names a whole set: kFunc | kGrad | kHess is 1 + 4
// + 16 = 21.
enum Callbacks : unsigned {
  kFunc = 1, kFunc64 = 2, kGrad = 4, kGrad64 = 8, kHess = 16, kHess64 = 32,
  kRes = 64, kResNvec = 128, kRes64 = 256, kJac = 512, kJacNvec = 1024, kJac64 = 2048,
};

struct CallbackCase {
  const char *name;
  unsigned callbacks;
  int gradopt;
  int hessoptUsed;
  int newApi;
  int expected;
};

class RequiredCallbacksTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(RequiredCallbacksTest, Decides) {
  const CallbackCase &c = GetParam();
  OBX_context *ctx = OBX_new();
  ctx->gradopt = c.gradopt;
  ctx->hessoptUsed = c.hessoptUsed;
  ctx->newApi = c.newApi;
  const unsigned b = c.callbacks;
  if (b & kFunc) set(ctx->funcCallback);
  if (b & kFunc64) set(ctx->funcCallback64);
  if (b & kGrad) set(ctx->gradCallback);
  if (b & kGrad64) set(ctx->gradCallback64);
  if (b & kHess) set(ctx->hessCallback);
  if (b & kHess64) set(ctx->hessCallback64);
  if (b & kRes) set(ctx->lsqResCallback);
  if (b & kResNvec) set(ctx->lsqResCallbackNvec);
  if (b & kRes64) set(ctx->lsqResCallback64);
  if (b & kJac) set(ctx->lsqJacCallback);
  if (b & kJacNvec) set(ctx->lsqJacCallbackNvec);
  if (b & kJac64) set(ctx->lsqJacCallback64);
  EXPECT_EQ(hasRequiredCallbacks(ctx), c.expected);
  OBX_free(&ctx);
}

// With newApi 1 an empty set passes. gradopt 2 drops the need for a first-derivative callback and
// hessoptUsed 6 the need for a Hessian one, so kFunc alone is enough in finiteDifferences.
// hessoptUsed 7 asks for residuals and a Jacobian instead: kFunc | kGrad fails there, kRes | kJac
// passes.
INSTANTIATE_TEST_SUITE_P(
    Sets, RequiredCallbacksTest,
    ::testing::Values(
        CallbackCase{"modelInterfaceAlwaysPasses", 0, 1, 1, 1, 1},
        CallbackCase{"noEvaluation", kGrad | kHess, 1, 1, 0, 0},
        CallbackCase{"exactGradientsMissing", kFunc, 1, 6, 0, 0},
        CallbackCase{"finiteDifferences", kFunc, 2, 6, 0, 1},
        CallbackCase{"centralDifferencesWithExactHessianMissing", kFunc64, 3, 1, 0, 0},
        CallbackCase{"exactHessianMissing", kFunc | kGrad, 1, 1, 0, 0},
        CallbackCase{"exactHessian", kFunc | kGrad | kHess, 1, 1, 0, 1},
        CallbackCase{"hessianVector64", kFunc64 | kGrad64 | kHess64, 4, 5, 0, 1},
        CallbackCase{"gaussNewton", kRes | kJac, 1, 7, 0, 1},
        CallbackCase{"gaussNewtonWithoutResiduals", kFunc | kGrad, 1, 7, 0, 0},
        CallbackCase{"gaussNewtonFiniteDifferences", kRes64, 2, 7, 0, 1},
        CallbackCase{"gaussNewtonJacobianMissing", kResNvec | kGrad, 5, 7, 0, 0},
        CallbackCase{"gaussNewtonVectorForms", kResNvec | kJacNvec, 5, 7, 0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
