// The parallel branch and bound (mip_method 1) on a problem defined through the older interface:
// the synthesis MINLP solved with the application's routines (both index forms, exact or
// approximated derivatives) on one and three threads, and the refusal of a problem whose
// evaluations would need reverse communication.
#include <gtest/gtest.h>

#include <string>

#include "support/context_fixture.h"
#include "synthesis_model.h"

namespace {

struct OlderSearchCase {
  const char *name;
  int threads;
  bool wide;          // 64-bit index forms of the routines
  bool gradients;     // gradient routine given (else forward differences)
  bool hessian;       // Hessian routine given (else BFGS)
  bool products;      // Hessian-vector products of the routine (hessopt 5)
  int concurrentEvals;
};

class OlderTreeSearch : public ContextParamTest<OlderSearchCase> {
 protected:
  void setInt(const char *name, int value) {
    ASSERT_EQ(OBX_set_int_param_by_name(ctx, name, value), 0) << name;
  }
};

TEST_P(OlderTreeSearch, SolvesThroughTheApplicationsRoutines) {
  const OlderSearchCase &c = GetParam();
  // The Hessian option in effect is fixed when the problem is defined.
  if (!c.gradients) setInt("gradopt", 2);
  if (!c.hessian) setInt("hessopt", 2);
  if (c.products) setInt("hessopt", 5);
  ASSERT_EQ(synthesis::defineOlderModel(ctx), 0);
  if (c.wide) {
    ASSERT_EQ(OBX_set_func_callback64(ctx, synthesis::olderFunctions64), 0);
    if (c.gradients) {
      ASSERT_EQ(OBX_set_grad_callback64(ctx, synthesis::olderGradients64), 0);
    }
    if (c.hessian) {
      ASSERT_EQ(OBX_set_hess_callback64(ctx, synthesis::olderHessian64), 0);
    }
  } else {
    ASSERT_EQ(OBX_set_func_callback(ctx, synthesis::olderFunctions), 0);
    if (c.gradients) {
      ASSERT_EQ(OBX_set_grad_callback(ctx, synthesis::olderGradients), 0);
    }
    if (c.hessian) {
      ASSERT_EQ(OBX_set_hess_callback(ctx, synthesis::olderHessian), 0);
    }
  }
  setInt("mip_method", 1);
  setInt("mip_numthreads", c.threads);
  setInt("concurrent_evals", c.concurrentEvals);
  setInt("outlev", 1);

  synthesis::OlderRecord record;
  record.user = &out;  // the user pointer of the older interface is also the output routine's
  synthesis::olderRecord = &record;
  double x[synthesis::kOlderN] = {};
  double lambda[synthesis::kOlderN + synthesis::kOlderM] = {};
  double obj = 0.0;
  const int rc = OBX_mip_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr,
                               nullptr, &out);
  synthesis::olderRecord = nullptr;

  ASSERT_EQ(rc, 0) << out.text;
  EXPECT_NEAR(obj, synthesis::kOptimum, 1e-4 * synthesis::kOptimum);
  EXPECT_NEAR(x[0], 1.3010, 1e-3);
  EXPECT_NEAR(x[1], 0.0, 1e-4);
  EXPECT_NEAR(x[2], 1.0, 1e-4);
  EXPECT_NEAR(x[4], 1.0, 1e-6);
  EXPECT_NEAR(OBX_get_mip_incumbent_obj(ctx), synthesis::kOptimum, 1e-4 * synthesis::kOptimum);
  const std::string threads =
      c.threads == 1 ? "with 1 thread." : "with " + std::to_string(c.threads) + " threads.";
  EXPECT_NE(out.text.find("Ombrix using Branch and Bound method " + threads), std::string::npos)
      << out.text;
  EXPECT_NE(out.text.find("\nEXIT: Optimal solution found"), std::string::npos) << out.text;
  EXPECT_GT(OBX_get_mip_num_nodes(ctx), 1);
  // Every evaluation of every sub-solve reached the application's routines with the problem's
  // own sizes and the solve's user pointer, one at a time unless allowed otherwise.
  EXPECT_GT(record.evaluations.load(), 0);
  EXPECT_EQ(record.wrongUser.load(), 0);
  EXPECT_EQ(record.wrongSize.load(), 0);
  if (c.concurrentEvals == 0) {
    EXPECT_EQ(record.mostActive.load(), 1);
  }
  EXPECT_EQ(record.active.load(), 0);
  // The Hessian option of the root reached the sub-solves.
  EXPECT_EQ(record.hessianValues.load() > 0, c.hessian && !c.products);
  EXPECT_EQ(record.hessianProducts.load() > 0, c.products);
}

INSTANTIATE_TEST_SUITE_P(
    OlderMip, OlderTreeSearch,
    ::testing::Values(
        OlderSearchCase{"OneThread", 1, false, true, true, false, 1},
        OlderSearchCase{"ThreeThreads", 3, false, true, true, false, 1},
        OlderSearchCase{"ThreeThreadsSerialised", 3, false, true, true, false, 0},
        OlderSearchCase{"ThreeThreadsWideForms", 3, true, true, true, false, 0},
        OlderSearchCase{"ThreeThreadsHessianProducts", 3, false, true, true, true, 0},
        OlderSearchCase{"ThreeThreadsBfgs", 3, false, true, false, false, 0},
        OlderSearchCase{"ThreeThreadsFiniteDifferences", 3, false, false, false, false, 1}),
    [](const ::testing::TestParamInfo<OlderSearchCase> &info) { return info.param.name; });

// maximise 5 x0 + 4 x1 + 3 x2 + 7, x integer in [0, 5], 2 x0 + 3 x1 + x2 + 1 <= 6.5,
// 4 x0 + x1 + 2 x2 + 1 <= 12.5, 3 x0 + 4 x1 + 2 x2 + 1 <= 9.5, through the older interface: a
// linear problem (with constant terms) whose node relaxations are linear programs. Integer
// optimum x = (2, 0, 1), value 20.
constexpr double kIpRows[3][3] = {{2, 3, 1}, {4, 1, 2}, {3, 4, 2}};

int ipFunctions(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
                double *, double *, double *, double *, void *) {
  *obj = 5 * x[0] + 4 * x[1] + 3 * x[2] + 7;
  for (int i = 0; i < 3; i++)
    c[i] = kIpRows[i][0] * x[0] + kIpRows[i][1] * x[1] + kIpRows[i][2] * x[2] + 1;
  return 0;
}

int ipGradients(int, int, int, int, int, const double *, const double *, double *, double *,
                double *objGrad, double *jac, double *, double *, void *) {
  objGrad[0] = 5;
  objGrad[1] = 4;
  objGrad[2] = 3;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) jac[3 * i + j] = kIpRows[i][j];
  return 0;
}

class OlderLinearTreeSearch : public ContextParamTest<int> {};

TEST_P(OlderLinearTreeSearch, SolvesTheIntegerProgram) {
  const int types[3] = {1, 1, 1};
  const double lo[3] = {0, 0, 0}, up[3] = {5, 5, 5};
  const int cType[3] = {1, 1, 1}, cFnType[3] = {1, 1, 1};
  const double cLo[3] = {-1e20, -1e20, -1e20}, cUp[3] = {6.5, 12.5, 9.5};
  const int jacCons[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2}, jacVars[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);  // no Hessian routine
  ASSERT_EQ(OBX_mip_init_problem(ctx, 3, 1, 1, 1, types, lo, up, 3, cType, cFnType, cLo, cUp, 9,
                                 jacVars, jacCons, 0, nullptr, nullptr, nullptr, nullptr),
            0);
  ASSERT_EQ(OBX_set_func_callback(ctx, ipFunctions), 0);
  ASSERT_EQ(OBX_set_grad_callback(ctx, ipGradients), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "mip_method", 1), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "mip_numthreads", GetParam()), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "outlev", 1), 0);
  double x[3] = {}, lambda[6] = {}, obj = 0.0;
  const int rc = OBX_mip_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr,
                               nullptr, &out);
  ASSERT_EQ(rc, 0) << out.text;
  EXPECT_NEAR(obj, 20.0, 1e-6);
  EXPECT_NEAR(x[0], 2.0, 1e-6);
  EXPECT_NEAR(x[1], 0.0, 1e-6);
  EXPECT_NEAR(x[2], 1.0, 1e-6);
  EXPECT_NE(out.text.find("\nEXIT: Optimal solution found"), std::string::npos) << out.text;
}

INSTANTIATE_TEST_SUITE_P(Threads, OlderLinearTreeSearch, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return std::to_string(info.param) + "Threads";
                         });

// Without the routines the evaluations would have to come back to the caller: refused before
// any search starts.
TEST_F(ContextTest, OlderTreeSearchRefusesReverseCommunication) {
  ASSERT_EQ(synthesis::defineOlderModel(ctx), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "mip_method", 1), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "outlev", 1), 0);
  out.text.clear();
  double x[synthesis::kOlderN] = {};
  double lambda[synthesis::kOlderN + synthesis::kOlderM] = {};
  double obj = 0.0;
  EXPECT_EQ(OBX_mip_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &out),
            -515);
  EXPECT_NE(out.text.find("ERROR: The reverse communication API for Ombrix has been deprecated.\n"
                          "       Please provide all necessary callbacks for evaluations.\n"),
            std::string::npos);
  EXPECT_EQ(out.text.find("Branch and Bound"), std::string::npos);
  EXPECT_EQ(ctx->returnCode, -515);
}

}  // namespace
