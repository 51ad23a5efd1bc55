// The heuristic search for an integer feasible point inside a mixed-integer solve whose search is
// a stand-in running the test's body: a start point that rounds to a feasible point, the
// terminate modes, the ring of rounded points and the perturbation of a repeated point.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "api/eval_callback.h"
#include "core/context_lock.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "mip/minlp.h"
#include "mip/minlp_heuristic.h"
#include "mip/mip_test_model.h"
#include "mip/node.h"
#include "mip/older_quadratic_model.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// min (x0 - 0.6)^2 + (x1 - 1.4)^2  s.t.  x0 + x1 <= 1.5, x0 integer in [0, 3], x1 in [0, 3].
// With x0 fixed at 1 the optimum is x1 = 0.5 with value 0.97.
class HeuristicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    defineOlderQuadratic(ctx);
    ctx->mip_method = 1;
  }
  void TearDown() override { OBX_free(&ctx); }

  // Runs body on a fresh heuristic inside the mixed-integer solve.
  void run(std::function<void(OBX_context *, MINLPheuristic *)> body) {
    MipStandIns standIns;
    testHooks.continuousAlgorithm = nullptr;
    standIns.onTreeSearch = [&](OBX_context *master) {
      MINLPheuristic *heur = MINLPheurCreate(master, 0, nullptr, 1, 0, 0, 0, 0, 1, 0, 0);
      body(master, heur);
      MINLPheurFree(heur, 0);
    };
    double x[2] = {}, lambda[3] = {}, c[1] = {}, objGrad[2] = {}, jac[2] = {};
    double h[2] = {}, hv[2] = {}, obj = 0.0;
    OBX_mip_solve(ctx, x, lambda, 0, &obj, c, objGrad, jac, h, hv, &out);
  }

  struct Search {
    int rc = 1;
    std::vector<double> x, lambda = std::vector<double>(3), c = std::vector<double>(1);
    double obj = 0.0;
  };
  static Search search(OBX_context *master, MINLPheuristic *heur, std::vector<double> x) {
    Search s;
    s.x = x;
    double objGrad[2], jac[2], h[2], hv[2], absFeas, relFeas, absOpt, relOpt;
    s.rc = MINLPheurSearch(heur, master->minlp, MINLPheurNode(heur), nullptr, s.x.data(),
                           s.lambda.data(), 0, &s.obj, s.c.data(), objGrad, jac, h, hv,
                           master->userParams, &absFeas, &relFeas, &absOpt, &relOpt);
    return s;
  }

  OBX_context *ctx = nullptr;
  OutputCapture out;
};

struct TerminateCase {
  const char *name;
  int terminate;
  int32_t state;  // of the heuristic after the found point
};

class HeuristicTerminate : public HeuristicTest,
                           public ::testing::WithParamInterface<TerminateCase> {};

TEST_P(HeuristicTerminate, FeasibleRoundingGoesStraightToTheFixedIntegerSolve) {
  Search s;
  int32_t state = -1, iterations = 0;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    master->mip_heuristic_terminate = GetParam().terminate;
    s = search(master, heur, {1.2, 0.2});
    state = heur->state;
    iterations = MINLPheurIterations(heur);
  });
  ASSERT_EQ(s.rc, 0);
  EXPECT_EQ(state, GetParam().state);
  EXPECT_EQ(iterations, 1);
  EXPECT_DOUBLE_EQ(s.x[0], 1.0);
  EXPECT_NEAR(s.x[1], 0.5, 1e-5);
  EXPECT_NEAR(s.obj, 0.97, 1e-5);
  EXPECT_NE(out.text.find("Ombrix searching for integer feasible point using heuristic\n"),
            std::string::npos);
  const bool found =
      out.text.find("Ombrix found integer feasible point in 1 heuristic iteration\n") !=
      std::string::npos;
  EXPECT_EQ(found, GetParam().terminate == 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, HeuristicTerminate,
                         ::testing::Values(TerminateCase{"StopAtFirst", 1, kHeurFinished},
                                           TerminateCase{"KeepSearching", 2, kHeurRound}),
                         [](const auto &info) { return std::string(info.param.name); });

// (2.6, 0.2) rounds to (3, 0.2), which violates x0 + x1 <= 1.5: the pump subproblem moves x0 as
// close to 3 as the row allows, and the iteration ends without a point.
TEST_F(HeuristicTest, PumpStepPullsTowardTheRoundedPoint) {
  Search first;
  int32_t state = -1;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    master->mip_heuristic_feaspump = 1;
    first = search(master, heur, {2.6, 0.2});
    state = heur->state;
  });
  EXPECT_EQ(first.rc, -1);
  EXPECT_EQ(state, kHeurRound);
  EXPECT_NEAR(first.x[0], 1.5, 1e-5);
  EXPECT_NEAR(first.obj, 1.5, 1e-5);  // the distance to the rounded point
  EXPECT_NE(out.text.find("   iter =      1: Iinf =      1, FeasError =   1.500e+00\n"),
            std::string::npos);
}

// x0 + x1 >= 10 cannot hold within the bounds: the pump subproblem is infeasible and only the
// iteration ends.
TEST_F(HeuristicTest, InfeasiblePumpSubproblemEndsTheIteration) {
  Search first;
  int32_t state = -1;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    master->mip_heuristic_feaspump = 1;
    master->app_cLoBnds[0] = 10.0;
    master->app_cUpBnds[0] = 1e20;
    first = search(master, heur, {2.6, 0.2});
    state = heur->state;
  });
  EXPECT_EQ(first.rc, -1);
  EXPECT_EQ(state, kHeurRound);
  EXPECT_TRUE(std::regex_search(out.text, std::regex("\n   iter =      1: Iinf = +[0-9]+, "
                                                     "Infeasible\n")))
      << out.text;
}

// With x1 fixed at 0 the row reads x0 <= 2.5: the pump subproblem is the continuous projection,
// so x0 reaches 2.5 (distance 0.5 to the rounded 3), not the integer 2 (distance 1).
TEST_F(HeuristicTest, PumpStepReachesTheContinuousBound) {
  Search first;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    master->mip_heuristic_feaspump = 1;
    master->app_cUpBnds[0] = 2.5;
    master->minlp->xUpBnds[1] = 0.0;
    first = search(master, heur, {2.9, 0.0});
  });
  EXPECT_EQ(first.rc, -1);
  EXPECT_NEAR(first.x[0], 2.5, 1e-6);
  EXPECT_NEAR(first.obj, 0.5, 1e-6);
}

TEST_F(HeuristicTest, TheHundredAndFirstRoundedPointOverwritesSlotZero) {
  int rc = 0;
  int32_t index = -1;
  double first = -1.0;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    master->mip_heuristic_feaspump = 0;
    master->mip_heuristic_mpec = 0;
    heur->state = kHeurRound;
    heur->ringIndex = 99;
    heur->iterations = 100;
    heur->point[0] = 2.7;  // rounds to 3: x0 + x1 > 1.5, and no pull subproblem is allowed
    heur->point[1] = 0.9;
    std::vector<double> x(2, 0.0);
    rc = search(master, heur, x).rc;
    index = heur->ringIndex;
    first = heur->ring[0] ? heur->ring[0][0] : -1.0;
  });
  EXPECT_EQ(rc, -2);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(first, 3.0);
}

TEST_F(HeuristicTest, IntegerAtItsLowerBoundMovesUpTowardTheSubproblemValue) {
  double moved = -1.0;
  int32_t position = 0;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    heur->ringIndex = 0;
    allocDoubleArray(master, &heur->ring[0], 2);
    heur->ring[0][0] = 0.0;
    heur->ring[0][1] = 0.7;
    heur->point[0] = 0.4;
    heur->point[1] = 0.7;
    MINLPheurPerturb(heur, &position);
    moved = heur->ring[0][0];
  });
  EXPECT_EQ(moved, 1.0);
  EXPECT_EQ(position, 1);
}

// Through the root phase of the serial branch and bound: the root relaxation (0.35, 1.15) rounds
// to the feasible (0, 1.15), whose fixed-integer solve gives a point in the first iteration.
struct RootCase {
  const char *name;
  int terminate;
  int maxit;
  int maxsolves;
  int rc;
  std::vector<const char *> present;
  std::vector<const char *> absent;
};

class HeuristicRootTest : public HeuristicTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(HeuristicRootTest, RunsBetweenTheRootAndTheMethod) {
  const RootCase &p = GetParam();
  ctx->mip_method = 4;
  ctx->mip_heuristic_feaspump = 1;
  ctx->mip_heuristic_terminate = p.terminate;
  ctx->mip_heuristic_maxit = p.maxit;
  ctx->mip_maxsolves = p.maxsolves;
  ctx->app_x[0] = 0.5;  // not integral: the start point is no incumbent
  double x[2] = {}, lambda[3] = {}, c[1] = {}, objGrad[2] = {}, jac[2] = {};
  double h[2] = {}, hv[2] = {}, obj = 0.0;
  EXPECT_EQ(OBX_mip_solve(ctx, x, lambda, 0, &obj, c, objGrad, jac, h, hv, &out), p.rc);
  const size_t searching =
      out.text.find("Ombrix searching for integer feasible point using heuristic\n");
  ASSERT_NE(searching, std::string::npos);
  EXPECT_LT(out.text.find("Ombrix solving root node relaxation"), searching);
  for (const char *text : p.present) EXPECT_NE(out.text.find(text), std::string::npos) << text;
  for (const char *text : p.absent) EXPECT_EQ(out.text.find(text), std::string::npos) << text;
  if (p.rc == 0) {
    EXPECT_EQ(x[0], 0.0);
    EXPECT_NEAR(obj, 0.36, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminate, HeuristicRootTest,
    ::testing::Values(
        RootCase{"FirstPointEndsTheSearch", 1, 10, 0, 0,
                 {"*  iter =      1: Iinf =      0, FeasError =   0.000e+00, Obj =   3.600e-01\n",
                  "Ombrix found integer feasible point in 1 heuristic iteration\n",
                  "Ombrix using Branch and Bound method.\n"},
                 {"Ombrix heuristic terminating at iteration limit.\n"}},
        RootCase{"SearchGoesOnToItsLimit", 2, 2, 0, 0,
                 {"Ombrix heuristic terminating at iteration limit.\n",
                  "Ombrix heuristic found an integer feasible point.\n"},
                 {"Ombrix found integer feasible point in 1 heuristic iteration\n"}},
        RootCase{"SolveLimitFailsTheSearch", 1, 10, 1, -415,
                 {"Ombrix heuristic failed; terminating heuristic.\n"},
                 {"Ombrix found integer feasible point"}}),
    [](const auto &info) { return std::string(info.param.name); });

// min (x0 - 2.6)^2 + (x1 - 0.2)^2 subject to x0^2 + x1 <= 7.29 through a callback of the current
// interface, x0 integer in [0, 3], x1 in [0, 3].
int pumpFunctions(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  const double *x = req->x;
  *res->obj = (x[0] - 2.6) * (x[0] - 2.6) + (x[1] - 0.2) * (x[1] - 0.2);
  res->c[0] = x[0] * x[0] + x[1];
  return 0;
}
int pumpGradients(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  res->objGrad[0] = 2.0 * (req->x[0] - 2.6);
  res->objGrad[1] = 2.0 * (req->x[1] - 0.2);
  res->jac[0] = 2.0 * req->x[0];
  res->jac[1] = 1.0;
  return 0;
}
int pumpHessian(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *) {
  const double sigma = req->sigma ? *req->sigma : 1.0;
  const double h0 = 2.0 * sigma + 2.0 * req->lambda[0], h1 = 2.0 * sigma;
  if (req->type == EVALH || req->type == EVALH_NO_F) {
    res->hess[0] = h0;
    res->hess[1] = h1;
  } else {
    res->hessVec[0] = h0 * req->vec[0];
    res->hessVec[1] = h1 * req->vec[1];
  }
  return 0;
}

// The root (2.6, 0.2) rounds to x0 = 3, which the row forbids. The pump step on the model copy
// minimises the distance alone, not the model's objective (0.3 at x0 = 2.7); the repeated
// rounding is moved to x0 = 2, whose fixed-integer problem gives the optimum 0.36.
TEST(HeuristicCurrentInterfaceTest, PumpStepReplacesTheModelObjective) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const double lo[2] = {0, 0}, up[2] = {3, 3};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  const double cUp[1] = {7.29};
  ASSERT_EQ(OB_set_con_upbnds_all(h, cUp), 0);
  const int cons[1] = {0}, vars[2] = {0, 1}, jc[2] = {0, 0};
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, pumpFunctions, &cb), 0);
  ASSERT_EQ(OB_set_cb_grad(h, cb, 2, vars, 2, jc, vars, pumpGradients), 0);
  ASSERT_EQ(OB_set_cb_hess(h, cb, 2, vars, vars, pumpHessian), 0);
  const double start[2] = {0.5, 0.0};  // not integral: no incumbent before the root
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 4), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_heuristic_feaspump", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_outlevel", 1), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string text = h.takeOutput();
  EXPECT_EQ(text.find("Ombrix heuristic failed"), std::string::npos) << text;
  EXPECT_NE(text.find("   iter =      1: Iinf =      1, FeasError =   3.000e-01\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Ombrix found integer feasible point in 2 heuristic iterations\n"),
            std::string::npos);
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 0.36, 1e-6);
}

// An integer fixed by its bounds cannot move by a unit either way: it stays, and no other
// discrete variable is left to move.
TEST_F(HeuristicTest, FixedIntegerStaysInsideItsBounds) {
  double moved = -1.0;
  int32_t position = 0;
  run([&](OBX_context *master, MINLPheuristic *heur) {
    master->app_xLoBnds[0] = master->app_xUpBnds[0] = 2.0;
    heur->ringIndex = 0;
    allocDoubleArray(master, &heur->ring[0], 2);
    heur->ring[0][0] = 2.0;
    heur->ring[0][1] = 0.7;
    heur->point[0] = 2.0;
    heur->point[1] = 0.7;
    MINLPheurPerturb(heur, &position);
    moved = heur->ring[0][0];
  });
  EXPECT_EQ(moved, 2.0);
  EXPECT_EQ(position, 2);
}

}  // namespace
