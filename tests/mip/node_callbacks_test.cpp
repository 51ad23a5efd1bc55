// The node evaluation callbacks on an older-interface master: the multipliers the master sees,
// the Hessian of the feasibility forms, failures, and the output forwarder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "core/context_lock.h"
#include "core/problem_define.h"
#include "mip/node_callbacks.h"
#include "mip/node_eval_data.h"
#include "support/context_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Master: n = 2, m = 1; objective x0^2 (Hessian entry 2) and a nonlinear constraint x0^2 + x1
// (Hessian entry 2 lambda0): the user's Hessian routine returns 2 sigma + 2 lambda0 at (0, 0),
// with sigma 1 (the objective always counts, except for the _NO_F requests).
std::vector<double> gSeenLambda;
// Fills the objective and constraint but leaves the derivative arrays alone, so nonzero derivative
// entries seen by the tests come from the node callback.
int nodeFunc(int, int, int, int64_t, int64_t, const double *x, const double *, double *obj,
             double *c, double *, double *, double *, double *, void *) {
  *obj = x[0] * x[0];
  c[0] = x[0] * x[0] + x[1];
  return 0;
}
// Keeps a copy of the multipliers it receives, one for the constraint and two for the variables,
// so a test can check what reached the master.
int nodeHess(int request, int, int, int64_t, int64_t, const double *, const double *lambda,
             double *, double *, double *, double *, double *h, double *hv, void *) {
  gSeenLambda.assign(lambda, lambda + 3);
  // The objective's weight is not passed in but follows from the request. With lambda0 = 0.5 the
  // entry is 2 + 1 = 3, or 1 for a _NO_F request.
  const double sigma = request == EVALH_NO_F || request == EVALHV_NO_F ? 0.0 : 1.0;
  const double entry = 2.0 * sigma + 2.0 * lambda[0];
  // A product request overwrites its input vector: (1, 1) becomes (entry, 0), as the Hessian has a
  // single entry at (0, 0).
  if (request == EVALH || request == EVALH_NO_F)
    h[0] = entry;
  else
    hv[0] *= entry, hv[1] = 0.0;
  return 0;
}

// Builds a small master and, by hand, the evaluation record that the node callbacks receive as
// user pointer. A test calls define() first, then adjusts the record to the form it needs.
class NodeCallbacksTest : public ContextTest {
 protected:
  // x0 integer in [-10, 10], x1 binary; the constraint is a range 0 <= c0 <= 1.
  void define(int objType) {
    const int types[2] = {OBX_VARTYPE_INTEGER, OBX_VARTYPE_BINARY};
    const double xLo[2] = {-10, 0}, xUp[2] = {10, 1}, cLo[1] = {0}, cUp[1] = {1};
    const int cType[1] = {0}, jacVars[2] = {0, 1}, jacCons[2] = {0, 0}, hRows[1] = {0},
              hCols[1] = {0};
    {
      // The lock is held for initProblem alone; the inner scope ends it before the callback
      // setters are called.
      ContextLock lock(ctx);
      ASSERT_EQ(initProblem(ctx, 1, 2, 0, objType, 0, types, xLo, xUp, 1, cType, nullptr, cLo,
                            cUp, 2, jacVars, jacCons, 1, hRows, hCols, nullptr, nullptr),
                0);
    }
    ASSERT_EQ(OBX_set_func_callback64(ctx, nodeFunc), 0);
    ASSERT_EQ(OBX_set_hess_callback64(ctx, nodeHess), 0);
    // The node's sizes start equal to the master's, so the node problem is the master itself until
    // a test enlarges it.
    data.isNlp = 1;
    data.n = 2;
    data.m = 1;
    data.nnzJ = 2;
    data.nnzH = 1;
    data.subN = 2;
    data.subM = 1;
    data.subNnzJ = 2;
    data.subNnzH = 1;
    data.master = ctx;
    // The record points to arrays of the fixture, which lets a test prefill them and see what the
    // callback stored.
    data.evalX = evalX;
    data.evalLambda = evalLambda;
  }
  // Returns the (0, 0) entry for either kind of request: hv starts at (1, 1), so the first
  // component of the product equals that entry. A request other than EVALH is read as a product.
  double hessianAt(double lambda0, int request = EVALH) {
    const double x[2] = {0.0, 0.0}, lambda[3] = {lambda0, 0.0, 0.0};
    double h[1] = {0.0}, hv[2] = {1.0, 1.0};
    EXPECT_EQ(minlpCallbackH(request, 2, 1, 2, 1, x, lambda, nullptr, nullptr, nullptr, nullptr,
                             h, hv, &data),
              0);
    return request == EVALH ? h[0] : hv[0];
  }
  NODEevalData data = {};
  double evalX[2] = {};
  double evalLambda[3] = {};
};

TEST_F(NodeCallbacksTest, MissingMultipliersReachTheMasterAsZeros) {
  define(0);
  ctx->concurrent_evals = 0;  // one call at a time: the node's own buffers serve it
  // The sevens make sure that the zeros found afterwards were written by the callback and are not
  // left from initialisation.
  evalLambda[0] = evalLambda[1] = evalLambda[2] = 7.0;
  const double x[2] = {1.0, 2.0};
  double obj = 0.0, c[1];
  ASSERT_EQ(minlpCallbackFC(EVALFC, 2, 1, 2, 1, x, nullptr, &obj, c, nullptr, nullptr, nullptr,
                            nullptr, &data),
            0);
  EXPECT_EQ(std::vector<double>(evalLambda, evalLambda + 3), (std::vector<double>(3, 0.0)));
  EXPECT_EQ(std::vector<double>(evalX, evalX + 2), (std::vector<double>{1.0, 2.0}));
  // 1 squared plus 2.
  EXPECT_EQ(c[0], 3.0);
}

// Without a feasibility form the multipliers reach the master unchanged, and the entry is 2 + 2 *
// 0.5 = 3.
TEST_F(NodeCallbacksTest, NodeProblemHessianIsTheMastersLagrangian) {
  define(0);
  EXPECT_EQ(hessianAt(0.5), 3.0);
  EXPECT_EQ(gSeenLambda, (std::vector<double>{0.5, 0.0, 0.0}));
}

// objType goes into the master's definition, and lambda0 and request into hessianAt; expected is
// the entry that comes back.
struct FeasibilityCase {
  const char *name;
  int objType;
  double lambda0;
  int request;
  double expected;
};

class FeasibilityHessian : public NodeCallbacksTest,
                           public ::testing::WithParamInterface<FeasibilityCase> {};

// The feasibility forms keep the constraints' curvature and only 1e-20 of the objective's; with
// a linear objective the user's Hessian stands as it is.
TEST_P(FeasibilityHessian, ObjectiveCurvatureIsScaledAway) {
  const FeasibilityCase &p = GetParam();
  define(p.objType);
  data.feasSlack = 1;
  EXPECT_DOUBLE_EQ(hessianAt(p.lambda0, p.request), p.expected);
}

// With lambda0 = 0.5 the constraint gives 1 and the scaled objective 2e-20, a sum that rounds to 1
// in double precision. With zero multipliers the result has to be 0: a remainder of 2e-20 would
// fail, because the comparison allows four units in the last place and no absolute tolerance. The
// linear case expects the full 2 + 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeasibilityHessian,
    ::testing::Values(FeasibilityCase{"ZeroMultipliersGiveZero", 0, 0.0, EVALH, 0.0},
                      FeasibilityCase{"ZeroMultipliersGiveZeroProduct", 0, 0.0, EVALHV, 0.0},
                      FeasibilityCase{"ConstraintCurvatureStays", 0, 0.5, EVALH, 1.0 + 2e-20},
                      FeasibilityCase{"LinearObjectiveUnscaled", 1, 0.5, EVALH, 3.0}),
    [](const ::testing::TestParamInfo<FeasibilityCase> &info) {
      return std::string(info.param.name);
    });

struct ReformulationCase {
  const char *name;
  int32_t feasSlack, feasPump, mpec;
  int32_t subN, subM;
  double obj;
  std::vector<double> c;        // all subM values
  std::vector<double> objGrad;  // all subN entries
  std::vector<double> added;    // Jacobian entries after the master's two
};

class Reformulation : public NodeCallbacksTest,
                      public ::testing::WithParamInterface<ReformulationCase> {};

// At x = (1, 0.5) and auxiliaries (0.25, 0.75): master objective 1, constraint 1.5.
TEST_P(Reformulation, AddedRowsAndObjective) {
  const ReformulationCase &p = GetParam();
  define(0);
  data.feasSlack = p.feasSlack;
  data.feasPump = p.feasPump;
  data.mpec = p.mpec;
  data.subN = p.subN;
  data.subM = p.subM;
  // The node's Jacobian holds the master's two entries first and the added ones after them, which
  // is why the comparison below starts at jac + 2.
  data.subNnzJ = 2 + static_cast<int64_t>(p.added.size());
  const double x[4] = {1.0, 0.5, 0.25, 0.75};
  double obj = 0.0, c[2] = {}, objGrad[4] = {}, jac[5] = {};
  ASSERT_EQ(minlpCallbackFC(EVALFC, p.subN, p.subM, data.subNnzJ, 1, x, nullptr, &obj, c, objGrad,
                            jac, nullptr, nullptr, &data),
            0);
  EXPECT_EQ(obj, p.obj);
  EXPECT_EQ(std::vector<double>(c, c + p.subM), p.c);
  EXPECT_EQ(std::vector<double>(jac + 2, jac + data.subNnzJ), p.added);
  // The MPEC case lists no expected gradient, so it is not compared there.
  if (!p.mpec) {
    EXPECT_EQ(std::vector<double>(objGrad, objGrad + p.subN), p.objGrad);
  }
}

// With slacks, the range row becomes 1.5 - 0.25 + 0.75 = 2, and the objective is their sum, 1. The
// pump leaves that row at 1.5 and adds x0 - 0.25 + 0.75 = 1.5 for the integer x0, none for the
// binary x1. MPEC adds x1 + 0.25 = 0.75 for the binary and keeps the master's objective, also 1,
// so it is the gradient that tells the first two objectives from the master's.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reformulation,
    ::testing::Values(
        ReformulationCase{"ElasticSlacksOfARange", 1, 0, 0, 4, 1, 1.0, {2.0}, {0, 0, 1, 1},
                          {-1, 1}},
        ReformulationCase{"PumpRowPerInteger", 0, 1, 0, 4, 2, 1.0, {1.5, 1.5}, {0, 0, 1, 1},
                          {1, -1, 1}},
        ReformulationCase{"MpecRowPerBinary", 0, 0, 1, 3, 2, 1.0, {1.5, 0.75}, {}, {1, 1}}),
    [](const ::testing::TestParamInfo<ReformulationCase> &info) {
      return std::string(info.param.name);
    });

TEST_F(NodeCallbacksTest, NullRecordAndHqgHessianFail) {
  define(0);
  const double x[2] = {0.0, 0.0};
  double obj, c[1], h[1];
  EXPECT_EQ(minlpCallbackFC(EVALFC, 2, 1, 2, 1, x, nullptr, &obj, c, nullptr, nullptr, nullptr,
                            nullptr, nullptr),
            -500);
  EXPECT_EQ(minlpCallbackGA(EVALGA, 2, 1, 2, 1, x, nullptr, &obj, c, nullptr, nullptr, nullptr,
                            nullptr, nullptr),
            -500);
  // The record is valid here; isNlp = 0 alone makes the Hessian request fail.
  data.isNlp = 0;
  EXPECT_EQ(minlpCallbackH(EVALH, 2, 1, 2, 1, x, nullptr, &obj, c, nullptr, nullptr, h, nullptr,
                           &data),
            -500);
}

TEST_F(NodeCallbacksTest, OutputReachesTheRootLogAndTheDebugFileUnchanged) {
  define(0);
  FILE *file = tmpfile();
  ASSERT_NE(file, nullptr);
  data.outlevel = 3;
  data.isRoot = 1;
  data.debug = 1;
  data.outsub = 1;
  data.debugFile = file;
  // The conversion characters must come out as they are, which holds only if the text is never
  // used as a format string.
  const char *line = "progress 100% %d %s %n\n";
  EXPECT_EQ(minlpCallbackPuts(line, &data), 0);
  EXPECT_THAT(out.text, HasSubstr(line));
  // Switching a stream from writing to reading needs a repositioning call in between.
  rewind(file);
  char buffer[64] = {};
  ASSERT_NE(fgets(buffer, sizeof buffer, file), nullptr);
  EXPECT_STREQ(buffer, line);
  fclose(file);

  // The stream is closed while debug is still 1, so the pointer has to be cleared before the next
  // call.
  data.debugFile = nullptr;
  data.isRoot = 0;
  EXPECT_EQ(minlpCallbackPuts("node line\n", &data), 0);
  EXPECT_THAT(out.text, Not(HasSubstr("node line")));
  // A null record is accepted for output and returns 0, whereas the evaluation callbacks return
  // -500 for it.
  EXPECT_EQ(minlpCallbackPuts("nothing\n", nullptr), 0);
}

}  // namespace
