// The zero-half separator's entry: results, output arrays, and the validity of every cut it
// returns on small systems checked against all their integer points.
#include <gtest/gtest.h>

#include "core/error_exit.h"
#include "cuts/zerohalf.h"
#include "cuts/zerohalf_systems.h"
#include "support/context_fixture.h"

namespace {

using ZeroHalfSeparatorTest = ContextTest;

TEST_F(ZeroHalfSeparatorTest, TriangleGivesTheCliqueCutFromTheOddCycleStage) {
  IntSystem sys = triangleSystem();
  const std::vector<double> x = {0.5, 0.5, 0.5};
  SeparatorResult res = runSeparator(ctx, sys, x);
  ASSERT_EQ(res.code, 1);
  ASSERT_EQ(res.cuts.size(), 1u);
  EXPECT_EQ(res.cuts[0].cols, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(res.cuts[0].vals, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(res.cuts[0].rhs, 1);
  EXPECT_EQ(res.cuts[0].sense, 'L');

  // The first stage alone finds it (the tabu search never runs here).
  ZHinput in = sys.input(x);
  ZHparity parity{};
  ASSERT_EQ(ZHbuildParity(ctx, &in, &parity), 0);
  ZHcutListOwner basic(ZHbasicSeparation(ctx, &parity, &in));
  ZHfreeParity(&parity);
  ASSERT_EQ(basic.get()->count, 1);
  EXPECT_DOUBLE_EQ(basic.get()->cuts[0]->violation, 0.5);
}

TEST_F(ZeroHalfSeparatorTest, OutputArraysAreWrittenOnlyWithCuts) {
  // Result 1 writes six fresh arrays (runSeparator frees them; the sanitizer build sees a leak
  // or a double free); results 0 and -1 leave every out-parameter as it was.
  struct Case {
    std::vector<double> x;
    int code;
  };
  const Case cases[] = {{{0.5, 0.5, 0.5}, 1}, {{0.9, 0.9, 0.0}, -1}, {{0.0, 0.0, 0.0}, 0}};
  for (const Case &c : cases) {
    IntSystem sys = triangleSystem();
    ZHinput in = sys.input(c.x);
    int count = -7, total = -7;
    int *const sentinel = reinterpret_cast<int *>(0x10);
    int *begin = sentinel, *length = sentinel, *index = sentinel, *value = sentinel,
        *cutRhs = sentinel;
    char *cutSense = reinterpret_cast<char *>(0x10);
    const int code = separateZeroHalfCuts(ctx, in.numRows, in.numCols, in.nnz, in.rowStarts,
                                          in.rowLengths, in.colIndices, in.values, in.colLower,
                                          in.colUpper, in.rhs, in.sense, in.x, 0, &count, &total,
                                          &begin, &length, &index, &value, &cutRhs, &cutSense);
    EXPECT_EQ(code, c.code);
    if (code == 1) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(total, 3);
      EXPECT_EQ(begin[0], 0);
      EXPECT_EQ(length[0], 3);
      freeIntArray(&begin);
      freeIntArray(&length);
      freeIntArray(&index);
      freeIntArray(&value);
      freeIntArray(&cutRhs);
      freeCharArray(&cutSense);
    } else {
      EXPECT_EQ(count, -7);
      EXPECT_EQ(total, -7);
      EXPECT_TRUE(begin == sentinel && length == sentinel && index == sentinel &&
                  value == sentinel && cutRhs == sentinel);
      EXPECT_EQ(cutSense, reinterpret_cast<char *>(0x10));
    }
  }
}

TEST_F(ZeroHalfSeparatorTest, NoRowsOrOnlyEvenEntriesGiveNothing) {
  IntSystem empty;
  empty.numCols = 2;
  empty.lower = {0, 0};
  empty.upper = {1, 1};
  EXPECT_EQ(runSeparator(ctx, empty, {0.5, 0.5}).code, 0);

  IntSystem even = empty;
  even.rows = {{{0, 1}, {2, 4}, 'L', 3}};  // divisor 1, every coefficient even
  EXPECT_EQ(runSeparator(ctx, even, {0.5, 0.25}).code, 0);
}

TEST_F(ZeroHalfSeparatorTest, MalformedInputGivesNoCut) {
  IntSystem sys = triangleSystem();
  const std::vector<double> x = {0.5, 0.5, 0.5};
  sys.rows[1].cols[1] = 3;  // column outside 0..numCols-1
  EXPECT_EQ(runSeparator(ctx, sys, x).code, 0);
  sys = triangleSystem();
  sys.rows[2].sense = 'X';
  EXPECT_EQ(runSeparator(ctx, sys, x).code, 0);
}

// Every cut of the separator and of each stage alone is valid for every integer point of the
// system and violated at the point.
TEST_F(ZeroHalfSeparatorTest, CutsOfRandomSystemsAreValidAndViolated) {
  srand(12345);
  int withCuts = 0, basicCuts = 0, tabuCuts = 0;
  for (unsigned seed = 1; seed <= 400; seed++) {
    std::vector<double> x;
    IntSystem sys = randomSystem(seed, &x);
    SeparatorResult res = runSeparator(ctx, sys, x);
    ASSERT_NE(res.code, -1) << "seed " << seed;
    if (res.code == 1) withCuts++;
    for (const SeparatedCut &c : res.cuts) {
      EXPECT_EQ(c.sense, 'L');
      EXPECT_TRUE(cutIsValid(sys, c.cols, c.vals, c.rhs)) << "seed " << seed;
      EXPECT_GT(cutActivity(c.cols, c.vals, x) - c.rhs, 0.0011) << "seed " << seed;
      for (size_t k = 1; k < c.cols.size(); k++) EXPECT_LT(c.cols[k - 1], c.cols[k]);
    }

    ZHinput in = sys.input(x);
    ZHparity parity{};
    ASSERT_EQ(ZHbuildParity(ctx, &in, &parity), 0);
    ZHcutListOwner basic(ZHbasicSeparation(ctx, &parity, &in));
    ZHcutListOwner tabu(ZHtabuSearch(ctx, &parity, &in));
    ZHfreeParity(&parity);
    for (const ZHcutList *list : {basic.get(), tabu.get()}) {
      for (int32_t k = 0; k < list->count; k++) {
        const ZHcut *cut = list->cuts[k];
        std::vector<int32_t> cols(cut->cols, cut->cols + cut->length);
        std::vector<int32_t> vals(cut->coefs, cut->coefs + cut->length);
        EXPECT_TRUE(cutIsValid(sys, cols, vals, cut->rhs)) << "seed " << seed;
        const double violation = cutActivity(cols, vals, x) - cut->rhs;
        EXPECT_GT(violation, 0.0011) << "seed " << seed;
        EXPECT_NEAR(violation, cut->violation, 1e-4) << "seed " << seed;
      }
    }
    basicCuts += basic.get()->count;
    tabuCuts += tabu.get()->count;
  }
  // The instances must exercise both stages for the checks above to mean anything.
  EXPECT_GT(withCuts, 20);
  EXPECT_GT(basicCuts, 20);
  EXPECT_GT(tabuCuts, 20);
}

// Coefficients near the int range: sums of several rows exceed 32 bits inside the search (the
// sanitizer build would report an overflow), and every cut handed back is still valid.
TEST_F(ZeroHalfSeparatorTest, LargeCoefficientsStayExact) {
  srand(4242);
  for (unsigned seed = 1; seed <= 100; seed++) {
    std::vector<double> x;
    IntSystem sys = randomSystem(seed, &x);
    for (IntRow &r : sys.rows) {
      if (r.cols.empty()) continue;
      r.vals[0] *= 134217727;  // 2^27 - 1: the right-hand side still fits
      double act = 0.0;
      for (size_t k = 0; k < r.cols.size(); k++) act += double(r.vals[k]) * x[r.cols[k]];
      r.rhs = static_cast<int32_t>(r.sense == 'G' ? std::floor(act) : std::ceil(act));
    }
    SeparatorResult res = runSeparator(ctx, sys, x);
    ASSERT_NE(res.code, -1) << "seed " << seed;
    for (const SeparatedCut &c : res.cuts)
      EXPECT_TRUE(cutIsValid(sys, c.cols, c.vals, c.rhs)) << "seed " << seed;
  }
}

// A system on which the odd cycles find nothing and the entry goes on to the tabu search.
IntSystem fallbackSystem(OBX_context *ctx, std::vector<double> *x) {
  for (unsigned seed = 1;; seed++) {
    IntSystem sys = randomSystem(seed, x);
    ZHinput in = sys.input(*x);
    ZHparity p{};
    const bool built = ZHbuildParity(ctx, &in, &p) == 0 && p.nnz > 0;
    int basicCuts = 1;
    if (built) {
      ZHcutListOwner basic(ZHbasicSeparation(ctx, &p, &in));
      basicCuts = basic.get()->count;
    }
    ZHfreeParity(&p);
    if (basicCuts == 0 && runSeparator(ctx, sys, *x).code == 1) return sys;
  }
}

// An allocation failure anywhere, in either stage, ends the call by the out-of-memory exit
// with nothing left allocated (the sanitizer build checks the leaks) and the out-parameters
// untouched.
TEST_F(ZeroHalfSeparatorTest, OutOfMemoryAnywhereLeavesNothingBehind) {
  srand(99);
  IntSystem cycles = triangleSystem();
  cycles.rows.push_back({{0, 1, 2}, {1, 1, 1}, 'L', 2});
  std::vector<double> tabuX;
  IntSystem tabu = fallbackSystem(ctx, &tabuX);
  const std::vector<double> cyclesX = {0.5, 0.5, 0.5};
  for (int stage = 0; stage < 2; stage++) {
    IntSystem &sys = stage == 0 ? cycles : tabu;
    ZHinput in = sys.input(stage == 0 ? cyclesX : tabuX);
    int failures = 0;
    for (long failAt = 0;; failAt++) {
      int count = -7, total = -7;
      int *begin = nullptr, *length = nullptr, *index = nullptr, *value = nullptr,
          *cutRhs = nullptr;
      char *cutSense = nullptr;
      int code;
      {
        AllocationFailure fail(failAt);
        code = guardedCall(ctx, [&] {
          return separateZeroHalfCuts(ctx, in.numRows, in.numCols, in.nnz, in.rowStarts,
                                      in.rowLengths, in.colIndices, in.values, in.colLower,
                                      in.colUpper, in.rhs, in.sense, in.x, 0, &count, &total,
                                      &begin, &length, &index, &value, &cutRhs, &cutSense);
        });
      }
      if (code == -503) {
        failures++;
        EXPECT_EQ(count, -7);
        EXPECT_TRUE(!begin && !length && !index && !value && !cutRhs && !cutSense);
        continue;
      }
      // The search's draws differ from run to run, so a run may end without a cut.
      ASSERT_TRUE(code == 1 || (stage == 1 && code == 0)) << code;
      if (code == 1) {
        freeIntArray(&begin);
        freeIntArray(&length);
        freeIntArray(&index);
        freeIntArray(&value);
        freeIntArray(&cutRhs);
        freeCharArray(&cutSense);
      }
      break;
    }
    EXPECT_GT(failures, 20) << "stage " << stage;
  }
}

}  // namespace
