// The continuous solve entry: handle and state checks, refusals, warnings, the early ends at
// the start point, the meta-solver dispatch and the error exit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <float.h>

#include <memory>
#include <string>

#include "api/eval_callback.h"
#include "driver/solve_memory.h"
#include "driver_fixture.h"
#include "support/model_support.h"
#include "support/product_model.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// Passes null for every output, so it only suits calls that end on the handle checks. With a
// defined problem, the continuous path would end on the null x with -517.
int solveAt(OBX_context *c) {
  return OBX_solve(c, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
}

TEST(SolveEntryHandleTest, NullAndForeignHandlesAreRefusedWithoutWriting) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(solveAt(nullptr), -516);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fatal: OBX_solve() passed NULL for ombrix context pointer.\n");
  // Value-initialising the object sets every field to zero, which gives the later checks of
  // returnCode and status a known starting value.
  auto foreign = std::make_unique<OBX_context>();  // zero-filled: no tag
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(solveAt(foreign.get()), -516);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fatal: OBX_solve() passed ombrix context pointer with bad magic number.\n");
  // Both fields started at 0, so a -516 stored through the bad handle would show up here. The
  // refusal goes to stderr and the return value alone.
  EXPECT_EQ(foreign->returnCode, 0);
  EXPECT_EQ(foreign->status, 0);
}

// The handle itself is valid here, so the refusal is also recorded in returnCode, unlike the -516
// cases. Status stays 0 and nothing is printed.
TEST_F(DriverTest, ContextWithoutAProblemIsRefused) {
  EXPECT_EQ(solve(), -515);
  EXPECT_EQ(ctx->returnCode, -515);
  EXPECT_EQ(ctx->status, 0);
  EXPECT_EQ(probe.text, "");
}

TEST_F(DriverTest, SolveRunsToTheEndAndIsNotRepeatedWithoutARestart) {
  define(kStart);
  // A value the solve cannot end on, so the later check near 1 shows that obj was really written.
  obj = -1.0;
  EXPECT_EQ(solve(), 0);
  EXPECT_THAT(probe.text, HasSubstr("Ombrix presolve eliminated 0 variables and 0 constraints.\n"));
  EXPECT_THAT(probe.text, HasSubstr("\nOmbrix using the Interior-Point/Barrier Direct algorithm.\n"
                                    "\n  Iter      Objective      FeasError"));
  // The start point gives x0 + x1 = 3, which satisfies the constraint, hence objective 3 and
  // feasibility error 0 at iteration 0.
  EXPECT_THAT(probe.text, HasSubstr("       0    3.000000e+00   0.000e+00\n"));
  EXPECT_THAT(probe.text, HasSubstr("\nEXIT: Locally optimal solution found.\n"));
  // min x0 + x1 subject to x0 + x1 >= 1: the objective and the constraint meet at 1.
  EXPECT_NEAR(obj, 1.0, 1e-6);
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-6);
  // With no active bound, stationarity reads 1 + lambda[0] * 1 = 0 in each variable, so the
  // multiplier of the >= constraint is -1 in this sign convention.
  EXPECT_NEAR(lambda[0], -1.0, 1e-6);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->solving, 0);
  EXPECT_EQ(ctx->inputError, 0);
  EXPECT_TRUE(mutexFree(ctx));
  // Emptied so that the next check proves the refused second call prints nothing. That call is
  // refused only because the finished solve has not been followed by OBX_restart.
  probe.text.clear();
  EXPECT_EQ(solve(), -515);
  EXPECT_EQ(probe.text, "");
  ASSERT_EQ(OBX_restart(ctx, kStart, nullptr), 0);
  EXPECT_EQ(solve(), 0);
  EXPECT_NEAR(obj, 1.0, 1e-6);
}

// Bounds beyond bndrange: (what is changed, names set, node sub-context) -> code and line.
struct BoundCase {
  // Used as the suffix of the test name, so it must be unique within the suite and made of
  // letters, digits or underscores, as googletest requires.
  const char *name;
  bool constraint;
  bool lower;
  // When set, the message must name the variable or constraint by its given name instead of x[1]
  // or c[0].
  bool names;
  // Marks the context as a node sub-context. The same bad bound then returns -200 instead of -514
  // and leaves inputError clear.
  bool node;
  int code;
  const char *line;
};

class BoundRefusalTest : public DriverTest, public ::testing::WithParamInterface<BoundCase> {};

// The bound is changed in the context's own arrays after define, so it is the check inside the
// solve that finds it. Each case spoils exactly one bound.
TEST_P(BoundRefusalTest, FirstOffendingBoundEndsTheSolve) {
  const BoundCase &p = GetParam();
  define(kStart);
  if (p.names) {
    const char *vars[2] = {"alpha", "beta"};
    const char *cons[1] = {"sum"};
    ASSERT_EQ(OBX_set_names(ctx, "f", vars, cons), 0);
    probe.text.clear();
  }
  double *bounds = p.constraint ? (p.lower ? ctx->app_cLoBnds : ctx->app_cUpBnds)
                                : (p.lower ? ctx->app_xLoBnds : ctx->app_xUpBnds);
  // Variable cases change element 1 and constraint cases element 0, the indices seen in the
  // expected lines. A lower bound becomes +1e20 and an upper bound -1e20, each infinite on the
  // wrong side; the value equal to bndrange already counts, as the messages say >= and <=.
  bounds[p.constraint ? 0 : 1] = p.lower ? 1e20 : -1e20;
  ctx->isMipNodeSub = p.node ? 1 : 0;
  EXPECT_EQ(solve(), p.code);
  EXPECT_THAT(probe.text,
              HasSubstr(std::string("ERROR: Infeasible problem specification.\n") + p.line));
  EXPECT_EQ(ctx->inputError, p.node ? 0 : 1);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->solving, 0);
  EXPECT_EQ(ctx->checksum, 0);
  // An ordinary context is marked by inputError and even OBX_restart refuses it with -515. A node
  // sub-context is not marked, so this check does not apply to it.
  if (!p.node) {
    EXPECT_EQ(OBX_restart(ctx, kStart, nullptr), -515);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, BoundRefusalTest,
    ::testing::Values(
        BoundCase{"VarLower", false, true, false, false, -514,
                  "       Lower bound on variable x[1]=1.000000e+20, which is >= bndrange.\n"},
        BoundCase{"VarUpperNamed", false, false, true, false, -514,
                  "       Upper bound on variable beta=-1.000000e+20, which is <= -bndrange.\n"},
        BoundCase{"ConLower", true, true, false, false, -513,
                  "       Lower bound on constraint c[0]=1.000000e+20, which is >= bndrange.\n"},
        BoundCase{"ConUpperNamed", true, false, true, false, -513,
                  "       Upper bound on constraint sum=-1.000000e+20, which is <= -bndrange.\n"},
        BoundCase{"NodeSubContext", false, true, false, true, -200,
                  "       Lower bound on variable x[1]=1.000000e+20, which is >= bndrange.\n"}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

TEST_F(DriverTest, MissingCallbacksOfTheOlderInterfaceAreRefusedForGood) {
  // The third argument leaves out the gradient routine. Since gradopt is not changed to finite
  // differences, the solve lacks a callback that it needs.
  define(kStart, 0, false);
  EXPECT_EQ(solve(), -515);
  // The whole text is compared, not a part of it, so any further output before or after the two
  // messages would fail the test.
  EXPECT_EQ(probe.text,
            "WARNING: The Ombrix 10.x and earlier OBX API has been deprecated and will be\n"
            "         dropped in the next major release. Please upgrade to the latest Ombrix\n"
            "         callable library API.\n\n"
            "ERROR: The reverse communication API for Ombrix has been deprecated.\n"
            "       Please provide all necessary callbacks for evaluations.\n\n");
  EXPECT_EQ(ctx->inputError, 1);
  // The refusal comes before the first evaluation. The marked context then refuses both a restart
  // and another solve.
  EXPECT_EQ(probe.fcCalls, 0);
  EXPECT_EQ(OBX_restart(ctx, kStart, nullptr), -515);
  EXPECT_EQ(solve(), -515);
}

TEST_F(DriverTest, ZeroToleranceWarnsAndTheSolveGoesOn) {
  define(kStart);
  setDouble("feastol", 0.0);
  setDouble("opttol_abs", 0.0);
  // Zero tolerances cannot be met: the run ends on the small change of the objective.
  EXPECT_EQ(solve(), -103);
  EXPECT_THAT(probe.text,
              HasSubstr("WARNING: Ombrix termination test changed in version 9.0.\n"
                        "         Setting feastol=0, enforces a zero feasibility error tolerance.\n\n"
                        "WARNING: Ombrix termination test changed in version 9.0.\n"
                        "         Setting opttol_abs=0, enforces a zero optimality error "
                        "tolerance.\n\n"));
  // One warning for each of the two tolerances set to zero and no third one for another option.
  EXPECT_EQ(countOf(probe.text, "termination test changed"), 2);
}

TEST_F(DriverTest, FiniteDifferencesWithoutAJacobianPatternWarn) {
  // Finite differences make the missing gradient routine acceptable, so unlike the previous test
  // the solve is not refused. The last argument of define supplies the nnzJ=0 that the warning
  // names.
  setInt("gradopt", 2);
  define(kStart, 0, false, 0);
  stopAfterBarrierEntry();
  // The replaced barrier entry returns -600, so this code shows that the warning did not stop the
  // solve before the algorithm.
  EXPECT_EQ(solve(), -600);
  EXPECT_THAT(probe.text,
              HasSubstr("WARNING: Using finite-difference gradient option 2, but nnzJ=0 (i.e. no\n"
                        "         sparsity structure given). Note that a sparsity pattern must be\n"
                        "         provided even for finite-difference gradients. To automatically "
                        "use\n         a full/dense sparsity pattern set nnzJ<0.\n\n"));
}

// Early ends at the start point: options and start -> code and EXIT lines.
struct EarlyCase {
  const char *name;
  int objGoal;
  // Zero means that the option is left alone, not that fstopval is set to 0. The same holds for
  // maxfevals below.
  double fstopval;
  int maxfevals;
  double x0[2];
  int code;
  const char *exit;  // NULL: the solve goes on to the algorithm (its entry alone here)
};

class EarlyExitTest : public DriverTest, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(EarlyExitTest, StartPoint) {
  const EarlyCase &p = GetParam();
  define(p.x0, p.objGoal);
  if (p.fstopval != 0.0) setDouble("fstopval", p.fstopval);
  if (p.maxfevals) setInt("maxfevals", p.maxfevals);
  // Cases that pass the start point then end with -600 at the algorithm's entry, which separates
  // them from a real early end without running any iterations.
  stopAfterBarrierEntry();
  EXPECT_EQ(solve(), p.code);
  if (p.exit == nullptr) {
    EXPECT_THAT(probe.text, HasSubstr("Ombrix presolve eliminated"));
    EXPECT_THAT(probe.text,
                HasSubstr("\nOmbrix using the Interior-Point/Barrier Direct algorithm.\n"));
    return;
  }
  EXPECT_THAT(probe.text, HasSubstr(p.exit));
  // The early end falls before presolve and after a single evaluation, so a start-point check
  // moved behind presolve would fail here.
  EXPECT_THAT(probe.text, Not(HasSubstr("presolve")));
  EXPECT_EQ(probe.fcCalls, 1);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->solving, 0);
  // No step was taken, so the objective is exactly the sum at the start, 3 for {1, 2} and 0 for
  // {0, 0}, and no tolerance is needed.
  EXPECT_EQ(obj, p.x0[0] + p.x0[1]);
}

// The start {1, 2} is feasible with objective 3: it stops when minimising with 3 <= 5 and when
// maximising with 3 >= 2, but goes on when minimising with fstopval 2. The start {0, 0} has 0 <=
// 1.5 but breaks x0 + x1 >= 1, so it goes on too. With maxfevals 1 the first evaluation uses up
// the limit, and feasibility picks -402 or -412.
INSTANTIATE_TEST_SUITE_P(
    Ends, EarlyExitTest,
    ::testing::Values(
        EarlyCase{"MinimumReached", 0, 5.0, 0, {1.0, 2.0}, 0,
                  "EXIT: Satisfactory solution found.\n"
                  "      The solution estimate is feasible with objective <= 5.000000e+00\n"},
        EarlyCase{"MaximumReached", 1, 2.0, 0, {1.0, 2.0}, 0,
                  "EXIT: Satisfactory solution found.\n"
                  "      The solution estimate is feasible with objective >= 2.000000e+00\n"},
        EarlyCase{"InfeasibleStartGoesOn", 0, 1.5, 0, {0.0, 0.0}, -600, nullptr},
        EarlyCase{"NotReachedGoesOn", 0, 2.0, 0, {1.0, 2.0}, -600, nullptr},
        EarlyCase{"LimitFeasible", 0, 0.0, 1, {1.0, 2.0}, -402,
                  "EXIT: Function evaluation limit reached. Current point is feasible.\n"},
        EarlyCase{"LimitInfeasible", 0, 0.0, 1, {0.0, 0.0}, -412,
                  "EXIT: Function evaluation limit reached. Current point is infeasible.\n"}),
    [](const ::testing::TestParamInfo<EarlyCase> &info) { return std::string(info.param.name); });

// Missing output pointers on the continuous path: -517, and the context is marked.
struct NullCase {
  const char *name;
  // True means that a null pointer is passed for that output.
  bool x, lambda, obj;
  const char *line;
};

class NullPointerTest : public DriverTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullPointerTest, IsRefusedAndMarksTheContext) {
  const NullCase &p = GetParam();
  define(kStart);
  EXPECT_EQ(solve(p.x ? nullptr : x, p.lambda ? nullptr : lambda, p.obj ? nullptr : &obj), -517);
  EXPECT_THAT(probe.text, HasSubstr(p.line));
  EXPECT_EQ(ctx->inputError, 1);
  EXPECT_EQ(ctx->solving, 0);
  // This call has its output pointers back, yet it is refused because the earlier one set
  // inputError.
  EXPECT_EQ(solve(), -515);
}

// The first case leaves out all three pointers and expects the line for x, so x must be reported
// even when the others are missing as well.
INSTANTIATE_TEST_SUITE_P(
    Pointers, NullPointerTest,
    ::testing::Values(NullCase{"X", true, true, true,
                               "ERROR: OBX_solve given a null pointer for 'x'.\n"},
                      NullCase{"Lambda", false, true, false,
                               "ERROR: OBX_solve given a null pointer for 'lambda'.\n"},
                      NullCase{"Obj", false, false, true,
                               "ERROR: OBX_solve given a null pointer for 'obj'.\n"}),
    [](const ::testing::TestParamInfo<NullCase> &info) { return std::string(info.param.name); });

// The meta-solver dispatch: which branch runs and what it prints.
struct MetaCase {
  const char *name;
  // Zero leaves the option at its default.
  int tuner, algorithm, msEnable;
  const char *text;
  bool finalReport;
};

class MetaDispatchTest : public DriverTest, public ::testing::WithParamInterface<MetaCase> {};

// Unlike the plain continuous path, these branches accept null for x, lambda and obj. The helper
// solveAt cannot be used, since it also passes null as the last argument, where this call hands
// over the probe.
TEST_P(MetaDispatchTest, Branch) {
  const MetaCase &p = GetParam();
  define(kStart);
  if (p.tuner) setInt("tuner", 1);
  if (p.algorithm) setInt("algorithm", p.algorithm);
  if (p.msEnable) setInt("ms_enable", 1);
  setInt("concurrent_evals", 0);  // the fixture's routines record into shared lists
  // The meta-solver branches guard every copy to the caller.
  const int rc = OBX_solve(ctx, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, &probe);
  // Ends such as a reached limit (-402) are accepted, while refusals and failures such as -503 or
  // -515 are not.
  EXPECT_GT(rc, -500);
  EXPECT_THAT(probe.text, HasSubstr(p.text));
  // Compares two truth values, so an unexpected final report fails the test just as a missing one
  // does.
  EXPECT_EQ(probe.text.find("EXIT:") != std::string::npos, p.finalReport);
  EXPECT_EQ(ctx->solving, 0);
  EXPECT_TRUE(mutexFree(ctx));
}

// The second case sets both algorithm=5 and ms_enable=1 to show that the multi-algorithm run wins
// and multistart is turned off. Only the tuner case must end without an EXIT line.
INSTANTIATE_TEST_SUITE_P(
    Branches, MetaDispatchTest,
    ::testing::Values(
        MetaCase{"Tuner", 1, 0, 0, "Ombrix Tuner will explore up to 48 option combinations.\n",
                 false},
        MetaCase{"MultiAlgorithmWithoutMultistart", 0, 5, 1,
                 "WARNING: Option mutistart not valid when algorithm=5 (multi algorithms).\n"
                 "         Turning off multistart.\n"
                 "\nOmbrix running multiple algorithms",
                 true},
        MetaCase{"Multistart", 0, 0, 1, "Multistart stopping, reached ms_maxsolves limit.\n",
                 true}),
    [](const ::testing::TestParamInfo<MetaCase> &info) { return std::string(info.param.name); });

// Every allocation of a solve may fail: the solve ends with -503, the caller still gets the
// objective, the mutex is free and the context can be restarted (solving is cleared).
TEST_F(DriverTest, OutOfMemoryAnywhereLeavesAReusableContext) {
  int failures = 0;
  // Each round lets a later allocation fail, until a solve no longer reaches the failing one. The
  // upper limit only keeps the loop finite.
  for (long failAt = 0; failAt < 5000; failAt++) {
    // In round 0 no problem is defined yet, so the restart is refused and define follows. In later
    // rounds its success proves that the failed solve before it left the context reusable.
    ASSERT_EQ(OBX_restart(ctx, kStart, nullptr), failAt == 0 ? -515 : 0);
    if (failAt == 0) define(kStart);
    obj = 123.0;
    int code;
    {
      // The inner block limits the lifetime of this object to the solve, keeping the restart and
      // the checks outside it.
      AllocationFailure fail(failAt);
      code = solve();
    }
    // Another code than -503 means that failAt lies beyond the last allocation, so this must be a
    // normal solve with the right optimum.
    if (code != -503) {
      EXPECT_EQ(code, 0);
      EXPECT_NEAR(obj, 1.0, 1e-6);
      break;
    }
    failures++;
    EXPECT_EQ(ctx->returnCode, -503);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(ctx->solving, 0);
    EXPECT_EQ(ctx->inputError, 0);
    // The 123 stored before the solve would remain if the error exit skipped the copy to the
    // caller.
    EXPECT_EQ(obj, ctx->app_obj);
    EXPECT_TRUE(mutexFree(ctx));
  }
  // Guards against a loop that passes because the injected failures hardly ever reach the solve.
  EXPECT_GT(failures, 5);
}

TEST_F(DriverTest, ChecksumIsStoredAtTheEndUnderDebugTwo) {
  define(kStart);
  setInt("debug", 2);
  EXPECT_EQ(solve(), 0);
  EXPECT_THAT(probe.text, HasSubstr("--- Debug: entered OBX_solve, status=0\n"));
  // The checksum is computed afresh and must equal the stored one, so nothing it covers may change
  // after the solve has stored it.
  EXPECT_EQ(ctx->checksum, contextChecksum(ctx));
}

}  // namespace

namespace {

// The derivative check at the start point: (gradient routine, its error, derivcheck_terminate)
// -> code and the lines that matter.
struct CheckCase {
  const char *name;
  bool gradients;
  double gradientError;
  // With 1 a passed check lets the solve go on and a failed one ends it. With 2 the solve ends
  // after the check even when it passed or was skipped.
  int terminate;
  int code;
  const char *text;
};

class EntryDerivativeCheckTest : public DriverTest, public ::testing::WithParamInterface<CheckCase> {
};

TEST_P(EntryDerivativeCheckTest, Outcome) {
  const CheckCase &p = GetParam();
  // Without a gradient routine the solve needs finite differences. Otherwise it would be refused
  // with -515 before it reached the derivative check.
  if (!p.gradients) setInt("gradopt", 2);
  setInt("derivcheck", 1);
  setInt("derivcheck_terminate", p.terminate);
  probe.gradientError = p.gradientError;
  define(kStart, 0, p.gradients);
  EXPECT_EQ(solve(), p.code);
  EXPECT_THAT(probe.text, HasSubstr(p.text));
  // Only a run that ends on the check has to stop before presolve; the case with code 0 solves the
  // problem to the end.
  if (p.code != 0) {
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(ctx->solving, 0);
    EXPECT_THAT(probe.text, Not(HasSubstr("presolve")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, EntryDerivativeCheckTest,
    ::testing::Values(
        CheckCase{"SkippedStillFinishes", false, 0.0, 2, -524,
                  "WARNING: Ombrix derivative checker enabled, but no callback routine\n"
                  "         was provided for gradient (first derivative) evaluations.\n"
                  "         Skipping the derivative check.\n"
                  "EXIT: Derivative check finished.\n"},
        CheckCase{"PassedAndFinished", true, 0.0, 2, -524,
                  "Derivative check passed.\n"
                  "-------------------------------------------------------------------------\n\n"
                  "EXIT: Derivative check finished.\n"},
        CheckCase{"PassedGoesOn", true, 0.0, 1, 0, "Derivative check passed.\n"},
        CheckCase{"FailedEndsTheSolve", true, 1e-3, 1, -523,
                  "Derivative check failed.\n"
                  "-------------------------------------------------------------------------\n\n"
                  "EXIT: Derivative check failed.\n"}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct ModelCheckCase {
  const char *name;
  double gradientError;
  int code;
  const char *text;
};

class ModelDerivativeCheckTest : public ::testing::TestWithParam<ModelCheckCase> {};

// Runs the derivative check through the current interface. Since derivcheck_terminate is 2, both
// outcomes end at the check: -524 when it passes and -523 when it fails.
TEST_P(ModelDerivativeCheckTest, Outcome) {
  const ModelCheckCase &p = GetParam();
  ModelContext h;
  double error = p.gradientError;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  addOffsetGradientModel(h, &error);
  const double start[2] = {1.0, 2.0};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "derivcheck", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "derivcheck_terminate", 2), 0);
  EXPECT_EQ(OB_solve(h), p.code);
  EXPECT_THAT(h.takeOutput(), HasSubstr(p.text));
  EXPECT_EQ(h->solving, 0);
}

// The error of 0.5 lies far above the relative tolerance of 1e-6, so the failure does not depend
// on rounding in the finite differences.
INSTANTIATE_TEST_SUITE_P(
    Model, ModelDerivativeCheckTest,
    ::testing::Values(ModelCheckCase{"Passes", 0.0, -524,
                                     "Derivative check passed.\n"
                                     "-----------------------------------------------------------"
                                     "--------------\n\n"
                                     "EXIT: Derivative check finished.\n"},
                      ModelCheckCase{"Fails", 0.5, -523,
                                     "WARNING: The discrepancy for the objective gradient element\n"
                                     "     corresponding to variable x[0],\n"
                                     "     exceeds the derivative check relative tolerance of "
                                     "1.000000e-06.\n"}),
    [](const ::testing::TestParamInfo<ModelCheckCase> &info) {
      return std::string(info.param.name);
    });

}  // namespace
