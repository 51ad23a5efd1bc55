// Sub-contexts of the tree search: the options every sub-solve gets, the root-relaxation
// settings, the callbacks by problem class and algorithm, the replay of a node's path, and the
// new-point callback and Clp event handler that stop sub-solves and move the task's time stamp.
#include "tasks/sub_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "api/sub_context.h"
#include "core/memory.h"
#include "core/test_hooks.h"
#include "heuristic_support.h"
#include "tasks/event_handler.h"
#include "tasks/node_nlpbb.h"
#include "treesearch/solver_support.h"
#include "treesearch/solver_task.h"

namespace {

using ombrix::NodeNLPBB;
using ombrix::SubSolveCallbackData;

constexpr int kAlgorithm = 1003;
constexpr int kCgMaxit = 1013;
constexpr int kOutlev = 1015;
constexpr int kMaxtimeCpu = 1024;
constexpr int kBarMaxcrossit = 1039;
constexpr int kMaxtimeReal = 1040;
constexpr int kBarRefinement = 1079;
constexpr int kFtol = 1090;
constexpr int kMipNumthreads = 2048;
constexpr int kOutJsoninfo = 4008;

using heuristic_test::PlainTask;

struct SubContext {
  OBX_context *ctx = nullptr;
  ~SubContext() {
    if (ctx) OB_free(&ctx);
  }
  int intParam(int id) const {
    int v = -12345;
    EXPECT_EQ(OB_get_int_param(ctx, id, &v), 0);
    return v;
  }
  double doubleParam(int id) const {
    double v = -12345;
    EXPECT_EQ(OB_get_double_param(ctx, id, &v), 0);
    return v;
  }
};

// A root of three integer variables in [0, 10] and one constraint; its global data runs with
// two threads (time stamps move only then) and one task is running.
class SubContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, 3);
    ASSERT_EQ(OB_add_cons(root, 1, nullptr), 0);
    root->mip_rootalg = 1;
    root->mip_nodealg = 2;
    root->mip_lpalg = 3;
  }
  void makeGlobalData() {
    gd = std::make_unique<solver_test::OpenGlobalData>(root, solver_test::threads(2));
    tsd = &gd->open();
    task = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
    data.global_data = gd.get();
    data.task = task;
  }

  ModelContext root;
  std::unique_ptr<solver_test::OpenGlobalData> gd;
  ombrix::MachineGlobalData::TimeStampData *tsd = nullptr;
  treesearch::AbstractTask *task = nullptr;
  SubSolveCallbackData data;
};

TEST_F(SubContextTest, EverySubContextGetsTheSearchOptions) {
  root->mip_maxtime_real = 100;
  root->mip_maxtime_cpu = 200;
  root->app_varType[1] = 0;
  makeGlobalData();
  SubContext sub{ombrix::create_sub_context(&data, nullptr, nullptr)};
  EXPECT_EQ(sub.intParam(kBarRefinement), 1);
  EXPECT_EQ(sub.intParam(kBarMaxcrossit), 1);
  EXPECT_EQ(sub.intParam(kMipNumthreads), 1);
  EXPECT_EQ(sub.intParam(kCgMaxit), 10);
  EXPECT_EQ(sub.intParam(kOutlev), 0);
  EXPECT_EQ(sub.intParam(kOutJsoninfo), 0);
  const double real = sub.doubleParam(kMaxtimeReal);
  EXPECT_LE(real, 100.0);
  EXPECT_GT(real, 99.0);
  const double cpu = sub.doubleParam(kMaxtimeCpu);
  EXPECT_LE(cpu, 200.0);
  EXPECT_GT(cpu, 199.0);
  // Integer types kept and honoured.
  ASSERT_NE(sub.ctx->mipVarTypes, nullptr);
  EXPECT_EQ(sub.ctx->mipVarTypes[2], 1);
  EXPECT_EQ(sub.ctx->app_varType[2], 1);
  ASSERT_NE(sub.ctx->app_honorBnds, nullptr);
  EXPECT_EQ(sub.ctx->app_honorBnds[0], 1);
  EXPECT_EQ(sub.ctx->app_honorBnds[1], 0);  // continuous: the rule of a variable without one
  EXPECT_EQ(sub.ctx->app_honorBnds[2], 1);
  EXPECT_EQ(sub.ctx->isMipNodeSub, 1);
  // Re-solved under the bounds of later nodes: no reduction from row activity, no integer fixed.
  EXPECT_EQ(sub.ctx->nodePresolveLimited, 1);
  EXPECT_EQ(sub.ctx->nodeFixIntegers, 0);
}

// Out of memory on a worker thread comes back as an exception, with nothing left allocated.
TEST_F(SubContextTest, ExhaustedMemoryRaisesBadAlloc) {
  makeGlobalData();
  for (long failAt : {0L, 1L, 5L, 20L}) {
    AllocationFailure failure(failAt);
    try {
      SubContext sub{ombrix::create_sub_context(&data, nullptr, nullptr)};
      EXPECT_GT(failure.count(), failAt) << "no allocation failed at " << failAt;
    } catch (const std::bad_alloc &) {
      SUCCEED();
    }
  }
}

TEST_F(SubContextTest, LittleTimeLeftGivesTheSmallestLimit) {
  root->mip_maxtime_real = 0.0005;
  makeGlobalData();
  SubContext sub{ombrix::create_sub_context(&data, nullptr, nullptr)};
  EXPECT_EQ(sub.doubleParam(kMaxtimeReal), 0.001);
}

struct RelaxationCase {
  const char *name;
  int problem_class;
  bool with_father;
  bool nested_root;  // the root is itself a sub-context of a search
  double ftol;
  int algorithm;
  int root_sub;
  int crossover;
  int resolve_mode;
  bool event_handler;
};

class SubContextRelaxationTest : public SubContextTest,
                                 public ::testing::WithParamInterface<RelaxationCase> {};

TEST_P(SubContextRelaxationTest, SettingsFollowNodeAndProblemClass) {
  const RelaxationCase &c = GetParam();
  root->problemClass = c.problem_class;
  if (c.nested_root) {
    allocIntArray(root, &root->mipVarTypes, 3);
  }
  makeGlobalData();
  auto first = std::make_shared<NodeNLPBB>();
  auto child = std::make_shared<NodeNLPBB>();
  child->father = first;
  child->depth = 1;
  SubContext sub{ombrix::create_sub_context(&data, c.with_father ? child.get() : nullptr,
                                            nullptr)};
  EXPECT_EQ(sub.doubleParam(kFtol), c.ftol);
  EXPECT_EQ(sub.intParam(kAlgorithm), c.algorithm);
  EXPECT_EQ(sub.ctx->mipRootSub, c.root_sub);
  EXPECT_EQ(sub.ctx->mipLinearSub, c.problem_class != 0 ? 1 : 0);
  EXPECT_EQ(sub.intParam(kBarMaxcrossit), c.crossover);
  EXPECT_EQ(sub.ctx->resolveMode, c.resolve_mode);
  if (c.event_handler) {
    EXPECT_EQ(sub.ctx->lpSolveCallback, &ombrix::install_clp_event_handler);
    EXPECT_EQ(sub.ctx->lpSolveUserParams, &data);
    EXPECT_EQ(sub.ctx->newptCallbackNew, nullptr);
  } else {
    EXPECT_EQ(sub.ctx->lpSolveCallback, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(sub.ctx->newptCallbackNew),
              reinterpret_cast<void *>(&ombrix::sub_solve_newpt_callback));
    EXPECT_EQ(sub.ctx->newptUserParams, &data);
  }
}

// mip_rootalg 1, mip_nodealg 2, mip_lpalg 3 (active set).
INSTANTIATE_TEST_SUITE_P(
    Cases, SubContextRelaxationTest,
    ::testing::Values(
        RelaxationCase{"NonlinearRoot", 0, false, false, 1e-15, 1, 1, 1, 0, false},
        RelaxationCase{"NonlinearNode", 0, true, false, 1e-8, 2, 0, 1, 0, false},
        RelaxationCase{"NestedRoot", 0, false, true, 1e-8, 2, 0, 1, 0, false},
        RelaxationCase{"LinearRoot", 1, false, false, 1e-15, 1, 1, 5, 0, false},
        RelaxationCase{"LinearNodeActiveSet", 1, true, false, 1e-8, 3, 0, 5, 2, true},
        RelaxationCase{"QuadraticNode", 2, true, false, 1e-8, 3, 0, 5, 2, false}),
    [](const auto &info) { return std::string(info.param.name); });

std::unique_ptr<ombrix::BranchingDecisionVariable> bounds(int64_t j, double lo, double up) {
  auto d = std::make_unique<ombrix::BranchingDecisionVariable>();
  d->variable_ = j;
  d->lower_bound_ = lo;
  d->upper_bound_ = up;
  return d;
}

std::shared_ptr<ombrix::Cut> cut(int32_t j, double up) {
  return std::make_shared<ombrix::Cut>(2, std::vector<int32_t>{j, 2},
                                       std::vector<double>{1.0, 1.0}, -1e30, up);
}

TEST_F(SubContextTest, ANodeTwoLevelsBelowTheKeptContextGetsItsWholePathReplayed) {
  makeGlobalData();
  // The first node keeps a copy of the root whose third variable is bounded by 7.
  auto first = std::make_shared<NodeNLPBB>();
  first->context_ = newSubContext(nullptr, nullptr, 1);
  ASSERT_NE(first->context_, nullptr);
  ASSERT_EQ(copyProblemToContext(root, first->context_, 1, 0), 0);
  ASSERT_EQ(OB_set_var_upbnd(first->context_, 2, 7.0), 0);
  auto a = std::make_shared<NodeNLPBB>();
  a->father = first;
  a->depth = 1;
  a->decision_ = bounds(0, 0.0, 1.0);
  a->cuts_.push_back(cut(0, 9.0));
  auto b = std::make_shared<NodeNLPBB>();
  b->father = a;
  b->depth = 2;
  b->decision_ = bounds(1, 2.0, 5.0);
  b->cuts_.push_back(cut(1, 8.0));
  b->cuts_.push_back(cut(0, 6.0));

  SubContext sub{ombrix::create_sub_context(&data, b.get(), nullptr)};
  OBX_context *s = sub.ctx;
  EXPECT_EQ(s->app_xUpBnds[2], 7.0);  // copied from the kept context, not from the root
  EXPECT_EQ(s->app_xLoBnds[0], 0.0);
  EXPECT_EQ(s->app_xUpBnds[0], 1.0);
  EXPECT_EQ(s->app_xLoBnds[1], 2.0);
  EXPECT_EQ(s->app_xUpBnds[1], 5.0);
  ASSERT_EQ(s->app_m, 4);  // the root's row and the three cuts, in path order
  EXPECT_EQ(s->app_cUpBnds[1], 9.0);
  EXPECT_EQ(s->app_cUpBnds[2], 8.0);
  EXPECT_EQ(s->app_cUpBnds[3], 6.0);
  EXPECT_EQ(root->app_m, 1);  // the root is untouched
}

int countPointsWithMultipliers(OB_context *, const double *x, const double *lambda, void *user) {
  EXPECT_NE(x, nullptr);
  EXPECT_NE(lambda, nullptr);
  *static_cast<int *>(user) += 1;
  return 0;
}

TEST_F(SubContextTest, NewPointCallbackMovesTheTargetByTheIterationsPerTimeStamp) {
  makeGlobalData();
  const double x[3] = {1, 2, 3};
  // -1, no node solve published yet: every 100 new points, so that a long task cannot hold the
  // schedule back.
  for (int i = 0; i < 99; ++i) EXPECT_EQ(ombrix::sub_solve_newpt_callback(root, x, nullptr, &data), 0);
  EXPECT_EQ(gd->targeted(*task), 1);
  EXPECT_EQ(ombrix::sub_solve_newpt_callback(root, x, nullptr, &data), 0);
  EXPECT_EQ(gd->targeted(*task), 2);
  EXPECT_EQ(data.iteration_count, 100);
  data.iteration_count = 3;
  // 0: at every new point.
  tsd->iterations_per_time_stamp_ = 0;
  ombrix::sub_solve_newpt_callback(root, x, nullptr, &data);
  ombrix::sub_solve_newpt_callback(root, x, nullptr, &data);
  EXPECT_EQ(gd->targeted(*task), 4);
  // 2: at every even count.
  tsd->iterations_per_time_stamp_ = 2;
  ombrix::sub_solve_newpt_callback(root, x, nullptr, &data);  // count 6
  ombrix::sub_solve_newpt_callback(root, x, nullptr, &data);  // count 7
  EXPECT_EQ(gd->targeted(*task), 5);
}

TEST_F(SubContextTest, NewPointCallbackStopsWithTheSearchAndForwardsToTheRoot) {
  int calls = 0;
  OB_set_newpt_callback(root, countPointsWithMultipliers, &calls);
  makeGlobalData();
  const double x[3] = {1, 2, 3};
  EXPECT_EQ(ombrix::sub_solve_newpt_callback(root, x, nullptr, &data), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ombrix::sub_solve_newpt_callback(root, nullptr, nullptr, &data), 0);
  EXPECT_EQ(calls, 1);  // no point, no call
  gd->stop();
  EXPECT_EQ(ombrix::sub_solve_newpt_callback(root, x, nullptr, &data), -504);
  EXPECT_EQ(calls, 1);
}

TEST_F(SubContextTest, NewPointCallbackOfAnUnknownTaskStopsTheSubSolve) {
  makeGlobalData();
  PlainTask stranger(gd.get());
  SubSolveCallbackData other{gd.get(), &stranger, 0};
  const double x[3] = {1, 2, 3};
  EXPECT_EQ(ombrix::sub_solve_newpt_callback(root, x, nullptr, &other), -504);
}

// Before any LP solve is published the events pace the time stamps by the same count as the
// new points: every 100 events.
TEST_F(SubContextTest, ClpEventsMoveTheTargetBeforeAnyLpSolveIsKnown) {
  makeGlobalData();
  ombrix::EventHandler handler(gd.get(), task, &data.iteration_count, &data.starting_data);
  for (int i = 0; i < 99; ++i) EXPECT_EQ(handler.event(ClpEventHandler::endOfIteration), -1);
  EXPECT_EQ(gd->targeted(*task), 1);
  EXPECT_EQ(handler.event(ClpEventHandler::endOfIteration), -1);
  EXPECT_EQ(gd->targeted(*task), 2);
}

TEST_F(SubContextTest, ClpEventsGoOnUntilTheSearchStopsAndPaceTheTimeStamps) {
  makeGlobalData();
  tsd->statistics_.lp_solves = 2;
  tsd->statistics_.lp_iterations = 6;  // 3 per solve: a move every 6 events
  ombrix::EventHandler handler(gd.get(), task, &data.iteration_count, &data.starting_data);
  std::unique_ptr<ClpEventHandler> copy(handler.clone());
  auto *clone = dynamic_cast<ombrix::EventHandler *>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->global_data_, gd.get());
  EXPECT_EQ(clone->task_, task);
  EXPECT_EQ(clone->iteration_count_, &data.iteration_count);
  EXPECT_EQ(clone->starting_data_, &data.starting_data);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(clone->event(ClpEventHandler::endOfIteration), -1);
  EXPECT_EQ(gd->targeted(*task), 1);
  EXPECT_EQ(clone->event(ClpEventHandler::endOfIteration), -1);
  EXPECT_EQ(gd->targeted(*task), 2);
  EXPECT_EQ(data.iteration_count, 6);
  gd->stop();
  EXPECT_EQ(clone->event(ClpEventHandler::endOfIteration), 0);
}

// The starting time stamp's record stays while the task runs: the callbacks look it up under
// the search's lock once, and their later calls (one per new point or LP event) go on while
// another worker holds the lock.
TEST_F(SubContextTest, CallbacksDoNotWaitForTheLockAfterTheirFirstLookUp) {
  makeGlobalData();
  tsd->iterations_per_time_stamp_ = 1000;  // no move of the target in this test
  tsd->statistics_.lp_solves = 1;
  tsd->statistics_.lp_iterations = 1000;
  const double x[3] = {1, 2, 3};
  ombrix::EventHandler handler(gd.get(), task, &data.iteration_count, &data.starting_data);
  ASSERT_EQ(ombrix::sub_solve_newpt_callback(root, x, nullptr, &data), 0);
  ASSERT_EQ(handler.event(ClpEventHandler::endOfIteration), -1);

  std::unique_lock<std::mutex> held = gd->hold_lock();
  std::future<bool> later = std::async(std::launch::async, [&] {
    bool ok = true;
    for (int i = 0; i < 10; ++i) {
      ok = ok && ombrix::sub_solve_newpt_callback(root, x, nullptr, &data) == 0;
      ok = ok && handler.event(ClpEventHandler::endOfIteration) == -1;
    }
    return ok;
  });
  const bool ranWhileHeld = later.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  held.unlock();
  EXPECT_TRUE(ranWhileHeld);
  EXPECT_TRUE(later.get());
  EXPECT_EQ(data.iteration_count, 22);
  EXPECT_EQ(gd->targeted(*task), 1);
}

// The search's sub-context of the root, made while the root is being solved, of a model with a
// quadratic objective and a quadratic constraint: min x0^2 + x1^2 - 2 x0 - 4 x1 subject to
// x0^2 + x1^2 <= 2, x0 in [0, 3] integer, x1 in [-5, 5]; optimum (1, 1) with -4. The root's
// search here is that sub-context solved by the serial branch and bound.
class QuadraticRootSearch {
 public:
  QuadraticRootSearch() { testHooks.mipTreeSearch = &QuadraticRootSearch::search; }
  ~QuadraticRootSearch() { testHooks.mipTreeSearch = nullptr; }
  QuadraticRootSearch(const QuadraticRootSearch &) = delete;
  QuadraticRootSearch &operator=(const QuadraticRootSearch &) = delete;

  static void build(OB_context *ctx) {
    ASSERT_EQ(OB_set_int_param_by_name(ctx, "outlev", 0), 0);
    ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
    const double lo[2] = {0.0, -5.0}, up[2] = {3.0, 5.0};
    ASSERT_EQ(OB_set_var_lobnds_all(ctx, lo), 0);
    ASSERT_EQ(OB_set_var_upbnds_all(ctx, up), 0);
    ASSERT_EQ(OB_set_var_type(ctx, 0, OBX_VARTYPE_INTEGER), 0);
    ASSERT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
    const int vars[2] = {0, 1}, cons[2] = {0, 0};
    const double ones[2] = {1.0, 1.0}, lin[2] = {-2.0, -4.0};
    ASSERT_EQ(OB_add_obj_linear_struct(ctx, 2, vars, lin), 0);
    ASSERT_EQ(OB_add_obj_quadratic_struct(ctx, 2, vars, vars, ones), 0);
    ASSERT_EQ(OB_add_con_quadratic_struct(ctx, 2, cons, vars, vars, ones), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, 0, 2.0), 0);
  }

  static inline int code = -1;
  static inline double obj = 0.0;
  static inline double x[2] = {0.0, 0.0};

 private:
  static int search(OBX_context *root) {
    solver_test::OpenGlobalData gd(root, solver_test::threads(2));
    gd.open();
    treesearch::AbstractTask *task = &gd.start_running(std::make_unique<PlainTask>(&gd));
    SubSolveCallbackData data{&gd, task, 0};
    SubContext sub{ombrix::create_sub_context(&data, nullptr, nullptr)};
    if (OB_set_int_param_by_name(sub.ctx, "mip_method", 4) != 0) return -600;
    code = OB_solve(sub.ctx);
    int status = 0;
    double lambda[3] = {0.0, 0.0, 0.0};
    OB_get_solution(sub.ctx, &status, &obj, x, lambda);
    gd.stop();
    return code;
  }
};

TEST(SubContextQuadratic, RootSubContextOfAQuadraticModelSolvesToTheRootsOptimum) {
  QuadraticRootSearch search;
  QuadraticRootSearch::code = -1;
  ModelContext root;
  QuadraticRootSearch::build(root);
  root->mip_outlevel = 0;
  ASSERT_EQ(OB_set_int_param_by_name(root, "mip_method", 1), 0);
  EXPECT_EQ(OB_solve(root), 0);
  EXPECT_EQ(QuadraticRootSearch::code, 0);
  EXPECT_NEAR(QuadraticRootSearch::obj, -4.0, 1e-6);
  EXPECT_NEAR(QuadraticRootSearch::x[0], 1.0, 1e-6);
  EXPECT_NEAR(QuadraticRootSearch::x[1], 1.0, 1e-5);
}

// min -x0 - 2 x1 subject to x0 + x1 <= 3.5 and x0 - x1 >= -2.5, x integer in [0, 10], with the
// objective and both rows through an evaluation callback and no Hessian routine. Its node
// relaxation is the linear program with optimum (0.5, 3) and -6.5.
int linearRowsFunctions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                        void *) {
  const double *x = req->x;
  *res->obj = -x[0] - 2.0 * x[1];
  res->c[0] = x[0] + x[1];
  res->c[1] = x[0] - x[1];
  return 0;
}

int linearRowsGradients(OB_context *, EvalCallback *, const EvalRequest *, EvalResult *res,
                        void *) {
  res->objGrad[0] = -1.0;
  res->objGrad[1] = -2.0;
  const double jac[4] = {1.0, 1.0, 1.0, -1.0};
  std::copy(jac, jac + 4, res->jac);
  return 0;
}

struct LinearNodeCase {
  const char *name;
  int lpalg;    // algorithm of the node relaxations of a linear root
  int hessopt;  // 0: the default
};

// The search of a linear root solves a node below the root, which reuses the root's internal
// problem. The root here is classified linear although its rows come through the callback, as
// the model an older-interface root gave its sub-contexts did: the node then runs with a
// quasi-Newton Hessian it has to set up itself.
class LinearRootNode {
 public:
  LinearRootNode() { testHooks.mipTreeSearch = &LinearRootNode::search; }
  ~LinearRootNode() { testHooks.mipTreeSearch = nullptr; }
  LinearRootNode(const LinearRootNode &) = delete;
  LinearRootNode &operator=(const LinearRootNode &) = delete;

  static void build(OB_context *ctx, const LinearNodeCase &c) {
    ASSERT_EQ(OB_set_int_param_by_name(ctx, "outlev", 0), 0);
    ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
    const double lo[2] = {0.0, 0.0}, up[2] = {10.0, 10.0};
    ASSERT_EQ(OB_set_var_lobnds_all(ctx, lo), 0);
    ASSERT_EQ(OB_set_var_upbnds_all(ctx, up), 0);
    const int types[2] = {OBX_VARTYPE_INTEGER, OBX_VARTYPE_INTEGER};
    ASSERT_EQ(OB_set_var_types_all(ctx, types), 0);
    ASSERT_EQ(OB_add_cons(ctx, 2, nullptr), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, 0, 3.5), 0);
    ASSERT_EQ(OB_set_con_lobnd(ctx, 1, -2.5), 0);
    EvalCallback *cb = nullptr;
    ASSERT_EQ(OB_add_eval_callback_all(ctx, linearRowsFunctions, &cb), 0);
    ASSERT_EQ(OB_set_cb_grad(ctx, cb, -1, nullptr, -2, nullptr, nullptr, linearRowsGradients),
              0);
    ASSERT_EQ(OB_set_int_param_by_name(ctx, "mip_method", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(ctx, "mip_lpalg", c.lpalg), 0);
    if (c.hessopt != 0) {
      ASSERT_EQ(OB_set_int_param_by_name(ctx, "hessopt", c.hessopt), 0);
    }
    ctx->mip_outlevel = 0;
  }

  static inline int code = -1;
  static inline int resolveMode = -1;
  static inline double obj = 0.0;
  static inline double x[2] = {0.0, 0.0};

 private:
  // Solves the relaxation as the search does: integer types lifted for the solve.
  static int relax(OBX_context *sub) {
    for (int32_t j = 0; j < sub->app_n; j++) sub->app_varType[j] = 0;
    const int rc = OB_solve(sub);
    for (int32_t j = 0; j < sub->app_n; j++) sub->app_varType[j] = sub->mipVarTypes[j];
    return rc;
  }

  static int search(OBX_context *root) {
    root->problemClass = 1;
    solver_test::OpenGlobalData gd(root, solver_test::threads(2));
    gd.open();
    treesearch::AbstractTask *task = &gd.start_running(std::make_unique<PlainTask>(&gd));
    SubSolveCallbackData data{&gd, task, 0};
    // The root relaxation is solved and a copy of it kept by the first node, as the search
    // keeps it; the child starts from that copy.
    SubContext rootRelaxation{ombrix::create_sub_context(&data, nullptr, nullptr)};
    if (relax(rootRelaxation.ctx) != 0) return -600;
    auto first = std::make_shared<NodeNLPBB>();
    first->context_ = newSubContext(nullptr, nullptr, 1);
    if (first->context_ == nullptr ||
        copyProblemToContext(rootRelaxation.ctx, first->context_, 1, 1) != 0)
      return -600;
    auto child = std::make_shared<NodeNLPBB>();
    child->father = first;
    child->depth = 1;
    SubContext sub{ombrix::create_sub_context(&data, child.get(), nullptr)};
    resolveMode = sub.ctx->resolveMode;
    code = relax(sub.ctx);
    int status = 0;
    double lambda[4] = {0.0, 0.0, 0.0, 0.0};
    OB_get_solution(sub.ctx, &status, &obj, x, lambda);
    gd.stop();
    return code;
  }
};

class LinearRootNodeTest : public ::testing::TestWithParam<LinearNodeCase> {};

TEST_P(LinearRootNodeTest, RelaxationThroughTheCallbackSolves) {
  LinearRootNode search;
  LinearRootNode::code = -1;
  ModelContext root;
  LinearRootNode::build(root, GetParam());
  OB_solve(root);
  ASSERT_EQ(LinearRootNode::resolveMode, 2);
  EXPECT_EQ(LinearRootNode::code, 0);
  EXPECT_NEAR(LinearRootNode::obj, -6.5, 1e-6);
  EXPECT_NEAR(LinearRootNode::x[0], 0.5, 1e-6);
  EXPECT_NEAR(LinearRootNode::x[1], 3.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LinearRootNodeTest,
    ::testing::Values(LinearNodeCase{"ActiveSetAuto", 3, 0}, LinearNodeCase{"ActiveSetBfgs", 3, 2},
                      LinearNodeCase{"ActiveSetSr1", 3, 3}, LinearNodeCase{"ActiveSetLbfgs", 3, 6},
                      LinearNodeCase{"InteriorDirectBfgs", 1, 2},
                      LinearNodeCase{"InteriorCgLbfgs", 2, 6}),
    [](const ::testing::TestParamInfo<LinearNodeCase> &info) { return info.param.name; });

}  // namespace
