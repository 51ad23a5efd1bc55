// The engine code of each interior-point system, the controls each engine gets, and the
// iparm values computed from tolerances.
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "kkt/linsolver.h"
#include "support/context_fixture.h"

namespace {

// Reports success without touching the request or the result; the tests here only need a callback
// to be registered.
int dummyLinsolver(OB_context *, const LinsolverRequest *, LinsolverResult *, void *) { return 0; }

// One choice of settings, with the codes expected for the KKT and the augmented system; the name
// becomes the test's suffix.
struct ChoiceCase {
  const char *name;
  int32_t linsolverUsed;
  int32_t n, m;
  bool callback;
  int32_t kkt, aug;
};

class LinsolverChoice : public ContextParamTest<ChoiceCase> {};

TEST_P(LinsolverChoice, CodesOfBothSystems) {
  const ChoiceCase &c = GetParam();
  ctx->linsolverUsed = c.linsolverUsed;
  ctx->n = c.n;
  ctx->m = c.m;
  if (c.callback) {
    // Registered before the ids are chosen, since the choice has to see it; a failed registration
    // ends the test, as the codes would then mean nothing.
    ASSERT_EQ(OB_set_linsolver_callback(ctx, dummyLinsolver, nullptr), 0);
  }
  chooseLinsolverIds(ctx);
  EXPECT_EQ(ctx->kktLinsolverId, c.kkt);
  EXPECT_EQ(ctx->augLinsolverId, c.aug);
}

// The two hybrid rows sit on either side of the switch: n + m = 9999 expects code 4 for the
// augmented system, 10000 expects 5, while the KKT code stays 5. A callback gives -1 for both
// systems, whichever solver was set.
INSTANTIATE_TEST_SUITE_P(
    Codes, LinsolverChoice,
    ::testing::Values(ChoiceCase{"hybrid_9999", 2, 5000, 4999, false, 5, 4},
                      ChoiceCase{"hybrid_10000", 2, 5000, 5000, false, 5, 5},
                      ChoiceCase{"ma27", 4, 10, 10, false, 4, 4},
                      ChoiceCase{"internal", 1, 10, 10, false, 1, 1},
                      ChoiceCase{"pardiso", 6, 10, 10, false, 6, 6},
                      ChoiceCase{"ma86", 8, 10, 10, false, 8, 8},
                      ChoiceCase{"callback_over_hybrid", 2, 10, 10, true, -1, -1},
                      ChoiceCase{"callback_over_ma57", 5, 10, 10, true, -1, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// No callback is registered here, so this checks the built-in choice by itself. With n + m = 20,
// below the hybrid switch, the KKT system (true) gets MA57 and the augmented one (false) MA27.
TEST_F(ContextTest, FallbackCodeOfADeclinedSystemIsTheNormalChoice) {
  ctx->linsolverUsed = 2;
  ctx->n = 10;
  ctx->m = 10;
  EXPECT_EQ(builtinLinsolverId(ctx, true), kLinsolverMa57);
  EXPECT_EQ(builtinLinsolverId(ctx, false), kLinsolverMa27);
}

class EngineControls : public ContextTest {
 protected:
  // Attaches the work of the KKT system; the tests call it once and keep the pointer.
  LinsolverWork *work() { return attachLinsolverWork(ctx, kSystemBarrierKkt); }
};

TEST_F(EngineControls, ZeroPivotToleranceKeepsTheMa27Floor) {
  ctx->linsolver_pivottol = 0.0;
  LinsolverWork *w = work();
  setLinsolverControls(ctx, w, kLinsolverMa27, true);
  // The floor is the double machine epsilon, 2^-52, and is compared exactly.
  EXPECT_EQ(w->cntl[0], 2.220446049250313e-16);
  EXPECT_EQ(w->icntl[0], 0);
  EXPECT_EQ(w->icntl[1], 0);
  // Reuses the same work on purpose: the MA27 floor left in cntl[0] must be overwritten by the
  // plain 0 that MA57 takes.
  setLinsolverControls(ctx, w, kLinsolverMa57, true);
  EXPECT_EQ(w->cntl[0], 0.0);
  for (LinsolverId id : {kLinsolverMa97, kLinsolverMa86}) {
    setLinsolverControls(ctx, w, id, true);
    // These engines take the threshold from the outside state and not from cntl; the id in the
    // message tells which one failed.
    EXPECT_EQ(w->outside.pivotThreshold, 0.0) << id;
  }
}

TEST_F(EngineControls, Ma27TakesALargerPivotToleranceAsItIs) {
  ctx->linsolver_pivottol = 0.25;
  LinsolverWork *w = work();
  setLinsolverControls(ctx, w, kLinsolverMa27, false);
  // 0.25 is far above the floor and must arrive unchanged, so an exact comparison is right.
  EXPECT_EQ(w->cntl[0], 0.25);
}

// The expected fields are numbered from 1 as in the Fortran interface, so icntl7 is checked
// against icntl[6] and icntl9 against icntl[8].
struct Ma57Case {
  const char *name;
  int32_t problemClass, isQP;
  bool kkt;
  int64_t icntl7, icntl9;
};

class Ma57Controls : public ContextParamTest<Ma57Case> {};

TEST_P(Ma57Controls, OverridesOnTopOfTheDefaults) {
  const Ma57Case &c = GetParam();
  ctx->problemClass = c.problemClass;
  ctx->isQP = c.isQP;
  ctx->linsolver_pivottol = 1e-8;
  // The work is the augmented one even in the KKT cases; the flag passed to setLinsolverControls
  // is what selects the expected icntl9.
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierAug);
  // A nonzero start value, so that the final check proves the count is reset.
  w->ma57RestartCount = 7;
  setLinsolverControls(ctx, w, kLinsolverMa57, c.kkt);
  EXPECT_EQ(w->icntl[0], -1);
  EXPECT_EQ(w->icntl[1], -1);
  EXPECT_EQ(w->icntl[5], 2);
  EXPECT_EQ(w->icntl[6], c.icntl7);
  EXPECT_EQ(w->icntl[7], 1);
  EXPECT_EQ(w->icntl[8], c.icntl9);
  EXPECT_EQ(w->icntl[14], 0);
  EXPECT_EQ(w->icntl[15], 0);
  EXPECT_EQ(w->cntl[0], 1e-8);
  EXPECT_EQ(w->ma57RestartCount, 0);
}

// The two expected values vary independently: an LP or a QP gives icntl7 = 3 and other problems 1,
// while the KKT system gives icntl9 = 3 and the augmented one 10.
INSTANTIATE_TEST_SUITE_P(Ma57, Ma57Controls,
                         ::testing::Values(Ma57Case{"lp_kkt", 1, 0, true, 3, 3},
                                           Ma57Case{"qp_aug", 0, 1, false, 3, 10},
                                           Ma57Case{"nlp_kkt", 0, 0, true, 1, 3},
                                           Ma57Case{"nlp_aug", 0, 0, false, 1, 10}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineControls, PardisoIparmTable) {
  // With 0 here the thread count comes from numThreadsUsed; 4 threads lead to the iparm[1] = 2
  // expected below.
  ctx->linsolver_numthreads = 0;
  ctx->numThreadsUsed = 4;
  ctx->linsolver_ooc = 1;
  LinsolverWork *w = work();
  setLinsolverControls(ctx, w, kLinsolverPardiso, true);
  const OutsideEngineState &p = w->outside;
  EXPECT_EQ(p.mtype, -2);
  EXPECT_EQ(p.maxfct, 1);
  EXPECT_EQ(p.mnum, 1);
  EXPECT_EQ(p.nrhs, 1);
  EXPECT_EQ(p.msglvl, 0);
  EXPECT_EQ(p.memoryHeld, 1);
  EXPECT_EQ(p.phase, 11);
  EXPECT_EQ(p.iparm[1], 2);
  EXPECT_EQ(p.iparm[9], 8);
  EXPECT_EQ(p.iparm[10], 0);
  EXPECT_EQ(p.iparm[12], 1);
  EXPECT_EQ(p.iparm[20], 3);
  EXPECT_EQ(p.iparm[24], 1);
  EXPECT_EQ(p.iparm[59], 1);
  EXPECT_EQ(p.iparm[3], 0);  // exact mode

  // One thread now changes iparm[1] to 0, and the augmented system expects 12 in iparm[9] where
  // the KKT system had 8.
  ctx->numThreadsUsed = 1;
  LinsolverWork *aug = attachLinsolverWork(ctx, kSystemBarrierAug);
  setLinsolverControls(ctx, aug, kLinsolverPardiso, false);
  EXPECT_EQ(aug->outside.iparm[1], 0);
  EXPECT_EQ(aug->outside.iparm[9], 12);
  // An explicit thread count takes precedence: numThreadsUsed is still 1, yet iparm[1] goes back
  // to 2.
  ctx->linsolver_numthreads = 2;
  setLinsolverControls(ctx, aug, kLinsolverPardiso, false);
  EXPECT_EQ(aug->outside.iparm[1], 2);
}

TEST_F(EngineControls, PardisoInexactMode) {
  ctx->linsolver_inexact = 1;
  ctx->linsolver_inexacttol = 0.001;
  LinsolverWork *w = work();
  setLinsolverControls(ctx, w, kLinsolverPardiso, true);
  // The tolerance 0.001 gives 32, the same value the InexactIparm cases expect from
  // pardisoInexactIparm3; exact mode leaves 0 in this place.
  EXPECT_EQ(w->outside.iparm[3], 32);
  EXPECT_EQ(w->outside.iparm[26], 0);
  EXPECT_EQ(w->outside.iparm[33], 1);
}

// Shared by the two suites below, which each map one double to one iparm integer.
struct ToleranceCase {
  const char *name;
  double value;
  int64_t expected;
};

class InexactIparm : public ::testing::TestWithParam<ToleranceCase> {};
TEST_P(InexactIparm, FromTolerance) {
  EXPECT_EQ(pardisoInexactIparm3(GetParam().value), GetParam().expected);
}
// The expected value is 10 * digits + 2, with digits = -log10(tolerance): 1e-5 gives 52. Digits
// never fall below 1, so 0.5, 1 and 10 all give 12. Zero and negative tolerances, which have no
// logarithm, give the same 32 as 1e-3.
INSTANTIATE_TEST_SUITE_P(Iparm3, InexactIparm,
                         ::testing::Values(ToleranceCase{"t_1e_3", 1e-3, 32},
                                           ToleranceCase{"t_1e_5", 1e-5, 52},
                                           ToleranceCase{"t_0_5", 0.5, 12},
                                           ToleranceCase{"t_0", 0.0, 32},
                                           ToleranceCase{"t_negative", -1.0, 32},
                                           ToleranceCase{"t_1", 1.0, 12},
                                           ToleranceCase{"t_10", 10.0, 12}),
                         [](const auto &info) { return std::string(info.param.name); });

class PivotExponent : public ::testing::TestWithParam<ToleranceCase> {};
TEST_P(PivotExponent, FromPivotFloor) {
  EXPECT_EQ(pardisoPivotExponent(GetParam().value), GetParam().expected);
}
// The result is the negated decimal exponent as a whole number: 3e-7 has 6.52 and must give 7, so
// cutting off the fraction would fail. NaN must also end at 8; a guard written as value <= 0 would
// let it through, because comparisons with NaN are false.
INSTANTIATE_TEST_SUITE_P(Iparm9, PivotExponent,
                         ::testing::Values(ToleranceCase{"p_1e_8", 1e-8, 8},
                                           ToleranceCase{"p_3e_7", 3e-7, 7},
                                           ToleranceCase{"p_1e_12", 1e-12, 12},
                                           // A zero error makes the floor 0: 1e-8's exponent.
                                           ToleranceCase{"p_0", 0.0, 8},
                                           ToleranceCase{"p_negative", -1e-9, 8},
                                           ToleranceCase{"p_nan", NAN, 8}),
                         [](const auto &info) { return std::string(info.param.name); });

// Input sizes and the four lengths expected for them. Small cases hit the 100000 minimum; large
// ones exceed it, so the formulas themselves show.
struct LengthCase {
  const char *name;
  LinsolverId id;
  int64_t n, nnz;
  int64_t lkeep, liwork, lifact, lfact;
};

class InitialLengths : public ContextParamTest<LengthCase> {};
TEST_P(InitialLengths, OfTheMa27AndMa57Arrays) {
  const LengthCase &c = GetParam();
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierKkt);
  dimensionLinsolverArrays(ctx, w, c.id, c.n, c.nnz);
  // The MA27 rows follow 3 N and the MA57 rows 6 N + 2 NNZ + 42: for N = 10 and NNZ = 30 that is
  // 30 and 60 + 60 + 42 = 162.
  EXPECT_EQ(w->lkeep, c.lkeep);
  // 2 N for MA27 and 5 N for MA57, so 20 and 50 when N = 10.
  EXPECT_EQ(w->liwork, c.liwork);
  // For N = 20000 and NNZ = 50000, g is 160001 and g/2 is cut to 80000, giving 240001; for N = 10
  // and NNZ = 30, g is only 91 and the minimum applies.
  EXPECT_EQ(w->lifact, c.lifact);
  EXPECT_EQ(w->lfact, c.lfact);
}
// g = 2 NNZ + 3 N + 1; IFACT max(g + g/2, 100000), FACT max(g, 100000).
INSTANTIATE_TEST_SUITE_P(
    Lengths, InitialLengths,
    ::testing::Values(LengthCase{"ma27_small", kLinsolverMa27, 10, 30, 30, 20, 100000, 100000},
                      LengthCase{"ma57_small", kLinsolverMa57, 10, 30, 162, 50, 100000, 100000},
                      LengthCase{"ma27_large", kLinsolverMa27, 20000, 50000, 60000, 40000,
                                 240001, 160001},
                      LengthCase{"ma57_large", kLinsolverMa57, 20000, 50000, 220042, 100000,
                                 240001, 160001}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
