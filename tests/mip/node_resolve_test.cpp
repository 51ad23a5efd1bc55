// Node re-solves of both branch and bound methods: the cuts and branchings of a node reach the
// relaxation that is solved again in the same sub-context, after a crossover that took no LP
// step and after a presolve that substituted integer columns out of the relaxation; such a
// substitution keeps the relaxation within the bounds the search reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ombrix.h"
#include "support/model_support.h"

namespace {

// Fixed charges: minimise 10 x1 + 7 x2 + y1 + 2 y2 with x integer, y >= 0,
// y1 + y2 >= 3, y1 + 2 y2 >= 4, y1 <= 4 x1, y2 <= 5 x2. Each x is a column singleton of its
// linking row, which the relaxation's presolve substitutes; the cuts of the root and the
// branchings on x then name a substituted column. Optimum 13 at x = (0, 1), y = (0, 3).
void defineFixedCharge(OB_context *ctx) {
  ASSERT_EQ(OB_add_vars(ctx, 4, nullptr), 0);
  const int integer[2] = {OBX_VARTYPE_INTEGER, OBX_VARTYPE_INTEGER};
  const int xs[2] = {0, 1};
  ASSERT_EQ(OB_set_var_types(ctx, 2, xs, integer), 0);
  for (int j = 0; j < 4; ++j) ASSERT_EQ(OB_set_var_lobnd(ctx, j, 0.0), 0);
  ASSERT_EQ(OB_add_cons(ctx, 4, nullptr), 0);
  const double cLo[4] = {3.0, 4.0, 0.0, 0.0};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(OB_set_con_lobnd(ctx, i, cLo[i]), 0);
  const int cons[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  const int vars[8] = {2, 3, 2, 3, 0, 2, 1, 3};
  const double coefs[8] = {1, 1, 1, 2, 4, -1, 5, -1};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 8, cons, vars, coefs), 0);
  const int objVars[4] = {0, 1, 2, 3};
  const double obj[4] = {10, 7, 1, 2};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 4, objVars, obj), 0);
}

// Minimise 10 x + y with x integer, y >= 0, y >= 2.5, y <= 4 x. The linking row implies
// x >= 0.625 in the relaxation and x >= 1 for an integer x: x is not substituted there, its
// relaxation value would break the rounded bound. Optimum 12.5 at x = 1.
void defineRoundedImpliedBound(OB_context *ctx) {
  ASSERT_EQ(OB_add_vars(ctx, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_type(ctx, 0, OBX_VARTYPE_INTEGER), 0);
  for (int j = 0; j < 2; ++j) ASSERT_EQ(OB_set_var_lobnd(ctx, j, 0.0), 0);
  ASSERT_EQ(OB_add_cons(ctx, 2, nullptr), 0);
  ASSERT_EQ(OB_set_con_lobnd(ctx, 0, 2.5), 0);
  ASSERT_EQ(OB_set_con_lobnd(ctx, 1, 0.0), 0);
  const int cons[3] = {0, 1, 1};
  const int vars[3] = {1, 0, 1};
  const double coefs[3] = {1, 4, -1};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 3, cons, vars, coefs), 0);
  const int objVars[2] = {0, 1};
  const double obj[2] = {10, 1};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 2, objVars, obj), 0);
}

// The fixed-charge model with scale centres on the continuous columns: a node re-solve rebuilds
// its variable bounds from the user's, which must be shifted by the centres as at the root.
void defineFixedChargeCentred(OB_context *ctx) {
  defineFixedCharge(ctx);
  const int ys[2] = {2, 3};
  const double factors[2] = {1.0, 1.0};
  const double centres[2] = {2.0, -1.5};
  ASSERT_EQ(OB_set_var_scalings(ctx, 2, ys, factors, centres), 0);
}

void loadLseu(OB_context *ctx) {
  ASSERT_EQ(OB_load_mps_file(ctx, OMBRIX_TEST_DATA_DIR "/lseu.mps"), 0);
}

struct ResolveCase {
  const char *name;
  void (*define)(OB_context *);
  int method, threads;
  double optimum;
  // Bound on the simplex iterations per node LP (0: not checked). A node's first LP starts from
  // its father's final basis and needs a few dual pivots; on lseu about 7 on average, against
  // about 19 when it starts from a basis that does not fit its rows.
  double maxLpItersPerSolve;
};

class NodeResolve : public ::testing::TestWithParam<ResolveCase> {};

// Default options: cut rounds at the nodes of mip_method 1 and in the serial search.
TEST_P(NodeResolve, ReachesTheOptimum) {
  const ResolveCase &c = GetParam();
  ModelContext h;
  c.define(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", c.method), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_numthreads", c.threads), 0);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, c.optimum, 1e-6);
  double bound = 0.0;
  ASSERT_EQ(OB_get_mip_relaxation_bnd(h, &bound), 0);
  EXPECT_NEAR(bound, c.optimum, 1e-3 * (1.0 + std::fabs(c.optimum)));
  EXPECT_NE(out.find("EXIT: Optimal solution found"), std::string::npos) << out;
  if (c.maxLpItersPerSolve > 0) {
    ASSERT_GT(h->numLpSolves, 0);
    EXPECT_LT(static_cast<double>(h->numLpIters) / h->numLpSolves, c.maxLpItersPerSolve)
        << h->numLpIters << " iterations in " << h->numLpSolves << " LP solves";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Models, NodeResolve,
    ::testing::Values(ResolveCase{"FixedChargeTreeSearch", defineFixedCharge, 1, 1, 13.0, 0},
                      ResolveCase{"FixedChargeTreeSearchThreeThreads", defineFixedCharge, 1, 3,
                                  13.0, 0},
                      ResolveCase{"FixedChargeSerial", defineFixedCharge, 4, 1, 13.0, 0},
                      ResolveCase{"FixedChargeCentredTreeSearch", defineFixedChargeCentred, 1,
                                  1, 13.0, 0},
                      ResolveCase{"RoundedImpliedBoundTreeSearch", defineRoundedImpliedBound, 1,
                                  1, 12.5, 0},
                      ResolveCase{"LseuTreeSearch", loadLseu, 1, 1, 1120.0, 10.0}),
    [](const ::testing::TestParamInfo<ResolveCase> &info) {
      return std::string(info.param.name);
    });

}  // namespace
