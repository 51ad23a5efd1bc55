// Relaxations of small mixed-integer models, solved by the direct interior-point algorithm on a
// sub-context of a mixed-integer solve (integer types kept aside, as the relaxation builders
// do), and the validity check of stored root cuts against every integer feasible point.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "api/sub_context.h"
#include "core/context.h"
#include "core/memory.h"
#include "ombrix.h"

struct RelaxationSpec {
  std::vector<double> lo, up;
  std::vector<int32_t> types;                      // 0 continuous, 1 integer, 2 binary
  std::function<void(OB_context *)> define;         // constraints and objective
  std::function<bool(const std::vector<double> &)> feasible;  // of an integer point
};

class Relaxation {
 public:
  // On a sub-context of a mixed-integer solve (subContext) the requested cuts are computed by
  // the solve itself; on a context of the application (the sub-contexts made here evaluate no
  // quadratic terms) a test calls the cut routines after the solve.
  Relaxation(const RelaxationSpec &spec, bool mir, bool liftProject, int presolve = 1,
             bool subContext = true)
      : spec_(spec) {
    if (subContext)
      ctx_ = newSubContext(nullptr, nullptr, 1);
    else
      EXPECT_EQ(OB_new(&ctx_), 0);
    EXPECT_NE(ctx_, nullptr);
    const int n = static_cast<int>(spec.lo.size());
    EXPECT_EQ(OB_add_vars(ctx_, n, nullptr), 0);
    EXPECT_EQ(OB_set_var_lobnds_all(ctx_, spec.lo.data()), 0);
    EXPECT_EQ(OB_set_var_upbnds_all(ctx_, spec.up.data()), 0);
    spec.define(ctx_);
    allocIntArray(ctx_, &ctx_->mipVarTypes, static_cast<uint64_t>(n));
    for (int j = 0; j < n; j++) ctx_->mipVarTypes[j] = spec.types[j];
    EXPECT_EQ(OB_set_int_param_by_name(ctx_, "algorithm", 1), 0);
    EXPECT_EQ(OB_set_int_param_by_name(ctx_, "outlev", 0), 0);
    EXPECT_EQ(OB_set_int_param_by_name(ctx_, "presolve", presolve), 0);
    ctx_->nlpMirRequested = mir ? 1 : 0;
    ctx_->liftProjectRequested = liftProject ? 1 : 0;
  }
  ~Relaxation() { OB_free(&ctx_); }
  Relaxation(const Relaxation &) = delete;
  Relaxation &operator=(const Relaxation &) = delete;

  OBX_context *get() const { return ctx_; }
  OBX_context *operator->() const { return ctx_; }
  int solve() { return OB_solve(ctx_); }

  // Every integer point of the box that the model admits satisfies every stored cut (integer
  // and binary variables on their integer values, continuous ones not allowed in these models).
  void expectCutsValid(int32_t count, const double *coefs, const double *rhs) const {
    const int n = static_cast<int>(spec_.lo.size());
    std::vector<double> x(static_cast<size_t>(n));
    int checked = 0;
    std::function<void(int)> walk = [&](int j) {
      if (j == n) {
        if (!spec_.feasible(x)) return;
        checked++;
        for (int32_t c = 0; c < count; c++) {
          double a = 0.0;
          for (int i = 0; i < n; i++) a += coefs[c * n + i] * x[i];
          EXPECT_LE(a, rhs[c] + 1e-6 * std::max(1.0, std::fabs(rhs[c]))) << "cut " << c;
        }
        return;
      }
      for (double v = std::ceil(spec_.lo[j]); v <= spec_.up[j]; v += 1.0) {
        x[j] = v;
        walk(j + 1);
      }
    };
    walk(0);
    EXPECT_GT(checked, 0);
  }

 private:
  RelaxationSpec spec_;
  OBX_context *ctx_ = nullptr;
};

// max x0 + x1 over integers in [0, 4]^2 with x0^2 + x1^2 <= 7.5: relaxation optimum
// x0 = x1 = 1.936, integer optimum 3.
inline RelaxationSpec diskModel() {
  RelaxationSpec s;
  s.lo = {0.0, 0.0};
  s.up = {4.0, 4.0};
  s.types = {1, 1};
  s.define = [](OB_context *ctx) {
    EXPECT_EQ(OB_add_cons(ctx, 1, nullptr), 0);
    const double cUp[1] = {7.5};
    EXPECT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
    const int v[2] = {0, 1};
    const double q[2] = {1.0, 1.0};
    EXPECT_EQ(OB_add_con_quadratic_struct_one(ctx, 2, 0, v, v, q), 0);
    const double obj[2] = {-1.0, -1.0};
    EXPECT_EQ(OB_add_obj_linear_struct(ctx, 2, v, obj), 0);
  };
  s.feasible = [](const std::vector<double> &x) { return x[0] * x[0] + x[1] * x[1] <= 7.5; };
  return s;
}

// max 5 x0 + 4 x1 + 3 x2 with 2 x0 + 3 x1 + x2 <= 5.5 and 4 x0 + x1 + 2 x2 <= 11.2,
// x0, x1 integer in [0, 3], x2 binary.
inline RelaxationSpec knapsackModel() {
  RelaxationSpec s;
  s.lo = {0.0, 0.0, 0.0};
  s.up = {3.0, 3.0, 1.0};
  s.types = {1, 1, 2};
  s.define = [](OB_context *ctx) {
    EXPECT_EQ(OB_add_cons(ctx, 2, nullptr), 0);
    const double cUp[2] = {5.5, 11.2};
    EXPECT_EQ(OB_set_con_upbnds_all(ctx, cUp), 0);
    const int cons[6] = {0, 0, 0, 1, 1, 1};
    const int vars[6] = {0, 1, 2, 0, 1, 2};
    const double coefs[6] = {2.0, 3.0, 1.0, 4.0, 1.0, 2.0};
    EXPECT_EQ(OB_add_con_linear_struct(ctx, 6, cons, vars, coefs), 0);
    const double obj[3] = {-5.0, -4.0, -3.0};
    EXPECT_EQ(OB_add_obj_linear_struct(ctx, 3, vars, obj), 0);
  };
  s.feasible = [](const std::vector<double> &x) {
    return 2 * x[0] + 3 * x[1] + x[2] <= 5.5 && 4 * x[0] + x[1] + 2 * x[2] <= 11.2;
  };
  return s;
}
