// Node lines of the serial branch and bound: the forms by status and kind, the output interval
// and the negative-gap warning.
#include <gtest/gtest.h>

#include <string>

#include "minlp_fixture.h"
#include "mip/minlp_bb.h"
#include "mip/node.h"
#include "mip/tree.h"

namespace {

// Prepares a branch and bound whose tree holds just its root, with fixed numbers for the printed
// columns: the node count 3 opens each expected line and the root bound 1.5 closes it. The tests
// can then call the line printer directly, without solving anything.
class NodeLineFixture {
 public:
  // The tree is stored in minlp before the branch and bound is created from it. The caller
  // releases the result with MINLPbbFree.
  static MINLPbb *make(OBX_context *ctx, MINLPdata *minlp, int interval) {
    ctx->mip_outlevel = 1;
    ctx->mip_outinterval = interval;
    ctx->mip_branchrule = 1;
    minlp->tree = MINLPtreeCreate(ctx, kSelectDepthFirst, 0, nullptr, 0, 0, 0, 1, 0);
    NODEsetBound(MINLPtreeRoot(minlp->tree), 1.5);
    minlp->numNodes = 3;
    return MINLPbbCreate(ctx, 0, nullptr, minlp, minlp->tree, nullptr, nullptr, minlp->xLoBnds,
                         minlp->xUpBnds);
  }
};

// One call of the printer and the exact text it must give, trailing blanks included.
struct LineCase {
  std::string name;
  int iinf;
  int status;
  int kind;
  std::string line;
};

using NodeLineTest = MinlpParamTest<LineCase>;

TEST_P(NodeLineTest, Form) {
  const LineCase &p = GetParam();
  define({OBX_VARTYPE_INTEGER});
  MINLPbb *bb = NodeLineFixture::make(ctx, minlp, 1);
  // Drops anything written during the setup, so the comparison sees the node line alone.
  out.text.clear();
  MINLPbbPrintNode(bb, p.iinf, p.status, p.kind, 2.25);
  EXPECT_EQ(out.text, p.line);
  MINLPbbFree(bb, ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NodeLineTest,
    ::testing::Values(
        LineCase{"Open", 2, 0, kLineOpen,
                 "       3       0       2    2.250000e+00       1.500000e+00                \n"},
        LineCase{"FeasibleMark", 0, -100, kLineFeasible,
                 "*      3       0       0    2.250000e+00  f    1.500000e+00                \n"},
        LineCase{"PrunedWithoutIinf", -1, 0, kLinePruned,
                 "       3       0            2.250000e+00 pr    1.500000e+00                \n"},
        LineCase{"Infeasible", -1, -200, kLinePruned,
                 "       3       0             INFEASIBLE  pr    1.500000e+00                 \n"},
        LineCase{"Unbounded", -1, -300, kLineOpen,
                 "       3       0              UNBOUNDED        1.500000e+00                 \n"},
        LineCase{"NoRelaxation", -1, -999, kLineOpen,
                 "       3       0            NORELAX -999       1.500000e+00                 \n"},
        LineCase{"Failed", -1, -505, 7,
                 "       3       0             FAILED -505 ??    1.500000e+00                 \n"}),
    [](const auto &info) { return info.param.name; });

using NodeLineRuleTest = MinlpTest;

TEST_F(NodeLineRuleTest, IntervalKeepsIntegralAndLastLines) {
  define({OBX_VARTYPE_INTEGER});
  MINLPbb *bb = NodeLineFixture::make(ctx, minlp, 10);
  out.text.clear();
  MINLPbbPrintNode(bb, 2, 0, kLineOpen, 2.0);
  // With an interval of 10 and the node count at 3, an ordinary open line is held back.
  EXPECT_EQ(out.text, "");
  MINLPbbPrintNode(bb, 0, 0, kLineFeasible, 2.0);
  MINLPbbPrintNode(bb, 2, 0, kLineLast, 2.0);
  // Both lines pass in spite of the interval, each through a single call of the output routine.
  EXPECT_EQ(out.calls, 2);
  // Output level 0 silences even the feasible line that the interval let through.
  ctx->mip_outlevel = 0;
  out.text.clear();
  MINLPbbPrintNode(bb, 0, 0, kLineFeasible, 2.0);
  EXPECT_EQ(out.text, "");
  MINLPbbFree(bb, ctx);
}

TEST_F(NodeLineRuleTest, NegativeGapWarning) {
  define({OBX_VARTYPE_INTEGER});
  MINLPbb *bb = NodeLineFixture::make(ctx, minlp, 1);
  minlp->haveIncumbent = 1;
  // The incumbent 1.75 less the root bound 1.5 gives the gap of 0.25.
  minlp->incumbentObj = 1.75;  // gap 0.25
  // Together with the gap this is 0.25 - 0.5 = -0.25, below zero, so the warning appears. The
  // later value -0.2 leaves 0.05 and no warning.
  ctx->mip_opt_gap_abs = -0.5;
  out.text.clear();
  MINLPbbPrintNode(bb, 1, 0, kLineOpen, 2.0);
  EXPECT_NE(out.text.find("  WARNING -- optimality gap is negative\n"), std::string::npos);
  ctx->mip_opt_gap_abs = -0.2;
  out.text.clear();
  MINLPbbPrintNode(bb, 1, 0, kLineOpen, 2.0);
  EXPECT_EQ(out.text.find("WARNING"), std::string::npos);
  MINLPbbFree(bb, ctx);
}

}  // namespace
