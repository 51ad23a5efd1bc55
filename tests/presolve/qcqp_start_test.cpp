// The start point of a non-convex QCQP: the auxiliary model each strategy builds in the nested
// context (seen at its hand-over to the solve drivers), when no nested context is made, and
// which outcomes of the nested solve move the start point.
#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "api/model.h"
#include "core/context.h"
#include "core/memory.h"
#include "presolve/qcqp_start.h"
#include "support/model_support.h"
#include "support/solve_standin.h"

namespace {

constexpr int kMaxitRc = -400;

using Linear = std::map<std::pair<int32_t, int32_t>, double>;

// Two variables with the given bounds and the objective q x0 x1 (or q x0² when square).
struct QcqpModel {
  double lo0, up0, lo1, up1;
  double q = 1.0;
  bool square = false;
};

class QcqpStartTest : public ::testing::Test {
 protected:
  void build(const QcqpModel &model) {
    const int n = model.square ? 1 : 2;
    ASSERT_EQ(OB_add_vars(h, n, nullptr), 0);
    const double lo[] = {model.lo0, model.lo1}, up[] = {model.up0, model.up1};
    for (int j = 0; j < n; j++) {
      ASSERT_EQ(OB_set_var_lobnd(h, j, lo[j]), 0);
      ASSERT_EQ(OB_set_var_upbnd(h, j, up[j]), 0);
      ASSERT_EQ(OB_set_var_primal_init_value(h, j, 0.5), 0);
    }
    ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, n - 1, model.q), 0);
  }
  // Solves with the drivers replaced: the master computes its start point with the strategy
  // (prepare runs first), the nested solve is seen and returns nestedCode.
  void run(int strategy, int nestedCode = 0,
           const std::function<void(OBX_context *)> &prepare = nullptr) {
    SolveStandIn standIn;
    standIn.onSolve = [&](OBX_context *ctx) {
      if (ctx->isQcqpInitSub) {
        nested = takeSnapshot(ctx);
        nestedSeen = true;
        nestedMaxit = ctx->maxit;
        nestedOpttol = ctx->opttol;
        nestedFeastol = ctx->feastol;
        nestedCones = ctx->modelInstance->numL2Blocks;
        for (int32_t j = 0; j < ctx->app_n; j++) ctx->app_x[j] = 7.0 + j;
        return;
      }
      ctx->ncvxQcqpInitUsed = strategy;
      ctx->objConvexity = 0;
      if (prepare) prepare(ctx);
      before.assign(ctx->app_x, ctx->app_x + ctx->app_n);
      standIn.code = nestedCode;
      result = ncvxQcqpStartPoint(ctx, ctx->app_x);
      standIn.code = 0;
      after.assign(ctx->app_x, ctx->app_x + ctx->app_n);
    };
    ASSERT_EQ(OB_solve(h), 0);
  }

  ModelContext h;
  ModelSnapshot nested;
  bool nestedSeen = false;
  int nestedMaxit = 0;
  double nestedOpttol = 0.0, nestedFeastol = 0.0;
  int nestedCones = 0;
  int result = -1;
  std::vector<double> before, after;
};

// Under strategy linear the product x0 x1 becomes w (variable 2) with its envelopes.
struct EnvelopeCase {
  const char *name;
  QcqpModel model;
  double wLo, wUp;
  std::vector<double> cLo, cUp;
  Linear rows;  // (constraint, variable) -> coefficient
};

class EnvelopeTest : public QcqpStartTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(EnvelopeTest, ProductReplacedByAVariableWithItsEnvelopes) {
  const EnvelopeCase &c = GetParam();
  build(c.model);
  run(1);
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nested.n, 3);
  EXPECT_EQ(nested.xLo[2], c.wLo);
  EXPECT_EQ(nested.xUp[2], c.wUp);
  EXPECT_EQ(nested.cLo, c.cLo);
  EXPECT_EQ(nested.cUp, c.cUp);
  EXPECT_EQ(nested.conLinear, c.rows);
  EXPECT_EQ(nested.objLinear, (std::map<int32_t, double>{{2, 1.0}}));
  EXPECT_TRUE(nested.objQuadratic.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Envelopes, EnvelopeTest,
    ::testing::Values(
        // w >= x0, w - 3x0 - 2x1 >= -6, w - 3x0 <= 0, w - x0 - 2x1 <= -2.
        EnvelopeCase{"BoundedProduct", {0, 2, 1, 3}, -kNoBound, kNoBound,
                     {0, -6, -kNoBound, -kNoBound}, {kNoBound, kNoBound, 0, -2},
                     {{{0, 2}, 1}, {{0, 0}, -1},
                      {{1, 2}, 1}, {{1, 0}, -3}, {{1, 1}, -2},
                      {{2, 2}, 1}, {{2, 0}, -3},
                      {{3, 2}, 1}, {{3, 0}, -1}, {{3, 1}, -2}}},
        // The pair (0, 0) bounds w below by 0 instead of a row.
        EnvelopeCase{"BothRangesFromZero", {0, 5, 0, 5}, 0, kNoBound,
                     {-25, -kNoBound, -kNoBound}, {kNoBound, 0, 0},
                     {{{0, 2}, 1}, {{0, 0}, -5}, {{0, 1}, -5},
                      {{1, 2}, 1}, {{1, 0}, -5},
                      {{2, 2}, 1}, {{2, 1}, -5}}}),
    [](const ::testing::TestParamInfo<EnvelopeCase> &info) {
      return std::string(info.param.name);
    });

// A term x0² is replaced by w (variable 1) with bounds from those of x0.
struct SquareCase {
  const char *name;
  double lo, up, wLo, wUp;
};

class SquareTermTest : public QcqpStartTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(SquareTermTest, AuxiliaryVariableBoundedByTheSquare) {
  const SquareCase &c = GetParam();
  build({c.lo, c.up, 0, 0, 1.0, true});
  run(1);
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nested.n, 2);
  EXPECT_EQ(nested.m, 0);
  EXPECT_EQ(nested.xLo[1], c.wLo);
  EXPECT_EQ(nested.xUp[1], c.wUp);
  EXPECT_EQ(nested.objLinear, (std::map<int32_t, double>{{1, 1.0}}));
}

INSTANTIATE_TEST_SUITE_P(Squares, SquareTermTest,
                         ::testing::Values(SquareCase{"AcrossZero", -3, 2, 0, 9},
                                           SquareCase{"Positive", 1, 2, 1, 4},
                                           SquareCase{"Negative", -2, -1, 0, 4}),
                         [](const ::testing::TestParamInfo<SquareCase> &info) {
                           return std::string(info.param.name);
                         });

// Under penalty every relaxed term, and under hybrid a term with an infinite bound, is held by
// the link x0 x1 - w >= 0 while the objective pays M (x0 x1 - w), M = 5 from the term 5 x0.
struct LinkCase {
  const char *name;
  int strategy;
  double up1;
  bool linked;
  int m;
};

class PenaltyLinkTest : public QcqpStartTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PenaltyLinkTest, LinkOrEnvelopes) {
  const LinkCase &c = GetParam();
  build({0, 2, 1, c.up1, 2.0});
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 5.0), 0);
  run(c.strategy);
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nested.m, c.m);
  if (!c.linked) {
    EXPECT_TRUE(nested.conQuadratic.empty());
    EXPECT_EQ(nested.objLinear, (std::map<int32_t, double>{{0, 5.0}, {2, 2.0}}));
    return;
  }
  EXPECT_EQ(nested.cLo[0], 0.0);
  EXPECT_EQ(nested.conQuadratic,
            (std::map<std::tuple<int32_t, int32_t, int32_t>, double>{{{0, 0, 1}, 1.0}}));
  EXPECT_EQ(nested.conLinear, (Linear{{{0, 2}, -1.0}}));
  EXPECT_EQ(nested.objQuadratic, (std::map<std::pair<int32_t, int32_t>, double>{{{0, 1}, 5.0}}));
  EXPECT_EQ(nested.objLinear, (std::map<int32_t, double>{{0, 5.0}, {2, 2.0 - 5.0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Links, PenaltyLinkTest,
    ::testing::Values(LinkCase{"PenaltyLinksEveryTerm", 3, 3, true, 1},
                      LinkCase{"HybridLinksAnUnboundedTerm", 2, kNoBound, true, 1},
                      LinkCase{"HybridEnvelopesABoundedTerm", 2, 3, false, 4}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// min x0² - x1² over [-1, 2]²: with blasoption 1 the concave part -x1² becomes -t with the
// cone x1² <= t (t in [0, R²], R² = 8); otherwise x0² stays and -x1² gets w in [0, 4].
class CvxquadTest : public QcqpStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(CvxquadTest, ConcavePartMovedIntoACone) {
  const int blasoption = GetParam();
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  for (int j = 0; j < 2; j++) {
    ASSERT_EQ(OB_set_var_lobnd(h, j, -1.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(h, j, 2.0), 0);
  }
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 1, -1.0), 0);
  run(4, 0, [&](OBX_context *ctx) { ctx->blasoption = blasoption; });
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nested.n, 3);
  ASSERT_EQ(nested.objQuadratic.size(), 1u);
  EXPECT_NEAR((nested.objQuadratic[{0, 0}]), 1.0, 1e-14);  // rounding of the eigen-solver
  EXPECT_EQ(nested.objLinear, (std::map<int32_t, double>{{2, -1.0}}));
  EXPECT_EQ(nested.xLo[2], 0.0);
  if (blasoption != 1) {
    EXPECT_EQ(nested.m, 0);
    EXPECT_EQ(nested.xUp[2], 4.0);
    EXPECT_EQ(nestedCones, 0);
    return;
  }
  EXPECT_EQ(nested.m, 1);
  EXPECT_EQ(nestedCones, 1);
  EXPECT_EQ(nested.xUp[2], 8.0);
  EXPECT_EQ(nested.cUp[0], 1.0);
  EXPECT_EQ(nested.conLinear, (Linear{{{0, 2}, -1.0}}));
}

INSTANTIATE_TEST_SUITE_P(Blas, CvxquadTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return std::string(info.param == 1 ? "Decomposed" : "NotDecomposed");
                         });

// A quadratic constraint x0 x1 <= 4 relaxed under linear: w stands in its row, with the four
// envelope rows after it.
TEST_F(QcqpStartTest, RelaxedConstraintTermBecomesALinearEntry) {
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const double lo[] = {0, 1}, up[] = {2, 3};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  int row = -1;
  ASSERT_EQ(OB_add_con(h, &row), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, row, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, row, 4.0), 0);
  run(1);
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nested.n, 3);
  EXPECT_EQ(nested.m, 5);
  EXPECT_EQ(nested.cUp[0], 4.0);
  EXPECT_EQ(nested.conLinear.at({0, 2}), 1.0);
  EXPECT_EQ(nested.conLinear.at({1, 2}), 1.0);
  EXPECT_TRUE(nested.conQuadratic.empty());
}

// x0² + x1² <= 4 found convex (its undecided entry is decided and stays cached) is copied as it
// is; a convex objective likewise, each term once.
TEST_F(QcqpStartTest, ConvexFormsCopiedOnce) {
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  for (int j = 0; j < 2; j++) {
    ASSERT_EQ(OB_set_var_lobnd(h, j, -1.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(h, j, 2.0), 0);
    ASSERT_EQ(OB_add_obj_quadratic_term(h, j, j, 3.0), 0);
  }
  int row = -1;
  ASSERT_EQ(OB_add_con(h, &row), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, row, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, row, 1, 1, 1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, row, 4.0), 0);
  int cached = 0;
  run(2, 0, [&](OBX_context *ctx) {
    ctx->objConvexity = 1;
    ctx->isQCQP = 1;
    allocIntArray(ctx, &ctx->conConvexity, 1);
    ctx->conConvexity[0] = -1;
  });
  cached = h->conConvexity ? h->conConvexity[0] : -2;
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(cached, 1);
  EXPECT_EQ(nested.n, 2);
  EXPECT_EQ(nested.m, 1);
  EXPECT_EQ(nested.objQuadratic,
            (std::map<std::pair<int32_t, int32_t>, double>{{{0, 0}, 3.0}, {{1, 1}, 3.0}}));
  EXPECT_EQ(nested.conQuadratic,
            (std::map<std::tuple<int32_t, int32_t, int32_t>, double>{{{0, 0, 0}, 1.0},
                                                                    {{0, 1, 1}, 1.0}}));
}

// A dense non-convex objective over k variables in [-1, 1] (x_i² and -x_i x_j, one negative
// eigenvalue) is decomposed only up to 5000 terms: 99 variables give 4950, 100 give 5050.
class TermLimitTest : public QcqpStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(TermLimitTest, DecomposedUpTo5000Terms) {
  const int k = GetParam();
  ASSERT_EQ(OB_add_vars(h, k, nullptr), 0);
  std::vector<int> v1, v2;
  std::vector<double> q;
  for (int j = 0; j < k; j++) {
    ASSERT_EQ(OB_set_var_lobnd(h, j, -1.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(h, j, 1.0), 0);
    for (int i = 0; i <= j; i++) {
      v1.push_back(i);
      v2.push_back(j);
      q.push_back(i == j ? 1.0 : -1.0);
    }
  }
  ASSERT_EQ(OB_add_obj_quadratic_struct(h, static_cast<int64_t>(q.size()), v1.data(), v2.data(),
                                        q.data()),
            0);
  run(4);
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nestedCones, q.size() <= 5000 ? 1 : 0) << q.size() << " terms";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TermLimitTest, ::testing::Values(99, 100),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "Variables" + std::to_string(info.param);
                         });

// The nested solve decides alone: only its return code 0 moves the start point.
struct OutcomeCase {
  const char *name;
  int nestedCode;
  int result;
};

class OutcomeTest : public QcqpStartTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, StartPointTakenOnlyFromASuccessfulSolve) {
  const OutcomeCase &c = GetParam();
  build({0, 2, 1, 3});
  ASSERT_EQ(OB_set_double_param(h, 1027, 1e-5), 0);
  ASSERT_EQ(OB_set_double_param(h, 1022, 1e-7), 0);
  run(1, c.nestedCode);
  ASSERT_TRUE(nestedSeen);
  EXPECT_EQ(nestedMaxit, 1000);
  EXPECT_DOUBLE_EQ(nestedOpttol, 1e-3);
  EXPECT_DOUBLE_EQ(nestedFeastol, 1e-5);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(after, c.result == 1 ? (std::vector<double>{7.0, 8.0}) : before);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomeTest,
                         ::testing::Values(OutcomeCase{"Solved", 0, 1},
                                           OutcomeCase{"IterationLimit", kMaxitRc, 0},
                                           OutcomeCase{"Infeasible", -200, 0}),
                         [](const ::testing::TestParamInfo<OutcomeCase> &info) {
                           return std::string(info.param.name);
                         });

class NoStrategyTest : public QcqpStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoStrategyTest, NoNestedContext) {
  build({0, 2, 1, 3});
  run(GetParam());
  EXPECT_FALSE(nestedSeen);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Strategies, NoStrategyTest, ::testing::Values(0, -1),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 0 ? std::string("None") : std::string("Auto");
                         });

TEST(QcqpStartOlderInterface, NoNestedContext) {
  OBX_context *ctx = OBX_new();
  ASSERT_NE(ctx, nullptr);
  SolveStandIn standIn;
  ctx->ncvxQcqpInitUsed = 1;
  double x[2] = {1.0, 2.0};
  EXPECT_EQ(ncvxQcqpStartPoint(ctx, x), 0);
  EXPECT_TRUE(standIn.calls.empty());
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[1], 2.0);
  OBX_free(&ctx);
}

// The nested context's output reaches the record's file only when the file is open, the
// record's outmode is not 0 and the master prints at all.
struct OutputCase {
  const char *name;
  bool open;
  int outmode, masterOutlev;
  bool written;
};

class QcqpOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(QcqpOutputTest, LineWrittenOnlyWhenEverythingAllowsIt) {
  const OutputCase &c = GetParam();
  OBX_context *master = OBX_new();
  ASSERT_NE(master, nullptr);
  master->outlev = c.masterOutlev;
  FILE *file = c.open ? tmpfile() : nullptr;
  QcqpStartOutput record{master, file, c.outmode};
  EXPECT_EQ(qcqpStartOutputCallback("line\n", &record), 0);
  EXPECT_EQ(qcqpStartOutputCallback("line\n", nullptr), 0);
  if (file) {
    EXPECT_EQ(ftell(file), c.written ? 5 : 0);
    fclose(file);
  }
  OBX_free(&master);
}

INSTANTIATE_TEST_SUITE_P(Output, QcqpOutputTest,
                         ::testing::Values(OutputCase{"Written", true, 1, 2, true},
                                           OutputCase{"NoFile", false, 1, 2, false},
                                           OutputCase{"OutmodeZero", true, 0, 2, false},
                                           OutputCase{"MasterSilent", true, 1, 0, false}),
                         [](const ::testing::TestParamInfo<OutputCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
