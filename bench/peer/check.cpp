// Compares every problem's derivatives with central differences at two points: the start
// point and a random point near it (inside the bounds).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <regex>

#include "peer.h"

namespace bench {

namespace {

// Checks hand-written derivatives by moving one variable at a time and comparing the exact values
// with central differences. checkDerivatives picks the problems and the two points, and checkAt
// tests the gradient, Jacobian and Hessian at each point, feeding every comparison to a Mismatch
// that keeps the largest one and its place. The Hessian is compared with differences of
// lagrangianGradient, so it relies on the first derivatives tested in the same pass: an error in
// those can show up as a Hessian mismatch too.
struct Mismatch {
  double worst = 0.0;  // largest relative difference seen
  std::string where;
  void note(double exact, double approx, const std::string &what) {
    // Relative for large values and absolute below 1: 200 against 200.1 gives 0.0005, while 0.01
    // against 0.02 gives 0.01 rather than 1.
    const double rel = std::fabs(exact - approx) / std::max(1.0, std::fabs(exact));
    if (rel > worst) worst = rel, where = what;
  }
};

// Returns sigma times the objective gradient plus the transposed Jacobian times lambda. Its
// derivative along x[j] is column j of the matrix that p.hessian describes.
std::vector<double> lagrangianGradient(Problem &p, const std::vector<double> &x, double sigma,
                                       const std::vector<double> &lambda) {
  std::vector<double> g(p.n), jac(p.jacRows.size());
  p.gradient(x.data(), g.data());
  for (double &v : g) v *= sigma;
  if (p.m > 0) {
    p.jacobian(x.data(), jac.data());
    for (size_t k = 0; k < jac.size(); k++) g[p.jacCols[k]] += lambda[p.jacRows[k]] * jac[k];
  }
  return g;
}

Mismatch checkAt(Problem &p, const std::vector<double> &x, std::mt19937 &rng) {
  Mismatch mm;
  const int n = p.n, m = p.m;
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> g(n), jac(p.jacRows.size()), hess(p.hessRows.size());
  std::vector<double> lambda(m);
  for (double &l : lambda) l = unit(rng);
  // A factor other than 1 exposes a Hessian that leaves sigma out.
  const double sigma = 1.3;
  p.gradient(x.data(), g.data());
  if (m > 0) p.jacobian(x.data(), jac.data());
  p.hessian(x.data(), sigma, lambda.data(), hess.data());

  // Dense columns of the Jacobian and Hessian, from the patterns (duplicates add).
  std::vector<std::vector<std::pair<int, double>>> jacCol(n), hessCol(n);
  for (size_t k = 0; k < jac.size(); k++) jacCol[p.jacCols[k]].push_back({p.jacRows[k], jac[k]});
  for (size_t k = 0; k < hess.size(); k++) {
    hessCol[p.hessCols[k]].push_back({p.hessRows[k], hess[k]});
    // The pattern must hold one triangle only. An entry 5 at (3, 1) goes into column 1 at row 3
    // and column 3 at row 1; a diagonal entry is not mirrored, or it would count twice.
    if (p.hessRows[k] != p.hessCols[k])
      hessCol[p.hessRows[k]].push_back({p.hessCols[k], hess[k]});
  }
  std::vector<double> xp = x, cp(m), cm(m), colJ(m), colH(n);
  for (int j = 0; j < n; j++) {
    // The step grows with the variable: 1e-6 up to magnitude 1, 5e-4 at x[j] = 500.
    const double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
    double fp, fm;
    xp[j] = x[j] + h;
    p.objective(xp.data(), &fp);
    if (m > 0) p.constraints(xp.data(), cp.data());
    const std::vector<double> gp = lagrangianGradient(p, xp, sigma, lambda);
    xp[j] = x[j] - h;
    p.objective(xp.data(), &fm);
    if (m > 0) p.constraints(xp.data(), cm.data());
    const std::vector<double> gm = lagrangianGradient(p, xp, sigma, lambda);
    // Copied back rather than computed by adding h, so no rounding error carries over to the next
    // column.
    xp[j] = x[j];
    mm.note(g[j], (fp - fm) / (2 * h), "gradient " + std::to_string(j));
    std::fill(colJ.begin(), colJ.end(), 0.0);
    for (auto [r, v] : jacCol[j]) colJ[r] += v;
    for (int r = 0; r < m; r++)
      mm.note(colJ[r], (cp[r] - cm[r]) / (2 * h),
              "jacobian (" + std::to_string(r) + ", " + std::to_string(j) + ")");
    std::fill(colH.begin(), colH.end(), 0.0);
    for (auto [r, v] : hessCol[j]) colH[r] += v;
    for (int r = 0; r < n; r++)
      mm.note(colH[r], (gp[r] - gm[r]) / (2 * h),
              "hessian (" + std::to_string(r) + ", " + std::to_string(j) + ")");
  }
  return mm;
}

}  // namespace

int checkDerivatives(const std::string &filter, double tolerance) {
  const std::regex re(filter);
  int failures = 0, checked = 0;
  for (const ProblemEntry &e : problemCatalogue()) {
    if (!std::regex_search(e.name, re) || (e.size != "" && e.size != "S")) continue;
    std::unique_ptr<Problem> p = e.make(e.name);
    // Reseeding for each problem makes its points and multipliers independent of which others the
    // filter selects.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> x = p->x0, y = p->x0;
    for (int j = 0; j < p->n; j++) {
      y[j] += 0.3 * unit(rng);
      y[j] = std::clamp(y[j], p->xLo[j], p->xUp[j]);
      // Keep the start point itself unless it sits on a kink of the problem's domain.
      x[j] = std::clamp(x[j] + 1e-3 * unit(rng), p->xLo[j], p->xUp[j]);
    }
    Mismatch a = checkAt(*p, x, rng), b = checkAt(*p, y, rng);
    const Mismatch &w = a.worst >= b.worst ? a : b;
    checked++;
    const bool bad = !(w.worst <= tolerance);
    if (bad) failures++;
    printf("%-20s n=%-6d m=%-6d worst relative difference %.2e %s%s\n", e.name.c_str(), p->n,
           p->m, w.worst, bad ? "FAILED at " : "", bad ? w.where.c_str() : "");
  }
  printf("%d problems checked, %d failed\n", checked, failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace bench
