// The bounded solution pool: best first, capacity 10, no two equivalent solutions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "treesearch/solution_pool.h"

namespace {

using treesearch::AbstractSolution;
using treesearch::SolutionPool;

// Smaller value is better; equal values are equivalent.
class ValueSolution : public AbstractSolution {
 public:
  explicit ValueSolution(double value) : value(value) {}
  bool is_better_than(const AbstractSolution &other) const override {
    return value < static_cast<const ValueSolution &>(other).value;
  }
  double value;
};

std::shared_ptr<AbstractSolution> make(double value) {
  return std::make_shared<ValueSolution>(value);
}

std::vector<double> values(const SolutionPool &pool) {
  std::vector<double> out;
  for (const auto &s : pool.get_solutions()) out.push_back(static_cast<ValueSolution &>(*s).value);
  return out;
}

// A full pool holding 1..10.
void fill(SolutionPool &pool, std::vector<std::shared_ptr<AbstractSolution>> *kept = nullptr) {
  for (int v = 10; v >= 1; --v) {
    auto s = make(v);
    if (kept) kept->push_back(s);
    pool.add_solution(s);
  }
}

TEST(SolutionPool, KeepsTheTenBestInOrder) {
  SolutionPool pool(nullptr);
  for (double v : {7.0, 12.0, 3.0, 11.0, 1.0, 9.0, 5.0, 2.0, 10.0, 4.0, 8.0, 6.0}) {
    pool.add_solution(make(v));
  }
  EXPECT_EQ(values(pool), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(SolutionPool, EmptyPoolHasNoBestAndTakesTheFirst) {
  SolutionPool pool(nullptr);
  EXPECT_EQ(pool.get_best_solution(), nullptr);
  pool.add_solution(nullptr);
  EXPECT_TRUE(pool.empty());
  auto s = make(42.0);
  pool.add_solution(s);
  EXPECT_EQ(pool.get_best_solution(), s);
}

struct RejectionCase {
  const char *name;
  double value;
};

class SolutionPoolRejection : public ::testing::TestWithParam<RejectionCase> {};

// Step 1 rejects a newcomer equivalent to the worst of a full pool; step 2 rejects one better
// than the worst but equivalent to another member, and nothing is removed.
TEST_P(SolutionPoolRejection, FullPoolKeepsItsMembers) {
  SolutionPool pool(nullptr);
  std::vector<std::shared_ptr<AbstractSolution>> kept;
  fill(pool, &kept);
  pool.add_solution(make(GetParam().value));
  ASSERT_EQ(pool.size(), 10);
  size_t i = 0;
  for (const auto &s : pool.get_solutions()) {
    EXPECT_EQ(s, kept[kept.size() - 1 - i]) << "position " << i;  // the objects that were there
    ++i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SolutionPoolRejection,
    ::testing::Values(RejectionCase{"EquivalentToWorst", 10.0},
                      RejectionCase{"BetterThanWorstButEquivalentToMember", 4.0},
                      RejectionCase{"WorseThanWorst", 11.0}),
    [](const ::testing::TestParamInfo<RejectionCase> &info) { return info.param.name; });

TEST(SolutionPool, StrictImprovementDropsTheWorst) {
  SolutionPool pool(nullptr);
  fill(pool);
  pool.add_solution(make(0.5));
  EXPECT_EQ(values(pool), (std::vector<double>{0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(SolutionPool, SameObjectTwiceIsOneEntry) {
  SolutionPool pool(nullptr);
  auto s = make(3.0);
  pool.add_solution(s);
  pool.add_solution(s);
  EXPECT_EQ(pool.size(), 1);
}

}  // namespace
