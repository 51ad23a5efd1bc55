// Small problems with known optima given by callbacks with exact first and second derivatives
// (dense Jacobian and Hessian), and their definition in a model of the current interface.
#pragma once

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <vector>

#include "ombrix.h"
#include "support/test_constants.h"

namespace dense_problems {

// A problem of n variables and m constraints with dense derivatives: the Hessian of the
// Lagrangian sigma f + sum lambda_i c_i comes as its full n x n matrix.
struct DenseProblem {
  // Printable label only; the callbacks below do not read it.
  const char *name;
  int n;
  int m;
  // Bounds and start point. xLo, xUp and x0 hold n values, cLo and cUp hold m and stay empty when
  // m is 0. An equality row has the same value in both, as 40 and 40 in HS071.
  std::vector<double> xLo, xUp, cLo, cUp, x0;
  std::function<double(const double *)> f;
  // c and jac may stay empty when m is 0. Calling an empty std::function throws, which is why the
  // callbacks test m before using either.
  std::function<void(const double *, double *)> c;
  std::function<void(const double *, double *)> grad;
  std::function<void(const double *, double *)> jac;  // m x n by rows
  // Arguments are x, sigma, lambda and the output matrix. Both triangles must be filled, because
  // the product branch of evalH reads whole rows.
  std::function<void(const double *, double, const double *, double *)> hess;  // n x n
  // Objective value at the known solution, for a test to compare with.
  double optimum;
};

// Evaluates the objective and constraints through the problem passed as the user pointer. The
// signature is the one the evaluation callbacks share, and 0 reports success.
inline int evalFC(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                  void *user) {
  const DenseProblem *p = static_cast<const DenseProblem *>(user);
  *res->obj = p->f(req->x);
  if (p->m > 0) p->c(req->x, res->c);
  // This request wants the first derivatives at the same point from the same call, so they are
  // written here too and must match what evalGA gives.
  if (req->type == EVALFCGA) {
    p->grad(req->x, res->objGrad);
    if (p->m > 0) p->jac(req->x, res->jac);
  }
  return 0;
}

// Writes the full gradient and, when there are rows, the m x n Jacobian by rows.
inline int evalGA(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                  void *user) {
  const DenseProblem *p = static_cast<const DenseProblem *>(user);
  p->grad(req->x, res->objGrad);
  if (p->m > 0) p->jac(req->x, res->jac);
  return 0;
}

// Serves both Hessian requests from one full matrix: the entries themselves, or the product of the
// matrix with req->vec.
inline int evalH(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
                  void *user) {
  const DenseProblem *p = static_cast<const DenseProblem *>(user);
  const int n = p->n;
  // Sized n x n and zeroed. The size_t cast makes the product unsigned and wide before it is used
  // as a length.
  std::vector<double> full(static_cast<size_t>(n) * n);
  p->hess(req->x, *req->sigma, req->lambda, full.data());
  // A non-null hess selects the entries. They go out as the upper triangle by rows, in exactly the
  // order in which define lists the index pairs; for n = 3 that is (0,0), (0,1), (0,2), (1,1),
  // (1,2), (2,2). Changing one loop without the other would put values at wrong positions.
  if (res->hess) {
    int k = 0;
    for (int i = 0; i < n; i++)
      for (int j = i; j < n; j++) res->hess[k++] = full[i * n + j];
  } else {
    // Each component is cleared before summing, since the result array may hold old values. The
    // sum covers the lower triangle too, so a hess that filled only the upper one would give a
    // wrong product.
    for (int i = 0; i < n; i++) {
      res->hessVec[i] = 0.0;
      for (int j = 0; j < n; j++) res->hessVec[i] += full[i * n + j] * req->vec[j];
    }
  }
  return 0;
}

// Adds the variables, rows and callbacks of p to the model. A failed ASSERT returns from this
// function only, so the caller carries on with a half-built model unless it checks for a fatal
// failure.
inline void define(OB_context *h, const DenseProblem &p) {
  ASSERT_EQ(OB_add_vars(h, p.n, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, p.xLo.data()), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, p.xUp.data()), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, p.x0.data()), 0);
  // Without rows cLo and cUp are empty, so there is nothing to add or bound.
  if (p.m > 0) {
    ASSERT_EQ(OB_add_cons(h, p.m, nullptr), 0);
    ASSERT_EQ(OB_set_con_lobnds_all(h, p.cLo.data()), 0);
    ASSERT_EQ(OB_set_con_upbnds_all(h, p.cUp.data()), 0);
  }
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, evalFC, &cb), 0);
  // The callbacks get the address of p itself, so p must outlive every evaluation of the model; a
  // temporary passed to define would dangle. The const_cast only fits the parameter type, as the
  // callbacks cast back to const and just read.
  ASSERT_EQ(OB_set_cb_user_params(h, cb, const_cast<DenseProblem *>(&p)), 0);
  // No index arrays are given, in line with the full gradient and row-ordered Jacobian that evalGA
  // writes. With m = 0 the Jacobian count is 0 and res->jac is left alone.
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, p.m > 0 ? -2 : 0, nullptr, nullptr, evalGA), 0);
  // Upper-triangle index pairs, n(n + 1)/2 of them: 10 for the four variables of HS071.
  std::vector<int> h1, h2;
  for (int i = 0; i < p.n; i++)
    for (int j = i; j < p.n; j++) {
      h1.push_back(i);
      h2.push_back(j);
    }
  ASSERT_EQ(OB_set_cb_hess(h, cb, static_cast<int64_t>(h1.size()), h1.data(), h2.data(), evalH),
            0);
}

// Product and sphere constraints over a box. At the start the objective is 1 * 1 * 11 + 5 = 16,
// the product row is exactly 25 and the sphere row is 52 instead of 40, so the start is
// infeasible.
inline DenseProblem hs071() {
  DenseProblem p{"HS071", 4, 2, {1, 1, 1, 1}, {5, 5, 5, 5}, {25, 40}, {kInf, 40}, {1, 5, 5, 1},
                 {}, {}, {}, {}, {}, 17.0140172891563};
  p.f = [](const double *x) { return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2]; };
  p.c = [](const double *x, double *c) {
    c[0] = x[0] * x[1] * x[2] * x[3];
    c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
  };
  p.grad = [](const double *x, double *g) {
    g[0] = x[3] * (2 * x[0] + x[1] + x[2]);
    g[1] = x[0] * x[3];
    g[2] = x[0] * x[3] + 1;
    g[3] = x[0] * (x[0] + x[1] + x[2]);
  };
  p.jac = [](const double *x, double *j) {
    j[0] = x[1] * x[2] * x[3];
    j[1] = x[0] * x[2] * x[3];
    j[2] = x[0] * x[1] * x[3];
    j[3] = x[0] * x[1] * x[2];
    // The second row starts at index n = 4.
    for (int i = 0; i < 4; i++) j[4 + i] = 2 * x[i];
  };
  p.hess = [](const double *x, double s, const double *l, double *H) {
    auto at = [H](int i, int j) -> double & { return H[i * 4 + j]; };
    for (int i = 0; i < 16; i++) H[i] = 0.0;
    // Only the upper triangle is written from the formulas. The objective part is scaled by s, the
    // product row by l[0], and the sphere row adds 2 * l[1] to each diagonal entry afterwards.
    at(0, 0) = s * 2 * x[3];
    at(0, 1) = s * x[3] + l[0] * x[2] * x[3];
    at(0, 2) = s * x[3] + l[0] * x[1] * x[3];
    at(0, 3) = s * (2 * x[0] + x[1] + x[2]) + l[0] * x[1] * x[2];
    at(1, 2) = l[0] * x[0] * x[3];
    at(1, 3) = s * x[0] + l[0] * x[0] * x[2];
    at(2, 3) = s * x[0] + l[0] * x[0] * x[1];
    for (int i = 0; i < 4; i++) at(i, i) += 2 * l[1];
    // The mirror comes last, once the upper triangle is complete.
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < i; j++) at(i, j) = at(j, i);
  };
  return p;
}

// Convex quadratic with one linear row. The start is feasible, with row value 0.5 + 0.5 + 1 = 2 <=
// 3 and objective 2.25. At the optimum (4/3, 7/9, 4/9) the row is active.
inline DenseProblem hs035() {
  DenseProblem p{"HS035", 3, 1, {0, 0, 0}, {kInf, kInf, kInf}, {-kInf}, {3}, {0.5, 0.5, 0.5},
                 {}, {}, {}, {}, {}, 1.0 / 9.0};
  p.f = [](const double *x) {
    return 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] +
           x[2] * x[2] + 2 * x[0] * x[1] + 2 * x[0] * x[2];
  };
  p.c = [](const double *x, double *c) { c[0] = x[0] + x[1] + 2 * x[2]; };
  p.grad = [](const double *x, double *g) {
    g[0] = -8 + 4 * x[0] + 2 * x[1] + 2 * x[2];
    g[1] = -6 + 4 * x[1] + 2 * x[0];
    g[2] = -4 + 2 * x[2] + 2 * x[0];
  };
  p.jac = [](const double *, double *j) {
    j[0] = 1;
    j[1] = 1;
    j[2] = 2;
  };
  // The row is linear, so the multiplier drops out and the matrix is constant up to s.
  p.hess = [](const double *, double s, const double *, double *H) {
    const double h[9] = {4, 2, 2, 2, 4, 0, 2, 0, 2};
    for (int i = 0; i < 9; i++) H[i] = s * h[i];
  };
  return p;
}

// The solution is (1, 1) with value 0. The start (-1.2, 1) has objective 4.84 and violates the
// equality by 10 * (1 - 1.44) = -4.4.
inline DenseProblem hs006() {
  DenseProblem p{"HS006", 2, 1, {-kInf, -kInf}, {kInf, kInf}, {0}, {0}, {-1.2, 1},
                 {}, {}, {}, {}, {}, 0.0};
  p.f = [](const double *x) { return (1 - x[0]) * (1 - x[0]); };
  p.c = [](const double *x, double *c) { c[0] = 10 * (x[1] - x[0] * x[0]); };
  p.grad = [](const double *x, double *g) {
    g[0] = -2 * (1 - x[0]);
    g[1] = 0;
  };
  p.jac = [](const double *x, double *j) {
    j[0] = -20 * x[0];
    j[1] = 10;
  };
  p.hess = [](const double *, double s, const double *l, double *H) {
    // Both functions curve in x[0] alone. With s = 1 the entry turns negative once l[0] exceeds
    // 0.1.
    H[0] = 2 * s - 20 * l[0];
    H[1] = H[2] = H[3] = 0.0;
  };
  return p;
}

// min sum of x_i^2 over [lo, up]^n from x0.
inline DenseProblem sumOfSquares(int n, double lo, double up, double x0) {
  // The optimum 0 holds only when [lo, up] contains 0; with lo = 1 the minimum would be n. The c
  // and jac functions stay empty because m is 0.
  DenseProblem p{"SumOfSquares", n, 0, std::vector<double>(n, lo), std::vector<double>(n, up),
                 {}, {}, std::vector<double>(n, x0), {}, {}, {}, {}, {}, 0.0};
  // n is captured by value, since the function object lives on after this call returns.
  p.f = [n](const double *x) {
    double f = 0.0;
    for (int i = 0; i < n; i++) f += x[i] * x[i];
    return f;
  };
  p.grad = [n](const double *x, double *g) {
    for (int i = 0; i < n; i++) g[i] = 2 * x[i];
  };
  p.hess = [n](const double *, double s, const double *, double *H) {
    for (int i = 0; i < n * n; i++) H[i] = 0.0;
    for (int i = 0; i < n; i++) H[i * n + i] = 2 * s;
  };
  return p;
}

// min (x0 - 1)² + (x1 - 2)² + (x2 - 3)² + x0 x1 over free x from (5, -3, 0): a convex quadratic
// without rows, solved at (0, 2, 3) with value 1.
inline DenseProblem freeQuadratic() {
  // The start has value 16 + 25 + 9 - 15 = 35. The Hessian has eigenvalues 1, 2 and 3, so the
  // minimum is unique.
  DenseProblem p{"FreeQuadratic", 3, 0, std::vector<double>(3, -kInf), std::vector<double>(3, kInf),
                 {}, {}, {5, -3, 0}, {}, {}, {}, {}, {}, 1.0};
  p.f = [](const double *x) {
    return (x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2) + (x[2] - 3) * (x[2] - 3) +
           x[0] * x[1];
  };
  p.grad = [](const double *x, double *g) {
    g[0] = 2 * (x[0] - 1) + x[1];
    g[1] = 2 * (x[1] - 2) + x[0];
    g[2] = 2 * (x[2] - 3);
  };
  p.hess = [](const double *, double s, const double *, double *H) {
    const double h[9] = {2, 1, 0, 1, 2, 0, 0, 0, 2};
    for (int i = 0; i < 9; i++) H[i] = s * h[i];
  };
  return p;
}

// HS029: the direct step's line search fails at the start, so the run goes on by CG steps.
inline DenseProblem hs029() {
  // The optimum is reached for instance at (4, 2 sqrt(2), 2), where each term of the row is 16 and
  // the sum meets the bound 48. The start lies well inside, with row value 7.
  DenseProblem p{"HS029", 3, 1, {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}, {-kInf}, {48},
                 {1, 1, 1}, {}, {}, {}, {}, {}, -16.0 * sqrt(2.0)};
  p.f = [](const double *x) { return -x[0] * x[1] * x[2]; };
  p.c = [](const double *x, double *c) { c[0] = x[0] * x[0] + 2 * x[1] * x[1] + 4 * x[2] * x[2]; };
  p.grad = [](const double *x, double *g) {
    g[0] = -x[1] * x[2];
    g[1] = -x[0] * x[2];
    g[2] = -x[0] * x[1];
  };
  p.jac = [](const double *x, double *j) {
    j[0] = 2 * x[0];
    j[1] = 4 * x[1];
    j[2] = 8 * x[2];
  };
  p.hess = [](const double *x, double s, const double *l, double *H) {
    // The objective gives only off-diagonal entries and the row only diagonal ones. With l[0] = 0
    // the matrix at the start is indefinite, with eigenvalues -2, 1 and 1 for s = 1.
    const double h[9] = {2 * l[0], -s * x[2], -s * x[1], -s * x[2], 4 * l[0],
                         -s * x[0], -s * x[1], -s * x[0], 8 * l[0]};
    for (int i = 0; i < 9; i++) H[i] = h[i];
  };
  return p;
}

// min x0 + x1 subject to x0 x1 >= 2, x0 + x1 <= 1, x >= 0: infeasible, and not convex as far as
// a solver that sees only callbacks can tell.
inline DenseProblem infeasibleProduct() {
  // With x >= 0 and x0 + x1 <= 1 the product is at most 1/4, far below 2. No point is feasible, so
  // the optimum field is not a value to compare a result with.
  DenseProblem p{"InfeasibleProduct", 2, 2, {0, 0}, {kInf, kInf}, {2, -kInf}, {kInf, 1}, {1, 1},
                 {}, {}, {}, {}, {}, 0.0};
  p.f = [](const double *x) { return x[0] + x[1]; };
  p.c = [](const double *x, double *c) {
    c[0] = x[0] * x[1];
    c[1] = x[0] + x[1];
  };
  p.grad = [](const double *, double *g) { g[0] = g[1] = 1.0; };
  p.jac = [](const double *x, double *j) {
    j[0] = x[1];
    j[1] = x[0];
    j[2] = j[3] = 1.0;
  };
  p.hess = [](const double *, double, const double *l, double *H) {
    H[0] = H[3] = 0.0;
    // The product's curvature sits off the diagonal, so the matrix is indefinite for any nonzero
    // l[0].
    H[1] = H[2] = l[0];
  };
  return p;
}

// The start is feasible: the rows give 0.5 * 2 + sin(0) = 1 and 1.75 + 0.0625 * 4 = 2. The
// solution is all ones with value 0. There the fourth and sixth powers have zero second
// derivative, so the objective is flat in x[3] and x[4].
inline DenseProblem hs046() {
  DenseProblem p{"HS046", 5, 2, std::vector<double>(5, -kInf), std::vector<double>(5, kInf),
                 {1, 2}, {1, 2}, {sqrt(0.5), 1.75, 0.5, 2, 2}, {}, {}, {}, {}, {}, 0.0};
  p.f = [](const double *x) {
    return pow(x[0] - x[1], 2) + pow(x[2] - 1, 2) + pow(x[3] - 1, 4) + pow(x[4] - 1, 6);
  };
  p.c = [](const double *x, double *c) {
    c[0] = x[0] * x[0] * x[3] + sin(x[3] - x[4]);
    c[1] = x[1] + pow(x[2], 4) * x[3] * x[3];
  };
  p.grad = [](const double *x, double *g) {
    g[0] = 2 * (x[0] - x[1]);
    g[1] = -2 * (x[0] - x[1]);
    g[2] = 2 * (x[2] - 1);
    g[3] = 4 * pow(x[3] - 1, 3);
    g[4] = 6 * pow(x[4] - 1, 5);
  };
  p.jac = [](const double *x, double *j) {
    const double cd = cos(x[3] - x[4]);
    const double row[10] = {2 * x[0] * x[3], 0, 0, x[0] * x[0] + cd, -cd,
                            0, 1, 4 * pow(x[2], 3) * x[3] * x[3], 2 * pow(x[2], 4) * x[3], 0};
    for (int i = 0; i < 10; i++) j[i] = row[i];
  };
  p.hess = [](const double *x, double s, const double *l, double *H) {
    auto at = [H](int i, int j) -> double & { return H[i * 5 + j]; };
    for (int i = 0; i < 25; i++) H[i] = 0.0;
    const double sd = sin(x[3] - x[4]);
    at(0, 0) = 2 * s + 2 * l[0] * x[3];
    at(0, 1) = -2 * s;
    at(1, 1) = 2 * s;
    at(2, 2) = 2 * s + l[1] * 12 * x[2] * x[2] * x[3] * x[3];
    // The sine depends on x[3] - x[4], so its second derivative enters both diagonal entries with
    // a minus sign and the (3, 4) entry with a plus.
    at(3, 3) = s * 12 * pow(x[3] - 1, 2) - l[0] * sd + l[1] * 2 * pow(x[2], 4);
    at(4, 4) = s * 30 * pow(x[4] - 1, 4) - l[0] * sd;
    at(0, 3) = l[0] * 2 * x[0];
    at(2, 3) = l[1] * 8 * pow(x[2], 3) * x[3];
    at(3, 4) = l[0] * sd;
    for (int i = 0; i < 5; i++)
      for (int j = 0; j < i; j++) at(i, j) = at(j, i);
  };
  return p;
}

// Started where the linearized constraints and the bounds on x1, x2 leave no feasible step: the
// iteration needs the feasibility phase to get away. (The direct algorithm stops in that phase at
// the infeasible stationary point x0 = -1 of the rows; the feasibility-phase solve tests cover it.)
inline DenseProblem stuckStart() {
  // The second row and x2 >= 0 force x0 >= 0.5, and the first with x1 >= 0 then forces x0 >= 1, so
  // the optimum is 1 at (1, 0, 0.5). At the start the linearized rows need a step in x0 of at most
  // 0.75 to keep x1 >= 0 but at least 2.5 to keep x2 >= 0, which is the conflict.
  DenseProblem p{"StuckStart", 3, 2, {-kInf, 0, 0}, {kInf, kInf, kInf}, {0, 0}, {0, 0},
                 {-2, 1, 1}, {}, {}, {}, {}, {}, 1.0};
  p.f = [](const double *x) { return x[0]; };
  p.c = [](const double *x, double *c) {
    c[0] = x[0] * x[0] - x[1] - 1;
    c[1] = x[0] - x[2] - 0.5;
  };
  p.grad = [](const double *, double *g) {
    g[0] = 1;
    g[1] = g[2] = 0;
  };
  p.jac = [](const double *x, double *j) {
    const double row[6] = {2 * x[0], -1, 0, 1, 0, -1};
    for (int i = 0; i < 6; i++) j[i] = row[i];
  };
  p.hess = [](const double *, double, const double *l, double *H) {
    for (int i = 0; i < 9; i++) H[i] = 0.0;
    H[0] = 2 * l[0];
  };
  return p;
}

// Chained Rosenbrock function of n variables from (-1.2, 1, -1.2, 1, ...), without constraints.
inline DenseProblem rosenbrock(int n) {
  // x0 is only sized here; the loop below fills in the alternating start. The optimum 0 is at all
  // ones.
  DenseProblem p{"Rosenbrock", n, 0, std::vector<double>(n, -kInf), std::vector<double>(n, kInf),
                 {}, {}, std::vector<double>(n), {}, {}, {}, {}, {}, 0.0};
  for (int i = 0; i < n; i++) p.x0[i] = i % 2 == 0 ? -1.2 : 1.0;
  p.f = [n](const double *x) {
    double f = 0.0;
    // The sum runs over neighbouring pairs. For n = 2 the start gives 100 * 0.44 * 0.44 + 2.2 *
    // 2.2 = 24.2.
    for (int i = 0; i + 1 < n; i++)
      f += 100 * (x[i + 1] - x[i] * x[i]) * (x[i + 1] - x[i] * x[i]) + (1 - x[i]) * (1 - x[i]);
    return f;
  };
  p.grad = [n](const double *x, double *g) {
    // Neighbouring terms share a variable, so the entries are accumulated and must be cleared
    // first.
    for (int i = 0; i < n; i++) g[i] = 0.0;
    for (int i = 0; i + 1 < n; i++) {
      const double r = x[i + 1] - x[i] * x[i];
      g[i] += -400 * x[i] * r - 2 * (1 - x[i]);
      g[i + 1] += 200 * r;
    }
  };
  p.hess = [n](const double *x, double s, const double *, double *H) {
    for (int i = 0; i < n * n; i++) H[i] = 0.0;
    for (int i = 0; i + 1 < n; i++) {
      // An inner variable gets this entry from its own term and another 200 from the term before
      // it, hence the +=. The result is tridiagonal.
      H[i * n + i] += s * (1200 * x[i] * x[i] - 400 * x[i + 1] + 2);
      H[i * n + i + 1] += s * -400 * x[i];
      H[(i + 1) * n + i] += s * -400 * x[i];
      H[(i + 1) * n + i + 1] += s * 200;
    }
  };
  return p;
}

}  // namespace dense_problems
