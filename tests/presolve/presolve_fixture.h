// A model of the current interface handed to presolve at the solve's hand-over.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "driver/findiff_setup.h"
#include "eval/eval_wrappers.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_driver.h"
#include "presolve/space_mapping.h"
#include "support/model_support.h"
#include "support/solve_standin.h"

// Ids of the options presolve and scale.
constexpr int kPresolve = 1059;
constexpr int kScale = 1017;

class PresolveModelTest : public ::testing::Test {
 protected:
  // n variables with the given bounds and start point.
  void addVars(const std::vector<double> &lo, const std::vector<double> &up,
               const std::vector<double> &x0) {
    const int n = static_cast<int>(lo.size());
    ASSERT_EQ(OB_add_vars(h, n, nullptr), 0);
    ASSERT_EQ(OB_set_var_lobnds_all(h, lo.data()), 0);
    ASSERT_EQ(OB_set_var_upbnds_all(h, up.data()), 0);
    ASSERT_EQ(OB_set_var_primal_init_values_all(h, x0.data()), 0);
  }
  // A linear constraint lo <= sum coefs[k] x[vars[k]] <= up.
  void addLinearCon(const std::vector<int> &vars, const std::vector<double> &coefs, double lo,
                    double up) {
    int i = -1;
    ASSERT_EQ(OB_add_con(h, &i), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, i, lo), 0);
    ASSERT_EQ(OB_set_con_upbnd(h, i, up), 0);
    ASSERT_EQ(OB_add_con_linear_struct_one(h, static_cast<int64_t>(vars.size()), i, vars.data(),
                                           coefs.data()),
              0);
  }
  // OB_solve with the solve drivers replaced by body; the presolve settings in effect are the
  // ones the solve driver resolves, and the start point is evaluated as before presolve.
  void solve(const std::function<void(OBX_context *)> &body) {
    SolveStandIn standIn;
    standIn.onSolve = [&](OBX_context *ctx) {
      ctx->presolveLevelUsed = ctx->presolve ? 2 : 0;
      ctx->presolveInitptUsed = 2;
      initPresolveBounds(ctx);
      setupFindiffFields(ctx);
      int32_t status = 0;
      ASSERT_EQ(callbackEvalFCGAatX0(ctx, &status, 1), 0);
      body(ctx);
    };
    ASSERT_EQ(OB_solve(h), 0);
  }
  // User Jacobian values = the linear coefficients (the callbacks' job in a real solve).
  static void evaluateLinearJacobian(OBX_context *ctx, const std::vector<double> &values) {
    ASSERT_EQ(static_cast<size_t>(ctx->app_nnzJ), values.size());
    for (size_t k = 0; k < values.size(); k++) ctx->app_jac[k] = values[k];
  }

  ModelContext h;
};
