// Quicksorts, counting sorts and triplet sorts.
#include "core/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "core/error_exit.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

using std::vector;

// The scheme written plainly (left part by recursion, right part by the loop): the tie order
// of the sorts must match it exactly.
void referenceQuickSort(vector<double> &keys, vector<int32_t> &payload, int64_t lo, int64_t hi) {
  // Bounds are inclusive. Each pass leaves i below hi, because when the first right scan stops at
  // hi the swap with lo makes it move down once more. Both parts are therefore non-empty and the
  // loop must end.
  while (lo < hi) {
    const double pivot = keys[lo];
    // Both indexes start one step outside the range, since each scan moves before it looks.
    int64_t i = hi + 1, j = lo - 1;
    for (;;) {
      // No bound check is needed: the pivot itself at lo stops the first scan, and after a swap
      // the exchanged keys stop the later ones. The strict comparison also halts on keys equal to
      // the pivot, so ties are swapped; changing it to >= would give another tie order.
      do i--; while (keys[i] > pivot);
      do j++; while (keys[j] < pivot);
      if (j >= i) break;
      std::swap(keys[i], keys[j]);
      std::swap(payload[i], payload[j]);
    }
    // Position i belongs to the left part; the pivot value may lie in either part, so no position
    // can be left out of both.
    referenceQuickSort(keys, payload, lo, i);
    lo = i + 1;
  }
}

// Pivot 3 first swaps the ends to {2, 1, 3} with payload {2, 1, 0}; pivot 2 then swaps the left
// pair. The payload ends as the input index of each sorted key.
TEST(QuickSortTest, SortsKeysAndCarriesPayload) {
  double keys[] = {3, 1, 2};
  int32_t payload[] = {0, 1, 2};
  quickSortDoubleInt(keys, payload, 0, 2);
  EXPECT_EQ(vector<double>(keys, keys + 3), (vector<double>{1, 2, 3}));
  EXPECT_EQ(vector<int32_t>(payload, payload + 3), (vector<int32_t>{1, 2, 0}));
}

// The upper bound is inclusive, so (1, 1) is a single key and (1, 0) is an empty range.
TEST(QuickSortTest, EmptyOrSingleRangeChangesNothing) {
  int32_t keys[] = {5, 4};
  quickSortInt(keys, 1, 1);
  quickSortInt(keys, 1, 0);
  EXPECT_EQ(keys[0], 5);
  EXPECT_EQ(keys[1], 4);
}

// Many ties, several sizes: every member gives the order of the plain scheme.
TEST(QuickSortTest, TieOrderFollowsTheScheme) {
  // The seed is fixed, so each run sorts the same keys.
  std::mt19937 gen(7);
  for (int n : {2, 3, 17, 200, 1000}) {
    vector<double> keys(n);
    // Only six key values occur, so the larger sizes are full of ties; small whole numbers also
    // convert to int32_t without loss, which lets one reference serve the integer sorts too.
    for (auto &k : keys) k = static_cast<double>(gen() % 6);
    vector<int32_t> payload(n);
    std::iota(payload.begin(), payload.end(), 0);
    vector<double> refKeys = keys;
    vector<int32_t> refPayload = payload;
    referenceQuickSort(refKeys, refPayload, 0, n - 1);

    // The sorts work in place, so each one starts from its own copy of the unsorted keys.
    vector<double> dk = keys;
    vector<int32_t> dp = payload;
    quickSortDoubleInt(dk.data(), dp.data(), 0, n - 1);
    EXPECT_EQ(dk, refKeys);
    // Equal keys look alike once sorted; only the payload, which began as 0..n-1, shows the order
    // in which ties were left.
    EXPECT_EQ(dp, refPayload) << "n=" << n;

    vector<int32_t> ik(keys.begin(), keys.end());
    vector<int32_t> ip = payload;
    quickSortIntInt(ik.data(), ip.data(), 0, n - 1);
    EXPECT_EQ(ip, refPayload) << "n=" << n;

    // Without a payload the tie order can't be seen, so the two key-only sorts are checked on the
    // keys alone.
    vector<double> plain = keys;
    quickSortDouble(plain.data(), 0, n - 1);
    EXPECT_EQ(plain, refKeys);
    vector<int32_t> plainInt(keys.begin(), keys.end());
    quickSortInt(plainInt.data(), 0, n - 1);
    EXPECT_TRUE(std::is_sorted(plainInt.begin(), plainInt.end()));
  }
}

TEST(QuickSortTest, PartitionReturnsSplitOfTheScheme) {
  double keys[] = {2, 3, 1, 2, 0};
  // Pivot 2: the scans swap positions 0 and 4, then 1 and 3, and cross at 2.
  EXPECT_EQ(partitionDouble(keys, 0, 4), 2);
  // The returned 2 is the last index of the left part: {0, 2, 1} holds no key above the pivot and
  // {3, 2} none below it. Neither part is sorted yet, and the pivot has moved to position 4.
  EXPECT_EQ(vector<double>(keys, keys + 5), (vector<double>{0, 2, 1, 3, 2}));
}

TEST(QuickSortTest, NanKeysStayInsideTheRange) {
  // Every ordered comparison with NaN is false, so a scan such as keys[i] > pivot stops at once on
  // a NaN key or pivot. Rewriting it as !(keys[i] <= pivot) would let a NaN pivot run the scan out
  // of the range.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  vector<double> keys = {nan, 3, nan, 1, 2, nan};
  quickSortDouble(keys.data(), 0, 5);  // no order is promised; no access outside the range
  EXPECT_EQ(keys.size(), 6u);
}

TEST(BucketSortTest, IntExample) {
  const int32_t keys[] = {2, 0, 2, 1};
  int32_t sorted[4];
  int64_t perm[4], counts[3];
  bucketSortInt(keys, sorted, perm, counts, 3, 4);
  // perm[j] is the input index of the key now at j. The two keys 2 came from positions 0 and 2 and
  // keep that order.
  EXPECT_EQ(vector<int64_t>(perm, perm + 4), (vector<int64_t>{1, 3, 0, 2}));
  EXPECT_EQ(vector<int32_t>(sorted, sorted + 4), (vector<int32_t>{0, 1, 2, 2}));
  // The array holds bucket starts after the call, not counts: key 0 starts at 0, key 1 at 1 and
  // key 2 at 2. It has no closing entry, so the last bucket ends at the number of keys.
  EXPECT_EQ(vector<int64_t>(counts, counts + 3), (vector<int64_t>{0, 1, 2}));
  bucketSortInt(keys, sorted, nullptr, counts, 3, 4);  // the permutation is optional
  EXPECT_EQ(vector<int32_t>(sorted, sorted + 4), (vector<int32_t>{0, 1, 2, 2}));
}

TEST(BucketSortTest, LongOneBasedExample) {
  const int64_t keys[] = {1, 1};
  int64_t sorted[2], perm[2], counts[2];
  // Only the keys are 1-based; perm and the starts stay 0-based. Both keys fall in the first
  // bucket, so the empty second one starts at 2, the end of the data.
  bucketSortLong(nullptr, keys, sorted, perm, counts, 2, 2);
  EXPECT_EQ(vector<int64_t>(perm, perm + 2), (vector<int64_t>{0, 1}));
  EXPECT_EQ(vector<int64_t>(counts, counts + 2), (vector<int64_t>{0, 2}));
}

// Every counting sort against a stable reference on random keys.
struct BucketCase {
  std::string name;
  // Sorts 0-based keys over nb buckets; returns perm and bucket starts.
  void (*run)(const vector<int32_t> &keys, int32_t nb, vector<int64_t> &perm,
              vector<int64_t> &counts, vector<int32_t> &sorted);
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BucketCase &c, std::ostream *os) { *os << c.name; }

class BucketSortAllTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(BucketSortAllTest, StableAndBucketStarts) {
  std::mt19937 gen(11);
  const int32_t nb = 9;
  vector<int32_t> keys(300);
  // Keys run from 0 to 6, so buckets 7 and 8 are empty and must both start at 300. With 300 keys
  // over seven values, ties are certain.
  for (auto &k : keys) k = static_cast<int32_t>(gen() % (nb - 2));  // some buckets stay empty
  vector<int64_t> perm, counts;
  vector<int32_t> sorted;
  GetParam().run(keys, nb, perm, counts, sorted);

  vector<int64_t> expected(keys.size());
  std::iota(expected.begin(), expected.end(), 0);
  // Sorting indexes stably gives the one permutation that a stable sort may return, so perm can be
  // compared exactly.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int64_t a, int64_t b) { return keys[a] < keys[b]; });
  EXPECT_EQ(perm, expected);
  for (size_t j = 0; j < keys.size(); j++) EXPECT_EQ(sorted[j], keys[expected[j]]);
  // A bucket starts after all keys smaller than its own, which also defines the start of an empty
  // bucket.
  for (int32_t b = 0; b < nb; b++)
    EXPECT_EQ(counts[b], std::count_if(keys.begin(), keys.end(), [&](int32_t k) { return k < b; }));
}

INSTANTIATE_TEST_SUITE_P(
    Sorts, BucketSortAllTest,
    ::testing::Values(
        BucketCase{"Int",
                   [](const vector<int32_t> &keys, int32_t nb, vector<int64_t> &perm,
                      vector<int64_t> &counts, vector<int32_t> &sorted) {
                     // The sorts write through raw pointers, so the outputs need their full size
                     // before the call.
                     perm.resize(keys.size());
                     counts.resize(nb);
                     sorted.resize(keys.size());
                     bucketSortInt(keys.data(), sorted.data(), perm.data(), counts.data(), nb,
                                   static_cast<int64_t>(keys.size()));
                   }},
        BucketCase{"Int32",
                   [](const vector<int32_t> &keys, int32_t nb, vector<int64_t> &perm,
                      vector<int64_t> &counts, vector<int32_t> &sorted) {
                     // This variant uses 32-bit permutation and starts, so they go to local arrays
                     // and are widened afterwards.
                     vector<int32_t> p(keys.size()), c(nb);
                     sorted.resize(keys.size());
                     bucketSortInt32(keys.data(), sorted.data(), p.data(), c.data(), nb,
                                     static_cast<int32_t>(keys.size()));
                     perm.assign(p.begin(), p.end());
                     counts.assign(c.begin(), c.end());
                   }},
        BucketCase{"IntOneBased",
                   [](const vector<int32_t> &keys, int32_t nb, vector<int64_t> &perm,
                      vector<int64_t> &counts, vector<int32_t> &sorted) {
                     vector<int32_t> k1(keys), p(keys.size()), c(nb), s(keys.size());
                     // Shifting a copy up by one turns keys 0..nb-1 into 1..nb. Only the sorted
                     // keys are shifted back below, since the permutation and starts are 0-based
                     // already.
                     for (auto &k : k1) k++;
                     bucketSortIntOneBased(nullptr, k1.data(), s.data(), p.data(), c.data(), nb,
                                           static_cast<int32_t>(keys.size()));
                     perm.assign(p.begin(), p.end());
                     counts.assign(c.begin(), c.end());
                     sorted.assign(s.begin(), s.end());
                     for (auto &k : sorted) k--;
                   }},
        BucketCase{"Long",
                   [](const vector<int32_t> &keys, int32_t nb, vector<int64_t> &perm,
                      vector<int64_t> &counts, vector<int32_t> &sorted) {
                     // Here the keys and sorted keys are 64-bit, while the permutation and starts
                     // can go straight into the caller's arrays.
                     vector<int64_t> k1(keys.begin(), keys.end()), s(keys.size());
                     for (auto &k : k1) k++;
                     perm.resize(keys.size());
                     counts.resize(nb);
                     bucketSortLong(nullptr, k1.data(), s.data(), perm.data(), counts.data(), nb,
                                    static_cast<int64_t>(keys.size()));
                     sorted.assign(s.begin(), s.end());
                     for (auto &k : sorted) k--;
                   }}),
    [](const ::testing::TestParamInfo<BucketCase> &info) { return info.param.name; });

using TripletSortTest = ContextTest;

TEST_F(TripletSortTest, RowMajorExample) {
  int32_t rows[] = {1, 0, 0};
  int32_t cols[] = {0, 2, 1};
  double values[] = {10, 20, 30};
  int64_t positions[3];
  int64_t nnz = 3;
  sortTripletsRowMajor(ctx, 2, 3, &nnz, rows, cols, values, positions);
  EXPECT_EQ(vector<int32_t>(rows, rows + 3), (vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(vector<int32_t>(cols, cols + 3), (vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(vector<double>(values, values + 3), (vector<double>{30, 20, 10}));
  // This result reads the same in both directions; the column-major test below shows which
  // direction positions has.
  EXPECT_EQ(vector<int64_t>(positions, positions + 3), (vector<int64_t>{2, 1, 0}));
  EXPECT_EQ(nnz, 3);
}

TEST_F(TripletSortTest, ColMajorOrdersColumnsThenRows) {
  int32_t rows[] = {1, 0, 0, 2};
  int32_t cols[] = {0, 2, 0, 0};
  int64_t positions[4];
  int64_t nnz = 4;
  sortTripletsColMajor(ctx, 3, 3, &nnz, rows, cols, nullptr, positions);
  EXPECT_EQ(vector<int32_t>(cols, cols + 4), (vector<int32_t>{0, 0, 0, 2}));
  EXPECT_EQ(vector<int32_t>(rows, rows + 4), (vector<int32_t>{0, 1, 2, 0}));
  // positions[k] is where input entry k went, the inverse of the perm of the counting sorts: entry
  // 0, the pair (1, 0), moved to position 1 and entry 1 to position 3.
  EXPECT_EQ(vector<int64_t>(positions, positions + 4), (vector<int64_t>{1, 3, 0, 2}));
}

TEST_F(TripletSortTest, EqualPairsKeepInputOrder) {
  int32_t rows[] = {1, 0, 1, 1};
  int32_t cols[] = {2, 0, 2, 1};
  double values[] = {1, 2, 3, 4};
  int64_t positions[4];
  int64_t nnz = 4;
  sortTripletsRowMajor(ctx, 2, 3, &nnz, rows, cols, values, positions);
  // The pair (1, 2) occurs twice, with values 1 and 3. Both entries are kept and stay in input
  // order after (0, 0) and (1, 1).
  EXPECT_EQ(vector<double>(values, values + 4), (vector<double>{2, 4, 1, 3}));
}

TEST_F(TripletSortTest, SingleEntryGetsPositionZero) {
  int32_t rows[] = {4};
  int32_t cols[] = {1};
  // The start value 77 shows that positions is written even when there is nothing to sort.
  int64_t positions[] = {77};
  int64_t nnz = 1;
  sortTripletsRowMajor(ctx, 5, 2, &nnz, rows, cols, nullptr, positions);
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(rows[0], 4);
}

TEST_F(TripletSortTest, IndexOutOfRangeIsAnInternalError) {
  int32_t rows[] = {0, 2};  // nrows is 2
  int32_t cols[] = {0, 0};
  int64_t positions[2];
  int64_t nnz = 2;
  // The sort doesn't return on this error; guardedCall hands back the code, and the lambda's 0
  // would appear only if the index were accepted.
  const int code = guardedCall(ctx, [&] {
    sortTripletsRowMajor(ctx, 2, 1, &nnz, rows, cols, nullptr, positions);
    return 0;
  });
  EXPECT_EQ(code, OBX_RC_INTERNAL_ERROR);
  EXPECT_NE(out.text.find("out of range in sortTripletsRowMajor()"), std::string::npos);
}

TEST_F(TripletSortTest, AllocationFailureLeavesThroughTheMemoryExit) {
  int32_t rows[] = {1, 0, 0};
  int32_t cols[] = {0, 2, 1};
  double values[] = {1, 2, 3};
  int64_t positions[3];
  int64_t nnz = 3;
  for (long failAt : {0, 2, 4}) {  // early and late work arrays; nothing may leak
    // Scoped to the loop body, so each pass sets up its own failure. The sort must make enough
    // allocations to reach the last index, or that pass would return 0.
    AllocationFailure failure(failAt);
    const int code = guardedCall(ctx, [&] {
      sortTripletsRowMajor(ctx, 2, 3, &nnz, rows, cols, values, positions);
      return 0;
    });
    EXPECT_EQ(code, OBX_RC_OUT_OF_MEMORY) << failAt;
  }
}

}  // namespace
