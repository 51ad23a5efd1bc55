// The derivative check against one small problem of the older interface:
// f = x0^2 + x0 x1, c0 = x0 + x1, Hessian entries (0,0) = 2 and (0,1) = 1 (plus (1,1) = 0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/derivative_check.h"
#include "support/context_fixture.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// Errors planted in the user's derivatives.
struct Planted {
  double hessian = 0.0;   // added to entry (0, 1)
  double gradient = 0.0;  // added to the objective gradient's entry 0
  double jacobian = 0.0;  // added to the Jacobian's entry 1
};
// The callbacks below read this shared object, so a planted error stays active until it is reset.
// Tests that set a field put it back to 0 afterwards.
Planted planted;

// Returning 0 reports a successful evaluation to the library.
int func(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
         double *, double *, double *, double *, void *) {
  *obj = x[0] * x[0] + x[0] * x[1];
  c[0] = x[0] + x[1];
  return 0;
}

int grad(int, int, int, int nnzJ, int, const double *x, const double *, double *, double *,
         double *g, double *jac, double *, double *, void *) {
  g[0] = 2.0 * x[0] + x[1] + planted.gradient;
  g[1] = x[0];
  for (int k = 0; k < nnzJ; k++) jac[k] = 1.0;
  // nnzJ is 1 in the case that leaves x1 out of the pattern, and then jac has no entry 1 to
  // change.
  if (nnzJ > 1) jac[1] += planted.jacobian;
  return 0;
}

int hess(int, int, int, int, int, const double *, const double *, double *, double *, double *,
         double *, double *h, double *, void *) {
  // The values follow the order of hessRows and hessCols: (0, 0), (0, 1), (1, 1). f is quadratic
  // and c0 is linear, so neither x nor the multipliers affect them.
  h[0] = 2.0;
  h[1] = 1.0 + planted.hessian;
  h[2] = 0.0;
  return 0;
}

// In these cases derivcheck 1 asks for the first derivatives, 2 for the Hessian and 3 for both;
// type 1 takes forward and type 2 central differences. The result is 0 for a pass, 1 for a
// first-derivative failure and 2 for a Hessian failure.
struct CheckCase {
  const char *name;
  int derivcheck;
  int type;
  int hessopt;
  int nnzJ;  // 1 leaves x1 out of the Jacobian pattern
  double hessianError;
  int result;
  const char *text;
};

class DerivativeCheckTest : public ContextParamTest<CheckCase> {};

TEST_P(DerivativeCheckTest, Result) {
  const CheckCase &p = GetParam();
  planted.hessian = p.hessianError;
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", p.hessopt), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "derivcheck", p.derivcheck), 0);
  const double lo[2] = {-10.0, -10.0}, up[2] = {10.0, 10.0};
  const int cType[1] = {0};
  const double cLo[1] = {1.0}, cUp[1] = {1e20};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  // The zero entry (1, 1) is part of the pattern, so hess has to fill three values.
  const int hessRows[3] = {0, 0, 1}, hessCols[3] = {0, 1, 1};
  const double x[2] = {1.5, -0.5};
  // One multiplier for the constraint comes first, then one for each of the two variables.
  const double lambda[3] = {0.5, 0.0, 0.0};
  ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 0, lo, up, 1, cType, cLo, cUp, p.nnzJ, jacVars, jacCons,
                             3, hessRows, hessCols, x, lambda),
            0);
  OBX_set_func_callback(ctx, func);
  OBX_set_grad_callback(ctx, grad);
  OBX_set_hess_callback(ctx, hess);
  // Drops what the setup printed, so that the text examined below comes from the check.
  out.text.clear();
  EXPECT_EQ(derivativeCheck(ctx, x, lambda, p.type, &out, 1e-6, 1e-6), p.result);
  EXPECT_THAT(out.text, HasSubstr(p.text));
  // A failed check also leaves -523 in the context, whichever kind of derivative was wrong.
  EXPECT_EQ(ctx->returnCode, p.result > 0 ? -523 : 0);
  planted.hessian = 0.0;
}

// The expected text must appear as one contiguous piece. Banner therefore also shows that a
// first-derivative check prints no 'lambda' line after the 'x' line, whereas AllCentralPass
// expects one. In WrongHessianEntry the user value is 1.01 against a true 1, far beyond 1e-6.
// MissingJacobianEntry leaves x1 out of the pattern, yet c0 still changes by 1 per unit of x1,
// which the differences reveal. QuasiNewtonSkipsTheHessian counts as a pass because the requested
// comparison is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivativeCheckTest,
    ::testing::Values(
        CheckCase{"Banner", 1, 1, 1, 2, 0.0, 0,
                  "-------------------------------------------------------------------------\n"
                  "Ombrix Derivative Check Information\n\n"
                  "Checking 1st derivatives with forward finite differences.\n"
                  "Derivative check performed at user-supplied initial 'x' point.\n"
                  "Printing relative differences >   1.0000e-06.\n"},
        CheckCase{"FirstSummary", 1, 1, 1, 2, 0.0, 0,
                  "\nMaximum relative difference in the objective gradient = "},
        CheckCase{"AllCentralPass", 3, 2, 1, 2, 0.0, 0,
                  "Checking all derivatives with central finite differences.\n"
                  "Derivative check performed at user-supplied initial 'x' point.\n"
                  "Derivative check performed at user-supplied initial 'lambda'.\n"},
        CheckCase{"HessianSummary", 3, 1, 1, 2, 0.0, 0,
                  "Maximum relative difference in the Hessian            = "},
        CheckCase{"WrongHessianEntry", 2, 1, 1, 2, 1e-2, 2,
                  "WARNING: The discrepancy for Hessian element hess[1]\n"
                  "     corresponding to\n"
                  "     Var1 Index           0, Var2 Index         1,\n"},
        CheckCase{"MissingJacobianEntry", 1, 1, 2, 1, 0.0, 1,
                  "WARNING: Nonzero constraint derivative found with no Jacobian element.\n"
                  "         Sparsity pattern of Jacobian may be wrong.\n"
                  "         @c[0]/@x[1] =   1.0000000e+00\n"},
        CheckCase{"QuasiNewtonSkipsTheHessian", 2, 1, 2, 2, 0.0, 0,
                  "\nWARNING: Hessian derivative check requires user-supplied Hessian option.\n"
                  "         Skipping the Hessian derivative check.\n"
                  "Derivative check passed.\n"}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The problem above with bounds x0 in [2, 5] and x1 >= 0.5, without callbacks.
void defineSmall(OBX_context *ctx, const double *x) {
  // x0 has a finite range and x1 a lower bound alone, since 1e20 stands for no upper bound. The
  // generated point treats the two kinds differently.
  const double lo[2] = {2.0, 0.5}, up[2] = {5.0, 1e20};
  const int cType[1] = {0};
  const double cLo[1] = {1.0}, cUp[1] = {1e20};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  const int hessRows[3] = {0, 0, 1}, hessCols[3] = {0, 1, 1};
  // ASSERT_EQ can be used in this helper because it returns void. x may be null, which defines the
  // problem without a starting point.
  ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 0, lo, up, 1, cType, cLo, cUp, 2, jacVars, jacCons, 3,
                             hessRows, hessCols, x, nullptr),
            0);
}

// Records the first point a function evaluation sees.
double firstPoint[2];
// Must be false before a check starts. Once true, it keeps the perturbed points that follow from
// overwriting the first one.
bool pointSeen;
// Wraps func: it stores x on the first call after pointSeen is cleared and then delegates, so the
// check receives the ordinary values.
int recordingFunc(int r, int n, int m, int nnzJ, int nnzH, const double *x, const double *l,
                  double *obj, double *c, double *g, double *jac, double *h, double *hv, void *u) {
  if (!pointSeen) {
    firstPoint[0] = x[0];
    firstPoint[1] = x[1];
    pointSeen = true;
  }
  return func(r, n, m, nnzJ, nnzH, x, l, obj, c, g, jac, h, hv, u);
}

TEST(GeneratedPoint, DrawsFromStateZero) {
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  // No starting point is given here or in the call to derivativeCheck, which leaves the check to
  // generate one.
  defineSmall(ctx, nullptr);
  OBX_set_func_callback(ctx, recordingFunc);
  OBX_set_grad_callback(ctx, grad);
  ctx->derivcheck = 1;
  pointSeen = false;
  EXPECT_EQ(derivativeCheck(ctx, nullptr, nullptr, 1, &out, 1e-6, 1e-6), 0);
  // First draw 1e-8 inside [2, 5]; second 0.31415822, not above the lower bound 0.5.
  EXPECT_DOUBLE_EQ(firstPoint[0], 2.0 + 3e-8);
  // x0 was scaled by its range: 2 + 3·1e-8. x1 has no upper bound, so its draw is used unscaled;
  // as 0.31415822 does not exceed 0.5, it is added to the bound and gives 0.81415822.
  EXPECT_DOUBLE_EQ(firstPoint[1], 0.5 + 0.31415822);
  EXPECT_THAT(out.text, HasSubstr("Derivative check performed at randomly generated 'x' point.\n"));
  OBX_free(&ctx);
}

// Reverse communication: answers every request with the true values at the point handed back.
struct ReverseCase {
  const char *name;
  int method;
  double gradientError;
  // The expected sequence of return codes: 1 asks for the objective and constraint values, 2 for
  // the gradient and the Jacobian.
  std::vector<int> requests;
  const char *text;
};

class ReverseCommunication : public ContextParamTest<ReverseCase> {};

TEST_P(ReverseCommunication, RequestsAndReport) {
  const ReverseCase &p = GetParam();
  double x[2] = {3.0, 1.5};
  defineSmall(ctx, x);
  out.text.clear();
  std::vector<int> seen;
  double obj = 0.0, c[1] = {0.0}, g[2] = {0.0, 0.0}, jac[2] = {0.0, 0.0};
  // This call starts the check. The values passed with it are placeholders, because nothing has
  // been requested yet.
  int request = OBX_check_first_ders(ctx, x, p.method, 1e-6, 1e-6, 0, obj, c, g, jac, nullptr);
  // A positive result is a request, 0 ends the check and a negative one is an error. The limit of
  // 20 stops the loop should the check keep asking.
  while (request > 0 && seen.size() < 20) {
    seen.push_back(request);
    if (request == EVALFC) {
      obj = x[0] * x[0] + x[0] * x[1];
      c[0] = x[0] + x[1];
    } else {
      g[0] = 2.0 * x[0] + x[1] + p.gradientError;
      g[1] = x[0];
      jac[0] = jac[1] = 1.0;
    }
    request = OBX_check_first_ders(ctx, x, p.method, 1e-6, 1e-6, 0, obj, c, g, jac, nullptr);
  }
  EXPECT_EQ(request, 0);
  EXPECT_EQ(seen, p.requests);
  // The check moves x in the caller's own array between requests, so at the end it must put back
  // the original values exactly; EXPECT_EQ allows no rounding difference.
  EXPECT_EQ(x[0], 3.0);
  EXPECT_EQ(x[1], 1.5);
  EXPECT_EQ(ctx->derivCheckState, 0);
  EXPECT_THAT(out.text, HasSubstr(p.text));
}

// Forward needs the base value, the gradients and one shifted evaluation for each of the two
// variables: 1, 2, 1, 1. Central needs no base value but two shifted evaluations per variable: 2,
// 1, 1, 1, 1. WrongGradient reports 2·3 + 1.5 + 0.001 = 7.501, and its loop still ends with 0, so
// a mismatch shows in the text and not in the return code.
INSTANTIATE_TEST_SUITE_P(
    Methods, ReverseCommunication,
    ::testing::Values(
        ReverseCase{"Forward", 1, 0.0, {1, 2, 1, 1},
                    "\n-----------------------------------------------------\n"
                    "                 Ombrix 13.1.0\n"
                    "Check 1st Derivatives with Forward Finite Differences\n"
                    "    Print absolute differences >   1.0000e-06\n"
                    "      and relative differences >   1.0000e-06\n"
                    "-----------------------------------------------------\n\n"},
        ReverseCase{"Central", 2, 0.0, {2, 1, 1, 1, 1},
                    "Check 1st Derivatives with Central Finite Differences\n"},
        ReverseCase{"WrongGradient", 2, 1e-3, {2, 1, 1, 1, 1},
                    "\nWARNING: The discrepancy for objective gradient element objGrad[0]\n"
                    "     exceeds the derivative check relative and absolute tolerances of "
                    "1.000000e-06 / 1.000000e-06.\n"
                    "     analytic (user-supplied) value =   7.501000000000e+00,\n"}),
    [](const ::testing::TestParamInfo<ReverseCase> &info) { return std::string(info.param.name); });

class FirstDersTest : public ContextTest {};

TEST_F(FirstDersTest, CallbackModeReportsTheAbsolutePart) {
  double x[2] = {3.0, 1.5};
  defineSmall(ctx, x);
  // With both callbacks set, the check evaluates the problem by itself: a single call finishes it,
  // and the value arrays can be null.
  OBX_set_func_callback(ctx, func);
  OBX_set_grad_callback(ctx, grad);
  planted.jacobian = 1e-4;
  out.text.clear();
  // The Jacobian entry is 1, so 1e-4 exceeds the absolute threshold 1e-5 but not the relative 1e-3.
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 1, 1e-5, 1e-3, 0, 0.0, nullptr, nullptr, nullptr, nullptr), 0);
  // Reset ahead of the expectations, so later tests get the exact Jacobian again.
  planted.jacobian = 0.0;
  EXPECT_THAT(out.text, HasSubstr("WARNING: The discrepancy for Jacobian element jac[1]\n"
                                  "     corresponding to:\n"
                                  "     Constraint        0,  Variable          1,\n"
                                  "     exceeds the derivative check absolute tolerance of "
                                  "1.000000e-05.\n"));
  // A finished check is back in state 0 and no longer holds its Jacobian work array.
  EXPECT_EQ(ctx->derivCheckState, 0);
  EXPECT_EQ(ctx->derivCheckJac, nullptr);
}

// partial installs the function callback without the gradient callback, a mix that fits neither
// the callback mode nor reverse communication.
struct RefusalCase {
  const char *name;
  int method;
  bool nullX;
  bool partial;
  int code;
  const char *text;
};

class CheckRefusals : public ContextParamTest<RefusalCase> {};

TEST_P(CheckRefusals, Code) {
  const RefusalCase &p = GetParam();
  double x[2] = {3.0, 1.5};
  defineSmall(ctx, x);
  if (p.partial) OBX_set_func_callback(ctx, func);
  out.text.clear();
  EXPECT_EQ(OBX_check_first_ders(ctx, p.nullX ? nullptr : x, p.method, 1e-6, 1e-6, 0, 0.0,
                                 nullptr, nullptr, nullptr, nullptr),
            p.code);
  EXPECT_THAT(out.text, HasSubstr(p.text));
  // A refused call must not leave a check open, because a nonzero state would make the next call
  // continue it instead of starting a new one.
  EXPECT_EQ(ctx->derivCheckState, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckRefusals,
    ::testing::Values(
        RefusalCase{"NullX", 1, true, false, -515,
                    "ERROR: OBX_check_first_ders given a NULL pointer for x.\n"},
        RefusalCase{"BadMethod", 3, false, false, -515,
                    "ERROR: Bad value 3 for 'finiteDiffMethod' in OBX_check_first_ders.\n"},
        RefusalCase{"PartialCallbacks", 1, false, true, -500,
                    "ERROR: OBX_check_first_ders cannot run with partial callbacks.\n"
                    "       Must set both func_callback and grad_callback, or neither.\n"}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// The sixth argument carries the caller's evaluation status. A 1 reports a failure, which gives
// -502 and clears the state; that is why the next call starts afresh and asks for EVALGA again.
TEST_F(FirstDersTest, FailedEvaluationEndsTheReverseCheck) {
  double x[2] = {3.0, 1.5};
  defineSmall(ctx, x);
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 2, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), EVALGA);
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 2, 1e-6, 1e-6, 1, 0.0, nullptr, nullptr, nullptr, nullptr), -502);
  EXPECT_EQ(ctx->derivCheckState, 0);
  // A missing gradient ends the check with -517.
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 2, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), EVALGA);
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 2, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), -517);
}

// The sanitizer build reports the work arrays if the context's release forgets them.
TEST_F(FirstDersTest, AbandonedCheckIsReleasedWithTheContext) {
  double x[2] = {3.0, 1.5};
  defineSmall(ctx, x);
  // Forward differences ask for the function first. No further call follows, so the open check and
  // its arrays are left to the release of the context.
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 1, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), EVALFC);
  EXPECT_EQ(ctx->derivCheckState, 1);
  EXPECT_NE(ctx->derivCheckGrad, nullptr);
}

// The codes separate a null context, -516, from a context in the wrong state, -515. The latter
// covers both a missing problem and a running solve.
TEST(CheckFirstDers, RefusedBeforeAProblemAndWhileSolving) {
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  double x[2] = {3.0, 1.5};
  EXPECT_EQ(OBX_check_first_ders(nullptr, x, 1, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), -516);
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 1, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), -515);
  defineSmall(ctx, x);
  // Set by hand to imitate a running solve; no solver is started here.
  ctx->solving = 1;
  EXPECT_EQ(OBX_check_first_ders(ctx, x, 1, 1e-6, 1e-6, 0, 0.0, nullptr, nullptr, nullptr, nullptr), -515);
  EXPECT_THAT(out.text, HasSubstr("WARNING: Cannot call OBX_check_first_ders while solving.\n"));
  ctx->solving = 0;
  OBX_free(&ctx);
}

}  // namespace
