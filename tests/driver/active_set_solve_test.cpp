// Whole active-set (algorithm 3) and SQP (algorithm 4) solves and crossovers through the current
// interface: known optima, the LP path, the unconstrained path, the iteration lines and the
// evaluation limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>

#include <sstream>
#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "support/dense_problems.h"
#include "driver_fixture.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;
using namespace dense_problems;

// Runs whole solves of small problems and checks the return code, the objective, the printed log
// and some counters left in the context. The case structs carry a pointer to a function that makes
// the problem, so each test builds its own DenseProblem, defines it in a ModelContext, sets
// parameters and only then solves. The log is taken after the solve and attached to the checks, so
// that a failure shows the run. Two helpers turn printed iteration lines and debug tables back
// into values, which ties the tests using them to the column layout.
struct AsCase {
  const char *name;
  DenseProblem (*problem)();
  int algorithm;
  int hessopt = 0;    // 0: the default
  int linsolver = 0;  // 0: the automatic choice
};

class ActiveSetSolve : public ::testing::TestWithParam<AsCase> {};

TEST_P(ActiveSetSolve, ReachesTheKnownOptimum) {
  const DenseProblem p = GetParam().problem();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  // Zero marks a parameter as not set, so a case cannot ask for the value 0 explicitly.
  if (GetParam().hessopt != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", GetParam().hessopt), 0);
  }
  if (GetParam().linsolver != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", GetParam().linsolver), 0);
  }
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  // NAN makes the comparison below fail if the call reports success without writing a value.
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  // The error allowed is relative for large optima and absolute for small ones: about 1.7e-5 at
  // 17.014, but still 1e-6 at an optimum of 0.
  EXPECT_NEAR(obj, p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum))) << log;
  EXPECT_THAT(log, HasSubstr("EXIT: Locally optimal solution found.")) << log;
}

// Trailing fields left out keep their defaults. A case that sets only linsolver must therefore
// write the 0 for hessopt before it, as in {hs071, 4, 0, 5}.
INSTANTIATE_TEST_SUITE_P(
    SmallProblems, ActiveSetSolve,
    ::testing::Values(AsCase{"Hs071ActiveSet", hs071, 3}, AsCase{"Hs071Sqp", hs071, 4},
                      AsCase{"Hs035ActiveSet", hs035, 3}, AsCase{"Hs035Sqp", hs035, 4},
                      AsCase{"Hs006ActiveSet", hs006, 3}, AsCase{"Hs006Sqp", hs006, 4},
                      AsCase{"Hs071SqpBfgs", hs071, 4, 2}, AsCase{"Hs071SqpMa57", hs071, 4, 0, 5},
                      AsCase{"Hs071SqpQr", hs071, 4, 0, 3}, AsCase{"Hs071ActiveSetQr", hs071, 3, 0, 3}),
    [](const ::testing::TestParamInfo<AsCase> &info) { return info.param.name; });

TEST(ActiveSetSolveSingle, UnconstrainedRosenbrockSolvesNoLp) {
  const DenseProblem p = rosenbrock(2);
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 3), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  double x[2] = {0, 0};
  int status = 0;
  double obj = NAN;
  ASSERT_EQ(OB_get_solution(h, &status, &obj, x, nullptr), 0);
  EXPECT_NEAR(x[0], 1.0, 1e-4) << log;
  EXPECT_NEAR(x[1], 1.0, 1e-4) << log;
  // Checks the path and not just the answer: a run that did solve LPs could reach (1, 1) as well.
  EXPECT_EQ(h->numLpSolves, 0);
}

TEST(ActiveSetSolveSingle, AfiroAsLpTakesLpSteps) {
  ModelContext h;
  ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/afiro.mps"), 0) << h.takeOutput();
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 3), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, -464.7531428571, 1e-6) << log;
  // The optimum alone would not show how it was reached. The step kind and the LP count are read
  // from the context, so h must still be alive here.
  EXPECT_EQ(h->activeSet->asStepKind, 2);
  EXPECT_GE(h->numLpSolves, 1);
}

TEST(ActiveSetSolveSingle, CrossoverAfterInteriorPoint) {
  const DenseProblem p = hs071();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_maxcrossit", 5), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  // The tolerance is a multiple of the optimum without fabs, which works because the optimum of
  // HS071 is positive.
  EXPECT_NEAR(obj, p.optimum, 1e-6 * p.optimum) << log;
  EXPECT_THAT(log, HasSubstr("Starting crossover mode...")) << log;
  // Needed together with the check above: the failure message is also missing when crossover never
  // starts.
  EXPECT_THAT(log, Not(HasSubstr("Crossover mode unable"))) << log;
  EXPECT_EQ(h->inCrossover, 1);
}

// Iteration numbers of the lines of an outlev 2 log (lines that start with an unsigned number
// right after the column header).
std::vector<int> printedActiveSetIterations(const std::string &log) {
  std::vector<int> iters;
  // Looks for a run of dashes followed by two spaces. A log without it gives an empty list, which
  // the caller's comparison then reports.
  const size_t header = log.find("--------  ");
  if (header == std::string::npos) return iters;
  // pos stays on the newline before the line to be read, so the line begins at pos + 1.
  size_t pos = log.find('\n', header);
  while (pos != std::string::npos && pos + 1 < log.size()) {
    const size_t next = log.find('\n', pos + 1);
    const std::string line = log.substr(pos + 1, next == std::string::npos ? std::string::npos
                                                                             : next - pos - 1);
    int it = -1;
    char tail = 0;
    // The %c demands something after the number: "      10  1.2e+00" gives 10, while a number
    // alone on its line is passed over. Other indented lines and empty ones are skipped too; the
    // first line with text in column 0 ends the table.
    if (sscanf(line.c_str(), "%d %c", &it, &tail) == 2 && line.size() > 8 && line[0] == ' ')
      iters.push_back(it);
    else if (!line.empty() && line[0] != ' ')
      break;
    pos = next;
  }
  return iters;
}

struct ActiveSetLinesCase {
  const char *name;
  DenseProblem (*problem)();
  int algorithm;
};

class ActiveSetLines : public ::testing::TestWithParam<ActiveSetLinesCase> {};

// At outlev 2: iteration 0, every tenth iteration and the last one.
TEST_P(ActiveSetLines, EveryTenIterationsAndTheLast) {
  const DenseProblem p = GetParam().problem();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  int iters = 0;
  ASSERT_EQ(OB_get_number_iters(h, &iters), 0);
  // With no iterations the expected list would be just 0 and would say nothing about the last
  // line.
  ASSERT_GE(iters, 1) << log;
  std::vector<int> expected;
  // 23 iterations give 0, 10, 20, 23. With 20 iterations the loop already ends on the last one,
  // and the test below keeps it from being listed twice.
  for (int k = 0; k <= iters; k += 10) expected.push_back(k);
  if (iters % 10 != 0) expected.push_back(iters);
  EXPECT_EQ(printedActiveSetIterations(log), expected) << log;
}

// rosenbrock takes a size, so it is wrapped in a lambda; without captures the lambda converts to
// the plain function pointer of the case struct.
INSTANTIATE_TEST_SUITE_P(
    Runs, ActiveSetLines,
    ::testing::Values(ActiveSetLinesCase{"Rosenbrock8ActiveSet", [] { return rosenbrock(8); }, 3},
                      ActiveSetLinesCase{"Hs071Sqp", hs071, 4},
                      ActiveSetLinesCase{"Hs035Sqp", hs035, 4}),
    [](const ::testing::TestParamInfo<ActiveSetLinesCase> &info) { return info.param.name; });

struct EvalLimitCase {
  const char *name;
  DenseProblem (*problem)();
  int code;
};

class ActiveSetEvalLimit : public ::testing::TestWithParam<EvalLimitCase> {};

// Three evaluations are too few to converge, so the run must stop on the limit. The code expected
// depends on the start: HS006 begins off its equality constraint and gets a different one from the
// unconstrained problem.
TEST_P(ActiveSetEvalLimit, StopsWithTheLimitCode) {
  const DenseProblem p = GetParam().problem();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "maxfevals", 3), 0);
  EXPECT_EQ(OB_solve(h), GetParam().code) << h.takeOutput();
  int evals = 0;
  ASSERT_EQ(OB_get_number_FC_evals(h, &evals), 0);
  // One evaluation beyond the limit of 3 is accepted.
  EXPECT_LE(evals, 4);
  // The point written back is one point: its objective belongs to its x.
  std::vector<double> x(static_cast<size_t>(p.n));
  int status = 0;
  double obj = NAN;
  ASSERT_EQ(OB_get_solution(h, &status, &obj, x.data(), nullptr), 0);
  // Recomputes the objective from the returned x. The tolerance leaves room for rounding only, so
  // an objective kept from a neighbouring iterate would fail.
  EXPECT_NEAR(obj, p.f(x.data()), 1e-12 * fmax(1.0, fabs(obj)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveSetEvalLimit,
    ::testing::Values(EvalLimitCase{"FeasibleStart", [] { return rosenbrock(2); }, -402},
                      EvalLimitCase{"InfeasibleStart", hs006, -412}),
    [](const ::testing::TestParamInfo<EvalLimitCase> &info) { return info.param.name; });

// HS071 under barrier-parameter rule 2 is optimal for the interior-point run, but one crossover
// iteration cannot confirm it: the interior-point point and code stay.
TEST(ActiveSetSolveSingle, CrossoverUnableToImproveWithinOneIteration) {
  const DenseProblem p = hs071();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_murule", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_maxcrossit", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  // The text fixes the singular "1 iteration" for a limit of 1. It also differs from the message
  // for a crossover that stops before its limit, which has no "within" part.
  EXPECT_EQ(countOf(log, "Crossover mode unable to improve solution within 1 iteration.\n"), 1)
      << log;
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, p.optimum, 1e-6 * p.optimum);
}

// A problem whose gradient routine fails from call number failFrom on.
struct FailingGradient {
  // The callbacks receive a pointer to this struct and reach the problem through it, so it must
  // stay alive for the whole solve.
  DenseProblem p;
  int calls = 0;
  int failFrom = 0;  // 0: never
};

int failingFC(OB_context *c, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
              void *user) {
  // evalFC is given the problem itself as its user pointer, so the wrapper passes the address of
  // the member and not the struct.
  return evalFC(c, cb, req, res, &static_cast<FailingGradient *>(user)->p);
}

int failingGA(OB_context *c, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
              void *user) {
  auto *f = static_cast<FailingGradient *>(user);
  // The count goes up on every call, even with failFrom 0, because the increment is evaluated
  // first; a run without failures thus measures its own calls. With failFrom 21, calls 1 to 20
  // succeed and each later one returns -502.
  if (++f->calls >= f->failFrom && f->failFrom > 0) return -502;
  return evalGA(c, cb, req, res, &f->p);
}

// Fails in no case of its own: it forwards to evalH, and Hessian calls are not counted.
int failingH(OB_context *c, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
             void *user) {
  return evalH(c, cb, req, res, &static_cast<FailingGradient *>(user)->p);
}

// Solves the problem by the interior-point algorithm with crossover limit maxCrossIt; x gets the
// solution.
int solveFailingGradient(FailingGradient *f, int maxCrossIt, std::string *log,
                         std::vector<double> *x) {
  // A new context for each call, so two runs share nothing but f. The model is entered call by
  // call because the callbacks need f as their user pointer.
  ModelContext g;
  EvalCallback *cb = nullptr;
  const DenseProblem &p = f->p;
  // EXPECT and not ASSERT throughout, since a fatal assertion returns without a value and cannot
  // be used in a function returning int.
  EXPECT_EQ(OB_add_vars(g, p.n, nullptr), 0);
  EXPECT_EQ(OB_set_var_lobnds_all(g, p.xLo.data()), 0);
  EXPECT_EQ(OB_set_var_upbnds_all(g, p.xUp.data()), 0);
  EXPECT_EQ(OB_set_var_primal_init_values_all(g, p.x0.data()), 0);
  EXPECT_EQ(OB_add_cons(g, p.m, nullptr), 0);
  EXPECT_EQ(OB_set_con_lobnds_all(g, p.cLo.data()), 0);
  EXPECT_EQ(OB_set_con_upbnds_all(g, p.cUp.data()), 0);
  EXPECT_EQ(OB_add_eval_callback_all(g, failingFC, &cb), 0);
  EXPECT_EQ(OB_set_cb_user_params(g, cb, f), 0);
  EXPECT_EQ(OB_set_cb_grad(g, cb, -1, nullptr, -2, nullptr, nullptr, failingGA), 0);
  std::vector<int> h1, h2;
  // Lists the full upper triangle with its diagonal, row by row: 10 pairs for the four variables
  // of HS071.
  for (int i = 0; i < p.n; i++)
    for (int j = i; j < p.n; j++) {
      h1.push_back(i);
      h2.push_back(j);
    }
  EXPECT_EQ(OB_set_cb_hess(g, cb, static_cast<int64_t>(h1.size()), h1.data(), h2.data(),
                           failingH),
            0);
  EXPECT_EQ(OB_set_int_param_by_name(g, "algorithm", 1), 0);
  EXPECT_EQ(OB_set_int_param_by_name(g, "bar_maxcrossit", maxCrossIt), 0);
  EXPECT_EQ(OB_set_int_param_by_name(g, "outlev", 2), 0);
  // Makes the count cover this solve alone. failFrom is left as the caller set it.
  f->calls = 0;
  const int rc = OB_solve(g);
  *log = g.takeOutput();
  // Sized before the call below, which writes through the raw pointer.
  x->assign(static_cast<size_t>(p.n), 0.0);
  int status = 0;
  double obj = NAN;
  EXPECT_EQ(OB_get_solution(g, &status, &obj, x->data(), nullptr), 0);
  return rc;
}

// The first derivatives fail at the first crossover point: crossover stops before its limit
// and keeps the interior-point point and code.
TEST(ActiveSetSolveSingle, CrossoverStoppedByFailingDerivativesKeepsTheInteriorPoint) {
  FailingGradient f;
  f.p = hs071();
  std::string log;
  std::vector<double> ipX, x;
  // Crossover limit 0: this run counts the gradient calls of the interior-point phase and records
  // its solution for comparison.
  ASSERT_EQ(solveFailingGradient(&f, 0, &log, &ipX), 0) << log;
  // Must be read before the next solve resets the count. If the first run made 20 calls, the
  // second one fails from call 21, the first made after the interior-point phase. This relies on
  // both runs taking the same path up to there.
  f.failFrom = f.calls + 1;
  EXPECT_EQ(solveFailingGradient(&f, 5, &log, &x), 0) << log;
  EXPECT_EQ(countOf(log, "Crossover mode unable to improve solution.\n"), 1) << log;
  // Exact equality is intended: the same interior-point run must give the same numbers, and a
  // point moved by crossover would show up.
  for (size_t j = 0; j < x.size(); j++) EXPECT_EQ(x[j], ipX[j]) << j;
}

struct ActiveSetRestartCase {
  const char *name;
  int outlev;
  int debug;
  // How many "Performing restart" lines the log must hold.
  int messages;
};

class ActiveSetRestarts : public ::testing::TestWithParam<ActiveSetRestartCase> {};

// An infeasible problem with nonlinear constraints ends each run with -200 and restarts.
TEST_P(ActiveSetRestarts, MessageOnlyWithDebugOutput) {
  // Declared before the context and so destroyed after it; the output directory outlives the
  // solver that writes into it.
  TempDir dir;
  const DenseProblem p = infeasibleProduct();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "restarts", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", GetParam().outlev), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "debug", GetParam().debug), 0);
  ASSERT_EQ(OB_set_char_param_by_name(h, "outdir", dir.path().c_str()), 0);
  // The code is -200 in every case, so the output settings may change only what is printed.
  EXPECT_EQ(OB_solve(h), -200);
  const std::string log = h.takeOutput();
  EXPECT_EQ(countOf(log, "Performing restart "), GetParam().messages) << log;
  if (GetParam().messages > 0) {
    EXPECT_THAT(log, HasSubstr("Performing restart 1 of 2...\n"));
    EXPECT_THAT(log, HasSubstr("Performing restart 2 of 2...\n"));
  }
}

// The message needs both settings: taking away debug, or lowering outlev to 1, brings the count
// from 2 to 0.
INSTANTIATE_TEST_SUITE_P(
    Output, ActiveSetRestarts,
    ::testing::Values(ActiveSetRestartCase{"DebugAndOutlev2", 2, 1, 2},
                      ActiveSetRestartCase{"NoDebug", 2, 0, 0},
                      ActiveSetRestartCase{"Outlev1", 1, 1, 0}),
    [](const ::testing::TestParamInfo<ActiveSetRestartCase> &info) { return info.param.name; });

// The iteration lines of an active-set debug table, each split into its fields after the
// ten-character prefix (iteration number or blanks); the "|" of the active-set table is dropped.
std::vector<std::vector<std::string>> tableRows(const std::string &path) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(readFile(path));
  std::string line;
  bool body = false;
  while (std::getline(in, line)) {
    // rfind with position 0 tests only the start of the line. Everything up to the first such rule
    // is heading text and is ignored.
    if (line.rfind("--------", 0) == 0) {
      body = true;
      continue;
    }
    // Lines of at most ten characters hold nothing but the prefix. Skipping them also keeps
    // substr(10) within the string.
    if (!body || line.size() <= 10) continue;
    std::istringstream fields(line.substr(10));
    std::vector<std::string> row;
    // Fields are split at blanks only, so two columns printed without a gap become one field; the
    // callers' checks of the row size catch that.
    for (std::string f; fields >> f;)
      if (f != "|") row.push_back(f);
    rows.push_back(row);
  }
  return rows;
}

struct DebugTableCase {
  const char *name;
  int algorithm;
  bool eqpSteps;  // projected-CG EQP steps are taken (SQP iterations take the QP step)
};

class ActiveSetDebugTables : public ::testing::TestWithParam<DebugTableCase> {};

// HS071 has its equality row in the working set once its linearisation is met, and the
// active-set run reaches its solution by EQP steps.
TEST_P(ActiveSetDebugTables, ShowTheWorkingSetAndTheEqpSteps) {
  TempDir dir;
  const DenseProblem p = hs071();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);  // the tables' headers need 2
  ASSERT_EQ(OB_set_int_param_by_name(h, "debug", 1), 0);
  ASSERT_EQ(OB_set_char_param_by_name(h, "outdir", dir.path().c_str()), 0);
  EXPECT_EQ(OB_solve(h), 0);
  h.takeOutput();

  const auto actset = tableRows(dir.file("odbg_actsetAS.log"));
  // Without rows the loop below would check nothing.
  ASSERT_FALSE(actset.empty());
  int withEquality = 0;
  for (const auto &row : actset) {
    // Fatal on purpose, as the fields below are read by fixed position.
    ASSERT_EQ(row.size(), 12u);
    const int work = std::stoi(row[0]), eq = std::stoi(row[1]), ineq = std::stoi(row[2]),
              bnds = std::stoi(row[3]);
    // The working set must be the sum of its equalities, inequalities and bounds, for example 3 =
    // 1 + 0 + 2.
    EXPECT_EQ(work, eq + ineq + bnds);
    EXPECT_EQ(std::stoi(row[7]), std::stoi(row[8]) + std::stoi(row[9]) + std::stoi(row[10]));
    // Counted and not required on each line, because early iterations may not yet have the
    // equality in the working set.
    if (eq == 1) withEquality++;
  }
  EXPECT_GT(withEquality, 0);

  if (!GetParam().eqpSteps) return;
  // EQP table: Res EQPobj DeltaEQP ||dEQP|| tol #EQP CGits relCG status tauEQP type ...
  int eqpLines = 0;
  for (const auto &row : tableRows(dir.file("odbg_eqpAS.log"))) {
    ASSERT_EQ(row.size(), 15u);
    // A zero step length means that no EQP step was taken on this line, so the tolerance, count
    // and type checks do not apply to it.
    if (std::stod(row[3]) <= 0.0) continue;
    eqpLines++;
    EXPECT_GT(std::stod(row[4]), 0.0);
    EXPECT_GE(std::stoi(row[5]), 1);
    EXPECT_NE(row[10], "UNKN");
  }
  EXPECT_GT(eqpLines, 0);
  // Step table: ||dEQP|| is the tenth field of an iteration line.
  int stepLines = 0;
  // The size is tested before field 9 is read; rows of another length are left out of the count.
  for (const auto &row : tableRows(dir.file("odbg_stepAS.log")))
    if (row.size() == 15u && std::stod(row[9]) > 0.0) stepLines++;
  // The two tables are compared by number: as many iterations must show an EQP step in one as in
  // the other.
  EXPECT_EQ(stepLines, eqpLines);
}

// The SQP case checks the working-set table only and returns before the EQP and step tables are
// read.
INSTANTIATE_TEST_SUITE_P(
    Algorithms, ActiveSetDebugTables,
    ::testing::Values(DebugTableCase{"ActiveSet", 3, true}, DebugTableCase{"Sqp", 4, false}),
    [](const ::testing::TestParamInfo<DebugTableCase> &info) { return info.param.name; });

}  // namespace
