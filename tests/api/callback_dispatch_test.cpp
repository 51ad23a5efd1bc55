// Evaluation dispatch: what each routine is asked and given, how the results are added into
// the full arrays, the combined result code, and dispatch from several threads at once.
#include <gtest/gtest.h>
#include <omp.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api/callback_dispatch.h"
#include "api/eval_callback.h"
#include "api/model.h"
#include "core/memory.h"
#include "support/model_support.h"

namespace {

// What a probe routine writes and returns, and what it saw.
struct Probe {
  double value = 1.0;  // written into every entry it is given
  int code = 0;
  int calls = 0;
  std::vector<int> types;
  // Starts true and can only be cleared, so one nonzero entry in any array of any call leaves it
  // false for the rest of the test.
  bool zeroOnEntry = true;  // every array it was given held zeros
  bool gotObjGrad = false;
  bool gotJac = false;
  const double *sigma = nullptr;
  const double *lambda = nullptr;
  const double *vec = nullptr;
};

// A null array is skipped through the loop condition, so the caller can pass every result field
// without checking which ones the request offers. Each entry is tested for zero before it is
// overwritten; in the other order the check would see the probe's own value.
void fill(double *a, int64_t count, Probe *p) {
  for (int64_t k = 0; a && k < count; k++) {
    if (a[k] != 0.0) p->zeroOnEntry = false;
    a[k] = p->value;
  }
}

// One routine serves all request types: it fills whatever result fields are not null and logs what
// it was asked. The Probe comes in through the user pointer, so several callbacks can share this
// function and still be told apart. The types list grows with each call, while the other recorded
// fields hold only the latest call.
int probe(OB_context *ctx, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
          void *user) {
  Probe *p = static_cast<Probe *>(user);
  p->calls++;
  p->types.push_back(req->type);
  p->gotObjGrad = res->objGrad != nullptr;
  p->gotJac = res->jac != nullptr;
  p->sigma = req->sigma;
  p->lambda = req->lambda;
  p->vec = req->vec;
  // Written whenever the cell is offered, even by a callback registered without the objective.
  // That lets a test prove that the dispatcher ignores such a value.
  if (res->obj) *res->obj = p->value;
  fill(res->c, cb->numCons, p);
  fill(res->objGrad, cb->numObjGrad, p);
  fill(res->jac, cb->nnzJ, p);
  fill(res->hess, cb->nnzH, p);
  // A Hessian-vector product has one entry per model variable, so its length comes from the
  // context and not from the callback's own pattern counts.
  fill(res->hessVec, ctx->app_n, p);
  fill(res->rsd, cb->numRsds, p);
  fill(res->rsdJac, cb->nnzRsdJ, p);
  return p->code;
}

// Stands in for the solve's assembly of callback entries: equal index pairs share a position,
// in order of first appearance. Returns the number of positions of the list.
int64_t positionsOf(int64_t count, const int32_t *a, const int32_t *b, std::vector<int64_t> &pos) {
  std::map<std::pair<int32_t, int32_t>, int64_t> seen;
  pos.resize(static_cast<size_t>(count));
  // The current map size is offered as the position of a new pair; for a pair already present,
  // emplace changes nothing and returns the existing element. The pairs (1,0), (0,0), (1,0) thus
  // get positions 0, 1, 0, and the function returns 2.
  for (int64_t e = 0; e < count; e++)
    pos[e] = seen.emplace(std::make_pair(a[e], b[e]), static_cast<int64_t>(seen.size()))
                 .first->second;
  return static_cast<int64_t>(seen.size());
}

struct Sizes {
  int64_t nnzJ, nnzH, nnzRsdJ;
};

// Call this once per model, after the last pattern is set and before any derivative dispatch. A
// callback holds indices into the model-wide entry lists, and this turns them into positions in
// the merged arrays. The returned sizes are the lengths those merged arrays need.
Sizes positionCallbackEntries(OB_context *ctx) {
  ModelInstance *m = ctx->modelInstance;
  std::vector<int64_t> jac, hess, rsdJac;
  Sizes sizes{positionsOf(m->jacEntryCount, m->jacEntryCons, m->jacEntryVars, jac),
              positionsOf(m->hessEntryCount, m->hessEntryVars1, m->hessEntryVars2, hess),
              positionsOf(m->rsdJacEntryCount, m->rsdJacEntryRsds, m->rsdJacEntryVars, rsdJac)};
  for (int32_t k = 0; k < m->numCallbacks; k++) {
    EvalCallback *cb = m->callbacks[k];
    // The Jacobian positions get an array of their own, so jacEntries keeps its entry indices.
    allocLongArray(ctx, &cb->jacPos, static_cast<uint64_t>(cb->nnzJ));
    for (int64_t e = 0; e < cb->nnzJ; e++) cb->jacPos[e] = jac[cb->jacEntries[e]];
    // Hessian and residual Jacobian positions are converted in place: each cell holds an entry
    // index before the line runs and a merged position afterwards. A second pass would take
    // positions for entry indices.
    for (int64_t e = 0; e < cb->nnzH; e++) cb->hessPos[e] = hess[cb->hessPos[e]];
    for (int64_t e = 0; e < cb->nnzRsdJ; e++) cb->rsdJacPos[e] = rsdJac[cb->rsdJacPos[e]];
  }
  return sizes;
}

// 3 variables and 5 constraints; callbacks are added by the tests.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 5, nullptr), 0);
  }
  // Registers the probe routine for the given constraints and attaches p as its user data. Only
  // the pointer is passed on, so the Probe has to live until the last dispatch of the test. The
  // checks are EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  EvalCallback *add(int evalObj, std::vector<int> cons, Probe *p) {
    EvalCallback *cb = nullptr;
    EXPECT_EQ(OB_add_eval_callback(h, evalObj, static_cast<int>(cons.size()), cons.data(), probe,
                                   &cb),
              0);
    EXPECT_EQ(OB_set_cb_user_params(h, cb, p), 0);
    return cb;
  }
  ModelInstance *model() const { return h->modelInstance; }
  ModelContext h;
  const double x[3] = {1.0, 2.0, 3.0};
};

// The expected side is written as plain numbers, so renumbering a code fails here, which a
// comparison of names with names would not catch.
TEST(RequestCodes, PublicValuesAreFixed) {
  const std::vector<int> codes = {EVALFC,      EVALGA, EVALH,  EVALHV,  EVALH_NO_F,
                                  EVALHV_NO_F, EVALR,  EVALRJ, EVALFCGA};
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 7, 8, 9, 10, 11, 12}));
}

// The outputs start at nonzero values to show that dispatch adds to them and does not overwrite.
// Constraint 4 gets 1 + 2.5 + 4 = 7.5 and constraint 0 gets 1 + 2.5 = 3.5. The objective becomes
// 10 + 2.5 = 12.5, without the 4.0 that the second callback wrote.
TEST_F(DispatchTest, ConstraintListedTwiceGetsTheSumAndObjectiveOnlyFromItsCallbacks) {
  Probe a, b;
  a.value = 2.5;
  b.value = 4.0;
  add(1, {4, 0}, &a);
  add(0, {4}, &b);  // writes the objective cell but does not evaluate the objective
  double obj = 10.0;
  std::vector<double> c(5, 1.0);
  EXPECT_EQ(callFuncCallbacks(h, model(), x, &obj, c.data(), nullptr, nullptr), 0);
  EXPECT_EQ(obj, 12.5);
  EXPECT_EQ(c, (std::vector<double>{3.5, 1.0, 1.0, 1.0, 7.5}));
  EXPECT_EQ(a.types, std::vector<int>{EVALFC});
  EXPECT_TRUE(a.zeroOnEntry && b.zeroOnEntry);
  EXPECT_FALSE(a.gotObjGrad || a.gotJac);
}

TEST_F(DispatchTest, AnObjectiveCallbackThatWritesNothingAddsNothing) {
  Probe a;
  a.value = 3.0;
  add(1, {}, &a);
  EvalCallback *cb = nullptr;
  // This routine succeeds without touching its result. If the objective cell still held the first
  // callback's 3.0, the sum below would be 6.0.
  ASSERT_EQ(OB_add_eval_callback(h, 1, 0, nullptr,
                                 [](OB_context *, EvalCallback *, const EvalRequest *,
                                    EvalResult *, void *) { return 0; },
                                 &cb),
            0);
  double obj = 0.0;
  std::vector<double> c(5, 0.0);
  EXPECT_EQ(callFuncCallbacks(h, model(), x, &obj, c.data(), nullptr, nullptr), 0);
  EXPECT_EQ(obj, 3.0);
}

struct OutcomeCase {
  const char *name;
  int first;
  int second;
  int expected;
};

class DispatchOutcome : public DispatchTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Both callbacks write 1.0 to constraint 1, so c[1] reaches 2.0 only if both results are added,
// whatever codes came back.
TEST_P(DispatchOutcome, EveryCallbackRunsAndIsAddedWhateverItReturned) {
  Probe a, b;
  a.code = GetParam().first;
  b.code = GetParam().second;
  add(0, {1}, &a);
  add(0, {1}, &b);
  double obj = 0.0;
  std::vector<double> c(5, 0.0);
  EXPECT_EQ(callFuncCallbacks(h, model(), x, &obj, c.data(), nullptr, nullptr),
            GetParam().expected);
  EXPECT_EQ(a.calls + b.calls, 2);
  EXPECT_EQ(c[1], 2.0);
}

// The combined code follows a ranking, not the order of the callbacks: -504 beats everything, then
// -500, then -502. A positive code counts as success, and negative codes such as -3 and -7 are
// treated as -500. The pairs with -504 in first and in second place show that order does not
// matter.
INSTANTIATE_TEST_SUITE_P(Codes, DispatchOutcome,
                         ::testing::Values(OutcomeCase{"PositiveIsSuccess", 1, 0, 0},
                                           OutcomeCase{"OtherNegativeIsCallbackError", -3, 0, -500},
                                           OutcomeCase{"EvaluationError", 0, -502, -502},
                                           OutcomeCase{"CallbackErrorOverEvaluationError", -502,
                                                       -500, -500},
                                           OutcomeCase{"TerminationFirst", -502, -504, -504},
                                           OutcomeCase{"TerminationOverFailure", -504, -7, -504}),
                         [](const ::testing::TestParamInfo<OutcomeCase> &info) {
                           return info.param.name;
                         });

// The routine is cleared directly in the structure after a valid registration. The failure is
// reported through the return value and the message only: the context's returnCode stays 0, and
// the second callback still adds its 1.0 to constraint 2.
TEST_F(DispatchTest, MissingRoutineIsACallbackErrorAndTheOthersStillRun) {
  Probe a;
  EvalCallback *cb = add(1, {0}, &a);
  add(0, {2}, &a);
  cb->funcCallback = nullptr;
  double obj = 0.0;
  std::vector<double> c(5, 0.0);
  EXPECT_EQ(callFuncCallbacks(h, model(), x, &obj, c.data(), nullptr, nullptr), -500);
  EXPECT_EQ(h.takeOutput(), "ERROR: User routine for funcCallback undefined.\n");
  EXPECT_EQ(c[2], 1.0);
  EXPECT_EQ(h->returnCode, 0);
}

// Both callbacks have a Jacobian pattern, but only the one marked exact may be asked for
// derivatives along with the values. The forward-difference callback gets a plain value request
// and null derivative arrays.
TEST_F(DispatchTest, FunctionValuesWithDerivativesOnlyForUserDerivatives) {
  Probe a, b;
  a.value = 2.0;
  EvalCallback *exact = add(1, {0, 1}, &a);
  EvalCallback *fd = add(0, {1}, &b);
  const int vars[2] = {2, 0};
  const int jc[3] = {1, 0, 1}, jv[3] = {0, 0, 0};
  ASSERT_EQ(OB_set_cb_grad(h, exact, 2, vars, 3, jc, jv, probe), 0);
  const int fc[1] = {1}, fv[1] = {0};
  ASSERT_EQ(OB_set_cb_grad(h, fd, 0, nullptr, 1, fc, fv, nullptr), 0);
  // The tests set gradoptUsed by hand because dispatch decides by this field, and no solve runs
  // here to fill it.
  exact->gradoptUsed = kGradoptExact;
  fd->gradoptUsed = kGradoptForward;
  const Sizes sizes = positionCallbackEntries(h);
  ASSERT_EQ(sizes.nnzJ, 2);  // (1,0) and (0,0)
  ASSERT_EQ(OB_set_int_param_by_name(h, "eval_fcga", 1), 0);
  double obj = 0.0;
  std::vector<double> c(5, 0.0), grad(3, 0.0), jac(2, 0.0);
  EXPECT_EQ(callFuncCallbacks(h, model(), x, &obj, c.data(), grad.data(), jac.data()), 0);
  EXPECT_EQ(a.types, std::vector<int>{EVALFCGA});
  EXPECT_TRUE(a.gotObjGrad && a.gotJac);
  EXPECT_EQ(b.types, std::vector<int>{EVALFC});
  EXPECT_FALSE(b.gotObjGrad || b.gotJac);
  EXPECT_EQ(grad, (std::vector<double>{2.0, 0.0, 2.0}));
  // Entry (1,0) is listed twice by the exact callback, giving 2 + 2 = 4, and (0,0) gives 2. The
  // other callback's (1,0) shares the first position but adds nothing; had it been asked, the
  // result would be 5.
  EXPECT_EQ(jac, (std::vector<double>{4.0, 2.0}));  // the repeated entry adds up

  // One callback at a time (finite differences): always plain function values.
  a.types.clear();
  EXPECT_EQ(callFuncCallbackOne(h, exact, x, &obj, c.data()), 0);
  EXPECT_EQ(a.types, std::vector<int>{EVALFC});
}

struct FcgaCase {
  const char *name;
  int gradopt;
  int request;
};

// GoogleTest finds this overload by argument type and prints the case name; without it the report
// would show the raw bytes of the struct.
void PrintTo(const FcgaCase &c, std::ostream *os) { *os << c.name; }

class CombinedRequest : public DispatchTest, public ::testing::WithParamInterface<FcgaCase> {};

// Every case supplies a gradient routine and turns the option on, so gradoptUsed alone decides
// between the combined and the plain request. An unresolved follow-option value is treated like
// finite differences and gets EVALFC.
TEST_P(CombinedRequest, GoesOnlyToCallbacksWithUserDerivatives) {
  Probe a;
  EvalCallback *cb = add(1, {0}, &a);
  const int vars[1] = {0}, jc[1] = {0}, jv[1] = {1};
  ASSERT_EQ(OB_set_cb_grad(h, cb, 1, vars, 1, jc, jv, probe), 0);
  cb->gradoptUsed = GetParam().gradopt;
  positionCallbackEntries(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "eval_fcga", 1), 0);
  double obj = 0.0;
  std::vector<double> c(5, 0.0), grad(3, 0.0), jac(1, 0.0);
  EXPECT_EQ(callFuncCallbacks(h, model(), x, &obj, c.data(), grad.data(), jac.data()), 0);
  EXPECT_EQ(a.types, std::vector<int>{GetParam().request});
}

INSTANTIATE_TEST_SUITE_P(Gradopt, CombinedRequest,
                         ::testing::Values(FcgaCase{"FollowOption", kGradoptFollowOption, EVALFC},
                                           FcgaCase{"Exact", kGradoptExact, EVALFCGA},
                                           FcgaCase{"Forward", kGradoptForward, EVALFC},
                                           FcgaCase{"Central", kGradoptCentral, EVALFC},
                                           FcgaCase{"UserForward", kGradoptUserForward, EVALFCGA},
                                           FcgaCase{"UserCentral", kGradoptUserCentral, EVALFCGA}),
                         [](const ::testing::TestParamInfo<FcgaCase> &info) {
                           return info.param.name;
                         });

TEST_F(DispatchTest, GradientsOnlyFromCallbacksWithUserDerivatives) {
  Probe a, b;
  EvalCallback *first = add(1, {0}, &a);
  EvalCallback *second = add(0, {3}, &b);
  // The negative counts with null lists ask for dense patterns: -2 gives each constraint of the
  // callback a full row. Two callbacks with one constraint each and 3 variables make 6 Jacobian
  // entries, the second callback owning positions 3 to 5.
  ASSERT_EQ(OB_set_cb_grad(h, first, -1, nullptr, -2, nullptr, nullptr, probe), 0);
  ASSERT_EQ(OB_set_cb_grad(h, second, 0, nullptr, -2, nullptr, nullptr, probe), 0);
  const Sizes sizes = positionCallbackEntries(h);
  first->gradoptUsed = kGradoptForward;
  second->gradoptUsed = kGradoptCentral;
  std::vector<double> grad(3, 0.0), jac(static_cast<size_t>(sizes.nnzJ), 0.0);
  EXPECT_EQ(callGradCallbacks(h, model(), x, grad.data(), jac.data()), 0);
  EXPECT_EQ(a.calls + b.calls, 0);
  // Only the second callback now qualifies, so its 5.0 fills the last three positions. The
  // objective gradient stays zero because its pattern was set with a count of 0.
  second->gradoptUsed = kGradoptUserCentral;
  b.value = 5.0;
  EXPECT_EQ(callGradCallbacks(h, model(), x, grad.data(), jac.data()), 0);
  EXPECT_EQ(b.types, std::vector<int>{EVALGA});
  EXPECT_EQ(jac, (std::vector<double>{0, 0, 0, 5, 5, 5}));
  EXPECT_EQ(grad, (std::vector<double>{0, 0, 0}));
}

// The first callback lists (2,0) and the second (0,2). They count as the same symmetric entry, so
// the merged Hessian has 2 positions: 1.5 + 2.0 = 3.5 for the shared one and 1.5 for (0,0).
TEST_F(DispatchTest, HessianValuesAndProducts) {
  Probe a, b;
  a.value = 1.5;
  b.value = 2.0;
  EvalCallback *first = add(1, {0}, &a);
  EvalCallback *second = add(0, {1}, &b);
  const int v1[2] = {2, 0}, v2[2] = {0, 0};
  ASSERT_EQ(OB_set_cb_hess(h, first, 2, v1, v2, probe), 0);
  const int w1[1] = {0}, w2[1] = {2};
  ASSERT_EQ(OB_set_cb_hess(h, second, 1, w1, w2, probe), 0);
  const Sizes sizes = positionCallbackEntries(h);
  ASSERT_EQ(sizes.nnzH, 2);  // (0,2) and (0,0)
  // One multiplier per constraint and per variable: 5 + 3 = 8.
  const double lambda[8] = {};
  const double vec[3] = {1, 1, 1};
  std::vector<double> hess(2, 0.0), product(3, 0.0);
  EXPECT_EQ(callHessCallbacks(h, model(), EVALH_NO_F, x, lambda, 0.0, vec, hess.data(), nullptr),
            0);
  EXPECT_EQ(hess, (std::vector<double>{3.5, 1.5}));
  EXPECT_EQ(a.lambda, lambda);
  // The sigma pointer is set even for the request without the objective, so a routine may read it,
  // whereas vec is withheld because that request forms no product.
  ASSERT_NE(a.sigma, nullptr);
  EXPECT_EQ(a.vec, nullptr);
  EXPECT_EQ(callHessCallbacks(h, model(), EVALHV, x, lambda, 1.0, vec, nullptr, product.data()),
            0);
  // In a product request each probe fills all 3 entries, whatever its Hessian pattern, so every
  // entry is 1.5 + 2.0 = 3.5.
  EXPECT_EQ(product, (std::vector<double>{3.5, 3.5, 3.5}));
  EXPECT_EQ(b.vec, vec);
  EXPECT_EQ(b.types, (std::vector<int>{EVALH_NO_F, EVALHV}));
}

TEST_F(DispatchTest, HessianRequestOutsideTheFourCallsNothing) {
  double hess = 0.0;
  // The request type is judged per callback, so with none registered even an unsupported request
  // returns 0.
  EXPECT_EQ(callHessCallbacks(h, model(), EVALGA, x, nullptr, 1.0, nullptr, &hess, nullptr), 0);
  Probe a;
  EvalCallback *cb = add(1, {}, &a);
  // An unsupported request fails silently and without running the routine, while a valid request
  // with no routine, further down, also prints a message.
  EXPECT_EQ(callHessCallbacks(h, model(), EVALGA, x, nullptr, 1.0, nullptr, &hess, nullptr),
            -500);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(h.takeOutput(), "");
  cb->hessCallback = nullptr;
  EXPECT_EQ(callHessCallbacks(h, model(), EVALH, x, nullptr, 1.0, nullptr, &hess, nullptr),
            -500);
  EXPECT_EQ(h.takeOutput(), "ERROR: User routine for hess_callback undefined.\n");
}

// Residual 2 belongs to both callbacks and gets 1.0 + 0.5 = 1.5; residual 1 belongs to neither and
// stays 0.
TEST(ResidualDispatch, ValuesAndJacobian) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsds(h, 3, nullptr), 0);
  Probe a, b;
  a.value = 1.0;
  b.value = 0.5;
  EvalCallback *first = nullptr, *second = nullptr;
  const int r1[2] = {2, 0}, r2[1] = {2};
  ASSERT_EQ(OB_add_lsq_eval_callback(h, 2, r1, probe, &first), 0);
  ASSERT_EQ(OB_add_lsq_eval_callback(h, 1, r2, probe, &second), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, first, &a), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, second, &b), 0);
  ASSERT_EQ(OB_set_cb_rsd_jac(h, first, -2, nullptr, nullptr, probe), 0);
  const Sizes sizes = positionCallbackEntries(h);
  first->gradoptUsed = kGradoptExact;
  second->gradoptUsed = kGradoptForward;
  const double x[2] = {1, 1};
  std::vector<double> rsd(3, 0.0), rsdJac(static_cast<size_t>(sizes.nnzRsdJ), 0.0);
  EXPECT_EQ(callRsdCallbacks(h, h->modelInstance, x, rsd.data()), 0);
  EXPECT_EQ(rsd, (std::vector<double>{1.0, 0.0, 1.5}));
  // The single-callback call adds as well: 1.5 already in the array plus 0.5 gives 2.0.
  EXPECT_EQ(callRsdCallbackOne(h, second, x, rsd.data()), 0);
  EXPECT_EQ(rsd[2], 2.0);
  // Only the exact callback is asked: its dense pattern of 2 residuals by 2 variables gives 4
  // entries of 1.0. The forward-difference one sees no EVALRJ request.
  EXPECT_EQ(callRsdJacCallbacks(h, h->modelInstance, x, rsdJac.data()), 0);
  EXPECT_EQ(rsdJac, (std::vector<double>(4, 1.0)));
  EXPECT_EQ(a.types, (std::vector<int>{EVALR, EVALRJ}));
  EXPECT_EQ(b.types, (std::vector<int>{EVALR, EVALR}));
}

// Each thread dispatches at its own point into its own arrays; results follow the point.
TEST_F(DispatchTest, ThreadsDispatchAtTheSameTime) {
  // The lambda captures nothing, which is what lets it convert to a plain function pointer. Its
  // results depend only on the request's point, so a buffer shared between threads would show up
  // as a value from another point.
  auto byPoint = [](OB_context *, EvalCallback *cb, const EvalRequest *req, EvalResult *res,
                    void *) {
    for (int k = 0; k < cb->numCons; k++) res->c[k] = req->x[0] * (k + 1);
    *res->obj = req->x[0];
    return 0;
  };
  EvalCallback *cb = nullptr;
  const int cons[5] = {0, 1, 2, 3, 4};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 5, cons, byPoint, &cb), 0);
  // Registering the same routine twice doubles every result: for t = 3 the objective is 6 and the
  // constraints are 6, 12, 18, 24 and 30.
  ASSERT_EQ(OB_add_eval_callback(h, 1, 5, cons, byPoint, &cb), 0);
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  // The reduction gives each thread its own counter and sums them at the end, so mismatches are
  // counted without a data race and checked once outside the parallel loop.
  int wrong = 0;
#pragma omp parallel for num_threads(kThreads) reduction(+ : wrong)
  for (int t = 0; t < kThreads * kRounds; t++) {
    const double point[3] = {static_cast<double>(t), 0.0, 0.0};
    double obj = 0.0;
    double c[5] = {};
    if (callFuncCallbacks(h, h->modelInstance, point, &obj, c, nullptr, nullptr) != 0) wrong++;
    if (obj != 2.0 * t) wrong++;
    for (int k = 0; k < 5; k++)
      if (c[k] != 2.0 * t * (k + 1)) wrong++;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
