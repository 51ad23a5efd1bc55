// Set-up of an active-set run: linear solver choice, penalty mode and sizes, and the scalars and
// radii of a new run.
#include "activeset/as_setup.h"

#include <float.h>
#include <math.h>

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/as_rows.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_subproblem.h"
#include "core/error_exit.h"
#include "fake_engine_fixture.h"

namespace {

// ---- Linear solver ----

struct SolverCase {
  const char *name;
  // used and usedAfter are the context's solver code before and after the choice; id is the code
  // kept in the active-set state for its own systems.
  int32_t used, n, id, usedAfter;
};

class AsSetupSolver : public ActiveSetParamFixture<SolverCase> {};

// The choice writes to two places: the solver id in the active-set state and, for some inputs, a
// replaced code in the context. Algorithm 3 must leave the mixed-integer mode off.
TEST_P(AsSetupSolver, CodeOfTheSystems) {
  const SolverCase &c = GetParam();
  ctx->linsolverUsed = c.used;
  ctx->n = c.n;
  ctx->algorithmUsed = 3;
  activeSetChooseLinsolver(ctx);
  EXPECT_EQ(activeSetState(ctx)->asLinsolverId, c.id);
  EXPECT_EQ(ctx->linsolverUsed, c.usedAfter);
  EXPECT_EQ(ctx->asMisqp, 0);
}

// Codes 7 and 8 are replaced by 2, and the id then depends on the problem size: 9999 variables
// give 4 and 10000 give 5. Codes 5 and 3 are kept whatever the size, as the last case shows with
// 20000 variables.
INSTANTIATE_TEST_SUITE_P(
    Setup, AsSetupSolver,
    ::testing::Values(SolverCase{"Ma97BecomesHybridMa27", 7, 9999, 4, 2},
                      SolverCase{"Ma86BecomesHybridMa57", 8, 10000, 5, 2},
                      SolverCase{"HybridSmall", 2, 10, 4, 2},
                      SolverCase{"Ma57Kept", 5, 10, 5, 5},
                      SolverCase{"DenseQrKept", 3, 20000, 3, 3}),
    [](const ::testing::TestParamInfo<SolverCase> &i) { return std::string(i.param.name); });

// Counterpart of the check above: an integer problem together with algorithm 4 switches the mode
// on.
TEST_F(ActiveSetFixture, MixedIntegerSqpRunsInMisqpMode) {
  ctx->isMip = 1;
  ctx->algorithmUsed = 4;
  ctx->linsolverUsed = 4;
  activeSetChooseLinsolver(ctx);
  EXPECT_EQ(ctx->asMisqp, 1);
}

// ---- Penalty mode and sizes ----

struct SizeCase {
  const char *name;
  // Inputs of the case; the two lines below hold the expected mode, counts and entry numbers.
  int32_t lp, algorithm, qpPenalty, lpPenalty, crossover, manyRows;
  int32_t mode, rows, ineqRows, lpCols;
  int64_t jacNnz, lpNnz;
};

class AsSetupSizes : public ActiveSetParamFixture<SizeCase> {};

// Four variables; an equality, a range and a lower-bounded constraint (the equality nonlinear)
// with five Jacobian entries, two in the range, and one complementarity pair; or 1000 linear
// equalities without entries.
TEST_P(AsSetupSizes, PenaltyModeAndDimensions) {
  const SizeCase &c = GetParam();
  ctx->n = 4;
  ctx->problemClass = c.lp;
  ctx->algorithmUsed = c.algorithm;
  ctx->act_qppenalty = c.qpPenalty;
  ctx->act_lppenalty = c.lpPenalty;
  ctx->inCrossover = c.crossover;
  if (c.manyRows) {
    // Just the row count matters here: 1000 rows lie beyond the limit up to which the automatic
    // setting penalises.
    ctx->m = ctx->numEqCons = 1000;
  } else {
    ctx->m = 3;
    ctx->numEqCons = 1;
    ctx->numIneqCons = 2;
    ctx->numRangedCons = 1;
    ctx->numCompPairs = 1;
    ctx->numNonlinEqCons = 1;
    ctx->nnzJ = 5;
    // Rows: one for the equality, two for the range, one for the lower bound and one for the pair,
    // 5 in all, of which 4 are inequalities.
    copyInto(&ctx->conType, std::vector<int32_t>{kConEqual, kConRange, kConLower});
    // Constraint index of each Jacobian entry. The two entries in constraint 1 are needed twice,
    // once per range row, and the pair adds two more: 5 + 2 + 2 = 9.
    copyInto(&ctx->jacIndexCons, std::vector<int32_t>{0, 1, 1, 2, 0});
  }
  activeSetSizes(ctx);
  as = activeSetState(ctx);
  EXPECT_EQ(as->asPenaltyMode, c.mode);
  EXPECT_EQ(as->asNumRows, c.rows);
  // Elastic columns relax the LP rows without adding any, so both row counts agree in every mode.
  EXPECT_EQ(as->asNumLpRows, c.rows);
  EXPECT_EQ(as->asNumIneqRows, c.ineqRows);
  EXPECT_EQ(as->asNumLpCols, c.lpCols);
  EXPECT_EQ(as->asJacNnzAlloc, c.jacNnz);
  EXPECT_EQ(as->asLpNnz, c.lpNnz);
}

// Each elastic column adds one LP entry. For all rows that is 2 * 1 + 4 = 6 columns, so 4 + 6 = 10
// columns and 9 + 6 = 15 entries. For nonlinear rows it is 2 + 1 + 1 = 4, giving 8 and 13. The
// value -1 of the QP penalty lets algorithm 4 decide by row count, whereas algorithm 3 penalises
// even 1000 rows, with 4 + 2000 columns.
INSTANTIATE_TEST_SUITE_P(
    Setup, AsSetupSizes,
    ::testing::Values(
        SizeCase{"LpHasNoElasticColumns", 1, 3, 1, 1, 0, 0, 0, 5, 4, 4, 9, 9},
        // All rows: one elastic pair per equality row, one single per inequality row.
        SizeCase{"AllRows", 0, 3, 0, 1, 0, 0, 1, 5, 4, 10, 9, 15},
        // Nonlinear rows: the nonlinear equality, the range row, the pair row.
        SizeCase{"NonlinearRows", 0, 3, 0, 2, 0, 0, 2, 5, 4, 8, 9, 13},
        SizeCase{"CrossoverPenalisesAllRows", 0, 3, 0, 2, 1, 0, 1, 5, 4, 10, 9, 15},
        SizeCase{"SqpPenaltyOff", 0, 4, 0, 1, 0, 0, 0, 5, 4, 4, 9, 9},
        SizeCase{"SqpAutoFewRows", 0, 4, -1, 1, 0, 0, 1, 5, 4, 10, 9, 15},
        SizeCase{"SqpAutoOver999Rows", 0, 4, -1, 1, 0, 1, 0, 1000, 0, 4, 0, 0},
        SizeCase{"ActiveSetOver999Rows", 0, 3, -1, 1, 0, 1, 1, 1000, 0, 2004, 0, 2000}),
    [](const ::testing::TestParamInfo<SizeCase> &i) { return std::string(i.param.name); });

// ---- Scalars and radii ----

struct ScalarCase {
  const char *name;
  int32_t lp, unconstrained, boundOnly, parametric, crossover;
  // Expected radius of the step and of the LP subproblem.
  double radius, lpRadius;
  int32_t parametricOn;
};

class AsSetupScalars : public ActiveSetParamFixture<ScalarCase> {};

// Four variables at (1, 1, 1, 1), delta 2, one inequality row.
TEST_P(AsSetupScalars, RadiiAndFlags) {
  const ScalarCase &c = GetParam();
  AsProblem p;
  p.lo = p.up = p.x = p.grad = {0, 0, 0, 0};
  p.bndType = {0, 0, 0, 0};
  p.rowCon = {0};
  p.cType = {1};
  p.con = {0};
  load(p);
  ctx->problemClass = c.lp;
  ctx->isUnconstrained = c.unconstrained;
  ctx->isBoundConstrained = c.boundOnly;
  ctx->act_parametric = c.parametric;
  ctx->delta = 2.0;
  ctx->algorithmUsed = 3;
  ctx->inCrossover = c.crossover;
  // From here to the basis, fields get values that the set-up would not produce itself, so that a
  // reset can be told from a field left alone.
  ctx->absFeasError = 0.5;
  ctx->regularize_aug = 4;
  ctx->augRegularizing = ctx->kktRegularizing = 1;
  as->asAugRegRequest = as->asKktRegRequest = 1;
  // A negative radius is no valid result, so finding it afterwards proves that the field was not
  // written.
  as->asLpTrustRadius = -1.0;
  as->asSocNorm = as->asStepNorm = 1.0;
  // Both sizes have to be set before the allocation. One column and one row give the basis two
  // entries, which are filled with 3 below.
  as->asNumLpCols = 1;
  as->asNumLpRows = 1;
  allocLpSubproblemArrays(ctx);
  as->lpBasis[0] = as->lpBasis[1] = 3;
  const std::vector<double> x0 = {1, 1, 1, 1};
  activeSetInitScalars(ctx, x0.data());

  EXPECT_EQ(as->asTrustRadius, c.radius);
  EXPECT_EQ(as->asLpTrustRadius, c.lpRadius);
  // The mixed-integer radius is the trust radius rounded down to a whole number.
  EXPECT_EQ(as->asMisqpRadius, floor(c.radius));
  EXPECT_EQ(as->parametricOn, c.parametricOn);
  // The basis is cleared for a new run, except when the problem is unconstrained and the LP set-up
  // is skipped.
  EXPECT_EQ(as->lpBasis[0], c.unconstrained ? 3 : 0);
  // The norm of (1, 1, 1, 1) is sqrt(4) = 2.
  EXPECT_EQ(as->asXNorm, 2.0);
  EXPECT_EQ(as->asSocNorm, 0.0);
  // Crossover keeps the interior-point step measure and errors.
  EXPECT_EQ(as->asStepNorm, c.crossover ? 1.0 : 0.0);
  // Outside crossover the error starts at the largest double, so any finite error found later is
  // no worse than it.
  EXPECT_EQ(ctx->absFeasError, c.crossover ? 0.5 : DBL_MAX);
  EXPECT_EQ(as->asPenaltyMax, 1e20);
  EXPECT_EQ(as->asActiveTol, 1e-8);
  EXPECT_EQ(as->asLpRadiusFactor, 0.8);
  EXPECT_EQ(as->asMaxPenaltyDecreases, 3);
  EXPECT_EQ(as->maxRadiusTrials, 5);
  EXPECT_EQ(as->steeringOn, 1);
  EXPECT_EQ(as->asFinalLsqAllowed, 1);
  EXPECT_EQ(as->asFinalLpAllowed, 1);
  EXPECT_EQ(ctx->regularize_aug, 0);
  EXPECT_EQ(ctx->augRegularizing + ctx->kktRegularizing, 0);
  EXPECT_EQ(as->asAugRegRequest + as->asKktRegRequest, 0);
  EXPECT_EQ(as->asSqpQp, 0);
}

// An LP gets the radius 1e100, which amounts to no limit. Otherwise the radius is 4 and the LP
// radius 0.8 * 4 / 2 = 1.6. Parametric setting 1 takes effect in the case with bounds only and not
// in the unconstrained one; setting 2 takes effect for a general problem as well.
INSTANTIATE_TEST_SUITE_P(
    Setup, AsSetupScalars,
    ::testing::Values(
        ScalarCase{"NonlinearProblem", 0, 0, 0, 0, 0, 4.0, 0.8 * 4.0 / 2.0, 0},
        ScalarCase{"LpHasNoTrustRegion", 1, 0, 0, 0, 0, 1e100, 0.8 * 1e100 / 2.0, 0},
        ScalarCase{"UnconstrainedKeepsNoLpRadius", 0, 1, 0, 1, 0, 4.0, -1.0, 0},
        ScalarCase{"ParametricForBoundsOnly", 0, 0, 1, 1, 0, 4.0, 0.8 * 4.0 / 2.0, 1},
        ScalarCase{"ParametricAlways", 0, 0, 0, 2, 0, 4.0, 0.8 * 4.0 / 2.0, 1},
        ScalarCase{"CrossoverKeepsStepMeasure", 0, 0, 0, 0, 1, 4.0, 0.8 * 4.0 / 2.0, 0}),
    [](const ::testing::TestParamInfo<ScalarCase> &i) { return std::string(i.param.name); });

// ---- LP engine models ----

// A Clp model holding one column and one row.
ClpModelHandle *loadedModel() {
  ClpModelHandle *model = clpNewModel();
  // Column-wise storage: column 0 owns the entries from 0 up to 1, which is the single entry in
  // row 0.
  const int starts[2] = {0, 1}, index[1] = {0};
  const double values[1] = {1}, lo[1] = {0}, up[1] = {1}, obj[1] = {1};
  // The bounds 0 and 1 serve twice, first for the column and, after the objective, for the row.
  clpLoadProblem(model, 1, 1, starts, index, values, lo, up, obj, lo, up);
  return model;
}

struct ClpModelCase {
  const char *name;
  int32_t resolveMode;
  // Serves as the marker: 1 means the loaded model survived, 0 that an empty one took its place.
  int firstRows;  // rows of the first model afterwards
};

class AsSetupClpModels : public ActiveSetParamFixture<ClpModelCase> {};

// Both slots start with a one-row model. The row counts are compared rather than the handles,
// because a new model may be given the address of a freed one.
TEST_P(AsSetupClpModels, FirstKeptOnlyInANodeResolveSecondAlwaysFresh) {
  const ClpModelCase &c = GetParam();
  as = activeSetState(ctx);
  ctx->act_lpsolver = 1;
  ctx->resolveMode = c.resolveMode;
  as->clpModel = loadedModel();
  as->clpModel2 = loadedModel();
  ASSERT_EQ(activeSetCreateLpModels(ctx), 1);
  ASSERT_NE(as->clpModel, nullptr);
  ASSERT_NE(as->clpModel2, nullptr);
  EXPECT_EQ(clpGetNumRows(as->clpModel), c.firstRows);
  EXPECT_EQ(clpGetNumRows(as->clpModel2), 0);
}

// Resolve mode 2 keeps the first model with its row, while mode 0 replaces it. The second model is
// empty in both cases.
INSTANTIATE_TEST_SUITE_P(
    Setup, AsSetupClpModels,
    ::testing::Values(ClpModelCase{"NewRun", 0, 0}, ClpModelCase{"NodeResolve", 2, 1}),
    [](const ::testing::TestParamInfo<ClpModelCase> &i) { return std::string(i.param.name); });

// Success is reported although nothing is created: a null model is the valid state of a problem
// without constraints, so callers cannot read it as a failure.
TEST_F(ActiveSetFixture, UnconstrainedProblemGetsNoLpModel) {
  ctx->isUnconstrained = 1;
  ctx->act_lpsolver = 1;
  ASSERT_EQ(activeSetCreateLpModels(ctx), 1);
  EXPECT_EQ(activeSetState(ctx)->clpModel, nullptr);
  EXPECT_EQ(activeSetState(ctx)->clpModel2, nullptr);
}

using namespace fake_engine_fixture;

struct EngineModelCase {
  const char *name;
  int32_t engine;
  // Name of the engine call, or of the model, at which the fake engine is told to fail.
  const char *failCall;
  int32_t result;
  const char *trace;
  const char *stderrText;
};

class AsSetupEngineModels : public FakeEngineParam<EngineModelCase> {};

// Loads a fake engine library in place of the real one, so the calls made and the failures can be
// controlled. A failure has to show in four places: the result, the return code, the status and
// the text on stderr.
TEST_P(AsSetupEngineModels, CreatedOrReportedWith501) {
  const EngineModelCase &c = GetParam();
  ctx->act_lpsolver = c.engine;
  ctx->outlev = 1;
  setOwnedString(ctx, c.engine == kCplex ? &ctx->cplexlibname : &ctx->xpresslibname,
                 OMBRIX_FAKE_LP_ENGINE);
  // Writes into the fake engine's fixed buffer; snprintf keeps within its size and terminates the
  // text.
  snprintf(fake->failCall, sizeof fake->failCall, "%s", c.failCall);
  as = activeSetState(ctx);
  ::testing::internal::CaptureStderr();
  // guardedCall turns an error exit inside the set-up into a plain result, so the test goes on to
  // check the context.
  const int32_t result = guardedCall(ctx, [&] { return activeSetCreateLpModels(ctx); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrText);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(ctx->returnCode, c.result ? 0 : -501);
  EXPECT_EQ(ctx->status, c.result ? 0 : 5);
  EXPECT_EQ(trace(), c.trace);
  if (c.result) {
    if (c.engine == kCplex) {
      // CPLEX gets a separate environment for each of the two models, so four handles must exist.
      EXPECT_TRUE(as->cplexEnv[0] && as->cplexEnv[1] && as->cplexLp[0] && as->cplexLp[1]);
    } else {
      // Xpress is initialised once for both problems, which is why the trace holds a single
      // XPRSinit.
      EXPECT_TRUE(as->xpressProb[0] && as->xpressProb[1]);
      EXPECT_EQ(as->xpressStarted, 1);
    }
  }
}

// A failing call can still appear in the trace: the second CPLEX model and XPRSinit are logged and
// then fail. When the environment cannot be opened, no model is attempted, so the trace has no
// create call.
INSTANTIATE_TEST_SUITE_P(
    Setup, AsSetupEngineModels,
    ::testing::Values(
        EngineModelCase{"CplexBothEnvironments", kCplex, "", 1,
                        "CPXLcreateprob cplexlp\nCPXLcreateprob cplexlp2\n", ""},
        EngineModelCase{"CplexNoEnvironment", kCplex, "CPXLopenCPLEX", 0, "",
                        "\nCould not open CPLEX environment.\nfake error"},
        EngineModelCase{"CplexNoSecondModel", kCplex, "cplexlp2", 0,
                        "CPXLcreateprob cplexlp\nCPXLcreateprob cplexlp2\n",
                        "Failed to create CPLEX model2.\n"},
        EngineModelCase{"XpressBothProblems", kXpress, "", 1, "XPRSinit\n", ""},
        EngineModelCase{"XpressNotStarted", kXpress, "XPRSinit", 0, "XPRSinit\n",
                        "fake licence text\n"}),
    [](const ::testing::TestParamInfo<EngineModelCase> &i) { return std::string(i.param.name); });

}  // namespace
