// EXIT messages of the return codes, continuous and mixed-integer columns.
#include <gtest/gtest.h>

#include <float.h>

#include <string>

#include "core/context.h"
#include "core/return_codes.h"
#include "support/test_support.h"

namespace {

// Second line of the message for an unknown code. The first literal is wrapped in a std::string
// because two plain literals cannot be joined with +.
const std::string kNotify = std::string("      Please notify ") + OMBRIX_SUPPORT_EMAIL + ".\n";

// One message to check: the context is prepared by setup, the code is printed, and text is the
// complete expected output.
struct ExitCase {
  const char *name;
  int code;
  // A plain function pointer, so the lambdas in the cases may not capture anything. They change
  // only the context they are given.
  void (*setup)(OBX_context *ctx);
  std::string text;
};

// For cases that depend on nothing but the code and the defaults of a new context.
void none(OBX_context *) {}

// Each case gets a context of its own, so the fields changed by one setup cannot affect the next.
// The context sends its output to the capture object of the same fixture.
class ExitTextTest : public ::testing::TestWithParam<ExitCase> {
 protected:
  void SetUp() override { ctx = OBX_new_puts(OutputCapture::callback, &out); }
  // Runs before the members are destroyed, so the capture object still exists if freeing the
  // context prints something.
  void TearDown() override { OBX_free(&ctx); }
  OBX_context *ctx = nullptr;
  OutputCapture out;
};

using ContinuousExitTest = ExitTextTest;
using MipExitTest = ExitTextTest;

TEST_P(ContinuousExitTest, PrintsText) {
  // Setup has to come before printing, since the wording is picked from the context fields as well
  // as from the code.
  GetParam().setup(ctx);
  printExitMessage(ctx, GetParam().code);
  // Compares everything captured since the context was created, so an extra line from any of the
  // calls would fail the case.
  EXPECT_EQ(out.text, GetParam().text);
}

// Same steps as for the continuous printer, but with the mixed-integer texts. A code can differ
// between the two: -403 is unknown there and means that all nodes have been explored here.
TEST_P(MipExitTest, PrintsText) {
  GetParam().setup(ctx);
  printMipExitMessage(ctx, GetParam().code);
  EXPECT_EQ(out.text, GetParam().text);
}

// Names the tests of both suites. A name has to be unique within its suite only, which is why
// linsolverFatal and internal can appear in both.
std::string caseName(const ::testing::TestParamInfo<ExitCase> &info) { return info.param.name; }

// Code 0 and several others have more than one text, so they are listed once for each state that
// changes the wording. For -101, one xtol iteration gives the short ending, while three add "for 3
// consecutive iterations". The ftol case prints the defaults of a new context, 1.000000e-15 and 5.
INSTANTIATE_TEST_SUITE_P(
    Codes, ContinuousExitTest,
    ::testing::Values(
        ExitCase{"locallyOptimal", 0, none, "EXIT: Locally optimal solution found.\n"},
        ExitCase{"optimalWhenConvex", 0, [](OBX_context *c) { c->isConvex = 1; },
                 "EXIT: Optimal solution found.\n"},
        ExitCase{"satisfactoryMinimize", 0,
                 [](OBX_context *c) {
                   // A reached fstopval takes precedence over convexity: isConvex is 1 as well,
                   // yet the text says satisfactory and not optimal. The limit is printed as
                   // 2.500000e+00.
                   c->fstopvalReached = 1;
                   c->isConvex = 1;
                   c->fstopval = 2.5;
                 },
                 "EXIT: Satisfactory solution found.\n"
                 "      The solution estimate is feasible with objective <= 2.500000e+00\n"},
        ExitCase{"satisfactoryMaximize", 0,
                 [](OBX_context *c) {
                   c->fstopvalReached = 1;
                   // A goal of 1 turns the comparison in the message from <= to >=.
                   c->app_objGoal = 1;
                   c->fstopval = -1;
                 },
                 "EXIT: Satisfactory solution found.\n"
                 "      The solution estimate is feasible with objective >= -1.000000e+00\n"},
        ExitCase{"multistartWithFiniteFstopval", 0,
                 [](OBX_context *c) {
                   // With multistart on and fstopval changed from its default, the message stays
                   // undecided between optimal and satisfactory, although fstopvalReached is set.
                   // The next case shows that multistart with the default fstopval keeps the
                   // ordinary text.
                   c->ms_enable = 1;
                   c->fstopval = 5;
                   c->fstopvalReached = 1;
                 },
                 "EXIT: Optimal or satisfactory solution found.\n"},
        ExitCase{"multistartDefaultFstopval", 0, [](OBX_context *c) { c->ms_enable = 1; },
                 "EXIT: Locally optimal solution found.\n"},
        ExitCase{"feasibleNotImprovable", -100, none,
                 "EXIT: Primal feasible solution estimate cannot be improved. It appears to be\n"
                 "      optimal, but desired accuracy in dual feasibility could not be achieved.\n"},
        ExitCase{"xtolOneIteration", -101, [](OBX_context *c) { c->xtolItersUsed = 1; },
                 "EXIT: Primal feasible solution; terminate because the relative change in\n"
                 "      solution estimate < xtol.\n"},
        ExitCase{"xtolSeveralIterations", -101, [](OBX_context *c) { c->xtolItersUsed = 3; },
                 "EXIT: Primal feasible solution; terminate because the relative change in\n"
                 "      solution estimate < xtol for 3 consecutive iterations.\n"},
        ExitCase{"ftol", -103, none,
                 "EXIT: Primal feasible solution; terminate because the relative change in\n"
                 "      the objective function < 1.000000e-15 for 5 consecutive feasible "
                 "iterations.\n"
                 "      Decrease ftol or increase ftol_iters to try for more accuracy.\n"},
        ExitCase{"infeasibleBeforePresolve", -200, none,
                 "EXIT: The problem is determined to be infeasible.\n"},
        ExitCase{"infeasibleConvex", -200,
                 [](OBX_context *c) {
                   // Code -200 has three texts. Before presolve is done the problem is simply
                   // called infeasible. Afterwards a convex problem is reported as determined to
                   // be infeasible, and otherwise the message speaks of local infeasibility and
                   // suggests multistart.
                   c->presolveDone = 1;
                   c->isConvex = 1;
                 },
                 "EXIT: Convergence to an infeasible point. The problem is determined\n"
                 "      to be infeasible.\n"},
        ExitCase{"infeasibleLocally", -200, [](OBX_context *c) { c->presolveDone = 1; },
                 "EXIT: Convergence to an infeasible point. Problem appears to be locally\n"
                 "      infeasible. If problem is believed to be feasible, try multistart \n"
                 "      to search for feasible points, or decrease infeastol.\n"},
        ExitCase{"infeasibleXtolOnce", -201, [](OBX_context *c) { c->xtolItersUsed = 1; },
                 "EXIT: Terminate at infeasible point because the relative change in solution\n"
                 "      estimate < xtol.\n"},
        ExitCase{"infeasibleNotImprovable", -202, none,
                 "EXIT: Current infeasible solution estimate cannot be improved. Problem may\n"
                 "      be locally infeasible. If problem is believed to be feasible, try\n"
                 "      multistart to search for feasible points.\n"},
        ExitCase{"multistartNoFeasible", -203, none,
                 "MULTISTART: No primal feasible point found.\n"},
        ExitCase{"unboundedLpActiveSet", -300,
                 [](OBX_context *c) {
                   // Both fields are needed for the short message. The next case sets the problem
                   // class alone and gets the longer text that mentions objrange.
                   c->problemClass = 1;
                   c->algorithmUsed = 3;
                 },
                 "EXIT: Problem appears to be unbounded.\n"},
        ExitCase{"unboundedGeneral", -300, [](OBX_context *c) { c->problemClass = 1; },
                 "EXIT: Problem appears to be unbounded. Iterate is feasible and objective\n"
                 "      magnitude > objrange.\n"},
        ExitCase{"timeLimitInfeasible", -411, none,
                 "EXIT: Time limit reached. Current point is infeasible.\n"},
        ExitCase{"mipCodeIsUnknown", -403, none,
                 "EXIT: Unknown termination code -403.\n" + kNotify},
        ExitCase{"outOfMemory", -503, none,
                 "EXIT: Not enough memory available to solve problem.\n"},
        ExitCase{"fileError", -505, none,
                 "EXIT: Fatal Error, OBX_RC = -505.  Please check the User Manual.\n"},
        ExitCase{"badOption", -521, none,
                 "EXIT: Fatal Error, OBX_RC = -521.  Please check the User Manual.\n"},
        ExitCase{"linsolverFatal", -522, none,
                 "EXIT: Unknown termination code -522.\n" + kNotify},
        ExitCase{"internal", -600, none,
                 std::string("EXIT: Internal Error.  Please notify ") + OMBRIX_SUPPORT_EMAIL +
                     ".\n"},
        ExitCase{"unlisted", -7, none, "EXIT: Unknown termination code -7.\n" + kNotify}),
    caseName);

// For code 0 the convexity field has three outcomes: 1 is optimal, an untouched field is optimal
// assuming convexity, and -1 is only satisfactory. Codes -100, -522 and -600 are recognised but
// have no wording of their own, so they share the "could not solve" text, while -530 falls through
// to the unknown one. The -101 text names MISQP although its case leaves mip_method alone.
INSTANTIATE_TEST_SUITE_P(
    Codes, MipExitTest,
    ::testing::Values(
        ExitCase{"optimalConvex", 0, [](OBX_context *c) { c->isConvex = 1; },
                 "EXIT: Optimal solution found.\n"},
        ExitCase{"optimalAssumingConvexity", 0, none,
                 "EXIT: Optimal solution found (assuming convexity).\n"},
        ExitCase{"satisfactoryNonConvex", 0, [](OBX_context *c) { c->isConvex = -1; },
                 "EXIT: Satisfactory solution found.\n"
                 "      The solution estimate is feasible and satisfies the optimality gap\n"
                 "      tolerance. Optimality not verified since model is non-convex.\n"},
        ExitCase{"misqpSatisfactory", 0,
                 [](OBX_context *c) {
                   // Method 3 selects the MISQP wording. Here a changed fstopval is enough for the
                   // objective limit to be printed; fstopvalReached is not set. The same method
                   // also changes the text of -200 and -413 in the cases below.
                   c->mip_method = 3;
                   c->fstopval = 1;
                 },
                 "EXIT: Satisfactory solution found.\n"
                 "      The solution estimate is feasible with objective <= 1.000000e+00\n"},
        ExitCase{"misqpXtol", -101, [](OBX_context *c) { c->xtolItersUsed = 1; },
                 "EXIT: MISQP converged to a feasible solution estimate; terminate because the\n"
                 "      relative change in solution estimate < xtol.\n"},
        ExitCase{"infeasible", -201, none, "EXIT: Problem appears to be infeasible.\n"},
        ExitCase{"misqpInfeasible", -200, [](OBX_context *c) { c->mip_method = 3; },
                 "EXIT: MISQP algorithm completed. No integer feasible point found.\n"},
        ExitCase{"allNodesExplored", -403, none,
                 "EXIT: All nodes have been explored. Integer feasible point found.\n"},
        ExitCase{"misqpCompleted", -413, [](OBX_context *c) { c->mip_method = 3; },
                 "EXIT: MISQP algorithm completed. No integer feasible point found.\n"},
        ExitCase{"firstIncumbent", -404, none,
                 "EXIT: Terminating at first integer feasible point.\n"},
        ExitCase{"nodeLimit", -416, none,
                 "EXIT: Node limit reached. No integer feasible point found.\n"},
        ExitCase{"userStop", -504, none, "EXIT: Termination by user.\n"},
        ExitCase{"notImprovable", -100, none,
                 "EXIT: Termination code -100.\n      Ombrix could not solve the problem.\n"},
        ExitCase{"linsolverFatal", -522, none,
                 "EXIT: Termination code -522.\n      Ombrix could not solve the problem.\n"},
        ExitCase{"internal", -600, none,
                 "EXIT: Termination code -600.\n      Ombrix could not solve the problem.\n"},
        ExitCase{"neverProduced", -530, none,
                 "EXIT: Unknown termination code -530.\n" + kNotify}),
    caseName);

}  // namespace
