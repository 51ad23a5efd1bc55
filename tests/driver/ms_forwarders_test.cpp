// Forwarding callbacks of older-interface multistart sub-contexts: NULL links, the stop flag,
// the time-limit checks and the output forwarder.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "core/timers.h"
#include "driver/ms_sub_instance.h"
#include "ombrix.h"
#include "support/test_support.h"

namespace {

// Counts entries into the user routines below. A test reads 0 as "the forwarder returned before
// reaching the user" and 1 as "it forwarded exactly once", so SetUp has to clear it for each test.
int g_calls = 0;
// While set, an objective evaluation moves the fake clock to 1000, which makes a time limit pass
// during the user's routine rather than before it. It needs a live FakeClock in the test.
bool g_moveClock = false;

// Serves as objective, gradient and Hessian routine at once and picks the work by request. Only
// hess and hv are checked for NULL, so an EVALGA caller must supply a gradient array.
int userFunc(int request, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
             double *, double *objGrad, double *, double *hess, double *hv, void *) {
  g_calls++;
  if (request == EVALFC) {
    *obj = x[0] * x[0];
    if (g_moveClock) FakeClock::set(1000, 0);
  }
  if (request == EVALGA) objGrad[0] = 2 * x[0];
  if (request == EVALH && hess) hess[0] = 2;
  if (request == EVALHV && hv) hv[0] *= 2;
  return 0;
}
// Registered both as residual and as Jacobian routine. The residual forwarders are called with a
// null jac, hence the check before the write.
int userRsd(int, int, int64_t, const double *x, double *rsd, double *jac, void *) {
  g_calls++;
  rsd[0] = x[0];
  if (jac) jac[0] = 1;
  return 0;
}
// Returns a nonzero code that is not one of the solver codes expected here, so a test can tell
// whether the forwarder passes it on or replaces it.
int userNewPoint(OBX_context *, int, int, int64_t, const double *, const double *, double,
                 const double *, const double *, const double *, void *) {
  g_calls++;
  return -7;
}

// An older-interface master with one variable and every routine the forwarders reach.
class Forwarders : public ::testing::Test {
 public:
  void SetUp() override {
    g_calls = 0;
    g_moveClock = false;
    master_ = OBX_new_puts(OutputCapture::callback, &out_);
    const double lo[1] = {-10}, up[1] = {10}, x0[1] = {1};
    const int hr[1] = {0}, hc[1] = {0};
    ASSERT_EQ(OBX_init_problem(master_, 1, 0, 2, lo, up, 0, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 1, hr, hc, x0, nullptr),
              0);
    OBX_set_func_callback64(master_, userFunc);
    OBX_set_grad_callback64(master_, userFunc);
    OBX_set_hess_callback64(master_, userFunc);
    OBX_set_newpt_callback64(master_, userNewPoint);
    // Limits this large keep the time checks from firing, so tests that set no limit of their own
    // see only the effect of the link, the flag or the user's result.
    master_->ms_maxtime_cpu = 1e8;
    master_->ms_maxtime_real = 1e8;
    // Elapsed time is measured from these starts. A test that installs a FakeClock must start both
    // timers again after setting the clock, or the start would come from a different clock.
    cpuTimerStart(master_->timers, kCpuMultistart);
    wallTimerStart(master_->timers, kWallMultistart);
    link_.master = master_;
    link_.runLogFile = nullptr;
  }
  // Frees only the master. A test that opens link_.runLogFile closes it itself.
  void TearDown() override { OBX_free(&master_); }

  int callFC(bool critical, void *user) {
    return (critical ? msCallbackFCcrit : msCallbackFC)(EVALFC, 1, 0, 0, 1, x_, nullptr, &obj_,
                                                        nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, user);
  }

  OutputCapture out_;
  OBX_context *master_ = nullptr;
  SubInstanceLink link_{};
  double x_[1] = {3};
  double obj_ = 0, g_[1] = {0}, h_[1] = {0}, rsd_[1] = {0}, jac_[1] = {0};
};

// Every forwarder by one entry point: (link or NULL) -> result.
struct ForwarderCase {
  const char *name;
  bool stopsOnFlag;  // objective, residual and new-point forwarders stop with the flag
  bool residuals;    // the master has the least-squares routines instead
  // Takes the link as a plain pointer so that the same entry can be called with NULL. The table's
  // lambdas capture nothing and therefore convert to this function pointer; they reach the fixture
  // through its public members.
  int (*call)(Forwarders &, void *);
};

int callGA(Forwarders &f, void *u) {
  return msCallbackGA(EVALGA, 1, 0, 0, 1, f.x_, nullptr, &f.obj_, nullptr, f.g_, nullptr, nullptr,
                      nullptr, u);
}
int callGAcrit(Forwarders &f, void *u) {
  return msCallbackGAcrit(EVALGA, 1, 0, 0, 1, f.x_, nullptr, &f.obj_, nullptr, f.g_, nullptr,
                          nullptr, nullptr, u);
}
// One multiplier is enough: the problem has no constraints and one variable.
int callH(Forwarders &f, void *u) {
  const double lambda[1] = {0};
  return msCallbackH(EVALH, 1, 0, 0, 1, f.x_, lambda, nullptr, nullptr, nullptr, nullptr, f.h_,
                     nullptr, u);
}
int callHcrit(Forwarders &f, void *u) {
  const double lambda[1] = {0};
  return msCallbackHcrit(EVALH, 1, 0, 0, 1, f.x_, lambda, nullptr, nullptr, nullptr, nullptr,
                         f.h_, nullptr, u);
}

// The flag column separates values and new points, which are refused once the stop flag is up,
// from derivatives, which still go through. The critical variant of each pair has the same
// expectation as the plain one.
const ForwarderCase kForwarders[] = {
    {"FC", true, false, [](Forwarders &f, void *u) { return f.callFC(false, u); }},
    {"FCcrit", true, false, [](Forwarders &f, void *u) { return f.callFC(true, u); }},
    {"GA", false, false, callGA},
    {"GAcrit", false, false, callGAcrit},
    {"H", false, false, callH},
    {"Hcrit", false, false, callHcrit},
    {"NLSR", true, true, [](Forwarders &f, void *u) {
       return msCallbackNLSR(1, 1, 1, f.x_, f.rsd_, nullptr, u);
     }},
    {"NLSRcrit", true, true, [](Forwarders &f, void *u) {
       return msCallbackNLSRcrit(1, 1, 1, f.x_, f.rsd_, nullptr, u);
     }},
    {"NLSJ", false, true, [](Forwarders &f, void *u) {
       return msCallbackNLSJ(1, 1, 1, f.x_, f.rsd_, f.jac_, u);
     }},
    {"NLSJcrit", false, true, [](Forwarders &f, void *u) {
       return msCallbackNLSJcrit(1, 1, 1, f.x_, f.rsd_, f.jac_, u);
     }},
    {"NewPoint", true, false, [](Forwarders &f, void *u) {
       return msCallbackNewPoint(f.master_, 1, 0, 0, f.x_, nullptr, 0.0, nullptr, nullptr, nullptr,
                                 u);
     }},
};

class EachForwarder : public Forwarders, public ::testing::WithParamInterface<ForwarderCase> {
 public:
  // The base SetUp comes first because it creates master_. For residual cases the general routines
  // are removed before the least-squares ones are set, so the master holds one kind of callback
  // only.
  void SetUp() override {
    Forwarders::SetUp();
    if (!GetParam().residuals) return;
    OBX_set_func_callback64(master_, nullptr);
    OBX_set_grad_callback64(master_, nullptr);
    OBX_set_hess_callback64(master_, nullptr);
    OBX_lsq_set_res_callback64(master_, userRsd);
    OBX_lsq_set_jac_callback64(master_, userRsd);
  }
};

// The forwarder must fail with -500 before any user routine runs. The output forwarder differs: a
// null link there is accepted and gives 0.
TEST_P(EachForwarder, NullLinkFails) {
  EXPECT_EQ(GetParam().call(*this, nullptr), -500);
  EXPECT_EQ(g_calls, 0);
}

// With the flag raised, stopping forwarders return -504 without an evaluation, while gradient,
// Hessian and Jacobian forwarders still make their one call and return 0.
TEST_P(EachForwarder, StopFlagStopsOnlyValuesAndNewPoints) {
  master_->stopSubSolves = 1;
  const int rc = GetParam().call(*this, &link_);
  SCOPED_TRACE(out_.text);
  if (GetParam().stopsOnFlag) {
    EXPECT_EQ(rc, -504);
    EXPECT_EQ(g_calls, 0);
  } else {
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(g_calls, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Members, EachForwarder, ::testing::ValuesIn(kForwarders),
                         [](const auto &info) { return std::string(info.param.name); });

// x_ is 3, so the user's x*x must arrive as 9. The evaluation is counted on the master.
TEST_F(Forwarders, ObjectiveIsForwardedToTheMaster) {
  EXPECT_EQ(callFC(false, &link_), 0);
  EXPECT_EQ(obj_, 9.0);
  EXPECT_EQ(master_->numFCEvals, 1);
}

// A failing new-point routine leaves the master's code and status as they were.
TEST_F(Forwarders, FailingNewPointKeepsMasterState) {
  // Nonzero marker values, so an overwrite by the forwarder would show. The user's -7 comes back
  // as -500, not as itself.
  master_->returnCode = 17;
  master_->status = 3;
  EXPECT_EQ(msCallbackNewPoint(master_, 1, 0, 0, x_, nullptr, 0.0, nullptr, nullptr, nullptr,
                               &link_),
            -500);
  EXPECT_EQ(master_->returnCode, 17);
  EXPECT_EQ(master_->status, 3);
}

struct TimeLimitCase {
  const char *name;
  double wallLimit;
  // Chooses between the two limit codes: -401 once a feasible point is known, -411 otherwise.
  int feasibleFound;
  int expected;
};

class MsTimeLimit : public Forwarders, public ::testing::WithParamInterface<TimeLimitCase> {};

// The clock stands still: the elapsed time is exactly 0.
TEST_P(MsTimeLimit, ElapsedEqualToTheLimitIsAHit) {
  FakeClock clock;
  FakeClock::set(100, 0);
  // Restarted under the fake clock, which then never moves. The CPU limit stays at 1e8, so the
  // wall limit alone decides.
  cpuTimerStart(master_->timers, kCpuMultistart);
  wallTimerStart(master_->timers, kWallMultistart);
  master_->ms_maxtime_real = GetParam().wallLimit;
  master_->msFeasibleFound = GetParam().feasibleFound;
  EXPECT_EQ(msCheckTimeLimit(master_), GetParam().expected);
  // A hit also raises the flag that makes the stopping forwarders refuse further work.
  EXPECT_EQ(master_->stopSubSolves, GetParam().expected != 0 ? 1 : 0);
}

// With 0 elapsed, a limit of 0.0 is already reached because equality counts, while 1e-3 is not.
const TimeLimitCase kLimits[] = {
    {"HitWithoutFeasiblePoint", 0.0, 0, -411},
    {"HitAfterFeasiblePoint", 0.0, 1, -401},
    {"BelowTheLimit", 1e-3, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Limits, MsTimeLimit, ::testing::ValuesIn(kLimits),
                         [](const auto &info) { return std::string(info.param.name); });

// An evaluation that ends after the limit: the critical member reports the limit, the plain
// one the evaluation's own result.
TEST_F(Forwarders, CriticalObjectiveReportsALateLimit) {
  FakeClock clock;
  for (bool critical : {false, true}) {
    // Each round starts again at 100 with a limit of 10 and a lowered flag, since a flag left from
    // the previous round would give -504. The evaluation moves the clock to 1000, so 900 have
    // elapsed when it returns.
    FakeClock::set(100, 0);
    wallTimerStart(master_->timers, kWallMultistart);
    cpuTimerStart(master_->timers, kCpuMultistart);
    master_->ms_maxtime_real = 10;
    master_->stopSubSolves = 0;
    g_moveClock = true;
    EXPECT_EQ(callFC(critical, &link_), critical ? -411 : 0);
  }
}

TEST_F(Forwarders, OutputGoesVerbatimToTheRunLog) {
  TempDir dir;
  const std::string path = dir.file("run.log");
  link_.runLogFile = fopen(path.c_str(), "w");
  ASSERT_NE(link_.runLogFile, nullptr);
  master_->ms_outsub = 1;
  master_->outlev = 2;
  // The conversion characters show that the text is written as data and never used as a format
  // string.
  EXPECT_EQ(msPuts("x%s%n = 1\n", &link_), 0);
  EXPECT_EQ(msPuts("ignored", nullptr), 0);
  master_->ms_outsub = 0;
  EXPECT_EQ(msPuts("not written\n", &link_), 0);
  // Closing flushes the buffered text before the file is read back. Clearing the link then leaves
  // no dangling handle.
  fclose(link_.runLogFile);
  link_.runLogFile = nullptr;
  EXPECT_EQ(readFile(path), "x%s%n = 1\n");
}

}  // namespace
