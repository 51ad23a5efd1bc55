/*
 * Builds small barrier problems by hand and works out separately the KKT matrix that one of them
 * must give. The constant tables feed both sides: they are copied into the context, and a dense
 * matrix is summed from them, to be compared with the stored matrix once that is expanded. The
 * slack entries, weights and bound rows are typed again as literals in expectedSmallKkt, so a
 * change to a table must be made there too. A second path packs a dense matrix into 1-based sparse
 * rows, wraps it in a view for an engine, and measures a solution against the dense copy.
 */
#include "kkt/kkt_test_support.h"

#include <math.h>

#include <algorithm>

#include "core/memory.h"

namespace {

struct Triplet {
  int32_t row, col;
  double val;
};

// Jacobian-type entries (bound rows last), then the slack entries of rows 1, 3, 4.
const Triplet kJac[] = {{0, 0, 1.0},  {0, 1, 1.0}, {1, 1, 2.0},  {1, 2, -1.0},
                        {2, 2, 1.0},  {3, 0, 1.0}, {4, 2, -1.0}, {1, 3, -0.5},
                        {3, 4, -0.7}, {4, 5, -1.2}};
// The first 7 entries lie in primal columns 0 to 2; the other 3 lie in slack columns 3 to 5 and
// must not be added as Jacobian entries. Reordering kJac would break this split.
constexpr int kNumJacType = 7;
// Each off-diagonal pair appears once, in either triangle: (1,0) is lower, (1,2) upper. Adding its
// mirror image as well would double it in the expected matrix.
const Triplet kHess[] = {{0, 0, 4.0}, {1, 0, 1.0}, {1, 2, 0.5}, {1, 1, 2.0}};
const double kRowTerm[] = {0.0, 2.0, 0.0, 1.5, 3.0};
const double kLambda[] = {0.1, 0.8, 0.2, 0.3, 0.6};
const double kX[] = {1.0, 1.0, 1.0, 0.4, 0.2, 1.5};
constexpr int P = 3;
constexpr int M = 5;

template <class T>
void fillArray(OBX_context *ctx, T **field, std::initializer_list<T> values) {
  allocTyped(ctx, field, values.size(), sizeof(T));
  std::copy(values.begin(), values.end(), *field);
}

}  // namespace

// The counts must agree with each other: 2 rows + 1 fixed + 2 bounds give the 5 multipliers, and 3
// primal components + 1 row slack + 2 bound slacks give length 6.
void setSmallBarrierLayout(OBX_context *ctx) {
  ctx->n = 3;
  ctx->m = 2;
  ctx->barNumVars = P;
  ctx->barLength = 6;
  ctx->barNumEqRows = 1;
  ctx->barNumSlacks = 1;
  ctx->coneDimTotal = 0;
  ctx->l2ConeVarTotal = 0;
  ctx->barNumRows = 2;
  ctx->barNumFixed = 1;
  ctx->barNumBounds = 2;
  ctx->lambdaLength = M;
  ctx->barJacNnz = sizeof(kJac) / sizeof(kJac[0]);
  allocIntArray(ctx, &ctx->barJacRow, ctx->barJacNnz);
  allocIntArray(ctx, &ctx->barJacCol, ctx->barJacNnz);
  allocDoubleArray(ctx, &ctx->barJacVal, ctx->barJacNnz);
  for (int64_t k = 0; k < ctx->barJacNnz; k++) {
    ctx->barJacRow[k] = kJac[k].row;
    ctx->barJacCol[k] = kJac[k].col;
    ctx->barJacVal[k] = kJac[k].val;
  }
  ctx->barHessNnz = sizeof(kHess) / sizeof(kHess[0]);
  allocIntArray(ctx, &ctx->barHessRow, ctx->barHessNnz);
  allocIntArray(ctx, &ctx->barHessCol, ctx->barHessNnz);
  allocDoubleArray(ctx, &ctx->barHessVal, ctx->barHessNnz);
  for (int64_t k = 0; k < ctx->barHessNnz; k++) {
    ctx->barHessRow[k] = kHess[k].row;
    ctx->barHessCol[k] = kHess[k].col;
    ctx->barHessVal[k] = kHess[k].val;
  }
  // Counts per primal column include the bound rows: column 2 occurs in rows 1, 2 and 4, hence 3.
  fillArray<int32_t>(ctx, &ctx->barColCount, {2, 2, 3});
  fillArray<int32_t>(ctx, &ctx->barBoundVar, {0, 2});
  fillArray<int32_t>(ctx, &ctx->barBoundExempt, {0, 1});
  fillArray<int32_t>(ctx, &ctx->barElimRow, {0, 1, 0, 1, 1});
  // Running count of eliminated rows ahead of each row: row 4 comes after rows 1 and 3, hence 2.
  // The full total is the 3 in kktElimRows.
  fillArray<int32_t>(ctx, &ctx->barElimBefore, {0, 0, 1, 1, 2});
  ctx->kktElimRows = 3;
  allocDoubleArray(ctx, &ctx->barRowTerm, M);
  std::copy(kRowTerm, kRowTerm + M, ctx->barRowTerm);
  allocDoubleArray(ctx, &ctx->barLambda, M);
  std::copy(kLambda, kLambda + M, ctx->barLambda);
  allocDoubleArray(ctx, &ctx->barX, 6);
  std::copy(kX, kX + 6, ctx->barX);
  ctx->mu = 0.1;
  ctx->algorithmUsed = 1;
}

ExpectedKkt expectedSmallKkt(int32_t form, int32_t mode, double delta, double deltaEq,
                             double pertH) {
  // Row position in the form; -1 when the row is eliminated.
  int32_t pos[M];
  // Form 1 keeps all five rows, form 2 drops the bound rows, and form 3 keeps only rows 0 and 2,
  // at positions 3 and 4. This gives sizes 8, 6 and 5.
  for (int r = 0; r < M; r++) {
    if (form == 1)
      pos[r] = P + r;
    else if (form == 2)
      pos[r] = r >= 3 ? -1 : P + r;
    else
      pos[r] = r == 0 ? P : r == 2 ? P + 1 : -1;
  }
  ExpectedKkt e;
  e.n = form == 1 ? 8 : form == 2 ? 6 : 5;
  e.dense.assign(static_cast<size_t>(e.n) * e.n, 0.0);
  // Sums into both triangles, so callers pass an off-diagonal pair once; a diagonal entry is added
  // a single time.
  auto add = [&](int i, int j, double v) {
    e.dense[static_cast<size_t>(i) * e.n + j] += v;
    if (i != j) e.dense[static_cast<size_t>(j) * e.n + i] += v;
  };
  // Mode 1 puts an identity in the primal block; pertH and the Hessian count in mode 0 only.
  for (int i = 0; i < P; i++) add(i, i, mode == 1 ? 1.0 : pertH);
  if (mode == 0)
    for (const Triplet &h : kHess) add(h.row, h.col, h.val);
  for (int k = 0; k < kNumJacType; k++)
    if (pos[kJac[k].row] >= 0) add(kJac[k].col, pos[kJac[k].row], kJac[k].val);
  const double slackEntry[M] = {0.0, -0.5, 0.0, -0.7, -1.2};
  // In mode 1 a row's term is its slack entry squared, for example 0.7 * 0.7 = 0.49 for row 3.
  auto term = [&](int r) { return mode == 0 ? kRowTerm[r] : slackEntry[r] * slackEntry[r]; };
  add(pos[0], pos[0], -deltaEq);
  if (pos[1] >= 0) add(pos[1], pos[1], -term(1) - delta);
  add(pos[2], pos[2], -delta);
  if (form == 1) {
    add(pos[3], pos[3], -term(3) - delta);
    add(pos[4], pos[4], -term(4));  // exempt
  } else if (form == 2) {
    // Eliminating a bound row with coefficient 1 or -1 adds the inverse of its term to that
    // variable's diagonal. In mode 0 with δ = 0.5, row 3 adds 1 / (1.5 + 0.5) = 0.5.
    add(0, 0, 1.0 / (mode == 0 ? term(3) + delta : term(3)));
    add(2, 2, 1.0 / term(4));
  } else {
    // W + Σ (z/s) a aᵀ over the eliminated rows 1, 3 and 4.
    const double a1[P] = {0.0, 2.0, -1.0}, a3[P] = {1.0, 0.0, 0.0}, a4[P] = {0.0, 0.0, -1.0};
    // Each weight is a row's multiplier over its slack, from kLambda and kX. Row 1 has 0.8 / 0.4 =
    // 2, so it adds 2 * 2 * 2 = 8 at (1,1) and 2 * 2 * -1 = -4 at (1,2).
    const double w1 = 0.8 / 0.4, w3 = 0.3 / 0.2, w4 = 0.6 / 1.5;
    for (int i = 0; i < P; i++)
      for (int j = i; j < P; j++)
        add(i, j, w1 * a1[i] * a1[j] + w3 * a3[i] * a3[j] + w4 * a4[i] * a4[j]);
  }
  return e;
}

std::vector<double> storedKktDense(const OBX_context *ctx) {
  const int32_t n = ctx->kktDim;
  std::vector<double> d(static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; i++) {
    for (int64_t k = ctx->kktRowStart[i] - 1; k < ctx->kktRowStart[i + 1] - 1; k++) {
      // Reads the 32-bit column array when it exists, otherwise the 64-bit one; both hold 1-based
      // columns.
      const int64_t j = (ctx->kktColInd ? ctx->kktColInd[k] : ctx->kktColInd64[k]) - 1;
      d[static_cast<size_t>(i) * n + j] += ctx->kktValues[k];
      // Mirrors the entry, so a matrix stored with both triangles would show doubled
      // off-diagonals.
      if (j != i) d[static_cast<size_t>(j) * n + i] += ctx->kktValues[k];
    }
  }
  return d;
}

// The view borrows the vectors' memory: this object must outlive it, and the vectors must not be
// resized meanwhile.
LinsysView StoredSystem::view(LinsolverId id, LinsolverWork *work) {
  LinsysView s = {};
  s.id = id;
  s.linsysID = 1;
  s.systemNumber = kSystemBarrierKkt;
  s.work = work;
  s.n = n;
  s.nnz = static_cast<int64_t>(values.size());
  s.rowStart = rowStart.data();
  s.cols = cols.data();
  s.cols64 = cols64.data();
  s.rows = rows.data();
  s.values = values.data();
  s.pivotFloor = 1e-8;
  return s;
}

StoredSystem storedFromDense(int32_t n, const std::vector<double> &dense) {
  StoredSystem s;
  s.n = n;
  s.dense = dense;
  s.rowStart.push_back(1);
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = i; j < n; j++) {
      const double v = dense[static_cast<size_t>(i) * n + j];
      // A zero on the diagonal is still stored, so each row begins with its diagonal entry. The
      // matrix {0, 1; 1, 0} gives row starts 1, 3, 4 and columns 1, 2, 2.
      if (v == 0.0 && j != i) continue;
      s.cols.push_back(j + 1);
      s.cols64.push_back(j + 1);
      s.rows.push_back(i + 1);
      s.values.push_back(v);
    }
    s.rowStart.push_back(static_cast<int64_t>(s.values.size()) + 1);
  }
  return s;
}

double residual(const std::vector<double> &dense, const std::vector<double> &x,
                const std::vector<double> &b) {
  const size_t n = x.size();
  double worst = 0.0, bmax = 0.0;
  for (size_t i = 0; i < n; i++) {
    // Starting from -b[i] leaves row i of A x - b after the loop.
    double s = -b[i];
    for (size_t j = 0; j < n; j++) s += dense[i * n + j] * x[j];
    worst = std::max(worst, fabs(s));
    bmax = std::max(bmax, fabs(b[i]));
  }
  // The added 1 keeps the divisor nonzero when b is all zeros.
  return worst / (bmax + 1.0);
}

void setTwoEqualityRowsLayout(OBX_context *ctx) {
  ctx->n = ctx->m = 2;
  ctx->barNumVars = ctx->barLength = 2;
  ctx->barNumEqRows = ctx->barNumRows = ctx->lambdaLength = 2;
  ctx->algorithmUsed = 1;
  ctx->workGrowthDivisor = 4;
  ctx->linsolver_pivottol = 1e-8;
  ctx->absFeasError = 1.0;
  ctx->debug = 1;
  ctx->barJacNnz = 4;
  allocIntArray(ctx, &ctx->barJacRow, 4);
  allocIntArray(ctx, &ctx->barJacCol, 4);
  allocDoubleArray(ctx, &ctx->barJacVal, 4);
  for (int k = 0; k < 4; k++) {
    // k = 0 to 3 walks the 2 x 2 block by rows: (0,0), (0,1), (1,0), (1,1).
    ctx->barJacRow[k] = k / 2;
    ctx->barJacCol[k] = k % 2;
    ctx->barJacVal[k] = 1.0;
  }
  allocIntArray(ctx, &ctx->barColCount, 2);
  ctx->barColCount[0] = ctx->barColCount[1] = 2;
}
