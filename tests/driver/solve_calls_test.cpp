// Solve calls on one context of the current interface: the solve entries of the older
// interface refuse a model that OB_solve did not hand over, a second solve call while one runs
// is refused at once and leaves the running one alone, and OB_free from another thread waits for
// the solve to end before it frees anything.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "api/model.h"
#include "support/model_support.h"

namespace {

using std::chrono::milliseconds;

// f = x0² + x1², c0 = x0 x1 >= 1 with x in [0.5, 4]²: the optimum is (1, 1) with f = 2.
int productFunctions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                     void *user) {
  if (user) (*static_cast<std::function<void()> *>(user))();
  *res->obj = req->x[0] * req->x[0] + req->x[1] * req->x[1];
  res->c[0] = req->x[0] * req->x[1];
  return 0;
}

int productGradients(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                     void *) {
  res->objGrad[0] = 2 * req->x[0];
  res->objGrad[1] = 2 * req->x[1];
  res->jac[0] = req->x[1];
  res->jac[1] = req->x[0];
  return 0;
}

// *hook, when set, runs at every function evaluation.
void defineProductModel(OB_context *h, std::function<void()> *hook = nullptr) {
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const double lo[2] = {0.5, 0.5}, up[2] = {4.0, 4.0}, x0[2] = {3.0, 2.0};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, x0), 0);
  int i = -1;
  ASSERT_EQ(OB_add_con(h, &i), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
  const int cons[1] = {0};
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, productFunctions, &cb), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, cb, hook), 0);
  const int gradVars[2] = {0, 1}, jc[2] = {0, 0}, jv[2] = {0, 1};
  ASSERT_EQ(OB_set_cb_grad(h, cb, 2, gradVars, 2, jc, jv, productGradients), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", 2), 0);
}

void expectOptimum(OB_context *h) {
  int status = -1;
  double obj = 0.0, x[2] = {0.0, 0.0}, lambda[3];
  ASSERT_EQ(OB_get_solution(h, &status, &obj, x, lambda), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(obj, 2.0, 1e-6);  // the solve's optimality tolerance
}

int directSolve(OB_context *h, bool mip) {
  std::vector<double> x(2), lambda(3);
  double obj = 0.0;
  return mip ? OBX_mip_solve(h, x.data(), lambda.data(), 0, &obj, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr)
             : OBX_solve(h, x.data(), lambda.data(), 0, &obj, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
}

enum class Model { kCallbacks, kMpsFile };

struct DirectCase {
  const char *name;
  Model model;
  bool mip;
};

class DirectSolveTest : public ::testing::TestWithParam<DirectCase> {};

// Before its first OB_solve nothing of the model is assembled: the older solve entries refuse it
// and change nothing, and OB_solve still solves it.
TEST_P(DirectSolveTest, BeforeTheFirstOBSolveIsRefused) {
  ModelContext h;
  if (GetParam().model == Model::kCallbacks)
    defineProductModel(h);
  else
    ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/p0033.mps"), 0);
  EXPECT_EQ(directSolve(h, GetParam().mip), -515);
  EXPECT_EQ(h->returnCode, 0);
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(directSolve(h, !GetParam().mip), -515);
  if (GetParam().model == Model::kMpsFile) return;  // the tree search is not the point here
  h.takeOutput();
  EXPECT_EQ(OB_solve(h), 0);
  expectOptimum(h);
  EXPECT_EQ(directSolve(h, GetParam().mip), -515);
}

INSTANTIATE_TEST_SUITE_P(Entries, DirectSolveTest,
                         ::testing::Values(DirectCase{"CallbacksContinuous", Model::kCallbacks, false},
                                           DirectCase{"CallbacksMip", Model::kCallbacks, true},
                                           DirectCase{"MpsContinuous", Model::kMpsFile, false},
                                           DirectCase{"MpsMip", Model::kMpsFile, true}),
                         [](const ::testing::TestParamInfo<DirectCase> &info) {
                           return std::string(info.param.name);
                         });

// The second call of a context, made from another thread while the first OB_solve assembles
// (triggered by a warning that only the set-up prints, under the context mutex).
enum class SecondCall { kOBSolve, kOBXSolve, kOBXMipSolve };

struct SecondCase {
  const char *name;
  SecondCall call;
};

struct Trigger {
  OB_context *ctx = nullptr;
  SecondCall call = SecondCall::kOBSolve;
  std::atomic<bool> fired{false};
  std::future<int> second;
};

int triggeringPuts(const char *line, void *user) {
  Trigger *t = static_cast<Trigger *>(user);
  if (strstr(line, "finite variable bound is >= bndrange") == nullptr || t->fired.exchange(true))
    return 0;
  OB_context *ctx = t->ctx;
  const SecondCall call = t->call;
  t->second = std::async(std::launch::async, [ctx, call] {
    if (call == SecondCall::kOBSolve) return OB_solve(ctx);
    return directSolve(ctx, call == SecondCall::kOBXMipSolve);
  });
  // A refused solve entry returns at once (a refused OB_solve prints its refusal once this line
  // is printed); a call that waited for the mutex would wait for this thread.
  t->second.wait_for(milliseconds(200));
  return 0;
}

class SecondCallTest : public ::testing::TestWithParam<SecondCase> {};

TEST_P(SecondCallTest, DuringTheSetUpIsRefusedAtOnce) {
  Trigger t;
  t.call = GetParam().call;
  {
    ModelContext h;
    t.ctx = h;
    defineProductModel(h);
    // Counted by the set-up's bound-range warning, treated as infinite by the solve.
    ASSERT_EQ(OB_set_var_upbnd(h, 1, 1e20), 0);
    h->putsCallback = triggeringPuts;
    h->putsUserParams = &t;
    EXPECT_EQ(OB_solve(h), 0);
    ASSERT_TRUE(t.fired.load());
    EXPECT_EQ(t.second.get(), -515);
    EXPECT_EQ(h->returnCode, 0);
    EXPECT_EQ(h->inputError, 0);
    expectOptimum(h);
    EXPECT_EQ(OB_solve(h), 0);  // and the context stays usable
    h->putsCallback = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, SecondCallTest,
                         ::testing::Values(SecondCase{"OBSolve", SecondCall::kOBSolve},
                                           SecondCase{"OBXSolve", SecondCall::kOBXSolve},
                                           SecondCase{"OBXMipSolve", SecondCall::kOBXMipSolve}),
                         [](const ::testing::TestParamInfo<SecondCase> &info) {
                           return std::string(info.param.name);
                         });

// Two threads start OB_solve together, round after round: each call either solves or is refused,
// at least one solves, and the context ends each round solved and usable (the race-check build
// runs this for unsynchronised access).
TEST(SolveCalls, TwoThreadsStartedTogetherNeverOverlap) {
  constexpr int kRounds = 200;
  ModelContext h;
  defineProductModel(h);
  OB_set_int_param_by_name(h, "outlev", 0);
  for (int round = 0; round < kRounds; round++) {
    std::atomic<int> ready{0};
    auto call = [&] {
      ready.fetch_add(1);
      while (ready.load() < 2) std::this_thread::yield();
      return OB_solve(h);
    };
    std::future<int> a = std::async(std::launch::async, call);
    std::future<int> b = std::async(std::launch::async, call);
    const int ra = a.get(), rb = b.get();
    EXPECT_TRUE(ra == 0 || ra == -515) << "round " << round << ": " << ra;
    EXPECT_TRUE(rb == 0 || rb == -515) << "round " << round << ": " << rb;
    EXPECT_TRUE(ra == 0 || rb == 0) << "round " << round;
    EXPECT_EQ(h->returnCode, 0) << "round " << round;
    EXPECT_EQ(h->inputError, 0) << "round " << round;
  }
  expectOptimum(h);
}

// OB_free from another thread while a solve evaluates: the model stays until the solve has
// ended, and the context is released afterwards.
TEST(SolveCalls, FreeFromAnotherThreadWaitsForTheSolve) {
  OB_context *h = nullptr;
  ASSERT_EQ(OB_new(&h), 0);
  OB_context *handle = h;
  std::atomic<bool> freeing{false};
  std::future<int> released;
  bool modelKept = true;
  std::function<void()> hook = [&] {
    if (!freeing.exchange(true)) {
      released = std::async(std::launch::async, [&handle] { return OB_free(&handle); });
      std::this_thread::sleep_for(milliseconds(50));  // time for a free that does not wait
    }
    if (h->modelInstance == nullptr) modelKept = false;
  };
  defineProductModel(h, &hook);
  OB_set_int_param_by_name(h, "outlev", 0);
  const int rc = OB_solve(h);
  ASSERT_TRUE(freeing.load());
  EXPECT_EQ(released.get(), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(modelKept);
}

int stopAtFirstPoint(OB_context *, const double *, const double *, void *) { return -504; }

// The way the application stops a solve that no signal handler serves: the new-point callback's
// -504 ends it with that code.
TEST(SolveCalls, NewPointCallbackStopsTheSolve) {
  ModelContext h;
  defineProductModel(h);
  ASSERT_EQ(OB_set_newpt_callback(h, stopAtFirstPoint, nullptr), 0);
  EXPECT_EQ(OB_solve(h), -504);
}

}  // namespace
