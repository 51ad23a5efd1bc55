// The reformulated node subproblems: elastic feasibility slacks, feasibility-pump distance rows
// over the general integers, and the complementarity form of the binaries.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>
#include <vector>

#include "minlp_fixture.h"
#include "mip/node.h"
#include "mip/node_builders.h"
#include "mip/node_callbacks.h"
#include "mip/node_eval_data.h"
#include "mip/node_subproblem.h"

namespace {

// Objective x0 + ... + x(n-1); every row reads 0 (only the added terms show).
int zeroRows(int, int n, int m, int64_t, int64_t, const double *x, const double *, double *obj,
             double *c, double *, double *, double *, double *, void *) {
  *obj = 0.0;
  // With rows fixed at 0 and an objective of plain variable values, a nonzero row value or a
  // different objective in a subproblem must come from the node builder.
  for (int j = 0; j < n; j++) *obj += x[j];
  for (int i = 0; i < m; i++) c[i] = 0.0;
  return 0;
}
// The user Jacobian is zero whatever the row coefficients, so nonzero entries returned by
// jacobian() belong to columns the builder appended or rows it added.
int zeroGrad(int, int n, int, int64_t nnzJ, int64_t, const double *, const double *, double *,
             double *, double *objGrad, double *jac, double *, double *, void *) {
  for (int j = 0; j < n; j++) objGrad[j] = 1.0;
  for (int64_t k = 0; k < nnzJ; k++) jac[k] = 0.0;
  return 0;
}

class ReformulatedTest : public MinlpTest {
 protected:
  // The node was created from ctx, so it is released before the base fixture is torn down. The
  // null check covers a test that stops before build() has made the node.
  void TearDown() override {
    if (node) NODEfree(node, 1, 1);
    MinlpTest::TearDown();
  }
  // Defines the model, then sets the callbacks, then creates the node from the finished context. A
  // failed ASSERT here leaves this helper only, not the test that called it.
  void build(const std::vector<int> &types, const std::vector<LinearRow> &rows = {}) {
    define(types, rows);
    ASSERT_EQ(OBX_set_func_callback64(ctx, zeroRows), 0);
    ASSERT_EQ(OBX_set_grad_callback64(ctx, zeroGrad), 0);
    node = NODEcreate(ctx, 0, 0, nullptr, 0);
    NODEinit(ctx, node, nullptr, 0, 0, 0);
  }
  // Objective and rows of the subproblem at x through the node callbacks.
  double evaluate(const std::vector<double> &x, std::vector<double> *c) {
    OBX_context *sub = node->subContext;
    // The row vector takes its size from the subproblem, which may have more rows than the model.
    c->assign(sub->app_m, 0.0);
    // Starting at -1 keeps an expected objective of 0 from being met by a callback that never
    // wrote it.
    double obj = -1.0;
    EXPECT_EQ(minlpCallbackFC(EVALFC, sub->app_n, sub->app_m, sub->app_nnzJ, 0, x.data(), nullptr,
                              &obj, c->data(), nullptr, nullptr, nullptr, nullptr,
                              node->evalData),
              0);
    return obj;
  }
  // The origin serves as the point because zeroGrad ignores x and the added rows are linear.
  // EXPECT is used since ASSERT needs a function that returns void.
  std::vector<double> jacobian() {
    OBX_context *sub = node->subContext;
    std::vector<double> x(sub->app_n, 0.0), objGrad(sub->app_n), jac(sub->app_nnzJ);
    double obj;
    std::vector<double> c(sub->app_m);
    EXPECT_EQ(minlpCallbackGA(EVALGA, sub->app_n, sub->app_m, sub->app_nnzJ, 0, x.data(), nullptr,
                              &obj, c.data(), objGrad.data(), jac.data(), nullptr, nullptr,
                              node->evalData),
              0);
    return jac;
  }
  MINLPnode *node = nullptr;
};

TEST_F(ReformulatedTest, PumpWithoutGeneralIntegersAddsNothingAndItsObjectiveIsZero) {
  build({OBX_VARTYPE_BINARY, OBX_VARTYPE_CONTINUOUS}, {{{0, 1}, {1, 1}, 0, 5}});
  const double xStart[2] = {0.5, 2.0}, rounded[2] = {1.0, 2.0};
  ASSERT_EQ(NODEinitFeasPump(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, xStart, rounded, node),
            1);
  OBX_context *sub = node->subContext;
  EXPECT_EQ(sub->app_n, 2);
  EXPECT_EQ(sub->app_m, 1);
  EXPECT_EQ(node->feasPump, 1);
  std::vector<double> c;
  // The user objective would give 0.5 + 2.0 = 2.5 here. The pump replaces it, and with no distance
  // to measure the result is 0.
  EXPECT_EQ(evaluate({0.5, 2.0}, &c), 0.0);
  EXPECT_EQ(sub->ms_enable, 0);
}

TEST_F(ReformulatedTest, PumpMeasuresTheDistanceOfGeneralIntegersOnly) {
  build({OBX_VARTYPE_BINARY, OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS});
  const double xStart[3] = {0.5, 2.4, 1.0}, rounded[3] = {1.0, 2.0, 1.0};
  ASSERT_EQ(NODEinitFeasPump(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, xStart, rounded, node),
            1);
  OBX_context *sub = node->subContext;
  // The one general integer x1 brings two columns, 3 and 4, and one row: x1 - x3 + x4 = 2, where 2
  // is its rounded value.
  ASSERT_EQ(sub->app_n, 5);
  ASSERT_EQ(sub->app_m, 1);
  EXPECT_EQ(sub->app_cLoBnds[0], 2.0);
  EXPECT_EQ(sub->app_cUpBnds[0], 2.0);
  EXPECT_EQ(std::vector<int>(sub->app_jacIndexVars, sub->app_jacIndexVars + 3),
            (std::vector<int>{1, 3, 4}));
  EXPECT_GE(sub->app_xUpBnds[3], 1e20);  // infinite
  EXPECT_EQ(node->roundedPoint[1], 2.0);
  EXPECT_EQ(sub->mipVarTypes[1], OBX_VARTYPE_INTEGER);
  // The two distance columns must not be branched on, so they do not carry the integer type.
  EXPECT_EQ(sub->mipVarTypes[3], 0);
  std::vector<double> c;
  // The row holds as 2.4 - 0.4 + 0 = 2, and the objective is x3 + x4 = 0.4. The binary is 0.5 away
  // from its rounded value and adds nothing.
  EXPECT_EQ(evaluate({0.5, 2.4, 1.0, 0.4, 0.0}, &c), 0.4);
  EXPECT_DOUBLE_EQ(c[0], 2.0);
  EXPECT_EQ(jacobian(), (std::vector<double>{1, -1, 1}));
}

TEST_F(ReformulatedTest, MpecWithoutBinariesAddsNothingAndDeclaresNoPair) {
  build({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS});
  ASSERT_EQ(NODEinitMPEC(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, node), 1);
  OBX_context *sub = node->subContext;
  EXPECT_EQ(sub->app_n, 2);
  EXPECT_EQ(sub->app_m, 0);
  EXPECT_EQ(sub->app_numCompCons, 0);
}

TEST_F(ReformulatedTest, MpecPairsEachBinaryWithAPartner) {
  build({OBX_VARTYPE_INTEGER, OBX_VARTYPE_BINARY, OBX_VARTYPE_BINARY});
  ASSERT_EQ(NODEinitMPEC(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, node), 1);
  OBX_context *sub = node->subContext;
  // Two binaries add two partner columns and two rows: x1 + x3 = 1 and x2 + x4 = 1. The general
  // integer x0 gets neither.
  ASSERT_EQ(sub->app_n, 5);
  ASSERT_EQ(sub->app_m, 2);
  EXPECT_EQ(sub->app_cLoBnds[1], 1.0);
  EXPECT_EQ(sub->app_cUpBnds[1], 1.0);
  EXPECT_EQ(sub->app_xUpBnds[4], 1.0);
  ASSERT_EQ(sub->app_numCompCons, 2);
  // The second pair is x2 with x4. Complementarity lets one of them be nonzero at most, and their
  // sum of 1 then forces x2 to 0 or 1.
  EXPECT_EQ(sub->app_compConsIndex1[1], 2);
  EXPECT_EQ(sub->app_compConsIndex2[1], 4);
  std::vector<double> c;
  evaluate({0.0, 1.0, 0.0, 0.0, 1.0}, &c);
  EXPECT_EQ(c, (std::vector<double>{1.0, 1.0}));
}

TEST_F(ReformulatedTest, ElasticFormGivesOneSlackPerOneSidedRowAndTwoPerEquality) {
  build({OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS},
        {{{0}, {1}, 1.0, 1e20}, {{1}, {1}, -1e20, 4.0}, {{0, 1}, {1, 1}, 3.0, 3.0}});
  const int32_t values[2] = {2, 0};
  ASSERT_EQ(
      NODEinitFeasFixedInt(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, values, node), 1);
  OBX_context *sub = node->subContext;
  // The rows are x0 >= 1, x1 <= 4 and x0 + x1 = 3, so 1 + 1 + 2 slacks join the two variables.
  ASSERT_EQ(sub->app_n, 6);
  EXPECT_EQ(sub->app_m, 3);
  EXPECT_EQ(sub->app_xLoBnds[0], 2.0);
  EXPECT_EQ(sub->app_xUpBnds[0], 2.0);
  // The first four Jacobian entries are the user's own (1 + 1 + 2), and the slack entries follow
  // them in row order.
  EXPECT_EQ(std::vector<int>(sub->app_jacIndexCons + 4, sub->app_jacIndexCons + 8),
            (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(std::vector<int>(sub->app_jacIndexVars + 4, sub->app_jacIndexVars + 8),
            (std::vector<int>{2, 3, 4, 5}));
  const std::vector<double> jac = jacobian();
  // A slack with +1 lifts a row towards its lower bound and one with -1 brings it down to its
  // upper bound. The equality has both, the -1 first.
  EXPECT_EQ(std::vector<double>(jac.begin() + 4, jac.end()),
            (std::vector<double>{1, -1, -1, 1}));
  std::vector<double> c;
  // The objective is the slack sum 0.5 + 0.25 + 1 + 2 = 3.75; the user's x0 + x1 = 2 is left out.
  EXPECT_EQ(evaluate({2.0, 0.0, 0.5, 0.25, 1.0, 2.0}, &c), 3.75);
  EXPECT_EQ(node->feasSlack, 1);
  EXPECT_EQ(node->fixedInt, 1);
}

TEST_F(ReformulatedTest, ElasticFormWithoutInitialPointGivesNoStartPoint) {
  build({OBX_VARTYPE_INTEGER}, {{{0}, {1}, 1.0, 1e20}});
  // Set after the node exists but before the builder runs, which has to carry the setting over to
  // the sub-context.
  ctx->noInitialX = 1;
  const int32_t values[1] = {1};
  ASSERT_EQ(NODEinitFeasFixedInt(ctx, nullptr, minlp->xLoBnds, minlp->xUpBnds, values, node), 1);
  EXPECT_EQ(node->subContext->noInitialX, 1);
}

}  // namespace
