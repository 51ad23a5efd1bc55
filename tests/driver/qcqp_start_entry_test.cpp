// The solve set-up computes the start point of a non-convex QCQP from its auxiliary model when
// ncvx_qcqp_init asks for it, and reports it only when the auxiliary solve succeeded. The
// algorithms are stood in for (the auxiliary run ends with the code of the case), except in the
// last test, which runs the whole solve.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/test_hooks.h"
#include "support/model_support.h"

namespace {

constexpr int kNcvxQcqpInit = 1139;
constexpr const char *kMessage =
    "Ombrix set start point with the strategy specified by ncvx_qcqp_init.\n";

struct EntryCase {
  const char *name;
  int strategy;
  int auxiliaryCode;
  int auxiliaryRuns;
  bool reported;
};

int auxiliaryCode = 0;
int auxiliaryRuns = 0;

class QcqpStartEntryTest : public ::testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override {
    auxiliaryRuns = 0;
    testHooks.continuousAlgorithm = [](OBX_context *c, int) {
      c->status = 5;
      c->returnCode = 0;
      if (!c->isQcqpInitSub) return;
      auxiliaryRuns++;
      c->returnCode = auxiliaryCode;
    };
  }
  void TearDown() override { testHooks.continuousAlgorithm = nullptr; }
  ModelContext h;
};

TEST_P(QcqpStartEntryTest, StartPointReportedAfterASuccessfulAuxiliarySolve) {
  const EntryCase &c = GetParam();
  auxiliaryCode = c.auxiliaryCode;
  // min x0 x1 over [0, 2] x [1, 3].
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, 0.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, 2.0), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 1, 1.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 1, 3.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, kNcvxQcqpInit, c.strategy), 0);
  OB_solve(h);
  EXPECT_EQ(auxiliaryRuns, c.auxiliaryRuns);
  const std::string out = h.takeOutput();
  EXPECT_EQ(out.find(kMessage) != std::string::npos, c.reported) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Entry, QcqpStartEntryTest,
    ::testing::Values(EntryCase{"Solved", 1, 0, 1, true},
                      EntryCase{"IterationLimit", 1, -400, 1, false},
                      EntryCase{"NoStrategy", 0, 0, 0, false},
                      EntryCase{"Automatic", -1, 0, 0, false}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(QcqpStartEndToEnd, AuxiliarySolveMovesTheStartPoint) {
  ModelContext h;  // min -x0 x1  s.t. x0 + x1 <= 3, x in [0, 2]^2
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  for (int j = 0; j < 2; j++) {
    ASSERT_EQ(OB_set_var_lobnd(h, j, 0.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(h, j, 2.0), 0);
  }
  int row = -1;
  ASSERT_EQ(OB_add_con(h, &row), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, row, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, row, 1, 1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, row, 3.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 1, -1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, 1139, 1), 0);  // ncvx_qcqp_init = linear
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_NE(h.takeOutput().find(
                "Ombrix set start point with the strategy specified by ncvx_qcqp_init.\n"),
            std::string::npos);
  double x[2];
  ASSERT_EQ(OB_get_var_primal_values_all(h, x), 0);
  EXPECT_NEAR(x[0], 1.5, 1e-6);
  EXPECT_NEAR(x[1], 1.5, 1e-6);
}

}  // namespace
