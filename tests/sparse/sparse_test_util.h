// Matrices and reference results shared by the sparse solver tests.
#pragma once

#include <stdint.h>

#include <random>
#include <vector>

// A symmetric matrix as coordinate entries (1-based), either triangle.
struct CooMatrix {
  int64_t n = 0;
  std::vector<int32_t> row, col;
  std::vector<double> val;
  void add(int32_t i, int32_t j, double v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  int64_t nz() const { return static_cast<int64_t>(val.size()); }
};

// Dense copy (both triangles, repeated entries summed, out-of-range entries left out).
std::vector<double> toDense(const CooMatrix &m);

// y = A x for the symmetric matrix.
std::vector<double> multiply(const CooMatrix &m, const std::vector<double> &x);

// Negative eigenvalues of the dense symmetric matrix (LAPACK dsyev; values within 1e-12 of the
// largest magnitude count as zero) and the smallest |eigenvalue|.
int64_t negativeEigenvalues(const CooMatrix &m, double *smallestMagnitude = nullptr);

// ||A x - b||_inf / (||A||_inf ||x||_inf + ||b||_inf).
double relativeResidual(const CooMatrix &m, const std::vector<double> &x,
                        const std::vector<double> &b);

// Random sparse symmetric matrix: each off-diagonal pair present with the given probability,
// values uniform in [-1, 1]; each diagonal present with probability diagonalChance.
CooMatrix randomSymmetric(int64_t n, double density, double diagonalChance, uint32_t seed);

// A random matrix of randomSymmetric whose eigenvalues all exceed 1e-6 in magnitude (the seed
// is advanced until one is found).
CooMatrix randomNonsingular(int64_t n, double density, double diagonalChance, uint32_t seed);

// Saddle-point matrix [H A^T; A 0] with a random sparse H (nh) and A (m rows).
CooMatrix randomSaddlePoint(int64_t nh, int64_t m, double density, uint32_t seed);

// Tridiagonal matrix of order n: 4 on the diagonal, -1 beside it.
CooMatrix tridiagonal(int64_t n);

// Arrowhead matrix of order n: ones on the diagonal and in the first row.
CooMatrix arrowhead(int64_t n);
