// Whole interior-point solves through the current interface: small problems with known optima
// given by callbacks with exact first and second derivatives, and what a running loop shows: the
// stationary start, the iteration limit, the iteration lines, the new-point file, the refinement,
// the second systems of the barrier-parameter rules, restarts and output-level independence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctype.h>
#include <math.h>
#include <stdio.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {
using ::testing::HasSubstr;

// A problem of n variables and m constraints with dense derivatives: the Hessian of the
// Lagrangian sigma f + sum lambda_i c_i comes as its full n x n matrix.
struct DenseProblem {
  const char *name;
  int n;
  int m;
  std::vector<double> xLo, xUp, cLo, cUp, x0;
  std::function<double(const double *)> f;
  std::function<void(const double *, double *)> c;
  std::function<void(const double *, double *)> grad;
  std::function<void(const double *, double *)> jac;  // m x n by rows
  std::function<void(const double *, double, const double *, double *)> hess;  // n x n
  double optimum;
};

int evalFC(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const DenseProblem *p = static_cast<const DenseProblem *>(user);
  *res->obj = p->f(req->x);
  if (p->m > 0) p->c(req->x, res->c);
  if (req->type == EVALFCGA) {
    p->grad(req->x, res->objGrad);
    if (p->m > 0) p->jac(req->x, res->jac);
  }
  return 0;
}

int evalGA(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const DenseProblem *p = static_cast<const DenseProblem *>(user);
  p->grad(req->x, res->objGrad);
  if (p->m > 0) p->jac(req->x, res->jac);
  return 0;
}

int evalH(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const DenseProblem *p = static_cast<const DenseProblem *>(user);
  const int n = p->n;
  std::vector<double> full(static_cast<size_t>(n) * n);
  p->hess(req->x, *req->sigma, req->lambda, full.data());
  if (res->hess) {
    int k = 0;
    for (int i = 0; i < n; i++)
      for (int j = i; j < n; j++) res->hess[k++] = full[i * n + j];
  } else {
    for (int i = 0; i < n; i++) {
      res->hessVec[i] = 0.0;
      for (int j = 0; j < n; j++) res->hessVec[i] += full[i * n + j] * req->vec[j];
    }
  }
  return 0;
}

void define(OB_context *h, const DenseProblem &p) {
  ASSERT_EQ(OB_add_vars(h, p.n, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, p.xLo.data()), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, p.xUp.data()), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, p.x0.data()), 0);
  if (p.m > 0) {
    ASSERT_EQ(OB_add_cons(h, p.m, nullptr), 0);
    ASSERT_EQ(OB_set_con_lobnds_all(h, p.cLo.data()), 0);
    ASSERT_EQ(OB_set_con_upbnds_all(h, p.cUp.data()), 0);
  }
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, evalFC, &cb), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, cb, const_cast<DenseProblem *>(&p)), 0);
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, p.m > 0 ? -2 : 0, nullptr, nullptr, evalGA), 0);
  std::vector<int> h1, h2;
  for (int i = 0; i < p.n; i++)
    for (int j = i; j < p.n; j++) {
      h1.push_back(i);
      h2.push_back(j);
    }
  ASSERT_EQ(OB_set_cb_hess(h, cb, static_cast<int64_t>(h1.size()), h1.data(), h2.data(), evalH),
            0);
}

constexpr double kInf = 1e20;

DenseProblem hs071() {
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
    for (int i = 0; i < 4; i++) j[4 + i] = 2 * x[i];
  };
  p.hess = [](const double *x, double s, const double *l, double *H) {
    auto at = [H](int i, int j) -> double & { return H[i * 4 + j]; };
    for (int i = 0; i < 16; i++) H[i] = 0.0;
    at(0, 0) = s * 2 * x[3];
    at(0, 1) = s * x[3] + l[0] * x[2] * x[3];
    at(0, 2) = s * x[3] + l[0] * x[1] * x[3];
    at(0, 3) = s * (2 * x[0] + x[1] + x[2]) + l[0] * x[1] * x[2];
    at(1, 2) = l[0] * x[0] * x[3];
    at(1, 3) = s * x[0] + l[0] * x[0] * x[2];
    at(2, 3) = s * x[0] + l[0] * x[0] * x[1];
    for (int i = 0; i < 4; i++) at(i, i) += 2 * l[1];
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < i; j++) at(i, j) = at(j, i);
  };
  return p;
}

DenseProblem hs035() {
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
  p.hess = [](const double *, double s, const double *, double *H) {
    const double h[9] = {4, 2, 2, 2, 4, 0, 2, 0, 2};
    for (int i = 0; i < 9; i++) H[i] = s * h[i];
  };
  return p;
}

DenseProblem hs006() {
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
    H[0] = 2 * s - 20 * l[0];
    H[1] = H[2] = H[3] = 0.0;
  };
  return p;
}

// min sum of x_i^2 over [lo, up]^n from x0.
DenseProblem sumOfSquares(int n, double lo, double up, double x0) {
  DenseProblem p{"SumOfSquares", n, 0, std::vector<double>(n, lo), std::vector<double>(n, up),
                 {}, {}, std::vector<double>(n, x0), {}, {}, {}, {}, {}, 0.0};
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

// HS029: the direct step's line search fails at the start, so the run goes on by CG steps.
DenseProblem hs029() {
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
    const double h[9] = {2 * l[0], -s * x[2], -s * x[1], -s * x[2], 4 * l[0],
                         -s * x[0], -s * x[1], -s * x[0], 8 * l[0]};
    for (int i = 0; i < 9; i++) H[i] = h[i];
  };
  return p;
}

// min x0 + x1 subject to x0 x1 >= 2, x0 + x1 <= 1, x >= 0: infeasible, and not convex as far as
// a solver that sees only callbacks can tell.
DenseProblem infeasibleProduct() {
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
    H[1] = H[2] = l[0];
  };
  return p;
}

DenseProblem hs046() {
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
DenseProblem stuckStart() {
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
DenseProblem rosenbrock(int n) {
  DenseProblem p{"Rosenbrock", n, 0, std::vector<double>(n, -kInf), std::vector<double>(n, kInf),
                 {}, {}, std::vector<double>(n), {}, {}, {}, {}, {}, 0.0};
  for (int i = 0; i < n; i++) p.x0[i] = i % 2 == 0 ? -1.2 : 1.0;
  p.f = [n](const double *x) {
    double f = 0.0;
    for (int i = 0; i + 1 < n; i++)
      f += 100 * (x[i + 1] - x[i] * x[i]) * (x[i + 1] - x[i] * x[i]) + (1 - x[i]) * (1 - x[i]);
    return f;
  };
  p.grad = [n](const double *x, double *g) {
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
      H[i * n + i] += s * (1200 * x[i] * x[i] - 400 * x[i + 1] + 2);
      H[i * n + i + 1] += s * -400 * x[i];
      H[(i + 1) * n + i] += s * -400 * x[i];
      H[(i + 1) * n + i + 1] += s * 200;
    }
  };
  return p;
}

struct SolveCase {
  DenseProblem (*problem)();
  int algorithm;
  int linsolver = 0;  // 0: the automatic choice
  int switchrule = -1;
  int hessopt = 0;  // 0: the default
};

class InteriorSolve : public ::testing::TestWithParam<SolveCase> {};

TEST_P(InteriorSolve, ReachesTheKnownOptimum) {
  const DenseProblem p = GetParam().problem();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  if (GetParam().linsolver != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", GetParam().linsolver), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_switchrule", GetParam().switchrule), 0);
  if (GetParam().hessopt != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", GetParam().hessopt), 0);
  }
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum))) << log;
  EXPECT_THAT(log, HasSubstr("EXIT: Locally optimal solution found.")) << log;
}

INSTANTIATE_TEST_SUITE_P(SmallProblems, InteriorSolve,
                         ::testing::Values(SolveCase{hs071, 1}, SolveCase{hs035, 1},
                                           SolveCase{hs006, 1}, SolveCase{hs029, 1},
                                           SolveCase{hs046, 1}, SolveCase{hs071, 2},
                                           SolveCase{hs035, 2}, SolveCase{hs006, 2},
                                           SolveCase{hs029, 2}, SolveCase{hs071, 1, 3},
                                           SolveCase{hs035, 1, 3}, SolveCase{hs071, 2, 3},
                                           SolveCase{stuckStart, 2, 0, 3},
                                           SolveCase{hs071, 1, 0, -1, 6},
                                           SolveCase{hs071, 1, 3, -1, 6}),
                         [](const ::testing::TestParamInfo<SolveCase> &info) {
                           const SolveCase &c = info.param;
                           return std::string(c.problem().name) + "Algorithm" +
                                  std::to_string(c.algorithm) +
                                  (c.linsolver ? "Linsolver" + std::to_string(c.linsolver) : "") +
                                  (c.hessopt ? "Hessopt" + std::to_string(c.hessopt) : "");
                         });

// An option of a solve; real ones go through the double setter.
struct Option {
  const char *name;
  double value;
  bool real = false;
};

struct Outcome {
  int code = 1;
  int iterations = -1;
  double objective = NAN;
  std::string log;
};

// Solves p with the direct interior-point algorithm and the options; outdir, when not empty,
// receives the files the solve writes.
Outcome solveWith(const DenseProblem &p, const std::vector<Option> &options,
                  const std::string &outdir = "") {
  Outcome o;
  ModelContext h;
  define(h, p);
  EXPECT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  if (!outdir.empty()) {
    EXPECT_EQ(OB_set_char_param_by_name(h, "outdir", outdir.c_str()), 0);
  }
  for (const Option &opt : options) {
    const int set = opt.real ? OB_set_double_param_by_name(h, opt.name, opt.value)
                             : OB_set_int_param_by_name(h, opt.name, static_cast<int>(opt.value));
    EXPECT_EQ(set, 0) << opt.name;
  }
  o.code = OB_solve(h);
  EXPECT_EQ(OB_get_number_iters(h, &o.iterations), 0);
  EXPECT_EQ(OB_get_obj_value(h, &o.objective), 0);
  o.log = h.takeOutput();
  return o;
}

// The lines of text that start with prefix.
std::vector<std::string> linesStartingWith(const std::string &text, const std::string &prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// Iteration numbers of the iteration lines (header to the first empty line) in the order printed;
// other lines in the table are skipped.
std::vector<int> printedIterations(const std::string &log) {
  std::vector<int> numbers;
  std::istringstream in(log);
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--------  ---", 0) == 0) {
      inTable = true;
    } else if (inTable && line.empty()) {
      break;
    } else if (inTable && line.size() > 8 && line[0] == ' ' && isdigit(line[7])) {
      numbers.push_back(std::stoi(line.substr(0, 8)));
    }
  }
  return numbers;
}

std::vector<int> upTo(int last) {
  std::vector<int> v;
  for (int k = 0; k <= last; k++) v.push_back(k);
  return v;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info) {
  return std::string(info.param.name);
}

constexpr const char *kStationaryWarning =
    "\nWARNING: The initial point is a stationary point and only the first order\n"
    "         optimality conditions have been verified.\n";

// Started at a minimizer the run ends at iteration 0; only a nonlinear problem is warned that
// just the first-order conditions were checked.
struct StationaryCase {
  const char *name;
  DenseProblem (*problem)();  // NULL: the linear program below
  bool warned;
};

class StationaryStart : public ::testing::TestWithParam<StationaryCase> {};

TEST_P(StationaryStart, EndsAtIterationZero) {
  const StationaryCase &c = GetParam();
  ModelContext h;
  DenseProblem p;
  if (c.problem) {
    p = c.problem();
    define(h, p);
  } else {
    // min x0 + x1 subject to x0 + x1 = 0 from (1, -1), kept whole: every feasible point is optimal.
    ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
    const double x0[2] = {1.0, -1.0};
    ASSERT_EQ(OB_set_var_primal_init_values_all(h, x0), 0);
    int row = -1;
    ASSERT_EQ(OB_add_con(h, &row), 0);
    for (int j = 0; j < 2; j++) {
      ASSERT_EQ(OB_add_obj_linear_term(h, j, 1.0), 0);
      ASSERT_EQ(OB_add_con_linear_term(h, row, j, 1.0), 0);
    }
    ASSERT_EQ(OB_set_con_eqbnd(h, row, 0.0), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  int iterations = -1;
  ASSERT_EQ(OB_get_number_iters(h, &iterations), 0);
  EXPECT_EQ(iterations, 0);
  const std::string log = h.takeOutput();
  EXPECT_EQ(countOf(log, kStationaryWarning), c.warned ? 1 : 0) << log;
  EXPECT_EQ(printedIterations(log), std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StationaryStart,
    ::testing::Values(
        StationaryCase{"Unconstrained", +[] { return sumOfSquares(3, -kInf, kInf, 0.0); }, true},
        StationaryCase{"InsideBounds", +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, true},
        StationaryCase{"LinearProgram", nullptr, false}),
    caseName<StationaryCase>);

// maxit 1 ends after one iteration, with the code that says whether the point is feasible.
struct LimitCase {
  const char *name;
  DenseProblem (*problem)();
  int code;
  const char *exit;
};

class IterationLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(IterationLimit, EndsAfterOneIteration) {
  const LimitCase &c = GetParam();
  const Outcome o = solveWith(c.problem(), {{"maxit", 1}, {"outlev", 1}});
  EXPECT_EQ(o.code, c.code);
  EXPECT_EQ(o.iterations, 1);
  EXPECT_THAT(o.log, HasSubstr(c.exit));
}

INSTANTIATE_TEST_SUITE_P(
    Points, IterationLimit,
    ::testing::Values(
        LimitCase{"Feasible", hs035, -400,
                  "EXIT: Iteration limit reached. Current point is feasible.\n"},
        LimitCase{"Infeasible", hs071, -410,
                  "EXIT: Iteration limit reached. Current point is infeasible.\n"}),
    caseName<LimitCase>);

// A CPU time limit ends the run with the code that says whether the point is feasible, except at
// an optimal point. The clock advances a second at every reading.
struct TimeCase {
  const char *name;
  DenseProblem (*problem)();
  int code;
};

class TimeLimit : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeLimit, EndsTheRunUnlessOptimal) {
  const TimeCase &c = GetParam();
  FakeClock clock;
  FakeClock::set(1000, 0);
  FakeClock::setStep(1000000);
  const Outcome o = solveWith(c.problem(), {{"maxtime_cpu", 1.5, true}, {"outlev", 2}});
  EXPECT_EQ(o.code, c.code) << o.log;
  // The loop's own test ends it, at the start point.
  EXPECT_EQ(printedIterations(o.log), std::vector<int>{0}) << o.log;
}

INSTANTIATE_TEST_SUITE_P(
    Points, TimeLimit,
    ::testing::Values(TimeCase{"Feasible", hs035, -401}, TimeCase{"Infeasible", hs071, -411},
                      TimeCase{"Optimal", +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, 0}),
    caseName<TimeCase>);

// The iteration lines: at outlev 2 the start, every tenth and a closing line for a last
// iteration that is not a tenth; at outlev 3 every iteration once.
struct LinesCase {
  const char *name;
  DenseProblem (*problem)();
  int outlev;
  int maxit;  // 0: the default
  int code;
  int iterations;
  std::vector<int> printed;
};

class IterationLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(IterationLines, FollowTheOutputLevel) {
  const LinesCase &c = GetParam();
  std::vector<Option> options{{"outlev", static_cast<double>(c.outlev)}};
  if (c.maxit > 0) options.push_back({"maxit", static_cast<double>(c.maxit)});
  const Outcome o = solveWith(c.problem(), options);
  EXPECT_EQ(o.code, c.code);
  ASSERT_EQ(o.iterations, c.iterations) << o.log;
  EXPECT_EQ(printedIterations(o.log), c.printed) << o.log;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, IterationLines,
    ::testing::Values(
        LinesCase{"TwentyThreeIterations", +[] { return rosenbrock(8); }, 2, 0, 0, 23,
                  {0, 10, 20, 23}},
        LinesCase{"TwentyIterations", +[] { return rosenbrock(2); }, 2, 0, 0, 20, {0, 10, 20}},
        LinesCase{"StoppedByTheLimit", +[] { return rosenbrock(20); }, 2, 23, -400, 23,
                  {0, 10, 20, 23}},
        LinesCase{"EveryIterationAtLevelThree", +[] { return rosenbrock(8); }, 3, 0, 0, 23,
                  upTo(23)}),
    caseName<LinesCase>);

// "ombrix_newpoint.log": the set-up writes the start point (iteration 0), the loop then every
// accepted iteration once; newpoint 1 keeps the last record, 2 all of them.
struct NewPointCase {
  const char *name;
  DenseProblem (*problem)();
  int newpoint;
  int iterations;
  std::vector<int> records;
};

class NewPointFile : public ::testing::TestWithParam<NewPointCase> {};

TEST_P(NewPointFile, HoldsTheAcceptedIterates) {
  const NewPointCase &c = GetParam();
  TempDir dir;
  const Outcome o = solveWith(c.problem(), {{"newpoint", static_cast<double>(c.newpoint)}},
                              dir.path());
  EXPECT_EQ(o.code, 0);
  ASSERT_EQ(o.iterations, c.iterations);
  std::vector<int> records;
  const std::string file = readFile(dir.file("ombrix_newpoint.log"));
  for (const std::string &line : linesStartingWith(file, "Iter="))
    records.push_back(std::stoi(line.substr(5)));
  EXPECT_EQ(records, c.records);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NewPointFile,
    ::testing::Values(NewPointCase{"AppendEvery", hs071, 2, 6, upTo(6)},
                      NewPointCase{"AppendEveryOfALongRun", +[] { return rosenbrock(8); }, 2, 23,
                                   upTo(23)},
                      NewPointCase{"KeepTheLast", hs071, 1, 6, {6}},
                      NewPointCase{"StationaryStartKeepsTheSetUpRecord",
                                   +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, 1, 0, {0}}),
    caseName<NewPointCase>);

// bar_refinement 1 refines a solution whose final error lies in (1e-14, 1e-4), once.
struct RefinementCase {
  const char *name;
  DenseProblem (*problem)();
  int refinement;
  double tolerance;  // feastol and opttol; 0 the defaults
  int messages;
};

class Refinement : public ::testing::TestWithParam<RefinementCase> {};

TEST_P(Refinement, IsAttemptedInsideItsWindowOnly) {
  const RefinementCase &c = GetParam();
  const DenseProblem p = c.problem();
  std::vector<Option> options{{"outlev", 2}, {"bar_refinement", static_cast<double>(c.refinement)}};
  if (c.tolerance > 0.0) {
    options.push_back({"feastol", c.tolerance, true});
    options.push_back({"opttol", c.tolerance, true});
  }
  const Outcome o = solveWith(p, options);
  EXPECT_EQ(o.code, 0);
  EXPECT_NEAR(o.objective, p.optimum, 1e-3 * fmax(1.0, fabs(p.optimum)));
  EXPECT_EQ(countOf(o.log, "Attempting refinement of barrier solution...\n"), c.messages) << o.log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refinement,
    ::testing::Values(
        RefinementCase{"SmallFinalError", hs071, 1, 0.0, 1},
        RefinementCase{"Off", hs071, 0, 0.0, 0},
        RefinementCase{"LargeFinalError", hs071, 1, 1e-3, 0},
        RefinementCase{"ExactStart", +[] { return sumOfSquares(3, -1.0, 1.0, 0.0); }, 1, 0.0, 0}),
    caseName<RefinementCase>);

// Second systems of a direct step, one row each in "odbg_directIP.log": the probing rule solves
// exactly one, the predictor-corrector rules at most bar_maxcorrectors.
struct SecondSystemCase {
  const char *name;
  int murule;
  int maxcorrectors;  // -1: the default
  int fewest, most;   // second systems per iteration
};

class SecondSystems : public ::testing::TestWithParam<SecondSystemCase> {};

TEST_P(SecondSystems, PerIteration) {
  const SecondSystemCase &c = GetParam();
  TempDir dir;
  std::vector<Option> options{
      {"outlev", 1}, {"debug", 1}, {"bar_murule", static_cast<double>(c.murule)}};
  if (c.maxcorrectors >= 0)
    options.push_back({"bar_maxcorrectors", static_cast<double>(c.maxcorrectors)});
  const Outcome o = solveWith(hs071(), options, dir.path());
  EXPECT_EQ(o.code, 0);
  ASSERT_GT(o.iterations, 0);
  const std::string file = readFile(dir.file("odbg_directIP.log"));
  std::map<int, int> rows;
  for (const std::string &line : linesStartingWith(file.substr(file.find("\n---")), " "))
    rows[std::stoi(line.substr(0, 6))]++;
  ASSERT_EQ(static_cast<int>(rows.size()), o.iterations) << file;
  int most = 0;
  for (const auto &[iteration, count] : rows) {
    EXPECT_GE(count, c.fewest) << iteration;
    EXPECT_LE(count, c.most) << iteration;
    most = std::max(most, count);
  }
  EXPECT_EQ(most, c.most);
}

INSTANTIATE_TEST_SUITE_P(Rules, SecondSystems,
                         ::testing::Values(SecondSystemCase{"Probing", 3, -1, 1, 1},
                                           SecondSystemCase{"PredictorCorrector", 4, 2, 1, 2},
                                           SecondSystemCase{"QualityWithOneCorrector", 5, 1, 1, 1}),
                         caseName<SecondSystemCase>);

// The barrier-subproblem debug table carries the merit reductions of each accepted step: the
// actual and predicted reductions are positive on every accepted row of a converging run.
TEST(BarrierDebugTable, AcceptedRowsShowTheMeritReductions) {
  TempDir dir;
  // The rows come with the iteration lines, every iteration from outlev 3.
  const Outcome o = solveWith(hs071(), {{"outlev", 3}, {"debug", 1}}, dir.path());
  ASSERT_EQ(o.code, 0);
  const std::string file = readFile(dir.file("odbg_barrierIP.log"));
  int accepted = 0;
  for (const std::string &line : linesStartingWith(file.substr(file.find("\n---")), " ")) {
    std::istringstream in(line);
    std::string iteration, result;
    in >> iteration >> result;
    if (result != "Acc") continue;
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    // objective, feasibility, dual, comp, pi_obj, pi_con, nu_low, nu, a_red, a_cred, p_red, ...
    ASSERT_GE(v.size(), 11u) << line;
    EXPECT_GT(v[8], 0.0) << line;
    EXPECT_GT(v[10], 0.0) << line;
    accepted++;
  }
  EXPECT_EQ(accepted, o.iterations) << file;
}

// restarts_maxit restarts after that many iterations without one, at most `restarts` times over
// the whole solve; a restarted run goes on from the current point and keeps the debug files.
struct RestartCase {
  const char *name;
  int restarts;  // -1: automatic (2)
  int every;
  int expected;
};

class Restarts : public ::testing::TestWithParam<RestartCase> {};

TEST_P(Restarts, CountOverTheSolve) {
  const RestartCase &c = GetParam();
  TempDir dir;
  std::vector<Option> options{
      {"outlev", 3}, {"debug", 1}, {"restarts_maxit", static_cast<double>(c.every)}};
  if (c.restarts >= 0) options.push_back({"restarts", static_cast<double>(c.restarts)});
  const Outcome o = solveWith(rosenbrock(8), options, dir.path());
  EXPECT_EQ(o.code, 0);
  EXPECT_NEAR(o.objective, 3.98588, 1e-4);
  const std::vector<std::string> messages = linesStartingWith(o.log, "Performing restart ");
  ASSERT_EQ(static_cast<int>(messages.size()), c.expected) << o.log;
  const int limit = c.restarts >= 0 ? c.restarts : 2;
  for (int k = 1; k <= c.expected; k++) {
    char line[64];
    snprintf(line, sizeof line, "Performing restart %d of %d...", k, limit);
    EXPECT_EQ(messages[k - 1], line);
    // Printed right after the line of the iteration that triggered it.
    const size_t at = o.log.find(std::string(line) + "\n");
    ASSERT_NE(at, std::string::npos);
    const size_t previous = o.log.rfind('\n', at - 2) + 1;
    EXPECT_EQ(std::stoi(o.log.substr(previous, 8)), k * c.every)
        << o.log.substr(previous, at - previous);
  }
  // Every iteration is printed once, the header once, and the debug files are opened once.
  EXPECT_EQ(printedIterations(o.log), upTo(o.iterations));
  EXPECT_EQ(countOf(o.log, "  Iter      Objective"), 1);
  EXPECT_EQ(countOf(readFile(dir.file("odbg_summIP.log")), "Summary information"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Restarts,
    ::testing::Values(RestartCase{"Automatic", -1, 2, 2}, RestartCase{"Three", 3, 2, 3},
                      RestartCase{"None", 0, 2, 0}, RestartCase{"NoIterationTrigger", -1, 0, 0}),
    caseName<RestartCase>);

// Every allocation of a solve with restarts may fail, the restarted entries included: the solve
// then ends with -503 and releases everything (the sanitizer build checks).
TEST(RestartedSolve, OutOfMemoryAnywhereEndsIt) {
  const DenseProblem p = rosenbrock(8);
  int failures = 0;
  for (long failAt = 1; failAt < 20000; failAt++) {
    ModelContext h;
    define(h, p);
    ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "restarts_maxit", 2), 0);
    int code;
    {
      AllocationFailure fail(failAt);
      code = OB_solve(h);
    }
    if (code != -503) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(h->restartCount, 2);
      break;
    }
    failures++;
  }
  EXPECT_GT(failures, 100) << failures;
}

// The same problem gives the same run at every output level: a non-convex infeasible problem,
// whose restart triggers read the count of nonlinear constraints.
TEST(OutputLevel, DoesNotChangeTheRun) {
  const Outcome quiet = solveWith(infeasibleProduct(), {{"outlev", 0}});
  const Outcome loud = solveWith(infeasibleProduct(), {{"outlev", 3}});
  EXPECT_EQ(quiet.log, "");
  EXPECT_EQ(quiet.code, loud.code);
  EXPECT_EQ(quiet.iterations, loud.iterations);
  EXPECT_GT(quiet.iterations, 0);
  EXPECT_EQ(quiet.objective, loud.objective);
}

}  // namespace
