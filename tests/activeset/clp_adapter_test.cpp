// Clp adapter: forwarding, status setters, copies and the guards around Clp's exceptions.
#include "activeset/clp_adapter.h"

#include <float.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "clp_events.h"

namespace {

// min -3x - 2y  s.t.  x + y <= 4,  x + 3y <= 7,  0 <= x <= 3,  y >= 0: optimum -11 at (3, 1).
struct SmallLp {
  // The matrix is stored by columns: column x holds (1, 1) and column y holds (1, 3), with start
  // giving the first entry of each column and the end of the last.
  int start[3] = {0, 2, 4};
  int index[4] = {0, 1, 0, 1};
  double value[4] = {1, 1, 1, 3};
  // DBL_MAX stands for a missing bound, here and in the row limits.
  double collb[2] = {0, 0}, colub[2] = {3, DBL_MAX}, obj[2] = {-3, -2};
  double rowlb[2] = {-DBL_MAX, -DBL_MAX}, rowub[2] = {4, 7};
  int load(ClpModelHandle *h) {
    return clpLoadProblem(h, 2, 2, start, index, value, collb, colub, obj, rowlb, rowub);
  }
};

class ClpAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    h = clpNewModel();
    ASSERT_NE(h, nullptr);
    clpSetLogLevel(h, 0);
    ASSERT_EQ(lp.load(h), kClpOk);
  }
  // Runs after the test body, when event handlers local to a test no longer exist.
  void TearDown() override { clpDeleteModel(h); }
  SmallLp lp;
  ClpModelHandle *h = nullptr;
};

// At (3, 1) the first row is tight (3 + 1 = 4) and the second is slack (3 + 3 = 6 < 7). Column y
// is basic, so its reduced cost is zero and the first row's dual equals its cost, -2. Column x
// sits at its upper bound with the reduced cost -3 - (-2) = -1.
TEST_F(ClpAdapter, SolvesAndReportsSolutionDualsAndBasis) {
  clpPrimal(h, 0);
  ASSERT_EQ(clpStatus(h), kClpStatusOptimal);
  EXPECT_DOUBLE_EQ(clpObjectiveValue(h), -11.0);
  EXPECT_DOUBLE_EQ(clpPrimalColumnSolution(h)[0], 3.0);
  EXPECT_DOUBLE_EQ(clpPrimalColumnSolution(h)[1], 1.0);
  EXPECT_DOUBLE_EQ(clpDualRowSolution(h)[0], -2.0);
  EXPECT_DOUBLE_EQ(clpDualColumnSolution(h)[0], -1.0);
  EXPECT_EQ(clpGetColumnStatus(h, 0), kClpAtUpper);
  EXPECT_EQ(clpGetColumnStatus(h, 1), kClpBasic);
  EXPECT_EQ(clpGetNumRows(h), 2);
  EXPECT_EQ(clpGetNumElements(h), 4);
  EXPECT_GT(clpGetIterationCount(h), 0);
}

TEST_F(ClpAdapter, ReplacedMatrixKeepsBoundsAndObjective) {
  // x + y <= 4 becomes 2x + y <= 4.
  const int start[3] = {0, 2, 4}, index[4] = {0, 1, 0, 1};
  const double value[4] = {2, 1, 1, 3};
  // Only the matrix is passed, so the old bounds and costs must still apply for the result to be
  // -3 * 1 - 2 * 2 = -7.
  ASSERT_EQ(clpReplaceMatrix(h, 2, 2, start, index, value), kClpOk);
  clpDual(h, 0);
  ASSERT_EQ(clpStatus(h), kClpStatusOptimal);
  // Vertex of 2x + y = 4 and x + 3y = 7: x = 1, y = 2, objective -7.
  EXPECT_DOUBLE_EQ(clpObjectiveValue(h), -7.0);
  EXPECT_EQ(clpGetNumElements(h), 4);
}

TEST_F(ClpAdapter, CopySolvesWithoutChangingTheSource) {
  ClpModelHandle *copy = clpCopyModel(h);
  ASSERT_NE(copy, nullptr);
  const double obj[2] = {-1, -5};
  clpChgObjCoefficients(copy, obj);
  clpPrimal(copy, 0);
  EXPECT_EQ(clpStatus(copy), kClpStatusOptimal);
  EXPECT_NEAR(clpObjectiveValue(copy), -35.0 / 3.0, 1e-9);  // x = 0, y = 7/3
  // The source must still look unsolved after the copy has been solved. Its own solve then gives
  // -11, which shows that the new costs stayed with the copy.
  EXPECT_EQ(clpStatus(h), kClpStatusUnknown);
  EXPECT_EQ(clpGetIterationCount(h), 0);
  clpPrimal(h, 0);
  EXPECT_DOUBLE_EQ(clpObjectiveValue(h), -11.0);
  // The test owns the copy; the fixture deletes just h.
  clpDeleteModel(copy);
}

// The first model is already solved when the second is created, so state shared between them would
// show up as rows, iterations or a status in the fresh one. Deleting the fresh model must also
// leave the first one's result readable.
TEST_F(ClpAdapter, NewModelIsEmptyAndOwnWhileAnotherIsInUse) {
  clpSetPrimalTolerance(h, 1e-3);
  clpPrimal(h, 0);
  ClpModelHandle *fresh = clpNewModel();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(clpGetNumRows(fresh), 0);
  EXPECT_EQ(clpGetNumCols(fresh), 0);
  EXPECT_EQ(clpGetIterationCount(fresh), 0);
  EXPECT_EQ(clpStatus(fresh), kClpStatusUnknown);
  ASSERT_EQ(lp.load(fresh), kClpOk);
  clpDual(fresh, 0);
  EXPECT_EQ(clpStatus(fresh), kClpStatusOptimal);
  EXPECT_DOUBLE_EQ(clpObjectiveValue(fresh), -11.0);
  clpDeleteModel(fresh);
  EXPECT_EQ(clpGetNumRows(h), 2);
  EXPECT_DOUBLE_EQ(clpObjectiveValue(h), -11.0);
}

// Status setters on column 1 (bounds [0, inf), basic at 1 after the solve) and row 1 (bounds
// [2, 7], basic at 6): (row?, status, value afterwards, status afterwards).
struct ClpStatusCase {
  const char *name;
  bool row;
  // The status is a plain int so that values outside the valid range, such as 6 and -1, can be
  // passed too.
  int status;
  double expectedValue;
  int expectedStatus;
};

class ClpStatusSetter : public ClpAdapter, public ::testing::WithParamInterface<ClpStatusCase> {};

TEST_P(ClpStatusSetter, MovesTheValueOnlyForBoundStatuses) {
  const ClpStatusCase &c = GetParam();
  // The lower limit 2 gives the row a finite value to move to. The activity 6 lies within [2, 7],
  // so the optimum stays at (3, 1).
  const double rowLower[2] = {-DBL_MAX, 2};
  clpChgRowLower(h, rowLower);
  clpPrimal(h, 0);
  // The case table relies on the row being basic at the start: an ignored status leaves it basic
  // at 6.
  ASSERT_EQ(clpGetRowStatus(h, 1), kClpBasic);
  if (c.row) {
    clpSetRowStatus(h, 1, c.status);
    EXPECT_EQ(clpGetRowStatus(h, 1), c.expectedStatus);
    EXPECT_DOUBLE_EQ(clpPrimalRowSolution(h)[1], c.expectedValue);
  } else {
    clpSetColumnStatus(h, 1, c.status);
    EXPECT_EQ(clpGetColumnStatus(h, 1), c.expectedStatus);
    EXPECT_DOUBLE_EQ(clpPrimalColumnSolution(h)[1], c.expectedValue);
  }
}

// A fixed status moves the value to the lower bound, as at-lower does. Column 1 has no upper
// bound, so at-upper gives it DBL_MAX. Statuses outside the range change neither the value nor the
// status.
INSTANTIATE_TEST_SUITE_P(
    Adapter, ClpStatusSetter,
    ::testing::Values(ClpStatusCase{"ColumnAtLower", false, kClpAtLower, 0.0, kClpAtLower},
                      ClpStatusCase{"ColumnFixed", false, kClpFixed, 0.0, kClpFixed},
                      ClpStatusCase{"ColumnAtUpper", false, kClpAtUpper, DBL_MAX, kClpAtUpper},
                      ClpStatusCase{"ColumnBasicKeepsValue", false, kClpBasic, 1.0, kClpBasic},
                      ClpStatusCase{"ColumnStatusSixIgnored", false, 6, 1.0, kClpBasic},
                      ClpStatusCase{"ColumnNegativeIgnored", false, -1, 1.0, kClpBasic},
                      ClpStatusCase{"RowAtLower", true, kClpAtLower, 2.0, kClpAtLower},
                      ClpStatusCase{"RowFixed", true, kClpFixed, 2.0, kClpFixed},
                      ClpStatusCase{"RowAtUpper", true, kClpAtUpper, 7.0, kClpAtUpper},
                      ClpStatusCase{"RowBasicKeepsActivity", true, kClpBasic, 6.0, kClpBasic},
                      ClpStatusCase{"RowStatusSixIgnored", true, 6, 6.0, kClpBasic}),
    [](const ::testing::TestParamInfo<ClpStatusCase> &i) { return std::string(i.param.name); });

// Exceptions inside a guarded solve come back as codes.
struct GuardCase {
  const char *name;
  EventAction action;
  int expected;
};

class ClpGuard : public ClpAdapter, public ::testing::WithParamInterface<GuardCase> {};

// The handler throws from within the solve, and the adapter must turn the exception into a return
// code before it reaches the caller. The event count confirms that the handler really ran.
TEST_P(ClpGuard, ExceptionInsideTheSolveBecomesACode) {
  ClpEventLog log;
  TestEventHandler handler(GetParam().action, &log);
  clpPassInEventHandler(h, &handler);
  EXPECT_EQ(clpPrimal(h, 0), GetParam().expected);
  EXPECT_GT(log.events, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Adapter, ClpGuard,
    ::testing::Values(GuardCase{"BadAlloc", EventAction::ThrowBadAlloc, kClpOutOfMemory},
                      GuardCase{"OtherException", EventAction::ThrowOther, kClpException}),
    [](const ::testing::TestParamInfo<GuardCase> &i) { return std::string(i.param.name); });

// A stop asked for by the handler is not an exception, so it shows in the model's status and not
// as one of the guard's codes.
TEST_F(ClpAdapter, EventHandlerStopGivesStatusFive) {
  ClpEventLog log;
  TestEventHandler handler(EventAction::Stop, &log);
  clpPassInEventHandler(h, &handler);
  clpPrimal(h, 0);
  EXPECT_EQ(clpStatus(h), kClpStatusEventStop);
}

// The SIGINT disposition in force at the first event of a solve.
class SigintProbe : public ClpEventHandler {
 public:
  explicit SigintProbe(void (**seen)(int)) : seen_(seen) {}
  // Clp works with a clone of the handler it is given. The copied pointer still leads to the
  // test's variable, so what the clone records is visible there.
  ClpEventHandler *clone() const override { return new SigintProbe(*this); }
  int event(Event) override {
    // Recording stops once a handler has been seen. The default disposition is a null pointer, so
    // it leaves the variable null and the test's null check fails.
    if (*seen_ == nullptr) {
      struct sigaction now {};
      // A null new action makes this a pure query that leaves the disposition unchanged.
      sigaction(SIGINT, nullptr, &now);
      *seen_ = now.sa_handler;
    }
    // The value -1 lets the solve continue.
    return -1;
  }

 private:
  void (**seen_)(int);
};

// Its body is empty because the test compares only its address.
void callersSigint(int) {}

using InitialSolve = int (*)(ClpModelHandle *);

class ClpInitialSolve : public ClpAdapter, public ::testing::WithParamInterface<InitialSolve> {};

// The caller's SIGINT disposition stays in force during an initial solve and after it: Clp's own
// handler would take a Ctrl-C meant for the caller.
TEST_P(ClpInitialSolve, KeepsTheCallersSigintHandler) {
  struct sigaction mine {}, saved{};
  mine.sa_handler = callersSigint;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &mine, &saved), 0);
  void (*seen)(int) = nullptr;
  SigintProbe probe(&seen);
  clpPassInEventHandler(h, &probe);
  const int rc = GetParam()(h);
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  // The saved disposition is put back before the first assertion on the results, since a failing
  // ASSERT returns at once and would leave the test's handler installed for the rest of the
  // process.
  sigaction(SIGINT, &saved, nullptr);
  ASSERT_EQ(rc, 0);
  EXPECT_DOUBLE_EQ(clpObjectiveValue(h), -11.0);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen, &callersSigint);
  EXPECT_EQ(after.sa_handler, &callersSigint);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClpInitialSolve,
                         ::testing::Values(&clpInitialPrimalSolve, &clpInitialDualSolve),
                         [](const ::testing::TestParamInfo<InitialSolve> &info) {
                           return info.param == &clpInitialPrimalSolve ? std::string("Primal")
                                                                       : std::string("Dual");
                         });

// min t  s.t.  t - y - e x0 - e x1 >= -3.76313,  t - y + 5 x0 + 5 x1 >= -4.62872, a box on x0,
// x1, y and t free; the entries e of 1e-14 are noise of a linearization. Optimum -4.19203 at
// y = -0.428899. The tiny entries distort Clp's scale factors so much that its scaled LP ends
// "optimal" at t = 0 while the LP itself is not; every kind of solve must reach the optimum.
struct TinyEntryCase {
  const char *name;
  int (*solve)(ClpModelHandle *);
};

// Does not build on ClpAdapter, since each case loads its own LP into a new model.
class ClpTinyEntries : public ::testing::TestWithParam<TinyEntryCase> {};

TEST_P(ClpTinyEntries, ReachTheOptimumOfTheUnscaledLp) {
  const int start[5] = {0, 2, 4, 6, 8}, index[8] = {0, 1, 0, 1, 0, 1, 0, 1};
  // The columns are x0, x1, y and t in this order, each with one entry in both rows.
  const double value[8] = {-1e-14, 5, -1e-14, 5, -1, -1, 1, 1};
  const double collb[4] = {-0.125, -0.360619, -0.428899, -DBL_MAX};
  const double colub[4] = {0.875, 0.639381, 0.571101, DBL_MAX};
  const double obj[4] = {0, 0, 0, 1};
  const double rowlb[2] = {-3.76313, -4.62872}, rowub[2] = {DBL_MAX, DBL_MAX};
  ClpModelHandle *h = clpNewModel();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(clpLoadProblem(h, 4, 2, start, index, value, collb, colub, obj, rowlb, rowub), kClpOk);
  GetParam().solve(h);
  EXPECT_EQ(clpStatus(h), kClpStatusOptimal);
  // The first row gives t >= y - 3.76313 and y is smallest at its lower bound -0.428899, so t =
  // -4.192029. The second row allows this, for example at x0 = x1 = 0. The entries of 1e-14 change
  // t by less than 2e-14, far below the tolerance.
  EXPECT_NEAR(clpObjectiveValue(h), -3.76313 - 0.428899, 1e-9);  // a vertex of exact data
  clpDeleteModel(h);
}

// The two initial solves fit the function pointer directly, while clpDual and clpPrimal take a
// second argument and need a wrapper that passes 0.
INSTANTIATE_TEST_SUITE_P(
    Solves, ClpTinyEntries,
    ::testing::Values(TinyEntryCase{"InitialDual", clpInitialDualSolve},
                      TinyEntryCase{"InitialPrimal", clpInitialPrimalSolve},
                      TinyEntryCase{"Dual", [](ClpModelHandle *h) { return clpDual(h, 0); }},
                      TinyEntryCase{"Primal", [](ClpModelHandle *h) { return clpPrimal(h, 0); }}),
    [](const ::testing::TestParamInfo<TinyEntryCase> &i) { return std::string(i.param.name); });

// The string and the three numbers must name the same release, so linking another Clp release
// means updating all four values together.
TEST(ClpAdapterVersion, ReportsTheRelease) {
  EXPECT_STREQ(clpVersion(), "1.15.6");
  EXPECT_EQ(clpVersionMajor(), 1);
  EXPECT_EQ(clpVersionMinor(), 15);
  EXPECT_EQ(clpVersionRelease(), 6);
}

}  // namespace
