// Separation rounds and root cuts: which separators a round runs and in which order, the skip
// rules and the adaptive interval, the violation test of CUTSaddToPool, the root summary lines
// and the cuts-in-use flag, and root cuts entering the linear-constraint store.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "core/memory.h"
#include "core/utilities.h"
#include "cuts/knapsack_cover.h"
#include "cuts/linear_test_problem.h"
#include "cuts/separation.h"
#include "cuts/separator_fixture.h"
#include "support/context_fixture.h"

namespace {

// What the recording separators saw, in call order.
struct Record {
  std::vector<std::string> calls;
  std::vector<double> firstRowValues;  // the first relaxation row, per separator call
  // The fields below start at -1, a value none of the tests expects, so a separator that never ran
  // cannot pass for one that saw 0.
  int32_t relaxationRows = -1;
  int32_t engine = -1;
  int32_t force = -1;
};
// Global because the separators are plain function pointers that get no pointer back to the
// fixture. It outlives a test, so SetUp has to reset it.
Record rec;

// Copies row 0 at the moment of the call, since a later step of the round may change it. Each call
// overwrites the last note, so after a round only the row seen by the last separator remains. The
// relaxation must have at least one row.
void noteRow(const CUTSrelaxation *rel) {
  rec.relaxationRows = rel->count;
  rec.firstRowValues.assign(rel->values[0], rel->values[0] + rel->lengths[0]);
}

// Gets no relaxation argument, so it can only record that it ran and the force flag. Like the
// other recorders it adds nothing to the pool.
int sepKnapsack(OBX_context *, OBX_context *, const double *, CUTSpool *, int32_t force) {
  rec.calls.push_back("knapsack");
  rec.force = force;
  return 0;
}
int sepMir(OBX_context *, OBX_context *, const double *, const double *, void *, CUTSpool *,
           CUTSrelaxation *rel, int32_t) {
  rec.calls.push_back("mir");
  noteRow(rel);
  return 0;
}
int sepZeroHalf(OBX_context *, OBX_context *, const double *, const double *, void *, CUTSpool *,
                int32_t engine, CUTSrelaxation *rel, int32_t) {
  rec.calls.push_back("zerohalf");
  rec.engine = engine;
  noteRow(rel);
  return 0;
}
int sepClique(OBX_context *, OBX_context *, const double *, const double *, void *, CUTSpool *,
              CUTSrelaxation *rel, int32_t) {
  rec.calls.push_back("clique");
  noteRow(rel);
  return 0;
}
// Leaves the status fields of the context as they are, so the recorder can be called again in a
// later round, unlike the real move, which sets nlpMirStatus to 1.
int storedMir(OBX_context *, OBX_context *, CUTSpool *) {
  rec.calls.push_back("storedMir");
  return 0;
}
int storedLiftProject(OBX_context *, OBX_context *, CUTSpool *) {
  rec.calls.push_back("storedLiftProject");
  return 0;
}

// The root entries can stay null because this table is only passed to CUTSaddToNodeWith, which
// calls the sep and stored entries even when isRoot is 1.
const CUTSseparators kRecording = {
    .addKnapsack = nullptr,
    .addClique = nullptr,
    .addZeroHalf = nullptr,
    .sepKnapsack = sepKnapsack,
    .sepMir = sepMir,
    .sepZeroHalf = sepZeroHalf,
    .sepClique = sepClique,
    .addStoredMir = storedMir,
    .addStoredLiftProject = storedLiftProject,
};

// The argument order is not the order in which a round runs the separators. FlagCase lists its
// options in this same order, so both must change together.
void setCutOptions(OBX_context *ctx, int32_t knapsack, int32_t zerohalf, int32_t clique,
                   int32_t mir, int32_t liftproject) {
  ctx->mip_knapsack = knapsack;
  ctx->mip_zerohalf = zerohalf;
  ctx->mip_clique = clique;
  ctx->mip_mir = mir;
  ctx->mip_liftproject = liftproject;
}

class SeparationTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // Must come before any round of the test, or calls recorded by an earlier test would still be
    // in the list.
    rec = Record();
    // x integer in [0, 5], y continuous in [0, 10]; 2x + y <= 4.
    loadTestProblem(ctx, TestProblem{{1, 0}, {0, 0}, {5, 10}, {{{0, 1}, {2, 1}, -kNoBound, 4}}});
    // Each record takes its skip interval from mip_skipfactor at this point. A test that changes
    // the factor later must initialise the record again or set the interval itself.
    for (CUTSstats &s : ctx->cutStats) CUTSinitStats(ctx, &s);
    pool = poolCreate(ctx, nullptr, kCutPoolGlobal, 10);
  }
  void TearDown() override {
    // The pool was created on ctx, so it goes before the base class takes the context down.
    poolDestroy(&pool);
    ContextTest::TearDown();
  }
  // Passes ctx as both master and relaxation context, so options, statistics and request flags all
  // live on one object. The tests see 0 from a round that went through and -1 from one that
  // stopped early or had nothing to do.
  int round(int32_t isRoot, int32_t force) {
    return CUTSaddToNodeWith(kRecording, ctx, ctx, isRoot, pool, x, nullptr, nullptr, force);
  }

  CUTSpool *pool = nullptr;
  // This point meets the row 2x + y <= 4 with equality: 2 * 1 + 2 = 4.
  double x[2] = {1, 2};
};

// Runs the recording table and the default entry point, so the early exit is checked on both
// paths.
TEST_F(SeparationTest, RoundDoesNothingWithEveryCutOptionOff) {
  setCutOptions(ctx, 0, 0, 0, 0, 0);
  EXPECT_EQ(round(1, 0), -1);
  EXPECT_EQ(CUTSaddToNode(ctx, ctx, 1, pool, x, nullptr, nullptr, 0), -1);
  EXPECT_TRUE(rec.calls.empty());
}

// mip_mir = 1 selects the separator on the rows, hence "mir" and no "storedMir" in the list. The
// lift-and-project move also needs its request flag on the relaxation context, which is why it is
// set here. Forcing the round keeps the skip rules out of the result.
TEST_F(SeparationTest, SeparatorsRunInTheirOrderAroundTheRelaxationStep) {
  setCutOptions(ctx, 3, 2, 3, 1, 1);
  ctx->liftProjectRequested = 1;
  EXPECT_EQ(round(1, 1), 0);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"knapsack", "mir", "zerohalf", "clique",
                                                 "storedLiftProject"}));
  EXPECT_EQ(rec.engine, 0);
  EXPECT_EQ(rec.force, 1);
}

// The row 2x + y <= 4 starts as values {2, 1}. The step moves the continuous y out by zeroing its
// coefficient and keeps the entry, so the row still has length 2 and reads {2, 0}.
TEST_F(SeparationTest, MirSeesTheRowsBeforeTheRelaxationStep) {
  setCutOptions(ctx, 0, 0, 2, 1, 0);
  round(1, 1);
  ASSERT_EQ(rec.calls, (std::vector<std::string>{"mir", "clique"}));
  // The clique separator, after the step, sees the continuous term moved out (the last note).
  EXPECT_EQ(rec.firstRowValues, (std::vector<double>{2, 0}));
}

// With the clique separator off nothing overwrites the note of the MIR separator, so the untouched
// row {2, 1} can be checked.
TEST_F(SeparationTest, MirAloneSeesTheContinuousTerm) {
  setCutOptions(ctx, 0, 0, 0, 1, 0);
  round(1, 1);
  EXPECT_EQ(rec.firstRowValues, (std::vector<double>{2, 1}));
}

// The pool holds x <= 3. A root round builds its relaxation from the one constraint, while a node
// round adds the pool cut, giving 1 + 1 = 2 rows.
TEST_F(SeparationTest, NodeRoundsSeeThePoolCutsAsRows) {
  setCutOptions(ctx, 0, 0, 2, 0, 0);
  int32_t i = -1;
  const int32_t col = 0;
  const double val = 1;
  poolNewCut(pool, &i);
  poolSetCut(pool, 1, i, &col, &val, -DBL_MAX, 3);
  round(1, 1);
  EXPECT_EQ(rec.relaxationRows, 1);
  round(0, 1);
  EXPECT_EQ(rec.relaxationRows, 2);
}

// mip_mir = 2 selects the stored cuts. The options alone do not trigger a move: the first round
// returns 0 without calling anything, and only the request flags bring the two calls.
TEST_F(SeparationTest, StoredCutMovesFollowTheRelaxationContextFlags) {
  setCutOptions(ctx, 0, 0, 0, 2, 1);
  EXPECT_EQ(round(1, 1), 0);
  EXPECT_TRUE(rec.calls.empty());  // nothing was requested on the relaxation context
  ctx->nlpMirRequested = 1;
  ctx->liftProjectRequested = 1;
  EXPECT_EQ(round(1, 1), 0);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"storedMir", "storedLiftProject"}));
}

// Status 1 is also the value CUTSpoolAddStoredMIR leaves after moving its rows. With every other
// option off the round then has no work and returns -1.
TEST_F(SeparationTest, StoredMirAlreadyFailedMeansNothingToDo) {
  setCutOptions(ctx, 0, 0, 0, 2, 0);
  ctx->nlpMirStatus = 1;
  EXPECT_EQ(round(1, 0), -1);
  EXPECT_TRUE(rec.calls.empty());
}

// The knapsack separator runs before the round decides whether anything is left to do, so a return
// of -1 does not mean that no separator was called.
TEST_F(SeparationTest, KnapsackSeparatorRunsEvenWhenNothingElseIs) {
  setCutOptions(ctx, 2, 0, 0, 0, 0);
  EXPECT_EQ(round(0, 0), -1);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"knapsack"}));
}

// The limit of 0 seconds is hit after the knapsack call and before zero-half. The round is forced,
// so the skip rule cannot be what keeps zero-half from running.
TEST_F(SeparationTest, TimeLimitWhileBuildingEndsTheRound) {
  setCutOptions(ctx, 2, 2, 0, 0, 0);
  ctx->mip_maxtime_cpu = 0.0;
  EXPECT_EQ(round(0, 1), -1);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"knapsack"}));
}

// The round is dropped as a whole only when all three families are inside their interval. The
// knapsack separator does not take part in this rule and still runs.
TEST_F(SeparationTest, WholeRoundIsSkippedInsideTheThreeIntervals) {
  setCutOptions(ctx, 2, 2, 2, 1, 0);
  for (int32_t k : {kCutStatsZeroHalf, kCutStatsMir, kCutStatsClique})
    ctx->cutStats[k].skipInterval = 2;
  EXPECT_EQ(round(0, 0), -1);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"knapsack"}));
  // A dropped round must still advance each counter to 1, otherwise the interval of 2 would never
  // run out.
  for (int32_t k : {kCutStatsZeroHalf, kCutStatsMir, kCutStatsClique})
    EXPECT_EQ(ctx->cutStats[k].skipped, 1);
  EXPECT_EQ(round(0, 1), 0);  // forced rounds never skip
}

// Every allocation of a node round may fail: the round leaves through the error exit with -503
// and releases its relaxation (the sanitizer build checks for leaks); the pool stays usable.
TEST_F(SeparationTest, AllocationFailuresLeaveThroughTheErrorExit) {
  // Keeps the error messages of the many failing rounds out of the test output.
  ctx->outlev = 0;
  setCutOptions(ctx, 0, 2, 2, 1, 0);
  int32_t i = -1;
  const int32_t col = 0;
  const double val = 1;
  poolNewCut(pool, &i);
  poolSetCut(pool, 1, i, &col, &val, -DBL_MAX, 3);
  // Moves the failing allocation one further each time, until failAt lies beyond the last
  // allocation of the round and the round succeeds.
  for (long failAt = 0;; failAt++) {
    int rc;
    {
      // Lives only in this inner block, so the failure is switched off again before the checks
      // below run.
      AllocationFailure failure(failAt);
      rc = guardedCall(ctx, [&] { return round(0, 1); });
    }
    if (rc == 0) {
      // Reaching 0 only after failAt 5 means at least six rounds failed with -503, which keeps the
      // loop from passing without having tested anything.
      EXPECT_GT(failAt, 5);
      break;
    }
    EXPECT_EQ(rc, -503);
  }
}

// Rounds in which a separator under the skip rule runs, over its first 12 calls.
class SkipRuleTest : public SeparationTest, public ::testing::WithParamInterface<SkipCase> {};

// An interval of 3 skips three calls and runs the fourth, hence 4, 8 and 12. The adaptive factor
// -1 starts with interval 0 and nothing here calls CUTSupdateSkipInterval, so that case runs every
// time.
TEST_P(SkipRuleTest, RunsInTheExpectedRounds) {
  const SkipCase &c = GetParam();
  ctx->mip_skipfactor = c.skipfactor;
  CUTSstats s;
  CUTSinitStats(ctx, &s);
  std::vector<int32_t> runs;
  for (int32_t call = 1; call <= 12; call++)
    if (CUTSskipRound(&s, c.force) == 0) runs.push_back(call);
  EXPECT_EQ(runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, SkipRuleTest,
    ::testing::Values(SkipCase{"FixedThree", 3, 0, {4, 8, 12}},
                      SkipCase{"FixedThreeForced", 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      SkipCase{"FixedZero", 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      SkipCase{"AdaptiveRunsFirst", -1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
    [](const ::testing::TestParamInfo<SkipCase> &info) { return info.param.name; });

TEST_F(SeparationTest, InitStatsClearsAndTakesTheSkipFactor) {
  ctx->mip_skipfactor = 5;
  // Every field starts nonzero, so each one has to be written by the initialisation. The negative
  // factor must not be copied as it is: it becomes interval 0.
  CUTSstats s{1, 2, 3, 4, 9};
  CUTSinitStats(ctx, &s);
  EXPECT_EQ(s.rootCuts + s.nodeCuts + s.calls + s.skipped, 0);
  EXPECT_EQ(s.skipInterval, 5);
  ctx->mip_skipfactor = -1;
  CUTSinitStats(ctx, &s);
  EXPECT_EQ(s.skipInterval, 0);
}

// The pool is empty, so the adaptive rule gives its cap of 32. With a fixed factor the same call
// must change nothing; a wrong update would show as 32 instead of 4.
TEST_F(SeparationTest, AdaptiveIntervalAfterARun) {
  ctx->mip_skipfactor = -1;
  CUTSstats &s = ctx->cutStats[kCutStatsClique];
  CUTSupdateSkipInterval(ctx, &s, pool, x, 0);
  EXPECT_EQ(s.skipInterval, 32);
  ctx->mip_skipfactor = 4;
  s.skipInterval = 4;
  CUTSupdateSkipInterval(ctx, &s, pool, x, 0);
  EXPECT_EQ(s.skipInterval, 4);
}

// CUTSadaptiveSkip over (mean distance a of the pool's cuts, I integer variables, F of them
// fractional); a pool with one cut x0 <= a at x0 = 0 has mean distance a.
struct AdaptiveCase {
  const char *name;
  double a;  // < 0: empty pool
  // Must stay below the 40 variables of the test, as the last column carries the cut, and numFrac
  // must not exceed numInt.
  int32_t numInt;
  int32_t numFrac;
  int32_t interval;
};

class AdaptiveSkipTest : public SeparationTest,
                         public ::testing::WithParamInterface<AdaptiveCase> {};

// The first numInt variables are integer and the first numFrac of them sit at 0.5. The cut uses
// the last column, which stays at 0, so its distance is exactly a and the fractional values do not
// disturb it. The problem loaded by SetUp is replaced.
TEST_P(AdaptiveSkipTest, GivesTheInterval) {
  const AdaptiveCase &c = GetParam();
  const int32_t n = 40;
  TestProblem p{std::vector<int32_t>(n, 0), std::vector<double>(n, 0.0),
                std::vector<double>(n, 1.0), {}};
  std::vector<double> point(n, 0.0);
  for (int32_t j = 0; j < c.numInt; j++) p.varTypes[j] = 1;
  for (int32_t j = 0; j < c.numFrac; j++) point[j] = 0.5;
  loadTestProblem(ctx, p);
  if (c.a >= 0) {
    int32_t i = -1;
    const int32_t col = n - 1;
    const double one = 1.0;
    poolNewCut(pool, &i);
    poolSetCut(pool, 1, i, &col, &one, -DBL_MAX, c.a);
  }
  EXPECT_EQ(CUTSadaptiveSkip(ctx, pool, point.data()), c.interval);
}

// With I = 10 the logarithm is 1, so the divisor is just 15 a. With I = 1 it is 0, and the
// numerator decides: no fractional variable gives 0, one gives the cap.
INSTANTIATE_TEST_SUITE_P(
    Intervals, AdaptiveSkipTest,
    ::testing::Values(
        // ceil(F / (15 a log10 I)), capped at 32
        AdaptiveCase{"FewFractional", 1.0, 10, 3, 1},         // 3 / 15 -> 1
        AdaptiveCase{"ManyFractionalClose", 0.01, 10, 10, 32},  // 10 / 0.15 -> 67 -> 32
        AdaptiveCase{"Between", 0.1, 10, 10, 7},              // 10 / 1.5 -> 7
        AdaptiveCase{"NoneFractional", 1.0, 10, 0, 0},
        AdaptiveCase{"ZeroDistance", 0.0, 10, 3, 32},
        AdaptiveCase{"EmptyPool", -1.0, 10, 3, 32},
        AdaptiveCase{"NoIntegerVariables", 1.0, 0, 0, 32},
        AdaptiveCase{"OneIntegerVariableIntegral", 1.0, 1, 0, 0},   // 0/0
        AdaptiveCase{"OneIntegerVariableFractional", 1.0, 1, 1, 32}),  // 1/0
    [](const ::testing::TestParamInfo<AdaptiveCase> &info) { return info.param.name; });

class AddToPoolTest : public SeparationTest {
 protected:
  // One cut x0 + x1 <= 1 at the point (0.5, 0.5 + excess).
  void addWithExcess(double excess, int32_t family) {
    // The arrays end with this function while the tests read the pool afterwards, so the pool must
    // hold its own copies. The activity is 0.5 + 0.5 + excess against a right side of 1, so the
    // violation equals excess.
    int32_t lengths[1] = {2}, cols[2] = {0, 1}, starts[1] = {0};
    double values[2] = {1, 1}, rhs[1] = {1};
    CUTScutList list{1, 2, lengths, cols, starts, values, rhs, nullptr, nullptr, nullptr};
    const double point[2] = {0.5, 0.5 + excess};
    CUTSaddToPool(ctx, ctx, pool, family, &list, point);
  }
};

TEST_F(AddToPoolTest, ViolationOfExactlyTheThresholdIsRejected) {
  addWithExcess(0.001, kCutFamilyClique);
  EXPECT_EQ(poolNumCuts(pool), 0);
  EXPECT_EQ(ctx->cutStats[kCutStatsClique].nodeCuts, 0);
}

// A separated cut enters with local scope, whereas the stored root cuts enter as global rows. The
// start of the next cut is 2, the number of nonzeros.
TEST_F(AddToPoolTest, ViolatedCutEntersWithLocalScope) {
  addWithExcess(0.0011, kCutFamilyClique);
  ASSERT_EQ(poolNumCuts(pool), 1);
  EXPECT_EQ(poolGetScope(pool, 0), kCutScopeLocal);
  EXPECT_EQ(poolGetFamily(pool, 0), kCutFamilyClique);
  EXPECT_EQ(poolGetLoBnd(pool, 0), -DBL_MAX);
  EXPECT_EQ(poolGetUpBnd(pool, 0), 1.0);
  EXPECT_EQ(poolGetStarts(pool)[1], 2);
  EXPECT_EQ(ctx->cutStats[kCutStatsClique].nodeCuts, 1);
}

// Comparisons with NaN are false, so the test must be written as "accept if greater than the
// threshold". Written as "reject if not greater", with a <= comparison, it would let this cut in.
TEST_F(AddToPoolTest, UndefinedActivityIsNoViolation) {
  addWithExcess(NAN, kCutFamilyMir);
  EXPECT_EQ(poolNumCuts(pool), 0);
}

// The cut is still added; only the statistics are left alone, as no record belongs to this family
// number.
TEST_F(AddToPoolTest, FamilyWithoutARecordIsCountedNowhere) {
  addWithExcess(0.5, 4);
  EXPECT_EQ(poolNumCuts(pool), 1);
  for (const CUTSstats &s : ctx->cutStats) EXPECT_EQ(s.nodeCuts, 0);
}

// Root derivation: summary lines and the cuts-in-use flag.
int fakeClique(OBX_context *, const double *, int32_t, FILE *, MINLPlinCons *, int32_t *examined,
               int32_t *derived) {
  *examined = 0;
  *derived = 0;
  // A -1 from an adder does not suppress its summary line: PluralLinesWithNoCuts still expects one
  // with both counts 0.
  return -1;
}
// Adds no row to the store, so the counts in the summary line can only come from the two output
// arguments.
int fakeZeroHalf(OBX_context *, const double *, int32_t, FILE *, MINLPlinCons *,
                 int32_t *examined, int32_t *derived) {
  *examined = 1;
  *derived = 1;
  return 0;
}

class RootCutsTest : public ContextTest {
 protected:
  void TearDown() override {
    if (store) MINLPlinConsFree(store, ctx);
    ContextTest::TearDown();
  }
  // Call it after loadTestProblem, because the store is sized from app_n and app_m, and once per
  // test, because a second call would overwrite the pointer TearDown frees.
  int run(const CUTSseparators &sep) {
    store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
    return CUTSaddAtRootWith(sep, ctx, ctx->app_jac, store, 0, nullptr, &inUse);
  }
  MINLPlinCons *store = nullptr;
  int32_t inUse = 0;
};

TEST_F(RootCutsTest, EveryCutOptionOffPrintsNothing) {
  loadTestProblem(ctx, binaries(2));
  setCutOptions(ctx, 0, 0, 0, 0, 0);
  EXPECT_EQ(run(kCutSeparators), 0);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(inUse, 0);
}

// The row is 2 x0 + 3 x1 + 4 x2 >= 5. With y = 1 - x it reads 2 y0 + 3 y1 + 4 y2 <= 9 - 5 = 4, so
// y0 and y1 cannot both be 1 (2 + 3 = 5), which is a cover.
TEST_F(RootCutsTest, KnapsackCoverIsDerivedAndReported) {
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 1, 2}, {2, 3, 4}, 5, 1e20});
  loadTestProblem(ctx, p);
  setCutOptions(ctx, 1, 0, 0, 0, 0);
  EXPECT_EQ(CUTSaddAtRoot(3, 1, ctx, ctx->app_jac,
                          store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx), 0, nullptr,
                          &inUse),
            0);
  EXPECT_EQ(out.text, "Ombrix derived 1 knapsack cover after examining 1 constraint\n");
  EXPECT_EQ(MINLPlinConsNumCons(store), 1);
  EXPECT_EQ(inUse, 1);
}

// A count of 0 takes the plural and 1 the singular, for cuts and constraints separately. The
// problem has no rows, so the real knapsack routine examines 0.
TEST_F(RootCutsTest, PluralLinesWithNoCuts) {
  loadTestProblem(ctx, binaries(2));
  setCutOptions(ctx, 1, 1, 1, 0, 0);
  CUTSseparators sep{};
  sep.addKnapsack = CUTSaddKnapsack;
  sep.addClique = fakeClique;
  sep.addZeroHalf = fakeZeroHalf;
  run(sep);
  EXPECT_EQ(out.text,
            "Ombrix derived 0 knapsack covers after examining 0 constraints\n"
            "Ombrix derived 0 clique cuts after examining 0 constraints\n"
            "Ombrix derived 1 zero-half cut after examining 1 constraint\n");
  EXPECT_EQ(inUse, 0);  // zero-half cuts do not set the flag
}

struct FlagCase {
  const char *name;
  int32_t knapsack, zerohalf, clique, mir, liftproject;
  bool linearConstraint;
  int32_t inUse;
};

class RootFlagTest : public RootCutsTest, public ::testing::WithParamInterface<FlagCase> {};

// The empty table derives nothing, so the flag can only come from the options and the row type. It
// also requires null entries to be tolerated, as RootOnlyOptions turns three root families on.
TEST_P(RootFlagTest, SetsTheCutsInUseFlag) {
  const FlagCase &c = GetParam();
  TestProblem p = binaries(2);
  p.rows.push_back({{0, 1}, {1, 1}, -kNoBound, 2});  // every item fits: no cut
  p.rows[0].type = c.linearConstraint ? 1 : 3;
  loadTestProblem(ctx, p);
  setCutOptions(ctx, c.knapsack, c.zerohalf, c.clique, c.mir, c.liftproject);
  run(CUTSseparators{});
  EXPECT_EQ(inUse, c.inUse);
}

// Options that separate at nodes count when there is a linear row to work on, while the stored MIR
// and lift-and-project options set the flag without one. Value 1 for knapsack, zero-half and
// clique does not set it.
INSTANTIATE_TEST_SUITE_P(
    Flags, RootFlagTest,
    ::testing::Values(FlagCase{"NodeKnapsackWithLinearRow", 2, 0, 0, 0, 0, true, 1},
                      FlagCase{"NodeZeroHalfWithoutLinearRow", 0, 2, 0, 0, 0, false, 0},
                      FlagCase{"NodeMirWithLinearRow", 0, 0, 0, 1, 0, true, 1},
                      FlagCase{"RootOnlyOptions", 1, 1, 1, 0, 0, true, 0},
                      FlagCase{"StoredMir", 0, 0, 0, 2, 0, false, 1},
                      FlagCase{"LiftProject", 0, 0, 0, 0, 1, false, 1}),
    [](const ::testing::TestParamInfo<FlagCase> &info) { return info.param.name; });

// The surviving row is x0 + 2 x2 <= 3 with no lower side. Its key must equal the hash of exactly
// these columns and values, so both calls use the same arrays.
TEST_F(RootCutsTest, RootCutEntersTheStoreWithItsFamilyAndKey) {
  loadTestProblem(ctx, binaries(3));
  store = MINLPlinConsCreate(3, 0, ctx);
  const int32_t cols[2] = {0, 2};
  const double vals[2] = {1, 2}, zeros[2] = {0, 0};
  CUTSlinConsAddCut(ctx, store, kCutFamilyZeroHalf, 2, 0, cols, 3, zeros);
  EXPECT_EQ(MINLPlinConsNumCons(store), 0);  // a row of zeros is dropped
  CUTSlinConsAddCut(ctx, store, kCutFamilyZeroHalf, 2, 0, cols, 3, vals);
  ASSERT_EQ(MINLPlinConsNumCons(store), 1);
  const MINLPlinConsRow *row = MINLPlinConsGetRow(store, 0);
  EXPECT_EQ(row->family, kCutFamilyZeroHalf);
  EXPECT_EQ(row->key, static_cast<uint64_t>(hashRow(2, cols, vals)));
  EXPECT_EQ(MINLPlinConsLoBnds(store)[0], -DBL_MAX);
  EXPECT_EQ(MINLPlinConsUpBnds(store)[0], 3.0);
  EXPECT_EQ(MINLPlinConsColIndices(store)[1], 2);
}

}  // namespace
