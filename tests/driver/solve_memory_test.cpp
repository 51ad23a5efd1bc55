// Release of solve memory: repeated and early calls, the files kept for a re-solve, and the
// release request to the application's linear solver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/memory.h"
#include "driver/solve_memory.h"
#include "driver_fixture.h"
#include "support/model_support.h"

namespace {

// Covers release before any solve, after a finished solve and again on memory already released.
// Repeated calls work only if each release leaves its pointers null.
TEST_F(DriverTest, ReleaseIsHarmlessTwiceAndOnAFreshContext) {
  freeSolveMemory(ctx);
  freeSolveMemory(ctx);
  const double start[2] = {1.0, 2.0};
  define(start);
  EXPECT_EQ(solve(), 0);
  // Allocated by hand so that the release certainly has an array to free, whatever the finished
  // solve left behind.
  allocDoubleArray(ctx, &ctx->barX, 4);
  freeSolveMemory(ctx);
  EXPECT_EQ(ctx->barX, nullptr);
  freeSolveMemory(ctx);
  freeBarrierMemory(ctx);
  freeActiveSetMemory(ctx);
}

// The log file stays open for a pending re-solve only.
class LogFileKeptTest : public ::testing::TestWithParam<int> {};

TEST_P(LogFileKeptTest, ByResolveMode) {
  TempDir dir;
  OBX_context *ctx = OBX_new();
  // The field is written directly and needs the trailing slash here, whereas the outdir parameter
  // in the restart test below is given without one.
  setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
  ctx->outmode = 1;
  openLogFile(ctx);
  ASSERT_NE(ctx->logFile, nullptr);
  ctx->resolveMode = GetParam();
  freeSolveMemory(ctx);
  // Only mode 1 keeps the file open, so in that case OBX_free is called with the log still open.
  EXPECT_EQ(ctx->logFile != nullptr, GetParam() == 1);
  OBX_free(&ctx);
}

INSTANTIATE_TEST_SUITE_P(Modes, LogFileKeptTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "ResolveMode" + std::to_string(info.param);
                         });

int logFunc(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
            double *, double *, double *, double *, void *) {
  *obj = x[0];
  c[0] = x[0];
  return 0;
}

// Objective and constraint are both x[0], so both derivatives are the constant 1, and jac has the
// single entry declared by vars and cons.
int logGrad(int, int, int, int, int, const double *, const double *, double *, double *,
            double *g, double *jac, double *, double *, void *) {
  g[0] = 1.0;
  jac[0] = 1.0;
  return 0;
}

TEST(SolveLogTest, LogFileOfOutmodeOneCollectsBothSolvesAroundARestart) {
  TempDir dir;
  OBX_context *ctx = OBX_new();
  ASSERT_EQ(OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str()), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "outmode", 1), 0);
  // No Hessian routine is registered, so the option is moved away from exact Hessians.
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);
  const double lo[1] = {0.0}, up[1] = {1.0}, cLo[1] = {0.0}, cUp[1] = {1.0}, x0[1] = {0.5};
  const int cType[1] = {0}, vars[1] = {0}, cons[1] = {0};
  ASSERT_EQ(OBX_init_problem(ctx, 1, 0, 0, lo, up, 1, cType, cLo, cUp, 1, vars, cons, 0, nullptr,
                             nullptr, x0, nullptr),
            0);
  OBX_set_func_callback(ctx, logFunc);
  OBX_set_grad_callback(ctx, logGrad);
  // One multiplier for the constraint and one for the variable, hence two entries.
  double x[1], lambda[2], obj;
  EXPECT_EQ(OBX_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_NEAR(obj, 0.0, 1e-6);
  ASSERT_EQ(OBX_restart(ctx, x0, nullptr), 0);
  EXPECT_EQ(OBX_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
  // The context is freed before the log is read, so that its file is closed and complete. Two EXIT
  // lines then show that the second solve added to the log instead of overwriting it.
  OBX_free(&ctx);
  EXPECT_EQ(countOf(readFile(dir.file("ombrix.log")), "EXIT: Locally optimal solution found."), 2);
}

// The application's linear solver is told to release the systems it serves.
struct ReleaseCase {
  const char *name;
  // In these cases -1 marks a system served by the application's callback and 5 one that is not.
  int augId, kktId, algorithm, singleStorage;
  std::vector<int> systems;
};

// Shared by all cases because the callback gets no user pointer, so each case must clear it first.
std::vector<int> released;

int linsolver(OB_context *, const LinsolverRequest *request, LinsolverResult *, void *) {
  if (request->phase == 4) released.push_back(request->linsysID);
  return 0;
}

class LinsolverReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

// Sets the solver fields by hand instead of solving, then records which systems freeBarrierMemory
// asks the callback to release, and in which order.
TEST_P(LinsolverReleaseTest, Systems) {
  const ReleaseCase &p = GetParam();
  ModelContext h;
  ASSERT_EQ(OB_set_linsolver_callback(h, linsolver, nullptr), 0);
  h->augLinsolverId = p.augId;
  h->kktLinsolverId = p.kktId;
  h->algorithmUsed = p.algorithm;
  h->singleSysStorage = p.singleStorage;
  released.clear();
  freeBarrierMemory(h);
  EXPECT_EQ(released, p.systems);
}

// Algorithm 1 with both ids at -1 releases 0 and then 1. With shared storage only system 0 is
// released, even though it is the KKT id that is -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinsolverReleaseTest,
    ::testing::Values(ReleaseCase{"NoCallbackSystem", 5, 5, 1, 0, {}},
                      ReleaseCase{"Augmented", -1, 5, 2, 0, {0}},
                      ReleaseCase{"DirectWithSeparateKkt", -1, -1, 1, 0, {0, 1}},
                      ReleaseCase{"DirectSharedStorage", 5, -1, 1, 1, {0}}),
    [](const ::testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

}  // namespace
