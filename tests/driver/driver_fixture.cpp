/*
 * Runs a two-variable problem through the older interface and records what the solver does with
 * it. SetUp creates the context, define loads the problem and hooks up the evaluation routines,
 * and solve passes the probe as user pointer, through which func and grad find their counters and
 * injected errors. The continuous-algorithm hook is global to all tests, so TearDown clears it
 * before freeing the context.
 */
#include "driver_fixture.h"

#include "activeset/active_set_solve.h"
#include "barrier/barrier_init.h"
#include "core/test_hooks.h"

namespace {

int func(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
         double *, double *, double *, double *, void *user) {
  auto *probe = static_cast<Probe *>(user);
  probe->fcCalls++;
  probe->points.emplace_back(x, x + 2);
  // Calls count from 1, so the default stopAtCall of 0 never matches. The stopped call is still
  // counted and its point recorded, but obj and c stay unwritten.
  if (probe->fcCalls == probe->stopAtCall) return -504;
  *obj = probe->objective ? probe->objective(probe->fcCalls, x) : x[0] + x[1];
  c[0] = x[0] + x[1];
  return 0;
}

int grad(int, int, int, int, int, const double *, const double *, double *, double *,
         double *objGrad, double *jac, double *, double *, void *user) {
  // A gradientError of 0.5 reports 1.5 for the true slope 1; the Jacobian stays exact.
  objGrad[0] = 1.0 + static_cast<Probe *>(user)->gradientError;
  objGrad[1] = 1.0;
  jac[0] = 1.0;
  jac[1] = 1.0;
  return 0;
}

}  // namespace

void DriverTest::SetUp() {
  ctx = OBX_new_puts(OutputCapture::callback, &probe);
  ASSERT_NE(ctx, nullptr);
  setInt("hessopt", 2);
}

void DriverTest::TearDown() {
  useRealAlgorithms();
  OBX_free(&ctx);
}

void DriverTest::define(const double *x0, int objGoal, bool gradients, int nnzJ) {
  const double lo[2] = {0.0, 0.0}, up[2] = {10.0, 10.0};
  const int cType[1] = {0};
  // The variable bounds already cap the row at 20, so only its lower limit 1 can bind.
  const double cLo[1] = {1.0}, cUp[1] = {1e20};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  ASSERT_EQ(OBX_init_problem(ctx, 2, objGoal, 0, lo, up, 1, cType, cLo, cUp, nnzJ, jacVars, jacCons,
                             0, nullptr, nullptr, x0, nullptr),
            0);
  ASSERT_EQ(OBX_set_func_callback(ctx, func), 0);
  if (gradients) {
    ASSERT_EQ(OBX_set_grad_callback(ctx, grad), 0);
  }
  // Drops output from the set-up, leaving later checks only what follows.
  probe.text.clear();
}

int DriverTest::solve() { return solve(x, lambda, &obj); }

int DriverTest::solve(double *xOut, double *lambdaOut, double *objOut) {
  return OBX_solve(ctx, xOut, lambdaOut, 0, objOut, nullptr, nullptr, nullptr, nullptr, nullptr,
                   &probe);
}

void DriverTest::setInt(const char *name, int value) {
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, name, value), 0) << name;
}

void DriverTest::setDouble(const char *name, double value) {
  ASSERT_EQ(OBX_set_double_param_by_name(ctx, name, value), 0) << name;
}

void stopAfterBarrierEntry() {
  testHooks.continuousAlgorithm = [](OBX_context *c, int activeSet) {
    if (activeSet) {
      // A failed barrierInit keeps the status it left.
      activeSetSolve(c);
    } else if (barrierInit(c) == 0) {
      c->status = 5;
      c->returnCode = OBX_RC_INTERNAL_ERROR;
    }
  };
}

void useRealAlgorithms() { testHooks.continuousAlgorithm = nullptr; }

int countOf(const std::string &text, const std::string &part) {
  int count = 0;
  // Resuming behind the match keeps hits from overlapping: "aa" in "aaaa" is found at 0 and 2,
  // giving 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    count++;
  return count;
}
