// The further callbacks: their setters and the call of the application's linear solver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/user_callbacks.h"
#include "core/error_exit.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Fits the new-point, multistart-process and MIP-node setters alike, as all three take this
// signature.
int newpt(OB_context *, const double *, const double *, void *) { return 0; }
int initpt(OB_context *, int, double *, double *, void *) { return 0; }

// Covers a context without variables and one marked as solved. Passing null clears both the
// routine and the user pointer stored with it.
TEST(CallbackSetters, StoreRoutineAndUserPointerInAnyState) {
  ModelContext h;
  int user = 0;
  // No variable exists yet.
  EXPECT_EQ(OB_set_newpt_callback(h, newpt, &user), 0);
  EXPECT_EQ(OB_set_ms_process_callback(h, newpt, &user), 0);
  EXPECT_EQ(OB_set_ms_initpt_callback(h, initpt, &user), 0);
  EXPECT_EQ(OB_set_mip_node_callback(h, newpt, &user), 0);
  EXPECT_EQ(newptRoutine(h), newpt);
  EXPECT_EQ(msProcessRoutine(h), newpt);
  EXPECT_EQ(msInitptRoutine(h), initpt);
  EXPECT_EQ(mipNodeRoutine(h), newpt);
  EXPECT_EQ(h->newptUserParams, &user);
  EXPECT_EQ(h->msInitptUserParams, &user);
  h.markSolved();
  EXPECT_EQ(OB_set_newpt_callback(h, nullptr, nullptr), 0);
  EXPECT_EQ(newptRoutine(h), nullptr);
  EXPECT_EQ(h->newptUserParams, nullptr);
  EXPECT_EQ(OB_set_linsolver_callback(nullptr, nullptr, nullptr), -516);
}

// The routine installed here replaces the context's own capture, so the message lands in "mine"
// and takeOutput() is empty at the end. The bad size also causes the error state in which the
// setters are then tried; the refused call leaves "mine" in place.
TEST(CallbackSetters, OutputRoutineReceivesItsUserPointer) {
  ModelContext h;
  OutputCapture mine;
  ASSERT_EQ(OB_set_puts_callback(h, OutputCapture::callback, &mine), 0);
  EXPECT_EQ(OB_add_vars(h, -1, nullptr), -526);
  EXPECT_EQ(mine.text, "ERROR: OB_add_vars given a bad problem size.\n");
  // In the error state the setters are refused.
  EXPECT_EQ(OB_set_puts_callback(h, nullptr, nullptr), -515);
  EXPECT_EQ(OB_set_linsolver_callback(h, nullptr, nullptr), -515);
  EXPECT_EQ(h.takeOutput(), "");
}

// What the linear-solver routine saw, and what it answers.
struct Solver {
  // Returned by the routine as it is, in whatever phase it is called.
  int code = 0;
  int negeig = -1;  // left as given when negative
  // These are shallow copies whose array pointers still point at the caller's data, so the tests
  // check them for null and read the contents from the two vectors below.
  std::vector<LinsolverRequest> requests;
  std::vector<int64_t> rowStarts;
  std::vector<int> indexes;
  // Cleared if a solution array arrives with a nonzero entry; it also stays true when no solution
  // array was passed.
  bool solutionZeroed = true;
};

// Records the request before answering it, so that the tests can inspect even the calls it makes
// fail.
int solverRoutine(OB_context *, const LinsolverRequest *req, LinsolverResult *res, void *user) {
  Solver *s = static_cast<Solver *>(user);
  s->requests.push_back(*req);
  // The arrays are null in phases 0 and 4, and reading them there would crash the routine.
  if (req->rowStart) {
    // There are n + 1 row starts, and with 0-based rows the last one is also the number of indexes
    // to copy.
    s->rowStarts.assign(req->rowStart, req->rowStart + req->n + 1);
    s->indexes.assign(req->indexes, req->indexes + req->rowStart[req->n]);
  }
  if (s->negeig >= 0) res->negeig = s->negeig;
  if (res->solution) {
    for (int i = 0; i < res->n; i++) {
      if (res->solution[i] != 0.0) s->solutionZeroed = false;
      // Twice the solution of the diagonal system: 2 * 1 / 4 and 2 * 2 / 8, so both entries are
      // 0.5, whereas the true solution is 0.25 in each.
      res->solution[i] = 2.0 * req->rhs[i] / req->values[req->rowStart[i]];
    }
  }
  return s->code;
}

// A diagonal system of 2 rows kept with 1-based rows (1, 2, 3) and columns (1, 2).
class LinsolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_set_linsolver_callback(h, solverRoutine, &solver), 0);
    h->algorithmUsed = 1;
  }
  // Fixes the system id at 1 and passes 2 rows and 2 nonzeros; a test varies the phase and, where
  // it needs them, the two outputs.
  int call(int phase, int32_t *negeig = nullptr, double *solution = nullptr) {
    return callLinsolverCallback(h, 1, phase, 2, 2, cols.data(), rows.data(), values.data(),
                                 rhs.data(), negeig, solution);
  }
  // The routine sees 0-based arrays, but whatever the outcome of the call the caller's own must be
  // 1-based again, or its next use of them would be off by one.
  void expectCallersArrays() const {
    EXPECT_EQ(rows, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(cols, (std::vector<int32_t>{1, 2}));
  }
  ModelContext h;
  Solver solver;
  std::vector<int64_t> rows = {1, 2, 3};
  std::vector<int32_t> cols = {1, 2};
  std::vector<double> values = {4.0, 8.0};
  std::vector<double> rhs = {1.0, 2.0};
};

// Pairs the answer of the routine with the code that callLinsolverCallback() must make of it.
struct ShiftCase {
  const char *name;
  int phase;
  int code;
  int expected;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LinsolverShift : public LinsolverTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(LinsolverShift, RoutineSeesZeroBasedRowsAndTheCallerGetsItsArraysBack) {
  solver.code = GetParam().code;
  // A valid count, so that the factorization cases turn on the code of the routine alone.
  solver.negeig = 0;
  int32_t negeig = -7;
  double solution[2] = {9.0, 9.0};
  EXPECT_EQ(call(GetParam().phase, &negeig, solution), GetParam().expected);
  EXPECT_EQ(solver.rowStarts, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(solver.indexes, (std::vector<int>{0, 1}));
  expectCallersArrays();
}

// The code -522 passes through from the analysis phase; the other failures, -1, -3 and -9, all
// come back as -500.
INSTANTIATE_TEST_SUITE_P(
    Phases, LinsolverShift,
    ::testing::Values(ShiftCase{"Analyse", 1, 0, 0}, ShiftCase{"Factorize", 2, 0, 0},
                      ShiftCase{"Solve", 3, 0, 0}, ShiftCase{"AnalyseFails", 1, -1, -500},
                      ShiftCase{"AnalyseDeclined", 1, -522, -522},
                      ShiftCase{"FactorizeFails", 2, -3, -500}, ShiftCase{"SolveFails", 3, -9, -500}),
    [](const ::testing::TestParamInfo<ShiftCase> &info) { return info.param.name; });

// Runs phases 0, 2, 3 and 4 in turn, so requests[0] to requests[3] belong to them in that order.
// The matrix is passed for factorizing and solving, the right-hand side for solving, and no arrays
// in the first and last phase.
TEST_F(LinsolverTest, RequestFieldsOfEachPhase) {
  int32_t negeig = -1;
  double solution[2] = {};
  ASSERT_EQ(call(0), 0);
  solver.negeig = 3;
  ASSERT_EQ(call(2, &negeig), 0);
  EXPECT_EQ(negeig, 3);
  ASSERT_EQ(call(3, nullptr, solution), 0);
  ASSERT_EQ(call(4), 0);
  ASSERT_EQ(solver.requests.size(), 4u);
  const LinsolverRequest &init = solver.requests[0];
  EXPECT_EQ(init.phase, 0);
  EXPECT_EQ(init.linsysID, 1);
  EXPECT_EQ(init.n, 2);
  EXPECT_EQ(init.nnz, 2);
  EXPECT_EQ(init.threadID, 0);
  EXPECT_TRUE(init.rowStart == nullptr && init.indexes == nullptr && init.values == nullptr &&
              init.rhs == nullptr);
  EXPECT_TRUE(solver.requests[1].values != nullptr && solver.requests[1].rhs == nullptr);
  EXPECT_TRUE(solver.requests[2].values != nullptr && solver.requests[2].rhs != nullptr);
  EXPECT_TRUE(solver.requests[3].rowStart == nullptr);
  EXPECT_TRUE(solver.solutionZeroed);
  EXPECT_EQ(solution[0], 0.5);
  EXPECT_EQ(solution[1], 0.5);
  EXPECT_EQ(h.takeOutput(), "");
}

// The same -522 means different things by phase. In the analysis it is a warning and the built-in
// solver takes over; in phases 3 and 4 it is an error and becomes -500. The context's returnCode
// stays 0 throughout, so the failure travels in the result of the call.
TEST_F(LinsolverTest, DeclinedAnalysisFallsBackToTheBuiltInSolver) {
  solver.code = -522;
  EXPECT_EQ(call(1), -522);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: User routine for linsolver_callback returned -522.\n"
            "         Using Ombrix internal linear solver for this system.\n");
  double solution[2] = {};
  EXPECT_EQ(call(3, nullptr, solution), -500);
  EXPECT_EQ(h.takeOutput(), "ERROR: User routine for linsolver_callback returned -522.\n");
  EXPECT_EQ(call(4), -500);
  EXPECT_EQ(h.takeOutput(), "ERROR: User routine for linsolver_callback returned -522.\n");
  EXPECT_EQ(h->returnCode, 0);
}

TEST_F(LinsolverTest, FailureInTheArrayFreePhasesIsACallbackError) {
  solver.code = -1;
  EXPECT_EQ(call(0), -500);
  EXPECT_EQ(call(4), -500);
  EXPECT_EQ(solver.requests.size(), 2u);
  EXPECT_EQ(h->returnCode, 0);
}

// The routine leaves the count as it was given. Algorithm 2 accepts that and algorithm 4 refuses
// it, yet in both cases the caller's variable goes from 5 to 0; the 5 is there to show that it is
// overwritten.
TEST_F(LinsolverTest, NegativeEigenvalueCountIsRequiredOnlyWhereInertiaIsTested) {
  int32_t negeig = 5;
  h->algorithmUsed = 2;
  EXPECT_EQ(call(2, &negeig), 0);
  EXPECT_EQ(negeig, 0);
  EXPECT_EQ(h.takeOutput(), "");
  h->algorithmUsed = 4;
  negeig = 5;
  EXPECT_EQ(call(2, &negeig), -500);
  EXPECT_EQ(negeig, 0);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: User routine for linsolver callback requires\n"
            "       non-negative 'negeig' value for factorization phase\n"
            "       when using algorithm=4.\n");
}

// Clearing the routine is allowed, and the missing one is reported when a phase is called.
TEST_F(LinsolverTest, MissingRoutineLeavesTheArraysAsTheyWere) {
  ASSERT_EQ(OB_set_linsolver_callback(h, nullptr, nullptr), 0);
  EXPECT_EQ(call(1), -500);
  EXPECT_EQ(h.takeOutput(), "ERROR: User routine for linsolver callback undefined.\n");
  expectCallersArrays();
}

TEST_F(LinsolverTest, OutOfMemoryForTheSolutionLeavesTheArraysAsTheyWere) {
  double solution[2] = {};
  int code;
  {
    // Lives in its own block so that the forced failure is over before the checks, which allocate
    // vectors themselves.
    AllocationFailure failure(0);
    code = guardedCall(h, [&] { return call(3, nullptr, solution); });
  }
  EXPECT_EQ(code, -503);
  // The failure must come before the routine is reached, so it has recorded nothing.
  EXPECT_TRUE(solver.requests.empty());
  expectCallersArrays();
}

}  // namespace
