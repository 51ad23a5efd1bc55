// Assembly, regularization, factorization and refined solves of the active set's augmented and
// KKT systems, and the least-squares multipliers of the working set.
#include "activeset/as_systems.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "activeset/active_set_state.h"
#include "core/memory.h"
#include "core/timers.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "linalg/sparse_products.h"
#include "sparse/ma57.h"

namespace {

constexpr double kRegCap = 1e-8;
constexpr double kRegTiny = 1e-15;
constexpr double kPivotFloor = 1e-15;
// Refinement stops once the residual, relative to the larger of 1 and the right-hand side norm, is
// at or below this.
constexpr double kRefineTol = 1e-6;
constexpr int32_t kRegularizeFrom = 2;  // counters above this regularize every assembly

long long ll(int64_t v) { return static_cast<long long>(v); }

bool sparseCode(int32_t id) { return id != kLinsolverQr; }

// The value on the constraint-block diagonal (with a minus sign) for the next assembly.
double regValue(OBX_context *ctx, int32_t counter, int32_t request, const char *system) {
  double reg = 0.0;
  // Without a request or a high counter the value is 0. Otherwise it follows the larger error:
  // 1e-2 gives 1e-10, and 5 would give 5e-8 but is capped at 1e-8. Before the first minor
  // iteration, errors of 1e-7 or less would leave almost nothing, so 1e-8 is used instead.
  if (counter > kRegularizeFrom || request) {
    double v = 1e-8 * std::max(ctx->absFeasError, ctx->absOptError);
    if (ctx->numMinorIters == 0 && v <= kRegTiny) v = 1e-8;
    reg = std::min(v, kRegCap);
  }
  FILE *f = asSummaryDebugFile(ctx);
  if (f != nullptr && ctx->outlev > 0) fprintf(f, "*** %s regvalue = %e\n", system, reg);
  return reg;
}

template <class T>
void ensure(OBX_context *ctx, T **p, int64_t count) {
  // A count of zero still requests one element, so empty systems take the same path as others.
  allocTyped(ctx, p, static_cast<uint64_t>(std::max<int64_t>(count, 1)), sizeof(T));
}

// Makes the coordinate entries (rows, cols, vals; ne of them, rows shifted by rowBase to 1-based)
// row-compressed: 1-based row pointers, entries of a row in assembly order, and rows whose first
// entry is not the smallest column sorted by column (stable). The coordinate row array is
// rewritten in the new order; cols keeps 32-bit copies for the coordinate products.
void compressRows(OBX_context *ctx, ActiveSetState *as, int32_t dim, int64_t ne,
                  int32_t zeroBasedEntries, int32_t *rows, int32_t *cols, double *vals,
                  int64_t **rowStart, int64_t **cols64) {
  ensure(ctx, rowStart, dim + 1);
  ensure(ctx, cols64, ne);
  // The sort buffers are shared by both systems and only grow. They are scratch, with nothing kept
  // in them between calls.
  if (ne > as->asSortCapacity) {
    ensure(ctx, &as->asSortVals, ne);
    ensure(ctx, &as->asSortCols, ne);
    as->asSortCapacity = ne;
  }
  int64_t *start = *rowStart;
  std::fill(start, start + dim + 1, 0);
  // These two bring mixed input to one convention, 0-based rows and 1-based columns. They read
  // rows and cols directly, so they must not be used once the loop below starts rewriting those
  // arrays.
  auto rowOf = [&](int64_t k) { return rows[k] - 1 + (k < zeroBasedEntries ? 1 : 0); };
  auto colOf = [&](int64_t k) { return cols[k] + (k < zeroBasedEntries ? 1 : 0); };
  for (int64_t k = 0; k < ne; k++) start[rowOf(k) + 1]++;
  // Row counts become start offsets: counts 2, 0, 1 give 0, 2, 2, 3.
  for (int32_t r = 0; r < dim; r++) start[r + 1] += start[r];
  // Place in assembly order within each row (start[] advanced as a fill pointer).
  for (int64_t k = 0; k < ne; k++) {
    const int64_t pos = start[rowOf(k)]++;
    as->asSortCols[pos] = colOf(k);
    as->asSortVals[pos] = vals[k];
  }
  // Placement moved each start to the end of its row, which is the start of the next one. Shifting
  // by one place restores the offsets: 2, 2, 3, 3 becomes 0, 2, 2, 3 once the first is reset.
  for (int32_t r = dim; r > 0; r--) start[r] = start[r - 1];
  start[0] = 0;
  int64_t *c64 = *cols64;
  for (int32_t r = 0; r < dim; r++) {
    const int64_t b = start[r], e = start[r + 1];
    if (e - b > 1) {
      const int64_t smallest = *std::min_element(as->asSortCols + b, as->asSortCols + e);
      // Rows that already begin with their smallest column, such as those whose diagonal entry was
      // assembled first, skip the sort. Their remaining entries stay in assembly order.
      if (as->asSortCols[b] != smallest) {
        // Stable sort of the row by column, values following.
        std::vector<std::pair<int64_t, double>> row;
        row.reserve(static_cast<size_t>(e - b));
        for (int64_t k = b; k < e; k++) row.emplace_back(as->asSortCols[k], as->asSortVals[k]);
        std::stable_sort(row.begin(), row.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
        for (int64_t k = b; k < e; k++) {
          as->asSortCols[k] = row[static_cast<size_t>(k - b)].first;
          as->asSortVals[k] = row[static_cast<size_t>(k - b)].second;
        }
      }
    }
    for (int64_t k = b; k < e; k++) {
      // The index base goes with the position and not with the entry that was moved there, so the
      // first zeroBasedEntries positions are 0-based after the reordering as they were before it.
      const bool zb = k < zeroBasedEntries;
      rows[k] = r + (zb ? 0 : 1);
      c64[k] = as->asSortCols[k] - (zb ? 1 : 0);
      cols[k] = static_cast<int32_t>(c64[k]);
      vals[k] = as->asSortVals[k];
    }
  }
  // Offsets are raised to 1-based only now, because the loops above use them as array indices.
  for (int32_t r = 0; r <= dim; r++) start[r] += 1;
}

// The engine view of one of the two systems.
LinsysView systemView(OBX_context *ctx, bool kkt) {
  // The view copies pointers and sizes, so it must be taken again after an assembly, which may
  // reallocate the arrays, or after a change of solver.
  ActiveSetState *as = ctx->activeSet;
  LinsysView s = {};
  s.id = as->asLinsolverId;
  s.linsysID = kkt ? kLinsysKkt : kLinsysAug;
  s.systemNumber = kkt ? kSystemActiveSetKkt : kSystemActiveSetAug;
  s.work = attachLinsolverWork(ctx, s.systemNumber);
  s.n = kkt ? as->asKktDim : as->asAugDim;
  s.nnz = kkt ? as->asKktNnz : as->asAugNnz;
  s.rowStart = kkt ? as->asKktRowStart : as->asAugRowStart;
  // Row and column indices are handed over swapped. The assembled entries form the upper triangle,
  // and since the matrix is symmetric the swapped pairs describe the same matrix through its lower
  // triangle. The compressed arrays are not swapped.
  s.cols = kkt ? as->asKktRows : as->asAugRows;
  s.rows = kkt ? as->asKktCols : as->asAugCols;
  s.cols64 = kkt ? as->asKktCols64 : as->asAugCols64;
  s.values = kkt ? as->asKktVals : as->asAugVals;
  return s;
}

// Whether the factorization report marks the matrix singular.
bool singularFactor(const LinsysView &s, const LinsolverReport &rep) {
  // Each solver reports singularity through its own status fields, so this has to be read after
  // the factorization and before the work arrays are used again. Solvers without a branch here
  // count as nonsingular.
  const LinsolverWork *w = s.work;
  if (isMa27(s.id)) return w->info[0] == 3 || w->info[0] == -5;
  if (s.id == kLinsolverMa57) return w->info[0] == 4 || w->info[0] == -5;
  if (s.id == kLinsolverPardiso)
    return w->outside.iparm[13] >= 1 || w->outside.iparm[29] >= 1 || rep.status == -4 ||
           rep.status == -7;
  return false;
}

// Controls of one system for its solver code: MA27 as the dispatch sets them (defaults, no
// messages, pivot tolerance at least 2^-52); MA57 its defaults with the pivot tolerance and the
// shortage counter cleared; PARDISO as the dispatch initialises it.
void setSystemControls(OBX_context *ctx, LinsolverWork *w, LinsolverId id, bool kkt) {
  if (id == kLinsolverMa57) {
    allocLongArray(ctx, &w->icntl, kMa57IcntlLength);
    allocDoubleArray(ctx, &w->cntl, kMa57CntlLength);
    allocLongArray(ctx, &w->info, kMa57InfoLength);
    allocDoubleArray(ctx, &w->rinfo, kMa57RinfoLength);
    // The defaults go in first and the user's pivot tolerance second; in the reverse order the
    // defaults would overwrite it.
    MA57setControls(w->cntl, w->icntl);
    w->cntl[0] = ctx->linsolver_pivottol;
    w->ma57RestartCount = 0;
  } else if (isMa27(id) || id == kLinsolverPardiso) {
    setLinsolverControls(ctx, w, id, kkt);
  }
}

bool hasControls(const LinsolverWork *w, LinsolverId id) {
  // PARDISO has no control arrays to test here, so a nonzero mtype stands for completed
  // initialisation. The other codes need their arrays allocated, and MA57 needs rinfo as well.
  if (id == kLinsolverPardiso) return w->outside.mtype != 0;
  return w->icntl != nullptr && w->cntl != nullptr && w->info != nullptr &&
         (id != kLinsolverMa57 || w->rinfo != nullptr);
}

// MA27/MA57 arrays stay as the set-up (or an earlier factorization) sized them; they are
// dimensioned afresh only when missing or too short for the analysis of this system.
void ensureFactorStorage(OBX_context *ctx, LinsolverWork *w, LinsolverId id, int64_t n,
                         int64_t nnz) {
  if (!isMa27(id) && id != kLinsolverMa57) return;
  // Storage whose allocation was postponed is handled first, so that the tests below see the
  // arrays in their final state and do not dimension them twice.
  allocPendingFactorStorage(ctx, w);
  // For n = 10 and nnz = 30 MA57 needs 50 + 30 + 30 + 42 = 152 keep entries and 50 iwork entries,
  // and MA27 needs 30 and 20.
  const int64_t keep = isMa27(id) ? 3 * n : 5 * n + nnz + std::max(n, nnz) + 42;
  const int64_t iwork = isMa27(id) ? 2 * n : 5 * n;
  if (w->keep == nullptr || w->iwork == nullptr || w->fact == nullptr || w->ifact == nullptr ||
      w->lkeep < keep || w->liwork < iwork || w->lfact < 1 || w->lifact < 1)
    dimensionLinsolverArrays(ctx, w, id, n, nnz);
}

// Context handed to traceMa57 as an untyped pointer. It lives on the stack of activeSetMa57Factor,
// which is enough because the factor loop finishes before that function returns.
struct Ma57Trace {
  FILE *file;
  const char *system;
};

void traceMa57(OBX_context *, int64_t info, void *user) {
  const Ma57Trace *t = static_cast<const Ma57Trace *>(user);
  if (t->file != nullptr) fprintf(t->file, "MA57BD: %s INFO[0]=%lld\n", t->system, ll(info));
}

// The analysis and factorization loop of one system with one regularized retry.
void factorSystem(OBX_context *ctx, bool kkt, int32_t reduce) {
  // Runs at most two passes. The first factors the system as assembled; if the result is singular,
  // the system is assembled again with regularization and analysed and factored once more. The
  // second result is accepted whatever it is.
  ActiveSetState *as = ctx->activeSet;
  const char *name = kkt ? "KKT" : "AUG";
  int32_t *counter = kkt ? &ctx->regularize_kkt : &ctx->regularize_aug;
  FILE *f = asSummaryDebugFile(ctx);
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  bool retried = false;
  for (;;) {
    LinsysView s = systemView(ctx, kkt);
    // A callback solver has no KKT factorization here; for the augmented system it leaves after
    // the analysis call.
    if (s.id == kLinsolverCallback && kkt) return;
    LinsolverWork *w = s.work;
    if (s.id != kLinsolverCallback && !hasControls(w, s.id)) setSystemControls(ctx, w, s.id, kkt);
    ensureFactorStorage(ctx, w, s.id, s.n, s.nnz);
    if (timed) wallTimerStart(ctx->timers, kkt ? kWallKktAnalyze : kWallAugAnalyze);
    int64_t status = linsolverAnalyse(ctx, s);
    if (status == kLinsolverDeclined) {
      // The replacement is stored in the shared state, so both systems use the built-in solver
      // from here on. View, work area and controls belong to the old solver and must all be
      // renewed before the analysis is repeated.
      as->asLinsolverId = builtinLinsolverId(ctx, false);
      s = systemView(ctx, kkt);
      w = s.work;
      setSystemControls(ctx, w, s.id, kkt);
      ensureFactorStorage(ctx, w, s.id, s.n, s.nnz);
      status = linsolverAnalyse(ctx, s);
    }
    // MA27 repeats its analysis while the integer workspace is short (INFO(2): the need).
    while (isMa27(s.id) && status == -3) {
      const int64_t r = w->info[1];
      // A reported need of 1000 with divisor 10 allocates 1100. A divisor below 1 is taken as 1,
      // which doubles the need.
      w->lifact = r + r / std::max(ctx->workGrowthDivisor, 1);
      allocLongArray(ctx, &w->ifact, static_cast<uint64_t>(std::max<int64_t>(w->lifact, 1)));
      status = linsolverAnalyse(ctx, s);
    }
    if (timed) {
      wallTimerStop(ctx->timers, kkt ? kWallKktAnalyze : kWallAugAnalyze);
      (kkt ? ctx->numKktAnalyses : ctx->numAugAnalyses)++;
    }
    if (s.id == kLinsolverMa57 && f != nullptr && status != 0)
      fprintf(f, "MA57AD: %s INFO[0]=%lld\n", name, ll(status));
    if (s.id == kLinsolverCallback) return;
    // One more than the number of negative eigenvalues a matrix of this size can have, held within
    // 32 bits.
    ctx->maxNegPivots = static_cast<int32_t>(std::min<int64_t>(int64_t{s.n} + 1, INT32_MAX));
    if (timed) wallTimerStart(ctx->timers, kkt ? kWallKktFactor : kWallAugFactor);
    LinsolverReport rep = {};
    if (s.id == kLinsolverMa57) {
      // MA57 runs through its own loop, which grows the factor storage on shortage. The report is
      // then filled from the info array so that the code below can treat the solvers alike.
      activeSetMa57Factor(ctx, w, kkt, s.n, s.nnz, s.values, MA57BD);
      rep.status = w->info[0];
      rep.negEig = w->info[23];
    } else {
      rep = linsolverFactor(ctx, s);
    }
    if (timed) {
      wallTimerStop(ctx->timers, kkt ? kWallKktFactor : kWallAugFactor);
      (kkt ? ctx->numKktFactors : ctx->numAugFactors)++;
    }
    if (!isMa27(s.id) && s.id != kLinsolverMa57 && s.id != kLinsolverPardiso) return;
    const bool singular = singularFactor(s, rep);
    // A singular result is also accepted when the counter is above the threshold, since the
    // assembly was then regularized already and repeating it would bring nothing new. The count of
    // negative eigenvalues is stored for the accepted factorization, not for one about to be
    // redone.
    if (!singular || *counter > kRegularizeFrom || retried) {
      if (kkt) as->asKktNegEig = rep.negEig;
      return;
    }
    (*counter)++;
    if (isMa27(s.id) || s.id == kLinsolverMa57) {
      // A pivot tolerance of zero or less is raised for the retry and stays raised in this work
      // area until the controls are set again.
      if (w->cntl[0] <= 0.0) w->cntl[0] = kPivotFloor;
      if (f != nullptr && ctx->outlev > 0)
        fprintf(f, "*** Singular %s matrix: pivot = %e, regularize_%s = %d\n", name, w->cntl[0],
                kkt ? "kkt" : "aug", *counter);
    }
    retried = true;
    if (kkt) {
      // The request makes regValue return its value even while the counter is low, and it is
      // cleared right after the assembly so that later ones are not affected. From a counter of 0,
      // three singular factorizations raise it to 3, and from then on assemblies regularize
      // without a request.
      as->asKktRegRequest = 1;
      ctx->kktRegularizing = 1;
      formKktSystem(ctx, 0, 0, as->asKktShift);
      ctx->kktRegularizing = 0;
      as->asKktRegRequest = 0;
    } else {
      as->asAugRegRequest = 1;
      ctx->augRegularizing = 1;
      int64_t ne = 0;
      // The reduce flag must match the caller's, or the retry would factor a system of another
      // size than the one to be solved.
      formAugSystem(ctx, reduce, ctx->n, as->asWorkSetSize, &ne, as->asWsJacNnz,
                    as->asWsJacVals, as->asWsJacRows, as->asWsJacCols);
      ctx->augRegularizing = 0;
      as->asAugRegRequest = 0;
    }
  }
}

// Refined solve of one system in place.
void solveSystem(OBX_context *ctx, bool kkt, int32_t dim, double *b, int32_t maxCorrections) {
  ActiveSetState *as = ctx->activeSet;
  const LinsysView s = systemView(ctx, kkt);
  // For other solvers b is left as it came in.
  if (!isMa27(s.id) && s.id != kLinsolverMa57 && s.id != kLinsolverPardiso) return;
  if (s.id != kLinsolverPardiso) allocPendingFactorStorage(ctx, s.work);
  // The refinement vectors are shared by both systems and grow to the largest dimension seen.
  if (maxCorrections >= 1 && dim > as->asRefineCapacity) {
    ensure(ctx, &as->asRefineRhs, dim);
    ensure(ctx, &as->asRefineX, dim);
    ensure(ctx, &as->asRefineBest, dim);
    as->asRefineCapacity = dim;
  }
  double rho = 1.0;
  if (maxCorrections >= 1) {
    double nb = 0.0;
    for (int32_t i = 0; i < dim; i++) nb += b[i] * b[i];
    // The floor of 1 turns the test into an absolute one for small right-hand sides and avoids a
    // division by zero.
    rho = std::max(1.0, std::sqrt(nb));
    std::copy(b, b + dim, as->asRefineRhs);
  }
  // The residual product must read the indices with the base the KKT matrix was assembled in; the
  // augmented matrix is 1-based.
  const int32_t oneBased = kkt && as->asKktZeroBased ? 0 : 1;
  double best = INFINITY;
  for (int32_t pass = 0;; pass++) {
    // b changes role from pass to pass: it enters as the right-hand side and leaves as the
    // solution, then carries the residual into the next pass, where the solve turns it into a
    // correction for x.
    linsolverSolve(ctx, s, b);
    FILE *f = asSummaryDebugFile(ctx);
    if (s.id == kLinsolverMa57 && f != nullptr && s.work->info[0] != 0)
      fprintf(f, "MA57CDa: %s INFO[0]=%lld\n", kkt ? "KKT" : "AUG", ll(s.work->info[0]));
    // Infinite or NaN entries are replaced by zero so that they do not spread through the residual
    // product into the remaining components.
    for (int32_t i = 0; i < dim; i++)
      if (!std::isfinite(b[i])) b[i] = 0.0;
    if (maxCorrections < 1) return;
    double *x = as->asRefineX;
    if (pass == 0)
      std::copy(b, b + dim, x);
    else
      for (int32_t i = 0; i < dim; i++) x[i] += b[i];
    // Residual rhs - K x into b.
    cooSymMatVec(ctx, oneBased, dim, s.nnz, s.values, s.cols, s.rows, x, b);
    double nr = 0.0;
    for (int32_t i = 0; i < dim; i++) {
      b[i] = as->asRefineRhs[i] - b[i];
      nr += b[i] * b[i];
    }
    const double rel = std::sqrt(nr) / rho;
    if (rel <= kRefineTol) {
      std::copy(x, x + dim, b);
      return;
    }
    // Corrections can make the residual worse, so the best iterate is kept. The first pass is
    // saved without comparison, which guarantees a vector from this call even if the residual is
    // not finite.
    if (pass == 0 || rel < best) {
      best = rel;
      std::copy(x, x + dim, as->asRefineBest);
    }
    // With maxCorrections = 5 there are up to six solves, the first one and five corrections. If
    // none meets the tolerance, the best iterate is returned and the caller gets no signal of it.
    if (pass + 1 > maxCorrections) {
      std::copy(as->asRefineBest, as->asRefineBest + dim, b);
      return;
    }
  }
}

}  // namespace

// Assembles the upper triangle of the matrix with an identity block, the working-set Jacobian and
// -reg on the constraint diagonal, in 1-based coordinates. The identity is what makes solves give
// least-norm steps or least-squares multipliers, depending on which half of the right-hand side is
// filled. Factor again after each call, as existing factors belong to the earlier matrix.
void formAugSystem(OBX_context *ctx, int32_t reduce, int32_t n, int32_t mW, int64_t *ne,
                   int64_t nnzJW, const double *wsVals, const int32_t *wsRows,
                   const int32_t *wsVars) {
  ActiveSetState *as = activeSetState(ctx);
  if (!sparseCode(as->asLinsolverId)) return;
  ctx->numAugForms++;
  const double reg = regValue(ctx, ctx->regularize_aug, as->asAugRegRequest, "AUG");
  ctx->dualRegDelta = reg;
  as->asAugReduced = reduce;
  const bool reduced = reduce == 1 && ctx->asMisqp && ctx->varType != nullptr &&
                       ctx->numIntVars + ctx->numBinVars > 0;
  // Reduced mode: continuous variable j becomes row j - (integer variables before j).
  auto discrete = [&](int32_t j) { return reduced && ctx->varType[j] != 0; };
  int32_t cont = 0;
  std::vector<int32_t> shift;
  if (reduced) {
    shift.resize(static_cast<size_t>(n));
    int32_t before = 0;
    for (int32_t j = 0; j < n; j++) {
      // For variable types 0, 1, 0, 0 the shifts are 0, 0, 1, 1, so the third variable becomes row
      // 3 - 1 = 2.
      shift[static_cast<size_t>(j)] = before;
      if (ctx->varType[j] != 0) before++;
    }
    cont = n - before;
  } else {
    cont = n;
  }
  // An upper limit: Jacobian entries of integer variables are counted here although reduced mode
  // drops them below.
  const int64_t cap = int64_t{cont} + nnzJW + mW;
  if (cap > as->asAugCapacity) {
    ensure(ctx, &as->asAugRows, cap);
    ensure(ctx, &as->asAugCols, cap);
    ensure(ctx, &as->asAugVals, cap);
    as->asAugCapacity = cap;
  }
  int64_t k = 0;
  for (int32_t i = 1; i <= cont; i++, k++) {
    as->asAugRows[k] = as->asAugCols[k] = i;
    as->asAugVals[k] = 1.0;
  }
  for (int64_t p = 0; p < nnzJW; p++) {
    const int32_t j = wsVars[p] - 1;
    // k is not advanced for a dropped entry, so the stored entries stay contiguous.
    if (discrete(j)) continue;
    as->asAugRows[k] = reduced ? j + 1 - shift[static_cast<size_t>(j)] : j + 1;
    as->asAugCols[k] = cont + wsRows[p];
    as->asAugVals[k] = wsVals[p];
    k++;
  }
  for (int32_t q = 1; q <= mW; q++, k++) {
    as->asAugRows[k] = as->asAugCols[k] = cont + q;
    // The entry is stored even when reg is 0, which keeps the sparsity pattern the same with and
    // without regularization.
    as->asAugVals[k] = -reg;
  }
  as->asAugDim = cont + mW;
  as->asAugNnz = k;
  *ne = k;
  if (as->asLinsolverId == kLinsolverPardiso)
    compressRows(ctx, as, as->asAugDim, k, 0, as->asAugRows, as->asAugCols, as->asAugVals,
                 &as->asAugRowStart, &as->asAugCols64);
}

// Assembles the upper triangle of the shifted Hessian bordered by the working-set Jacobian, or the
// shifted Hessian alone with hessOnly. zeroBased applies to the Hessian entries; the Jacobian and
// constraint diagonal are written 1-based.
void formKktSystem(OBX_context *ctx, int32_t hessOnly, int32_t zeroBased, double shift) {
  ActiveSetState *as = activeSetState(ctx);
  // The Hessian block alone is also the QP Hessian of SQP, needed under the dense QR code too.
  if (!sparseCode(as->asLinsolverId) && !hessOnly) {
    as->asKktNnz = 0;
    return;
  }
  ctx->numKktForms++;
  const int32_t n = ctx->n;
  const int32_t mW = hessOnly ? 0 : as->asWorkSetSize;
  const double reg =
      hessOnly ? 0.0 : regValue(ctx, ctx->regularize_kkt, as->asKktRegRequest, "KKT");
  if (!hessOnly) ctx->dualRegDelta = reg;
  const bool fillDiag = ctx->hessoptUsed == 1 || ctx->hessoptUsed == 7;
  const int64_t nnzH = ctx->hess != nullptr ? ctx->nnzH : 0;
  const int64_t cap = nnzH + (fillDiag ? n : 0) + (hessOnly ? 0 : as->asWsJacNnz + mW);
  // The null test covers a first call with nothing to store, where the capacity comparison alone
  // would skip the allocation.
  if (cap > as->asKktCapacity || as->asKktRows == nullptr) {
    ensure(ctx, &as->asKktRows, cap);
    ensure(ctx, &as->asKktCols, cap);
    ensure(ctx, &as->asKktVals, cap);
    as->asKktCapacity = cap;
  }
  const int32_t base = zeroBased ? 0 : 1;
  int64_t k = 0;
  for (int64_t p = 0; p < nnzH; p++, k++) {
    const int32_t i = ctx->hessIndexRows[p], j = ctx->hessIndexCols[p];
    // Ordering each index pair puts the entry in the upper triangle whichever triangle the Hessian
    // came in.
    as->asKktRows[k] = std::min(i, j) + base;
    as->asKktCols[k] = std::max(i, j) + base;
    // The shift goes on every stored diagonal entry, so a diagonal listed twice would be shifted
    // twice.
    as->asKktVals[k] = ctx->hess[p] + (i == j ? shift : 0.0);
  }
  if (fillDiag && as->asNoHessDiag != nullptr)
    for (int32_t j = 0; j < n; j++) {
      // Variables without a stored Hessian diagonal get an entry of their own, otherwise the shift
      // would not reach them.
      if (!as->asNoHessDiag[j]) continue;
      as->asKktRows[k] = as->asKktCols[k] = j + base;
      as->asKktVals[k++] = shift;
    }
  // Marks where the Hessian block ends, which compressRows needs to tell 0-based from 1-based
  // positions.
  as->asKktHessNnz = k;
  if (!hessOnly) {
    for (int64_t p = 0; p < as->asWsJacNnz; p++, k++) {
      // The working-set Jacobian is stored by constraint, so its column is the variable and
      // becomes the row here. Its row, the working-set position, is moved behind the n variables,
      // which places the entry above the diagonal.
      as->asKktRows[k] = as->asWsJacCols[p];
      as->asKktCols[k] = n + as->asWsJacRows[p];
      as->asKktVals[k] = as->asWsJacVals[p];
    }
    for (int32_t q = 1; q <= mW; q++, k++) {
      as->asKktRows[k] = as->asKktCols[k] = n + q;
      as->asKktVals[k] = -reg;
    }
  }
  as->asKktDim = n + mW;
  as->asKktNnz = k;
  // Base and shift are remembered for later use: the refined solve reads the base, and the
  // regularized retry assembles again with the same shift.
  as->asKktZeroBased = zeroBased;
  as->asKktShift = shift;
  if (as->asLinsolverId == kLinsolverPardiso)
    compressRows(ctx, as, as->asKktDim, k, zeroBased ? static_cast<int32_t>(as->asKktHessNnz) : 0,
                 as->asKktRows, as->asKktCols, as->asKktVals, &as->asKktRowStart,
                 &as->asKktCols64);
}

void activeSetMa57Factor(OBX_context *ctx, LinsolverWork *w, bool kkt, int64_t n, int64_t nnz,
                         const double *values, Ma57FactorRoutine factor) {
  Ma57Trace trace = {asSummaryDebugFile(ctx), kkt ? "KKT" : "AUG"};
  // The augmented system counts its shortages across calls; the KKT system just grows.
  const Ma57GrowthRules rules = {!kkt, traceMa57, &trace};
  ma57FactorLoop(ctx, w, n, nnz, values, factor, rules);
}

void setActiveSetLinsolverControls(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const LinsolverId id = as->asLinsolverId;
  if (!isMa27(id) && id != kLinsolverMa57 && id != kLinsolverPardiso) return;
  setSystemControls(ctx, attachLinsolverWork(ctx, kSystemActiveSetAug), id, false);
  // The KKT work area is prepared up front only for this algorithm. In other cases factorSystem
  // sets the controls when it finds them absent.
  if (ctx->algorithmUsed == 4)
    setSystemControls(ctx, attachLinsolverWork(ctx, kSystemActiveSetKkt), id, true);
}

void factorAugSystem(OBX_context *ctx, int32_t reduce) {
  ActiveSetState *as = activeSetState(ctx);
  // The sparse and the dense QR path exclude each other by solver id. The QR call is still made
  // for sparse solvers, since it resets the rank when the working set is empty.
  if (sparseCode(as->asLinsolverId)) factorSystem(ctx, false, reduce);
  factorWorkingJacobianQr(ctx);
}

void factorKktSystem(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  if (sparseCode(as->asLinsolverId)) factorSystem(ctx, true, 0);
  factorWorkingJacobianQr(ctx);
}

void solveAugSystem(OBX_context *ctx, double *b, int32_t maxCorrections) {
  ActiveSetState *as = activeSetState(ctx);
  ctx->numAugSolves++;
  // The dimension is that of the last assembly, so b must hold asAugDim entries, fewer than n + mW
  // after a reduced one.
  solveSystem(ctx, false, as->asAugDim, b, maxCorrections);
}

void solveKktSystem(OBX_context *ctx, int32_t dim, double *b, int32_t maxCorrections) {
  activeSetState(ctx);
  ctx->numKktSolves++;
  // Here the caller supplies the dimension, which has to agree with the last assembled KKT matrix.
  solveSystem(ctx, true, dim, b, maxCorrections);
}

void factorWorkingJacobianQr(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t mW = as->asWorkSetSize;
  if (mW == 0) {
    as->asQrRank = 0;
    return;
  }
  if (as->asLinsolverId != kLinsolverQr) return;
  const int32_t n = ctx->n;
  // The dense matrix is the transposed Jacobian, n rows by mW columns, one column per working
  // constraint; the product is formed in 64 bits to avoid overflow.
  const int64_t cells = int64_t{n} * mW;
  ensure(ctx, &as->asQrMatrix, cells);
  ensure(ctx, &as->asQrQ, int64_t{n} * n);
  ensure(ctx, &as->asQrTau, std::max(n, mW));
  ensure(ctx, &as->asQrPivots, mW);
  ensure(ctx, &as->asQrPivotsInv, mW);
  const int32_t lwork = 3 * std::max(n, mW) + 64 * std::max(n, mW);
  ensure(ctx, &as->asQrWork, lwork);
  as->asQrWorkLength = lwork;
  std::fill(as->asQrMatrix, as->asQrMatrix + cells, 0.0);
  for (int64_t p = 0; p < as->asWsJacNnz; p++) {
    const int64_t row = as->asWsJacCols[p] - 1;  // variable
    const int64_t col = as->asWsJacRows[p] - 1;  // working-set position
    // Stored by columns. Adding instead of assigning sums repeated entries, which is why the
    // matrix is cleared first.
    as->asQrMatrix[col * n + row] += as->asWsJacVals[p];
  }
  // The rank tolerance tightens as the errors fall and is at most 1e-8: a largest error of 1e-3
  // gives 1e-11.
  as->asQrTol = std::min(1e-8, 1e-8 * std::max(ctx->absFeasError, ctx->absOptError));
  std::fill(as->asQrPivots, as->asQrPivots + mW, 0);
  qrFactorJacobian(ctx, n, mW, as->asQrMatrix, as->asQrQ, n, as->asQrTol, as->asQrPivots,
                   as->asQrPivotsInv, as->asQrTau, &as->asQrRank, as->asQrWork, lwork);
}

// Fits the gradient by the working-set rows in the least-squares sense and spreads the result over
// rows + n entries, rows first and then bounds. Entries outside the working set stay 0. The
// augmented system must be factored in full, not reduced, for the layout used here.
int32_t computeLsqMultipliers(OBX_context *ctx, int32_t n, int32_t dim, int32_t rows,
                              int32_t firstIneqRow, double opttol, int32_t numIneqRows,
                              const double *grad, const int32_t *rowMarks,
                              const int32_t *bndMarks, double *out, double *largest) {
  ActiveSetState *as = activeSetState(ctx);
  std::fill(out, out + rows + n, 0.0);
  const int32_t mW = dim - n;
  std::vector<double> rhs(static_cast<size_t>(std::max(dim, 1)), 0.0);
  if (mW > 0) {
    if (as->asLinsolverId == kLinsolverQr) {
      qrLeastSquaresSolve(ctx, n, mW, as->asQrRank, as->asQrMatrix, n, as->asQrPivots,
                          as->asQrTau, as->asQrWork, as->asQrWorkLength, grad, rhs.data() + n);
    } else {
      // With the gradient on top and zeros below, the first n solution entries are the residual of
      // the fit and the remaining mW are the multipliers.
      std::copy(grad, grad + n, rhs.begin());
      solveAugSystem(ctx, rhs.data(), 5);
    }
    // Multipliers are taken in ascending row order, then ascending variable order, so the
    // working-set positions must have been numbered the same way. The test against dim stops
    // reading if there are more marks than positions.
    int32_t next = n;
    for (int32_t r = 0; r < rows && next < dim; r++)
      if (rowMarks[r] != 0) out[r] = rhs[static_cast<size_t>(next++)];
    for (int32_t j = 0; j < n && next < dim; j++)
      if (bndMarks[j] != 0) out[rows + j] = rhs[static_cast<size_t>(next++)];
    // Inequality multipliers below -opttol are set to 0, while slightly negative ones within the
    // tolerance are kept.
    for (int32_t r = firstIneqRow; r < firstIneqRow + numIneqRows && r < rows; r++)
      if (out[r] < -opttol) out[r] = 0.0;
    // The same cut applies to bounds, except for marks of 2 and -2, whose multipliers may have
    // either sign.
    for (int32_t j = 0; j < n; j++)
      if (out[rows + j] < -opttol && bndMarks[j] != 2 && bndMarks[j] != -2) out[rows + j] = 0.0;
  }
  // The returned index counts rows first: with 3 rows, index 4 is the bound of variable 1,
  // counting from 0. Ties go to the lowest index, and -1 with a largest value of 0 means that all
  // multipliers are zero.
  int32_t at = -1;
  double big = 0.0;
  for (int32_t i = 0; i < rows + n; i++)
    if (std::fabs(out[i]) > big) {
      big = std::fabs(out[i]);
      at = i;
    }
  *largest = big;
  return at;
}
