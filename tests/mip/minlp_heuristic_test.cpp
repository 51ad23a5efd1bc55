// The heuristic search for an integer feasible point inside a mixed-integer solve whose search is
// a stand-in running the test's body: a start point that rounds to a feasible point, the
// terminate modes, the ring of rounded points and the perturbation of a repeated point.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/context_lock.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "mip/minlp.h"
#include "mip/minlp_heuristic.h"
#include "mip/mip_test_model.h"
#include "mip/node.h"
#include "support/test_support.h"

namespace {

// min (x0 - 0.6)^2 + (x1 - 1.4)^2  s.t.  x0 + x1 <= 1.5, x0 integer in [0, 3], x1 in [0, 3].
// With x0 fixed at 1 the optimum is x1 = 0.5 with value 0.97.
int func(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj, double *c,
         double *, double *, double *, double *, void *) {
  *obj = (x[0] - 0.6) * (x[0] - 0.6) + (x[1] - 1.4) * (x[1] - 1.4);
  c[0] = x[0] + x[1];
  return 0;
}
int grad(int, int, int, int64_t, int64_t, const double *x, const double *, double *, double *,
         double *objGrad, double *jac, double *, double *, void *) {
  objGrad[0] = 2.0 * (x[0] - 0.6);
  objGrad[1] = 2.0 * (x[1] - 1.4);
  jac[0] = jac[1] = 1.0;
  return 0;
}
int hess(int request, int, int, int64_t, int64_t, const double *, const double *, double *,
         double *, double *, double *, double *h, double *hv, void *) {
  const double sigma = request == EVALH_NO_F || request == EVALHV_NO_F ? 0.0 : 1.0;
  if (request == EVALH || request == EVALH_NO_F) {
    h[0] = h[1] = 2.0 * sigma;
  } else {
    hv[0] *= 2.0 * sigma;
    hv[1] *= 2.0 * sigma;
  }
  return 0;
}

class HeuristicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    const int types[2] = {OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS};
    const double xLo[2] = {0.0, 0.0}, xUp[2] = {3.0, 3.0}, x0[2] = {0.0, 0.0};
    const int cType[1] = {1};
    const double cLo[1] = {-1e20}, cUp[1] = {1.5};
    const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
    const int hessRows[2] = {0, 1}, hessCols[2] = {0, 1};
    {
      ContextLock lock(ctx);
      ASSERT_EQ(initProblem(ctx, 1, 2, 0, 2, 0, types, xLo, xUp, 1, cType, nullptr, cLo, cUp, 2,
                            jacVars, jacCons, 2, hessRows, hessCols, x0, nullptr),
                0);
    }
    ASSERT_EQ(OBX_set_func_callback64(ctx, func), 0);
    ASSERT_EQ(OBX_set_grad_callback64(ctx, grad), 0);
    ASSERT_EQ(OBX_set_hess_callback64(ctx, hess), 0);
    ctx->mipHasIntVars = 1;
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
