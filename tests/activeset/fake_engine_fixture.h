// The fake engine library loaded as CPLEX or XPRESS into a context holding a small problem: its
// recorded state, the loader call, and a fixture that opens the engine's first problem.
#pragma once

#include <dlfcn.h>
#include <string.h>

#include <string>

#include "active_set_fixture.h"
#include "activeset/lp_engines.h"
#include "activeset/lp_solve.h"
#include "activeset/lp_subproblem.h"
#include "core/error_exit.h"
#include "core/timers.h"
#include "fake_engine/fake_lp_engine.h"

namespace fake_engine_fixture {

inline constexpr int32_t kCplex = 2;
inline constexpr int32_t kXpress = 3;

inline const char *engineName(int32_t engine) { return engine == kCplex ? "Cplex" : "Xpress"; }

// The state of the fake library at path (the loader's dlopen of that path finds the same one).
inline FakeLpEngine *fakeAt(const char *path) {
  void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto accessor = reinterpret_cast<FakeLpEngine *(*)()>(dlsym(handle, "fakeLpEngine"));
  return accessor ? accessor() : nullptr;
}

// The loader's error text for a library name that cannot be opened.
inline std::string openError(const char *name) {
  dlerror();
  if (dlopen(name, RTLD_LAZY | RTLD_LOCAL) != nullptr) return "(opened)";
  return dlerror();
}

inline int loadEngine(OBX_context *ctx, int32_t engine) {
  return guardedCall(ctx, [&] {
    if (engine == kCplex)
      loadCplexLibrary(ctx);
    else
      loadXpressLibrary(ctx);
    return 0;
  });
}

template <class Base>
class FakeEngineFixtureT : public ActiveSetFixtureT<Base> {
 protected:
  void SetUp() override {
    ActiveSetFixtureT<Base>::SetUp();
    fake = fakeAt(OMBRIX_FAKE_LP_ENGINE);
    ASSERT_NE(fake, nullptr);
    memset(fake, 0, sizeof *fake);
    fake->cplexStats[0] = 1;
    fake->xprsStatus = 1;
    fake->iterations = 17;
    fake->objValue = -4.5;
    OBX_context *c = this->ctx;
    c->act_lppresolve = 0;
    c->simplex_maxit = 0;
    c->act_lpfeastol = 1e-6;
    c->act_lpalg = 0;
    c->maxtime_real = 100;
    wallTimerStart(c->timers, kWallSolve);
  }

  // Loads the fake as the engine and creates its first problem, as the set-up does.
  void openEngine(int32_t engine) {
    OBX_context *c = this->ctx;
    c->act_lpsolver = engine;
    setOwnedString(c, engine == kCplex ? &c->cplexlibname : &c->xpresslibname,
                   OMBRIX_FAKE_LP_ENGINE);
    ASSERT_EQ(loadEngine(c, engine), 0);
    ActiveSetState *a = this->as = activeSetState(c);
    int status = 0;
    if (engine == kCplex) {
      a->cplexEnv[0] = c->cplexFns->CPXLopenCPLEX(&status);
      a->cplexLp[0] = c->cplexFns->CPXLcreateprob(a->cplexEnv[0], &status, "cplexlp");
    } else {
      ASSERT_EQ(c->xpressFns->XPRSinit(nullptr), 0);
      a->xpressStarted = 1;
      ASSERT_EQ(c->xpressFns->XPRScreateprob(&a->xpressProb[0]), 0);
    }
    fake->trace[0] = '\0';
  }

  // The mixed problem with every row penalised (9 columns, 4 rows, 12 elements) on engine.
  void setUpLp(int32_t engine) {
    this->load(mixedProblem());
    openEngine(engine);
    setupLpSubproblem(this->ctx, 1);
    this->as->lpReloadModel = 1;
  }

  int dispatch() {
    OBX_context *c = this->ctx;
    return guardedCall(c, [&] { return solveLpSubproblemDispatch(c); });
  }

  // A first solve loads the LP; the next one runs in the mode the flags give.
  void solveThenSetMode(int32_t mode) {
    ASSERT_EQ(dispatch(), 0);
    fake->trace[0] = '\0';
    ActiveSetState *a = this->as;
    a->lpRowsChanged = mode == kLpNewLinearisation;
    a->asIterDone = 0;
    a->lpCauchyTrials = 1;
    a->lpPhaseSolves = mode == kLpObjOnly ? 2 : 1;
    ASSERT_EQ(lpUpdateMode(this->ctx), mode);
  }

  std::string trace() const { return fake->trace; }

  FakeLpEngine *fake = nullptr;
};

using FakeEngine = FakeEngineFixtureT<::testing::Test>;
template <class Param>
using FakeEngineParam = FakeEngineFixtureT<::testing::TestWithParam<Param>>;

}  // namespace fake_engine_fixture
