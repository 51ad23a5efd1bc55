// Strictly convex QP with a tridiagonal Hessian, n/4 equality rows and n/4 ranged inequality rows
// of three or four entries each, half of the variables bounded. The point x = 1 is feasible.
#include <string>

#include "problem.h"

namespace bench {

namespace {

// The constructor builds all the data once: the quadratic and linear terms, the rows as coordinate
// triplets, and the Hessian pattern. Since the objective is quadratic and the rows are linear,
// jacobian and hessian ignore x, and only objective, gradient and constraints depend on it. The
// value order in jacobian and hessian must follow the order in which the constructor pushed the
// pattern.
class SparseQp : public Problem {
 public:
  explicit SparseQp(int size) {
    n = size;
    const int rows = n / 4;
    m = 2 * rows;
    xLo.assign(n, -kInf);
    xUp.assign(n, kInf);
    // Only even indices are bounded; odd ones keep the infinite bounds set above.
    for (int i = 0; i < n; i += 2) xLo[i] = 0.0, xUp[i] = 5.0;
    x0.assign(n, 0.0);
    diag_.resize(n);
    lin_.resize(n);
    for (int i = 0; i < n; i++) {
      diag_[i] = 1.0 + 0.5 * (i % 5);
      // Ranges over multiples of 3 from -15 to 15: i = 0 gives -15, i = 1 gives 6.
      lin_[i] = 3.0 * ((i * 7) % 11 - 5);
    }
    // Equality row k: x[4k] + x[4k+1] - x[4k+2] + 0.5 x[(4k+5) mod n] = 1.5.
    for (int k = 0; k < rows; k++) {
      // The modulo matters only in the last block: for n = 1000 and k = 249, column 1001 wraps to
      // 1.
      const int cols[4] = {4 * k, 4 * k + 1, 4 * k + 2, (4 * k + 5) % n};
      const double coefs[4] = {1.0, 1.0, -1.0, 0.5};
      for (int e = 0; e < 4; e++) addEntry(k, cols[e], coefs[e]);
      cLo.push_back(1.5), cUp.push_back(1.5);
    }
    // Ranged row k: -1 <= x[4k+3] - x[4k+1] + x[(4k+7) mod n] <= 2.
    for (int k = 0; k < rows; k++) {
      const int cols[3] = {4 * k + 3, 4 * k + 1, (4 * k + 7) % n};
      const double coefs[3] = {1.0, -1.0, 1.0};
      // Ranged rows are numbered after all equality rows, matching the order in which cLo and cUp
      // are filled.
      for (int e = 0; e < 3; e++) addEntry(rows + k, cols[e], coefs[e]);
      cLo.push_back(-1.0), cUp.push_back(2.0);
    }
    for (int i = 0; i < n; i++) {
      hessRows.push_back(i), hessCols.push_back(i);
      if (i + 1 < n) hessRows.push_back(i + 1), hessCols.push_back(i);
    }
  }
  // f = 0.5 sum d_i x_i^2 + 0.5 sum (x_i - x_{i+1})^2 + sum q_i x_i
  bool objective(const double *x, double *f) override {
    double s = 0.0;
    for (int i = 0; i < n; i++) {
      s += 0.5 * diag_[i] * x[i] * x[i] + lin_[i] * x[i];
      if (i + 1 < n) s += 0.5 * (x[i] - x[i + 1]) * (x[i] - x[i + 1]);
    }
    *f = s;
    return true;
  }
  bool gradient(const double *x, double *g) override {
    for (int i = 0; i < n; i++) g[i] = diag_[i] * x[i] + lin_[i];
    for (int i = 0; i + 1 < n; i++) {
      g[i] += x[i] - x[i + 1];
      // The link between i and i + 1 pushes its two ends by equal and opposite amounts.
      g[i + 1] -= x[i] - x[i + 1];
    }
    return true;
  }
  bool constraints(const double *x, double *c) override {
    // Clearing comes first because the entries of a row are summed into c one by one.
    for (int i = 0; i < m; i++) c[i] = 0.0;
    for (size_t k = 0; k < coefs_.size(); k++) c[jacRows[k]] += coefs_[k] * x[jacCols[k]];
    return true;
  }
  bool jacobian(const double *, double *v) override {
    for (size_t k = 0; k < coefs_.size(); k++) v[k] = coefs_[k];
    return true;
  }
  bool hessian(const double *, double sigma, const double *, double *v) override {
    for (int i = 0; i < n; i++) {
      // The end variables have one link, the others two: i = 0 gives 1 + 1 = 2, i = 1 gives 1.5 +
      // 2 = 3.5. The diagonal thus exceeds the off-diagonal sum by diag_[i] >= 1, which keeps the
      // Hessian positive definite for sigma > 0.
      const double links = (i > 0 ? 1.0 : 0.0) + (i + 1 < n ? 1.0 : 0.0);
      v[2 * i] = sigma * (diag_[i] + links);
      if (i + 1 < n) v[2 * i + 1] = -sigma;
    }
    return true;
  }

 private:
  void addEntry(int row, int col, double coef) {
    // The three arrays grow together, so index k means the same entry in each.
    jacRows.push_back(row), jacCols.push_back(col), coefs_.push_back(coef);
  }
  std::vector<double> diag_, lin_, coefs_;
};

std::unique_ptr<Problem> make(const std::string &name) {
  const char size = name.back();
  auto p = std::make_unique<SparseQp>(size == 'S' ? 1000 : size == 'M' ? 10000 : size == 'L' ? 100000 : 200000);
  p->name = name;
  p->family = "sparse_qp";
  p->size = std::string(1, size);
  return p;
}

}  // namespace

void addSparseQp(std::vector<ProblemEntry> &out) {
  for (const char *s : {"S", "M", "L", "X"})
    out.push_back({std::string("sparse_qp_") + s, "sparse_qp", s, make});
}

}  // namespace bench
