// Branching priorities, integer-variable strategies and the initial point of the
// mixed-integer search.
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "support/model_support.h"

namespace {

// Six variables: 0 and 1 continuous, 2 to 4 integer, 5 binary.
class MipAttributes : public ::testing::Test {
 protected:
  // Type 1 is integer and 2 is binary. The output is taken at the end so that each test compares
  // only messages from its own calls.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 6, nullptr), 0);
    const int idx[4] = {2, 3, 4, 5}, types[4] = {1, 1, 1, 2};
    ASSERT_EQ(OB_set_var_types(h, 4, idx, types), 0);
    h.takeOutput();
  }
  ModelContext h;
};

TEST_F(MipAttributes, PrioritiesUseTheValueOfTheSameListPosition) {
  const int idx[2] = {5, 2}, prio[2] = {3, 0};
  // Variable 5 gets prio[0] = 3 and variable 2 gets prio[1] = 0. The values follow the position in
  // the list, not the variable index, and a priority of 0 is not counted.
  ASSERT_EQ(OB_set_mip_branching_priorities(h, 2, idx, prio), 0);
  EXPECT_EQ(h->app_branchPriorities[5], 3);
  EXPECT_EQ(h->app_branchPriorities[2], 0);
  EXPECT_EQ(h->app_branchPriorityCount, 1);
  // A continuous variable is stored as 0, silently; a later 0 clears an earlier priority.
  ASSERT_EQ(OB_set_mip_branching_priority(h, 0, 9), 0);
  // Setting 0 again is how a priority is removed. The count checked below stays at 1 even though
  // both priorities read 0 by then.
  ASSERT_EQ(OB_set_mip_branching_priority(h, 5, 0), 0);
  EXPECT_EQ(h->app_branchPriorities[0], 0);
  EXPECT_EQ(h->app_branchPriorities[5], 0);
  EXPECT_EQ(h->app_branchPriorityCount, 1);
  EXPECT_EQ(h.takeOutput(), "");
}

// The stored value, the two counters and the warning expected after one call. A stored value of -1
// means that no strategy was set for the variable.
struct StrategyCase {
  const char *name;
  int var;
  int value;
  int stored;
  int relax, mpec;
  bool warns;
};

class Strategies : public MipAttributes, public ::testing::WithParamInterface<StrategyCase> {};

TEST_P(Strategies, StoredAndCounted) {
  const StrategyCase &c = GetParam();
  ASSERT_EQ(OB_set_mip_intvar_strategy(h, c.var, c.value), 0);
  EXPECT_EQ(h->app_intvarStrategies[c.var], c.stored);
  // Looks at a different integer variable to show that the call touched just the one it was given.
  EXPECT_EQ(h->app_intvarStrategies[c.var == 2 ? 3 : 2], -1);
  EXPECT_EQ(h->app_relaxStrategyCount, c.relax);
  EXPECT_EQ(h->app_mpecStrategyCount, c.mpec);
  // The text names the list form because the one-variable call reports under that name.
  const std::string warning =
      "WARNING: Variable index " + std::to_string(c.var) +
      " passed to OB_set_mip_intvar_strategies() does not\n"
      "         correspond to an integer variable, ignoring.\n";
  EXPECT_EQ(h.takeOutput() == warning, c.warns);
}

// A binary variable takes a strategy like an integer one. The unknown value 7 is stored as given
// but raises neither counter, and the continuous variable keeps -1.
INSTANTIATE_TEST_SUITE_P(
    Values, Strategies,
    ::testing::Values(StrategyCase{"Relax", 2, 1, 1, 1, 0, false},
                      StrategyCase{"Mpec", 5, 2, 2, 0, 1, false},
                      StrategyCase{"Unknown", 3, 7, 7, 0, 0, false},
                      StrategyCase{"Continuous", 1, 1, -1, 0, 0, true}),
    [](const ::testing::TestParamInfo<StrategyCase> &info) { return info.param.name; });

TEST_F(MipAttributes, AddedVariablesFollowTheOption) {
  // An explicit strategy of 0 must survive when the arrays grow, while the two added variables
  // start at -1.
  ASSERT_EQ(OB_set_mip_intvar_strategy(h, 4, 0), 0);
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  EXPECT_EQ(h->app_intvarStrategies[6], -1);
  EXPECT_EQ(h->app_intvarStrategies[7], -1);
  EXPECT_EQ(h->app_intvarStrategies[4], 0);
}

// The infinite value is skipped with a warning and the call goes on: variable 1 keeps 0.0 and
// variable 3 still gets 2.5.
TEST_F(MipAttributes, UndefinedInitialValueSkipped) {
  const int idx[2] = {1, 3};
  const double vals[2] = {INFINITY, 2.5};
  ASSERT_EQ(OB_set_mip_var_primal_init_values(h, 2, idx, vals), 0);
  EXPECT_EQ(h->app_mipInitX[1], 0.0);
  EXPECT_EQ(h->app_mipInitX[3], 2.5);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Initial primal value x[1] is undefined.\n"
            "         Skip initializing this variable.\n");
}

// The list is applied in order without undoing anything. Variable 2 is set, index 6 stops the
// call, and variable 3 is never reached. The error then refuses the next valid call too.
TEST_F(MipAttributes, BadIndexStopsAfterEarlierEntriesAndSticks) {
  const int idx[3] = {2, 6, 3}, prio[3] = {4, 4, 4};
  EXPECT_EQ(OB_set_mip_branching_priorities(h, 3, idx, prio), OBX_RC_BAD_VAR_INDEX);
  EXPECT_EQ(h->app_branchPriorities[2], 4);
  EXPECT_EQ(h->app_branchPriorities[3], 0);
  EXPECT_EQ(OB_set_mip_branching_priority(h, 3, 1), OBX_RC_CALL_REFUSED);
}

TEST_F(MipAttributes, NullArraysRefused) {
  const int idx[1] = {2};
  EXPECT_EQ(OB_set_mip_intvar_strategies(h, 1, idx, nullptr), OBX_RC_NULL_ARGUMENT);
  EXPECT_NE(h.takeOutput().find(
                "ERROR: Parameter xStrategies passed to OB_set_mip_intvar_strategies() is NULL."),
            std::string::npos);
}

TEST_F(MipAttributes, AllFormCoversEveryVariable) {
  const double vals[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(OB_set_mip_var_primal_init_values_all(h, vals), 0);
  for (int j = 0; j < 6; j++) EXPECT_EQ(h->app_mipInitX[j], vals[j]);
}

}  // namespace
