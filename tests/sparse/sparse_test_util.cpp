// Matrices and reference results shared by the sparse solver tests.
#include "sparse_test_util.h"

#include <algorithm>
#include <cmath>

// The Fortran interface takes every argument by pointer, and int must match the integer width of
// the linked LAPACK.
extern "C" void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda,
                       double *w, double *work, const int *lwork, int *info);

// Mirrors each off-diagonal entry but adds a diagonal one once, so it isn't doubled. The result is
// symmetric, so row-major and column-major readers see the same matrix.
std::vector<double> toDense(const CooMatrix &m) {
  std::vector<double> d(m.n * m.n, 0.0);
  for (int64_t k = 0; k < m.nz(); k++) {
    const int64_t i = m.row[k], j = m.col[k];
    if (i < 1 || i > m.n || j < 1 || j > m.n) continue;
    d[(i - 1) * m.n + (j - 1)] += m.val[k];
    if (i != j) d[(j - 1) * m.n + (i - 1)] += m.val[k];
  }
  return d;
}

std::vector<double> multiply(const CooMatrix &m, const std::vector<double> &x) {
  std::vector<double> y(m.n, 0.0);
  for (int64_t k = 0; k < m.nz(); k++) {
    const int64_t i = m.row[k], j = m.col[k];
    if (i < 1 || i > m.n || j < 1 || j > m.n) continue;
    y[i - 1] += m.val[k] * x[j - 1];
    // One stored entry serves both triangles: (2, 1) = 3 with x = (1, 2) adds 3 to y[1] and 6 to
    // y[0].
    if (i != j) y[j - 1] += m.val[k] * x[i - 1];
  }
  return y;
}

int64_t negativeEigenvalues(const CooMatrix &m, double *smallestMagnitude) {
  std::vector<double> d = toDense(m);
  const int n = static_cast<int>(m.n);
  std::vector<double> w(n);
  // dsyev needs a workspace of at least 3n - 1; it also overwrites d, which is a local copy.
  int lwork = std::max(1, 3 * n), info = 0;
  std::vector<double> work(lwork);
  dsyev_("N", "U", &n, d.data(), &n, w.data(), work.data(), &lwork, &info);
  // Eigenvalues within rounding of zero (exactly singular test matrices) count as zero.
  double largest = 0.0;
  for (double e : w) largest = std::max(largest, std::fabs(e));
  int64_t negative = 0;
  double smallest = INFINITY;
  for (double e : w) {
    // The cutoff scales with the matrix: with a largest magnitude of 4, only values below -4e-12
    // count. The smallest magnitude is reported without a cutoff.
    if (e < -1e-12 * largest) negative++;
    smallest = std::min(smallest, std::fabs(e));
  }
  if (smallestMagnitude) *smallestMagnitude = smallest;
  return negative;
}

double relativeResidual(const CooMatrix &m, const std::vector<double> &x,
                        const std::vector<double> &b) {
  const std::vector<double> ax = multiply(m, x);
  const std::vector<double> d = toDense(m);
  double r = 0.0, an = 0.0, xn = 0.0, bn = 0.0;
  for (int64_t i = 0; i < m.n; i++) {
    r = std::max(r, std::fabs(ax[i] - b[i]));
    xn = std::max(xn, std::fabs(x[i]));
    bn = std::max(bn, std::fabs(b[i]));
    double rowSum = 0.0;
    // Row sums come from the dense copy, because repeated entries must be added up before their
    // absolute value is taken.
    for (int64_t j = 0; j < m.n; j++) rowSum += std::fabs(d[i * m.n + j]);
    an = std::max(an, rowSum);
  }
  return r / (an * xn + bn);
}

// The matrix depends on the order of the draws, so adding or moving one changes what each seed
// gives. chance stays below 1, so a probability of 1 keeps every entry and 0 keeps none.
CooMatrix randomSymmetric(int64_t n, double density, double diagonalChance, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0), chance(0.0, 1.0);
  CooMatrix m;
  m.n = n;
  for (int32_t i = 1; i <= n; i++) {
    if (chance(gen) < diagonalChance) m.add(i, i, value(gen));
    for (int32_t j = i + 1; j <= n; j++) {
      if (chance(gen) >= density) continue;
      // Either triangle, as callers may give it.
      if (chance(gen) < 0.5)
        m.add(i, j, value(gen));
      else
        m.add(j, i, value(gen));
    }
  }
  return m;
}

CooMatrix randomNonsingular(int64_t n, double density, double diagonalChance, uint32_t seed) {
  // The search has no limit, so the parameters must allow a nonsingular matrix; density and
  // diagonalChance both 0 would loop forever.
  for (uint32_t s = seed;; s += 1000) {
    CooMatrix m = randomSymmetric(n, density, diagonalChance, s);
    double smallest = 0.0;
    negativeEigenvalues(m, &smallest);
    if (smallest > 1e-6) return m;
  }
}

CooMatrix randomSaddlePoint(int64_t nh, int64_t m, double density, uint32_t seed) {
  CooMatrix h = randomSymmetric(nh, density, 1.0, seed);
  std::mt19937 gen(seed + 7919);
  std::uniform_real_distribution<double> value(-1.0, 1.0), chance(0.0, 1.0);
  h.n = nh + m;
  for (int32_t r = 1; r <= m; r++) {
    // Each constraint row gets one guaranteed entry so that the matrix stays nonsingular.
    h.add(static_cast<int32_t>(nh + r), static_cast<int32_t>((r - 1) % nh + 1), 1.0 + chance(gen));
    // This loop also passes the guaranteed column, so that position may be entered twice, and its
    // values add up.
    for (int32_t j = 1; j <= nh; j++)
      if (chance(gen) < density) h.add(static_cast<int32_t>(nh + r), j, value(gen));
  }
  return h;
}

// The diagonal 4 exceeds the at most two neighbours of magnitude 1, so the matrix is positive
// definite for every n.
CooMatrix tridiagonal(int64_t n) {
  CooMatrix m;
  m.n = n;
  for (int32_t i = 1; i <= n; i++) {
    m.add(i, i, 4.0);
    if (i < n) m.add(i, i + 1, -1.0);
  }
  return m;
}

// The eigenvalues are 1 + sqrt(n - 1), 1 - sqrt(n - 1) and otherwise 1. Order 2 is therefore
// singular, and order 5 has exactly one negative eigenvalue, -1.
CooMatrix arrowhead(int64_t n) {
  CooMatrix m;
  m.n = n;
  for (int32_t i = 1; i <= n; i++) m.add(i, i, 1.0);
  for (int32_t i = 2; i <= n; i++) m.add(1, i, 1.0);
  return m;
}
