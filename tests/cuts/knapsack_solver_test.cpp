// Tests of the exact knapsack solver: the specified small cases, agreement with brute force
// and dynamic programming on random instances of several kinds, the counters, and the internal
// error exits reached by shrinking the solver's limits.
#include "cuts/knapsack_solver.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/error_exit.h"
#include "core/test_hooks.h"
#include "cuts/knapsack_core.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

std::vector<KNAPitem> makeItems(const std::vector<double> &profits,
                                const std::vector<double> &weights) {
  std::vector<KNAPitem> items;
  for (size_t i = 0; i < profits.size(); i++)
    items.push_back(KNAPitem{profits[i], weights[i], -1, static_cast<int32_t>(i)});
  return items;
}

// Flags in the caller's item order (by identity).
std::vector<int> flagsById(const std::vector<KNAPitem> &items) {
  std::vector<int> flags(items.size());
  for (const KNAPitem &it : items) flags[it.identity] = it.flag;
  return flags;
}

struct SolveCase {
  std::string name;
  std::vector<double> profits, weights;
  double capacity;
  int32_t define;
  int64_t value;
  std::vector<int> flags;  // by identity
};

class KnapsackSolveTest : public ContextParamTest<SolveCase> {};

TEST_P(KnapsackSolveTest, ValueAndFlags) {
  const SolveCase &p = GetParam();
  std::vector<KNAPitem> items = makeItems(p.profits, p.weights);
  EXPECT_EQ(KNAPsolve(ctx, items.data(), static_cast<int64_t>(items.size()), p.define, 1,
                      p.capacity, -1.0, 1e10),
            p.value);
  EXPECT_EQ(flagsById(items), p.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnapsackSolveTest,
    ::testing::Values(
        SolveCase{"capacityZeroTouchesNothing", {5, 4}, {1, 1}, 0.0, 1, -1, {-1, -1}},
        SolveCase{"negativeCapacity", {5}, {1}, -3.0, 1, -1, {-1}},
        SolveCase{"profitZeroOutWeightZeroInNotCounted",
                  {0, 7, 3, 2},
                  {1, 0, 2, 2},
                  3.0,
                  1,
                  3,
                  {0, 1, 1, 0}},
        SolveCase{"allFitSumAllFlagged", {1, 2, 3}, {1, 1, 1}, 10.0, 1, 6, {1, 1, 1}},
        SolveCase{"worksAroundBreakItem", {5, 4, 3}, {4, 3, 2}, 6.0, 1, 8, {1, 0, 1}},
        SolveCase{"truncatesTowardZero", {2.9999999}, {1}, 5.0, 1, 2, {1}},
        SolveCase{"truncatesCoreValue", {2.9999999, 1}, {2, 2}, 3.0, 1, 2, {1, 0}},
        SolveCase{"defineZeroLeavesFlags", {5, 4, 3}, {4, 3, 2}, 6.0, 0, 8, {-1, -1, -1}},
        SolveCase{"tooHeavyItemOut", {9, 1, 1}, {7, 1, 1}, 5.0, 1, 2, {0, 1, 1}},
        SolveCase{"negativeWeightFails", {1, 1}, {1, -1}, 5.0, 1, -1, {-1, -1}},
        SolveCase{"negativeProfitFails", {-1, 1}, {1, 1}, 5.0, 1, -1, {-1, -1}},
        SolveCase{"notFiniteFails", {NAN, 1}, {1, 1}, 5.0, 1, -1, {-1, -1}},
        SolveCase{"valueBeyond64BitsFails", {1e19, 1e19}, {1, 1}, 5.0, 1, -1, {1, 1}}),
    [](const ::testing::TestParamInfo<SolveCase> &info) { return info.param.name; });

// Exact optimum by enumeration (any weights).
double bruteForce(const std::vector<double> &p, const std::vector<double> &w, double c) {
  const size_t n = p.size();
  double best = 0.0;
  for (uint64_t mask = 0; mask < (uint64_t{1} << n); mask++) {
    double pw = 0.0, ww = 0.0;
    for (size_t i = 0; i < n; i++)
      if (mask >> i & 1) {
        pw += p[i];
        ww += w[i];
      }
    if (ww <= c && pw > best) best = pw;
  }
  return best;
}

// Exact optimum by dynamic programming over the capacity (integer weights).
double dynamicProgram(const std::vector<double> &p, const std::vector<double> &w, int64_t c) {
  std::vector<double> best(static_cast<size_t>(c) + 1, 0.0);
  for (size_t i = 0; i < p.size(); i++) {
    const int64_t wi = static_cast<int64_t>(w[i]);
    for (int64_t r = c; r >= wi; r--) best[r] = std::max(best[r], best[r - wi] + p[i]);
  }
  return best[c];
}

enum class Kind { Uncorrelated, Weak, Strong, InverseStrong, NearSubsetSum, SubsetSum, Fractional };

struct Instance {
  std::vector<double> p, w;
  double c;
};

Instance randomInstance(std::mt19937_64 &rng, size_t n, Kind kind, double range) {
  std::uniform_int_distribution<int> unit(1, static_cast<int>(range));
  Instance in;
  double total = 0.0;
  for (size_t i = 0; i < n; i++) {
    double w = unit(rng), p = 0.0;
    switch (kind) {
      case Kind::Uncorrelated: p = unit(rng); break;
      case Kind::Weak: p = std::max(1.0, w + unit(rng) / 5.0 - range / 10.0); p = floor(p); break;
      case Kind::Strong: p = w + floor(range / 10.0); break;
      case Kind::InverseStrong:
        p = unit(rng);
        w = p + floor(range / 10.0);
        break;
      case Kind::NearSubsetSum: p = w + unit(rng) % 3; break;
      case Kind::SubsetSum: p = w; break;
      case Kind::Fractional:
        w = unit(rng) / 7.0;
        p = unit(rng) / 3.0;
        break;
    }
    in.p.push_back(p);
    in.w.push_back(w);
    total += w;
  }
  // Fractional weights are multiples of 1/7; a capacity off that grid keeps every subset well
  // away from it, so the solver's relative tolerance cannot admit a subset the reference refuses.
  in.c = kind == Kind::Fractional ? total / 2.0 + 1.0 / 29.0 : floor(total / 2.0);
  return in;
}

// Solves and checks that the flags form a feasible solution whose profit is the value (up to
// the truncation of a sum of fractional profits); returns that profit.
double solveChecked(OBX_context *ctx, const Instance &in, int32_t relax) {
  std::vector<KNAPitem> items = makeItems(in.p, in.w);
  const int64_t value =
      KNAPsolve(ctx, items.data(), static_cast<int64_t>(items.size()), 1, relax, in.c, -1.0, 1e10);
  double profit = 0.0, weight = 0.0;
  bool integral = true;
  for (const KNAPitem &it : items) {
    EXPECT_TRUE(it.flag == 0 || it.flag == 1);
    integral = integral && floor(it.profit) == it.profit;
    if (it.flag == 1) {
      profit += it.profit;
      weight += it.weight;
    }
  }
  EXPECT_LE(weight, in.c);
  if (integral)
    EXPECT_EQ(static_cast<int64_t>(profit), value);
  else
    EXPECT_NEAR(profit, static_cast<double>(value), 1.0);
  return profit;
}

struct RandomCase {
  std::string name;
  Kind kind;
  size_t n;
  double range;
  int count;
  int32_t relax;
};

class KnapsackRandomTest : public ContextParamTest<RandomCase> {};

TEST_P(KnapsackRandomTest, AgreesWithReference) {
  const RandomCase &p = GetParam();
  std::mt19937_64 rng(12345 + p.n);
  for (int k = 0; k < p.count; k++) {
    const Instance in = randomInstance(rng, p.n, p.kind, p.range);
    const double reference = p.n <= 20 ? bruteForce(in.p, in.w, in.c)
                                       : dynamicProgram(in.p, in.w, static_cast<int64_t>(in.c));
    // Sums of fractional profits differ in the last bits with the order of summation.
    EXPECT_NEAR(solveChecked(ctx, in, p.relax), reference, 1e-9 * reference) << "instance " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnapsackRandomTest,
    ::testing::Values(RandomCase{"smallUncorrelated", Kind::Uncorrelated, 12, 100, 300, 1},
                      RandomCase{"smallStrong", Kind::Strong, 14, 100, 200, 1},
                      RandomCase{"smallSubsetSum", Kind::SubsetSum, 14, 50, 200, 1},
                      RandomCase{"smallFractional", Kind::Fractional, 16, 100, 100, 1},
                      RandomCase{"mediumWeak", Kind::Weak, 20, 1000, 20, 1},
                      RandomCase{"largeUncorrelated", Kind::Uncorrelated, 200, 1000, 10, 1},
                      RandomCase{"largeStrong", Kind::Strong, 200, 1000, 10, 1},
                      RandomCase{"largeStrongSurrogate", Kind::Strong, 200, 1000, 10, 0},
                      RandomCase{"inverseStrong", Kind::InverseStrong, 150, 3000, 4, 1},
                      RandomCase{"inverseStrongSurrogate", Kind::InverseStrong, 150, 3000, 4, 0},
                      RandomCase{"nearSubsetSum", Kind::NearSubsetSum, 300, 1000, 5, 1},
                      RandomCase{"largeSubsetSum", Kind::SubsetSum, 200, 1000, 5, 1}),
    [](const ::testing::TestParamInfo<RandomCase> &info) { return info.param.name; });

using KnapsackCounterTest = ContextTest;

// An instance whose best solution changes items more than 64 merges before it was found: the
// solution vector is completed by a smaller solve.
TEST_F(KnapsackCounterTest, CompletionSolveCountsIterates) {
  std::mt19937_64 rng(150761);
  const Instance in = randomInstance(rng, 300, Kind::NearSubsetSum, 1000);
  const int64_t before = iterates;
  EXPECT_EQ(solveChecked(ctx, in, 1), dynamicProgram(in.p, in.w, static_cast<int64_t>(in.c)));
  EXPECT_EQ(iterates, before + 1);
}

// The state list passes 2000 states: the surrogate relaxation runs only with relaxation flag 0,
// the state heuristic (10000 states) in both.
TEST_F(KnapsackCounterTest, SurrogateOnlyWithRelaxationFlagZero) {
  std::mt19937_64 rng(5);
  for (int k = 0; k < 2; k++) randomInstance(rng, 150, Kind::InverseStrong, 3000);
  const Instance in = randomInstance(rng, 150, Kind::InverseStrong, 3000);
  const double reference = dynamicProgram(in.p, in.w, static_cast<int64_t>(in.c));
  const int64_t relaxationsBefore = relaxations, heuristicBefore = dynheur;
  EXPECT_EQ(solveChecked(ctx, in, 1), reference);
  EXPECT_EQ(relaxations, relaxationsBefore);
  EXPECT_EQ(dynheur, heuristicBefore + 1);
  EXPECT_EQ(solveChecked(ctx, in, 0), reference);
  EXPECT_EQ(relaxations, relaxationsBefore + 1);
  EXPECT_GT(maxstates, 10000);
}

// The exact surrogate solve shifts every weight by the multiplier and back; a solution it saves
// carries the items' own weights back to the caller, not the shifted and unshifted ones.
TEST_F(KnapsackCounterTest, SurrogateSolutionKeepsItemData) {
  std::mt19937_64 rng(0);
  std::uniform_int_distribution<int> unit(1, 3000);
  std::vector<double> p, w;
  double total = 0.0;
  for (int i = 0; i < 150; i++) {
    p.push_back(unit(rng));
    w.push_back((p.back() + 300) / 7.0);
    total += w.back();
  }
  std::vector<KNAPitem> items = makeItems(p, w);
  const int64_t before = relfeasible;
  EXPECT_GT(KNAPsolve(ctx, items.data(), 150, 1, 0, total / 2 + 1.0 / 29.0, -1.0, 1e10), 0);
  EXPECT_EQ(relfeasible, before + 1);
  for (const KNAPitem &it : items) {
    EXPECT_EQ(it.weight, w[it.identity]);
    EXPECT_EQ(it.profit, p[it.identity]);
  }
}

// Solves on separate contexts from several threads: every increment of the shared counters
// arrives.
TEST(KnapsackCounterThreads, IncrementsAreAtomic) {
  std::mt19937_64 rng(150761);
  const Instance in = randomInstance(rng, 300, Kind::NearSubsetSum, 1000);
  auto runAll = [&in]() {
    OBX_context *c = OBX_new_puts(nullptr, nullptr);
    for (int k = 0; k < 5; k++) {
      std::vector<KNAPitem> items = makeItems(in.p, in.w);
      KNAPsolve(c, items.data(), static_cast<int64_t>(items.size()), 1, 1, in.c, -1.0, 1e10);
    }
    OBX_free(&c);
  };
  int64_t before = iterates;
  runAll();
  const int64_t once = iterates - before;
  ASSERT_GT(once, 0);
  constexpr int kThreads = 4;
  before = iterates;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) threads.emplace_back(runAll);
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(iterates - before, kThreads * once);
}

#ifdef OMBRIX_SHIPPED_LIBRARY
TEST(KnapsackCounterExports, ShippedLibraryExportsTheCounters) {
  void *lib = dlopen(OMBRIX_SHIPPED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char *name : {"maxstates", "coresize", "simpreduced", "iterates", "dynheur",
                           "relaxations", "relfeasible", "optsur"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "KNAPsolve"), nullptr);
  dlclose(lib);
}
#endif

// Internal errors: the limits shrunk through the test hook, the message seen by the hook, the
// call ended with -600 and status 5.
struct LimitCase {
  std::string name;
  int32_t intervalSlots;
  int64_t stateSlots;
  std::string message;
};

std::string lastKnapsackError;
int32_t hookIntervalSlots;
int64_t hookStateSlots;

class KnapsackLimitTest : public ContextParamTest<LimitCase> {
 protected:
  void SetUp() override {
    ContextParamTest<LimitCase>::SetUp();
    lastKnapsackError.clear();
    hookIntervalSlots = GetParam().intervalSlots;
    hookStateSlots = GetParam().stateSlots;
    testHooks.knapsackError = [](const char *message) { lastKnapsackError = message; };
    testHooks.knapsackLimits = [](int32_t *slots, int64_t *states) {
      *slots = hookIntervalSlots;
      *states = hookStateSlots;
    };
  }
  void TearDown() override {
    testHooks.knapsackError = nullptr;
    testHooks.knapsackLimits = nullptr;
    ContextParamTest<LimitCase>::TearDown();
  }
};

TEST_P(KnapsackLimitTest, EndsTheCallWithInternalError) {
  std::mt19937_64 rng(3);
  const Instance in = randomInstance(rng, 200, Kind::Strong, 1000);
  std::vector<KNAPitem> items = makeItems(in.p, in.w);
  const int rc = guardedCall(ctx, [&]() {
    KNAPsolve(ctx, items.data(), static_cast<int64_t>(items.size()), 1, 1, in.c, -1.0, 1e10);
    return 0;
  });
  EXPECT_EQ(rc, -600);
  EXPECT_EQ(ctx->returnCode, -600);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(lastKnapsackError, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnapsackLimitTest,
    ::testing::Values(LimitCase{"intervalStackFull", 3, 1500000, "interval stack full"},
                      LimitCase{"stateArrayFull", 200, 64, "multiply, no space"}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return info.param.name; });

// A best solution whose remainder lies outside the window but with no item between the
// recorded borders cannot be completed.
TEST(KnapsackDefineSolution, NoItemBetweenBordersIsWrongBacktrack) {
  OBX_context *c = OBX_new_puts(nullptr, nullptr);
  std::vector<KNAPitem> items = makeItems({3, 2, 1}, {3, 2, 1});
  KNAPcoreData a;
  memset(&a, 0, sizeof a);
  a.items = items.data();
  a.n = 3;
  a.b = 1;
  a.z = 5.0;
  a.zweight = 5.0;
  a.zs = 0;
  a.zt = 1;
  for (int64_t &slot : a.bestItems) slot = -1;
  lastKnapsackError.clear();
  testHooks.knapsackError = [](const char *message) { lastKnapsackError = message; };
  EXPECT_EQ(guardedCall(c, [&]() {
              KNAPdefineSolution(c, &a);
              return 0;
            }),
            -600);
  testHooks.knapsackError = nullptr;
  EXPECT_EQ(lastKnapsackError, "wrong backtrack");
  OBX_free(&c);
}

// The same instance within the limits of the hook solves normally: 198 intervals fit in 200
// slots, so the limits above are what fails.
TEST(KnapsackLimits, DefaultLimitsSolve) {
  OBX_context *c = OBX_new_puts(nullptr, nullptr);
  std::mt19937_64 rng(3);
  const Instance in = randomInstance(rng, 200, Kind::Strong, 1000);
  EXPECT_EQ(solveChecked(c, in, 1), dynamicProgram(in.p, in.w, static_cast<int64_t>(in.c)));
  OBX_free(&c);
}

// The state array is sized by the states a solve holds, not by its limit: the lifting of a cut
// solves thousands of small knapsacks, and an array of the full limit (36 MB) for each of them
// cost more than the solves.
TEST(KnapsackLimits, StateArrayGrowsWithTheList) {
  OBX_context *c = OBX_new_puts(nullptr, nullptr);
  std::mt19937_64 rng(3);
  const Instance in = randomInstance(rng, 200, Kind::Strong, 1000);
  const int64_t expected = dynamicProgram(in.p, in.w, static_cast<int64_t>(in.c));
  maxstates = 0;
  double value = -1.0;
  {
    AllocationLimit limit(size_t{1} << 20);
    EXPECT_EQ(guardedCall(c, [&]() {
                value = solveChecked(c, in, 1);
                return 0;
              }),
              0);
  }
  EXPECT_EQ(value, expected);
  // The list outgrew the first array, so the growth was taken.
  EXPECT_GT(maxstates, kKnapFirstStateSlots / 3);
  OBX_free(&c);
}

}  // namespace
