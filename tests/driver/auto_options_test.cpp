// AUTO resolution on a context whose problem class and sizes are set directly, and the report
// of the choices.
#include <gtest/gtest.h>

#include <string>

#include "driver/auto_options.h"
#include "support/test_support.h"

namespace {

// Values in effect as the set-up copies them from default options.
struct Choice {
  // The order of the fields matters, because one test fills the struct by position. AUTO is -1 for
  // the four integer options where 0 is itself a possible result, and 0 for the others.
  int32_t algorithm = 0, barMurule = 0, barInitpt = 0, barPenaltyrule = 0, barPenaltycons = -1;
  int32_t maxit = 0, linsolver = 0, barSwitchrule = -1, actQpalg = 0, linesearch = 0;
  int32_t xtolIters = 0, barMaxcorrectors = -1, barDirectinterval = -1;
  double barInitmu = 0.0, barSlackboundpush = 0.0;
};

// resolveAutoOptions reads the problem class from the context and overwrites the Choice fields in
// place through pointers. A second resolve in one test therefore starts from the first one's
// results unless c is reset.
class AutoOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    ASSERT_NE(ctx, nullptr);
    // The Hessian option counts as already decided and steers other choices, while the three
    // values set to -1 below are still open and are filled in by the resolution.
    ctx->hessoptUsed = 1;
    ctx->barLinsysUsed = -1;
    ctx->restartsUsed = -1;
    ctx->ncvxQcqpInitUsed = -1;
  }
  void TearDown() override { OBX_free(&ctx); }
  // A constrained nonlinear problem with n + m = size.
  void sized(int32_t size) {
    // One of the size is taken by the single constraint, so 5000 means 4999 variables and one
    // inequality.
    ctx->n = size - 1;
    ctx->m = 1;
    ctx->numIneqCons = 1;
  }
  void resolve() {
    resolveAutoOptions(ctx, &c.algorithm, &c.barMurule, &c.barInitpt, &c.barPenaltyrule,
                       &c.barPenaltycons, &c.maxit, &c.linsolver, &c.barSwitchrule, &c.actQpalg,
                       &c.linesearch, &c.xtolIters, &c.barInitmu, &c.barMaxcorrectors,
                       &c.barDirectinterval, &c.barSlackboundpush);
  }
  OutputCapture out;
  OBX_context *ctx = nullptr;
  Choice c;
};

// Linear solver and iteration limit by size and kind of context.
struct SizeCase {
  const char *name;
  int32_t size;
  int32_t mipNode;
  int32_t algorithm;  // value in effect before resolution
  int32_t linsolver;
  int32_t maxit;
};

class LinsolverChoiceTest : public AutoOptionsTest,
                            public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LinsolverChoiceTest, BySize) {
  const SizeCase &p = GetParam();
  sized(p.size);
  ctx->isMipNodeSub = p.mipNode;
  c.algorithm = p.algorithm;
  resolve();
  EXPECT_EQ(c.linsolver, p.linsolver);
  EXPECT_EQ(c.maxit, p.maxit);
  // Only AUTO is replaced, here by 1; an algorithm chosen beforehand is left as it is.
  EXPECT_EQ(c.algorithm, p.algorithm == 0 ? 1 : p.algorithm);
}

// The pairs sit on both sides of each limit: 4999 gives solver 2 and 5000 gives 5, while in a node
// 1999 gives 4 and 2000 gives 2. Algorithms 2 and 3 get solver 4 at size 9000, where algorithm 1
// is past its limit for 5. The node flag alone lowers the iteration limit from 10000 to 3000.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinsolverChoiceTest,
    ::testing::Values(SizeCase{"HybridBelow5000", 4999, 0, 0, 2, 10000},
                      SizeCase{"Ma57From5000", 5000, 0, 0, 5, 10000},
                      SizeCase{"NodeBelow2000", 1999, 1, 0, 4, 3000},
                      SizeCase{"NodeFrom2000", 2000, 1, 0, 2, 3000},
                      SizeCase{"InteriorCg", 9000, 0, 2, 4, 10000},
                      SizeCase{"ActiveSet", 9000, 0, 3, 4, 10000}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

TEST_F(AutoOptionsTest, UnconstrainedProblem) {
  ctx->n = 3;
  ctx->isUnconstrained = 1;
  resolve();
  EXPECT_EQ(c.algorithm, 1);
  EXPECT_EQ(c.barSwitchrule, 0);
  EXPECT_EQ(c.linesearch, 2);
  EXPECT_EQ(c.barPenaltycons, 0);
  EXPECT_EQ(c.xtolIters, 3);
  EXPECT_EQ(c.barDirectinterval, 10);
  EXPECT_EQ(c.barInitmu, 0.1);
  EXPECT_EQ(ctx->restartsUsed, 2);
  EXPECT_EQ(ctx->barLinsysUsed, 1);
  EXPECT_EQ(ctx->ncvxQcqpInitUsed, 0);
}

TEST_F(AutoOptionsTest, HessianProductsChooseInteriorCg) {
  sized(10);
  // The only departure from a plain constrained problem, for which the algorithm would resolve to
  // 1.
  ctx->hessoptUsed = 5;
  resolve();
  EXPECT_EQ(c.algorithm, 2);
  EXPECT_EQ(c.barMurule, 1);
  EXPECT_EQ(c.barMaxcorrectors, 0);  // rule 1 with bar_maxcorrectors AUTO
}

TEST_F(AutoOptionsTest, ConvexQpWithBoundsGetsItsOwnStart) {
  sized(10);
  ctx->isQP = 1;
  ctx->isConvex = 1;
  resolve();
  EXPECT_EQ(c.algorithm, 1);
  EXPECT_EQ(c.barInitpt, 1);
  EXPECT_EQ(c.barMurule, 4);
  EXPECT_EQ(c.barDirectinterval, 0);
  EXPECT_EQ(c.barMaxcorrectors, 5);
}

TEST_F(AutoOptionsTest, StopsBeforeTheLaterChoicesWhenTheCoreIsSet) {
  sized(10);
  // By position, everything is set except linesearch (0) and barMaxcorrectors (-1). Both still
  // hold AUTO after the call, which shows that the resolution returned before reaching them.
  c = Choice{1, 4, 3, 2, 0, 100, 5, 2, 1, 0, 3, -1, 10, 0.1, 0.1};
  resolve();
  EXPECT_EQ(c.linesearch, 0);
  EXPECT_EQ(c.barMaxcorrectors, -1);
}

TEST_F(AutoOptionsTest, PenaltyConstraintsResolvedUnderSwitchRuleTwoBecomeZero) {
  sized(10);
  ctx->moreEqThanVars = 1;
  ctx->bar_penaltycons = -1;
  // First pass: switch rule 2 is given and only the penalty option is open, so it becomes 0. In
  // the second pass both are open and come out as 0 and 2.
  c.barSwitchrule = 2;
  resolve();
  EXPECT_EQ(c.barPenaltycons, 0);
  // Without the reset the 0 from the first pass would count as a given value and not be resolved
  // again.
  c = Choice{};
  resolve();
  EXPECT_EQ(c.barSwitchrule, 0);
  EXPECT_EQ(c.barPenaltycons, 2);
}

// Its address only has to be non-null; the test looks at the warning and at the solver chosen
// instead.
void unusedLinsolver() {}

TEST_F(AutoOptionsTest, LinearSolverCallbackWarnsOutsideTheInteriorPointAlgorithms) {
  sized(10);
  ctx->outlev = 1;
  ctx->linsolverCallback = unusedLinsolver;
  c.algorithm = 3;
  resolve();
  EXPECT_EQ(out.text,
            "WARNING: linear solver callback option not yet available for this algorithm choice.\n"
            "         Using internal linear solver.\n");
  EXPECT_EQ(c.linsolver, 4);
  // The capture appends, so the first warning must go before the silent case is checked. There the
  // algorithm resolves to 1, which brings no warning.
  out.text.clear();
  c = Choice{};
  resolve();
  EXPECT_EQ(out.text, "");
}

TEST_F(AutoOptionsTest, ReportListsTheAutoOptionsAtLevelFour) {
  ctx->outlev = 4;
  ctx->honorbndsUsed = 2;
  // The arguments run algorithm, murule, initpt, penaltyrule, penaltycons, linsolver, switchrule,
  // act_qpalg, linesearch, but the lines come out in alphabetical order. hessopt and honorbnds are
  // read from the context. act_qpalg is passed as 1 and yet not listed, as algorithm 1 is not the
  // active-set one.
  printAutoOptionChoices(ctx, 1, 4, 3, 2, 0, 2, 2, 1, 1);
  EXPECT_EQ(out.text,
            "Ombrix changing algorithm from AUTO to 1.\n"
            "Ombrix changing bar_initpt from AUTO to 3.\n"
            "Ombrix changing bar_murule from AUTO to 4.\n"
            "Ombrix changing bar_penaltycons from AUTO to 0.\n"
            "Ombrix changing bar_penaltyrule from AUTO to 2.\n"
            "Ombrix changing bar_switchrule from AUTO to 2.\n"
            "Ombrix changing hessopt from AUTO to 1.\n"
            "Ombrix changing honorbnds from AUTO to 2.\n"
            "Ombrix changing linesearch from AUTO to 1.\n"
            "Ombrix changing linsolver from AUTO to 2.\n");
  out.text.clear();
  // Two separate ways to silence the report: a level below 4, and quietSetup at level 4. Both
  // calls write to the same capture, which must stay empty.
  ctx->outlev = 3;
  printAutoOptionChoices(ctx, 1, 4, 3, 2, 0, 2, 2, 1, 1);
  ctx->outlev = 4;
  ctx->quietSetup = 1;
  printAutoOptionChoices(ctx, 1, 4, 3, 2, 0, 2, 2, 1, 1);
  EXPECT_EQ(out.text, "");
}

TEST_F(AutoOptionsTest, ReportForActiveSetAndInternalSolver) {
  ctx->outlev = 4;
  // Options given a definite value here produce no line. The barrier options are still AUTO, but
  // are left out for algorithm 3. A linsolver of 1 is reported as INTERNAL, not AUTO, with the
  // solver that replaced it.
  ctx->algorithm = 3;
  ctx->hessopt = 1;
  ctx->honorbnds = 0;
  ctx->linesearch = 1;
  ctx->linsolver = 1;
  printAutoOptionChoices(ctx, 3, 0, 0, 0, -1, 4, -1, 2, 1);
  EXPECT_EQ(out.text,
            "Ombrix changing act_qpalg from AUTO to 2.\n"
            "Ombrix changing linsolver from INTERNAL to 4.\n");
}

}  // namespace
