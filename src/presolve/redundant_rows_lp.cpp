// The two-row LP test of redundant rows: a side of one row is implied when pushing the row just
// beyond it leaves no point that also meets the other row within the variable bounds.
#include <float.h>
#include <string.h>

#include "activeset/clp_adapter.h"
#include "activeset/lp_solve.h"
#include "presolve/pass_support.h"
#include "presolve/presolve_data.h"
#include "presolve/redundant_rows.h"

using namespace presolve;

namespace {

// Proves with small linear programs that a side of a row cannot bind. redundantRowsByLp walks the
// pairs of a group, loads each pair into the shared RedundancyLp and runs up to four feasibility
// solves on it. The number of columns stays fixed: load gathers the pair's entries and column
// bounds, and infeasible adds the two rows, solves and takes them out again. So load must come
// first, and one load serves the pair's side tests.
constexpr int32_t kRangedRow = 3;
constexpr double kTimeLimit = 0.1;  // seconds per LP

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// Clp's infinity for a bound the solve counts as infinite.
double clpBound(const OBX_context *ctx, double b) {
  if (isFinite(ctx, b)) return b;
  return b < 0.0 ? -DBL_MAX : DBL_MAX;
}

// The four tests of a pair, in order: which row is pushed beyond which side.
struct SideTest {
  bool firstRow;  // row a (else row b)
  int32_t side;   // +1 upper, -1 lower
};
// Both upper sides come before the lower ones. The first proof ends the pair, so this order
// decides which side is recorded when several are implied.
constexpr SideTest kSideTests[] = {{true, 1}, {false, 1}, {true, -1}, {false, -1}};

}  // namespace

// The entry arrays hold 2 * width_ entries, enough because redundantRowsByLp admits only rows of
// at most width_ entries; load itself checks only the number of distinct columns.
RedundancyLp::RedundancyLp(OBX_context *ctx, int32_t width)
    : ctx_(ctx),
      width_(width > 0 ? width : 0),
      colMap_(ctx, countOf(ctx->app_n)),
      localCols_(ctx, countOf(width_)),
      colLo_(ctx, countOf(width_)),
      colUp_(ctx, countOf(width_)),
      entryCols_(ctx, countOf(2 * static_cast<int64_t>(width_))),
      entryValues_(ctx, countOf(2 * static_cast<int64_t>(width_))) {
  for (int32_t j = 0; j < ctx->app_n; j++) colMap_[j] = -1;
  make();
}

RedundancyLp::~RedundancyLp() { clpDeleteModel(model_); }

void RedundancyLp::make() {
  model_ = clpNewModel();
  if (model_ == nullptr) lpSolverOutOfMemory(ctx_, false);
  clpSetMaximumSeconds(model_, kTimeLimit);
  // Sense 0 makes Clp ignore the objective, as only feasibility matters.
  clpSetObjSense(model_, 0.0);
  clpSetLogLevel(model_, 0);
  for (int32_t k = 0; k < width_; k++) {
    colLo_[k] = clpBound(ctx_, ctx_->app_xLoBnds[k]);
    colUp_[k] = clpBound(ctx_, ctx_->app_xUpBnds[k]);
  }
  TempArray<int32_t> starts(ctx_, countOf(static_cast<int64_t>(width_) + 1));
  TempArray<double> objective(ctx_, countOf(width_));
  // With all starts at zero the columns go in empty; matrix entries arrive with the rows.
  memset(starts.get(), 0, sizeof(int32_t) * countOf(static_cast<int64_t>(width_) + 1));
  memset(objective.get(), 0, sizeof(double) * countOf(width_));
  clpAddColumns(model_, width_, colLo_.get(), colUp_.get(), objective.get(), starts.get(), nullptr,
                nullptr);
}

// colMap_ gives a shared column one local index: for a = {4, 7} and b = {7, 9} the local columns
// are 4, 7, 9, the entry columns 0, 1, 1, 2 and the row starts 0, 2, 4.
int32_t RedundancyLp::load(const RowView &view, int32_t a, int32_t b) {
  int32_t numCols = 0;
  bool fits = true;
  int64_t e = 0;
  for (int32_t r : {a, b}) {
    for (int64_t p = view.starts[r]; p < view.starts[r + 1]; p++) {
      const int32_t j = view.cols[p];
      if (colMap_[j] < 0) {
        if (numCols >= width_) {
          fits = false;
          break;
        }
        colMap_[j] = numCols;
        localCols_[numCols++] = j;
      }
      entryCols_[e] = colMap_[j];
      entryValues_[e++] = view.values[p];
    }
    if (!fits) break;
  }
  for (int32_t k = 0; k < numCols; k++) {
    const int32_t j = localCols_[k];
    // Resets just the touched entries, also when the pair did not fit, so the next load starts
    // from -1 without a sweep over app_n.
    colMap_[j] = -1;
    colLo_[k] = clpBound(ctx_, ctx_->app_xLoBnds[j]);
    colUp_[k] = clpBound(ctx_, ctx_->app_xUpBnds[j]);
  }
  for (int32_t k = numCols; k < width_; k++) colLo_[k] = colUp_[k] = 0.0;
  rowStarts_[0] = 0;
  rowStarts_[1] = static_cast<int32_t>(view.starts[a + 1] - view.starts[a]);
  rowStarts_[2] = static_cast<int32_t>(e);
  return fits ? numCols : -1;
}

bool RedundancyLp::infeasible(const double rowLo[2], const double rowUp[2]) {
  if (model_ == nullptr) make();
  clpChgColumnLower(model_, colLo_.get());
  clpChgColumnUpper(model_, colUp_.get());
  clpAddRows(model_, 2, rowLo, rowUp, rowStarts_, entryCols_.get(), entryValues_.get());
  const int rc = clpPrimal(model_, 0);
  if (rc == kClpOutOfMemory || rc == kClpException) {
    // The model may be in any state after a failed solve: start again from a fresh one.
    clpDeleteModel(model_);
    model_ = nullptr;
    return false;
  }
  const bool proved = clpStatus(model_) == kClpStatusPrimalInfeasible;
  const int which[2] = {0, 1};
  // Taken out again so that the next test's rows get indices 0 and 1.
  clpDeleteRows(model_, 2, which);
  return proved;
}

int32_t redundantRowsByLp(OBX_context *ctx, PresolveData *pd, const RowView &view,
                          const int32_t *rows, int32_t count, int32_t *removed, double bigBound,
                          RedundancyLp *lp, double eps) {
  const int32_t width = lp->width();
  auto eligible = [&](int32_t r) {
    return ctx->app_cBndType[r] != kRangedRow && !removed[r] && !ctx->conEliminated[r] &&
           view.starts[r + 1] - view.starts[r] <= width;
  };
  int32_t found = 0;
  for (int32_t i = 0; i < count; i++) {
    const int32_t a = rows[i];
    if (!isLinearRow(ctx, a) || !eligible(a)) continue;
    for (int32_t j = i + 1; j < count && !removed[a]; j++) {
      const int32_t b = rows[j];
      if (!isLinearRow(ctx, b) || !eligible(b)) continue;
      if (lp->load(view, a, b) < 0) continue;  // wider than the LP: nothing is proved
      for (const SideTest &t : kSideTests) {
        // A row with a recorded side no longer serves as tested row or as partner; otherwise two
        // rows could each be dropped on the strength of the other.
        if (removed[a] || removed[b]) break;
        const int32_t r = t.firstRow ? a : b;
        const double bound = t.side > 0 ? ctx->app_cUpBnds[r] : ctx->app_cLoBnds[r];
        if (!isFinite(ctx, bound)) continue;
        double lo[2] = {clpBound(ctx, ctx->app_cLoBnds[a]), clpBound(ctx, ctx->app_cLoBnds[b])};
        double up[2] = {clpBound(ctx, ctx->app_cUpBnds[a]), clpBound(ctx, ctx->app_cUpBnds[b])};
        const int32_t k = t.firstRow ? 0 : 1;
        if (t.side > 0) {
          // For an upper side of 10 and eps 0.001, row r is held from 10.001 up to bigBound. Its
          // own lower side is replaced as well, so the proof rests on the partner row and the
          // variable bounds.
          lo[k] = bound + eps;
          up[k] = clpBound(ctx, bigBound);
        } else {
          lo[k] = clpBound(ctx, -bigBound);
          up[k] = bound - eps;
        }
        if (!lp->infeasible(lo, up)) continue;
        found += appendRedundantRow(ctx, pd, removed, r, t.side);
      }
    }
  }
  return found;
}
