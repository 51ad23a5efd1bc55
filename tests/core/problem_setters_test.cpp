// Problem setters, the bound change between solves, and the callback setters.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/test_support.h"

namespace {

// 3 variables in [0, 10], 2 constraints, no derivatives structure.
int defineSmall(OBX_context *ctx) {
  const double xLo[] = {0, 0, 0};
  const double xUp[] = {10, 10, 10};
  const int cType[] = {0, 1};
  // -1e20 stands for "no lower bound", so the second constraint is bounded above only.
  const double cLo[] = {0, -1e20};
  const double cUp[] = {1, 5};
  return OBX_init_problem(ctx, 3, 0, 0, xLo, xUp, 2, cType, cLo, cUp, 0, nullptr, nullptr, 0,
                          nullptr, nullptr, nullptr, nullptr);
}

// Gives each test a fresh context whose output is collected in out. The problem itself is not
// defined until a test calls define(), because some tests need the state before that.
class SetterTest : public ::testing::Test {
 protected:
  // Must stay declared before ctx: members are destroyed in reverse order, so the context, which
  // holds a pointer to out, is released while out still exists.
  OutputCapture out;
  ContextPtr ctx{OBX_new_puts(OutputCapture::callback, &out)};
  // ASSERT needs a function returning void. A failure leaves define() only, and the calling test
  // carries on with an undefined problem.
  void define() { ASSERT_EQ(defineSmall(ctx.get()), 0) << out.text; }
};

// One setter called with arguments that would change something.
struct GuardCase {
  // Must match the setter's name exactly, since the expected error messages are built from it and
  // it also names the test.
  const char *name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  int (*call)(OBX_context *ctx);
};

void PrintTo(const GuardCase &c, std::ostream *os) { *os << c.name; }

// Three entries serve the 3 variables; the constraint setters need only the first two.
const double kThree[] = {1, 2, 3};
const int kMarks[] = {1, 0, 1};
const char *const kNames[] = {"x", "y", "z"};

// SetterTest already derives from testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SetterGuardTest : public SetterTest, public ::testing::WithParamInterface<GuardCase> {};

// Takes one context through its states in order: undefined, defined but solving, idle, in error.
// The accepted call in the middle shows that the refusals come from the state and not from the
// arguments.
TEST_P(SetterGuardTest, RefusedBeforeDefinitionWhileSolvingAndAfterAnError) {
  const GuardCase &c = GetParam();
  const std::string name = c.name;
  EXPECT_EQ(c.call(ctx.get()), -515);
  EXPECT_EQ(out.text,
            "ERROR: Cannot call " + name + " before OBX_init_problem/OBX_mip_init_problem.\n");
  // A refused call must not put the context into the error state, or define() and the later
  // accepted call could not succeed.
  EXPECT_EQ(ctx->inputError, 0);
  EXPECT_EQ(ctx->returnCode, 0);

  define();
  // The capture gathers text across calls, so it is emptied before the next message is compared as
  // a whole.
  out.text.clear();
  ctx->solving = 1;
  EXPECT_EQ(c.call(ctx.get()), -515);
  EXPECT_EQ(out.text, "ERROR: Cannot call " + name + " while solving.\n");
  EXPECT_EQ(ctx->inputError, 0);

  ctx->solving = 0;
  EXPECT_EQ(c.call(ctx.get()), 0);

  out.text.clear();
  ctx->inputError = 1;
  EXPECT_EQ(c.call(ctx.get()), -515);
  // In the error state the refusal is silent; only the return code tells the caller.
  EXPECT_EQ(out.text, "");

  // make_unique value-initializes the object. The setter must reject it with -516, the code that a
  // null handle gets, instead of working on its fields.
  auto fake = std::make_unique<OBX_context>();  // zero-filled: no tag
  // The message goes to stderr, as there is no valid context to print through; it is captured to
  // keep the test log short and its text is not compared.
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.call(fake.get()), -516);
  testing::internal::GetCapturedStderr();
}

INSTANTIATE_TEST_SUITE_P(
    Setters, SetterGuardTest,
    ::testing::Values(
        GuardCase{"OBX_set_feastols",
                  [](OBX_context *ctx) { return OBX_set_feastols(ctx, kThree, kThree, nullptr); }},
        GuardCase{"OBX_set_var_scalings",
                  [](OBX_context *ctx) { return OBX_set_var_scalings(ctx, kThree, kThree); }},
        GuardCase{"OBX_set_con_scalings",
                  [](OBX_context *ctx) { return OBX_set_con_scalings(ctx, kThree, nullptr); }},
        GuardCase{"OBX_set_obj_scaling",
                  [](OBX_context *ctx) { return OBX_set_obj_scaling(ctx, 3.0); }},
        GuardCase{"OBX_set_names",
                  [](OBX_context *ctx) { return OBX_set_names(ctx, "f", kNames, kNames); }},
        GuardCase{"OBX_set_linearvars",
                  [](OBX_context *ctx) { return OBX_set_linearvars(ctx, kMarks); }},
        GuardCase{"OBX_set_honorbnds",
                  [](OBX_context *ctx) { return OBX_set_honorbnds(ctx, kMarks); }}),
    [](const ::testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.name); });

// Each call replaces all three tolerance arrays: a null argument drops what an earlier call
// stored. OBX_set_names treats null the other way and keeps the old part.
TEST_F(SetterTest, FeastolsReplaceAndNullClears) {
  define();
  const double cTols[] = {1e-3, 2e-3};
  ASSERT_EQ(OBX_set_feastols(ctx.get(), cTols, kThree, nullptr), 0);
  EXPECT_EQ(ctx->app_feastolsGiven, 1);
  EXPECT_EQ(ctx->app_cFeastols[1], 2e-3);
  EXPECT_EQ(ctx->app_xFeastols[2], 3.0);
  EXPECT_EQ(ctx->app_ccFeastols, nullptr);
  ASSERT_EQ(OBX_set_feastols(ctx.get(), nullptr, kThree, nullptr), 0);
  EXPECT_EQ(ctx->app_cFeastols, nullptr);
}

// A scale factor must be positive; others are replaced by 1.0 without failing the call, so {-2, 0,
// 4} is stored as {1, 1, 4}.
TEST_F(SetterTest, VarScalingsReplaceNonPositiveFactors) {
  define();
  const double factors[] = {-2, 0, 4};
  ASSERT_EQ(OBX_set_var_scalings(ctx.get(), factors, kThree), 0);
  EXPECT_EQ(std::vector<double>(ctx->app_xScaleFactors, ctx->app_xScaleFactors + 3),
            (std::vector<double>{1.0, 1.0, 4.0}));
  EXPECT_EQ(ctx->app_xScaleCenters[0], 1.0);
  EXPECT_EQ(ctx->app_xScalingsGiven, 1);

  // The factors are dropped although valid ones are passed again; the centers go because this call
  // passes null for them.
  ctx->hessoptUsed = 5;  // Hessian-vector products: no factors
  ASSERT_EQ(OBX_set_var_scalings(ctx.get(), factors, nullptr), 0);
  EXPECT_EQ(ctx->app_xScaleFactors, nullptr);
  EXPECT_EQ(ctx->app_xScaleCenters, nullptr);
}

TEST_F(SetterTest, ConAndObjScalings) {
  define();
  const double factors[] = {2, 3};
  ASSERT_EQ(OBX_set_con_scalings(ctx.get(), factors, nullptr), 0);
  EXPECT_EQ(ctx->app_cScaleFactors[1], 3.0);
  EXPECT_EQ(ctx->app_cScalingsGiven, 1);
  // Unlike variable factors, a negative objective factor is neither replaced nor refused.
  ASSERT_EQ(OBX_set_obj_scaling(ctx.get(), -7.5), 0);  // stored unchanged
  EXPECT_EQ(ctx->app_objScaleFactor, -7.5);
  EXPECT_EQ(ctx->app_objScalingGiven, 1);
}

TEST_F(SetterTest, NamesGetBuffersOfTheLongestName) {
  define();
  // The longest name has 4 characters, so each buffer needs 4 + 1 = 5 bytes, including the one for
  // "a". A null entry is stored as an empty string.
  const char *varNames[] = {"a", "abcd", nullptr};
  ASSERT_EQ(OBX_set_names(ctx.get(), "objective", varNames, nullptr), 0);
  EXPECT_STREQ(ctx->app_objName, "objective");
  EXPECT_STREQ(ctx->app_varNames[0], "a");
  EXPECT_STREQ(ctx->app_varNames[1], "abcd");
  EXPECT_STREQ(ctx->app_varNames[2], "");
  EXPECT_EQ(ctx->app_conNames, nullptr);
  // Every buffer holds 5 bytes (checked by the address sanitizer build).
  for (int i = 0; i < 3; i++) memcpy(ctx->app_varNames[i], "wxyz", 5);

  const char *conNames[] = {"c0", "c1"};
  // Only the constraint names are given. The objective name and the overwritten variable names
  // must survive, which shows that their buffers are not rebuilt.
  ASSERT_EQ(OBX_set_names(ctx.get(), nullptr, nullptr, conNames), 0);
  EXPECT_STREQ(ctx->app_objName, "objective");  // NULL leaves a part unchanged
  EXPECT_STREQ(ctx->app_varNames[1], "wxyz");
  EXPECT_STREQ(ctx->app_conNames[1], "c1");
  EXPECT_EQ(ctx->app_namesGiven, 1);
}

TEST_F(SetterTest, LinearVarsMarkBadValuesNoAndStillSucceed) {
  define();
  // Only 0 and 1 are accepted here. The 3 is reported and stored as 0, its neighbours keep their
  // values, and the call still returns 0.
  const int marks[] = {1, 3, 0};
  ASSERT_EQ(OBX_set_linearvars(ctx.get(), marks), 0);
  EXPECT_EQ(out.text,
            "ERROR: A bad variable type value was specified for variable 1.\n"
            "       This variable will be marked as OBX_LINEARVAR_NO.\n");
  EXPECT_EQ(std::vector<int>(ctx->app_varProperties, ctx->app_varProperties + 3),
            (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(ctx->app_varPropertiesGiven, 1);

  // For a least-squares problem the marks are ignored: kMarks holds {1, 0, 1}, yet all three
  // stored values are 0.
  ctx->isLsq = 1;
  ASSERT_EQ(OBX_set_linearvars(ctx.get(), kMarks), 0);
  EXPECT_EQ(std::vector<int>(ctx->app_varProperties, ctx->app_varProperties + 3),
            (std::vector<int>{0, 0, 0}));
  // Null removes the array altogether, which differs from an array of zeros.
  ASSERT_EQ(OBX_set_linearvars(ctx.get(), nullptr), 0);
  EXPECT_EQ(ctx->app_varProperties, nullptr);
}

TEST_F(SetterTest, HonorbndsMarkBadValuesNoAndNullClears) {
  define();
  // -1 and 2 are accepted as they stand; only the 3 is reported and becomes 0. The call succeeds
  // all the same.
  const int values[] = {3, -1, 2};
  ASSERT_EQ(OBX_set_honorbnds(ctx.get(), values), 0);
  EXPECT_EQ(out.text,
            "ERROR: A bad honorbnds value was specified for variable 0.\n"
            "       This variable will be marked as OBX_HONORBNDS_NO.\n");
  EXPECT_EQ(std::vector<int>(ctx->app_honorBnds, ctx->app_honorBnds + 3),
            (std::vector<int>{0, -1, 2}));
  EXPECT_EQ(ctx->app_honorBndsGiven, 1);
  // Null clears the flag as well as the array, so the context no longer counts the option as
  // given.
  ASSERT_EQ(OBX_set_honorbnds(ctx.get(), nullptr), 0);
  EXPECT_EQ(ctx->app_honorBnds, nullptr);
  EXPECT_EQ(ctx->app_honorBndsGiven, 0);
}

TEST_F(SetterTest, ChgvarbndsKeepsInfeasibleBoundsAndAllowsAResolve) {
  define();
  // Values as a previous solve could leave them. The call must reset all four, even though it
  // reports an error.
  ctx->status = 5;
  ctx->solvePhase = 7;
  ctx->presolveDone = 1;
  ctx->quietSetup = 1;
  // For variable 0 the lower bound 5 exceeds the upper bound 4; the other two are consistent.
  const double lo[] = {5, 0, 0};
  const double up[] = {4, 1, 1};
  EXPECT_EQ(OBX_chgvarbnds(ctx.get(), lo, up), -205);
  EXPECT_EQ(out.text,
            "ERROR: Infeasible variable bound specified.\n"
            "       Variable: x[0]\n"
            "       upper bound =     4.00000000000000e+00 is less than\n"
            "       lower bound =     5.00000000000000e+00\n");
  // The crossed bounds are stored despite the -205, and neither inputError nor returnCode is set,
  // so the caller can pass new bounds afterwards.
  EXPECT_EQ(ctx->app_xLoBnds[0], 5.0);
  EXPECT_EQ(ctx->app_xUpBnds[0], 4.0);
  EXPECT_EQ(ctx->inputError, 0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->status, 0);
  // Tells the next solve that it is a repeated one on the same problem.
  EXPECT_EQ(ctx->resolveMode, 1);
  EXPECT_EQ(ctx->solvePhase, 0);
  EXPECT_EQ(ctx->presolveDone, 0);
  EXPECT_EQ(ctx->quietSetup, 0);
}

TEST_F(SetterTest, ChgvarbndsBoundTypesAndMagnitudes) {
  define();
  // Null arrays do not mean "keep": the earlier [0, 10] bounds are replaced by infinite ones, and
  // each variable becomes free, type 0.
  ASSERT_EQ(OBX_chgvarbnds(ctx.get(), nullptr, nullptr), 0);
  EXPECT_EQ(std::vector<int>(ctx->app_xBndType, ctx->app_xBndType + 3),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(ctx->app_xLoBnds[2], -1e20);

  const double lo[] = {-1e20, 1, 2};
  const double up[] = {3, 1e20, 2 + 0x1p-52};
  ASSERT_EQ(OBX_chgvarbnds(ctx.get(), lo, up), 0);
  // x[0] has only an upper bound (type 2), x[1] only a lower bound (type 1), and the bounds of
  // x[2] coincide (type 4).
  EXPECT_EQ(std::vector<int>(ctx->app_xBndType, ctx->app_xBndType + 3),
            (std::vector<int>{2, 1, 4}));

  // 1e20 is the largest magnitude accepted, since it means infinity; 2e20 goes beyond it and is
  // refused with -514. The message names the offending side only.
  const double hugeUp[] = {3, 2e20, 4};
  out.text.clear();
  EXPECT_EQ(OBX_chgvarbnds(ctx.get(), lo, hugeUp), -514);
  EXPECT_EQ(out.text,
            "ERROR: Variable bound magnitude too large.\n"
            "       Variable: x[1]\n"
            "       upper bound =     2.00000000000000e+20\n");
  // The refusal does not block the context for later calls.
  EXPECT_EQ(ctx->inputError, 0);
}

TEST_F(SetterTest, ChgvarbndsClearsMipMultipliersAndTraces) {
  EXPECT_EQ(OBX_chgvarbnds(ctx.get(), nullptr, nullptr), -515);  // before the definition
  // This refusal prints nothing, unlike that of the setters in the guard test.
  EXPECT_EQ(out.text, "");
  define();
  ctx->isMip = 1;
  // Five multipliers: 2 constraints plus 3 variables. Nonzero values make the reset for
  // mixed-integer problems visible.
  for (int i = 0; i < 5; i++) ctx->app_lambda[i] = 1.0;
  // Set after define(), so the captured text holds only the trace of the call below, whose entry
  // line is expected twice.
  ctx->debug = 2;
  ASSERT_EQ(OBX_chgvarbnds(ctx.get(), nullptr, nullptr), 0);
  EXPECT_EQ(out.text,
            "--- Debug: entered OBX_chgvarbnds, status=0\n"
            "--- Debug: entered OBX_chgvarbnds, status=0\n");
  for (int i = 0; i < 5; i++) EXPECT_EQ(ctx->app_lambda[i], 0.0);
}

// Callback setters: which store NULL and which ignore it.
int evalStub(int, int, int, int, int, const double *, const double *, double *, double *,
             double *, double *, double *, double *, void *) {
  return 0;
}
// The 64-bit variants differ from the plain ones only in the int64_t counts, so each setter needs
// a stub of its exact type. The tests check just that the pointer is stored.
int evalStub64(int, int, int, int64_t, int64_t, const double *, const double *, double *,
               double *, double *, double *, double *, double *, void *) {
  return 0;
}
// Serves both the residual and the Jacobian setter of the nvec kind, which share one signature.
int lsqNvecStub(int, int, int, int64_t, const double *, double *, double *, int, void **,
                void *) {
  return 0;
}
int lsqStub(int, int, int, const double *, double *, double *, void *) { return 0; }
int lsqStub64(int, int, int64_t, const double *, double *, double *, void *) { return 0; }
int newptStub(OBX_context *, int, int, int, const double *, const double *, double,
              const double *, const double *, const double *, void *) {
  return 0;
}
int newptStub64(OBX_context *, int, int, int64_t, const double *, const double *, double,
                const double *, const double *, const double *, void *) {
  return 0;
}
int initptStub(int, int, int, const double *, const double *, double *, double *, void *) {
  return 0;
}

// One callback setter with its way to read back the field. The macro below fills it, so name,
// setter and field cannot drift apart.
struct SetterCase {
  const char *name;
  // Passes the stub when withRoutine is true and a null pointer otherwise.
  int (*set)(OBX_context *ctx, bool withRoutine);
  bool (*isSet)(const OBX_context *ctx);
  // True if passing null removes the stored routine; false if null is ignored and the routine
  // stays. The setter returns 0 either way.
  bool nullClears;
};

void PrintTo(const SetterCase &c, std::ostream *os) { *os << c.name; }

// #setter turns the function name into the string that the error message and the test name need.
// The conditional gives nullptr the stub's pointer type. Neither lambda captures, so both convert
// to the function pointers in SetterCase.
#define CALLBACK_CASE(setter, field, stub, clears)                                       \
  SetterCase {                                                                           \
    #setter, [](OBX_context *ctx, bool on) { return setter(ctx, on ? stub : nullptr); }, \
        [](const OBX_context *ctx) { return ctx->field != nullptr; }, clears             \
  }

class CallbackSetterTest : public ::testing::TestWithParam<SetterCase> {};

TEST_P(CallbackSetterTest, StoresAndHandlesNull) {
  const SetterCase &c = GetParam();
  // No problem is defined here: callback setters are accepted at this stage, whereas the problem
  // setters return -515.
  ContextPtr ctx(OBX_new());
  EXPECT_EQ(c.set(ctx.get(), true), 0);
  EXPECT_TRUE(c.isSet(ctx.get()));
  EXPECT_EQ(c.set(ctx.get(), false), 0);
  // Either the null cleared the field or the routine from the first call is still there.
  EXPECT_EQ(c.isSet(ctx.get()), !c.nullClears);
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.set(nullptr, true), -516);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Fatal: ") + c.name + "() passed NULL for ombrix context pointer.\n");
}

// The rows marked false are the new-point, MIP node and multistart setters; those for evaluation,
// least-squares and output callbacks clear on null.
INSTANTIATE_TEST_SUITE_P(
    Setters, CallbackSetterTest,
    ::testing::Values(
        CALLBACK_CASE(OBX_set_func_callback, funcCallback, evalStub, true),
        CALLBACK_CASE(OBX_set_func_callback64, funcCallback64, evalStub64, true),
        CALLBACK_CASE(OBX_set_grad_callback, gradCallback, evalStub, true),
        CALLBACK_CASE(OBX_set_grad_callback64, gradCallback64, evalStub64, true),
        CALLBACK_CASE(OBX_set_hess_callback, hessCallback, evalStub, true),
        CALLBACK_CASE(OBX_set_hess_callback64, hessCallback64, evalStub64, true),
        CALLBACK_CASE(OBX_set_newpoint_callback, newpointCallback, evalStub, false),
        CALLBACK_CASE(OBX_set_newpt_callback, newptCallback, newptStub, false),
        CALLBACK_CASE(OBX_set_newpt_callback64, newptCallback64, newptStub64, false),
        CALLBACK_CASE(OBX_set_mip_node_callback, mipNodeCallback, evalStub, false),
        CALLBACK_CASE(OBX_set_mip_node_callback64, mipNodeCallback64, evalStub64, false),
        CALLBACK_CASE(OBX_set_ms_process_callback, msProcessCallback, evalStub, false),
        CALLBACK_CASE(OBX_set_ms_process_callback64, msProcessCallback64, evalStub64, false),
        CALLBACK_CASE(OBX_set_ms_initpt_callback, msInitptCallback, initptStub, false),
        CALLBACK_CASE(OBX_lsq_set_res_callback_nvec, lsqResCallbackNvec, lsqNvecStub, true),
        CALLBACK_CASE(OBX_lsq_set_jac_callback_nvec, lsqJacCallbackNvec, lsqNvecStub, true),
        CALLBACK_CASE(OBX_lsq_set_res_callback, lsqResCallback, lsqStub, true),
        CALLBACK_CASE(OBX_lsq_set_jac_callback, lsqJacCallback, lsqStub, true),
        CALLBACK_CASE(OBX_lsq_set_res_callback64, lsqResCallback64, lsqStub64, true),
        CALLBACK_CASE(OBX_lsq_set_jac_callback64, lsqJacCallback64, lsqStub64, true),
        CALLBACK_CASE(OBX_set_puts_callback, putsCallback, OutputCapture::callback, true)),
    [](const ::testing::TestParamInfo<SetterCase> &info) {
      // gtest requires each suffix to be unique and made of letters, digits and underscores, which
      // function names satisfy.
      return std::string(info.param.name);
    });
#undef CALLBACK_CASE

TEST(CallbackSetters, RunInTheErrorState) {
  OutputCapture out;
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  // The problem setters refuse this state, but a callback can still be installed or removed in it.
  ctx->inputError = 1;
  EXPECT_EQ(OBX_set_func_callback(ctx.get(), evalStub), 0);
  EXPECT_EQ(ctx->funcCallback, evalStub);
  // Without an output callback the output goes back to the screen.
  EXPECT_EQ(OBX_set_puts_callback(ctx.get(), nullptr), 0);
  testing::internal::CaptureStdout();
  // Refused silently because of inputError, so it must add nothing to the captured stdout.
  EXPECT_EQ(OBX_chgvarbnds(ctx.get(), nullptr, nullptr), -515);
  // Leaving the error state while undoing the definition makes the next setter print its message
  // instead of failing silently.
  ctx->initialized = 0;
  ctx->inputError = 0;
  OBX_set_obj_scaling(ctx.get(), 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Cannot call OBX_set_obj_scaling before OBX_init_problem/"
            "OBX_mip_init_problem.\n");
  // Nothing may reach the old capture once its callback is removed.
  EXPECT_EQ(out.text, "");
}

}  // namespace
