/*
 * Checks the cuts made by CUTSaddNlpMIR, either requested with the relaxation solve or built by a
 * direct call afterwards, on small models whose solved point is fractional, integral or
 * degenerate. Tests of the cuts themselves compare them with the relaxation's point and with the
 * model's feasible points. The others alter the solved context, the problem size or the allocator
 * to reach the negative codes: -1 for no candidate or user scaling, -2 for structures, sizes or
 * memory that stop the cuts. Parameters and scalings are set before solve(), while the altered
 * fields are set after it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "cuts/nlp_mir.h"
#include "cuts/root_cut_models.h"
#include "core/test_hooks.h"
#include "support/test_support.h"

namespace {

TEST(NlpMirCuts, StoredAfterTheRelaxationSolveAndValidAtEveryIntegerPoint) {
  Relaxation r(knapsackModel(), true, false);
  ASSERT_EQ(r.solve(), 0);
  EXPECT_EQ(r->nlpMirStatus, 0);
  ASSERT_GE(r->nlpMirCount, 1);
  r.expectCutsValid(r->nlpMirCount, r->nlpMirCoefs, r->nlpMirRhs);
  // The first cut cuts off the relaxation's point.
  double activity = 0.0;
  // The first app_n entries of nlpMirCoefs are the coefficients of cut 0, so this sum is its
  // left-hand side at the relaxation's point.
  for (int32_t j = 0; j < r->app_n; j++) activity += r->nlpMirCoefs[j] * r->app_x[j];
  // The margin of 1e-3 makes this a real violation rather than rounding noise.
  EXPECT_GT(activity, r->nlpMirRhs[0] + 1e-3);
}

TEST(NlpMirCuts, ConvexQuadraticRowEntersAndTheCutsStayValid) {
  Relaxation r(diskModel(), false, false, 1, false);
  ASSERT_EQ(r.solve(), 0);
  const int32_t code = CUTSaddNlpMIR(r.get());
  EXPECT_GE(code, 0);
  // x0 + x1 <= 3 up to a factor: the relaxation's point (1.936, 1.936) is cut off.
  ASSERT_GE(r->nlpMirCount, 1);
  EXPECT_GT(r->nlpMirCoefs[0] * r->app_x[0] + r->nlpMirCoefs[1] * r->app_x[1],
            r->nlpMirRhs[0] + 1e-3);
  r.expectCutsValid(r->nlpMirCount, r->nlpMirCoefs, r->nlpMirRhs);
}

TEST(NlpMirCuts, NotRequestedLeavesTheContextAlone) {
  Relaxation r(knapsackModel(), false, false);
  ASSERT_EQ(r.solve(), 0);
  // Status 0 is also what a context without a request holds, so the count and the null pointer are
  // what show that no cuts were made.
  EXPECT_EQ(r->nlpMirStatus, 0);
  EXPECT_EQ(r->nlpMirCount, 0);
  EXPECT_EQ(r->nlpMirCoefs, nullptr);
}

TEST(NlpMirCuts, ACallAfterTheSolveStoresTheSameCuts) {
  Relaxation r(knapsackModel(), true, false);
  ASSERT_EQ(r.solve(), 0);
  const int32_t count = r->nlpMirCount;
  // Copied because the next call stores its own right-hand sides in the context.
  const std::vector<double> rhs(r->nlpMirRhs, r->nlpMirRhs + count);
  // The direct call must return the code that the solve recorded. An equal count also shows that
  // the second call replaces the cuts instead of appending to them.
  EXPECT_EQ(CUTSaddNlpMIR(r.get()), r->nlpMirStatus);
  ASSERT_EQ(r->nlpMirCount, count);
  for (int32_t i = 0; i < count; i++) EXPECT_DOUBLE_EQ(r->nlpMirRhs[i], rhs[i]);
}

// Structures the cuts refuse with -2, set on a solved relaxation.
struct Refusal {
  const char *name;
  // Alters the solved context so that the cuts are refused; undo puts the field back before the
  // Relaxation is destroyed.
  std::function<void(OBX_context *)> apply;
  std::function<void(OBX_context *)> undo;
};

class NlpMirRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(NlpMirRefusals, ReturnMinusTwoBeforeStoringAnything) {
  Relaxation r(knapsackModel(), false, false);
  ASSERT_EQ(r.solve(), 0);
  GetParam().apply(r.get());
  EXPECT_EQ(CUTSaddNlpMIR(r.get()), -2);
  // A null pointer shows that the refusal came before the coefficient array was allocated.
  EXPECT_EQ(r->nlpMirCoefs, nullptr);
  GetParam().undo(r.get());
}

// Shared by the apply and undo lambdas of the FixedVariable case, which are separate closures and
// cannot hand the bound over themselves. It is valid only between one apply and its undo.
double savedBound = 0.0;

INSTANTIATE_TEST_SUITE_P(
    Structures, NlpMirRefusals,
    ::testing::Values(
        Refusal{"Cones", [](OBX_context *c) { c->numSOCones = 1; },
                [](OBX_context *c) { c->numSOCones = 0; }},
        Refusal{"ElasticSlacks", [](OBX_context *c) { c->numElasticVars = 1; },
                [](OBX_context *c) { c->numElasticVars = 0; }},
        Refusal{"RelaxedEqualities", [](OBX_context *c) { c->numRelaxedEqRows = 1; },
                [](OBX_context *c) { c->numRelaxedEqRows = 0; }},
        Refusal{"FixedVariable",
                [](OBX_context *c) {
                  // The bound is saved before it is overwritten; equal bounds then make variable 0
                  // fixed.
                  savedBound = c->xUpBnds[0];
                  c->xUpBnds[0] = c->xLoBnds[0];
                },
                [](OBX_context *c) { c->xUpBnds[0] = savedBound; }},
        Refusal{"NoFactorization", [](OBX_context *c) { c->kktFactored = 0; },
                [](OBX_context *c) { c->kktFactored = 1; }}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST(NlpMirCuts, UserScalingGivesMinusOne) {
  Relaxation r(knapsackModel(), true, false);
  const double scale[3] = {2.0, 1.0, 1.0};
  const double centre[3] = {0.0, 0.0, 0.0};
  // The scaling has to be in place before the solve. The factor 2 on variable 0 is the only
  // departure from the identity, and it is enough to give up the cuts while the solve itself still
  // returns 0.
  ASSERT_EQ(OB_set_var_scalings_all(r.get(), scale, centre), 0);
  ASSERT_EQ(r.solve(), 0);
  EXPECT_EQ(r->nlpMirStatus, -1);
}

TEST(NlpMirCuts, IntegralRelaxationHasNoCandidate) {
  RelaxationSpec s = knapsackModel();
  // The row x0 + x1 + x2 <= 4 has unit coefficients and an integral right-hand side, which gives
  // an integral optimum here. The separator then reports -1, and the solve still succeeds.
  s.define = [](OB_context *ctx) {
    EXPECT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
    const double cUp[1] = {4.0};
    EXPECT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
    const int cons[3] = {0, 0, 0};
    const int vars[3] = {0, 1, 2};
    const double coefs[3] = {1.0, 1.0, 1.0};
    EXPECT_EQ(OB_add_con_linear_struct(ctx, 3, cons, vars, coefs), 0);
    const double obj[3] = {-5.0, -2.0, -1.0};
    EXPECT_EQ(OB_add_obj_linear_struct(ctx, 3, vars, obj), 0);
  };
  Relaxation r(s, true, false);
  ASSERT_EQ(r.solve(), 0);
  EXPECT_EQ(r->nlpMirStatus, -1);
}

// Fractional candidates: more than 0.01 from both floor and ceiling, integer types only, the
// first 100 in index order.
TEST(NlpMirCuts, CandidatesAreTheFirstHundredFractionalIntegers) {
  OBX_context *ctx = OBX_new();
  ASSERT_NE(ctx, nullptr);
  const int32_t n = 160;
  std::vector<double> x(n, 0.5);
  // Marks start at -1, which is neither of the two expected values, so an entry that the routine
  // skipped would show up.
  std::vector<int32_t> types(n, 1), marks(n, -1);
  x[0] = 1.005;    // within 0.01 of 1
  x[1] = 2.995;    // within 0.01 of 3
  x[2] = 3.0;
  x[3] = 0.5;
  types[3] = 0;    // continuous
  // A quarter away from its floor and of type 2: both integer types, 1 and 2, qualify.
  x[4] = 7.25;
  types[4] = 2;
  ctx->n = n;
  // Indices 0 to 3 are ruled out, which leaves 156 fractional integers, 4 to 159; the result stops
  // at 100.
  EXPECT_EQ(cutsFractionalCandidates(ctx, x.data(), types.data(), marks.data()), 100);
  EXPECT_EQ(marks[0] + marks[1] + marks[2] + marks[3], 0);
  EXPECT_EQ(marks[4], 1);
  // Candidates 4 .. 103 are taken, the rest ignored.
  EXPECT_EQ(marks[103], 1);
  EXPECT_EQ(marks[104], 0);
  // Only the size was set, and the arrays belong to the vectors above, so it goes back to 0 before
  // the context is released.
  ctx->n = 0;
  OBX_free(&ctx);
}

// One active row over N variables: rowVariables - activeRows = N - 1 is the excess of mode 3.
RelaxationSpec longRow(int n) {
  RelaxationSpec s;
  s.lo.assign(n, 0.0);
  s.up.assign(n, 1.0);
  s.types.assign(n, 0);
  s.types[0] = 1;
  s.define = [n](OB_context *ctx) {
    EXPECT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
    // Variables in [0, 1] with objective -1 push the sum up towards n, so a right-hand side near n
    // / 2 keeps the row active: for n = 1001 it is 501.
    const double cUp[1] = {0.5 * n + 0.5};
    EXPECT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
    std::vector<int> cons(n, 0), vars(n);
    std::vector<double> ones(n, 1.0), obj(n, -1.0);
    for (int j = 0; j < n; j++) vars[j] = j;
    EXPECT_EQ(OB_add_con_linear_struct(ctx, n, cons.data(), vars.data(), ones.data()), 0);
    EXPECT_EQ(OB_add_obj_linear_struct(ctx, n, vars.data(), obj.data()), 0);
  };
  // Accepts each point, since the tests on this model do not check cut validity.
  s.feasible = [](const std::vector<double> &) { return true; };
  return s;
}

class NlpMirExcess : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(NlpMirExcess, AThousandIsAcceptedOneMoreRefused) {
  Relaxation r(longRow(GetParam().first), true, false, 0);
  ASSERT_EQ(r.solve(), 0);
  if (GetParam().second) {
    // Both codes are excluded: -2 would be the size refusal, and -1 would mean that the separator
    // ended for want of a candidate.
    EXPECT_NE(r->nlpMirStatus, -2);
    EXPECT_NE(r->nlpMirStatus, -1);
  } else {
    EXPECT_EQ(r->nlpMirStatus, -2);
  }
}

// With one active row, 1001 variables give an excess of 1000, the largest accepted, and 1002 give
// 1001.
INSTANTIATE_TEST_SUITE_P(Balance, NlpMirExcess,
                         ::testing::Values(std::make_pair(1001, true), std::make_pair(1002, false)),
                         [](const ::testing::TestParamInfo<std::pair<int, bool>> &info) {
                           return info.param.second ? std::string("Excess1000")
                                                    : std::string("Excess1001");
                         });

}  // namespace

namespace {

void *failLargeBlocks(void *old, size_t bytes, int zeroFill) {
  // A dense block of 1000 by 2000 doubles takes 16,000,000 bytes and fails, while small work
  // arrays still succeed.
  if (bytes >= 8000000) return nullptr;
  // A zero-filled request is a fresh block and ignores old; otherwise realloc either grows old or,
  // when old is null, allocates.
  return zeroFill ? calloc(1, bytes) : realloc(old, bytes);
}

// The dense matrices of the row balance (1000 unit solves over about 2000 rows) cannot be had:
// the cuts are given up, the solve and the context are not touched.
TEST(NlpMirCuts, MatricesThatCannotBeAllocatedEndTheSeparatorOnly) {
  Relaxation r(longRow(1001), false, false, 0);
  ASSERT_EQ(r.solve(), 0);
  // Installed only after the solve, so that just the cut call meets failing allocations. The hook
  // is global and is cleared straight after the call, before r is destroyed and later tests run.
  testHooks.allocate = failLargeBlocks;
  const int32_t code = CUTSaddNlpMIR(r.get());
  testHooks.allocate = nullptr;
  EXPECT_EQ(code, -2);
  EXPECT_EQ(r->nlpMirCount, 0);
  // Failed allocations are reported through the return value alone; the context's own return code
  // stays at success.
  EXPECT_EQ(r->returnCode, 0);
}

}  // namespace

namespace {

// Three active rows over two variables at a degenerate vertex: max x0 + x1 with x0 + x1 <= 1.5,
// x0 <= 0.75, x1 <= 0.75 as rows; the balance drops rows (pivots of an MA57 factorization of
// a reduced form) or, in the full form, none.
RelaxationSpec degenerateVertex() {
  RelaxationSpec s;
  s.lo = {0.0, 0.0};
  // Upper bounds of 2 stay inactive at the vertex (0.75, 0.75), so the three rows alone hold it:
  // 0.75 + 0.75 = 1.5.
  s.up = {2.0, 2.0};
  s.types = {1, 1};
  s.define = [](OB_context *ctx) {
    EXPECT_EQ(OB_add_cons(ctx, 3, nullptr), 0);
    const double cUp[3] = {1.5, 0.75, 0.75};
    EXPECT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
    const int cons[4] = {0, 0, 1, 2};
    const int vars[4] = {0, 1, 0, 1};
    const double coefs[4] = {1.0, 1.0, 1.0, 1.0};
    EXPECT_EQ(OB_add_con_linear_struct(ctx, 4, cons, vars, coefs), 0);
    const double obj[2] = {-1.0, -1.0};
    EXPECT_EQ(OB_add_obj_linear_struct(ctx, 2, vars, obj), 0);
  };
  // Of the integer points within the bounds only (0, 0) passes, so a valid cut must keep that
  // point.
  s.feasible = [](const std::vector<double> &x) {
    return x[0] + x[1] <= 1.5 && x[0] <= 0.75 && x[1] <= 0.75;
  };
  return s;
}

class NlpMirDropRows : public ::testing::TestWithParam<int> {};

TEST_P(NlpMirDropRows, CutsStayValid) {
  Relaxation r(degenerateVertex(), true, false, 0);
  ASSERT_EQ(OB_set_int_param_by_name(r.get(), "linsolver", 5), 0);
  ASSERT_EQ(OB_set_int_param_by_name(r.get(), "bar_linsys", GetParam()), 0);
  ASSERT_EQ(r.solve(), 0);
  // Both variables sit at 0.75 and are candidates, so -1 would be wrong; the other codes are left
  // open because the outcome may depend on the form.
  EXPECT_NE(r->nlpMirStatus, -1);
  r.expectCutsValid(r->nlpMirCount, r->nlpMirCoefs, r->nlpMirRhs);
}

INSTANTIATE_TEST_SUITE_P(Forms, NlpMirDropRows, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "BarLinsys" + std::to_string(info.param);
                         });

}  // namespace
