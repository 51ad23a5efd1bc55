// Support of the MA57 factorization and solve tests: one factorization with its arrays, on KEEP
// from the analysis or from a small hand-made layout with nodes of a chosen size, and a context
// whose negative-pivot limit lets every factorization complete.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/context.h"
#include "sparse_test_util.h"
#include "support/context_fixture.h"

// KEEP laid out as the analysis does, for a chosen tree: the pivot order is a postorder of the
// elimination tree of the identity order, nodes amalgamated along chains up to maxNode
// variables (1: one node per variable).
std::vector<int64_t> ma57TestKeep(const CooMatrix &m, int64_t maxNode);

// One factorization: default controls (callers override), factor() and solve().
struct Ma57Factorization {
  // maxNode 0 takes KEEP from MA57AD with the approximate minimum degree that every caller uses,
  // and FACT and IFACT of the lengths it forecasts; otherwise ma57TestKeep and generous lengths.
  Ma57Factorization(const CooMatrix &m, int64_t maxNode);

  CooMatrix matrix;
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

template <class Base>
class Ma57Fixture : public ContextFixture<Base> {
 protected:
  void SetUp() override {
    ContextFixture<Base>::SetUp();
    this->ctx->maxNegPivots = INT32_MAX;
  }
};
