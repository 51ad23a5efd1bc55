// Nonlinear MIR cuts: the unit solves with the KKT system, the projections that keep unusable
// rows out of the aggregation, the MIR rounding and the stored cuts.
#include "cuts/nlp_mir.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"
#include "kkt/kkt_unknowns.h"
#include "kkt/linsolver.h"
#include "linalg/dense_solvers.h"

namespace {

// This is a cType code; the variable types tested by isIntegerType are a separate numbering in
// which 1 also occurs.
constexpr int32_t kTypeLinear = 1;
constexpr double kEps = 2.220446049250313e-16;
constexpr double kTinyCoef = 1e-8;
constexpr double kNearInteger = 0.1;

// Array lengths never drop below one element, so a problem without rows or variables still asks
// for a valid size.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// rows x cols doubles, or NULL when the size overflows or the memory is not there: the dense
// projection matrices end the separator, never the solve.
double *tryDoubles(int64_t rows, int64_t cols) {
  if (rows < 0 || cols < 0) return nullptr;
  size_t count = 0, bytes = 0;
  // Both products are checked, the element count and the byte count. A zero count still asks for
  // one double, so a null result means failure and not an empty matrix.
  if (__builtin_mul_overflow(static_cast<size_t>(rows), static_cast<size_t>(cols), &count) ||
      __builtin_mul_overflow(std::max<size_t>(count, 1), sizeof(double), &bytes))
    return nullptr;
  return static_cast<double *>(systemAllocate(nullptr, bytes, 1));
}

// Types 1 and 2 are both rounded as integers; the remaining internal type 0 is treated as
// continuous.
bool isIntegerType(int32_t t) { return t == 1 || t == 2; }

bool freeVariable(const OBX_context *ctx, int32_t j) {
  return ctx->barVarLo[j] <= -ctx->bndrange && ctx->barVarUp[j] >= ctx->bndrange;
}

// Unit solves at the given full-layout positions: column j of Z takes the row part at the used
// rows; row i of W takes, for each solve j, the row part at readRows[i] (readDual) or the primal
// part at readVars[i]. W is LU-factored; false when the matrices cannot be had or W is singular.
bool buildUnitSolves(OBX_context *ctx, int32_t count, const int32_t *positions, bool readDual,
                     const int32_t *readAt, const CUTSprojection *proj, double **Z, double **W,
                     int32_t *pivots) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  *Z = tryDoubles(proj->zRows, count);
  *W = tryDoubles(count, count);
  if (*Z == nullptr || *W == nullptr) return false;
  TempArray<double> rhs(ctx, countOf(static_cast<int64_t>(NV) + NL));
  TempArray<double> primal(ctx, countOf(NV)), row(ctx, countOf(NL));
  for (int32_t j = 0; j < count; j++) {
    std::fill(rhs.get(), rhs.get() + NV + NL, 0.0);
    rhs[positions[j]] = 1.0;
    // Each column costs one solve with the factorization already held, so count columns add count
    // solves on top of the candidate's own.
    if (barrierKKTsolveUnknowns(ctx, rhs.get(), primal.get(), row.get()) != 0) return false;
    double *column = *Z + static_cast<size_t>(j) * proj->zRows;
    // Z is stored by columns and holds only rows with a slot, while W is stored by rows and is
    // read from the full solution. W can therefore use rows that Z leaves out.
    for (int32_t r = 0; r < NL; r++)
      if (proj->zRowOf[r] >= 0) column[proj->zRowOf[r]] = row[r];
    for (int32_t i = 0; i < count; i++)
      (*W)[static_cast<size_t>(i) * count + j] = readDual ? row[readAt[i]] : primal[readAt[i]];
  }
  int32_t info = 0;
  denseLUFactor(ctx, *W, count, count, pivots, &info);
  return info == 0;
}

// y -= Z t with W t = values.
void subtractCombination(OBX_context *ctx, int32_t count, const double *Z, const double *W,
                         const int32_t *pivots, double *values, const CUTSprojection *proj,
                         double *y) {
  // The solve overwrites values with the weights t, so the caller's right-hand side is gone
  // afterwards. With these weights the combined solution vanishes at the positions W was read
  // from.
  denseLUSolve(ctx, W, count, count, pivots, values, 0);
  for (int32_t r = 0; r < ctx->lambdaLength; r++) {
    const int32_t slot = proj->zRowOf[r];
    // A row without a slot keeps its old y here. CUTSnlpMirRow later sets the unmarked nonlinear
    // rows of a non-convex problem to zero, so the stale value does not reach the cut.
    if (slot < 0) continue;
    double s = 0.0;
    for (int32_t j = 0; j < count; j++) s += Z[static_cast<size_t>(j) * proj->zRows + slot] * values[j];
    y[r] -= s;
  }
}

// Releases only what the state owns; rowMarks, candidates and varMarks are borrowed from temporary
// arrays of CUTSaddNlpMIR.
void freeState(CUTSnlpMirState *s) {
  freeIntArray(&s->selection);
  freeIntArray(&s->pivots);
  freeDoubleArray(&s->rhs);
  freeDoubleArray(&s->Z);
  freeDoubleArray(&s->W);
}

// Mode 2 or 3 on the first candidate: the selection and its factored matrix.
void prepareState(OBX_context *ctx, CUTSnlpMirState *s, const CUTSprojection *proj) {
  // Set before any work, so a failed preparation is not repeated for each later candidate.
  s->done = 1;
  const int32_t NV = ctx->barLength;
  TempArray<int32_t> positions(ctx, countOf(s->excess));
  if (s->mode == 2) {
    s->selected = CUTSpivotDropRows(ctx, s->rowMarks, s->selection, s->excess);
    // Multiplier positions follow the NV primal positions in the full KKT layout.
    for (int32_t i = 0; i < s->selected; i++) positions[i] = NV + s->selection[i];
  } else {
    // Variables that are not candidates are fixed first, because fixing a candidate gives up its
    // cut. The count may end below the excess when too few variables qualify.
    int32_t count = 0;
    for (int32_t j = 0; j < ctx->n && count < s->excess; j++)
      if (s->varMarks[j] == 'b' && !s->candidates[j]) s->selection[count++] = j;
    for (int32_t j = 0; j < ctx->n && count < s->excess; j++) {
      if (s->varMarks[j] != 'b' || !s->candidates[j]) continue;
      const double x = ctx->barX[j];
      // A candidate is given up only when it lies within 0.1 of an integer: 3.95 can be fixed, 3.5
      // stays a candidate.
      if (x - floor(x) < kNearInteger || ceil(x) - x < kNearInteger) {
        s->selection[count++] = j;
        s->candidates[j] = 0;
      }
    }
    for (int32_t i = 0; i < count; i++) {
      s->varMarks[s->selection[i]] = 'n';
      positions[i] = s->selection[i];
    }
    s->selected = count;
  }
  if (s->selected == 0) return;
  double *Z = nullptr, *W = nullptr;
  const bool ok = buildUnitSolves(ctx, s->selected, positions.get(), s->mode == 2, s->selection,
                                  proj, &Z, &W, s->pivots);
  // Stored even after a failure, since one matrix may have been allocated and freeState must
  // release it.
  s->Z = Z;
  s->W = W;
  if (!ok) s->failed = 1;
}

}  // namespace

// Solves for the unit vector of k, then corrects y in a fixed order: first the projection, then
// the dropped rows or fixed variables, last the zeroing of unusable rows. The first call also
// builds the shared matrices and may clear entries of the candidate array, including k itself.
int32_t CUTSnlpMirRow(OBX_context *ctx, int32_t k, CUTSnlpMirState *state, double *y,
                      CUTSprojection *proj) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength, m = ctx->m;
  TempArray<double> rhs(ctx, countOf(static_cast<int64_t>(NV) + NL));
  TempArray<double> primal(ctx, countOf(NV));
  std::fill(rhs.get(), rhs.get() + NV + NL, 0.0);
  rhs[k] = 1.0;
  if (barrierKKTsolveUnknowns(ctx, rhs.get(), primal.get(), y) != 0) return kNlpMirUnsupported;

  if (proj->count >= 1 && proj->count <= kNlpMirMaxProjection && !proj->failed) {
    double *values = proj->rhs;
    for (int32_t i = 0; i < proj->count; i++) values[i] = y[proj->rows[i]];
    if (!proj->factored) {
      TempArray<int32_t> positions(ctx, countOf(proj->count));
      for (int32_t i = 0; i < proj->count; i++) positions[i] = NV + proj->rows[i];
      // Marked before the build, so a singular or unallocatable matrix is tried once. After a
      // failure the projection is skipped while the candidates go on.
      proj->factored = 1;
      if (!buildUnitSolves(ctx, proj->count, positions.get(), true, proj->rows, proj, &proj->Z,
                           &proj->W, proj->pivots))
        proj->failed = 1;
    }
    if (!proj->failed)
      subtractCombination(ctx, proj->count, proj->Z, proj->W, proj->pivots, values, proj, y);
  }

  if (state->mode == 2 || state->mode == 3) {
    if (!state->done) prepareState(ctx, state, proj);
    if (state->failed) return kNlpMirUnsupported;
    if (state->selected > 0) {
      double *values = state->rhs;
      // Mode 2 reads y after the projection has changed it; mode 3 reads the primal part of the
      // original solve, which the projection does not update.
      for (int32_t i = 0; i < state->selected; i++)
        values[i] = state->mode == 2 ? y[state->selection[i]] : primal[state->selection[i]];
      subtractCombination(ctx, state->selected, state->Z, state->W, state->pivots, values, proj, y);
    }
  }

  // The linearisation of a non-convex row need not hold for all feasible points, so an unmarked
  // nonlinear row must not contribute to the aggregation. Linear rows keep their multipliers even
  // when unmarked.
  if (!cutsProblemConvex(ctx)) {
    for (int32_t i = 0; i < m; i++) {
      const int32_t r = ctx->barRowOfCon[i];
      if (state->rowMarks[r] == 0 && ctx->cType[i] != kTypeLinear) y[r] = 0.0;
    }
  }
  return 0;
}

// Works in four steps: substitute non-negative variables, round, substitute back, and replace the
// slacks by their rows. The variable part of the result is a cut in x alone.
int32_t CUTSmirRound(OBX_context *ctx, const double *a, const int32_t *types, double *cut,
                     double beta, double *cutRhs) {
  const int32_t n = ctx->n, NV = ctx->barLength, Meq = ctx->barNumEqRows, m = ctx->m;
  const int32_t NS = ctx->barNumSlacks;
  const double br = ctx->bndrange;
  const double *lo = ctx->xLoBnds, *up = ctx->xUpBnds;
  enum : char { kAsIs, kShifted, kComplemented };
  TempArray<double> q(ctx, countOf(NV));
  TempArray<char> how(ctx, countOf(n));
  std::copy(a, a + NV, q.get());
  // The rounding needs every variable non-negative: shift by a finite lower bound, else
  // complement at a finite upper one. A bound at or beyond bndrange is infinite: a variable
  // whose lower bound is exactly -bndrange is not non-negative as it stands.
  for (int32_t j = 0; j < n; j++) {
    how[j] = kAsIs;
    if (lo[j] == 0.0) continue;
    if (lo[j] > -br) {
      how[j] = kShifted;
      // With x = lo + x', the constant moves to the right: coefficient 2, lower bound 3 and beta 7
      // leave beta 1.
      beta -= q[j] * lo[j];
    } else if (up[j] < br) {
      how[j] = kComplemented;
      beta -= q[j] * up[j];
      q[j] = -q[j];
    } else {
      // A variable unbounded on both sides ends the rounding even if its coefficient is zero.
      return kNlpMirNoRound;
    }
  }
  // An integral beta gives f0 = 0; all integer coefficients then round to zero and the cut only
  // restates that the continuous terms are non-negative.
  const double f0 = beta - floor(beta);
  bool anyInteger = false;
  for (int32_t j = 0; j < NV; j++) {
    if (j >= n || !isIntegerType(types[j])) {
      // Slacks, at index n and above, count as continuous. Only positive coefficients survive, and
      // the sign is turned because the rounded row is a >= inequality stored as <=.
      q[j] = -std::max(q[j], 0.0);
    } else {
      const double f = q[j] - floor(q[j]);
      // With beta 3.4, f0 is 0.4. Coefficient 2.5 becomes -(0.4 + 2 * 0.4) = -1.2, coefficient 2.3
      // becomes -(0.3 + 0.8) = -1.1, and the right-hand side is -(4 * 0.4) = -1.6.
      q[j] = -(std::min(f, f0) + floor(q[j]) * f0);
      anyInteger = true;
    }
  }
  if (!anyInteger) return kNlpMirNoRound;
  double rhs = -(ceil(beta) * f0);
  for (int32_t j = 0; j < n; j++) {
    if (how[j] == kShifted) {
      // Undoes the shift: q (x - lo) <= rhs becomes q x <= rhs + q lo. The complemented case
      // expands q (up - x) in the same way.
      cut[j] = q[j];
      rhs += q[j] * lo[j];
    } else if (how[j] == kComplemented) {
      cut[j] = -q[j];
      rhs -= q[j] * up[j];
    } else {
      cut[j] = q[j];
    }
  }
  // Slack elimination: each row reads J x - s - b = r, so s = J x - J z + s_z + r.
  auto slackOf = [&](int32_t r) { return n + (r < m ? r - Meq : NS + (r - m)); };
  const int64_t TJ = ctx->barJacNnz - (NS + ctx->coneDimTotal + ctx->barNumBounds);
  const double *z = ctx->barX;
  for (int64_t t = 0; t < TJ; t++) {
    const int32_t r = ctx->barJacRow[t], j = ctx->barJacCol[t];
    // Equality rows have no slack, so there is nothing to replace; slackOf is only valid from row
    // Meq on.
    if (r < Meq || j >= n) continue;
    const double c = q[slackOf(r)], v = ctx->barJacVal[t];
    cut[j] += v * c;
    rhs += v * c * z[j];
  }
  for (int32_t r = Meq; r < ctx->lambdaLength; r++) {
    const double c = q[slackOf(r)];
    rhs -= c * z[slackOf(r)];
    rhs -= c * ctx->barCons[r];
  }
  *cutRhs = rhs;
  return kNlpMirCut;
}

void CUTScleanTinyCoefs(OBX_context *ctx, double *cut) {
  for (int32_t j = 0; j < ctx->n; j++) {
    const double c = cut[j], mag = fabs(c);
    // Exact zeros and magnitudes up to machine epsilon are left as they are, and so is a NaN,
    // because both comparisons fail for it.
    if (!(mag > kEps && mag < kTinyCoef)) continue;
    // Dropping is limited to terms bounded from below. For coefficient 5e-9 and lower bound 0 the
    // term is never negative, so leaving it out only loosens the cut; with an infinite bound it
    // could be arbitrarily negative.
    if ((c < 0.0 && ctx->xUpBnds[j] < ctx->bndrange) || (c > 0.0 && ctx->xLoBnds[j] > -ctx->bndrange))
      cut[j] = 0.0;
  }
}

void CUTScutToUserSpace(OBX_context *ctx, const double *internalCut, double *userCut) {
  int32_t k = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    // Kept user variables take the internal coefficients in order, so both spaces must list them
    // in the same order. With the second of four eliminated, 5, 6, 7 becomes 5, 0, 6, 7.
    const bool kept = ctx->varMapInternal == nullptr || ctx->varMapInternal[j] >= 0;
    userCut[j] = kept && k < ctx->n ? internalCut[k++] : 0.0;
  }
}

int32_t CUTSaddNlpMIR(OBX_context *ctx) {
  if (!cutsBarrierSupported(ctx)) return kNlpMirUnsupported;
  if (!ctx->kktFactored && ctx->linsolverUsed != kLinsolverQr) return kNlpMirUnsupported;
  const int32_t n = ctx->n, m = ctx->m, NV = ctx->barLength, NL = ctx->lambdaLength;
  const int32_t Meq = ctx->barNumEqRows;
  TempArray<int32_t> rowMarks(ctx, countOf(NL)), candidates(ctx, countOf(n)), types(ctx, countOf(n));
  TempArray<char> varMarks(ctx, countOf(n));
  CUTSprojection proj = {};
  // Declared before the marking call, so whatever that call puts into the projection is released
  // on every return path.
  struct Release {
    CUTSprojection *p;
    ~Release() { CUTSfreeProjection(p); }
  } releaseProjection{&proj};
  const int32_t activeRows = CUTSmarkActiveRows(ctx, rowMarks.get(), &proj, 0);
  if (cutsVariablesScaled(ctx)) return kNlpMirNothingToDo;
  cutsInternalTypes(ctx, types.get());
  int32_t numCandidates = cutsFractionalCandidates(ctx, ctx->barX, types.get(), candidates.get());
  if (numCandidates == 0) return kNlpMirNothingToDo;

  std::fill(varMarks.get(), varMarks.get() + n, 'n');
  const int64_t TJ = ctx->barJacNnz - (ctx->barNumSlacks + ctx->coneDimTotal + ctx->barNumBounds);
  // Only variables that occur in a marked row take part in the balance; a candidate outside these
  // rows is removed below.
  for (int64_t t = 0; t < TJ; t++)
    if (ctx->barJacCol[t] < n && rowMarks[ctx->barJacRow[t]] != 0) varMarks[ctx->barJacCol[t]] = 'b';
  int32_t rowVariables = 0;
  for (int32_t j = 0; j < n; j++) {
    if (varMarks[j] == 'b')
      rowVariables++;
    else
      candidates[j] = 0;
  }

  CUTSnlpMirState state = {};
  struct ReleaseState {
    CUTSnlpMirState *s;
    ~ReleaseState() { freeState(s); }
  } releaseState{&state};
  state.rowVariables = rowVariables;
  state.activeRows = activeRows;
  state.rowMarks = rowMarks.get();
  state.candidates = candidates.get();
  state.varMarks = varMarks.get();
  // Five active rows over three row variables give mode 2 with two rows to drop; three rows over
  // five variables give mode 3 with two variables to fix. Equal counts need no correction.
  if (activeRows > rowVariables) {
    state.mode = 2;
    state.excess = activeRows - rowVariables;
  } else if (activeRows == rowVariables) {
    state.mode = 1;
  } else {
    state.mode = 3;
    state.excess = rowVariables - activeRows;
  }
  // The limit also bounds the dense W: at 1000 it holds a million doubles, or 8 MB.
  if (state.excess > kNlpMirMaxExcess) return kNlpMirUnsupported;
  if (state.mode != 1) {
    allocIntArray(ctx, &state.selection, countOf(state.excess));
    allocIntArray(ctx, &state.pivots, countOf(state.excess));
    allocDoubleArray(ctx, &state.rhs, countOf(state.excess));
  }
  // The rows a cut reads: all but the non-convex nonlinear rows that are not marked.
  const bool convex = cutsProblemConvex(ctx);
  allocIntArray(ctx, &proj.zRowOf, countOf(NL));
  proj.zRows = 0;
  // Slots are assigned in two passes. This one gives provisional values, the next loop marks
  // dropped constraint rows with -1, and the last numbers the rest without gaps. With five rows,
  // three of them constraints and row 1 dropped, the map is 0, -1, 1, 2, 3.
  for (int32_t r = 0; r < NL; r++) proj.zRowOf[r] = r < m ? -2 : proj.zRows++;
  for (int32_t i = 0; i < m; i++) {
    const int32_t r = ctx->barRowOfCon[i];
    const bool dropped = !convex && rowMarks[r] == 0 && ctx->cType[i] != kTypeLinear;
    proj.zRowOf[r] = dropped ? -1 : 0;
  }
  proj.zRows = 0;
  for (int32_t r = 0; r < NL; r++)
    if (proj.zRowOf[r] >= 0) proj.zRowOf[r] = proj.zRows++;

  numCandidates = 0;
  for (int32_t j = 0; j < n; j++) numCandidates += candidates[j];
  freeDoubleArray(&ctx->nlpMirCoefs);
  freeDoubleArray(&ctx->nlpMirRhs);
  // Sized for all remaining candidates, an upper bound on the cuts, since later steps can only
  // remove candidates.
  allocDoubleArray(ctx, &ctx->nlpMirCoefs, countOf(static_cast<int64_t>(numCandidates) * ctx->app_n));
  allocDoubleArray(ctx, &ctx->nlpMirRhs, countOf(numCandidates));
  ctx->nlpMirCount = 0;

  TempArray<double> y(ctx, countOf(NL)), a(ctx, countOf(NV)), cut(ctx, countOf(n));
  int32_t code = kNlpMirNothingToDo;
  for (int32_t k = 0; k < n; k++) {
    if (!candidates[k]) continue;
    // A failed candidate does not stop the loop. The returned code is that of the last candidate
    // that set one, so nlpMirCount tells how many cuts were stored.
    if (CUTSnlpMirRow(ctx, k, &state, y.get(), &proj) != 0) {
      code = kNlpMirUnsupported;
      continue;
    }
    if (!candidates[k]) continue;  // fixed out by the first candidate's selection
    bool freeSeen = freeVariable(ctx, k);
    // In mode 3 the variables marked 'n', which include those just fixed, must each have a finite
    // bound on some side, or the candidate is passed over.
    for (int32_t j = 0; state.mode == 3 && !freeSeen && j < n; j++)
      freeSeen = varMarks[j] == 'n' && freeVariable(ctx, j);
    if (freeSeen) {
      code = kNlpMirFreeVariable;
      continue;
    }
    std::fill(a.get(), a.get() + NV, 0.0);
    // Multiplies the rows J x - s by -y and sums them: the variables get -J'y and the slacks get
    // y.
    for (int64_t t = 0; t < TJ; t++)
      if (ctx->barJacCol[t] < n) a[ctx->barJacCol[t]] -= ctx->barJacVal[t] * y[ctx->barJacRow[t]];
    // Inequality and bound slacks form one block here. CUTSmirRound finds them at the same places
    // provided the number of slacks equals m - Meq.
    for (int32_t r = Meq; r < NL; r++) a[n + (r - Meq)] = y[r];
    double beta = 0.0;
    // The row residuals enter beta, so the equation is exact for the linearised rows even when the
    // final iterate does not satisfy them exactly.
    for (int32_t r = 0; r < NL; r++) beta += y[r] * ctx->barCons[r];
    for (int32_t j = 0; j < NV; j++) beta += a[j] * ctx->barX[j];
    double cutRhs = 0.0;
    if (CUTSmirRound(ctx, a.get(), types.get(), cut.get(), beta, &cutRhs) != 0) {
      code = kNlpMirNoRound;
      continue;
    }
    CUTScleanTinyCoefs(ctx, cut.get());
    // The slot advances only after a cut is complete, so the stored rows stay contiguous when
    // candidates in between are skipped.
    const int32_t slot = ctx->nlpMirCount;
    CUTScutToUserSpace(ctx, cut.get(), ctx->nlpMirCoefs + static_cast<size_t>(slot) * ctx->app_n);
    ctx->nlpMirRhs[slot] = cutRhs;
    ctx->nlpMirCount++;
    code = kNlpMirCut;
  }
  return code;
}
