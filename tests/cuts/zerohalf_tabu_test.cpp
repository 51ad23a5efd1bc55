// Reactive tabu search of the zero-half separator: the prohibition rules, the one-row search,
// and the fallback of the entry to the search when the odd cycles give nothing.
#include <gtest/gtest.h>

#include "cuts/zerohalf.h"
#include "cuts/zerohalf_systems.h"
#include "support/context_fixture.h"

namespace {

struct ProhibitionCase {
  const char *name;
  bool lengthen;
  int32_t prohibition, numRows, expected;
};

class ZeroHalfProhibitionTest : public ::testing::TestWithParam<ProhibitionCase> {};

TEST_P(ZeroHalfProhibitionTest, Changes) {
  const ProhibitionCase &c = GetParam();
  EXPECT_EQ(c.lengthen ? ZHlengthenProhibition(c.prohibition, c.numRows)
                       : ZHshortenProhibition(c.prohibition),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZeroHalfProhibitionTest,
    ::testing::Values(ProhibitionCase{"Lengthen3", true, 3, 100, 4},  // 3.3 is not above 4
                      ProhibitionCase{"Lengthen20", true, 20, 100, 22},
                      ProhibitionCase{"CappedAtRowsMinusTwo", true, 3, 5, 3},
                      ProhibitionCase{"Capped20", true, 20, 21, 19},
                      ProhibitionCase{"Shorten3StaysAt3", false, 3, 0, 3},
                      ProhibitionCase{"Shorten20", false, 20, 0, 18},
                      ProhibitionCase{"Shorten5", false, 5, 0, 4}),
    [](const ::testing::TestParamInfo<ProhibitionCase> &info) { return info.param.name; });

using ZeroHalfTabuTest = ContextTest;

TEST_F(ZeroHalfTabuTest, OneRowNeverMoves) {
  IntSystem sys;
  sys.numCols = 2;
  sys.lower = {0, 0};
  sys.upper = {1, 1};
  sys.rows = {{{0, 1}, {1, 1}, 'L', 1}};
  const std::vector<double> x = {0.5, 0.5};
  ZHinput in = sys.input(x);
  ZHparity p{};
  ASSERT_EQ(ZHbuildParity(ctx, &in, &p), 0);
  ZHcutListOwner list(ZHtabuSearch(ctx, &p, &in));
  EXPECT_EQ(list.get()->count, 0);
  ZHfreeParity(&p);
}

TEST_F(ZeroHalfTabuTest, CombinationsHoldAtMostAllRowsButOne) {
  // The triangle cut needs all three rows, which a combination of three rows never holds; with
  // a fourth row (x3 <= 1, not touching the triangle) the walk adds the triangle rows one by
  // one from any start row and records the cut.
  for (bool fourth : {false, true}) {
    IntSystem sys = triangleSystem();
    std::vector<double> x = {0.5, 0.5, 0.5};
    if (fourth) {
      sys.numCols = 4;
      sys.lower.push_back(0);
      sys.upper.push_back(1);
      sys.rows.push_back({{3}, {1}, 'L', 1});
      x.push_back(0.5);
    }
    ZHinput in = sys.input(x);
    ZHparity p{};
    ASSERT_EQ(ZHbuildParity(ctx, &in, &p), 0);
    ZHcutListOwner list(ZHtabuSearch(ctx, &p, &in));
    ZHfreeParity(&p);
    if (!fourth) {
      EXPECT_EQ(list.get()->count, 0);
      continue;
    }
    ASSERT_EQ(list.get()->count, 1);
    const ZHcut *cut = list.get()->cuts[0];
    EXPECT_EQ(cut->length, 3);
    EXPECT_EQ(cut->rhs, 1);
    EXPECT_DOUBLE_EQ(cut->violation, 0.5);
  }
}

// Systems on which the odd cycles find nothing but the separator still returns cuts: the entry
// ran the tabu search. The instances are the random ones of the validity test.
TEST_F(ZeroHalfTabuTest, EntryFallsBackToTheSearch) {
  srand(777);
  int fallbacks = 0;
  for (unsigned seed = 1; seed <= 400; seed++) {
    std::vector<double> x;
    IntSystem sys = randomSystem(seed, &x);
    ZHinput in = sys.input(x);
    ZHparity p{};
    if (ZHbuildParity(ctx, &in, &p) != 0 || p.nnz == 0) {
      ZHfreeParity(&p);
      continue;
    }
    ZHcutListOwner basic(ZHbasicSeparation(ctx, &p, &in));
    ZHfreeParity(&p);
    if (basic.get()->count > 0) continue;
    SeparatorResult res = runSeparator(ctx, sys, x);
    if (res.code != 1) continue;
    fallbacks++;
    for (const SeparatedCut &c : res.cuts) {
      EXPECT_TRUE(cutIsValid(sys, c.cols, c.vals, c.rhs)) << "seed " << seed;
      EXPECT_GT(cutActivity(c.cols, c.vals, x) - c.rhs, 0.0011) << "seed " << seed;
    }
  }
  EXPECT_GT(fallbacks, 0);
}

}  // namespace
