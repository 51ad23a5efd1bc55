// The linear-constraint store: record slots and their growth, the live list and removals, rows
// appended with and without records, copying rows into a subproblem, evaluation and the dump.
#include <gtest/gtest.h>

#include <float.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/utilities.h"
#include "cuts/cut_codes.h"
#include "mip/lincons_store.h"
#include "support/context_fixture.h"

namespace {

// Exercises the linear-constraint store, which keeps its data in two layers: rows with bounds and
// nonzero triplets, and records in numbered slots that describe such rows and are chained into a
// live list. The fixture gives each test an empty store for six variables, and addCut fills it in
// the required order: the record is made first, the append then supplies the row it describes, and
// the key comes last. Tests then read the arrays and the list directly, or copy rows into the
// caller's arrays. The violation cases build their own two-variable store.
class LinConsTest : public ContextTest {
 protected:
  void SetUp() override {
    // The base SetUp goes first because creating the store needs ctx.
    ContextTest::SetUp();
    store = MINLPlinConsCreate(6, 2, ctx);
  }
  void TearDown() override {
    // Freeing the store takes ctx, so it comes before the base TearDown.
    MINLPlinConsFree(store, ctx);
    ContextTest::TearDown();
  }
  // A cut the way producers add one: record, one row a·x <= rhs, key.
  int32_t addCut(int32_t family, const std::vector<int32_t> &cols, const std::vector<double> &vals,
                 double rhs) {
    const int32_t n = static_cast<int32_t>(cols.size());
    // The record must exist before the append: it takes the row and nonzero counts held at that
    // moment as its row number and start. Made afterwards, it would point one row too far.
    const int32_t slot = MINLPlinConsNewRow(store, family, n);
    const double lo = -DBL_MAX;
    // Row indices count from 0 within the appended batch, so a single row uses zeros however many
    // rows the store already holds.
    const std::vector<int32_t> rows(cols.size(), 0);
    MINLPlinConsAppend(1, &lo, &rhs, n, rows.data(), cols.data(), vals.data(), store);
    MINLPlinConsSetRowKey(store, slot, n, cols.data(), vals.data());
    return slot;
  }
  // Walks the live list from its head and collects the row number of each record. Links are slot
  // numbers rather than pointers, and a negative one ends the list. The newest record is the head,
  // so rows come out in descending order.
  std::vector<int64_t> liveRows() {
    std::vector<int64_t> rows;
    for (MINLPlinConsRow *r = MINLPlinConsHead(store); r;
         r = MINLPlinConsRowGetNext(r) >= 0 ? MINLPlinConsGetRow(store, MINLPlinConsRowGetNext(r))
                                            : nullptr)
      rows.push_back(MINLPlinConsRowGetRow(r));
    return rows;
  }

  MINLPlinCons *store = nullptr;
};

TEST_F(LinConsTest, CreatedEmpty) {
  EXPECT_EQ(store->numVars, 6);
  EXPECT_EQ(store->numCons, 2);
  EXPECT_EQ(store->capacity, 100);
  EXPECT_EQ(store->growStep, 100);
  EXPECT_EQ(MINLPlinConsNumRows(store), 0);
  EXPECT_EQ(MINLPlinConsNumCons(store), 0);
  EXPECT_EQ(MINLPlinConsNumNonzeros(store), 0);
  EXPECT_EQ(MINLPlinConsHead(store), nullptr);
  // Asking for a slot that has not been handed out gives null, even though the capacity is already
  // 100.
  EXPECT_EQ(MINLPlinConsGetRow(store, 0), nullptr);
  MINLPlinConsFree(nullptr, ctx);
}

TEST_F(LinConsTest, OneSlotStaysFreeSoTheHundredthRecordGrowsTheArray) {
  // The modulo keeps the column inside the six variables. Each of these 99 rows has one nonzero,
  // which fixes the starts and totals checked below.
  for (int32_t i = 0; i < 99; i++) EXPECT_EQ(addCut(kCutFamilyClique, {i % 6}, {1.0}, 1.0), i);
  EXPECT_EQ(store->capacity, 100);
  EXPECT_EQ(addCut(kCutFamilyClique, {0, 1}, {1.0, 1.0}, 1.0), 99);
  EXPECT_EQ(store->capacity, 200);
  MINLPlinConsRow *head = MINLPlinConsHead(store);
  EXPECT_EQ(head, MINLPlinConsGetRow(store, 99));
  EXPECT_EQ(MINLPlinConsRowGetSelf(head), 99);
  EXPECT_EQ(MINLPlinConsRowGetNext(head), 98);
  EXPECT_EQ(MINLPlinConsRowGetRow(head), 99);
  // 99 single-entry rows lie before this one, so its nonzeros begin at 99; its own two entries
  // bring the total to 101.
  EXPECT_EQ(MINLPlinConsRowGetStart(head), 99);
  EXPECT_EQ(MINLPlinConsListLength(store, head), 100);
  EXPECT_EQ(MINLPlinConsNumRows(store), 100);
  EXPECT_EQ(MINLPlinConsNumNonzeros(store), 101);
}

TEST_F(LinConsTest, ProducerSequenceDescribesEachRow) {
  addCut(kCutFamilyKnapsack, {1, 3}, {2.0, 3.0}, 4.0);
  const std::vector<int32_t> cols = {0, 2, 5};
  const std::vector<double> vals = {1.0, 1.0, -1.0};
  const int32_t slot = addCut(kCutFamilyZeroHalf, cols, vals, 1.0);
  const MINLPlinConsRow *r = MINLPlinConsGetRow(store, slot);
  EXPECT_EQ(MINLPlinConsRowGetRow(r), 1);
  // The knapsack row occupies nonzeros 0 and 1, so this row starts at 2 and covers positions 2 to
  // 4.
  EXPECT_EQ(MINLPlinConsRowGetStart(r), 2);
  EXPECT_EQ(MINLPlinConsRowGetColStart(r), 2);
  EXPECT_EQ(MINLPlinConsRowGetValStart(r), 2);
  EXPECT_EQ(MINLPlinConsRowGetCount(r), 3);
  EXPECT_EQ(MINLPlinConsRowGetFamily(r), 3);
  EXPECT_EQ(MINLPlinConsRowIsRemoved(r), 0);
  // The 3 passed to the hash is the number of nonzeros, not the family, which happens to have the
  // same value here.
  EXPECT_EQ(MINLPlinConsRowGetKey(r),
            static_cast<uint64_t>(hashRow(3, cols.data(), vals.data())));
  EXPECT_EQ(store->rowIdx[2], 1);  // row index shifted by the rows held before
  EXPECT_EQ(store->rowIdx[4], 1);
  EXPECT_EQ(MINLPlinConsColIndices(store)[3], 2);
  EXPECT_EQ(MINLPlinConsValues(store)[4], -1.0);
  EXPECT_EQ(MINLPlinConsLoBnds(store)[1], -DBL_MAX);
  EXPECT_EQ(MINLPlinConsUpBnds(store)[1], 1.0);

  // An empty record has no row appended for it. Its count of -1 and its key with all bits set mark
  // it as undescribed, yet it still becomes the head of the list.
  const int32_t empty = MINLPlinConsNewEmptyRow(store);
  const MINLPlinConsRow *e = MINLPlinConsGetRow(store, empty);
  EXPECT_EQ(MINLPlinConsRowGetCount(e), -1);
  EXPECT_EQ(MINLPlinConsRowGetFamily(e), 0);
  EXPECT_EQ(MINLPlinConsRowGetKey(e), ~0ULL);
  EXPECT_EQ(MINLPlinConsHead(store), e);
}

TEST_F(LinConsTest, RemovedRecordsKeepTheirSlotAndLeaveTheList) {
  for (int32_t i = 0; i < 4; i++) addCut(kCutFamilyClique, {i, i + 1}, {1.0, 1.0}, 1.0);
  // Taking out a middle record must join its neighbours: slot 2 then links to slot 0. The row
  // count still includes the removed slot, while numLive drops to 3.
  EXPECT_EQ(MINLPlinConsRemoveRow(store, 1), 0);
  EXPECT_EQ(MINLPlinConsNumRows(store), 4);
  EXPECT_EQ(store->numLive, 3);
  EXPECT_EQ(store->numRemoved, 1);
  EXPECT_EQ(MINLPlinConsRowIsRemoved(MINLPlinConsGetRow(store, 1)), 1);
  EXPECT_EQ(liveRows(), (std::vector<int64_t>{3, 2, 0}));
  EXPECT_EQ(MINLPlinConsRemoveRow(store, 3), 0);  // the head
  EXPECT_EQ(liveRows(), (std::vector<int64_t>{2, 0}));
  EXPECT_EQ(MINLPlinConsRemoveRow(store, 1), -1);  // no live record left for it
  EXPECT_EQ(store->removedTotal, 2);
  // A new record takes the next slot, never a removed one.
  EXPECT_EQ(addCut(kCutFamilyMir, {5}, {1.0}, 0.0), 4);
  EXPECT_EQ(liveRows(), (std::vector<int64_t>{4, 2, 0}));
  // The length is counted from the given record onward, so slot 2 followed by slot 0 gives 2,
  // although three records are live.
  EXPECT_EQ(MINLPlinConsListLength(store, MINLPlinConsGetRow(store, 2)), 2);
  EXPECT_EQ(MINLPlinConsListLength(store, nullptr), 0);
}

TEST_F(LinConsTest, RowsWithoutRecordsAndRowsWithoutNonzeros) {
  const double lo[3] = {0, -DBL_MAX, 1};
  const double up[3] = {1, 2, DBL_MAX};
  // With no nonzeros the index and value pointers may be null, and the store's triplet arrays stay
  // unallocated.
  MINLPlinConsAppend(3, lo, up, 0, nullptr, nullptr, nullptr, store);
  EXPECT_EQ(MINLPlinConsNumRows(store), 0);  // rows of a store without records (HQG master)
  EXPECT_EQ(MINLPlinConsNumCons(store), 3);
  EXPECT_EQ(MINLPlinConsNumNonzeros(store), 0);
  EXPECT_EQ(store->rowIdx, nullptr);
  EXPECT_EQ(store->colIdx, nullptr);
  EXPECT_EQ(store->values, nullptr);
  EXPECT_EQ(MINLPlinConsUpBnds(store)[1], 2.0);
}

TEST_F(LinConsTest, ReplaceRowsMakesTheWholeContentAndKeepsRecords) {
  addCut(kCutFamilyClique, {0, 1}, {1.0, 1.0}, 1.0);
  addCut(kCutFamilyClique, {2, 3}, {1.0, 1.0}, 1.0);
  const double lo[1] = {-5};
  const double up[1] = {5};
  const int32_t rows[2] = {7, 7};
  const int32_t cols[2] = {4, 5};
  const double vals[2] = {2.0, -2.0};
  // The offset 7 is subtracted from the given row indices, so 7 becomes row 0. Both earlier rows
  // and their four nonzeros are dropped, but their two records remain counted.
  MINLPlinConsReplaceRows(1, 7, lo, up, 2, rows, cols, vals, store);
  EXPECT_EQ(MINLPlinConsNumCons(store), 1);
  EXPECT_EQ(MINLPlinConsNumNonzeros(store), 2);
  EXPECT_EQ(store->rowIdx[1], 0);
  EXPECT_EQ(store->colIdx[1], 5);
  EXPECT_EQ(MINLPlinConsLoBnds(store)[0], -5.0);
  EXPECT_EQ(MINLPlinConsNumRows(store), 2);

  MINLPlinCons *fresh = MINLPlinConsCreate(6, 0, ctx);
  MINLPlinConsReplaceRows(1, 0, lo, up, 2, rows, cols, vals, fresh);
  EXPECT_EQ(fresh->rowIdx[0], 7);  // offset 0 stores the indices as given
  MINLPlinConsFree(fresh, ctx);
}

TEST_F(LinConsTest, RowsGoIntoASubproblemAndAreEvaluated) {
  addCut(kCutFamilyKnapsack, {1, 3}, {2.0, 3.0}, 4.0);
  const double lo = 0.5, up = 9.0;
  const int32_t rows[2] = {0, 0};
  const int32_t cols[2] = {0, 5};
  const double vals[2] = {1.0, -1.0};
  const int32_t slot = MINLPlinConsNewRow(store, kCutFamilyMir, 2);
  MINLPlinConsAppend(1, &lo, &up, 2, rows, cols, vals, store);

  // The index arrays start at -1 so that the untouched entries at both ends show that nothing is
  // written outside the target range.
  std::vector<int32_t> types(5, 0), rowIdx(6, -1), colIdx(6, -1);
  std::vector<double> los(5, 0), ups(5, 0), values(6, 0), c(2, -1);
  // Rows go to positions 2 and 3 and nonzeros to position 1 onward. The stored row indices are
  // shifted by the row offset too, so store row 0 appears as 2.
  MINLPlinConsWriteRows(store, 2, 1, types.data(), los.data(), ups.data(), rowIdx.data(),
                        colIdx.data());
  EXPECT_EQ(types, (std::vector<int32_t>{0, 0, 1, 1, 0}));
  EXPECT_EQ(los[3], 0.5);
  EXPECT_EQ(ups[2], 4.0);
  EXPECT_EQ(rowIdx, (std::vector<int32_t>{-1, 2, 2, 3, 3, -1}));
  EXPECT_EQ(colIdx, (std::vector<int32_t>{-1, 1, 3, 0, 5, -1}));
  MINLPlinConsCopyValues(store, 2, values.data());
  EXPECT_EQ(values, (std::vector<double>{0, 0, 2, 3, 1, -1}));
  std::fill(values.begin(), values.end(), 0.0);
  // Only the second row is copied, and position 4 is where its first value goes, regardless of
  // where the row starts in the store.
  MINLPlinConsCopyRowValues(store, slot, 4, values.data());
  EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 0, 1, -1}));

  const double x[6] = {1, 2, 0, 1, 0, 3};
  // Row 0 gives 2*2 + 3*1 = 7 and row 1 gives 1 - 3 = -2.
  MINLPlinConsEvaluate(store, x, c.data());
  EXPECT_EQ(c, (std::vector<double>{7.0, -2.0}));

  // Cleared because the earlier write left ones here, which could hide a missing write.
  std::fill(types.begin(), types.end(), 0);
  // Extraction writes one row at position 4 with its nonzeros from 0, and also takes its record
  // off the live list. That is why the same call fails with -1 the second time.
  EXPECT_EQ(MINLPlinConsExtractRow(store, slot, 4, 0, types.data(), los.data(), ups.data(),
                                   rowIdx.data(), colIdx.data()),
            0);
  EXPECT_EQ(types[4], 1);
  EXPECT_EQ(los[4], 0.5);
  EXPECT_EQ(ups[4], 9.0);
  EXPECT_EQ(rowIdx[0], 4);
  EXPECT_EQ(rowIdx[1], 4);
  EXPECT_EQ(colIdx[1], 5);
  EXPECT_EQ(liveRows(), (std::vector<int64_t>{0}));
  EXPECT_EQ(MINLPlinConsExtractRow(store, slot, 4, 0, types.data(), los.data(), ups.data(),
                                   rowIdx.data(), colIdx.data()),
            -1);
}

struct ViolationCase {
  const char *name;
  double lo, up;
  double expected;
};

class LinConsViolationTest : public ContextFixture<::testing::TestWithParam<ViolationCase>> {};

// Row 2·x0 - x1 at x = (1, 5): activity -3; B = 1e20.
TEST_P(LinConsViolationTest, DistanceFromTheFirstFiniteBound) {
  const ViolationCase &c = GetParam();
  MINLPlinCons *store = MINLPlinConsCreate(2, 0, ctx);
  const int32_t slot = MINLPlinConsNewRow(store, kCutFamilyMir, 2);
  const int32_t rows[2] = {0, 0};
  const int32_t cols[2] = {0, 1};
  const double vals[2] = {2.0, -1.0};
  MINLPlinConsAppend(1, &c.lo, &c.up, 2, rows, cols, vals, store);
  const double x[2] = {1.0, 5.0};
  // The last argument is the size from which a bound counts as infinite; -1e20 itself already
  // does. Exact comparison works because all activities and distances here are small integers.
  EXPECT_EQ(MINLPlinConsRowViolation(store, MINLPlinConsGetRow(store, slot), x, 1e20), c.expected);
  MINLPlinConsFree(store, ctx);
}

// The first case crosses its bounds to show which one is used: the lower gives |-3 + 4| = 1, while
// the upper would give 7. The result is a distance, so it is positive even where the activity lies
// above the lower bound. With no finite bound the result is DBL_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, LinConsViolationTest,
                         ::testing::Values(ViolationCase{"lowerFirst", -4.0, -10.0, 1.0},
                                           ViolationCase{"upperOnly", -1e20, -10.0, 7.0},
                                           ViolationCase{"lowerOnly", 2.0, 1e20, 5.0},
                                           ViolationCase{"free", -DBL_MAX, DBL_MAX, DBL_MAX}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinConsTest, DumpListsBoundsAndNonzeros) {
  // The three rows cover both bounds finite, lower only and upper only; an infinite side is left
  // out of the printed line. Row 1 has no nonzeros but is still listed.
  const double lo[3] = {-1.0, 0.5, -1e20};
  const double up[3] = {2.0, 1e20, 3.0};
  const int32_t rows[2] = {0, 2};
  const int32_t cols[2] = {4, 1};
  const double vals[2] = {1.5, -2.0};
  MINLPlinConsAppend(3, lo, up, 2, rows, cols, vals, store);
  char *text = nullptr;
  size_t length = 0;
  FILE *file = open_memstream(&text, &length);
  MINLPlinConsDump(file, store, "root cuts");
  // The stream must be closed before text and length are read, since they are only brought up to
  // date by a flush or close.
  fclose(file);
  EXPECT_EQ(std::string(text, length),
            "--- BEGIN DUMP of MINLP linear constraints -----------\n"
            "root cuts\n"
            "  Number of variables   = 6\n"
            "  Number of constraints = 3\n"
            "   -1.0000000000000000e+00 <= c[0] <=   2.0000000000000000e+00\n"
            "    5.0000000000000000e-01 <= c[1]\n"
            "                              c[2] <=   3.0000000000000000e+00\n"
            "  Number of nonzeroes = 2\n"
            "  jac[   0,   4] =   1.5000000000000000e+00\n"
            "  jac[   2,   1] =  -2.0000000000000000e+00\n"
            "---   END DUMP of MINLP linear constraints -----------\n");
  // The buffer of open_memstream belongs to the caller and outlives the stream.
  free(text);
}

}  // namespace
