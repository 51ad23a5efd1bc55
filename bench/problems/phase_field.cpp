// Nonconvex phase-field (Ginzburg-Landau) energy on an N x N interior grid of the unit square:
// eps^2/2 |grad u|^2 + (u^2 - 1)^2 / 4 - g u, u = 0 on the boundary, an obstacle below
// (u >= psi) and a slope bound on every interior grid edge, -G <= (u_q - u_p) / h <= G
// (about 2 N^2 ranged rows). The family phase_bounds is the same energy with the obstacle alone
// (bounds only, no rows), up to n = 10^6.
#include <cmath>
#include <string>

#include "problem.h"

namespace bench {

namespace {

// Used squared: e2 = 0.0025 weighs the differences in objective, gradient and hessian alike, so
// the three must stay in step.
constexpr double kEps = 0.05;
// For N_ = 32, h_ is 1/33, so neighbouring values may differ by at most 10/33, about 0.303.
constexpr double kGradBound = 10.0;

// The constructor fixes the sparsity patterns, and jacobian and hessian fill their values in
// exactly that order, so a change to one needs the matching change in the other. Points are
// numbered p = i * N_ + j, and each point owns its edges to east and north, which visits every
// interior edge once.
class PhaseField : public Problem {
 public:
  PhaseField(int grid, bool slopeRows) : N_(grid), h_(1.0 / (grid + 1)) {
    n = N_ * N_;
    xLo.resize(n);
    xUp.assign(n, kInf);
    x0.assign(n, 0.0);
    force_.resize(n);
    for (int i = 0; i < N_; i++)
      for (int j = 0; j < N_; j++) {
        const double xs = (i + 1) * h_, ys = (j + 1) * h_;
        const double r2 = (xs - 0.5) * (xs - 0.5) + (ys - 0.5) * (ys - 0.5);
        // The obstacle peaks at 0.6 in the centre and is positive while r2 < 0.1, so the zero
        // start lies below it there.
        xLo[i * N_ + j] = 0.6 - 6.0 * r2;
        force_[i * N_ + j] = 0.3 * std::sin(2.0 * M_PI * xs) * std::sin(M_PI * ys);
      }
    // Row r: (u[to] - u[from]) / h, entries (r, from) and (r, to).
    for (int p = 0; p < n && slopeRows; p++)
      for (int q : {east(p), north(p)}) {
        // Points on the far sides lack a neighbour, which leaves 2 * N_ * (N_ - 1) rows: 1984 for
        // N_ = 32.
        if (q < 0) continue;
        // The from entry goes first: constraints and jacobian expect row r at positions 2r and 2r
        // + 1.
        jacRows.push_back(m), jacCols.push_back(p);
        jacRows.push_back(m), jacCols.push_back(q);
        cLo.push_back(-kGradBound), cUp.push_back(kGradBound);
        m++;
      }
    diagPos_.resize(n);
    for (int p = 0; p < n; p++) {
      // A column holds one to three entries, so its start must be stored: for N_ = 2 the starts
      // are 0, 3, 5 and 7.
      diagPos_[p] = static_cast<int>(hessRows.size());
      hessRows.push_back(p), hessCols.push_back(p);
      if (east(p) >= 0) hessRows.push_back(east(p)), hessCols.push_back(p);
      if (north(p) >= 0) hessRows.push_back(north(p)), hessCols.push_back(p);
    }
  }

  bool objective(const double *u, double *f) override {
    const double e2 = kEps * kEps, h2 = h_ * h_;
    double s = 0.0;
    for (int p = 0; p < n; p++) {
      // There is no division by h_: the cell area h2 cancels the 1 / h2 of the squared slopes.
      const double dE = valueAt(u, east(p)) - u[p], dN = valueAt(u, north(p)) - u[p];
      s += 0.5 * e2 * (dE * dE + dN * dN);
      // East and north never reach the boundary sides before i = 0 and j = 0, so those edges are
      // added here; p = 0 gets both.
      if (p / N_ == 0) s += 0.5 * e2 * u[p] * u[p];
      if (p % N_ == 0) s += 0.5 * e2 * u[p] * u[p];
      const double w = u[p] * u[p] - 1.0;
      s += h2 * (0.25 * w * w - force_[p] * u[p]);
    }
    *f = s;
    return true;
  }
  bool gradient(const double *u, double *g) override {
    const double e2 = kEps * kEps, h2 = h_ * h_;
    for (int p = 0; p < n; p++) g[p] = h2 * (u[p] * u[p] * u[p] - u[p] - force_[p]);
    // Runs after the loop that assigns g, because it adds to g[e] and g[nn] before p reaches them.
    for (int p = 0; p < n; p++) {
      const int e = east(p), nn = north(p);
      const double dE = valueAt(u, e) - u[p], dN = valueAt(u, nn) - u[p];
      g[p] -= e2 * (dE + dN);
      if (e >= 0) g[e] += e2 * dE;
      if (nn >= 0) g[nn] += e2 * dN;
      if (p / N_ == 0) g[p] += e2 * u[p];
      if (p % N_ == 0) g[p] += e2 * u[p];
    }
    return true;
  }
  bool constraints(const double *u, double *c) override {
    for (int r = 0; r < m; r++) c[r] = (u[jacCols[2 * r + 1]] - u[jacCols[2 * r]]) / h_;
    return true;
  }
  bool jacobian(const double *, double *v) override {
    for (int r = 0; r < m; r++) v[2 * r] = -1.0 / h_, v[2 * r + 1] = 1.0 / h_;
    return true;
  }
  bool hessian(const double *u, double sigma, const double *, double *v) override {
    const double e2 = kEps * kEps, h2 = h_ * h_;
    for (int p = 0; p < n; p++) {
      // Every point has four edges, counting those to the boundary, hence 4 * e2. The h2 term is
      // negative while u[p]^2 < 1/3. The rows are linear, so the multipliers play no part.
      v[diagPos_[p]] = sigma * (4.0 * e2 + h2 * (3.0 * u[p] * u[p] - 1.0));
      int k = diagPos_[p] + 1;
      if (east(p) >= 0) v[k++] = -sigma * e2;
      if (north(p) >= 0) v[k++] = -sigma * e2;
    }
    return true;
  }

 private:
  // Both neighbours have a larger index than p, which keeps the Hessian entries in the lower
  // triangle.
  int east(int p) const { return p / N_ + 1 < N_ ? p + N_ : -1; }
  int north(int p) const { return p % N_ + 1 < N_ ? p + 1 : -1; }
  static double valueAt(const double *u, int p) { return p >= 0 ? u[p] : 0.0; }

  int N_;
  double h_;
  std::vector<double> force_;
  std::vector<int> diagPos_;
};

// The side is squared to get n: 32 gives 1024 and 317 gives 100489.
int gridSide(char size) {
  return size == 'S'   ? 32
         : size == 'M' ? 100
         : size == 'L' ? 317
         : size == 'X' ? 448
         : size == 'Y' ? 708
                       : 1000;
}

std::unique_ptr<Problem> make(const std::string &name) {
  const char size = name.back();
  auto p = std::make_unique<PhaseField>(gridSide(size), true);
  p->name = name;
  p->family = "phase_field";
  p->size = std::string(1, size);
  return p;
}

std::unique_ptr<Problem> makeBoundsOnly(const std::string &name) {
  const char size = name.back();
  auto p = std::make_unique<PhaseField>(gridSide(size), false);
  p->name = name;
  p->family = "phase_bounds";
  p->size = std::string(1, size);
  return p;
}

}  // namespace

void addPhaseField(std::vector<ProblemEntry> &out) {
  // The size letter must end the name, since make reads it back from there.
  for (const char *s : {"S", "M", "L", "X"})
    out.push_back({std::string("phase_field_") + s, "phase_field", s, make});
  for (const char *s : {"S", "M", "L", "X", "Y", "Z"})
    out.push_back({std::string("phase_bounds_") + s, "phase_bounds", s, makeBoundsOnly});
}

}  // namespace bench
