/*
 * Checks what happens to option values when a solve starts. One group puts a single option out of
 * range and expects a reset with a warning; another sets values that are legal alone but clash
 * with each other, the interface or the model, and expects a switch, a warning or both. Setup
 * functions write the fields directly, the check under test runs once or twice, and the tests then
 * compare fields and the full output. NaN is treated apart, since it arrives through the public
 * calls, and one real solve confirms the result.
 */
#include <math.h>
#include <stdio.h>

#include <string>

#include "api/model.h"
#include "options/option_validation.h"
#include "options_fixture.h"
#include "support/hs071.h"

namespace {

// Builds the warning for one reset. The values are passed as text because they must look exactly
// as printed, for instance 1e-06 and not 1e-6.
std::string changed(const std::string &name, const std::string &from, const std::string &to) {
  return "WARNING:  Detected an illegal value for a user option.\n          Changing '" + name +
         "' from " + from + " to " + to + ".\n";
}

// One range case. Since setup writes the field itself, a value that a setter might refuse or clamp
// still reaches the check. An empty output says the value is legal or is changed silently.
struct ValidationCase {
  const char *label;
  void (*setup)(OBX_context *ctx);
  const char *option;
  double expected;
  std::string output;
};
OPTION_CASE_PRINTS_LABEL(ValidationCase)

class Validation : public OptionsTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(Validation, Resets) {
  const ValidationCase &c = GetParam();
  c.setup(ctx);
  validateOptions(ctx);
  // Read by public name, whereas the warning may use another one: numthreads is reported as
  // par_numthreads, and presolve_dbg as presolve_debug.
  EXPECT_EQ(optionValue(ctx, c.option), c.expected);
  EXPECT_EQ(takeOutput(), c.output);
  validateOptions(ctx);  // a value once reset stays reset
  EXPECT_EQ(takeOutput(), "");
}

// A NaN value, set by a setter or read from an options file, is out of every range: the solve's
// validation resets it to the default with the warning.
struct NanCase {
  const char *label;
  const char *option;
  // Picks the way in: an options file with one line such as "opttol nan", or the setter by name.
  bool fromFile;
  // The default as the warning prints it; the numeric default is read from the context before the
  // NaN goes in.
  std::string defaultText;
};
OPTION_CASE_PRINTS_LABEL(NanCase)

class NanValue : public OptionsTest, public ::testing::WithParamInterface<NanCase> {};

// Comparisons with NaN are false, so a test of the form "below minimum or above maximum" would let
// it pass. These cases fail if a range check is rewritten that way.
TEST_P(NanValue, IsResetToTheDefault) {
  const NanCase &c = GetParam();
  const double before = optionValue(ctx, c.option);
  if (c.fromFile) {
    const std::string path = dir.file("nan.opt");
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "%s nan\n", c.option);
    // Closing writes the buffered line out before the file is loaded.
    fclose(f);
    ASSERT_EQ(OBX_load_param_file(ctx, path.c_str()), 0);
  } else {
    // The setter itself takes NaN and returns 0; the correction is left to validation.
    ASSERT_EQ(OBX_set_double_param_by_name(ctx, c.option, NAN), 0);
  }
  // Drops whatever loading or setting printed, so the comparison below sees the output of
  // validation alone.
  takeOutput();
  validateOptions(ctx);
  EXPECT_EQ(optionValue(ctx, c.option), before);
  EXPECT_EQ(takeOutput(), changed(c.option, "nan", c.defaultText));
}

INSTANTIATE_TEST_SUITE_P(
    Options, NanValue,
    ::testing::Values(NanCase{"OpttolSetter", "opttol", false, "1e-06"},
                      NanCase{"OpttolFile", "opttol", true, "1e-06"},
                      NanCase{"FeastolSetter", "feastol", false, "1e-06"},
                      NanCase{"FeastolFile", "feastol", true, "1e-06"},
                      NanCase{"XtolSetter", "xtol", false, "1e-12"},
                      NanCase{"XtolFile", "xtol", true, "1e-12"},
                      NanCase{"MaxtimeRealSetter", "maxtime_real", false, "1e+08"},
                      NanCase{"MaxtimeRealFile", "maxtime_real", true, "1e+08"}),
    [](const ::testing::TestParamInfo<NanCase> &info) { return std::string(info.param.label); });

// The HS071 fixture with a NaN optimality tolerance solves as with the default one.
TEST_F(OptionsTest, NanToleranceSolvesAsTheDefault) {
  // Starts from a new context each time, so the second solve inherits nothing from the first. ctx
  // is left pointing to the latest one.
  auto solve = [this](bool nan, double *obj) {
    OBX_free(&ctx);
    ctx = OBX_new_puts(&OutputCapture::callback, &out);
    EXPECT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);  // no Hessian routine
    if (nan) {
      EXPECT_EQ(OBX_set_double_param_by_name(ctx, "opttol", NAN), 0);
    }
    // EXPECT and not ASSERT, because the lambda returns a value and ASSERT can be used only where
    // the return type is void.
    EXPECT_EQ(defineHs071(ctx), 0);
    // lambda needs a place for each constraint and each variable, hence the sum of both sizes.
    double x[kHs071N], lambda[kHs071N + kHs071M];
    return OBX_solve(ctx, x, lambda, 0, obj, nullptr, nullptr, nullptr, nullptr, nullptr, &out);
  };
  double reference = 0.0, obj = 0.0;
  ASSERT_EQ(solve(false, &reference), 0);
  takeOutput();
  EXPECT_EQ(solve(true, &obj), 0);
  // Exact equality is intended: once NaN has been replaced by 1e-6, both runs work with the same
  // numbers.
  EXPECT_EQ(obj, reference);
  // Searched for instead of compared, since a solve may print more than this warning.
  EXPECT_NE(takeOutput().find(changed("opttol", "nan", "1e-06")), std::string::npos);
}

// A reset goes to different places depending on the option. lmsize moves to the nearest limit, 0
// to 1 and 500 to 100; mip_integer_tol falls back to 1e-8 even when it is too large;
// bar_maxcorrectors goes from -5 to 0 although -1 is legal. linsolver_inexacttol does both: -1
// becomes 0.001 and 2 becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, Validation,
    ::testing::Values(
        ValidationCase{"LmsizeBelow", [](OBX_context *c) { c->lmsize = 0; }, "lmsize", 1,
                       changed("lmsize", "0", "1")},
        ValidationCase{"LmsizeAbove", [](OBX_context *c) { c->lmsize = 500; }, "lmsize", 100,
                       changed("lmsize", "500", "100")},
        ValidationCase{"LmsizeLimit", [](OBX_context *c) { c->lmsize = 100; }, "lmsize", 100, ""},
        ValidationCase{"CorrectorsResetToZero",
                       [](OBX_context *c) { c->bar_maxcorrectors = -5; }, "bar_maxcorrectors", 0,
                       changed("bar_maxcorrectors", "-5", "0")},
        ValidationCase{"CorrectorsAuto", [](OBX_context *c) { c->bar_maxcorrectors = -1; },
                       "bar_maxcorrectors", -1, ""},
        ValidationCase{"InexactTolBelow", [](OBX_context *c) { c->linsolver_inexacttol = -1; },
                       "linsolver_inexacttol", 0.001,
                       changed("linsolver_inexacttol", "-1", "0.001")},
        ValidationCase{"InexactTolAbove", [](OBX_context *c) { c->linsolver_inexacttol = 2; },
                       "linsolver_inexacttol", 1, changed("linsolver_inexacttol", "2", "1")},
        ValidationCase{"GapAboveMinusOne", [](OBX_context *c) { c->mip_opt_gap_abs = -0.5; },
                       "mip_opt_gap_abs", -0.5, ""},
        ValidationCase{"GapBelowMinusOne", [](OBX_context *c) { c->mip_opt_gap_abs = -2; },
                       "mip_opt_gap_abs", 1e-6, changed("mip_opt_gap_abs", "-2", "1e-06")},
        ValidationCase{"DeltaFloor", [](OBX_context *c) { c->delta = 0; }, "delta", 1e-14,
                       changed("delta", "0", "1e-14")},
        ValidationCase{"TimeCapIsSilent",
                       [](OBX_context *c) {
                         c->maxtime_cpu = 1e9;
                         // The tuner's limit is smaller, so the time limit drops from 1e9 to 100.
                         // This is no illegal value and gives no warning.
                         c->tuner_maxtime_cpu = 100;
                       },
                       "maxtime_cpu", 100, ""},
        ValidationCase{"NegativeTimeResetThenCapped",
                       [](OBX_context *c) {
                         // Two steps in a fixed order: -1 is first reset to 1e+08 with a warning,
                         // then lowered to 50 without one. The other order would leave 1e+08 in
                         // place.
                         c->maxtime_real = -1;
                         c->ma_maxtime_real = 50;
                       },
                       "maxtime_real", 50, changed("maxtime_real", "-1", "1e+08")},
        ValidationCase{"ThreadOptionsUseSecondNames", [](OBX_context *c) { c->numthreads = -3; },
                       "numthreads", -1, changed("par_numthreads", "-3", "-1")},
        ValidationCase{"HiddenPresolveName", [](OBX_context *c) { c->presolve_dbg = 5; },
                       "presolve_dbg", 0, changed("presolve_debug", "5", "0")},
        ValidationCase{"MultistartOffSkipsItsChecks", [](OBX_context *c) { c->ms_seed = -4; },
                       "ms_seed", -4, ""},
        ValidationCase{"MultistartOnChecks",
                       [](OBX_context *c) {
                         // With multistart on, the seed -4 is checked and becomes 0. The case
                         // above leaves the switch off and keeps -4.
                         c->ms_enable = 1;
                         c->ms_seed = -4;
                       },
                       "ms_seed", 0, changed("ms_seed", "-4", "0")},
        ValidationCase{"MultistartTimeCap",
                       [](OBX_context *c) {
                         c->ms_enable = 1;
                         // The multistart limit also lowers the general one, here from its default
                         // 1e8 to 7.
                         c->ms_maxtime_cpu = 7;
                       },
                       "maxtime_cpu", 7, ""},
        ValidationCase{"CuttingPlanesAtAllNodes",
                       [](OBX_context *c) { c->mip_cutting_plane = 2; }, "mip_cutting_plane", 2,
                       ""},
        ValidationCase{"IntegerToleranceAbove", [](OBX_context *c) { c->mip_integer_tol = 2; },
                       "mip_integer_tol", 1e-8, changed("mip_integer_tol", "2", "1e-08")},
        ValidationCase{"WarningsInCheckOrder",
                       [](OBX_context *c) {
                         // Set in the reverse of the reporting order, so the expected text shows
                         // that the sequence comes from the checks.
                         c->ncvx_qcqp_init = 9;
                         c->algorithm = 9;
                       },
                       "algorithm", 0,
                       changed("algorithm", "9", "0") + changed("ncvx_qcqp_init", "9", "-1")}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return info.param.label; });

TEST_F(OptionsTest, DefaultsAreLegal) {
  // Guards the defaults themselves: one outside its own range would warn on an untouched context.
  validateOptions(ctx);
  EXPECT_EQ(takeOutput(), "");
}

// The consistency rules act on the values in effect of a solve.
struct ConsistencyCase {
  const char *label;
  // Also receives the model, which stays detached unless the case calls currentInterface.
  void (*setup)(OBX_context *ctx, ModelInstance *model);
  // Looks at the fields a rule may change; the text alone can't show whether a value was altered
  // or merely warned about.
  void (*check)(OBX_context *ctx);
  const char *output;
};
OPTION_CASE_PRINTS_LABEL(ConsistencyCase)

class Consistency : public OptionsTest, public ::testing::WithParamInterface<ConsistencyCase> {
 protected:
  void TearDown() override {
    // The model belongs to the fixture, so it is detached before the base class tears the context
    // down.
    ctx->modelInstance = nullptr;
    OptionsTest::TearDown();
  }
  // The braces give each test an emptied model, so a case sets just the fields its rule looks at.
  ModelInstance model{};
};

TEST_P(Consistency, Applies) {
  const ConsistencyCase &c = GetParam();
  c.setup(ctx, &model);
  checkOptionConsistency(ctx);
  c.check(ctx);
  EXPECT_EQ(takeOutput(), c.output);
}

// Turns the context into one of the current interface with a model attached. Cases that skip it
// run under the rules of the older interface.
void currentInterface(OBX_context *ctx, ModelInstance *model) {
  ctx->newApi = 1;
  ctx->putsUserParams = ctx->userParams;  // output of the current interface
  ctx->modelInstance = model;
  model->haveExactGradients = 1;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Consistency,
    ::testing::Values(
        ConsistencyCase{"OlderInterfaceBndrange",
                        [](OBX_context *c, ModelInstance *) { c->bndrange = 1e10; },
                        [](OBX_context *c) { EXPECT_EQ(c->bndrange, 1e20); },
                        "WARNING: Option bndrange=1.000000e+10 is not valid for this Ombrix "
                        "interface.\n         Use OBX_INFBOUND=1e20 to set infinite bounds "
                        "(bndrange value will be ignored).\n"},
        ConsistencyCase{"CurrentInterfaceBndrange",
                        [](OBX_context *c, ModelInstance *m) {
                          currentInterface(c, m);
                          // The same 1e10 that the older interface replaces by 1e20 is kept here,
                          // without a warning.
                          c->bndrange = 1e10;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->bndrange, 1e10); }, ""},
        ConsistencyCase{"ProductHessianNeedsCg",
                        [](OBX_context *c, ModelInstance *) {
                          c->algorithmUsed = 1;
                          // Product Hessians 4 and 5 need a CG algorithm. The switch stays within
                          // the family: 1 becomes 2 here, and 4 becomes 3 in the next case.
                          c->hessoptUsed = 5;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->algorithmUsed, 2); },
                        "WARNING: Option hessopt=5 not valid for Interior/Direct algorithm.\n"
                        "         Switching to Interior/CG algorithm.\n"},
        ConsistencyCase{"ProductHessianNeedsActiveCg",
                        [](OBX_context *c, ModelInstance *) {
                          c->algorithmUsed = 4;
                          c->hessoptUsed = 4;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->algorithmUsed, 3); },
                        "WARNING: Option hessopt=4 not valid for Active-Set/SQP algorithm.\n"
                        "         Switching to Active-Set/CG algorithm.\n"},
        ConsistencyCase{"DerivativeCheckNeedsGradients",
                        [](OBX_context *c, ModelInstance *) {
                          c->gradopt = 2;
                          // A check of level 1 needs exact gradients and is turned off when
                          // gradopt is 2. Level 2, in the next case, stays on.
                          c->derivcheck = 1;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->derivcheck, 0); },
                        "WARNING: Unable to perform a derivative check when using finite "
                        "difference gradients.\n         No derivative check will be "
                        "performed.\n"},
        ConsistencyCase{"SecondDerivativeCheckKept",
                        [](OBX_context *c, ModelInstance *) {
                          c->gradopt = 2;
                          c->derivcheck = 2;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->derivcheck, 2); }, ""},
        ConsistencyCase{"FiniteDifferenceProductHessian",
                        [](OBX_context *c, ModelInstance *) {
                          c->gradopt = 3;
                          c->hessoptUsed = 4;
                          c->honorbndsUsed = 1;
                          // Already a CG algorithm, so the rule that pairs hessopt with the
                          // algorithm stays quiet and the text holds the two gradient warnings
                          // alone. honorbnds is merely warned about, while hessopt changes from 4
                          // to 6.
                          c->algorithmUsed = 2;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->hessoptUsed, 6); },
                        "WARNING: Option honorbnds not guaranteed when using central difference "
                        "gradients.\n         Use exact gradients or forward differences to "
                        "ensure feasibility.\nWARNING: Option hessopt=4 not valid when using "
                        "finite difference gradients.\n         Changing hessopt to 6 "
                        "(LBFGS).\n"},
        ConsistencyCase{"ActiveSetRules",
                        [](OBX_context *c, ModelInstance *) {
                          // Three settings meet an active-set algorithm at once. The expected text
                          // also fixes the order of the rules: out-of-core first, then the
                          // feasible mode, then the linear solver.
                          c->algorithmUsed = 3;
                          c->linsolver_ooc = 1;
                          c->barFeasibleUsed = 1;
                          c->linsolverUsed = 7;
                        },
                        [](OBX_context *c) {
                          EXPECT_EQ(c->linsolver_ooc, 0);
                          EXPECT_EQ(c->linsolverUsed, 0);
                        },
                        "WARNING: Option linsolver_ooc=1 not valid for Active-Set algorithms.\n"
                        "         Setting linsolver_ooc=0.\n"
                        "WARNING: Option bar_feasible not valid for Active-Set algorithms.\n"
                        "WARNING: Option linsolver=7 not available for Active-Set algorithms.\n"
                        "         Switching to linsolver=AUTO.\n"},
        ConsistencyCase{"InexactNeedsPardiso",
                        [](OBX_context *c, ModelInstance *) {
                          // This rule informs without acting: the option keeps its 1 although it
                          // has no effect with linsolver 5.
                          c->linsolver_inexact = 1;
                          c->linsolverUsed = 5;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->linsolver_inexact, 1); },
                        "WARNING: Option linsolver_inexact=1 is not active for linsolver=5.\n"},
        ConsistencyCase{"FeasibleModeNeedsPenalty",
                        [](OBX_context *c, ModelInstance *) {
                          // An interior algorithm is needed, since with an active-set one
                          // bar_feasible would draw the warning of the case above.
                          c->algorithmUsed = 1;
                          c->barFeasibleUsed = 3;
                          c->barPenaltyconsUsed = 0;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->barPenaltyconsUsed, 2); },
                        "WARNING: Option bar_feasible=3 requires bar_penaltycons=2 (all).\n"
                        "         Changing bar_penaltycons to 2.\n"},
        ConsistencyCase{"MultistartOptionsWithoutMultistart",
                        [](OBX_context *c, ModelInstance *) {
                          // Both options are reported but keep their values, so they are still
                          // there if multistart is turned on later.
                          c->ms_maxsolves = 3;
                          c->ms_seed = 1;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->ms_maxsolves, 3); },
                        "WARNING: Option ms_maxsolves was set, but option ms_enable='no'.\n"
                        "WARNING: Option ms_seed was set, but option ms_enable='no'.\n"},
        ConsistencyCase{"QuietDebugOff",
                        [](OBX_context *c, ModelInstance *) {
                          // Level 0 means no output, so debug is cleared without a word.
                          c->outlev = 0;
                          c->debug = 1;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->debug, 0); }, ""},
        ConsistencyCase{"ConicModelNeedsInterior",
                        [](OBX_context *c, ModelInstance *m) {
                          currentInterface(c, m);
                          // One such block is enough to force algorithm 1. hessopt has to change
                          // as well: by the rule in ProductHessianNeedsCg, 5 together with
                          // algorithm 1 would lead on to algorithm 2.
                          m->numL2Blocks = 1;
                          c->algorithmUsed = 4;
                          c->hessoptUsed = 5;
                        },
                        [](OBX_context *c) {
                          EXPECT_EQ(c->algorithmUsed, 1);
                          EXPECT_EQ(c->hessoptUsed, 6);
                        },
                        "WARNING: This model has L2 norm (e.g. conic) structure.\n"
                        "         Switching to Interior/Direct algorithm.\n"
                        "WARNING: Option hessopt=5 not valid for model with L2 norm "
                        "structure.\n         Changing hessopt to 6 (LBFGS).\n"},
        ConsistencyCase{"CombinedEvaluations",
                        [](OBX_context *c, ModelInstance *m) {
                          currentInterface(c, m);
                          c->eval_fcga = 1;
                          // Combined evaluation rules out the product Hessian even under algorithm
                          // 2, which would otherwise accept it.
                          c->hessoptUsed = 4;
                          c->algorithmUsed = 2;
                        },
                        [](OBX_context *c) { EXPECT_EQ(c->hessoptUsed, 6); },
                        "WARNING: Option hessopt=4 not valid when eval_fcga=1.\n"
                        "         Changing hessopt to 6 (LBFGS).\n"},
        ConsistencyCase{"ModelCentralDifferences",
                        [](OBX_context *c, ModelInstance *m) {
                          currentInterface(c, m);
                          // On the current interface the difference mode comes from the model, and
                          // 2 stands for central differences here, as the warning shows.
                          m->fdModes = 2;
                          c->honorbndsUsed = 1;
                          c->gradopt = 1;  // the option does not count on this interface
                        },
                        [](OBX_context *) {},
                        "WARNING: Option honorbnds not guaranteed when using central difference "
                        "gradients.\n         Use exact gradients or forward differences to "
                        "ensure feasibility.\n"}),
    [](const ::testing::TestParamInfo<ConsistencyCase> &info) { return info.param.label; });

TEST_F(OptionsTest, MirCutsNeedDirectRoot) {
  ctx->mip_mir = 2;
  ctx->mip_rootalg = 1;
  checkMipOptions(ctx);
  // mip_rootalg 1 with mip_method still at its default satisfies the rule, so 2 is kept and
  // nothing is printed.
  EXPECT_EQ(ctx->mip_mir, 2);
  // Changing the method alone is enough to break the condition, and mip_mir drops to 1 although
  // mip_rootalg is still 1.
  ctx->mip_method = 3;
  checkMipOptions(ctx);
  EXPECT_EQ(ctx->mip_mir, 1);
  EXPECT_EQ(takeOutput(),
            "WARNING: Option mip_mir=2 requires mip_rootalg=1.\n"
            "         Changing mip_mir to 1.\n");
  // The method goes back to 0 and mip_mir to 2, so the last check isolates the other cause, a
  // mip_rootalg other than 1.
  ctx->mip_method = 0;
  ctx->mip_rootalg = 3;
  ctx->mip_mir = 2;
  checkMipOptions(ctx);
  EXPECT_EQ(ctx->mip_mir, 1);
}

}  // namespace
