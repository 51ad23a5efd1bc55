// A context holding a small internal problem in the active-set record: bounds and bound kinds,
// rows with their constraint map, values and 1-based row Jacobian, iterate and gradient.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "activeset/active_set_state.h"
#include "core/memory.h"
#include "support/context_fixture.h"

struct AsProblem {
  std::vector<double> lo, up, x, grad;
  std::vector<int32_t> bndType;  // 0 free, 1 lower, 2 upper, 3 both, 4 fixed
  int32_t numEq = 0;             // rows 0 .. numEq-1 are equality rows
  std::vector<int32_t> rowCon;   // per row: constraint, -1 for a complementarity row
  std::vector<int32_t> cType;    // per constraint: 1 linear, 0 nonlinear
  std::vector<double> con;       // per row: value at x
  std::vector<int32_t> jacRows, jacCols;  // 1-based
  std::vector<double> jacVals;
  double radius = 10.0;
};

template <class Base>
class ActiveSetFixtureT : public ContextFixture<Base> {
 protected:
  // Copies p into the context and its active-set record.
  void load(const AsProblem &p) {
    OBX_context *ctx = this->ctx;
    const int32_t n = static_cast<int32_t>(p.lo.size());
    const int32_t rows = static_cast<int32_t>(p.rowCon.size());
    ctx->n = n;
    ctx->m = static_cast<int32_t>(p.cType.size());
    ctx->numEqCons = p.numEq;
    ctx->numIneqCons = rows - p.numEq;
    copyInto(&ctx->xLoBnds, p.lo);
    copyInto(&ctx->xUpBnds, p.up);
    copyInto(&ctx->varBndType, p.bndType);
    copyInto(&ctx->cType, p.cType);
    for (int32_t k = 0; k < ctx->m; k++) {
      const bool eq = isEqualityCon(p, k);
      if (p.cType[k] == 1) (eq ? ctx->numLinEqCons : ctx->numLinIneqCons)++;
    }
    as = activeSetState(ctx);
    as->asNumRows = rows;
    as->asNumIneqRows = rows - p.numEq;
    copyInto(&as->asRowCon, p.rowCon);
    copyInto(&as->asCon, p.con);
    copyInto(&as->asX, p.x);
    copyInto(&as->asGrad, p.grad);
    std::vector<double> lambda(static_cast<size_t>(rows + n), 0.0);
    copyInto(&as->asLambda, lambda);
    copyInto(&as->asJacRows, p.jacRows);
    copyInto(&as->asJacCols, p.jacCols);
    copyInto(&as->asJacVals, p.jacVals);
    as->asJacNnzAlloc = static_cast<int64_t>(p.jacRows.size());
    as->asLpTrustRadius = p.radius;
    as->asTrustRadius = p.radius;
  }

  template <class T>
  void copyInto(T **field, const std::vector<T> &v) {
    allocTyped(this->ctx, field, v.empty() ? 1 : v.size(), sizeof(T));
    for (size_t i = 0; i < v.size(); i++) (*field)[i] = v[i];
  }

  static bool isEqualityCon(const AsProblem &p, int32_t con) {
    for (int32_t i = 0; i < p.numEq; i++)
      if (p.rowCon[static_cast<size_t>(i)] == con) return true;
    return false;
  }

  ActiveSetState *as = nullptr;
};

using ActiveSetFixture = ActiveSetFixtureT<::testing::Test>;
template <class Param>
using ActiveSetParamFixture = ActiveSetFixtureT<::testing::TestWithParam<Param>>;

// Three variables, two equality rows (linear constraint 0, nonlinear constraint 1) and two
// inequality rows (linear constraint 2, a complementarity row).
inline AsProblem mixedProblem() {
  AsProblem p;
  p.lo = {0, -1e20, 1};
  p.up = {5, 1e20, 1};
  p.bndType = {3, 0, 4};
  p.x = {1, 2, 1};
  p.grad = {1, -1, 2};
  p.numEq = 2;
  p.rowCon = {0, 1, 2, -1};
  p.cType = {1, 0, 1};
  p.con = {0.5, -1, 2, 0};
  p.jacRows = {1, 1, 2, 3, 4, 4};
  p.jacCols = {1, 2, 2, 3, 1, 2};
  p.jacVals = {1, 2, 3, 4, -1, -2};
  return p;
}
