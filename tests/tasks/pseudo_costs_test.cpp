// Pseudo-cost records: observations in both directions, reliability, estimates and the sum of
// two tables over the integer variables.
#include "tasks/pseudo_costs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ombrix::VariablePseudoCostInformation;

// The expected record lists down_count, up_count, down_sum and up_sum in that order, and the test
// starts from an empty record, so each case states the full effect of a single observation.
struct ObservationCase {
  const char *name;
  int32_t direction;
  double parent, child, x;
  VariablePseudoCostInformation expected;
};

class ObservationTest : public ::testing::TestWithParam<ObservationCase> {};

TEST_P(ObservationTest, AddsTheUnitChangeToItsDirection) {
  const ObservationCase &c = GetParam();
  VariablePseudoCostInformation info;
  ombrix::add_pseudo_cost_observation(info, c.direction, c.parent, c.child, c.x);
  EXPECT_EQ(info.down_count, c.expected.down_count);
  EXPECT_EQ(info.up_count, c.expected.up_count);
  EXPECT_DOUBLE_EQ(info.down_sum, c.expected.down_sum);
  EXPECT_DOUBLE_EQ(info.up_sum, c.expected.up_sum);
}

// The amount added is (child - parent) / (rounded x - x). Down at 2.5 gives (12 - 10) / (2 - 2.5)
// = -4, and Up at 2.25 gives 2 / (3 - 2.25). The sign is kept, so a falling objective on the down
// side gives +4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObservationTest,
    ::testing::Values(
        ObservationCase{"Down", ombrix::kPseudoCostDown, 10, 12, 2.5, {1, 0, -4, 0}},
        ObservationCase{"Up", ombrix::kPseudoCostUp, 10, 12, 2.25, {0, 1, 0, 2 / 0.75}},
        ObservationCase{"MaximisingDown", ombrix::kPseudoCostDown, 10, 8, 2.5, {1, 0, 4, 0}},
        // No bound move or no finite objective change: nothing is learnt, nothing recorded.
        ObservationCase{"IntegralValue", ombrix::kPseudoCostUp, 10, 12, 3.0, {0, 0, 0, 0}},
        ObservationCase{"InfiniteChild", ombrix::kPseudoCostDown, 10, INFINITY, 2.5, {0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PseudoCostTest, ReliableWithOneObservationEachWay) {
  VariablePseudoCostInformation stamp;
  // Five equal observations leave the mean at -4 while the sum reaches -20, so the estimates below
  // would be wrong if they used the sum. Many observations one way still do not replace one the
  // other way.
  for (int k = 0; k < 5; k++) ombrix::add_pseudo_cost_observation(stamp, 0, 10, 12, 2.5);
  EXPECT_FALSE(ombrix::is_pseudo_cost_reliable(stamp));
  VariablePseudoCostInformation task;
  // The unit change here is (11 - 10) / (3 - 2.5) = 2.
  ombrix::add_pseudo_cost_observation(task, 1, 10, 11, 2.5);
  EXPECT_FALSE(ombrix::is_pseudo_cost_reliable(task));
  // The effective record is the starting time stamp's plus the task's own.
  const VariablePseudoCostInformation effective = stamp + task;
  EXPECT_TRUE(ombrix::is_pseudo_cost_reliable(effective));
  EXPECT_EQ(effective.down_count, 5);
  EXPECT_EQ(effective.up_count, 1);
  // Down: mean -4 times (2 - 2.25); up: mean 2 times (3 - 2.25).
  EXPECT_DOUBLE_EQ(ombrix::estimate_down_change(effective, 2.25), 1.0);
  EXPECT_DOUBLE_EQ(ombrix::estimate_up_change(effective, 2.25), 1.5);
}

TEST(PseudoCostTest, TablesAddOverIntegerAndBinaryVariablesOnly) {
  std::vector<VariablePseudoCostInformation> target(3), source(3);
  for (auto &record : source) {
    ombrix::add_pseudo_cost_observation(record, 0, 10, 12, 2.5);
    ombrix::add_pseudo_cost_observation(record, 1, 10, 11, 2.5);
  }
  // The target starts with values of its own so that adding can be told from overwriting: 2 + 1
  // observations and -1 + -4 = -5.
  target[1].down_count = 2;
  target[1].down_sum = -1;
  // Type 0 is continuous, so target[0] must stay empty although source[0] holds observations.
  const int32_t types[3] = {0, 1, 2};
  ombrix::add_pseudo_cost_table(target, source, types);
  EXPECT_EQ(target[0].down_count + target[0].up_count, 0);
  EXPECT_EQ(target[1].down_count, 3);
  EXPECT_DOUBLE_EQ(target[1].down_sum, -5);
  EXPECT_EQ(target[1].up_count, 1);
  EXPECT_DOUBLE_EQ(target[2].up_sum, 2);
}

}  // namespace
