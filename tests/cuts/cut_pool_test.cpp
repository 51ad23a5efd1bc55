// The cut pool: creation sizes, growth with rehash, keys and chains, equality of cuts, the
// activity order, scopes, copying out, the debug listings and the error exit.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error_exit.h"
#include "core/memory.h"
#include "core/utilities.h"
#include "cuts/cut_pool.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// Number of variables for the tests that use the shared fixture. Valid columns are 0 to 7, so
// kVars itself serves below as the first column out of range, and the dense points handed to the
// pool have this many entries.
constexpr int32_t kVars = 8;

// Gives each test an empty global pool of 100 buckets, which at 10 slots per bucket holds 1000
// cuts before it has to grow. The helpers keep storing a cut apart from chaining its key: add()
// stores, and a test that wants a cut on a chain calls poolInsertKey itself.
class PoolTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // Must come before poolCreate, which takes the number of variables from the context; a pool
    // created earlier would be sized for another problem.
    ctx->app_n = kVars;
    pool = poolCreate(ctx, nullptr, kCutPoolGlobal, 100);
  }
  void TearDown() override {
    // The pool was created on ctx, so it goes first, in the reverse order of SetUp.
    poolDestroy(&pool);
    ContextTest::TearDown();
  }
  // Reserves the next slot and stores the cut in it, returning its index. It uses EXPECT because
  // the ASSERT macros need a function that returns void; a failed reservation therefore leaves i
  // at -1 and shows up in the calls that follow.
  int32_t add(const std::vector<int32_t> &cols, const std::vector<double> &vals, double lo,
              double up) {
    int32_t i = -1;
    EXPECT_EQ(poolNewCut(pool, &i), 0);
    EXPECT_EQ(poolSetCut(pool, static_cast<int32_t>(cols.size()), i, cols.data(), vals.data(),
                         lo, up),
              0);
    return i;
  }
  // Returns the cuts on the chain that key falls into, which may include cuts with other keys. The
  // array from poolBucketCuts belongs to the caller, so it is copied and then freed here. An empty
  // bucket gives a null array with count 0 and so an empty vector.
  std::vector<int32_t> bucket(uint64_t key) {
    int32_t count = -1;
    int32_t *cuts = poolBucketCuts(pool, key, &count);
    std::vector<int32_t> out(cuts, cuts + count);
    freeIntArray(&cuts);
    return out;
  }
  // Copies the current order of the cuts. Entries from numCuts on belong to no cut and are left
  // out.
  std::vector<int32_t> order() {
    return std::vector<int32_t>(pool->order, pool->order + pool->numCuts);
  }

  CUTSpool *pool = nullptr;
};

// A requested size with the bucket count and capacity expected from it. The capacity is ten times
// the bucket count, such as 37 buckets for 370 cuts.
struct SizeCase {
  const char *name;
  int32_t size;
  int32_t hashSize;
  int32_t capacity;
};

using PoolSizeTest = ContextParamTest<SizeCase>;

// Bucket counts are held between 1 and 100 whatever size is asked for. The keys run to twice the
// bucket count, so with a bucket chosen by remainder each one is probed twice, the second time by
// a key that wraps around.
TEST_P(PoolSizeTest, SizeIsCutToOneHundredBuckets) {
  const SizeCase &c = GetParam();
  ctx->app_n = 5;
  CUTSpool *pool = poolCreate(ctx, nullptr, kCutPoolLocal, c.size);
  EXPECT_EQ(pool->hashSize, c.hashSize);
  EXPECT_EQ(poolCapacity(pool), c.capacity);
  EXPECT_EQ(pool->cutsPerSlot, 10);
  EXPECT_EQ(pool->maxCutNnz, 5);
  EXPECT_EQ(pool->kind, kCutPoolLocal);
  EXPECT_EQ(poolNumCuts(pool), 0);
  for (uint64_t key = 0; key < 2u * static_cast<uint64_t>(c.hashSize); key++)
    EXPECT_EQ(poolHasKey(pool, key), 0);
  poolDestroy(&pool);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PoolSizeTest,
                         ::testing::Values(SizeCase{"treeSearch1024", 1024, 100, 1000},
                                           SizeCase{"default100", 100, 100, 1000},
                                           SizeCase{"one", 1, 1, 10},
                                           SizeCase{"between37", 37, 37, 370},
                                           // no bucket would make every key a division by 0
                                           SizeCase{"zeroGetsOne", 0, 1, 10}),
                         [](const auto &info) { return std::string(info.param.name); });

// A pool over two million variables does not reserve room for n coefficients per cut slot
// (24 GB for 1000 slots); its coefficient storage grows with the cuts it holds.
TEST_F(PoolTest, LargeProblemsReserveCoefficientsByUse) {
  // Replaces the small problem of the fixture for the pool created below; the fixture's own pool
  // keeps its size.
  ctx->app_n = 2000000;
  CUTSpool *wide = nullptr;
  {
    // 64 MiB leaves room for a few dense rows (2000000 doubles take 16 MB) but not for anything
    // that multiplies the number of variables by the number of slots.
    AllocationLimit limit(64u << 20);
    // guardedCall turns the error exit into a return code, so a refused allocation appears here as
    // a nonzero result and does not end the test program.
    ASSERT_EQ(guardedCall(ctx, [&] {
                wide = poolCreate(ctx, nullptr, kCutPoolLocal, 1024);
                return 0;
              }),
              0);
    int32_t i = -1;
    // 1999999 is the last valid column, so the comparison further down has to reach the end of a
    // row of n entries. The columns are unsorted on purpose of order: they must come back as
    // stored.
    const int32_t cols[3] = {5, 1999999, 1000000};
    const double vals[3] = {1.0, 2.0, 3.0};
    poolNewCut(wide, &i);
    EXPECT_EQ(poolSetCut(wide, 3, i, cols, vals, -DBL_MAX, 1.0), 0);
  }
  EXPECT_EQ(poolGetIndices(wide)[1], 1999999);
  // Compares the stored cut with itself. The lower bound was stored as -DBL_MAX but is passed as
  // -kInf on both sides, so the bounds match as infinite values.
  EXPECT_EQ(poolIsSameCut(wide, ctx, ctx->app_n, 3, 3, poolGetIndices(wide), 1.0, 1.0, -kInf,
                          -kInf, kInf, poolGetIndices(wide), poolGetValues(wide),
                          poolGetValues(wide)),
            1);
  poolDestroy(&wide);
}

TEST(PoolConstants, SlotsAndDefaultSize) {
  EXPECT_EQ(poolCutsPerSlot(), 10);
  EXPECT_EQ(poolDefaultSize(), 100);
}

// Fixes what a slot holds between reservation and storing: the all-ones key, bounds that restrict
// nothing and a violated flag of 0, which differs from the -1 and 1 that sorting sets.
TEST_F(PoolTest, ReservedSlotIsInitialised) {
  int32_t i = -1;
  ASSERT_EQ(poolNewCut(pool, &i), 0);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(poolGetHashKey(pool, 0), ~0ULL);
  EXPECT_EQ(poolGetLoBnd(pool, 0), -DBL_MAX);
  EXPECT_EQ(poolGetUpBnd(pool, 0), DBL_MAX);
  EXPECT_EQ(poolGetScore(pool, 0), DBL_MAX);
  EXPECT_EQ(poolGetViolated(pool, 0), 0);
  EXPECT_EQ(poolGetStarts(pool)[0], 0);  // an empty range until it is stored
  EXPECT_EQ(poolGetStarts(pool)[1], 0);
  EXPECT_EQ(poolGetFamily(pool, 0), 0);
  EXPECT_EQ(poolGetScope(pool, 0), 0);
  EXPECT_EQ(poolGetStatuses(pool)[0], 2);
  int32_t idx[3] = {-1, -1, -1};
  // Indices continue after the slot already taken, and new cuts join the end of the order.
  ASSERT_EQ(poolNewCuts(pool, 3, idx), 0);
  EXPECT_EQ(std::vector<int32_t>(idx, idx + 3), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(order(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(PoolTest, SetCutStoresCoefficientsBoundsAndRowKey) {
  const std::vector<int32_t> cols = {4, 1};
  const std::vector<double> vals = {2.0, -1.0};
  // Puts one coefficient in front, so the next cut covers positions 1 and 2 of the shared arrays.
  // This tells positions in those arrays apart from positions within a cut.
  add({0}, {1.0}, -1.0, 1.0);
  const int32_t i = add(cols, vals, -DBL_MAX, 3.5);
  EXPECT_EQ(poolGetStarts(pool)[i], 1);
  EXPECT_EQ(poolGetStarts(pool)[i + 1], 3);
  EXPECT_EQ(poolNumNonzeros(pool), 3);
  EXPECT_EQ(pool->nnzNext, 3);
  EXPECT_EQ(poolGetIndices(pool)[2], 1);
  EXPECT_EQ(poolGetValues(pool)[1], 2.0);
  EXPECT_EQ(poolGetUpBnds(pool)[i], 3.5);
  // The key comes from the columns and values alone. Bounds are not part of it, so cuts with equal
  // keys may still differ and need poolIsSameCut.
  EXPECT_EQ(poolGetHashKey(pool, i), static_cast<uint64_t>(hashRow(2, cols.data(), vals.data())));
  EXPECT_EQ(poolHasKey(pool, poolGetHashKey(pool, i)), 0);  // storing does not chain
  // Two slots are reserved, 0 and 1, so index 2 is refused with -1 and the nonzero count stays at
  // 3.
  EXPECT_EQ(poolSetCut(pool, 1, 2, cols.data(), vals.data(), 0, 1), -1);  // not reserved
  EXPECT_EQ(poolNumNonzeros(pool), 3);
}

// The key of a cut: the same for any entry order and for positive multiples, all ones for a
// row whose largest value is 0 (such a cut is still stored).
TEST_F(PoolTest, KeysIgnoreOrderAndPositiveScale) {
  const int32_t a = add({1, 5, 3}, {1.0, -3.0, 0.25}, -DBL_MAX, 2.0);
  // Three times the row of a, in another order: column 1 goes from 1 to 3, column 5 from -3 to -9
  // and column 3 from 0.25 to 0.75. The larger bound plays no part in the key.
  const int32_t b = add({3, 1, 5}, {0.75, 3.0, -9.0}, -DBL_MAX, 6.0);
  // The row of b with its signs turned. A negative multiple reverses the inequality, so it must
  // not share the key.
  const int32_t c = add({3, 1, 5}, {-0.75, -3.0, 9.0}, -DBL_MAX, 6.0);
  EXPECT_EQ(poolGetHashKey(pool, a), poolGetHashKey(pool, b));
  EXPECT_NE(poolGetHashKey(pool, a), poolGetHashKey(pool, c));
  // This message goes to standard output and not to the text collected by the fixture, so it is
  // captured here.
  testing::internal::CaptureStdout();
  // The largest value counts with its sign: for 0 and -1 it is 0, although -1 is larger in
  // magnitude.
  const int32_t zero = add({0, 2}, {0.0, -1.0}, -DBL_MAX, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR : Max value in cut data is 0.\n");
  EXPECT_EQ(poolGetHashKey(pool, zero), ~0ULL);
  EXPECT_EQ(poolNumCuts(pool), 4);
  EXPECT_EQ(poolNumNonzeros(pool), 11);
}

TEST_F(PoolTest, BucketsChainCutsInInsertionOrder) {
  const uint64_t key = 12345;
  EXPECT_EQ(poolHasKey(pool, key), 0);
  int32_t count = -1;
  EXPECT_EQ(poolBucketCuts(pool, key, &count), nullptr);
  EXPECT_EQ(count, 0);
  int32_t first = -1, other = -1, second = -1;
  // Takes slot 0 without chaining it, so the chained cuts are 1 and 2. The bucket must hold those
  // cut indices, not positions counted from its own start.
  poolNewCut(pool, &other);
  ASSERT_EQ(poolInsertKey(pool, &first, key), 0);
  EXPECT_EQ(poolHasKey(pool, key), 1);
  // 12345 and 12445 both leave 45 when divided by 100. The chain returns both cuts although their
  // keys differ, so a caller has to compare further.
  ASSERT_EQ(poolInsertKey(pool, &second, key + 100), 0);  // same bucket of 100
  EXPECT_EQ(bucket(key), (std::vector<int32_t>{first, second}));
  EXPECT_EQ(poolHasKey(pool, key + 1), 0);
}

// Fills the pool exactly, adds one cut to force a growth step and checks that each cut is found
// again through the doubled table. Coefficients, starts and bounds have to survive the move as
// well.
TEST_F(PoolTest, GrowthByStepsRehashesEveryChain) {
  std::vector<uint64_t> keys;
  for (uint64_t i = 0; i < 1001; i++) keys.push_back(i * 0x9e3779b97f4a7c15ULL + 7);
  const std::vector<int32_t> cols = {2, 6};
  const std::vector<double> vals = {1.5, -4.0};
  for (int32_t i = 0; i < 1000; i++) {
    int32_t idx = -1;
    ASSERT_EQ(poolInsertKey(pool, &idx, keys[i]), 0);
    ASSERT_EQ(idx, i);
    // Cuts 0, 250, 500 and 750 also get coefficients. Storing gives them the key of the row in
    // place of the one they were inserted with.
    if (i % 250 == 0) poolSetCut(pool, 2, idx, cols.data(), vals.data(), -DBL_MAX, i);
  }
  EXPECT_EQ(poolCapacity(pool), 1000);
  EXPECT_EQ(pool->hashSize, 100);
  int32_t idx = -1;
  // Cut 1001 is the first without a slot. One step adds 100 buckets and 1000 slots.
  ASSERT_EQ(poolInsertKey(pool, &idx, keys[1000]), 0);
  EXPECT_EQ(idx, 1000);
  EXPECT_EQ(poolCapacity(pool), 2000);
  EXPECT_EQ(pool->hashSize, 200);
  for (int32_t i = 0; i <= 1000; i++) {
    // The rehash goes by the key each cut holds now, so the four stored cuts are looked up by the
    // key of their row. Cut 1000 is a multiple of 250 too, but was never stored and keeps its
    // insertion key, hence the second condition.
    const uint64_t key = i % 250 == 0 && i < 1000 ? poolGetHashKey(pool, i) : keys[i];
    const std::vector<int32_t> cuts = bucket(key);
    EXPECT_NE(std::find(cuts.begin(), cuts.end(), i), cuts.end()) << "cut " << i;
  }
  // Cuts 0, 250 and 500 hold two coefficients each and the cuts between them none, so cut 750
  // starts at 6 and its second value is at 7.
  EXPECT_EQ(poolGetStarts(pool)[750], 6);
  EXPECT_EQ(poolGetValues(pool)[7], -4.0);
  EXPECT_EQ(poolGetUpBnd(pool, 750), 750.0);
  // Reserving many at once grows by as many steps as needed.
  std::vector<int32_t> many(2500);
  // 1001 + 2500 = 3501 cuts do not fit in 3000 slots, so this single call has to take two steps,
  // from 2000 to 4000.
  ASSERT_EQ(poolNewCuts(pool, 2500, many.data()), 0);
  EXPECT_EQ(poolCapacity(pool), 4000);
  EXPECT_EQ(pool->hashSize, 400);
  EXPECT_EQ(many.back(), 3500);
}

// A cut may list more coefficients than there are variables (repeated columns): the coefficient
// arrays grow by use and keep what they hold.
TEST_F(PoolTest, CoefficientRoomGrowsByUse) {
  const int64_t room = pool->nnzRoom;
  add({1, 2}, {3.0, 4.0}, -DBL_MAX, 1.0);
  // A cut exactly as long as the initial room, placed behind two stored coefficients, needs room +
  // 2 entries and forces the arrays to grow. Column 0 repeats throughout.
  std::vector<int32_t> cols(room, 0);
  std::vector<double> vals(room, 0.5);
  add(cols, vals, -DBL_MAX, 1.0);
  EXPECT_GE(pool->nnzRoom, room + 2);
  EXPECT_EQ(poolGetValues(pool)[1], 4.0);
  EXPECT_EQ(poolGetStarts(pool)[2], room + 2);
}

TEST_F(PoolTest, DroppingTheLastCutLeavesNoTrace) {
  add({1}, {1.0}, -DBL_MAX, 1.0);
  int32_t idx = -1;
  // The cut is chained under 77, then storing its row replaces the key it holds. Dropping it must
  // still clear the chain of 77, or that bucket would keep naming a cut that is gone.
  poolInsertKey(pool, &idx, 77);
  const std::vector<int32_t> cols = {3, 4};
  const std::vector<double> vals = {1.0, 1.0};
  poolSetCut(pool, 2, idx, cols.data(), vals.data(), -DBL_MAX, 1.0);
  poolDropLastCut(pool);
  EXPECT_EQ(poolNumCuts(pool), 1);
  EXPECT_EQ(poolNumNonzeros(pool), 1);
  EXPECT_EQ(poolGetStarts(pool)[1], 1);
  EXPECT_EQ(poolHasKey(pool, 77), 0);
  // The next cut takes over index 1 and coefficient position 1, so nothing of the dropped cut may
  // remain in either place.
  const int32_t again = add({5}, {2.0}, 0.0, 1.0);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(poolGetStarts(pool)[1], 1);
  EXPECT_EQ(poolGetIndices(pool)[1], 5);
}

// A reserved slot whose coefficients are not stored yet is an empty cut: the cut before it keeps
// its coefficients, and sorting and listing read nothing beyond the stored ones.
TEST_F(PoolTest, ReservedSlotIsAnEmptyCutUntilStored) {
  const int32_t first = add({3, 4}, {1.0, 2.0}, -DBL_MAX, 1.0);
  int32_t open = -1;
  poolNewCut(pool, &open);
  // The entry after the last cut marks the end of the stored coefficients. Here the starts are 0,
  // 2, 2: cut 0 ends at 2 and the open slot is empty. A start left unset would corrupt the length
  // of cut 0.
  EXPECT_EQ(poolGetStarts(pool)[pool->numCuts], poolNumNonzeros(pool));
  double copy[2] = {0, 0};
  poolCopyCutValues(pool, first, 0, copy);
  EXPECT_EQ(copy[1], 2.0);
  // The activity of cut 0 is 1 + 2 = 3 against an upper bound of 1, so it is violated.
  const double x[kVars] = {0, 0, 0, 1, 1, 0, 0, 0};
  poolSortCutsByActivity(pool, x, kInf);
  EXPECT_EQ(order(), (std::vector<int32_t>{0, 1}));  // 0 is violated; 1 scores infinity
  EXPECT_EQ(poolGetViolated(pool, open), 1);
  out.text.clear();
  poolDump(pool);
  EXPECT_NE(out.text.find("CUT 1, SCOPE 0, HASHKEY 18446744073709551615"), std::string::npos);
}

TEST_F(PoolTest, ScopesAreCountedAndAnUnknownOneIsReported) {
  add({0}, {1.0}, -DBL_MAX, 1.0);
  add({1}, {1.0}, -DBL_MAX, 1.0);
  add({2}, {1.0}, -DBL_MAX, 1.0);
  poolSetScope(pool, 0, kCutScopeLocal);
  poolSetScope(pool, 1, kCutScopeGlobal);
  out.text.clear();
  // The unknown scope is reported but stored all the same, and it counts as neither local nor
  // global.
  poolSetScope(pool, 2, 3);
  EXPECT_EQ(out.text, "ERROR: scope 3 of cut 2 is unknown.\n");
  EXPECT_EQ(poolGetScope(pool, 2), 3);
  EXPECT_EQ(poolNumLocalCuts(pool), 1);
  EXPECT_EQ(poolNumGlobalCuts(pool), 1);
  // At output level 0 the scope is set without any text.
  ctx->outlev = 0;
  out.text.clear();
  poolSetScope(pool, 2, 0);
  EXPECT_EQ(out.text, "");
  poolSetFamily(pool, 1, kCutFamilyClique);
  // The literal numbers here and below pin the values behind the named constants.
  EXPECT_EQ(poolGetFamilies(pool)[1], 5);
  EXPECT_EQ(poolGetScopes(pool)[0], 1);
}

// Without a pool, reservations return -1 and leave the caller's index untouched, counts are 0 and
// array accessors return null.
TEST(PoolNull, AccessorsAndReservationsOfNoPool) {
  int32_t idx = 42;
  EXPECT_EQ(poolNewCut(nullptr, &idx), -1);
  EXPECT_EQ(poolInsertKey(nullptr, &idx, 3), -1);
  EXPECT_EQ(idx, 42);
  EXPECT_EQ(poolNumCuts(nullptr), 0);
  EXPECT_EQ(poolNumNonzeros(nullptr), 0);
  EXPECT_EQ(poolCapacity(nullptr), 0);
  EXPECT_EQ(poolNumLocalCuts(nullptr), 0);
  EXPECT_EQ(poolNumGlobalCuts(nullptr), 0);
  EXPECT_EQ(poolGetIndices(nullptr), nullptr);
  EXPECT_EQ(poolGetStarts(nullptr), nullptr);
  EXPECT_EQ(poolGetValues(nullptr), nullptr);
  EXPECT_EQ(poolGetLoBnds(nullptr), nullptr);
  EXPECT_EQ(poolGetUpBnds(nullptr), nullptr);
  EXPECT_EQ(poolGetContext(nullptr), nullptr);
}

// A candidate cut and whether it should equal the fixed stored cut of the test below.
struct SameCase {
  const char *name;
  std::vector<int32_t> candCols;
  std::vector<double> candVals;
  double candLo, candUp;
  int32_t same;
};

class PoolSameCutTest : public ContextFixture<::testing::TestWithParam<SameCase>> {};

// Stored cut: -inf <= 1·x1 - 2·x4 + 0.5·x6 <= 1 (upper bound 1e20 counts as infinite as well).
TEST_P(PoolSameCutTest, ComparesBoundsCountsAndCoefficients) {
  const SameCase &c = GetParam();
  ctx->app_n = kVars;
  CUTSpool *pool = poolCreate(ctx, nullptr, kCutPoolGlobal, 10);
  const std::vector<int32_t> cols = {1, 4, 6};
  const std::vector<double> vals = {1.0, -2.0, 0.5};
  const int32_t n = static_cast<int32_t>(c.candCols.size());
  for (int round = 0; round < 2; round++) {  // the scratch row is clean for the next call
    // In each pair of arguments the candidate comes first and the stored cut second: counts, upper
    // bounds, lower bounds, values. The column arrays stand apart, the candidate's before the
    // bounds and the stored ones after the infinity value.
    EXPECT_EQ(poolIsSameCut(pool, ctx, kVars, n, 3, c.candCols.data(), c.candUp, 1.0, c.candLo,
                            -2e20, kInf, cols.data(), c.candVals.data(), vals.data()),
              c.same);
  }
  // The comparison relies on a scratch row that is zero between calls. It must be cleared on the
  // paths that find a difference too, or leftovers would falsify the next comparison.
  EXPECT_TRUE(std::all_of(pool->scratch, pool->scratch + kVars, [](double v) { return v == 0; }));
  poolDestroy(&pool);
}

// Each mismatch changes one thing from the identical case. A lower bound of -1e20 or -DBL_MAX
// matches the stored -2e20 because both sides are infinite, while -1e19 is finite and does not.
// Column 8 must be rejected, since the scratch row is checked for columns 0 to 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoolSameCutTest,
    ::testing::Values(
        SameCase{"identical", {1, 4, 6}, {1.0, -2.0, 0.5}, -1e20, 1.0, 1},
        SameCase{"permuted", {6, 1, 4}, {0.5, 1.0, -2.0}, -DBL_MAX, 1.0, 1},
        SameCase{"upperOff1e15", {1, 4, 6}, {1.0, -2.0, 0.5}, -1e20, 1.0 + 1e-15, 0},
        SameCase{"finiteLower", {1, 4, 6}, {1.0, -2.0, 0.5}, -1e19, 1.0, 0},
        SameCase{"coefficientOff", {1, 4, 6}, {1.0, -2.0, 0.5 + 1e-12}, -1e20, 1.0, 0},
        SameCase{"otherColumn", {1, 4, 7}, {1.0, -2.0, 0.5}, -1e20, 1.0, 0},
        SameCase{"fewer", {1, 4}, {1.0, -2.0}, -1e20, 1.0, 0},
        SameCase{"columnOutOfRange", {1, 4, kVars}, {1.0, -2.0, 0.5}, -1e20, 1.0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Bounds at or beyond the given infinity are equal whatever their size, and a finite bound does
// not match an infinite one. For finite bounds a difference of 1e-17 passes and one of 1e-15 does
// not.
TEST(PoolSameBound, InfiniteFiniteAndTolerance) {
  EXPECT_EQ(poolSameBound(1e20, 2e20, 1e20), 1);
  EXPECT_EQ(poolSameBound(-1e20, -DBL_MAX, 1e20), 1);
  EXPECT_EQ(poolSameBound(1e19, 1e20, 1e20), 0);
  EXPECT_EQ(poolSameBound(1.0, 1.0 + 1e-15, 1e20), 0);
  EXPECT_EQ(poolSameBound(0.0, 1e-17, 1e20), 1);
}

// Six cuts over three variables, sorted with the thread count given as the parameter. The expected
// orders do not depend on it.
class PoolSortTest : public ContextFixture<::testing::TestWithParam<int>> {
 protected:
  void SetUp() override {
    ContextFixture::SetUp();
    ctx->app_n = 3;
    ctx->numThreadsUsed = GetParam();
    pool = poolCreate(ctx, nullptr, kCutPoolLocal, 10);
    auto add = [&](std::vector<int32_t> cols, std::vector<double> vals, double lo, double up) {
      int32_t i = -1;
      poolNewCut(pool, &i);
      poolSetCut(pool, static_cast<int32_t>(cols.size()), i, cols.data(), vals.data(), lo, up);
    };
    add({0}, {1.0}, -DBL_MAX, 5.0);               // 0: x0 <= 5
    add({0, 1}, {1.0, 1.0}, -DBL_MAX, 1.0);       // 1: x0 + x1 <= 1
    add({2}, {1.0}, 0.5, DBL_MAX);                // 2: x2 >= 0.5
    add({}, {}, -DBL_MAX, DBL_MAX);               // 3: no coefficient, no bound
    add({1}, {2.0}, 3.0, DBL_MAX);                // 4: 2 x1 >= 3
    add({0, 2}, {1.0, -1.0}, 0.0, 0.1);           // 5: 0 <= x0 - x2 <= 0.1
  }
  void TearDown() override {
    poolDestroy(&pool);
    ContextFixture::TearDown();
  }
  std::vector<int32_t> order() {
    return std::vector<int32_t>(pool->order, pool->order + pool->numCuts);
  }
  CUTSpool *pool = nullptr;
};

// Violated cuts (flag -1) come first and keep the order they had; the satisfied ones (flag 1)
// follow by rising score. The score is the distance from the activity to the nearest bound,
// divided by the norm of the coefficients.
TEST_P(PoolSortTest, ViolatedFirstThenByScoreAndAgainAtAnotherPoint) {
  const double ones[3] = {1.0, 1.0, 1.0};
  poolSortCutsByActivity(pool, ones, kInf);
  // At this point cuts 1 and 4 are violated. The others score 0 for cut 5, whose activity lies on
  // its lower bound, then 0.5 for cut 2, 4 for cut 0 and infinity for cut 3.
  EXPECT_EQ(order(), (std::vector<int32_t>{1, 4, 5, 2, 0, 3}));
  EXPECT_EQ(poolGetViolated(pool, 1), -1);
  EXPECT_EQ(poolGetViolated(pool, 4), -1);
  EXPECT_EQ(poolGetViolated(pool, 3), 1);
  EXPECT_NEAR(poolGetScore(pool, 1), 1.0 / sqrt(2.0), 1e-15);
  EXPECT_DOUBLE_EQ(poolGetScore(pool, 0), 4.0);
  EXPECT_DOUBLE_EQ(poolGetScore(pool, 2), 0.5);
  EXPECT_TRUE(std::isinf(poolGetScore(pool, 3)));  // largest distance over the norm floor
  // position is the inverse of order, so both must be updated together.
  for (int32_t k = 0; k < 6; k++) EXPECT_EQ(pool->position[pool->order[k]], k);

  // Sorting again from that order keeps each cut's own score and flag.
  const double zeros[3] = {0.0, 0.0, 0.0};
  poolSortCutsByActivity(pool, zeros, kInf);
  // Cut 4 misses its bound by 3 with norm 2, so it scores 1.5, and cut 2 is violated by 0.5. They
  // lead in the order left by the first sort. Then come cut 5 with 0, cut 1 with about 0.71 and
  // cut 0 with 5.
  EXPECT_EQ(order(), (std::vector<int32_t>{4, 2, 5, 1, 0, 3}));
  EXPECT_DOUBLE_EQ(poolGetScore(pool, 4), 1.5);
  EXPECT_EQ(poolGetViolated(pool, 2), -1);
  EXPECT_EQ(poolGetViolated(pool, 1), 1);
  EXPECT_DOUBLE_EQ(poolGetScore(pool, 0), 5.0);
}

TEST_P(PoolSortTest, AllViolatedKeepsTheOrder) {
  const double far[3] = {9.0, 9.0, -9.0};  // violates 0, 1, 2 (x2 < 0.5) and 5
  poolSortCutsByActivity(pool, far, kInf);
  // The violated cuts 0, 1, 2 and 5 score 4, about 12.0, 9.5 and about 12.7, yet stay in their
  // previous order: scores do not rank violated cuts. Cut 4 is satisfied with (18 - 3) / 2 = 7.5
  // and precedes cut 3 with infinity.
  EXPECT_EQ(order(), (std::vector<int32_t>{0, 1, 2, 5, 4, 3}));
  EXPECT_EQ(poolGetViolated(pool, 5), -1);
}

INSTANTIATE_TEST_SUITE_P(Threads, PoolSortTest, ::testing::Values(1, 4),
                         [](const auto &info) { return "threads" + std::to_string(info.param); });

TEST_F(PoolTest, MeanDistanceAndNorm) {
  const double x[kVars] = {1, 2, 0, 0, 0, 0, 0, 0};
  // An empty pool has no mean, and -1 cannot be mistaken for a distance.
  EXPECT_EQ(poolMeanDistance(pool, x), -1.0);
  add({0, 1}, {3.0, 4.0}, -DBL_MAX, 1.0);  // |1 - 11| / 5 = 2
  add({1}, {1.0}, -DBL_MAX, 6.0);          // |6 - 2| / 1 = 4
  EXPECT_DOUBLE_EQ(poolMeanDistance(pool, x), 3.0);
  const double v[2] = {3.0, 4.0};
  EXPECT_DOUBLE_EQ(poolCutNorm(ctx, 2, v), 5.0);
  add({}, {}, -DBL_MAX, 0.0);  // no coefficient: the score's norm floor, not a division by 0
  EXPECT_TRUE(std::isfinite(poolMeanDistance(pool, x)));
}

TEST_F(PoolTest, CopiesACutIntoRelaxationRows) {
  add({0}, {9.0}, -DBL_MAX, 1.0);
  const int32_t c = add({5, 2}, {1.5, -2.0}, -3.0, 4.0);
  // The fill values show that entries around the copied cut stay untouched.
  std::vector<int32_t> types(4, 0), nzRows(6, -1), nzCols(6, -1);
  std::vector<double> lo(4, 0), up(4, 0), vals(6, 0);
  // The row number 7 is what gets written into nzRows. The offsets are separate: 2 places the type
  // and bounds, 3 places the coefficient entries. Neither depends on where the cut lies in the
  // pool.
  poolCopyCutToRows(pool, c, 7, 2, 3, types.data(), lo.data(), up.data(), nzRows.data(),
                    nzCols.data());
  EXPECT_EQ(types, (std::vector<int32_t>{0, 0, 1, 0}));
  EXPECT_EQ(lo[2], -3.0);
  EXPECT_EQ(up[2], 4.0);
  EXPECT_EQ(nzRows, (std::vector<int32_t>{-1, -1, -1, 7, 7, -1}));
  EXPECT_EQ(nzCols, (std::vector<int32_t>{-1, -1, -1, 5, 2, -1}));
  poolCopyCutValues(pool, c, 1, vals.data());
  EXPECT_EQ(vals, (std::vector<double>{0, 1.5, -2.0, 0, 0, 0}));
}

TEST_F(PoolTest, DumpsListCutsAndChains) {
  int32_t i = -1;
  const std::vector<int32_t> cols = {0, 2};
  const std::vector<double> vals = {1.0, -2.5};
  // Inserting under the key of the row itself makes the chain and the stored key agree, so both
  // listings show the cut in the same bucket.
  const uint64_t key = static_cast<uint64_t>(hashRow(2, cols.data(), vals.data()));
  poolInsertKey(pool, &i, key);
  poolSetCut(pool, 2, i, cols.data(), vals.data(), -1.0, 4.0);
  poolSetScope(pool, i, kCutScopeGlobal);
  out.text.clear();
  poolDump(pool);
  EXPECT_EQ(out.text, "<=======================>\n"
                      "===> POOL CONTENT <===\n"
                      "<=======================>\n"
                      "CUT 0, SCOPE 2, HASHKEY " + std::to_string(key) + ", hashTab id " +
                          std::to_string(key % 100) + "\n"
                      "Lower bound -1.000000, upper bound 4.000000\n"
                      "Variable indices :\n"
                      "0 2\n"
                      "Coefficients :\n"
                      "1.000000 -2.500000\n"
                      "--------------------\n"
                      "<=======================>\n");
  out.text.clear();
  poolDumpHashTable(pool);
  std::string expected = "<==============================================>\n"
                         "===============> HASHTABLE <===================\n"
                         "<==============================================>\n";
  // Each bucket gives one line, blank when empty, followed by a separator.
  for (uint64_t b = 0; b < 100; b++)
    expected += (b == key % 100 ? std::string("0 \n") : std::string("\n")) + "--------------------\n";
  expected += "<==============================================>\n";
  EXPECT_EQ(out.text, expected);
}

// Every allocation of creation and of growth may fail: the error exit returns -503 and the pool
// can still be released completely (the sanitizer build checks for leaks).
TEST_F(PoolTest, AllocationFailuresLeaveThroughTheErrorExit) {
  ctx->outlev = 0;
  // Moves the failing allocation one further on each round until creation succeeds, so each
  // allocation made on the way has failed once. The final failAt equals the number of allocations
  // creation makes.
  for (long failAt = 0;; failAt++) {
    CUTSpool *fresh = nullptr;
    int rc;
    {
      // The inner block ends the forced failure before any checks or releases run.
      AllocationFailure failure(failAt);
      rc = guardedCall(ctx, [&] {
        fresh = poolCreate(ctx, nullptr, kCutPoolLocal, 100);
        return 0;
      });
    }
    if (rc == 0) {
      poolDestroy(&fresh);
      EXPECT_GT(failAt, 10);
      break;
    }
    EXPECT_EQ(rc, -503);
    EXPECT_EQ(fresh, nullptr);
  }
  // Growth of a full pool (10 slots, 1 bucket): arrays, the new table of 101 buckets and its
  // chains (all keys fall into bucket 0 of both tables).
  for (long failAt = 0;; failAt++) {
    CUTSpool *small = poolCreate(ctx, nullptr, kCutPoolLocal, 1);
    int32_t idx = -1;
    // Multiples of 101 leave 0 both for 1 bucket and for 101, so the ten old cuts and the new one,
    // with key 1010, share a chain before and after the growth.
    for (uint64_t k = 0; k < 10; k++) poolInsertKey(small, &idx, k * 101);
    int rc;
    {
      AllocationFailure failure(failAt);
      rc = guardedCall(ctx, [&] { return poolInsertKey(small, &idx, 1010); });
    }
    poolDestroy(&small);
    if (rc == 0) {
      EXPECT_GT(failAt, 20);
      break;
    }
    EXPECT_EQ(rc, -503);
  }
}

// A growth that fails keeps the pool as it was: its cuts, coefficients and sizes stay, and the
// pool takes cuts again afterwards. Both growths: the coefficient arrays (a cut longer than the
// room left) and the per-cut arrays (a full pool).
TEST_F(PoolTest, FailedGrowthKeepsThePool) {
  ctx->outlev = 0;
  for (const bool coefficients : {true, false}) {
    for (long failAt = 0;; failAt++) {
      CUTSpool *small = poolCreate(ctx, nullptr, kCutPoolLocal, 1);
      int32_t first = -1;
      const int32_t cols[2] = {1, 5};
      const double vals[2] = {2.5, -1.0};
      ASSERT_EQ(poolNewCut(small, &first), 0);
      ASSERT_EQ(poolSetCut(small, 2, first, cols, vals, -1.0, 3.0), 0);
      // Sets up one of two shortages. Either cut 1 is reserved and will get as many coefficients
      // as the whole room while two are already in use, or all 10 slots are filled so that the
      // next reservation must grow.
      if (coefficients)
        poolNewCut(small, &first);  // the cut whose coefficients need the room
      else
        for (int32_t k = 1; k < poolCapacity(small); k++) poolInsertKey(small, &first, k);
      // Taken before the forced failure, as the state the pool must still have afterwards.
      const int32_t numCuts = small->numCuts, capacity = small->capacity;
      const int32_t hashSize = small->hashSize;
      const int64_t room = small->nnzRoom;
      std::vector<int32_t> longCols(static_cast<size_t>(room), 2);
      std::vector<double> longVals(static_cast<size_t>(room), 0.5);
      int rc;
      {
        AllocationFailure failure(failAt);
        rc = guardedCall(ctx, [&] {
          if (coefficients) return poolSetCut(small, static_cast<int32_t>(room), numCuts - 1,
                                              longCols.data(), longVals.data(), -DBL_MAX, 1.0);
          int32_t idx = -1;
          return poolNewCut(small, &idx);
        });
      }
      if (rc == 0) {
        poolDestroy(&small);
        break;
      }
      EXPECT_EQ(rc, -503);
      // ASSERT stops the test here, because the checks below read through these arrays.
      ASSERT_NE(poolGetValues(small), nullptr) << failAt;
      ASSERT_NE(small->colIndices, nullptr) << failAt;
      EXPECT_EQ(small->numCuts, numCuts);
      EXPECT_EQ(small->capacity, capacity);
      EXPECT_EQ(small->hashSize, hashSize);
      EXPECT_EQ(small->nnzRoom, room);
      EXPECT_EQ(poolGetStarts(small)[1], 2);
      EXPECT_EQ(poolGetValues(small)[0], 2.5);
      EXPECT_EQ(poolGetValues(small)[1], -1.0);
      EXPECT_EQ(small->colIndices[1], 5);
      EXPECT_EQ(poolGetUpBnd(small, 0), 3.0);
      // The pool still grows and stores once memory is there.
      int32_t idx = -1;
      // With a full pool this grows the per-cut arrays. The store that follows needs room + 2
      // coefficients, so the coefficient arrays must grow in both variants.
      EXPECT_EQ(poolNewCut(small, &idx), 0);
      EXPECT_EQ(poolSetCut(small, static_cast<int32_t>(room), idx, longCols.data(),
                           longVals.data(), -DBL_MAX, 1.0),
                0);
      EXPECT_EQ(poolGetValues(small)[1], -1.0);
      poolDestroy(&small);
    }
  }
}

}  // namespace
