// Crossover start: initial working set and radius.
#include "activeset/crossover_start.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_rows.h"
#include "core/memory.h"
#include "core/sparse_measures.h"

namespace {

// Picks the rows and bounds a crossover run starts with, then derives the first LP trust radius
// from those left out. activeSetInitWorkingSet marks its choice in asConWorkSet and asBndWorkSet
// and fills asRowNormSq; activeSetInitialRadius reads all three, so it has to run second.
// Inequality rows are taken in the form value >= 0, so a small value means near active.
constexpr double kNearActive = 1e-4;
constexpr double kSmallMultiplier = 1e-3;
constexpr double kRadiusShare = 0.9;
constexpr double kMinRadius = 1e-10;
constexpr double kMaxRadius = 1e12;
constexpr double kStepGrowth = 1.2;

// Bound kinds of the internal variables.
constexpr int32_t kFree = 0, kLowerOnly = 1, kUpperOnly = 2, kBoth = 3, kFixed = 4;

int32_t boundKind(const OBX_context *ctx, int32_t j) {
  return ctx->varBndType ? ctx->varBndType[j] : kFree;
}

// A row stays out when it has a gradient, is clearly inactive and carries no multiplier.
bool rowStaysOut(double normSq, double value, double lambda) {
  return normSq > 0.0 && value > kNearActive && fabs(lambda) <= kSmallMultiplier;
}

}  // namespace

void activeSetInitWorkingSet(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, m = ctx->m, rows = as->asNumRows;
  allocDoubleArray(ctx, &as->asRowNormSq, static_cast<uint64_t>(std::max(rows, 1)));
  std::fill(as->asRowNormSq, as->asRowNormSq + rows, 0.0);
  sparseSquareSums(ctx, 1, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, nullptr,
                   as->asRowNormSq);
  std::fill(as->asConWorkSet, as->asConWorkSet + rows, 0);
  std::fill(as->asBndWorkSet, as->asBndWorkSet + n, 0);
  int32_t size = 0, eq = 0, ineq = 0, bnds = 0;

  // Equalities go in first, so when n entries are too few the inequalities and bounds lose their
  // place before them. A mark is the 1-based position in the set; 0 means out.
  for (int32_t i = 0; i < ctx->numEqCons && size < n; i++) {
    as->asConWorkSet[i] = ++size;
    eq++;
  }

  const double *c = as->asCon, *normSq = as->asRowNormSq;
  for (int32_t k = 0; k < m && size < n; k++) {
    const int32_t kind = ctx->conType[k];
    // asConRow is 1-based, so a constraint with entry 0 gives r = -1 and is skipped below.
    const int32_t r = as->asConRow[k] - 1;
    if (kind == kConEqual || r < 0) continue;
    int32_t row = r;
    // The two sides of a range sit in neighbouring rows and at most one may enter: values 0.5 and
    // 0.2 pick the second row, a tie keeps the first.
    if (kind == kConRange && r + 1 < rows && c[r + 1] < c[r]) row = r + 1;
    if (rowStaysOut(normSq[row], c[row], ctx->lambda[k])) continue;
    as->asConWorkSet[row] = ++size;
    ineq++;
  }

  const double *x = as->asX, *lo = ctx->xLoBnds, *up = ctx->xUpBnds;
  for (int32_t j = 0; j < n && size < n; j++) {
    const double lambda = fabs(ctx->lambda[m + j]);
    const bool noMult = lambda <= kSmallMultiplier;
    int32_t mark = 0;
    switch (boundKind(ctx, j)) {
      case kLowerOnly:
        // Either reason is enough to enter: a distance of 0.01 with a multiplier of 0.02 gets the
        // bound in, although it is not near active.
        if (!(x[j] - lo[j] > kNearActive && noMult)) mark = -1;
        break;
      case kUpperOnly:
        if (!(up[j] - x[j] > kNearActive && noMult)) mark = 1;
        break;
      case kBoth:
        // Only the distances choose the side, not the sign of the multiplier; at equal distances
        // the lower bound wins.
        if (!(std::min(x[j] - lo[j], up[j] - x[j]) > kNearActive && noMult))
          mark = x[j] - lo[j] <= up[j] - x[j] ? -1 : 1;
        break;
      case kFixed: mark = -1; break;
      default: break;
    }
    if (mark == 0) continue;
    as->asBndWorkSet[j] = mark;
    size++;
    bnds++;
  }

  as->asWorkSetSize = size;
  as->asNumActiveEq = eq;
  as->asNumActiveIneq = ineq;
  as->asNumActiveBnds = bnds;
}

double activeSetInitialRadius(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, rows = as->asNumRows;
  double r = DBL_MAX;
  // Rows without a gradient put no limit on the step.
  for (int32_t i = 0; i < rows; i++)
    if (as->asConWorkSet[i] == 0 && as->asRowNormSq[i] > 0.0)
      r = std::min(r, kRadiusShare * as->asCon[i] / as->asRowNormSq[i]);
  const double *x = as->asX, *lo = ctx->xLoBnds, *up = ctx->xUpBnds;
  for (int32_t j = 0; j < n; j++) {
    if (as->asBndWorkSet[j] != 0) continue;
    switch (boundKind(ctx, j)) {
      // A distance of 2 to the bound limits the radius to 1.8.
      case kLowerOnly: r = std::min(r, kRadiusShare * (x[j] - lo[j])); break;
      case kUpperOnly: r = std::min(r, kRadiusShare * (up[j] - x[j])); break;
      case kBoth:
        r = std::min(r, kRadiusShare * std::min(x[j] - lo[j], up[j] - x[j]));
        break;
      default: break;
    }
  }
  // The step measure is applied last, so it can lift the radius above kMaxRadius. With r = 0.09
  // and asStepNorm = 0.5 the result is 0.6; with no limiting row or bound r is still DBL_MAX and
  // is cut to 1e12.
  return std::max(kStepGrowth * as->asStepNorm, std::min(std::max(r, kMinRadius), kMaxRadius));
}
