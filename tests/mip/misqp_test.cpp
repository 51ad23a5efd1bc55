// MISQP on the master context (the SQP algorithm is a stand-in here): the switch for
// non-relaxable integers, the settings of the nested solve and their restoration, the mapping of
// its codes, an error exit inside it; the run record's guards; the older interface's entry.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/error_exit.h"
#include "mip/minlp.h"
#include "mip_test_model.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;

// What the nested solve saw.
struct NestedSettings {
  // Each default differs from the value MisqpTest expects, so a nested solve that never reached
  // the hook fails the checks instead of passing by chance.
  int algorithm = -1;
  int datacheck = -1;
  int derivcheck = -1;
  int quietSetup = -1;
  double maxtimeCpu = 0.0;
  double maxtimeReal = 0.0;
  double x0 = -1.0;
};

// Gives the context user settings that differ from what the nested solve needs (algorithm 1
// against 4, both checks 1 against 0). An override and its restoration can therefore both be told
// from doing nothing.
class MisqpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defineSmallMilp(h);
    setInt("mip_relaxable", 0);
    setInt("mip_method", 1);
    setInt("presolve", 0);
    setInt("algorithm", 1);
    setInt("datacheck", 1);
    setInt("derivcheck", 1);
    ASSERT_EQ(OB_set_double_param_by_name(h, "mip_maxtime_cpu", 123.0), 0);
    ASSERT_EQ(OB_set_double_param_by_name(h, "mip_maxtime_real", 456.0), 0);
    // The settings are read inside the SQP call because the overrides are in force there; once
    // OB_solve has returned, algorithm and the two checks are the user's again. A test that
    // assigns its own onSqp replaces this hook and leaves seen at its defaults.
    standIns.onSqp = [this](OBX_context *c) {
      seen.algorithm = c->algorithm;
      seen.datacheck = c->datacheck;
      seen.derivcheck = c->derivcheck;
      seen.quietSetup = c->quietSetup;
      seen.maxtimeCpu = c->maxtime_cpu;
      seen.maxtimeReal = c->maxtime_real;
      seen.x0 = c->app_x[0];
    };
  }
  // A failed ASSERT leaves this helper but not the calling test, so the parameter name is added to
  // the message to show which setting was refused.
  void setInt(const char *name, int value) {
    ASSERT_EQ(OB_set_int_param_by_name(h, name, value), 0) << name;
  }
  // The numbers repeat those of SetUp and must change with them.
  void expectUserSettingsBack() {
    EXPECT_EQ(h->presolve, 0);
    EXPECT_EQ(h->algorithm, 1);
    EXPECT_EQ(h->datacheck, 1);
    EXPECT_EQ(h->derivcheck, 1);
  }
  MipStandIns standIns;
  NestedSettings seen;
  ModelContext h;
};

TEST_F(MisqpTest, NonRelaxableIntegersSwitchToMisqp) {
  setInt("outlev", 1);
  // The half shows the rounding rule for x0: 2.5 must become 2, where C's round() would give 3.
  const double start[2] = {2.5, 0.5};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  // The return code is not checked here; MisqpCodeTest covers the mapping of codes.
  OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_THAT(out, HasSubstr("WARNING: Option mip_method=1 not valid for problems with\n"
                             "         non-relaxable integer variables.\n"
                             "         Switching to mixed-integer SQP (MISQP) method.\n"));
  EXPECT_THAT(out, HasSubstr("Ombrix using Mixed-Integer Sequential Quadratic Programming (MISQP) "
                             "method.\n"));
  EXPECT_EQ(standIns.treeCalls, 0);
  EXPECT_EQ(standIns.sqpCalls, 1);
  // The switch is written to the user's option and stays after the solve, unlike the four settings
  // that expectUserSettingsBack compares.
  EXPECT_EQ(h->mip_method, 3);
  // The nested solve: SQP, no data or derivative checks, silent set-up, the MIP time limits.
  EXPECT_EQ(seen.algorithm, 4);
  EXPECT_EQ(seen.datacheck, 0);
  EXPECT_EQ(seen.derivcheck, 0);
  EXPECT_EQ(seen.quietSetup, 1);
  EXPECT_EQ(seen.maxtimeCpu, 123.0);
  EXPECT_EQ(seen.maxtimeReal, 456.0);
  EXPECT_EQ(seen.x0, 2.0);  // the integer start value rounded
  expectUserSettingsBack();
  // The two MIP limits copied into the general time limits, and the silent set-up below, remain on
  // the context after the solve; they are not among the restored settings.
  EXPECT_EQ(h->maxtime_cpu, 123.0);
  EXPECT_EQ(h->maxtime_real, 456.0);
  EXPECT_EQ(h->quietSetup, 1);
  // The run record must be detached and the context unlocked by the time OB_solve returns.
  EXPECT_EQ(h->minlp, nullptr);
  EXPECT_TRUE(mutexFree(h));
}

struct CodeCase {
  const char *name;
  int sqpCode;
  int haveIncumbent;
  int fstopReached;
  int expected;
};

// The inherited SetUp asks for method 1 with non-relaxable integers, so these cases also enter
// MISQP through the switch.
class MisqpCodeTest : public MisqpTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(MisqpCodeTest, ResultIsReportedByTheIncumbent) {
  const CodeCase &p = GetParam();
  standIns.sqpCode = p.sqpCode;
  // Replaces the recording hook of SetUp. The flags are set during the SQP call, so the outer
  // solve finds them when it maps the code. The parameter outlives the test body, which makes the
  // capture by reference valid.
  standIns.onSqp = [&p](OBX_context *c) {
    c->mipHaveIncumbent = p.haveIncumbent;
    c->fstopvalReached = p.fstopReached;
  };
  EXPECT_EQ(OB_solve(h), p.expected);
  EXPECT_EQ(h->returnCode, p.expected);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->solving, 0);
}

// Codes 0 and -100 both become -403 with an incumbent and -413 without one. Two cases pass through
// unchanged: 0 when fstopvalReached is 1, although an incumbent exists, and -401, which is neither
// of the mapped codes.
INSTANTIATE_TEST_SUITE_P(
    Codes, MisqpCodeTest,
    ::testing::Values(CodeCase{"OptimalWithIncumbent", 0, 1, 0, -403},
                      CodeCase{"OptimalWithoutIncumbent", 0, 0, 0, -413},
                      CodeCase{"NotOptimalWithIncumbent", -100, 1, 0, -403},
                      CodeCase{"NotOptimalWithoutIncumbent", -100, 0, 0, -413},
                      CodeCase{"SatisfactoryStopKept", 0, 1, 1, 0},
                      CodeCase{"OtherCodeKept", -401, 1, 0, -401}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

// An error exit inside the nested solve is that solve's return; the outer solve ends with it,
// unlocked, with its settings restored.
TEST_F(MisqpTest, ErrorExitInsideTheNestedSolve) {
  // The exit is raised while the overrides are in force, so the checks below show that an
  // abandoned nested solve still restores the settings, drops the run record and releases the
  // mutex.
  standIns.onSqp = [](OBX_context *c) { errorExit(c, OBX_RC_OUT_OF_MEMORY); };
  EXPECT_EQ(OB_solve(h), -503);
  EXPECT_EQ(h->returnCode, -503);
  EXPECT_EQ(h->inputError, 1);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->solving, 0);
  EXPECT_EQ(h->minlp, nullptr);
  expectUserSettingsBack();
  EXPECT_TRUE(mutexFree(h));
}

// Asking for multistart through the MIP option must set the general ms_enable, which is still on
// after the solve.
TEST_F(MisqpTest, MethodWithMultistartSwitchesMultistartOn) {
  setInt("mip_method", 3);
  setInt("mip_multistart", 1);
  setInt("ms_maxsolves", 1);
  OB_solve(h);
  EXPECT_EQ(h->ms_enable, 1);
}

// The run record on a defined model, outside a solve.
class MinlpRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { defineSmallMilp(h); }
  ModelContext h;
};

TEST_F(MinlpRecordTest, CreatedWithWorstIncumbentAndBoundCopies) {
  // Under maximisation the worst possible incumbent is -DBL_MAX, so the first finite objective
  // value improves on it. The goal is set before the record is created because the incumbent is
  // checked straight after creation.
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  MINLPdata *minlp = MINLPcreate(h, 1, 1);
  EXPECT_EQ(minlp->state, 0);
  EXPECT_EQ(minlp->incumbentObj, -DBL_MAX);
  EXPECT_EQ(minlp->numIntVars, 1);
  EXPECT_EQ(minlp->numBinVars, 0);
  EXPECT_EQ(minlp->xUpBnds[1], 10.0);
  EXPECT_EQ(minlp->reuseSubContexts, 0);  // mip_lpalg is still AUTO
  MINLPfree(minlp);
}

TEST_F(MinlpRecordTest, FinishedRecordRefusesAnotherRun) {
  for (int state : {10, 11}) {
    // Each state gets a fresh record, since the refused call itself moves the state to 11.
    MINLPdata *minlp = MINLPcreate(h, 1, 1);
    minlp->state = state;
    EXPECT_EQ(MINLPrun(minlp, h->app_x, h->app_lambda, 0, &h->app_obj, h->app_c, h->app_objGrad,
                       h->app_jac, nullptr, nullptr, nullptr),
              -600);
    EXPECT_EQ(minlp->state, 11);
    // The whole output is compared, so the second pass relies on takeOutput having emptied the
    // buffer in the first.
    EXPECT_EQ(h.takeOutput(),
              "*** ERROR Cannot call MINLPrun when state is " + std::to_string(state) + "\n");
    MINLPfree(minlp);
  }
}

// A state outside the known ones gives the same code and final state as a finished record, but a
// different message.
TEST_F(MinlpRecordTest, UnknownStateFails) {
  MINLPdata *minlp = MINLPcreate(h, 1, 1);
  minlp->state = 12;
  EXPECT_EQ(MINLPrun(minlp, h->app_x, h->app_lambda, 0, &h->app_obj, h->app_c, h->app_objGrad,
                     h->app_jac, nullptr, nullptr, nullptr),
            -600);
  EXPECT_EQ(minlp->state, 11);
  EXPECT_EQ(h.takeOutput(), "*** Reached unknown state 12  <MINLPrun>.\n");
  MINLPfree(minlp);
}

TEST_F(MinlpRecordTest, DebugFileThatCannotBeOpened) {
  TempDir dir;
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_debug", 1), 0);
  const std::string gone = dir.file("gone");
  // The directory exists while outdir is set and is removed before the record is created. Opening
  // a file in a missing directory fails even for a privileged user, which withdrawn permissions
  // would not ensure.
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(OB_set_char_param_by_name(h, "outdir", gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  h.takeOutput();
  MINLPdata *minlp = MINLPcreate(h, 1, 1);
  EXPECT_THAT(h.takeOutput(), HasSubstr("*** Could not open 'odbg_mip.log' for output.\n"));
  // A log that cannot be opened switches debugging off for this record; the creation itself still
  // succeeds.
  EXPECT_EQ(minlp->debug, 0);
  EXPECT_EQ(minlp->debugFile, nullptr);
  MINLPfree(minlp);
}

// The older interface: a problem marked as mixed-integer after its definition.
int olderFunc(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
              double *, double *, double *, double *, void *) {
  *obj = x[0] + x[1];
  // The constraint equals the objective, so with the lower bound 1 from define() the smallest
  // objective value is 1.
  c[0] = x[0] + x[1];
  return 0;
}

// Both functions are linear, so the derivatives do not depend on x. The Jacobian entries follow
// the order of jacVars and jacCons in define().
int olderGrad(int, int, int, int, int, const double *, const double *, double *, double *,
              double *objGrad, double *jac, double *, double *, void *) {
  objGrad[0] = objGrad[1] = 1.0;
  jac[0] = jac[1] = 1.0;
  return 0;
}

class OlderMipTest : public ContextTest {
 protected:
  void define() {
    const double lo[2] = {0.0, 0.0}, up[2] = {10.0, 10.0};
    const int cType[1] = {0};
    const double cLo[1] = {1.0}, cUp[1] = {1e20};
    const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
    const double x0[2] = {1.0, 1.0};
    ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);  // read by the definition
    ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 0, lo, up, 1, cType, cLo, cUp, 2, jacVars, jacCons, 0,
                               nullptr, nullptr, x0, nullptr),
              0);
    // The definition above passes no variable types, so x0 is made integer directly on the
    // context, and the two flags that mark the problem as mixed-integer have to be set by hand
    // with it.
    ctx->app_varType[0] = OBX_VARTYPE_INTEGER;
    ctx->mipHasIntVars = 1;
    ctx->isMip = 1;
  }
  int solve() {
    // Under the older interface the solve's user pointer is also the output routine's.
    return OBX_mip_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &out);
  }
  double x[2] = {0.0, 0.0};
  // One multiplier for the constraint and one for each of the two variables.
  double lambda[3] = {0.0, 0.0, 0.0};
  double obj = 0.0;
};

TEST_F(OlderMipTest, MissingCallbacksRefuseTheSolve) {
  define();
  // Drops the text of the definition, so that the exact comparison below covers the solve alone.
  out.text.clear();
  EXPECT_EQ(solve(), -515);
  EXPECT_EQ(out.text,
            "WARNING: The Ombrix 10.x and earlier OBX API has been deprecated and will be\n"
            "         dropped in the next major release. Please upgrade to the latest Ombrix\n"
            "         callable library API.\n\n"
            "ERROR: The reverse communication API for Ombrix has been deprecated.\n"
            "       Please provide all necessary callbacks for evaluations.\n\n");
  EXPECT_EQ(ctx->inputError, 1);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->returnCode, -515);
  EXPECT_TRUE(mutexFree(ctx));
}

TEST_F(OlderMipTest, TunerIsSwitchedOff) {
  MipStandIns standIns;
  // A code unlike the refusal's -515 shows that the solve got as far as the tree search and that
  // its result is returned unchanged.
  standIns.treeCode = -201;
  define();
  ASSERT_EQ(OBX_set_func_callback(ctx, olderFunc), 0);
  ASSERT_EQ(OBX_set_grad_callback(ctx, olderGrad), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "tuner", 1), 0);
  out.text.clear();
  EXPECT_EQ(solve(), -201);
  EXPECT_THAT(out.text,
              HasSubstr("Ombrix Tuner not functional for MIP models with this API; ignoring this "
                        "option.\n"));
  // The option is cleared on the context itself, and the solve goes on to one ordinary tree
  // search.
  EXPECT_EQ(ctx->tuner, 0);
  EXPECT_EQ(ctx->mip_mir, 0);  // AUTO under the older interface
  EXPECT_EQ(standIns.treeCalls, 1);
}

}  // namespace
