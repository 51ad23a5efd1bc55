// Bound checks, the start point rule and the final hints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/final_hints.h"
#include "core/memory.h"
#include "core/timers.h"
#include "core/utilities.h"
#include "support/test_constants.h"
#include "support/test_support.h"

namespace {

// A context holding one variable and one constraint with the given bounds.
ContextPtr boundsContext(OutputCapture *out, double xLo, double xUp, double cLo, double cUp,
                         int varType) {
  // The capture object is passed as the callback's pointer and receives the messages, so it must
  // outlive the context. Callers declare it first, because locals are destroyed in reverse order.
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, out));
  ctx->app_n = 1;
  ctx->app_m = 1;
  allocDoubleArray(ctx.get(), &ctx->app_xLoBnds, 1);
  allocDoubleArray(ctx.get(), &ctx->app_xUpBnds, 1);
  allocDoubleArray(ctx.get(), &ctx->app_cLoBnds, 1);
  allocDoubleArray(ctx.get(), &ctx->app_cUpBnds, 1);
  allocIntArray(ctx.get(), &ctx->app_varType, 1);
  ctx->app_xLoBnds[0] = xLo;
  ctx->app_xUpBnds[0] = xUp;
  ctx->app_cLoBnds[0] = cLo;
  ctx->app_cUpBnds[0] = cUp;
  ctx->app_varType[0] = varType;
  return ctx;
}

// Each nonzero value is one bit, so a case can join several with a bitwise or, and the test body
// picks them apart with a mask.
enum Flags { kPlain = 0, kMip = 1, kNewApi = 2, kNodeSub = 4 };

// The inputs come first: bounds, variable type and flags. Then follow the expected return code,
// the variable's bounds and type after the check, and the exact message text. The check may change
// bounds and type in place, which is why they appear twice.
struct BoundCase {
  // Becomes part of the generated test name, so it may hold only letters, digits and underscores
  // and must be unique within its table.
  const char *name;
  double xLo, xUp, cLo, cUp;
  int varType;
  int flags;
  int code;
  double newXLo, newXUp;
  // In the table 0 is continuous, 1 integer and 2 binary. Under kMip the type follows the final
  // bounds: an integer variable on 0 and 1 ends as 2, a binary one on 0 and 2 ends as 1.
  int newType;
  std::string output;
};

// GoogleTest finds this overload through the argument's namespace and shows the case name in
// failure output instead of a dump of the struct's bytes.
void PrintTo(const BoundCase &c, std::ostream *os) { *os << c.name; }

class CheckBoundsTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(CheckBoundsTest, CodeBoundsTypeAndMessages) {
  const BoundCase &c = GetParam();
  OutputCapture out;
  ContextPtr ctx = boundsContext(&out, c.xLo, c.xUp, c.cLo, c.cUp, c.varType);
  ctx->newApi = (c.flags & kNewApi) ? 1 : 0;
  ctx->putsUserParams = &out;  // the output callback's pointer under newApi
  ctx->isMipNodeSub = (c.flags & kNodeSub) ? 1 : 0;
  EXPECT_EQ(checkProblemBounds(ctx.get(), (c.flags & kMip) ? 1 : 0), c.code);
  // Exact comparison is right here, since a bound is either left alone, clamped to the infinity
  // value or rounded to a whole number. Rounding -0.5 up gives -0.0, which compares equal to the
  // expected 0 although the message prints the minus sign.
  EXPECT_EQ(ctx->app_xLoBnds[0], c.newXLo);
  EXPECT_EQ(ctx->app_xUpBnds[0], c.newXUp);
  EXPECT_EQ(ctx->app_varType[0], c.newType);
  // The whole text is compared, so an extra, missing or reordered message fails the case.
  EXPECT_EQ(out.text, c.output);
}

// The infinity value is 1e20. Variable bounds beyond it give -514, reversed variable bounds -205,
// constraint bounds that are too large or both infinite -513, and reversed constraint bounds -204.
// A lower bound of exactly 1e20 fails too. When both variable bounds are bad, as with lower 1e20
// and upper 1e21, the upper one is reported. Under kNewApi the variable magnitude tests drop out,
// but lower 2 over upper 1 still gives -205. kNodeSub clamps -1e21 and 1e22 to the infinities.
// Integer bounds near 2.5e9, beyond the 32-bit range, are not rounded.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBoundsTest,
    ::testing::Values(
        BoundCase{"infiniteVariablePasses", -kInf, kInf, 0, 1, 0, kPlain, 0, -kInf, kInf, 0, ""},
        BoundCase{"lowerBelowInfinity", -1e21, 0, 0, 1, 0, kPlain, -514, -1e21, 0, 0,
                  "ERROR: Variable bound magnitude too large.\n"
                  "       Variable: x[0]\n"
                  "       lower bound =    -1.00000000000000e+21\n"},
        BoundCase{"upperTestedBeforeLower", kInf, 1e21, 0, 1, 0, kPlain, -514, kInf, 1e21, 0,
                  "ERROR: Variable bound magnitude too large.\n"
                  "       Variable: x[0]\n"
                  "       upper bound =     1.00000000000000e+21\n"},
        BoundCase{"lowerAtInfinity", kInf, kInf, 0, 1, 0, kPlain, -514, kInf, kInf, 0,
                  "ERROR: Variable bound magnitude too large.\n"
                  "       Variable: x[0]\n"
                  "       lower bound =     1.00000000000000e+20\n"
                  "       must be strictly less than     1.00000000000000e+20 (OBX_INFBOUND)\n"},
        BoundCase{"upperAtMinusInfinity", -kInf, -kInf, 0, 1, 0, kPlain, -514, -kInf, -kInf, 0,
                  "ERROR: Variable bound magnitude too large and negative.\n"
                  "       Variable: x[0]\n"
                  "       upper bound =    -1.00000000000000e+20\n"
                  "       must be strictly greater than    -1.00000000000000e+20 "
                  "(-OBX_INFBOUND)\n"},
        BoundCase{"infeasibleVariable", 5, 4, 0, 1, 0, kPlain, -205, 5, 4, 0,
                  "ERROR: Infeasible variable bound specified.\n"
                  "       Variable: x[0]\n"
                  "       upper bound =     4.00000000000000e+00 is less than\n"
                  "       lower bound =     5.00000000000000e+00\n"},
        BoundCase{"unboundedConstraint", 0, 1, -kInf, kInf, 0, kPlain, -513, 0, 1, 0,
                  "ERROR: Unbounded constraint specification.\n"
                  "       Constraint c[0] has infinite upper and lower bounds.\n"
                  "       At least one bound must be finite.\n"},
        BoundCase{"infeasibleConstraint", 0, 1, 3, 2, 0, kPlain, -204, 0, 1, 0,
                  "ERROR: Infeasible constraint bound specified.\n"
                  "       Constraint: c[0]\n"
                  "       upper bound =     2.00000000000000e+00 is less than\n"
                  "       lower bound =     3.00000000000000e+00\n"},
        BoundCase{"constraintMagnitude", 0, 1, -1e21, 0, 0, kPlain, -513, 0, 1, 0,
                  "ERROR: Constraint bound magnitude too large.\n"
                  "       Constraint: c[0]\n"
                  "       lower bound =    -1.00000000000000e+21\n"},
        BoundCase{"constraintNegative", 0, 1, -kInf, -kInf, 0, kPlain, -513, 0, 1, 0,
                  "ERROR: Constraint bound magnitude too large and negative.\n"
                  "       Constraint: c[0]\n"
                  "       upper bound =    -1.00000000000000e+20\n"
                  "       must be strictly greater than    -1.00000000000000e+20 "
                  "(-OBX_INFBOUND)\n"},
        BoundCase{"constraintUpperNegative", 0, 1, -2e20, -kInf, 0, kPlain, -513, 0, 1, 0,
                  "ERROR: Constraint bound magnitude too large.\n"
                  "       Constraint: c[0]\n"
                  "       lower bound =    -2.00000000000000e+20\n"},
        BoundCase{"newApiSkipsMagnitudes", -1e21, 1e22, 0, 1, 0, kNewApi, 0, -1e21, 1e22, 0, ""},
        BoundCase{"newApiKeepsInfeasibility", 2, 1, 0, 1, 0, kNewApi, -205, 2, 1, 0,
                  "ERROR: Infeasible variable bound specified.\n"
                  "       Variable: x[0]\n"
                  "       upper bound =     1.00000000000000e+00 is less than\n"
                  "       lower bound =     2.00000000000000e+00\n"},
        BoundCase{"nodeSubClamps", -1e21, 1e22, 0, 1, 0, kNodeSub, 0, -kInf, kInf, 0, ""},
        BoundCase{"integerRoundedInward", 0.5, 3.7, 0, 1, 1, kMip, 0, 1, 3, 1,
                  "WARNING: Variable x[0] lower bound is not an integer.\n"
                  "         Tightening from   5.0000000000000000e-01 to   "
                  "1.0000000000000000e+00\n"
                  "WARNING: Variable x[0] upper bound is not an integer.\n"
                  "         Tightening from   3.7000000000000002e+00 to   "
                  "3.0000000000000000e+00\n"},
        BoundCase{"continuousNotRounded", 0.5, 3.7, 0, 1, 0, kMip, 0, 0.5, 3.7, 0, ""},
        BoundCase{"roundingOnlyForMip", 0.5, 3.7, 0, 1, 1, kPlain, 0, 0.5, 3.7, 1, ""},
        BoundCase{"hugeBoundNotRounded", -2.5e9 - 0.5, 2.5e9 + 0.5, 0, 1, 1, kMip, 0,
                  -2.5e9 - 0.5, 2.5e9 + 0.5, 1, ""},
        BoundCase{"binaryWithWideBoundsBecomesInteger", 0, 2, 0, 1, 2, kMip, 0, 0, 2, 1,
                  "WARNING: Variable x[0] passed with the wrong type.\n"
                  "         Changing from OBX_VARTYPE_BINARY to OBX_VARTYPE_INTEGER\n"},
        BoundCase{"zeroOneIntegerBecomesBinary", 0, 1, 0, 1, 1, kMip, 0, 0, 1, 2, ""},
        BoundCase{"roundedToZeroOneBecomesBinary", -0.5, 1.5, 0, 1, 1, kMip, 0, 0, 1, 2,
                  "WARNING: Variable x[0] lower bound is not an integer.\n"
                  "         Tightening from  -5.0000000000000000e-01 to  "
                  "-0.0000000000000000e+00\n"
                  "WARNING: Variable x[0] upper bound is not an integer.\n"
                  "         Tightening from   1.5000000000000000e+00 to   "
                  "1.0000000000000000e+00\n"}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

// Variable 0 is valid, variable 1 has lower 3 above upper 2, and variable 2 has a lower bound of
// -1e30 that is too large by itself. Getting -205 and no mention of x[2] shows that the scan stops
// at the first error.
TEST(CheckBounds, FirstOffendingVariableEndsTheCheck) {
  OutputCapture out;
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  ctx->app_n = 3;
  allocDoubleArray(ctx.get(), &ctx->app_xLoBnds, 3);
  allocDoubleArray(ctx.get(), &ctx->app_xUpBnds, 3);
  const double lo[] = {0, 3, -1e30};
  const double up[] = {1, 2, 0};
  for (int i = 0; i < 3; i++) {
    ctx->app_xLoBnds[i] = lo[i];
    ctx->app_xUpBnds[i] = up[i];
  }
  EXPECT_EQ(checkProblemBounds(ctx.get(), 0), -205);
  EXPECT_NE(out.text.find("Variable: x[1]"), std::string::npos);
  EXPECT_EQ(out.text.find("x[2]"), std::string::npos);
}

// One variable: expected x from the first random number u of state 1.
struct StartCase {
  const char *name;
  double lo, up, x0;
  // Passed straight to computeStartPoint. In the cases with fresh at 0 the expected value builds
  // on x0, as in 5 + u, while the fresh cases keep x0 at 0. A nonzero ignoreAlgorithm drops the
  // special treatment of algorithm 3.
  int fresh, ignoreAlgorithm, mode, algorithm;
  double (*expected)(double u);
};

void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }

class StartPointTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartPointTest, Rule) {
  const StartCase &c = GetParam();
  ContextPtr ctx(OBX_new());
  ctx->app_n = 1;
  ctx->algorithmUsed = c.algorithm;
  int32_t state = 1;
  // A second copy of the seed is advanced by hand, which yields the same u that computeStartPoint
  // will draw from state. Both must begin at the same value.
  int32_t probe = 1;
  const double u = randomUniform(&probe);
  double x = c.x0;
  computeStartPoint(ctx.get(), &state, c.fresh, c.ignoreAlgorithm, c.mode, &c.lo, &c.up, &x);
  // The tolerance of a few units in the last place allows the library to order its additions
  // differently from the formula in the case.
  EXPECT_DOUBLE_EQ(x, c.expected(u));
  // Holds even for the fixed and inverted cases, whose result ignores u, so a variable's draw does
  // not depend on the bounds of those before it.
  EXPECT_EQ(state, probe);  // one draw per variable
}

// Examples with u = 0.5: an upper bound of 0.5 alone in mode 1 gives 0.5 - 2 + 0.5 = -1, a lower
// bound of 3 alone gives 4.5, and the box 0 to 1 gives its middle, 0.5. In mode 3 the box 0 to 100
// starts at 50.5, but the box 0 to 1e6 stays near its lower bound at 1.5. Equal bounds give that
// value, and the reversed bounds 4 and 3 give the lower one, 4. With algorithm 3 the box 2 to 5
// starts on its lower bound.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPointTest,
    ::testing::Values(
        StartCase{"freeMode1", -kInf, kInf, 0, 1, 0, 1, 0, [](double u) { return u; }},
        StartCase{"freeMode2", -kInf, kInf, 0, 1, 0, 2, 0,
                  [](double u) { return (u - 0.5) * 2e-6; }},
        StartCase{"perturbMode3", -kInf, kInf, 5, 0, 1, 3, 0, [](double u) { return 5 + u; }},
        StartCase{"perturbMode2", -kInf, kInf, 5, 0, 1, 2, 0,
                  [](double u) { return 5 + u + (u - 0.5) * 2e-6; }},
        StartCase{"upperOnlyMode1", -kInf, 0.5, 0, 1, 0, 1, 0,
                  [](double u) { return 0.5 - 2 + u; }},
        StartCase{"upperOnlyMode2Large", -kInf, 10, 0, 1, 0, 2, 0,
                  [](double u) { return 8 + u; }},
        StartCase{"upperOnlyMode2Negative", -kInf, -10, 0, 1, 0, 2, 0,
                  [](double u) { return -12 + u; }},
        StartCase{"upperOnlyMode2Small", -kInf, 0.5, 0, 1, 0, 2, 0,
                  [](double u) { return -1.5 + u; }},
        StartCase{"upperOnlyActiveSetMode2", -kInf, 0.25, 0, 1, 0, 2, 3,
                  [](double) { return 0.25; }},
        StartCase{"upperOnlyActiveSetMode1", -kInf, 0.25, 0, 1, 0, 1, 4,
                  [](double u) { return std::fmin(u, 0.25); }},
        StartCase{"activeSetIgnored", -kInf, 0.25, 0, 1, 1, 2, 3,
                  [](double u) { return -1.75 + u; }},
        StartCase{"lowerOnlyMode1", 3, kInf, 0, 1, 0, 1, 0, [](double u) { return 5 - u; }},
        StartCase{"lowerOnlyMode2Large", 10, kInf, 0, 1, 0, 2, 0,
                  [](double u) { return 12 - u; }},
        StartCase{"lowerOnlyMode2Negative", -10, kInf, 0, 1, 0, 2, 0,
                  [](double u) { return std::fmax(-9.0, -8 - u); }},
        StartCase{"lowerOnlyActiveSetMode2", 3, kInf, 0, 1, 0, 2, 3, [](double) { return 3.0; }},
        StartCase{"unitBox", 0, 1, 0, 1, 0, 1, 0,
                  [](double u) { return 0.5 + (u - 0.5) * 0.75; }},
        StartCase{"narrowBox", 0, 4, 0, 1, 0, 1, 0,
                  [](double u) { return 2 + (u - 0.5) * 2; }},
        StartCase{"wideBoxMode1", 0, 100, 0, 1, 0, 1, 0, [](double u) { return 2 - u; }},
        StartCase{"wideBoxMode3Centres", 0, 100, 0, 1, 0, 3, 0, [](double u) { return 50 + u; }},
        StartCase{"hugeBoxKeepsNearBound", 0, 1e6, 0, 1, 0, 3, 0, [](double u) { return 2 - u; }},
        StartCase{"fixed", 3, 3, 0, 1, 0, 2, 0, [](double) { return 3.0; }},
        StartCase{"inverted", 4, 3, 0, 1, 0, 1, 0, [](double) { return 4.0; }},
        StartCase{"boxActiveSet", 2, 5, 0, 1, 0, 1, 3, [](double) { return 2.0; }}),
    [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

TEST(StartPoint, SameSeedGivesTheSamePoint) {
  ContextPtr ctx(OBX_new());
  ctx->app_n = 4;
  const double lo[] = {0, -kInf, -5, 1};
  const double up[] = {1, kInf, 100, kInf};
  // Both arrays begin at zero, so the two calls get identical input and a difference would point
  // to hidden state outside the seed.
  double x1[4] = {}, x2[4] = {};
  int32_t s1 = 4711, s2 = 4711;
  computeStartPoint(ctx.get(), &s1, 1, 0, 3, lo, up, x1);
  computeStartPoint(ctx.get(), &s2, 1, 0, 3, lo, up, x2);
  EXPECT_EQ(s1, s2);
  // Exact equality is meant, as the same operations run on the same numbers. The range checks say
  // little on an infinite side, where the limit is 1e20.
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(x1[i], x2[i]);
    EXPECT_GE(x1[i], lo[i]);
    EXPECT_LE(x1[i], up[i]);
  }
}

// One hint per case: the fields that trigger it and the block it prints.
struct HintCase {
  const char *name;
  // Runs after the test body has set its neutral values, so a case assigns just the fields its
  // hint depends on and may overwrite isConvex or mip_method.
  void (*setup)(OBX_context *ctx);
  std::string output;
};

void PrintTo(const HintCase &c, std::ostream *os) { *os << c.name; }

class FinalHintsTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(FinalHintsTest, PrintsItsBlock) {
  const HintCase &c = GetParam();
  OutputCapture out;
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  ctx->isConvex = 1;  // keeps the convexity hints out unless a case asks for them
  ctx->mip_method = 0;
  // Built before setup runs, because the timing cases set its time there, and kept in scope until
  // printFinalHints has read the elapsed solve time.
  FakeClock clock;
  c.setup(ctx.get());
  printFinalHints(ctx.get());
  EXPECT_EQ(out.text, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinalHintsTest,
    ::testing::Values(
        HintCase{"none", [](OBX_context *) {}, ""},
        HintCase{"findiff",
                 [](OBX_context *ctx) { ctx->findiffErrorStop = 1; },
                 "\nHINT: Stopped because error in finite-difference gradient approximation "
                 "exceeds\n"
                 "      optimality tolerance.  Use findiff_terminate option to control\n"
                 "      termination when using finite-differencing.\n"},
        HintCase{"cones",
                 [](OBX_context *ctx) {
                   ctx->numCones = 2;
                   ctx->barConicEnableUsed = 0;
                 },
                 "\nHINT: Cone constraints were identified, but option bar_conic_enable=0.\n"
                 "      Setting bar_conic_enable=1 may improve performance.\n"},
        HintCase{"leastSquares",
                 [](OBX_context *ctx) {
                   // The case pairs objective type -1 with three equality constraints and sets no
                   // inequality count, matching the two conditions the message names.
                   ctx->objType = -1;
                   ctx->numEqCons = 3;
                 },
                 "\nHINT: The problem seems to be a least-squares model (i.e. the objective\n"
                 "      function is constant and there are no general inequality "
                 "constraints).\n"
                 "      Using the Ombrix least-squares interface may improve performance.\n"},
        HintCase{"convexityTime",
                 [](OBX_context *ctx) {
                   ctx->isQP = 1;
                   ctx->convex = -1;
                   // The clock must be set before the timer starts and moved afterwards. Ten
                   // seconds pass, of which 0.5 went to the convexity check, hence 0.5 / 10 = 5.0%
                   // in the output. The value 0.5 is exact in float, so it prints as 0.500000.
                   FakeClock::set(100, 0);
                   wallTimerStart(ctx->timers, kWallSolve);
                   ctx->timers->wallTotal[kWallConvexityCheck] = 0.5f;
                   FakeClock::set(110, 0);
                 },
                 "\nHINT: Ombrix spent   5.0% of solution time (0.500000 secs) checking model\n"
                 "      convexity. To skip the automatic convexity checker for QPs and QCQPs,\n"
                 "      explicity set the user option convex=0 or convex=1.\n"},
        HintCase{"convexityTimeBelowShare",
                 [](OBX_context *ctx) {
                   ctx->isQCQP = 1;
                   ctx->convex = -1;
                   FakeClock::set(100, 0);
                   wallTimerStart(ctx->timers, kWallSolve);
                   // 0.05 of 10 seconds is 0.5%, too small a share for the hint, whereas the 5.0%
                   // of the case above is enough. The limit lies somewhere between.
                   ctx->timers->wallTotal[kWallConvexityCheck] = 0.05f;
                   FakeClock::set(110, 0);
                 },
                 ""},
        HintCase{"convexityTimeBeforeAnySolveTime",
                 [](OBX_context *ctx) {
                   ctx->isQP = 1;
                   ctx->convex = -1;
                   FakeClock::set(100, 0);
                   // The clock is not moved after the start, so the elapsed solve time is zero. A
                   // share of zero seconds has no meaning, and the case expects no hint.
                   wallTimerStart(ctx->timers, kWallSolve);
                 },
                 ""},
        HintCase{"nonConvexQp",
                 [](OBX_context *ctx) {
                   ctx->isQCQP = 1;
                   ctx->convex = 1;
                   ctx->isConvex = 0;
                   ctx->returnCode = -100;
                 },
                 "\nHINT: The problem appears to be a non-convex QP or QCQP.  It is advised to\n"
                 "      experiment with different initialization strategies via the user "
                 "option\n"
                 "      ncvx_qcqp_init to try to improve performance or the solution quality.\n"},
        HintCase{"nonConvexMip",
                 [](OBX_context *ctx) {
                   // Overrides both neutral values from the test body. The hint proposes
                   // mip_multistart=1, so the case starts with that option off.
                   ctx->mip_method = 1;
                   ctx->mip_multistart = 0;
                   ctx->isConvex = 0;
                   ctx->isMip = 1;
                 },
                 "\nHINT: The problem may be a non-convex mixed-integer problem.  Set\n"
                 "      mip_multistart=1 to enable a mixed-integer multistart heuristic,\n"
                 "      which may improve the chances of finding the global solution.\n"},
        HintCase{"misqp",
                 [](OBX_context *ctx) {
                   // isConvex keeps the neutral 1, so the non-convex hint stays out and method 3
                   // brings up its own text. Both multistart options are off.
                   ctx->mip_method = 3;
                   ctx->mip_multistart = 0;
                   ctx->ms_enable = 0;
                   ctx->isMip = 1;
                 },
                 "\nHINT: The MISQP algorithm is just a heuristic for mixed-integer problems.\n"
                 "      Use mip_multistart=1 to enable a mixed-integer multistart heuristic,\n"
                 "      which may improve the chances of finding the global solution.\n"}),
    [](const ::testing::TestParamInfo<HintCase> &info) { return std::string(info.param.name); });

}  // namespace
