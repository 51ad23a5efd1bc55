// Unbounded LPs and QPs under every algorithm, with and without presolve: each ends with -300 and
// its EXIT text within a few iterations, never at an iteration limit or as a feasible point
// that cannot be improved.
#include <gtest/gtest.h>

#include <string>

#include "ombrix.h"
#include "support/model_support.h"

namespace {

constexpr const char *kLinearExit = "EXIT: Problem appears to be unbounded.\n\n";
constexpr const char *kObjrangeExit =
    "EXIT: Problem appears to be unbounded. Iterate is feasible and objective\n"
    "      magnitude > objrange.\n";
// Well below the default iteration limit (10000) that the runs reached before.
constexpr int kFewIterations = 50;

struct UnboundedCase {
  const char *name;
  UnboundedKind kind;
  int algorithm;
  int presolve;
  const char *exitText;
};

class UnboundedSolve : public ::testing::TestWithParam<UnboundedCase> {};

TEST_P(UnboundedSolve, EndsUnboundedPromptly) {
  const UnboundedCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(loadUnboundedModel(h, p.kind), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", p.algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", p.presolve), 0);
  EXPECT_EQ(OB_solve(h), -300);
  EXPECT_LE(OBX_get_number_iters(h), kFewIterations);
  EXPECT_NE(h.takeOutput().find(p.exitText), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, UnboundedSolve,
    ::testing::Values(
        UnboundedCase{"LpDirect", UnboundedKind::kLp, 1, 1, kObjrangeExit},
        UnboundedCase{"LpDirectNoPresolve", UnboundedKind::kLp, 1, 0, kObjrangeExit},
        UnboundedCase{"LpCg", UnboundedKind::kLp, 2, 1, kObjrangeExit},
        UnboundedCase{"LpCgNoPresolve", UnboundedKind::kLp, 2, 0, kObjrangeExit},
        UnboundedCase{"LpActiveSet", UnboundedKind::kLp, 3, 1, kLinearExit},
        UnboundedCase{"LpActiveSetNoPresolve", UnboundedKind::kLp, 3, 0, kLinearExit},
        UnboundedCase{"LpSqp", UnboundedKind::kLp, 4, 1, kLinearExit},
        UnboundedCase{"LpSqpNoPresolve", UnboundedKind::kLp, 4, 0, kLinearExit},
        UnboundedCase{"QpDirect", UnboundedKind::kQp, 1, 1, kObjrangeExit},
        UnboundedCase{"QpDirectNoPresolve", UnboundedKind::kQp, 1, 0, kObjrangeExit},
        UnboundedCase{"QpCg", UnboundedKind::kQp, 2, 1, kObjrangeExit},
        UnboundedCase{"QpCgNoPresolve", UnboundedKind::kQp, 2, 0, kObjrangeExit},
        UnboundedCase{"QpActiveSet", UnboundedKind::kQp, 3, 1, kObjrangeExit},
        UnboundedCase{"QpActiveSetNoPresolve", UnboundedKind::kQp, 3, 0, kObjrangeExit},
        UnboundedCase{"QpSqp", UnboundedKind::kQp, 4, 1, kObjrangeExit},
        UnboundedCase{"QpSqpNoPresolve", UnboundedKind::kQp, 4, 0, kObjrangeExit}),
    [](const ::testing::TestParamInfo<UnboundedCase> &info) { return info.param.name; });

}  // namespace
