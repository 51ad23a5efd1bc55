// The return-code table against the header's constants, the EXIT printers and the committed page.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/return_code_reference.h"
#include "core/return_code_table.h"
#include "core/return_codes.h"
#include "ombrix.h"
#include "support/test_support.h"

namespace {

// The committed page is what the build writes (rebuild and copy build/<config>/return-codes.md
// over docs/return-codes.md after changing the table or an EXIT text).
TEST(ReturnCodeReference, CommittedPageMatchesTheTable) {
  const std::string committed = readFile(OMBRIX_TEST_DATA_DIR "/../../docs/return-codes.md");
  // Stops at an empty page, so that this case is not reported as a page that is merely out of
  // date.
  ASSERT_FALSE(committed.empty());
  // Compares inside EXPECT_TRUE so that a failure shows the instruction below and not two whole
  // pages.
  EXPECT_TRUE(committed == returnCodesReferenceMarkdown())
      << "docs/return-codes.md is out of date: copy the return-codes.md the build writes over it";
}

// Pairs the value of a constant with its spelling. The # operator takes the argument as written,
// so CONSTANT(OBX_RC_OPTIMAL) gives the value and the text "OBX_RC_OPTIMAL".
#define CONSTANT(c) {c, #c}
// Kept by hand: a new return code needs an entry here as well as its row in the table, or the size
// check in the next test fails.
const struct {
  int code;
  const char *name;
} kHeaderConstants[] = {
    CONSTANT(OBX_RC_OPTIMAL), CONSTANT(OBX_RC_NEAR_OPT), CONSTANT(OBX_RC_FEAS_XTOL),
    CONSTANT(OBX_RC_FEAS_NO_IMPROVE), CONSTANT(OBX_RC_FEAS_FTOL), CONSTANT(OBX_RC_INFEASIBLE),
    CONSTANT(OBX_RC_INFEAS_XTOL), CONSTANT(OBX_RC_INFEAS_NO_IMPROVE),
    CONSTANT(OBX_RC_INFEAS_MULTISTART), CONSTANT(OBX_RC_INFEASIBLE_CON_BOUNDS),
    CONSTANT(OBX_RC_INFEASIBLE_VAR_BOUNDS), CONSTANT(OBX_RC_UNBOUNDED),
    CONSTANT(OBX_RC_UNBOUNDED_OR_INFEAS), CONSTANT(OBX_RC_ITER_LIMIT_FEAS),
    CONSTANT(OBX_RC_TIME_LIMIT_FEAS), CONSTANT(OBX_RC_FEVAL_LIMIT_FEAS),
    CONSTANT(OBX_RC_MIP_EXH_FEAS), CONSTANT(OBX_RC_MIP_TERM_FEAS),
    CONSTANT(OBX_RC_MIP_SOLVE_LIMIT_FEAS), CONSTANT(OBX_RC_MIP_NODE_LIMIT_FEAS),
    CONSTANT(OBX_RC_ITER_LIMIT_INFEAS), CONSTANT(OBX_RC_TIME_LIMIT_INFEAS),
    CONSTANT(OBX_RC_FEVAL_LIMIT_INFEAS), CONSTANT(OBX_RC_MIP_EXH_INFEAS),
    CONSTANT(OBX_RC_MIP_SOLVE_LIMIT_INFEAS), CONSTANT(OBX_RC_MIP_NODE_LIMIT_INFEAS),
    CONSTANT(OBX_RC_CALLBACK_ERR), CONSTANT(OBX_RC_LP_SOLVER_ERR), CONSTANT(OBX_RC_EVAL_ERR),
    CONSTANT(OBX_RC_OUT_OF_MEMORY), CONSTANT(OBX_RC_USER_TERMINATION),
    CONSTANT(OBX_RC_FILE_ERROR), CONSTANT(OBX_RC_BAD_PROBLEM_SIZE),
    CONSTANT(OBX_RC_BAD_CONSTRAINTS), CONSTANT(OBX_RC_BAD_JACOBIAN), CONSTANT(OBX_RC_BAD_HESSIAN),
    CONSTANT(OBX_RC_BAD_CON_INDEX), CONSTANT(OBX_RC_BAD_JAC_INDEX),
    CONSTANT(OBX_RC_BAD_HESS_INDEX), CONSTANT(OBX_RC_BAD_CON_BOUNDS),
    CONSTANT(OBX_RC_BAD_VAR_BOUNDS), CONSTANT(OBX_RC_CALL_REFUSED), CONSTANT(OBX_RC_BAD_CONTEXT),
    CONSTANT(OBX_RC_NULL_ARGUMENT), CONSTANT(OBX_RC_BAD_PARAM), CONSTANT(OBX_RC_LINSOLVER_FATAL),
    CONSTANT(OBX_RC_DERIV_CHECK_FAILED), CONSTANT(OBX_RC_DERIV_CHECK_TERMINATE),
    CONSTANT(OBX_RC_TUNER_TOO_MANY), CONSTANT(OBX_RC_NEGATIVE_COUNT),
    CONSTANT(OBX_RC_BAD_VAR_TYPE), CONSTANT(OBX_RC_BAD_VAR_INDEX), CONSTANT(OBX_RC_BAD_OBJECTIVE),
    CONSTANT(OBX_RC_BAD_RESIDUALS), CONSTANT(OBX_RC_BAD_RSD_INDEX),
    CONSTANT(OBX_RC_INTERNAL_ERROR),
};

TEST(ReturnCodeReference, EveryHeaderConstantIsOneRowOfTheTable) {
  std::set<int> codes;
  for (const auto &c : kHeaderConstants) {
    const ReturnCodeInfo *row = findReturnCode(c.code);
    // Has to be an ASSERT, since the row is dereferenced on the next line.
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_STREQ(row->name, c.name);
    // The second member of the result is false when the code was already in the set, that is, when
    // two constants share a value.
    EXPECT_TRUE(codes.insert(c.code).second) << "two constants for " << c.code;
  }
  // Completes the match in the other direction. The constants are distinct and each has a row, so
  // equal sizes mean that the table holds no row beyond them.
  EXPECT_EQ(codes.size(), numReturnCodes);
}

// A code that either final report prints a text of its own for is in the table. The fatal-error
// line covers -505 to -521, of which -518 to -520 are never returned.
TEST(ReturnCodeReference, EveryCodeWithAnExitTextIsInTheTable) {
  // Declared before the context and still alive when the context is freed, because the callback
  // writes into it.
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  ASSERT_NE(ctx, nullptr);
  for (int code = -700; code <= 0; code++) {
    if (code >= -520 && code <= -518) continue;
    // The captured text accumulates, so it is emptied before each printer. Otherwise one unknown
    // code would make the following ones look unknown too.
    out.text.clear();
    printExitMessage(ctx, code);
    const bool continuousKnows = out.text.find("Unknown termination code") == std::string::npos;
    out.text.clear();
    printMipExitMessage(ctx, code);
    const bool mipKnows = out.text.find("Unknown termination code") == std::string::npos;
    // One printer knowing the code is enough. For example, -403 and -522 are unknown to the
    // continuous printer but not to the mixed-integer one, so both need a row; -530 is unknown to
    // the latter as well. The check works both ways: a row without any text fails too.
    EXPECT_EQ(continuousKnows || mipKnows, findReturnCode(code) != nullptr) << code;
  }
  OBX_free(&ctx);
}

}  // namespace
