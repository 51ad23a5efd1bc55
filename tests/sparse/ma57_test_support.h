// Support of the MA57 factorization and solve tests: a small analysis that lays out KEEP as the
// analysis does (pivot order a postorder of the elimination tree, nodes amalgamated along chains
// up to a given size), one factorization with its arrays, and dense reference computations.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/context.h"
#include "support/context_fixture.h"

struct Ma57Matrix {
  int64_t n = 0;
  std::vector<int32_t> irn, jcn;  // 1-based, either triangle
  std::vector<double> a;

  void add(int32_t i, int32_t j, double v) {
    irn.push_back(i);
    jcn.push_back(j);
    a.push_back(v);
  }
  int64_t ne() const { return static_cast<int64_t>(a.size()); }
  std::vector<double> dense() const;  // column-major, both triangles, repeats summed
  std::vector<double> multiply(const std::vector<double> &x) const;
};

// KEEP for the matrix's pattern: nodes of at most maxNode variables (1: one node per variable).
std::vector<int64_t> ma57TestKeep(const Ma57Matrix &m, int64_t maxNode);

// The default controls of the analysis table.
void ma57TestControls(double *cntl, int64_t *icntl);

// One factorization: controls (callers override), arrays sized generously, factor() and solve().
struct Ma57Factorization {
  Ma57Factorization(const Ma57Matrix &m, int64_t maxNode);

  Ma57Matrix matrix;
  std::vector<int64_t> keep, ppos, ifact, icntl, info, iw1;
  std::vector<double> fact, cntl, rinfo, w;
  int64_t lfact = 0, lifact = 0;

  int64_t n() const { return matrix.n; }
  int64_t nz() const { return keep[matrix.n + 1]; }
  int64_t reserved() const;  // U, the reals reserved at the end of FACT
  int64_t *hold() { return keep.data() + matrix.n + 2; }
  void factor(OBX_context *ctx);
  // As the linear systems call it: after -3 or -4 the array grows to the length INFO(17) or
  // INFO(18) asks for, plus a quarter, and the factorization starts again.
  void factorGrowing(OBX_context *ctx);
  // Solves in place with job and the given right-hand sides (n x nrhs, column-major).
  void solve(OBX_context *ctx, int64_t job, std::vector<double> &rhs, int64_t nrhs);
};

// Eigenvalues of a symmetric dense matrix (column-major) by the reference LAPACK.
std::vector<double> symmetricEigenvalues(std::vector<double> dense, int64_t n);

// max |A x - b| / (max|A| max|x| + max|b|).
double relativeResidual(const Ma57Matrix &m, const std::vector<double> &x,
                        const std::vector<double> &b);

// A context per test whose negative-pivot limit lets every factorization complete.
template <class Base>
class Ma57Fixture : public ContextFixture<Base> {
 protected:
  void SetUp() override {
    ContextFixture<Base>::SetUp();
    this->ctx->maxNegPivots = INT32_MAX;
  }
};
