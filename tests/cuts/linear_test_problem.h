// A linear problem written straight into a context's user-space arrays (bounds, types, the
// Jacobian pattern sorted by constraint with its per-constraint starts and counts, constraint
// values), as a mixed-integer solve leaves them for the cut code, with the clocks of the
// mixed-integer solve started. Arrays come from the memory
// helpers, so OBX_free releases them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "core/timers.h"

// A row side below -bndrange or above bndrange (option bndrange, 1e20 by default): the cut code
// takes that side as absent.
constexpr double kNoBound = 1e30;

struct TestRow {
  std::vector<int32_t> cols;
  std::vector<double> vals;
  double lo;
  double up;
  int32_t type = 1;       // constraint type: 1 linear
  double value = 0.0;     // constraint value at the current point
  double constant = 0.0;  // constant of the constraint
};

struct TestProblem {
  std::vector<int32_t> varTypes;
  std::vector<double> xLo;
  std::vector<double> xUp;
  std::vector<TestRow> rows;
};

template <class T>
inline void fillArray(OBX_context *ctx, T **field, const std::vector<T> &v) {
  freeMemory(field);
  allocMemory(ctx, field, sizeof(T) * (v.empty() ? 1 : v.size()));
  for (size_t k = 0; k < v.size(); k++) (*field)[k] = v[k];
}

inline void loadTestProblem(OBX_context *ctx, const TestProblem &p) {
  const int32_t n = static_cast<int32_t>(p.varTypes.size());
  const int32_t m = static_cast<int32_t>(p.rows.size());
  ctx->app_n = n;
  ctx->app_m = m;
  fillArray(ctx, &ctx->app_varType, p.varTypes);
  fillArray(ctx, &ctx->app_xLoBnds, p.xLo);
  fillArray(ctx, &ctx->app_xUpBnds, p.xUp);
  std::vector<double> lo, up, value, constant, jac;
  std::vector<int32_t> type, cons, vars;
  std::vector<int64_t> start, count;
  for (int32_t i = 0; i < m; i++) {
    const TestRow &r = p.rows[i];
    lo.push_back(r.lo);
    up.push_back(r.up);
    value.push_back(r.value);
    constant.push_back(r.constant);
    type.push_back(r.type);
    start.push_back(static_cast<int64_t>(jac.size()));
    count.push_back(static_cast<int64_t>(r.cols.size()));
    for (size_t k = 0; k < r.cols.size(); k++) {
      cons.push_back(i);
      vars.push_back(r.cols[k]);
      jac.push_back(r.vals[k]);
    }
  }
  start.push_back(static_cast<int64_t>(jac.size()));
  fillArray(ctx, &ctx->app_cLoBnds, lo);
  fillArray(ctx, &ctx->app_cUpBnds, up);
  fillArray(ctx, &ctx->app_c, value);
  fillArray(ctx, &ctx->app_cConstants, constant);
  fillArray(ctx, &ctx->app_cType, type);
  fillArray(ctx, &ctx->app_jac, jac);
  fillArray(ctx, &ctx->app_jacIndexCons, cons);
  fillArray(ctx, &ctx->app_jacIndexVars, vars);
  fillArray(ctx, &ctx->app_jacConStart, start);
  fillArray(ctx, &ctx->app_jacConCount, count);
  ctx->app_nnzJ = static_cast<int64_t>(jac.size());
  cpuTimerStart(ctx->timers, kCpuMipSolve);
  wallTimerStart(ctx->timers, kWallMipSolve);
}

// n binaries with bounds [0, 1].
inline TestProblem binaries(int32_t n) {
  return TestProblem{std::vector<int32_t>(n, 2), std::vector<double>(n, 0.0),
                     std::vector<double>(n, 1.0), {}};
}
