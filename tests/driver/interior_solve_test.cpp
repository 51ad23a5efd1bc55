// Whole interior-point solves through the current interface: small problems with known optima
// given by callbacks with exact first and second derivatives, and what a running loop shows: the
// stationary start, the iteration limit, the iteration lines, the new-point file, the refinement,
// the second systems of the barrier-parameter rules, restarts and output-level independence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctype.h>
#include <math.h>
#include <stdio.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/dense_problems.h"
#include "driver_fixture.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;
using namespace dense_problems;

struct SolveCase {
  DenseProblem (*problem)();
  int algorithm;
  int linsolver = 0;  // 0: the automatic choice
  int switchrule = -1;
  int hessopt = 0;  // 0: the default
};

class InteriorSolve : public ::testing::TestWithParam<SolveCase> {};

TEST_P(InteriorSolve, ReachesTheKnownOptimum) {
  const DenseProblem p = GetParam().problem();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  if (GetParam().linsolver != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", GetParam().linsolver), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_switchrule", GetParam().switchrule), 0);
  if (GetParam().hessopt != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", GetParam().hessopt), 0);
  }
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum))) << log;
  EXPECT_THAT(log, HasSubstr("EXIT: Locally optimal solution found.")) << log;
}

INSTANTIATE_TEST_SUITE_P(SmallProblems, InteriorSolve,
                         ::testing::Values(SolveCase{hs071, 1}, SolveCase{hs035, 1},
                                           SolveCase{hs006, 1}, SolveCase{hs029, 1},
                                           SolveCase{hs046, 1}, SolveCase{hs071, 2},
                                           SolveCase{hs035, 2}, SolveCase{hs006, 2},
                                           SolveCase{hs029, 2}, SolveCase{hs071, 1, 3},
                                           SolveCase{hs035, 1, 3}, SolveCase{hs071, 2, 3},
                                           SolveCase{stuckStart, 2, 0, 3},
                                           SolveCase{hs071, 1, 0, -1, 6},
                                           SolveCase{hs071, 1, 3, -1, 6},
                                           SolveCase{+[] { return rosenbrock(10); }, 1, 0, -1, 6},
                                           // No rows at all: the dense path solves with W.
                                           SolveCase{freeQuadratic, 1, 3}),
                         [](const ::testing::TestParamInfo<SolveCase> &info) {
                           const SolveCase &c = info.param;
                           return std::string(c.problem().name) + "Algorithm" +
                                  std::to_string(c.algorithm) +
                                  (c.linsolver ? "Linsolver" + std::to_string(c.linsolver) : "") +
                                  (c.hessopt ? "Hessopt" + std::to_string(c.hessopt) : "");
                         });

// An option of a solve; real ones go through the double setter.
struct Option {
  const char *name;
  double value;
  bool real = false;
};

struct Outcome {
  int code = 1;
  int iterations = -1;
  double objective = NAN;
  std::string log;
};

// Solves p with the direct interior-point algorithm and the options; outdir, when not empty,
// receives the files the solve writes.
Outcome solveWith(const DenseProblem &p, const std::vector<Option> &options,
                  const std::string &outdir = "") {
  Outcome o;
  ModelContext h;
  define(h, p);
  EXPECT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  if (!outdir.empty()) {
    EXPECT_EQ(OB_set_char_param_by_name(h, "outdir", outdir.c_str()), 0);
  }
  for (const Option &opt : options) {
    const int set = opt.real ? OB_set_double_param_by_name(h, opt.name, opt.value)
                             : OB_set_int_param_by_name(h, opt.name, static_cast<int>(opt.value));
    EXPECT_EQ(set, 0) << opt.name;
  }
  o.code = OB_solve(h);
  EXPECT_EQ(OB_get_number_iters(h, &o.iterations), 0);
  EXPECT_EQ(OB_get_obj_value(h, &o.objective), 0);
  o.log = h.takeOutput();
  return o;
}

// The lines of text that start with prefix.
std::vector<std::string> linesStartingWith(const std::string &text, const std::string &prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// Iteration numbers of the iteration lines (header to the first empty line) in the order printed;
// other lines in the table are skipped.
std::vector<int> printedIterations(const std::string &log) {
  std::vector<int> numbers;
  std::istringstream in(log);
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--------  ---", 0) == 0) {
      inTable = true;
    } else if (inTable && line.empty()) {
      break;
    } else if (inTable && line.size() > 8 && line[0] == ' ' && isdigit(line[7])) {
      numbers.push_back(std::stoi(line.substr(0, 8)));
    }
  }
  return numbers;
}

std::vector<int> upTo(int last) {
  std::vector<int> v;
  for (int k = 0; k <= last; k++) v.push_back(k);
  return v;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info) {
  return std::string(info.param.name);
}

constexpr const char *kStationaryWarning =
    "\nWARNING: The initial point is a stationary point and only the first order\n"
    "         optimality conditions have been verified.\n";

// Started at a minimizer the run ends at iteration 0; only a nonlinear problem is warned that
// just the first-order conditions were checked.
struct StationaryCase {
  const char *name;
  DenseProblem (*problem)();  // NULL: the linear program below
  bool warned;
};

class StationaryStart : public ::testing::TestWithParam<StationaryCase> {};

TEST_P(StationaryStart, EndsAtIterationZero) {
  const StationaryCase &c = GetParam();
  ModelContext h;
  DenseProblem p;
  if (c.problem) {
    p = c.problem();
    define(h, p);
  } else {
    // min x0 + x1 subject to x0 + x1 = 0 from (1, -1), kept whole: every feasible point is optimal.
    ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
    const double x0[2] = {1.0, -1.0};
    ASSERT_EQ(OB_set_var_primal_init_values_all(h, x0), 0);
    int row = -1;
    ASSERT_EQ(OB_add_con(h, &row), 0);
    for (int j = 0; j < 2; j++) {
      ASSERT_EQ(OB_add_obj_linear_term(h, j, 1.0), 0);
      ASSERT_EQ(OB_add_con_linear_term(h, row, j, 1.0), 0);
    }
    ASSERT_EQ(OB_set_con_eqbnd(h, row, 0.0), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  int iterations = -1;
  ASSERT_EQ(OB_get_number_iters(h, &iterations), 0);
  EXPECT_EQ(iterations, 0);
  const std::string log = h.takeOutput();
  EXPECT_EQ(countOf(log, kStationaryWarning), c.warned ? 1 : 0) << log;
  EXPECT_EQ(printedIterations(log), std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StationaryStart,
    ::testing::Values(
        StationaryCase{"Unconstrained", +[] { return sumOfSquares(3, -kInf, kInf, 0.0); }, true},
        StationaryCase{"InsideBounds", +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, true},
        StationaryCase{"LinearProgram", nullptr, false}),
    caseName<StationaryCase>);

// maxit 1 ends after one iteration, with the code that says whether the point is feasible.
struct LimitCase {
  const char *name;
  DenseProblem (*problem)();
  int code;
  const char *exit;
};

class IterationLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(IterationLimit, EndsAfterOneIteration) {
  const LimitCase &c = GetParam();
  const Outcome o = solveWith(c.problem(), {{"maxit", 1}, {"outlev", 1}});
  EXPECT_EQ(o.code, c.code);
  EXPECT_EQ(o.iterations, 1);
  EXPECT_THAT(o.log, HasSubstr(c.exit));
}

INSTANTIATE_TEST_SUITE_P(
    Points, IterationLimit,
    ::testing::Values(
        LimitCase{"Feasible", hs035, -400,
                  "EXIT: Iteration limit reached. Current point is feasible.\n"},
        LimitCase{"Infeasible", hs071, -410,
                  "EXIT: Iteration limit reached. Current point is infeasible.\n"}),
    caseName<LimitCase>);

// A CPU time limit ends the run with the code that says whether the point is feasible, except at
// an optimal point. The clock advances a second at every reading.
struct TimeCase {
  const char *name;
  DenseProblem (*problem)();
  int code;
};

class TimeLimit : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeLimit, EndsTheRunUnlessOptimal) {
  const TimeCase &c = GetParam();
  FakeClock clock;
  FakeClock::set(1000, 0);
  FakeClock::setStep(1000000);
  const Outcome o = solveWith(c.problem(), {{"maxtime_cpu", 1.5, true}, {"outlev", 2}});
  EXPECT_EQ(o.code, c.code) << o.log;
  // The loop's own test ends it, at the start point.
  EXPECT_EQ(printedIterations(o.log), std::vector<int>{0}) << o.log;
}

INSTANTIATE_TEST_SUITE_P(
    Points, TimeLimit,
    ::testing::Values(TimeCase{"Feasible", hs035, -401}, TimeCase{"Infeasible", hs071, -411},
                      TimeCase{"Optimal", +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, 0}),
    caseName<TimeCase>);

// The iteration lines: at outlev 2 the start, every tenth and a closing line for a last
// iteration that is not a tenth; at outlev 3 every iteration once.
struct LinesCase {
  const char *name;
  DenseProblem (*problem)();
  int outlev;
  int maxit;  // 0: the default
  int code;
  int iterations;
  std::vector<int> printed;
};

class IterationLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(IterationLines, FollowTheOutputLevel) {
  const LinesCase &c = GetParam();
  std::vector<Option> options{{"outlev", static_cast<double>(c.outlev)}};
  if (c.maxit > 0) options.push_back({"maxit", static_cast<double>(c.maxit)});
  const Outcome o = solveWith(c.problem(), options);
  EXPECT_EQ(o.code, c.code);
  ASSERT_EQ(o.iterations, c.iterations) << o.log;
  EXPECT_EQ(printedIterations(o.log), c.printed) << o.log;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, IterationLines,
    ::testing::Values(
        LinesCase{"TwentyThreeIterations", +[] { return rosenbrock(8); }, 2, 0, 0, 23,
                  {0, 10, 20, 23}},
        LinesCase{"TwentyIterations", +[] { return rosenbrock(2); }, 2, 0, 0, 20, {0, 10, 20}},
        LinesCase{"StoppedByTheLimit", +[] { return rosenbrock(20); }, 2, 23, -400, 23,
                  {0, 10, 20, 23}},
        LinesCase{"EveryIterationAtLevelThree", +[] { return rosenbrock(8); }, 3, 0, 0, 23,
                  upTo(23)}),
    caseName<LinesCase>);

// "ombrix_newpoint.log": the set-up writes the start point (iteration 0), the loop then every
// accepted iteration once; newpoint 1 keeps the last record, 2 all of them.
struct NewPointCase {
  const char *name;
  DenseProblem (*problem)();
  int newpoint;
  int iterations;
  std::vector<int> records;
};

class NewPointFile : public ::testing::TestWithParam<NewPointCase> {};

TEST_P(NewPointFile, HoldsTheAcceptedIterates) {
  const NewPointCase &c = GetParam();
  TempDir dir;
  const Outcome o = solveWith(c.problem(), {{"newpoint", static_cast<double>(c.newpoint)}},
                              dir.path());
  EXPECT_EQ(o.code, 0);
  ASSERT_EQ(o.iterations, c.iterations);
  std::vector<int> records;
  const std::string file = readFile(dir.file("ombrix_newpoint.log"));
  for (const std::string &line : linesStartingWith(file, "Iter="))
    records.push_back(std::stoi(line.substr(5)));
  EXPECT_EQ(records, c.records);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NewPointFile,
    ::testing::Values(NewPointCase{"AppendEvery", hs071, 2, 6, upTo(6)},
                      NewPointCase{"AppendEveryOfALongRun", +[] { return rosenbrock(8); }, 2, 23,
                                   upTo(23)},
                      NewPointCase{"KeepTheLast", hs071, 1, 6, {6}},
                      NewPointCase{"StationaryStartKeepsTheSetUpRecord",
                                   +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, 1, 0, {0}}),
    caseName<NewPointCase>);

// bar_refinement 1 refines a solution whose final error lies in (1e-14, 1e-4), once.
struct RefinementCase {
  const char *name;
  DenseProblem (*problem)();
  int refinement;
  double tolerance;  // feastol and opttol; 0 the defaults
  int messages;
};

class Refinement : public ::testing::TestWithParam<RefinementCase> {};

TEST_P(Refinement, IsAttemptedInsideItsWindowOnly) {
  const RefinementCase &c = GetParam();
  const DenseProblem p = c.problem();
  std::vector<Option> options{{"outlev", 2}, {"bar_refinement", static_cast<double>(c.refinement)}};
  if (c.tolerance > 0.0) {
    options.push_back({"feastol", c.tolerance, true});
    options.push_back({"opttol", c.tolerance, true});
  }
  const Outcome o = solveWith(p, options);
  EXPECT_EQ(o.code, 0);
  EXPECT_NEAR(o.objective, p.optimum, 1e-3 * fmax(1.0, fabs(p.optimum)));
  EXPECT_EQ(countOf(o.log, "Attempting refinement of barrier solution...\n"), c.messages) << o.log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refinement,
    ::testing::Values(
        RefinementCase{"SmallFinalError", hs071, 1, 0.0, 1},
        RefinementCase{"Off", hs071, 0, 0.0, 0},
        RefinementCase{"LargeFinalError", hs071, 1, 1e-3, 0},
        RefinementCase{"ExactStart", +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, 1, 0.0, 0}),
    caseName<RefinementCase>);

// Second systems of a direct step, one row each in "odbg_directIP.log": the probing rule solves
// exactly one, the predictor-corrector rules at most bar_maxcorrectors.
struct SecondSystemCase {
  const char *name;
  int murule;
  int maxcorrectors;  // -1: the default
  int fewest, most;   // second systems per iteration
};

class SecondSystems : public ::testing::TestWithParam<SecondSystemCase> {};

TEST_P(SecondSystems, PerIteration) {
  const SecondSystemCase &c = GetParam();
  TempDir dir;
  std::vector<Option> options{
      {"outlev", 1}, {"debug", 1}, {"bar_murule", static_cast<double>(c.murule)}};
  if (c.maxcorrectors >= 0)
    options.push_back({"bar_maxcorrectors", static_cast<double>(c.maxcorrectors)});
  const Outcome o = solveWith(hs071(), options, dir.path());
  EXPECT_EQ(o.code, 0);
  ASSERT_GT(o.iterations, 0);
  const std::string file = readFile(dir.file("odbg_directIP.log"));
  std::map<int, int> rows;
  for (const std::string &line : linesStartingWith(file.substr(file.find("\n---")), " "))
    rows[std::stoi(line.substr(0, 6))]++;
  ASSERT_EQ(static_cast<int>(rows.size()), o.iterations) << file;
  int most = 0;
  for (const auto &[iteration, count] : rows) {
    EXPECT_GE(count, c.fewest) << iteration;
    EXPECT_LE(count, c.most) << iteration;
    most = std::max(most, count);
  }
  EXPECT_EQ(most, c.most);
}

INSTANTIATE_TEST_SUITE_P(Rules, SecondSystems,
                         ::testing::Values(SecondSystemCase{"Probing", 3, -1, 1, 1},
                                           SecondSystemCase{"PredictorCorrector", 4, 2, 1, 2},
                                           SecondSystemCase{"QualityWithOneCorrector", 5, 1, 1, 1}),
                         caseName<SecondSystemCase>);

// The barrier-subproblem debug table carries the merit reductions of each accepted step: the
// actual and predicted reductions are positive on every accepted row of a converging run.
TEST(BarrierDebugTable, AcceptedRowsShowTheMeritReductions) {
  TempDir dir;
  // The rows come with the iteration lines, every iteration from outlev 3.
  const Outcome o = solveWith(hs071(), {{"outlev", 3}, {"debug", 1}}, dir.path());
  ASSERT_EQ(o.code, 0);
  const std::string file = readFile(dir.file("odbg_barrierIP.log"));
  int accepted = 0;
  for (const std::string &line : linesStartingWith(file.substr(file.find("\n---")), " ")) {
    std::istringstream in(line);
    std::string iteration, result;
    in >> iteration >> result;
    if (result != "Acc") continue;
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    // objective, feasibility, dual, comp, pi_obj, pi_con, nu_low, nu, a_red, a_cred, p_red, ...
    ASSERT_GE(v.size(), 11u) << line;
    EXPECT_GT(v[8], 0.0) << line;
    EXPECT_GT(v[10], 0.0) << line;
    accepted++;
  }
  EXPECT_EQ(accepted, o.iterations) << file;
}

// The CG algorithm's rows carry the parts of its steps: the normal step and its norms, the
// tangential step and its CG outcome. HS071 starts off its equality, so the first normal steps
// are not zero.
TEST(BarrierDebugTable, CgRowsShowTheirSteps) {
  TempDir dir;
  const Outcome o = solveWith(hs071(), {{"algorithm", 2}, {"outlev", 3}, {"debug", 1}}, dir.path());
  ASSERT_EQ(o.code, 0);
  // The values of the accepted rows of a table, after the iteration number and "Acc".
  auto acceptedRows = [&](const char *name) {
    const std::string file = readFile(dir.file(name));
    std::vector<std::vector<std::string>> rows;
    for (const std::string &line : linesStartingWith(file.substr(file.find("\n---")), " ")) {
      std::istringstream in(line);
      std::string iteration, result;
      in >> iteration >> result;
      if (result != "Acc") continue;
      rows.emplace_back();
      for (std::string field; in >> field;) rows.back().push_back(field);
    }
    return rows;
  };
  const auto normal = acceptedRows("odbg_normalIP.log");
  const auto tangential = acceptedRows("odbg_tangIP.log");
  const auto step = acceptedRows("odbg_stepIP.log");
  ASSERT_EQ(normal.size(), static_cast<size_t>(o.iterations));
  ASSERT_EQ(tangential.size(), normal.size());
  ASSERT_EQ(step.size(), normal.size());
  // ||v|| ||vC|| ||vI|| ||vN|| cred ||c|| ||c+Av|| type
  ASSERT_EQ(normal[0].size(), 8u);
  EXPECT_GT(std::stod(normal[0][0]), 0.0);
  EXPECT_GT(std::stod(normal[0][5]), 0.0);
  EXPECT_NE(normal[0][7], "UNKN");
  // objective, feasibility, dual, comp, Delta, ||step||, ||v||, ||Zu||, ...
  EXPECT_GT(std::stod(step[0][6]), 0.0);
  EXPECT_GT(std::stod(step[0][7]), 0.0);
  for (const auto &row : tangential) EXPECT_NE(row.back(), "UNKN");
}

// restarts_maxit restarts after that many iterations without one, at most `restarts` times over
// the whole solve; a restarted run goes on from the current point and keeps the debug files.
struct RestartCase {
  const char *name;
  int restarts;  // -1: automatic (2)
  int every;
  int expected;
};

class Restarts : public ::testing::TestWithParam<RestartCase> {};

TEST_P(Restarts, CountOverTheSolve) {
  const RestartCase &c = GetParam();
  TempDir dir;
  std::vector<Option> options{
      {"outlev", 3}, {"debug", 1}, {"restarts_maxit", static_cast<double>(c.every)}};
  if (c.restarts >= 0) options.push_back({"restarts", static_cast<double>(c.restarts)});
  const Outcome o = solveWith(rosenbrock(8), options, dir.path());
  EXPECT_EQ(o.code, 0);
  EXPECT_NEAR(o.objective, 3.98588, 1e-4);
  const std::vector<std::string> messages = linesStartingWith(o.log, "Performing restart ");
  ASSERT_EQ(static_cast<int>(messages.size()), c.expected) << o.log;
  const int limit = c.restarts >= 0 ? c.restarts : 2;
  for (int k = 1; k <= c.expected; k++) {
    char line[64];
    snprintf(line, sizeof line, "Performing restart %d of %d...", k, limit);
    EXPECT_EQ(messages[k - 1], line);
    // Printed right after the line of the iteration that triggered it.
    const size_t at = o.log.find(std::string(line) + "\n");
    ASSERT_NE(at, std::string::npos);
    const size_t previous = o.log.rfind('\n', at - 2) + 1;
    EXPECT_EQ(std::stoi(o.log.substr(previous, 8)), k * c.every)
        << o.log.substr(previous, at - previous);
  }
  // Every iteration is printed once, the header once, and the debug files are opened once.
  EXPECT_EQ(printedIterations(o.log), upTo(o.iterations));
  EXPECT_EQ(countOf(o.log, "  Iter      Objective"), 1);
  EXPECT_EQ(countOf(readFile(dir.file("odbg_summIP.log")), "Summary information"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Restarts,
    ::testing::Values(RestartCase{"Automatic", -1, 2, 2}, RestartCase{"Three", 3, 2, 3},
                      RestartCase{"None", 0, 2, 0}, RestartCase{"NoIterationTrigger", -1, 0, 0}),
    caseName<RestartCase>);

// Every allocation of a solve with restarts may fail, the restarted entries included: the solve
// then ends with -503 and releases everything (the sanitizer build checks).
TEST(RestartedSolve, OutOfMemoryAnywhereEndsIt) {
  const DenseProblem p = rosenbrock(8);
  int failures = 0;
  for (long failAt = 1; failAt < 20000; failAt++) {
    ModelContext h;
    define(h, p);
    ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "restarts_maxit", 2), 0);
    int code;
    {
      AllocationFailure fail(failAt);
      code = OB_solve(h);
    }
    if (code != -503) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(h->restartCount, 2);
      break;
    }
    failures++;
  }
  EXPECT_GT(failures, 100) << failures;
}

// The same problem gives the same run at every output level: a non-convex infeasible problem,
// whose restart triggers read the count of nonlinear constraints.
TEST(OutputLevel, DoesNotChangeTheRun) {
  const Outcome quiet = solveWith(infeasibleProduct(), {{"outlev", 0}});
  const Outcome loud = solveWith(infeasibleProduct(), {{"outlev", 3}});
  EXPECT_EQ(quiet.log, "");
  EXPECT_EQ(quiet.code, loud.code);
  EXPECT_EQ(quiet.iterations, loud.iterations);
  EXPECT_GT(quiet.iterations, 0);
  EXPECT_EQ(quiet.objective, loud.objective);
}

// An LP on which the direct method falls back to CG steps (boeing2 with the monotone rule; finnis
// did with the automatic rule while its barrier parameter stalled): after a CG step the
// multipliers' factorization is taken, then a failed direct step forms its Newton system in the
// shared storage, and the next CG step must factor the projection system again before using it.
TEST(DirectLp, CgFallbackAfterAFailedDirectStepFactorsAgain) {
  ModelContext h;
  ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/netlib_boeing2.mps"), 0) << h.takeOutput();
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_murule", 1), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  EXPECT_THAT(log, ::testing::Not(HasSubstr("holds no factorization")));
  EXPECT_EQ(h->algorithmUsed, 1);
  EXPECT_EQ(h->singleSysStorage, 1);
  EXPECT_GT(h->numCGIters, 0) << log;
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, -315.01872802, 1e-6 * 315.01872802) << log;
}

// AFIRO by the direct method with each sparse engine: near the solution the slacks are small and
// the barrier terms large, and an engine that declares ordinary small pivots null there fixes
// them and spoils the steps (150 iterations instead of about ten).
class LpEngines : public ::testing::TestWithParam<int> {};

int afiroIterations(int linsolver) {
  ModelContext h;
  EXPECT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/afiro.mps"), 0);
  EXPECT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  EXPECT_EQ(OB_set_int_param_by_name(h, "linsolver", linsolver), 0);
  EXPECT_EQ(OB_solve(h), 0);
  double obj = NAN;
  EXPECT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, -464.7531, 1e-6 * 464.7531);
  int iterations = -1;
  EXPECT_EQ(OB_get_number_iters(h, &iterations), 0);
  return iterations;
}

TEST_P(LpEngines, TakeAboutTheStepsOfTheBuiltInSolver) {
  const int reference = afiroIterations(5);
  EXPECT_LE(afiroIterations(GetParam()), 2 * reference) << "MA57: " << reference;
}

INSTANTIATE_TEST_SUITE_P(Afiro, LpEngines, ::testing::Values(6, 7, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "Linsolver" + std::to_string(info.param);
                         });

}  // namespace

namespace {

// min -30 x0 - x1 subject to x0 + x1 <= 1, x >= 0: the optimality error is measured against the
// largest objective gradient entry, 30, and the solve reports its relative error by that scale.
TEST(InteriorReport, RelativeOptimalityErrorUsesTheBarrierScale) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  int row = -1;
  ASSERT_EQ(OB_add_con(h, &row), 0);
  const double cost[2] = {-30.0, -1.0};
  for (int j = 0; j < 2; j++) {
    ASSERT_EQ(OB_set_var_lobnd(h, j, 0.0), 0);
    ASSERT_EQ(OB_add_obj_linear_term(h, j, cost[j]), 0);
    ASSERT_EQ(OB_add_con_linear_term(h, row, j, 1.0), 0);
  }
  ASSERT_EQ(OB_set_con_upbnd(h, row, 1.0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  ASSERT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  EXPECT_EQ(h->optScale, 30.0);
  double absErr = NAN, relErr = NAN;
  ASSERT_EQ(OB_get_abs_opt_error(h, &absErr), 0);
  ASSERT_EQ(OB_get_rel_opt_error(h, &relErr), 0);
  EXPECT_GT(absErr, 0.0);
  EXPECT_DOUBLE_EQ(relErr, absErr / 30.0);
  char line[128];
  snprintf(line, sizeof line, "Final optimality error  (abs / rel) =   %8.2e / %8.2e\n", absErr,
           absErr / 30.0);
  EXPECT_THAT(log, HasSubstr(line)) << log;
}

}  // namespace
