// Shared by the linear-system tests: a small barrier layout with every kind of row, the KKT
// matrix it must give (written out from the definitions, not from the code), and stored
// systems made from dense matrices for the engine tests.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/context.h"
#include "kkt/linsolver.h"

// Three primal components; rows: equality 0, slack 1, single-entry 2, bound rows 3 (x0, lower)
// and 4 (x2, upper, exempt from δ). The Hessian has no diagonal in row 2.
void setSmallBarrierLayout(OBX_context *ctx);

struct ExpectedKkt {
  int32_t n;
  std::vector<double> dense;  // n x n, both triangles
  double at(int32_t i, int32_t j) const { return dense[static_cast<size_t>(i) * n + j]; }
};
// Two primal components and two equality rows whose Jacobian is all ones (rank one),
// direct algorithm, debug output on.
void setTwoEqualityRowsLayout(OBX_context *ctx);

// The matrix of the small layout for form 1, 2 or 3 and mode 0 or 1, with the given δ (rows),
// δeq (equality rows) and pertH.
ExpectedKkt expectedSmallKkt(int32_t form, int32_t mode, double delta, double deltaEq,
                             double pertH);

// The stored KKT matrix of the context as a dense n x n matrix (both triangles).
std::vector<double> storedKktDense(const OBX_context *ctx);

// A system stored as the engines take it, made from the upper triangle of a dense matrix
// (rows diagonal first; for PARDISO columns ascending, which diagonal-first gives here).
struct StoredSystem {
  int32_t n = 0;
  std::vector<int64_t> rowStart;
  std::vector<int32_t> cols, rows;
  std::vector<int64_t> cols64;
  std::vector<double> values;
  std::vector<double> dense;
  LinsysView view(LinsolverId id, LinsolverWork *work);
};
StoredSystem storedFromDense(int32_t n, const std::vector<double> &dense);

// max |A x - b| / (max |b| + 1).
double residual(const std::vector<double> &dense, const std::vector<double> &x,
                const std::vector<double> &b);
