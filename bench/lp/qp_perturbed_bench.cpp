// Differential check of convex QP solves on perturbed real models: each seed takes one MPS file,
// changes it as netlib_perturbed_bench does, adds a convex quadratic objective 0.5 x'Qx (a
// nonnegative diagonal on a random subset of the columns, on some seeds plus a low-rank term B'B
// with a few dense rows of B over a subset of the columns) and solves the result through
// OB_load_qp under several settings. The references do not use Ombrix:
// - infeasible: Clp's primal and dual simplex on the rows and bounds with a zero objective
//   agree that there is no point;
// - unbounded: the model has a point and Clp's simplex finds a direction d of the recession cone
//   with Qd = 0 (d_j = 0 where the diagonal is positive, Bd = 0) and c'd clearly negative;
// - optimal: the model has a point and every such direction costs nothing. A code 0 is then
//   checked by its own certificate: the point within the tolerance of every bound and row
//   (relative to the bound and the row's terms), stationarity Qx + c + A'lc + lx = 0 relative to
//   its largest term, no multiplier toward an infinite bound, the reported value f(x),
//   and the gap between f(x) and the Lagrangian dual bound of the multipliers relative to
//   max(1, |f|). A certificate that fails on a feasible point is confirmed by Clp's QP solver
//   (primal simplex on the quadratic objective, else its interior point, its own certificate
//   passing): a value away from Clp's is a wrong value, a value at Clp's with failing
//   multipliers a wrong multiplier set, a value below Clp's by no more than the point's
//   violation buys (sum |lambda| * violation) is "bought" (the feasibility tolerance), and a case
//   Clp cannot settle is counted apart.
//
//   qp_perturbed_bench FIRST COUNT FILE.mps[.gz]...
//
// Tolerances are 1e-6 at the tight settings and 1e-5 at the defaults (1e-6). Codes that claim
// nothing (-1xx, -4xx, -301 on a model with an optimum) are stalls. Every case other than an
// agreement is printed with the seed and file, so `qp_perturbed_bench SEED 1 FILES` repeats it;
// QPB_OUTLEV sets the output level, QPB_WRITE=NAME writes the model before it solves, QPB_CLP=1
// runs Clp's QP solver on every seed with an optimum (its certificate counts go in the summary),
// QPB_ONLY=SETTING runs that setting alone, QPB_GAP=1 prints each point's violated rows and
// bounds and its complementarity products above 1e-4.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <ClpCholeskyBase.hpp>
#include <ClpInterior.hpp>
#include <ClpSimplex.hpp>
#include <CoinMpsIO.hpp>
#include <CoinPackedMatrix.hpp>

#include "ombrix.h"
#include "support/perturbed_lp.h"

namespace {

// The models and their changes are the LP bench's (tests/support/perturbed_lp).
using perturbed_lp::Lp;
using perturbed_lp::perturb;
using perturbed_lp::readFile;

bool isInf(double v) { return fabs(v) >= 1e30; }

// The quadratic term: Q = diag(d) + B'B, kept as its upper triangle (i <= j, Hessian entries).
struct Quadratic {
  std::vector<double> diag;                 // d, n entries
  std::vector<int> support;                 // the columns B covers
  std::vector<std::vector<double>> bRows;   // rows of B over the support
  std::vector<int> qi, qj;                  // upper triangle of Q, i <= j
  std::vector<double> qv;
};

std::string addQuadratic(const Lp &lp, Quadratic &q, std::mt19937_64 &rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::normal_distribution<double> g(0.0, 1.0);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  std::vector<double> mags;
  for (double c : lp.obj)
    if (c != 0.0) mags.push_back(fabs(c));
  double scale = 1.0;
  if (!mags.empty()) {
    std::nth_element(mags.begin(), mags.begin() + mags.size() / 2, mags.end());
    scale = mags[mags.size() / 2];
  }
  scale *= pow(10.0, 4.0 * u(rng) - 3.0);
  static const double kDensity[] = {0.05, 0.3, 1.0};
  const double density = kDensity[pick(3)];
  q.diag.assign(lp.n, 0.0);
  int diagonal = 0;
  for (int j = 0; j < lp.n; j++)
    if (u(rng) < density) q.diag[j] = scale * pow(10.0, 2.0 * u(rng) - 1.0), diagonal++;
  char what[96];
  snprintf(what, sizeof what, "diag %d of %d, scale %.2g", diagonal, lp.n, scale);
  std::string text = what;
  if (u(rng) < 0.35) {
    const int rank = 1 + pick(3);
    const int size = std::min(lp.n, 5 + pick(40));
    std::vector<int> cols(lp.n);
    for (int j = 0; j < lp.n; j++) cols[j] = j;
    std::shuffle(cols.begin(), cols.end(), rng);
    q.support.assign(cols.begin(), cols.begin() + size);
    std::sort(q.support.begin(), q.support.end());
    const double root = sqrt(scale);
    q.bRows.assign(rank, std::vector<double>(size));
    for (auto &row : q.bRows)
      for (double &v : row) v = root * g(rng);
    snprintf(what, sizeof what, ", rank %d on %d", rank, size);
    text += what;
  }
  // Upper triangle: the diagonal, then B'B on the support (its own diagonal merged in).
  std::map<std::pair<int, int>, double> entries;
  for (int j = 0; j < lp.n; j++)
    if (q.diag[j] > 0.0) entries[{j, j}] += q.diag[j];
  for (size_t a = 0; a < q.support.size(); a++)
    for (size_t b = a; b < q.support.size(); b++) {
      double v = 0.0;
      for (const auto &row : q.bRows) v += row[a] * row[b];
      entries[{q.support[a], q.support[b]}] += v;
    }
  for (const auto &[ij, v] : entries) {
    q.qi.push_back(ij.first);
    q.qj.push_back(ij.second);
    q.qv.push_back(v);
  }
  return text;
}

// Qx.
std::vector<double> times(const Quadratic &q, const std::vector<double> &x) {
  std::vector<double> y(x.size(), 0.0);
  for (size_t k = 0; k < q.qv.size(); k++) {
    y[q.qi[k]] += q.qv[k] * x[q.qj[k]];
    if (q.qi[k] != q.qj[k]) y[q.qj[k]] += q.qv[k] * x[q.qi[k]];
  }
  return y;
}

double objective(const Lp &lp, const Quadratic &q, const std::vector<double> &x) {
  const std::vector<double> qx = times(q, x);
  double f = 0.0;
  for (int j = 0; j < lp.n; j++) f += lp.obj[j] * x[j] + 0.5 * x[j] * qx[j];
  return f;
}

CoinPackedMatrix matrixOf(const Lp &lp) {
  CoinPackedMatrix a(true, lp.rows.data(), lp.cols.data(), lp.vals.data(),
                     static_cast<CoinBigIndex>(lp.vals.size()));
  a.setDimensions(lp.m, lp.n);
  return a;
}

using perturbed_lp::kInfeasible;
using perturbed_lp::kOptimal;
using perturbed_lp::kOther;
using perturbed_lp::kUnbounded;
using perturbed_lp::Verdict;
using perturbed_lp::verdictName;

// Whether the rows and bounds have a point: Clp's dual and primal simplex without an objective
// (kOther when they differ).
Verdict feasibility(const Lp &lp, const CoinPackedMatrix &a) {
  auto run = [&](bool dual) {
    ClpSimplex s;
    s.setLogLevel(0);
    const std::vector<double> zero(lp.n, 0.0);
    s.loadProblem(a, lp.xLo.data(), lp.xUp.data(), zero.data(), lp.cLo.data(), lp.cUp.data());
    s.setPrimalTolerance(1e-9);
    if (dual) s.dual(); else s.primal();
    return s.status();
  };
  const int d = run(true), p = run(false);
  if (d != p) return kOther;
  return d == 0 ? kOptimal : d == 1 ? kInfeasible : kOther;
}

// The least cost of a direction d in the recession cone of the rows and bounds with Qd = 0 and
// every |d_j| <= 1, relative to the largest cost entry: clearly negative means unbounded. NaN
// when Clp does not finish.
double rayCost(const Lp &lp, const Quadratic &q) {
  Lp ray = lp;
  double big = 1.0;
  for (int j = 0; j < lp.n; j++) {
    const bool flat = q.diag[j] == 0.0;
    ray.xLo[j] = isInf(lp.xLo[j]) && flat ? -1.0 : 0.0;
    ray.xUp[j] = isInf(lp.xUp[j]) && flat ? 1.0 : 0.0;
    big = std::max(big, fabs(lp.obj[j]));
  }
  for (int i = 0; i < lp.m; i++) {
    ray.cLo[i] = isInf(lp.cLo[i]) ? -1e30 : 0.0;
    ray.cUp[i] = isInf(lp.cUp[i]) ? 1e30 : 0.0;
  }
  for (const auto &row : q.bRows) {  // Bd = 0
    for (size_t a = 0; a < q.support.size(); a++) {
      ray.rows.push_back(ray.m);
      ray.cols.push_back(q.support[a]);
      ray.vals.push_back(row[a]);
    }
    ray.cLo.push_back(0.0);
    ray.cUp.push_back(0.0);
    ray.m++;
  }
  const CoinPackedMatrix a = matrixOf(ray);
  ClpSimplex s;
  s.setLogLevel(0);
  s.loadProblem(a, ray.xLo.data(), ray.xUp.data(), lp.obj.data(), ray.cLo.data(), ray.cUp.data());
  s.setPrimalTolerance(1e-10);
  s.setDualTolerance(1e-10);
  s.primal();
  return s.status() == 0 ? s.objectiveValue() / big : NAN;
}

Verdict reference(const Lp &lp, const Quadratic &q) {
  const Verdict v = feasibility(lp, matrixOf(lp));
  if (v != kOptimal) return v;
  const double cost = rayCost(lp, q);
  if (cost < -1e-6) return kUnbounded;
  if (cost >= -1e-9) return kOptimal;
  return kOther;
}

// A point with multipliers (m row entries, then n bound entries, in the interface's signs).
struct Solution {
  std::vector<double> x, lambda;
  double value = 0.0;  // as the solver reports it
};

struct Certificate {
  double violation = 0.0;   // of the rows and bounds
  double stationarity = 0.0;
  double sign = 0.0;        // multiplier toward an infinite bound
  double gap = 0.0;         // f(x) - dual bound, relative to max(1, |f|)
  double reported = 0.0;    // reported value - f(x), relative
  double bought = 0.0;      // sum |lambda| * violation: what the violation can buy, relative
  double f = 0.0;
  bool passes(double tol) const {
    return violation <= tol && stationarity <= tol && sign <= tol && fabs(gap) <= tol &&
           reported <= tol;
  }
};

// The optimality certificate of a point and its multipliers. A row's multiplier is >= 0 toward
// its upper bound and <= 0 toward its lower one; the Lagrangian dual bound of multipliers that
// satisfy stationarity is -0.5 x'Qx - sum lambda_i * (the bound on its side).
Certificate certify(const Lp &lp, const Quadratic &q, const Solution &s) {
  Certificate c;
  const std::vector<double> &x = s.x;
  auto off = [](double v, double lo, double up, double size) {
    double d = 0.0;
    if (!isInf(lo)) d = std::max(d, (lo - v) / std::max({1.0, fabs(lo), size}));
    if (!isInf(up)) d = std::max(d, (v - up) / std::max({1.0, fabs(up), size}));
    return d;
  };
  std::vector<double> ax(lp.m, 0.0), terms(lp.m, 0.0);
  for (size_t k = 0; k < lp.vals.size(); k++) {
    ax[lp.rows[k]] += lp.vals[k] * x[lp.cols[k]];
    terms[lp.rows[k]] += fabs(lp.vals[k] * x[lp.cols[k]]);
  }
  auto excess = [](double v, double lo, double up) {
    return std::max({0.0, isInf(lo) ? 0.0 : lo - v, isInf(up) ? 0.0 : v - up});
  };
  for (int i = 0; i < lp.m; i++) c.bought += fabs(s.lambda[i]) * excess(ax[i], lp.cLo[i], lp.cUp[i]);
  for (int j = 0; j < lp.n; j++) c.bought += fabs(s.lambda[lp.m + j]) * excess(x[j], lp.xLo[j], lp.xUp[j]);
  if (getenv("QPB_GAP")) {  // the largest violations, absolute
    for (int i = 0; i < lp.m; i++)
      if (excess(ax[i], lp.cLo[i], lp.cUp[i]) > 1e-9)
        printf("  row %d: value %.12g bounds [%.12g, %.12g] terms %.3g\n", i, ax[i], lp.cLo[i], lp.cUp[i], terms[i]);
    for (int j = 0; j < lp.n; j++)
      if (excess(x[j], lp.xLo[j], lp.xUp[j]) > 1e-9)
        printf("  col %d: value %.12g bounds [%.12g, %.12g]\n", j, x[j], lp.xLo[j], lp.xUp[j]);
  }
  for (int j = 0; j < lp.n; j++) c.violation = std::max(c.violation, off(x[j], lp.xLo[j], lp.xUp[j], 0.0));
  for (int i = 0; i < lp.m; i++) c.violation = std::max(c.violation, off(ax[i], lp.cLo[i], lp.cUp[i], terms[i]));
  const std::vector<double> qx = times(q, x);
  c.f = 0.0;
  double xqx = 0.0;
  for (int j = 0; j < lp.n; j++) c.f += lp.obj[j] * x[j] + 0.5 * x[j] * qx[j], xqx += x[j] * qx[j];
  // Stationarity relative to the largest of its terms over all columns (the solver's optimality
  // target is relative to the size of the gradient, not to each column's terms).
  std::vector<double> r(lp.n), size(lp.n);
  for (int j = 0; j < lp.n; j++) {
    r[j] = qx[j] + lp.obj[j] + s.lambda[lp.m + j];
    size[j] = std::max({1.0, fabs(qx[j]), fabs(lp.obj[j]), fabs(s.lambda[lp.m + j])});
  }
  for (size_t k = 0; k < lp.vals.size(); k++) {
    const double t = lp.vals[k] * s.lambda[lp.rows[k]];
    r[lp.cols[k]] += t;
    size[lp.cols[k]] = std::max(size[lp.cols[k]], fabs(t));
  }
  const double largest = *std::max_element(size.begin(), size.end());
  for (int j = 0; j < lp.n; j++) c.stationarity = std::max(c.stationarity, fabs(r[j]) / largest);
  // Signs and the dual bound.
  double dual = -0.5 * xqx, scaleSign = 1.0;
  for (double v : s.lambda) scaleSign = std::max(scaleSign, fabs(v));
  auto side = [&](double lambda, double lo, double up) {
    if (lambda > 0.0) {
      if (isInf(up)) c.sign = std::max(c.sign, lambda / scaleSign);
      else dual -= lambda * up;
    } else if (lambda < 0.0) {
      if (isInf(lo)) c.sign = std::max(c.sign, -lambda / scaleSign);
      else dual -= lambda * lo;
    }
  };
  for (int i = 0; i < lp.m; i++) side(s.lambda[i], lp.cLo[i], lp.cUp[i]);
  for (int j = 0; j < lp.n; j++) side(s.lambda[lp.m + j], lp.xLo[j], lp.xUp[j]);
  if (getenv("QPB_GAP")) {  // the largest complementarity products
    for (int i = 0; i < lp.m + lp.n; i++) {
      const double l = s.lambda[i], v = i < lp.m ? ax[i] : x[i - lp.m];
      const double lo = i < lp.m ? lp.cLo[i] : lp.xLo[i - lp.m], up = i < lp.m ? lp.cUp[i] : lp.xUp[i - lp.m];
      const double b = l > 0 ? up : lo;
      if (l != 0.0 && !isInf(b) && fabs(l * (v - b)) > 1e-4)
        printf("  %s %d: lambda %.6g value %.10g bounds [%.10g, %.10g] product %.3g\n", i < lp.m ? "row" : "col",
               i < lp.m ? i : i - lp.m, l, v, lo, up, l * (v - b));
    }
  }
  const double size0 = std::max(1.0, fabs(c.f));
  c.gap = (c.f - dual) / size0;
  c.reported = fabs(s.value - c.f) / size0;
  c.bought /= size0;
  return c;
}

// Clp's QP solvers: primal simplex on the quadratic objective (interior = false) or its
// interior point. Their multipliers in the interface's signs (Clp's row duals and reduced costs
// with the opposite sign). False when it does not stop optimal.
bool clpQpHere(const Lp &lp, const Quadratic &q, bool interior, Solution &s) {
  const CoinPackedMatrix a = matrixOf(lp);
  CoinPackedMatrix h(true, q.qj.data(), q.qi.data(), q.qv.data(),
                     static_cast<CoinBigIndex>(q.qv.size()));
  h.setDimensions(lp.n, lp.n);
  auto take = [&](ClpModel &m) {
    s.x.assign(m.primalColumnSolution(), m.primalColumnSolution() + lp.n);
    s.lambda.resize(lp.m + lp.n);
    for (int i = 0; i < lp.m; i++) s.lambda[i] = -m.dualRowSolution()[i];
    for (int j = 0; j < lp.n; j++) s.lambda[lp.m + j] = -m.dualColumnSolution()[j];
    s.value = objective(lp, q, s.x);
  };
  if (interior) {
    ClpInterior m;
    m.setLogLevel(0);
    m.loadProblem(a, lp.xLo.data(), lp.xUp.data(), lp.obj.data(), lp.cLo.data(), lp.cUp.data());
    m.loadQuadraticObjective(h);
    ClpCholeskyBase *cholesky = new ClpCholeskyBase();
    cholesky->setKKT(true);
    m.setCholesky(cholesky);
    m.setMaximumSeconds(60);
    m.primalDual();
    if (m.status() != 0) return false;
    take(m);
    return true;
  }
  ClpSimplex m;
  m.setLogLevel(0);
  m.loadProblem(a, lp.xLo.data(), lp.xUp.data(), lp.obj.data(), lp.cLo.data(), lp.cUp.data());
  m.loadQuadraticObjective(h);
  m.setPrimalTolerance(1e-9);
  m.setDualTolerance(1e-9);
  m.setMaximumSeconds(60);
  m.primal();
  if (m.status() != 0) return false;
  take(m);
  return true;
}

// The same in a child process: Clp's QP simplex ends the process by an assertion on some seeds.
bool clpQp(const Lp &lp, const Quadratic &q, bool interior, Solution &s) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    Solution t;
    const char ok = clpQpHere(lp, q, interior, t) ? 1 : 0;
    auto put = [&](const void *data, size_t bytes) {
      for (const char *p = static_cast<const char *>(data); bytes > 0;) {
        const ssize_t k = write(fds[1], p, bytes);
        if (k <= 0) _exit(1);
        p += k, bytes -= static_cast<size_t>(k);
      }
    };
    put(&ok, 1);
    if (ok) {
      put(t.x.data(), t.x.size() * sizeof(double));
      put(t.lambda.data(), t.lambda.size() * sizeof(double));
    }
    _exit(0);
  }
  close(fds[1]);
  std::vector<char> bytes;
  char buffer[65536];
  for (ssize_t k; (k = read(fds[0], buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + k);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const size_t want = 1 + (2 * static_cast<size_t>(lp.n) + lp.m) * sizeof(double);
  if (bytes.empty() || bytes[0] != 1 || bytes.size() != want) return false;
  s.x.resize(lp.n);
  s.lambda.resize(lp.m + lp.n);
  memcpy(s.x.data(), bytes.data() + 1, lp.n * sizeof(double));
  memcpy(s.lambda.data(), bytes.data() + 1 + lp.n * sizeof(double), (lp.m + lp.n) * sizeof(double));
  s.value = objective(lp, q, s.x);
  return true;
}

// The settings; the certificates at the default tolerances (1e-6) are checked to 1e-5, those at
// 1e-8 to 1e-6.
struct Setting {
  const char *name;
  std::vector<std::pair<const char *, double>> options;
  double compare;
};

const std::vector<Setting> kSettings = {
    {"default", {}, 1e-5},
    {"tight", {{"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
    {"presolve0", {{"presolve", 0}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
    {"alg1", {{"algorithm", 1}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
    {"alg3", {{"algorithm", 3}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
};

bool integerOption(const char *name) { return strcmp(name, "opttol") && strcmp(name, "feastol"); }

struct Outcome {
  int code = 0;
  Solution solution;
  double seconds = 0.0;
};

Outcome solve(const Lp &lp, const Quadratic &q, const Setting &setting) {
  auto bound = [](double v) { return v >= 1e30 ? DBL_MAX : v <= -1e30 ? -DBL_MAX : v; };
  std::vector<double> xLo(lp.n), xUp(lp.n), cLo(lp.m), cUp(lp.m);
  for (int j = 0; j < lp.n; j++) xLo[j] = bound(lp.xLo[j]), xUp[j] = bound(lp.xUp[j]);
  for (int i = 0; i < lp.m; i++) cLo[i] = bound(lp.cLo[i]), cUp[i] = bound(lp.cUp[i]);
  // Term coefficients: half the Hessian's diagonal, its entries above it.
  std::vector<double> terms(q.qv);
  for (size_t k = 0; k < terms.size(); k++)
    if (q.qi[k] == q.qj[k]) terms[k] *= 0.5;
  OB_context *ctx = nullptr;
  OB_new(&ctx);
  OB_set_int_param_by_name(ctx, "outlev", getenv("QPB_OUTLEV") ? atoi(getenv("QPB_OUTLEV")) : 0);
  OB_set_double_param_by_name(ctx, "maxtime_real", 30);
  for (const auto &[name, value] : setting.options) {
    if (integerOption(name)) OB_set_int_param_by_name(ctx, name, static_cast<int>(value));
    else OB_set_double_param_by_name(ctx, name, value);
  }
  Outcome o;
  o.solution.x.assign(lp.n, 0.0);
  o.solution.lambda.assign(lp.m + lp.n, 0.0);
  const auto start = std::chrono::steady_clock::now();
  if (OB_load_qp(ctx, lp.n, lp.obj.data(), xLo.data(), xUp.data(), lp.m, cLo.data(), cUp.data(),
                 static_cast<int64_t>(lp.vals.size()), lp.rows.data(), lp.cols.data(),
                 lp.vals.data(), static_cast<int64_t>(terms.size()), q.qi.data(), q.qj.data(),
                 terms.data()) != 0) {
    o.code = 1;
    OB_free(&ctx);
    return o;
  }
  if (const char *name = getenv("QPB_WRITE")) OB_write_mps_file(ctx, name);
  o.code = OB_solve(ctx);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int status = 0;
  OB_get_solution(ctx, &status, &o.solution.value, o.solution.x.data(), o.solution.lambda.data());
  OB_free(&ctx);
  return o;
}

enum Class {
  kAgree, kStall, kWrongVerdict, kWrongPoint, kWrongValue, kWrongDuals, kBought, kUnconfirmed,
  kClasses
};
const char *const kClassNames[] = {"agree", "stall", "verdict", "point", "value",
                                   "duals", "bought", "unconfirmed"};

// Clp's QP answer for the seed, computed once when a certificate first needs it.
struct ClpAnswer {
  bool tried = false, settled = false;
  Solution solution;
  Certificate certificate;
};

const ClpAnswer &clpAnswer(const Lp &lp, const Quadratic &q, ClpAnswer &answer) {
  if (!answer.tried) {
    answer.tried = true;
    // The primal simplex first, the interior point when its certificate fails (the simplex
    // stops "optimal" at points that are not on some seeds).
    for (const bool interior : {false, true}) {
      Solution s;
      if (!clpQp(lp, q, interior, s)) continue;
      answer.solution = s;
      answer.certificate = certify(lp, q, s);
      answer.settled = answer.certificate.passes(1e-6);
      if (answer.settled) break;
    }
  }
  return answer;
}

Class classify(Verdict ref, const Outcome &o, const Certificate &c, double compare, const Lp &lp,
               const Quadratic &q, ClpAnswer &clp) {
  const bool infeasibleClaim = o.code <= -200 && o.code >= -205;
  switch (ref) {
    case kOptimal:
      if (o.code == 0) {
        if (c.violation > compare) return kWrongPoint;
        if (c.passes(compare)) return kAgree;
        const ClpAnswer &a = clpAnswer(lp, q, clp);
        if (!a.settled) return kUnconfirmed;
        const double size = std::max(1.0, fabs(a.certificate.f));
        // Below the optimum by no more than the point's violation can buy (sum |lambda| *
        // violation): the feasibility tolerance, not a wrong stop.
        if (c.reported <= compare && c.f < a.certificate.f - compare * size &&
            a.certificate.f - c.f <= (c.bought + compare) * std::max(1.0, fabs(c.f)))
          return kBought;
        if (fabs(c.f - a.certificate.f) > compare * size || c.reported > compare)
          return kWrongValue;
        return kWrongDuals;
      }
      if (infeasibleClaim || o.code == -300 || o.code == 1) return kWrongVerdict;
      return kStall;
    case kInfeasible:
      if (infeasibleClaim || o.code == -301) return kAgree;
      if (o.code == 0 || o.code == -300 || o.code == 1) return kWrongVerdict;
      return kStall;
    case kUnbounded:
      if (o.code == -300 || o.code == -301) return kAgree;
      if (o.code == 0 || infeasibleClaim || o.code == 1) return kWrongVerdict;
      return kStall;
    default: return kStall;
  }
}


}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: qp_perturbed_bench FIRST COUNT FILE.mps[.gz]...\n");
    return 2;
  }
  const long first = atol(argv[1]), count = atol(argv[2]);
  std::vector<Lp> files;
  for (int k = 3; k < argc; k++) {
    Lp lp;
    if (!readFile(argv[k], lp)) {
      fprintf(stderr, "qp_perturbed_bench: cannot read %s\n", argv[k]);
      return 2;
    }
    files.push_back(std::move(lp));
  }
  const char *only = getenv("QPB_ONLY");
  const bool clpEvery = getenv("QPB_CLP") && atoi(getenv("QPB_CLP")) != 0;
  std::map<std::string, int> verdicts;
  std::vector<std::vector<int>> counts(kSettings.size(), std::vector<int>(kClasses));
  std::vector<double> seconds(kSettings.size());
  int unsettled = 0, clpRuns = 0, clpOptimal = 0, clpCertified = 0;
  for (long seed = first; seed < first + count; seed++) {
    std::mt19937_64 rng(static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
    Lp lp = files[static_cast<size_t>(seed) % files.size()];
    const std::string what = perturb(lp, rng);
    Quadratic q;
    const std::string quad = addQuadratic(lp, q, rng);
    const Verdict ref = reference(lp, q);
    if (ref == kOther) {
      unsettled++;
      continue;
    }
    verdicts[verdictName(ref)]++;
    ClpAnswer clp;
    if (clpEvery && ref == kOptimal) {
      clpAnswer(lp, q, clp);
      clpRuns++;
      clpOptimal += !clp.solution.x.empty();
      clpCertified += clp.settled;
      if (!clp.settled)
        printf("clp seed %ld %s: %s, violation %.1e stationarity %.1e sign %.1e gap %.1e\n", seed,
               lp.name.c_str(), clp.solution.x.empty() ? "not optimal" : "certificate fails",
               clp.certificate.violation, clp.certificate.stationarity, clp.certificate.sign,
               clp.certificate.gap);
      if (!clp.solution.x.empty()) printf("clp seed %ld value %.12g\n", seed, clp.certificate.f);
    }
    for (size_t s = 0; s < kSettings.size(); s++) {
      if (only && strcmp(only, kSettings[s].name)) continue;
      const Outcome o = solve(lp, q, kSettings[s]);
      seconds[s] += o.seconds;
      const Certificate c = certify(lp, q, o.solution);
      const Class k = classify(ref, o, c, kSettings[s].compare, lp, q, clp);
      counts[s][k]++;
      if (clpEvery && ref == kOptimal && !clp.settled)
        printf("  %s: code %d at %.12g, certificate %s\n", kSettings[s].name, o.code, c.f,
               c.passes(kSettings[s].compare) ? "passes" : "fails");
      if (k != kAgree) {
        printf("%s seed %ld %s (%s; %s) %s: reference %s, code %d at %.12g", 
               k == kStall ? "stall" : k == kUnconfirmed ? "UNCONFIRMED" : k == kBought ? "BOUGHT" : "WRONG", seed,
               lp.name.c_str(), what.c_str() + 1, quad.c_str(), kSettings[s].name,
               verdictName(ref), o.code, c.f);
        if (o.code == 0)
          printf(" [%s] violation %.1e (buys %.1e) stationarity %.1e sign %.1e gap %.1e reported %.1e",
                 kClassNames[k], c.violation, c.bought, c.stationarity, c.sign, c.gap, c.reported);
        if (clp.settled) printf(", Clp %.12g", clp.certificate.f);
        printf(", %.2f s\n", o.seconds);
      }
    }
    fflush(stdout);
  }
  printf("\nseeds %ld..%ld: unsettled %d;", first, first + count - 1, unsettled);
  for (const auto &[name, k] : verdicts) printf(" %s %d", name.c_str(), k);
  if (clpEvery) printf("; Clp QP on %d: optimal %d, certified %d", clpRuns, clpOptimal, clpCertified);
  printf("\n| setting |");
  for (int k = 0; k < kClasses; k++) printf(" %s |", kClassNames[k]);
  printf(" seconds |\n| --- |");
  for (int k = 0; k < kClasses; k++) printf(" ---: |");
  printf(" ---: |\n");
  for (size_t s = 0; s < kSettings.size(); s++) {
    printf("| %s |", kSettings[s].name);
    for (int k = 0; k < kClasses; k++) printf(" %d |", counts[s][k]);
    printf(" %.1f |\n", seconds[s]);
  }
  return 0;
}
