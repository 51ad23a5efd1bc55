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
}

INSTANTIATE_TEST_SUITE_P(
    OlderMip, OlderTreeSearch,
    ::testing::Values(OlderSearchCase{"OneThread", 1, false, true, true, 1},
                      OlderSearchCase{"ThreeThreads", 3, false, true, true, 1},
                      OlderSearchCase{"ThreeThreadsSerialised", 3, false, true, true, 0},
                      OlderSearchCase{"ThreeThreadsWideForms", 3, true, true, true, 0},
                      OlderSearchCase{"ThreeThreadsBfgs", 3, false, true, false, 0},
                      OlderSearchCase{"ThreeThreadsFiniteDifferences", 3, false, false, false, 1}),
    [](const ::testing::TestParamInfo<OlderSearchCase> &info) { return info.param.name; });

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
