// Multistart on contexts of the older interface: sub-contexts reach the user's routines through
// the forwarding callbacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/context.h"
#include "ombrix.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;

std::atomic<int> g_fc{0}, g_ga{0}, g_h{0};

// Six-hump camel with exact derivatives; the Hessian upper triangle is (0,0), (0,1), (1,1).
int camelFunc(int request, int, int, int, int, const double *x, const double *, double *obj,
              double *, double *g, double *, double *H, double *hv, void *) {
  const double a = x[0], b = x[1];
  const double h00 = 8 - 25.2 * a * a + 10 * pow(a, 4), h01 = 1, h11 = -8 + 48 * b * b;
  switch (request) {
    case EVALFC:
      g_fc++;
      *obj = (4 - 2.1 * a * a + a * a * a * a / 3) * a * a + a * b + (-4 + 4 * b * b) * b * b;
      return 0;
    case EVALGA:
      g_ga++;
      g[0] = 8 * a - 8.4 * a * a * a + 2 * pow(a, 5) + b;
      g[1] = a - 8 * b + 16 * b * b * b;
      return 0;
    case EVALH:
      g_h++;
      H[0] = h00;
      H[1] = h01;
      H[2] = h11;
      return 0;
    case EVALH_NO_F:
      g_h++;
      H[0] = H[1] = H[2] = 0;
      return 0;
    case EVALHV: {
      g_h++;
      const double v0 = hv[0], v1 = hv[1];
      hv[0] = h00 * v0 + h01 * v1;
      hv[1] = h01 * v0 + h11 * v1;
      return 0;
    }
    case EVALHV_NO_F:
      g_h++;
      hv[0] = hv[1] = 0;
      return 0;
    default: return -1;
  }
}

OBX_context *camelContext(OutputCapture &out) {
  g_fc = g_ga = g_h = 0;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  const double lo[2] = {-3, -2}, up[2] = {3, 2}, x0[2] = {2.5, 1.5};
  const int hr[3] = {0, 0, 1}, hc[3] = {0, 1, 1};
  EXPECT_EQ(OBX_init_problem(ctx, 2, 0, 0, lo, up, 0, nullptr, nullptr, nullptr, 0, nullptr,
                             nullptr, 3, hr, hc, x0, nullptr),
            0);
  OBX_set_func_callback(ctx, camelFunc);
  OBX_set_grad_callback(ctx, camelFunc);
  OBX_set_hess_callback(ctx, camelFunc);
  OBX_set_int_param_by_name(ctx, "ms_enable", 1);
  OBX_set_int_param_by_name(ctx, "ms_maxsolves", 16);

  return ctx;
}

struct ThreadCase {
  const char *name;
  int threads;
  int concurrentEvals;
};

class OlderMultistart : public ::testing::TestWithParam<ThreadCase> {};

// The master's counts are the sums over the sub-solves, which reached the user only through
// the forwarders; no Hessian is evaluated outside the sub-solves.
TEST_P(OlderMultistart, ForwardersReachTheUserRoutines) {
  OutputCapture out;
  OBX_context *ctx = camelContext(out);
  OBX_set_int_param_by_name(ctx, "ms_numthreads", GetParam().threads);
  OBX_set_int_param_by_name(ctx, "concurrent_evals", GetParam().concurrentEvals);
  double x[2] = {2.5, 1.5}, lambda[2] = {0, 0}, obj = 0;
  EXPECT_EQ(OBX_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                      &out),
            0);
  EXPECT_NEAR(obj, -1.0316284535, 1e-7);
  EXPECT_EQ(OBX_get_number_H_evals(ctx) + OBX_get_number_HV_evals(ctx), g_h.load()) << out.text;
  EXPECT_GT(OBX_get_number_GA_evals(ctx), 0);
  EXPECT_LE(OBX_get_number_GA_evals(ctx), g_ga.load());
  OBX_free(&ctx);
}

const ThreadCase kThreadCases[] = {
    {"OneThreadSerialEvals", 1, 0},
    {"FourThreadsSerialEvals", 4, 0},
    {"FourThreadsConcurrentEvals", 4, 1},
};

INSTANTIATE_TEST_SUITE_P(Teams, OlderMultistart, ::testing::ValuesIn(kThreadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Allocation failures anywhere in a four-thread run end it with a failure code, never a crash.
TEST(OlderMultistartFailures, AllocationFailureEndsTheRunCleanly) {
  for (long failAt : {40L, 120L, 400L}) {
    OutputCapture out;
    OBX_context *ctx = camelContext(out);
    OBX_set_int_param_by_name(ctx, "ms_numthreads", 4);
    OBX_set_int_param_by_name(ctx, "outlev", 0);
    double x[2] = {2.5, 1.5}, lambda[2] = {0, 0}, obj = 0;
    int rc;
    {
      AllocationFailure failure(failAt);
      rc = OBX_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &out);
    }
    EXPECT_TRUE(rc == -503 || rc == -600) << failAt << ": " << rc;
    OBX_free(&ctx);
  }
}

// Misra1a: least squares with 14 residuals. The repository keeps n + m multipliers per point
// while a sub-solve gives n: the last m are zeros.
const double kMisraX[14] = {77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                            378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
const double kMisraY[14] = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                            44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};

int misraRsd(int, int, int, const double *b, double *r, double *, void *) {
  for (int i = 0; i < 14; i++) r[i] = b[0] * (1 - exp(-b[1] * kMisraX[i])) - kMisraY[i];
  return 0;
}
int misraJac(int, int, int, const double *b, double *, double *J, void *) {
  for (int i = 0; i < 14; i++) {
    const double e = exp(-b[1] * kMisraX[i]);
    J[2 * i] = 1 - e;
    J[2 * i + 1] = b[0] * kMisraX[i] * e;
  }
  return 0;
}

TEST(OlderMultistartLeastSquares, PointsFileHasZeroResidualMultipliers) {
  TempDir dir;
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  const double lo[2] = {0, 0}, up[2] = {1000, 0.01}, b0[2] = {500, 1e-4};
  std::vector<int> jv, jr;
  for (int i = 0; i < 14; i++)
    for (int j = 0; j < 2; j++) {
      jv.push_back(j);
      jr.push_back(i);
    }
  ASSERT_EQ(OBX_lsq_init_problem(ctx, 2, lo, up, 14, nullptr, 28, jv.data(), jr.data(), b0,
                                 nullptr),
            0);
  OBX_lsq_set_res_callback(ctx, misraRsd);
  OBX_lsq_set_jac_callback(ctx, misraJac);
  OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str());
  OBX_set_int_param_by_name(ctx, "ms_enable", 1);
  OBX_set_int_param_by_name(ctx, "ms_maxsolves", 6);
  OBX_set_int_param_by_name(ctx, "ms_num_to_save", 2);
  double b[2] = {500, 1e-4}, lambda[2] = {0, 0}, obj = 0;
  const int rc =
      OBX_solve(ctx, b, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr, &out);
  EXPECT_EQ(rc, 0);
  EXPECT_NEAR(b[0], 238.94212918, 1e-3);
  const std::string text = readFile(dir.file("ombrix_mspoints.log"));
  EXPECT_THAT(text, HasSubstr("numCons = 14\n"));
  EXPECT_THAT(text, HasSubstr("lambda[15] =   0.0000000000000000e+00\n"));
  EXPECT_EQ(text.find("lambda[16]"), std::string::npos);
  OBX_free(&ctx);
}

}  // namespace
