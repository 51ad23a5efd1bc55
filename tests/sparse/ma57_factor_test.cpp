// MA57 factorization: factor layout, driver checks, suspension and growth, rank deficiency, the
// pivoting modes and static pivots.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "sparse/ma57_factor.h"
#include "sparse/ma57_kernel.h"
#include "sparse/ma57_test_support.h"

namespace {

class Ma57FactorTest : public Ma57Fixture<::testing::Test> {
 protected:
  static CooMatrix diagonal(const std::vector<double> &d) {
    CooMatrix m;
    m.n = static_cast<int64_t>(d.size());
    for (int32_t i = 1; i <= m.n; i++) m.add(i, i, d[i - 1]);
    return m;
  }

};

TEST_F(Ma57FactorTest, ZeroOneMatrixTakesOneTwoByTwoPivot) {
  CooMatrix m;
  m.n = 2;
  m.add(1, 2, 1.0);
  Ma57Factorization f(m, 2);
  f.icntl[14] = 0;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[21], 1);  // INFO(22): 2x2 pivots
  EXPECT_EQ(f.info[23], 1);  // INFO(24): negative eigenvalues
  EXPECT_EQ(f.info[24], 2);  // rank
  std::vector<int64_t> header(f.ifact.begin(), f.ifact.begin() + 7);
  EXPECT_EQ(header, (std::vector<int64_t>{4, 4, 1, 2, 2, -1, -2}));
  // Inverse [[0, 1], [1, 0]]: diagonals in the triangle, (1, 2) zero, off-diagonal in the 2x2 area.
  EXPECT_EQ(f.fact[0], 0.0);
  EXPECT_EQ(f.fact[1], 0.0);
  EXPECT_EQ(f.fact[2], 0.0);
  EXPECT_EQ(f.fact[3], 1.0);
}

TEST_F(Ma57FactorTest, WithoutTwoByTwoPivotsTheAreaIsEmpty) {
  Ma57Factorization f(diagonal({2.0, 3.0}), 1);
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.ifact[1], f.ifact[0] - 1);
  EXPECT_EQ(f.info[21], 0);
  EXPECT_EQ(f.ifact[2], 2);  // one block per node
}

// Triangle +L and rectangle -L: a front with one pivot and two other variables.
TEST_F(Ma57FactorTest, TriangleHoldsPlusLAndRectangleMinusL) {
  CooMatrix m;
  m.n = 3;
  m.add(1, 1, 2.0);
  m.add(1, 2, 4.0);
  m.add(1, 3, 6.0);
  m.add(2, 2, 20.0);
  m.add(3, 3, 40.0);
  Ma57Factorization both(m, 2);  // node {1, 2} with variable 3 outside
  both.icntl[14] = 0;
  both.factor(ctx);
  ASSERT_EQ(both.info[0], 0);
  // Block 1: NCOLS 3, NROWS 2, pivots 1, 2, other 3; L(2,1) = 2, L(3,1) = 3, L(3,2) = -1.
  std::vector<int64_t> block(both.ifact.begin() + 3, both.ifact.begin() + 8);
  EXPECT_EQ(block, (std::vector<int64_t>{3, 2, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(both.fact[0], 0.5);         // 1/d1
  EXPECT_DOUBLE_EQ(both.fact[1], 2.0);         // +L(2,1)
  EXPECT_DOUBLE_EQ(both.fact[2], 1.0 / 12.0);  // 1/d2, d2 = 20 - 8
  EXPECT_DOUBLE_EQ(both.fact[3], -3.0);        // -L(3,1)
  EXPECT_DOUBLE_EQ(both.fact[4], 1.0);         // -L(3,2)
  EXPECT_DOUBLE_EQ(both.fact[5], 0.1);         // second block: 1/(40 - 18 - 12)
}

// A zero coupling given explicitly puts variable 3 into the front of variable 1 with a zero
// rectangle column, and into the front of variable 2 (through the contribution block) with
// another: INFO(33) counts the zeros, INFO(34) the columns.
TEST_F(Ma57FactorTest, ZeroRectangleColumnsAreCounted) {
  CooMatrix m = diagonal({2.0, 3.0, 5.0});
  m.add(1, 2, 1.0);
  m.add(1, 3, 0.0);
  Ma57Factorization f(m, 1);
  f.icntl[14] = 0;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[31], 0);  // INFO(32): no zero in the triangles
  EXPECT_EQ(f.info[32], 2);  // INFO(33)
  EXPECT_EQ(f.info[33], 2);  // INFO(34)
}

TEST_F(Ma57FactorTest, OutOfRangeEntryNeverReachesTheFactors) {
  CooMatrix m = diagonal({2.0, 4.0});
  m.add(0, 1, 100.0);
  m.add(2, 3, -50.0);
  Ma57Factorization f(m, 1);
  f.icntl[14] = 0;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.rinfo[17], 100.0);                // RINFO(18): largest value handed in
  EXPECT_EQ(f.fact[f.lfact - 1], 100.0);        // BIGA, without scaling
  EXPECT_EQ(f.fact[0], 0.5);
  EXPECT_EQ(f.fact[1], 0.25);
}

// ---- Driver checks ----

struct DriverCall {
  int64_t n, ne, lfact, lifact, lkeep, nz, reserved;
  std::vector<int64_t> icntl;
};

struct DriverCase {
  const char *name;
  void (*adjust)(DriverCall &);
  int64_t info1;
  int64_t (*info2)(const DriverCall &);
  int64_t (*needed)(const DriverCall &);  // INFO(17) after -3, INFO(18) after -4
};

int64_t noValue(const DriverCall &) { return 0; }

const DriverCase kDriverCases[] = {
    {"OrderZero", [](DriverCall &c) { c.n = 0; }, -1, [](const DriverCall &c) { return c.n; },
     noValue},
    {"NegativeEntryCount", [](DriverCall &c) { c.ne = -1; }, -2,
     [](const DriverCall &c) { return c.ne; }, noValue},
    {"KeepTooShort", [](DriverCall &c) { c.lkeep -= 1; }, -15,
     [](const DriverCall &c) { return c.lkeep; }, noValue},
    {"PivotingFive", [](DriverCall &c) { c.icntl[6] = 5; }, -10,
     [](const DriverCall &) -> int64_t { return 5; }, noValue},
    {"PivotingZero", [](DriverCall &c) { c.icntl[6] = 0; }, -10,
     [](const DriverCall &) -> int64_t { return 0; }, noValue},
    {"RealSpace", [](DriverCall &c) { c.lfact = c.nz + c.reserved; }, -3,
     [](const DriverCall &c) { return c.lfact; },
     [](const DriverCall &c) { return c.nz + c.reserved + 1; }},
    {"IntegerSpace", [](DriverCall &c) { c.lifact = c.n + 4 + c.nz; }, -4,
     [](const DriverCall &c) { return c.lifact; },
     [](const DriverCall &c) { return c.n + 5 + c.nz; }},
    {"ScaledRealSpace",
     [](DriverCall &c) {
       c.icntl[14] = 1;
       c.reserved += c.n;
       c.lfact = 3 * c.n + 3 * c.nz + c.reserved - 1;
     },
     -3, [](const DriverCall &c) { return c.lfact; },
     [](const DriverCall &c) { return 3 * (c.n + c.nz) + c.reserved; }},
    {"ScaledIntegerSpace",
     [](DriverCall &c) {
       c.icntl[14] = 1;
       c.lfact += c.n;
       c.lifact = 5 * c.n + 3 * c.nz;
     },
     -4, [](const DriverCall &c) { return c.lifact; },
     [](const DriverCall &c) { return 5 * c.n + 3 * c.nz + 1; }},
};

class Ma57DriverCheckTest : public Ma57FactorTest,
                            public ::testing::WithParamInterface<DriverCase> {};

TEST_P(Ma57DriverCheckTest, RefusesAndLeavesArraysUntouched) {
  const DriverCase &dc = GetParam();
  Ma57Factorization f(tridiagonal(4), 1);
  f.icntl[14] = 0;
  DriverCall c{4, f.matrix.nz(), 0, 0, static_cast<int64_t>(f.keep.size()), f.nz(), 1, f.icntl};
  c.lfact = 3 * (c.n + c.nz) + 100;
  c.lifact = 5 * c.n + 3 * c.nz + 100;
  dc.adjust(c);
  std::vector<double> fact(static_cast<size_t>(std::max<int64_t>(c.lfact, 1)), -7.0);
  std::vector<int64_t> ifact(static_cast<size_t>(std::max<int64_t>(c.lifact, 1)), -7);
  std::vector<int64_t> keepBefore = f.keep;
  MA57BD(&c.n, &c.ne, f.matrix.val.data(), fact.data(), &c.lfact, ifact.data(), &c.lifact, &c.lkeep,
         f.keep.data(), f.ppos.data(), c.icntl.data(), f.cntl.data(), f.info.data(),
         f.rinfo.data(), ctx);
  EXPECT_EQ(f.info[0], dc.info1);
  EXPECT_EQ(f.info[1], dc.info2(c));
  if (dc.info1 == -3) {
    EXPECT_EQ(f.info[16], dc.needed(c));
  }
  if (dc.info1 == -4) {
    EXPECT_EQ(f.info[17], dc.needed(c));
  }
  EXPECT_EQ(f.keep, keepBefore);
  EXPECT_EQ(fact, std::vector<double>(fact.size(), -7.0));
  EXPECT_EQ(ifact, std::vector<int64_t>(ifact.size(), -7));
}

INSTANTIATE_TEST_SUITE_P(Checks, Ma57DriverCheckTest, ::testing::ValuesIn(kDriverCases),
                         [](const ::testing::TestParamInfo<DriverCase> &info) {
                           return std::string(info.param.name);
                         });

// ---- Suspension, counting and growth ----

// An indefinite matrix with several nodes, contribution blocks and 2x2 pivots.
CooMatrix saddleMatrix() {
  CooMatrix m;
  m.n = 30;
  for (int32_t i = 1; i <= 20; i++) {
    m.add(i, i, 2.0 + 0.1 * i);
    if (i < 20) m.add(i, i + 1, 0.5);
    if (i + 5 <= 20) m.add(i, i + 5, -0.25);
  }
  for (int32_t r = 21; r <= 30; r++) {
    for (int32_t j = 1; j <= 20; j++) {
      if ((r * 7 + j * 3) % 5 == 0) m.add(j, r, 1.0 + 0.01 * j + 0.1 * r);
    }
  }
  return m;
}

// The kernel clears only the part of a front that assembly adds into: whatever FACT held before
// (here NaN) must not reach the factors, with the block sizes that take every update path.
class Ma57StaleFactTest : public Ma57FactorTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(Ma57StaleFactTest, FactorsDoNotDependOnWhatFactHeld) {
  Ma57Factorization clean(saddleMatrix(), 0), stale(saddleMatrix(), 0);
  for (Ma57Factorization *f : {&clean, &stale}) {
    f->icntl[10] = GetParam();
    f->lfact = 4 * f->lfact;
  }
  clean.fact.assign(static_cast<size_t>(clean.lfact), 0.0);
  stale.fact.assign(static_cast<size_t>(stale.lfact), std::nan(""));
  clean.factor(ctx);
  stale.factor(ctx);
  ASSERT_EQ(clean.info[0], 0);
  EXPECT_EQ(stale.info, clean.info);
  const int64_t reals = clean.info[14];
  for (int64_t i = 0; i < reals; i++) ASSERT_EQ(stale.fact[i], clean.fact[i]) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, Ma57StaleFactTest, ::testing::Values(1, 2, 16),
                         [](const auto &info) {
                           return "blockSize" + std::to_string(info.param);
                         });

// KEEP without the saved state of the kernel (HOLD), which a suspension leaves behind.
std::vector<int64_t> keepWithoutHold(const Ma57Factorization &f) {
  std::vector<int64_t> keep = f.keep;
  std::fill(keep.begin() + f.n() + 2, keep.begin() + f.n() + 42, 0);
  return keep;
}

class Ma57SuspensionTest : public Ma57FactorTest {
 protected:
  void SetUp() override {
    Ma57FactorTest::SetUp();
    scaled.factor(ctx);
    ASSERT_EQ(scaled.info[0], 0);
    unscaled.icntl[14] = 0;
    unscaled.factor(ctx);
    ASSERT_EQ(unscaled.info[0], 0);
  }

  Ma57Factorization like(const Ma57Factorization &reference) {
    Ma57Factorization f(matrix, 4);
    f.icntl = reference.icntl;
    return f;
  }

  // Grows the array named by INFO(1) = 10 or 11 in place and resumes until the call ends.
  void resumeUntilDone(Ma57Factorization &f, const Ma57Factorization &reference) {
    for (int round = 0; round < 10 && (f.info[0] == 10 || f.info[0] == 11); round++) {
      int64_t ic = f.info[0] == 10 ? 0 : 1;
      int64_t oldLfact = f.lfact, oldLifact = f.lifact;
      if (ic == 0) {
        f.lfact = std::max(reference.lfact, oldLfact + oldLfact / 4);
        f.fact.resize(static_cast<size_t>(f.lfact));
      } else {
        f.lifact = std::max(reference.lifact, oldLifact + oldLifact / 4);
        f.ifact.resize(static_cast<size_t>(f.lifact));
      }
      int64_t growInfo[40] = {};
      MA57growFactors(&f.matrix.n, &ic, f.keep.data(), f.fact.data(), &oldLfact, f.fact.data(),
                      &f.lfact, f.ifact.data(), &oldLifact, f.ifact.data(), &f.lifact, growInfo);
      ASSERT_EQ(growInfo[0], 0);
      f.factor(ctx);
    }
  }

  void expectSameFactors(const Ma57Factorization &f, const Ma57Factorization &reference) {
    ASSERT_EQ(f.info[0], reference.info[0]);
    int64_t reals = reference.ifact[1], integers = reference.info[15];
    EXPECT_EQ(std::vector<int64_t>(f.ifact.begin(), f.ifact.begin() + integers),
              std::vector<int64_t>(reference.ifact.begin(), reference.ifact.begin() + integers));
    EXPECT_EQ(std::vector<double>(f.fact.begin(), f.fact.begin() + reals),
              std::vector<double>(reference.fact.begin(), reference.fact.begin() + reals));
    int64_t tail = f.icntl[14] == 1 ? f.n() + 1 : 1;  // scale factors and BIGA end FACT
    EXPECT_EQ(std::vector<double>(f.fact.end() - tail, f.fact.end()),
              std::vector<double>(reference.fact.end() - tail, reference.fact.end()));
    EXPECT_EQ(keepWithoutHold(f), keepWithoutHold(reference));
  }

  CooMatrix matrix = saddleMatrix();
  Ma57Factorization scaled{matrix, 4};
  Ma57Factorization unscaled{matrix, 4};
};

TEST_F(Ma57SuspensionTest, RealShortageSuspendsAndResumesToTheSameFactors) {
  Ma57Factorization f = like(scaled);
  f.icntl[7] = 1;
  f.lfact = scaled.info[16] - 1;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 10);
  EXPECT_EQ(f.hold()[kHoldPhase - 1], 1);
  EXPECT_EQ(f.ifact[0], 0);  // no complete factors yet
  int64_t iass = f.hold()[kHoldIass - 1];
  f.factor(ctx);  // resumed without growth: suspends again at the same check
  ASSERT_EQ(f.info[0], 10);
  EXPECT_EQ(f.hold()[kHoldPhase - 1], 1);
  EXPECT_EQ(f.hold()[kHoldIass - 1], iass);
  resumeUntilDone(f, scaled);
  expectSameFactors(f, scaled);
}

TEST_F(Ma57SuspensionTest, IntegerShortageSuspendsAndResumesToTheSameFactors) {
  Ma57Factorization f = like(unscaled);
  f.icntl[7] = 1;
  f.lifact = f.n() + f.nz() + 6;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 11);
  EXPECT_GE(f.hold()[kHoldPhase - 1], 2);
  resumeUntilDone(f, unscaled);
  expectSameFactors(f, unscaled);
}

TEST_F(Ma57SuspensionTest, RealShortageWithoutContinuationForecastsEnough) {
  Ma57Factorization f = like(scaled);
  f.lfact = scaled.info[16] - 1;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], -3);
  EXPECT_EQ(f.info[1], f.lfact);
  EXPECT_GT(f.info[16], f.lfact - f.reserved());
  EXPECT_GT(f.info[39], 0);  // INFO(40): the factor space given up while counting
  EXPECT_EQ(f.hold()[kHoldPhase - 1], 0);
  EXPECT_EQ(f.keep, scaled.keep);
  Ma57Factorization again = like(scaled);
  again.lfact = f.info[16];
  again.factor(ctx);
  EXPECT_EQ(again.info[0], 0);
}

TEST_F(Ma57SuspensionTest, IntegerShortageWithoutContinuationStopsWithTheForecast) {
  Ma57Factorization f = like(unscaled);
  f.lifact = f.n() + f.nz() + 6;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], -4);
  EXPECT_EQ(f.info[1], f.lifact);
  EXPECT_GT(f.info[17], f.lifact);
  EXPECT_EQ(f.keep, unscaled.keep);
  for (int round = 0; round < 10 && f.info[0] == -4; round++) {
    f.lifact = std::max(f.lifact, f.info[17]) + std::max(f.lifact, f.info[17]) / 4;
    f.factor(ctx);
  }
  EXPECT_EQ(f.info[0], 0);
}

TEST_F(Ma57SuspensionTest, ResumptionWithShrunkenArraysStartsAfresh) {
  Ma57Factorization f = like(scaled);
  f.icntl[7] = 1;
  f.lfact = scaled.info[16] - 1;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 10);
  f.lfact = scaled.lfact;  // enlarged without moving the tails,
  f.fact.assign(static_cast<size_t>(f.lfact), 0.0);
  f.lifact = 5 * f.n() + 3 * f.nz() + 1;  // and the integer array shrunk below the saved stacks
  f.factor(ctx);
  resumeUntilDone(f, scaled);
  expectSameFactors(f, scaled);
}

// The final touches (the blocks of unpivoted variables and the 2x2 area) need room of their own:
// a suspension there resumes at the end of the factorization.
TEST_F(Ma57FactorTest, SuspensionBeforeTheFinalTouchesResumes) {
  CooMatrix m;  // ten [[0, 1], [1, 0]] blocks, then five zero rows
  m.n = 25;
  for (int32_t i = 1; i <= 19; i += 2) m.add(i, i + 1, 1.0);
  for (int32_t i = 21; i <= 25; i++) m.add(i, i, 0.0);
  Ma57Factorization reference(m, 2);
  reference.icntl[14] = 0;
  reference.factor(ctx);
  ASSERT_EQ(reference.info[0], 4);
  ASSERT_EQ(reference.info[21], 10);
  bool found = false;
  for (int64_t lfact = reference.info[16]; lfact > 0 && !found; lfact--) {
    Ma57Factorization f(m, 2);
    f.icntl = reference.icntl;
    f.icntl[7] = 1;
    f.lfact = lfact;
    f.factor(ctx);
    if (f.info[0] != 10 || f.hold()[kHoldPhase - 1] != 3) continue;
    found = true;
    int64_t oldLfact = f.lfact, ic = 0, growInfo[40] = {};
    f.lfact = reference.lfact;
    f.fact.resize(static_cast<size_t>(f.lfact));
    MA57growFactors(&f.matrix.n, &ic, f.keep.data(), f.fact.data(), &oldLfact, f.fact.data(),
                    &f.lfact, f.ifact.data(), &f.lifact, f.ifact.data(), &f.lifact, growInfo);
    f.factor(ctx);
    ASSERT_EQ(f.info[0], 4);
    EXPECT_EQ(f.info[24], 20);
    int64_t integers = reference.info[15], reals = reference.ifact[1];
    EXPECT_EQ(std::vector<int64_t>(f.ifact.begin(), f.ifact.begin() + integers),
              std::vector<int64_t>(reference.ifact.begin(), reference.ifact.begin() + integers));
    EXPECT_EQ(std::vector<double>(f.fact.begin(), f.fact.begin() + reals),
              std::vector<double>(reference.fact.begin(), reference.fact.begin() + reals));
    // Without continuation the same shortage reports the length the final touches need.
    Ma57Factorization counted(m, 2);
    counted.icntl = reference.icntl;
    counted.lfact = lfact;
    counted.factor(ctx);
    ASSERT_EQ(counted.info[0], -3);
    counted.lfact = counted.info[16];
    counted.factor(ctx);
    EXPECT_EQ(counted.info[0], 4);
  }
  EXPECT_TRUE(found);
}

// INFO(17) and INFO(18) suffice with stack compressions, INFO(19) and INFO(20) without any.
TEST_F(Ma57SuspensionTest, ForecastLengthsSuffice) {
  Ma57Factorization tight = like(unscaled);
  tight.lfact = unscaled.info[16];
  tight.lifact = unscaled.info[17];
  tight.factor(ctx);
  EXPECT_EQ(tight.info[0], 0);
  EXPECT_GT(tight.info[27], 0);  // INFO(28): compressions of the real stack
  EXPECT_GT(tight.info[28], 0);  // INFO(29): of the integer stack
  expectSameFactors(tight, unscaled);
  Ma57Factorization roomy = like(unscaled);
  roomy.lfact = unscaled.info[18];
  roomy.lifact = unscaled.info[19];
  roomy.factor(ctx);
  EXPECT_EQ(roomy.info[0], 0);
  EXPECT_EQ(roomy.info[27], 0);
  EXPECT_EQ(roomy.info[28], 0);
}

TEST(Ma57GrowFactorsTest, MovesOverlappingTailsInPlace) {
  const int64_t n = 1;
  std::vector<int64_t> keep(n + 42, 0);
  int64_t *hold = keep.data() + n + 2;
  hold[kHoldAstk - 1] = 4;
  hold[kHoldRstktop - 1] = 6;
  hold[kHoldPtra - 1] = 8;
  std::vector<double> fact = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int64_t lfact = 10, lnew = 13, lifact = 5, ic = 0, info[40] = {};
  fact.resize(13, -1.0);
  std::vector<int64_t> ifact(5, 0);
  MA57growFactors(&n, &ic, keep.data(), fact.data(), &lfact, fact.data(), &lnew, ifact.data(),
                  &lifact, ifact.data(), &lifact, info);
  EXPECT_EQ(info[0], 0);
  EXPECT_EQ(fact, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(hold[kHoldAstk - 1], 7);
  EXPECT_EQ(hold[kHoldRstktop - 1], 9);
  EXPECT_EQ(hold[kHoldPtra - 1], 11);
}

TEST(Ma57GrowFactorsTest, RefusesALengthThatDoesNotGrow) {
  const int64_t n = 1;
  std::vector<int64_t> keep(n + 42, 0);
  std::vector<double> fact(10, 3.0);
  std::vector<int64_t> ifact(5, 4);
  int64_t lfact = 10, lifact = 5, ic = 0, info[40] = {};
  MA57growFactors(&n, &ic, keep.data(), fact.data(), &lfact, fact.data(), &lfact, ifact.data(),
                  &lifact, ifact.data(), &lifact, info);
  EXPECT_EQ(info[0], -7);
  EXPECT_EQ(info[1], lfact);
  EXPECT_EQ(fact, std::vector<double>(10, 3.0));
}

TEST(Ma57GrowFactorsTest, BothArraysMoveTheIntegersFirst) {
  const int64_t n = 1;
  std::vector<int64_t> keep(n + 42, 0);
  int64_t *hold = keep.data() + n + 2;
  hold[kHoldIstk - 1] = 2;
  hold[kHoldIstktop - 1] = 3;
  hold[kHoldPtrirn - 1] = 4;
  std::vector<int64_t> ifact = {1, 2, 3, 4, 5, 0, 0};
  std::vector<double> fact(4, 1.0);
  int64_t lfact = 4, lifact = 5, linew = 7, ic = 2, info[40] = {};
  MA57growFactors(&n, &ic, keep.data(), fact.data(), &lfact, fact.data(), &lfact, ifact.data(),
                  &lifact, ifact.data(), &linew, info);
  EXPECT_EQ(info[0], -7);
  EXPECT_EQ(info[1], lfact);
  EXPECT_EQ(ifact, (std::vector<int64_t>{1, 2, 3, 4, 3, 4, 5}));
  EXPECT_EQ(hold[kHoldIstk - 1], 4);
  EXPECT_EQ(hold[kHoldIstktop - 1], 5);
  EXPECT_EQ(hold[kHoldPtrirn - 1], 6);
}

TEST(Ma57CompressStackTest, MovesTheLiveStackAgainstTheEntries) {
  std::vector<double> a = {0, 0, 1, 2, 3, 9, 9, 5, 6};  // stack at 3..5, dead 6..7, entries 8..
  std::vector<int64_t> iw(1);
  int64_t j1 = 2, j2 = 6, itop = 8, real = 1;
  MA57compressStack(a.data(), iw.data(), &j1, &j2, &itop, &real);
  EXPECT_EQ(j1, 4);
  EXPECT_EQ(j2, 8);
  EXPECT_EQ(std::vector<double>(a.begin() + 4, a.begin() + 7), (std::vector<double>{1, 2, 3}));
  MA57compressStack(a.data(), iw.data(), &j1, &j2, &itop, &real);  // already adjacent
  EXPECT_EQ(j1, 4);
  EXPECT_EQ(j2, 8);
}

// ---- Rank deficiency ----

TEST_F(Ma57FactorTest, SingularMatrixAppendsUnitBlocks) {
  CooMatrix m;
  m.n = 4;
  m.add(1, 1, 4.0);
  m.add(1, 2, 1.0);
  m.add(2, 2, 3.0);
  m.add(3, 3, 0.0);  // a zero row and column
  m.add(4, 4, 5.0);
  Ma57Factorization f(m, 1);
  f.icntl[14] = 0;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 4);
  EXPECT_EQ(f.info[24], 3);  // rank
  int64_t last = f.info[15];
  EXPECT_EQ(std::vector<int64_t>(f.ifact.begin() + last - 3, f.ifact.begin() + last),
            (std::vector<int64_t>{1, 1, 3}));
  EXPECT_EQ(f.fact[f.ifact[0] - 2], 1.0);  // its real, the last before the 2x2 area
  std::vector<double> x = {5.0, 4.0, 7.0, 10.0};
  f.solve(ctx, 1, x, 1);
  EXPECT_EQ(f.info[0], 0);
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], 1.0, 1e-14);
  EXPECT_EQ(x[2], 7.0);  // passes through unchanged
  EXPECT_NEAR(x[3], 2.0, 1e-14);
}

// A fully summed row whose entries are all below CNTL(2): delayed from node to node, or with
// ICNTL(16) = 1 set aside at once.
TEST_F(Ma57FactorTest, SmallRowsAreSetAsideWhenAsked) {
  CooMatrix m;
  m.n = 3;
  m.add(1, 1, 1e-30);
  m.add(1, 2, 1e-30);
  m.add(2, 2, 2.0);
  m.add(2, 3, 1.0);
  m.add(3, 3, 3.0);
  for (int64_t removeSmall : {0, 1}) {
    Ma57Factorization f(m, 1);
    f.icntl[14] = 0;
    f.icntl[15] = removeSmall;
    f.factor(ctx);
    ASSERT_EQ(f.info[0], 4);
    EXPECT_EQ(f.info[24], 2);
    EXPECT_EQ(f.info[22], removeSmall ? 1 : 2);  // INFO(23): delayed pivots over the nodes
    std::vector<double> x = {5.0, 3.0, 4.0};
    f.solve(ctx, 1, x, 1);
    EXPECT_EQ(x[0], 5.0);
    EXPECT_NEAR(x[1], 1.0, 1e-14);
    EXPECT_NEAR(x[2], 1.0, 1e-14);
  }
}

// ---- Pivoting modes ----

// The threshold CNTL(1) is clamped to [0, 0.5]: a diagonal d of [[d, 1], [1, 5]] passes the 1x1
// test when d > UU0, else the pair is taken as a 2x2 pivot.
struct ThresholdCase {
  const char *name;
  double cntl1, d;
  int64_t twoByTwo;  // INFO(22)
};

class Ma57ThresholdTest : public Ma57FactorTest,
                          public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(Ma57ThresholdTest, ClampedThresholdDecidesThePivot) {
  CooMatrix m;
  m.n = 2;
  m.add(1, 1, GetParam().d);
  m.add(1, 2, 1.0);
  m.add(2, 2, 5.0);
  Ma57Factorization f(m, 2);
  f.icntl[14] = 0;
  f.cntl[0] = GetParam().cntl1;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[21], GetParam().twoByTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, Ma57ThresholdTest,
    ::testing::Values(ThresholdCase{"HalfAccepts", 0.5, 0.6, 0},
                      ThresholdCase{"AboveHalfIsHalf", 0.9, 0.6, 0},
                      ThresholdCase{"DefaultRejectsTiny", 0.01, 1e-10, 1},
                      ThresholdCase{"NegativeIsZero", -1.0, 1e-10, 0}),
    [](const ::testing::TestParamInfo<ThresholdCase> &info) {
      return std::string(info.param.name);
    });

TEST_F(Ma57FactorTest, NoPivotingStopsAtASignChange) {
  Ma57Factorization f(diagonal({2.0, -1.0}), 1);
  f.icntl[6] = 2;
  f.factor(ctx);
  EXPECT_EQ(f.info[0], -6);
  EXPECT_EQ(f.info[1], 2);
  EXPECT_EQ(f.keep, Ma57Factorization(f.matrix, 1).keep);
}

TEST_F(Ma57FactorTest, NoPivotingStopsAtAZeroPivot) {
  Ma57Factorization f(diagonal({2.0, 0.0}), 1);
  f.icntl[6] = 2;
  f.factor(ctx);
  EXPECT_EQ(f.info[0], -5);
  EXPECT_EQ(f.info[1], 2);
}

TEST_F(Ma57FactorTest, SignChangesAreCountedWhenAllowed) {
  Ma57Factorization f(diagonal({2.0, -1.0, 3.0}), 1);
  f.icntl[6] = 3;
  f.factor(ctx);
  EXPECT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[25], 2);
  EXPECT_EQ(f.info[23], 1);
}

TEST_F(Ma57FactorTest, NegativePivotLimitStopsAtOnceAndTheSolveRefuses) {
  ctx->maxNegPivots = 0;
  Ma57Factorization f(diagonal({2.0, -1.0, 3.0}), 1);
  f.factor(ctx);
  EXPECT_EQ(f.info[0], 0);   // reported as the caller's inertia test expects
  EXPECT_EQ(f.info[23], 1);  // INFO(24)
  EXPECT_EQ(f.keep, Ma57Factorization(f.matrix, 1).keep);
  std::vector<double> x = {1.0, 1.0, 1.0};
  f.solve(ctx, 1, x, 1);
  EXPECT_EQ(f.info[0], kMa57FactorsIncomplete);
  EXPECT_EQ(x, (std::vector<double>{1.0, 1.0, 1.0}));
}

// The factors of an earlier complete call in the same arrays do not make a stopped one usable.
TEST_F(Ma57FactorTest, StopAfterACompleteFactorizationIsRefusedToo) {
  Ma57Factorization f(diagonal({2.0, -1.0, 3.0}), 1);
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  ctx->maxNegPivots = 0;
  f.factor(ctx);
  EXPECT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[23], 1);
  std::vector<double> x = {1.0, 1.0, 1.0};
  f.solve(ctx, 1, x, 1);
  EXPECT_EQ(f.info[0], kMa57FactorsIncomplete);
  EXPECT_EQ(x, (std::vector<double>{1.0, 1.0, 1.0}));
}

TEST_F(Ma57FactorTest, StaticPivotReplacesAZeroDiagonal) {
  Ma57Factorization f(diagonal({4.0, 0.0}), 1);
  f.icntl[14] = 0;
  f.cntl[3] = 1e-3;  // CNTL(4) > 0 and CNTL(5) = 0: static pivoting from the start
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[34], 1);  // INFO(35)
  EXPECT_EQ(f.info[24], 2);
  EXPECT_DOUBLE_EQ(f.fact[1], 1.0 / (1e-3 * 4.0));  // D^-1 of +CNTL(4) BIGA
}

TEST_F(Ma57FactorTest, StaticPivotingOnAZeroMatrixLeavesItUnpivoted) {
  Ma57Factorization f(diagonal({0.0, 0.0}), 1);
  f.cntl[3] = 1e-3;  // STCTOL = CNTL(4) BIGA = 0
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 4);
  EXPECT_EQ(f.info[24], 0);
  EXPECT_EQ(f.fact[0], 1.0);
  EXPECT_EQ(f.fact[1], 1.0);
}

TEST_F(Ma57FactorTest, StaticPivotingWithZeroThresholdEnds) {
  Ma57Factorization f(diagonal({4.0, 0.0}), 1);
  f.icntl[14] = 0;
  f.cntl[0] = 0.0;  // UU0 = 0: relaxing the threshold changes nothing
  f.cntl[3] = 1e-3;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[34], 1);
}

// Variable 1 of the first node fails the threshold only because of its coupling outside the
// block; a relaxed threshold (static pivoting on) accepts it there instead of delaying it.
TEST_F(Ma57FactorTest, RelaxedThresholdPivotsInsteadOfDelaying) {
  CooMatrix m;
  m.n = 2;
  m.add(1, 1, 0.005);
  m.add(1, 2, 1.0);
  m.add(2, 2, 1.0);
  Ma57Factorization strict(m, 1);
  strict.icntl[14] = 0;
  strict.factor(ctx);
  ASSERT_EQ(strict.info[0], 0);
  EXPECT_EQ(strict.info[22], 1);  // delayed to the root
  Ma57Factorization relaxed(m, 1);
  relaxed.icntl[14] = 0;
  relaxed.cntl[3] = 1e-6;
  relaxed.factor(ctx);
  ASSERT_EQ(relaxed.info[0], 0);
  EXPECT_EQ(relaxed.info[22], 0);
  EXPECT_EQ(relaxed.info[34], 0);  // no static pivot needed
}

TEST_F(Ma57FactorTest, DiagonalModificationKeepsPivotsPositive) {
  const double tau = 6.0554544523933e-06;
  Ma57Factorization f(diagonal({2.0, -1.0, 3.0}), 1);
  f.icntl[14] = 0;
  f.icntl[6] = 4;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[23], 0);
  EXPECT_EQ(f.info[26], 1);  // the smallest predicted diagonal -1 is below -0.1 gamma at once
  EXPECT_NEAR(f.rinfo[13], 1.0 + 3.0 * tau, 1e-15);  // largest modification, on the -1
  EXPECT_NEAR(f.rinfo[14], 3.0 * tau, 1e-15);  // smallest pivot, -1 + (1 + 3 tau)
  const double *schnab = f.fact.data() + f.lfact - f.reserved();
  EXPECT_EQ(schnab[0], 3.0);
  EXPECT_NEAR(schnab[1], tau, 1e-18);
  EXPECT_EQ(schnab[2], 0.10000000149011612);
}

TEST_F(Ma57FactorTest, DiagonalModificationLeavesDefiniteMatricesAlone) {
  Ma57Factorization f(tridiagonal(6), 2);
  f.icntl[6] = 4;
  f.factor(ctx);
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.info[26], 0);
  EXPECT_EQ(f.rinfo[13], 0.0);
}

}  // namespace
