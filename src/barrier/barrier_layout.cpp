/*
 * Turns the internal problem into the index layout the barrier method works on: sizes, bounds, a
 * sparse Jacobian and Hessian pattern, and the rows that can be eliminated from the KKT system.
 * Columns run as internal variables, elastics, equality relaxations, L2 cone variables, then
 * slacks for inequality rows, cone rows and bounds. Rows run as equalities, slack rows, cone rows,
 * L2 rows, fixed variables and bounds. Results pass through the context, so order matters:
 * penalized constraints are chosen before the sizes, the sizes before the bounds and row map, and
 * the Jacobian count before its structure and the elimination.
 */
#include "barrier/barrier_layout.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "core/memory.h"

namespace {

// These values are compared with conType, and their order matters: range tests such as kKindLower
// to kKindRange pick out the ordinary inequalities.
constexpr int32_t kKindFree = 0, kKindLower = 1, kKindUpper = 2, kKindRange = 3, kKindEq = 4;

// Element count for an allocation, raised to at least 1 so that an empty block still requests a
// nonzero size.
uint64_t room(int64_t count) { return static_cast<uint64_t>(count > 0 ? count : 1); }

// Absolute 1e-6 for b up to 1, proportional above it: b = 1000 gives 1e-3.
double violationTol(double b) { return 1e-6 * std::max(1.0, b); }

// Shifted bounds of internal variable k.
void shiftedVarBounds(const OBX_context *ctx, int32_t k, double *lo, double *up) {
  const double r = ctx->varBndRelax;
  *lo = ctx->xLoBnds[k];
  *up = ctx->xUpBnds[k];
  // Only kinds 1 to 3 are widened, and only on the sides they name. A variable of another kind
  // keeps its bounds exactly, so equal bounds there remain equal and are still recognised as
  // fixed.
  const int32_t kind = ctx->varBndType[k];
  if (kind == 1 || kind == 3) *lo -= r;
  if (kind == 2 || kind == 3) *up += r;
}

}  // namespace

// The value written for a missing bound. Finiteness is judged against bndrange instead, so the
// value returned here must not be below bndrange, or open sides would be taken for real bounds.
double barrierInfinity(const OBX_context *ctx) { return ctx->newApi ? DBL_MAX : 1e20; }

// The comparison is strict: a bound of magnitude exactly bndrange counts as infinite.
bool finiteBound(const OBX_context *ctx, double b) { return fabs(b) < ctx->bndrange; }

// Relative test that passes if the gap is small against either value. Two zeros pass because 0 <=
// 0, while 0 against a tiny nonzero value depends on the tolerance times that value alone.
bool boundsNearlyEqual(double a, double b) {
  const double d = fabs(a - b);
  return d <= kFixedBoundTol * fabs(a) || d <= kFixedBoundTol * fabs(b);
}

// Picks the constraints that receive elastic variables, given the constraint values c. Rule 2
// takes inequalities, L2 constraints and equalities, rule 3 only equalities, and rule 4 only those
// violated at c by more than violationTol. Free and cone constraints are not taken. The list keeps
// constraint order, which later fixes the elastic column numbers.
void selectPenalizedCons(OBX_context *ctx, const double *c) {
  const int32_t rule = ctx->barPenaltyconsUsed;
  // The counters are cleared before the early return, so a run without penalties does not inherit
  // the previous selection; later loops are bounded by these counts and not by the array.
  ctx->numPenalizedCons = ctx->numPenalizedEq = ctx->numPenalizedIneq = 0;
  ctx->numElasticVars = 0;
  ctx->penaltyActive = 0;
  const bool on = (rule == 2 || rule == 3 || rule == 4) &&
                  (ctx->algorithmUsed == 1 || ctx->algorithmUsed == 2);
  if (!on || ctx->m <= 0) return;
  allocIntArray(ctx, &ctx->penalizedCons, room(ctx->m));
  for (int32_t j = 0; j < ctx->m; j++) {
    const int32_t kind = ctx->conType[j];
    const double lo = ctx->cLoBnds[j], up = ctx->cUpBnds[j], v = c[j];
    bool take = false;
    if (kind == kKindLower || kind == kKindRange)
      take = rule == 2 || (rule == 4 && lo > v + violationTol(lo));
    else if (kind == kKindUpper || kind == kConKindL2)
      take = rule == 2 || (rule == 4 && v > up + violationTol(up));
    else if (kind == kKindEq)
      take = rule == 2 || rule == 3 || (rule == 4 && fabs(v - lo) > violationTol(lo));
    if (!take) continue;
    ctx->penalizedCons[ctx->numPenalizedCons++] = j;
    (kind == kKindEq ? ctx->numPenalizedEq : ctx->numPenalizedIneq)++;
  }
  // An inequality needs one elastic, an equality two. With 3 inequalities and 2 equalities
  // selected, w = 3 + 2 * 2 = 7.
  ctx->numElasticVars = ctx->numPenalizedIneq + 2 * ctx->numPenalizedEq;
  ctx->penaltyActive = ctx->numElasticVars > 0 ? 1 : 0;
}

// Derives the dimensions from the problem counts and numElasticVars, so the penalty selection must
// be done first. Example: n = 3, one elastic, one equality, two slack rows, four finite variable
// bounds, no cones, relaxations or fixed variables. That gives 5 bounds, 3 rows and 4 variables,
// hence barLength = 4 + 2 + 0 + 5 = 11 and lambdaLength = 3 + 0 + 5 = 8.
void computeBarrierSizes(OBX_context *ctx) {
  // Fixed variables and bounds of the internal variables as the layout sees them.
  int32_t fixed = 0, bounds = 0;
  for (int32_t k = 0; k < ctx->n; k++) {
    double lo, up;
    shiftedVarBounds(ctx, k, &lo, &up);
    const bool loFin = finiteBound(ctx, lo), upFin = finiteBound(ctx, up);
    if (!loFin && !upFin) continue;
    // A fixed variable gets one fixed row instead of two bounds. buildBarrierBounds repeats this
    // test on the same shifted bounds; the two must stay identical, because the arrays filled
    // there are sized from these counts.
    if (loFin && upFin && boundsNearlyEqual(lo, up)) {
      fixed++;
    } else {
      bounds += (loFin ? 1 : 0) + (upFin ? 1 : 0);
    }
  }
  ctx->numFixedVars = fixed;
  ctx->numVarBounds = bounds;
  const int32_t w = ctx->numElasticVars, K = ctx->numRelaxedEqRows;
  const int32_t D = ctx->coneDimTotal, Q = ctx->l2ConeVarTotal;
  ctx->barNumSlacks = ctx->numIneqCons - ctx->numSOCones;
  // Each elastic and each L2 cone head brings one lower bound, and each relaxation column brings a
  // lower and an upper one.
  ctx->barNumBounds = bounds + w + ctx->numL2Cones + 2 * K;
  ctx->barNumTerms = ctx->barNumSlacks + ctx->barNumBounds;
  ctx->barRelaxColStart = ctx->n + w;
  // Same as barNumTerms but without the bounds of elastics and relaxation columns.
  ctx->barNumOrigTerms = ctx->barNumSlacks + bounds + ctx->numL2Cones;
  ctx->barNumRows = ctx->numEqCons + ctx->barNumSlacks + D + Q;
  ctx->barNumVars = ctx->n + w + K + Q;
  ctx->barLength = ctx->barNumVars + ctx->barNumSlacks + D + ctx->barNumBounds;
  ctx->lambdaLength = ctx->barNumRows + fixed + ctx->barNumBounds;
  ctx->barNumFixed = fixed;
  ctx->barNumEqRows = ctx->numEqCons;
}

// Fills the column and row bounds, the constraint-to-row map, the fixed rows and the bound list.
// The position of a bound in that list also decides its row and its slack column in
// buildBarrierJacobianStructure, so the order of the addBound calls is part of the layout.
void buildBarrierBounds(OBX_context *ctx) {
  const int32_t n = ctx->n, m = ctx->m, NX = ctx->barNumVars, NC = ctx->barNumRows;
  const int32_t NE = ctx->barNumEqRows, NS = ctx->barNumSlacks, w = ctx->numElasticVars;
  const int32_t K = ctx->numRelaxedEqRows, Q = ctx->l2ConeVarTotal;
  const double inf = barrierInfinity(ctx);

  allocDoubleArray(ctx, &ctx->barVarLo, room(NX));
  allocDoubleArray(ctx, &ctx->barVarUp, room(NX));
  for (int32_t i = 0; i < n; i++) shiftedVarBounds(ctx, i, &ctx->barVarLo[i], &ctx->barVarUp[i]);
  for (int32_t i = n; i < n + w; i++) {
    ctx->barVarLo[i] = 0.0;
    ctx->barVarUp[i] = inf;
  }
  // A relaxation column may move only within plus or minus eqRelax, which limits how far its
  // equality row can be off.
  for (int32_t i = n + w; i < n + w + K; i++) {
    ctx->barVarLo[i] = -ctx->eqRelax;
    ctx->barVarUp[i] = ctx->eqRelax;
  }
  for (int32_t i = n + w + K; i < NX; i++) {
    ctx->barVarLo[i] = -inf;
    ctx->barVarUp[i] = inf;
  }
  // The first variable of each L2 cone is its head and must be nonnegative; the other cone
  // variables stay unbounded.
  if (ctx->numL2Cones > 0 && ctx->l2ConeStart)
    for (int32_t k = 0; k < ctx->numL2Cones; k++) ctx->barVarLo[NX - Q + ctx->l2ConeStart[k]] = 0.0;

  // Row map: equalities, then slack rows, cone rows after them.
  allocIntArray(ctx, &ctx->barRowOfCon, room(m));
  // Three independent counters number the blocks. For kinds equality, upper, equality, lower with
  // NE = 2 the rows become 0, 2, 1, 3. Free and L2 constraints take slack rows too.
  int32_t eq = 0, slack = 0, cone = 0;
  for (int32_t j = 0; j < m; j++) {
    const int32_t kind = ctx->conType[j];
    if (kind == kKindEq)
      ctx->barRowOfCon[j] = eq++;
    else if (kind == kConKindCone)
      ctx->barRowOfCon[j] = NE + NS + cone++;
    else
      ctx->barRowOfCon[j] = NE + slack++;
  }

  allocDoubleArray(ctx, &ctx->barRowLo, room(NC));
  allocDoubleArray(ctx, &ctx->barRowUp, room(NC));
  // Default for rows that no constraint maps to, and for the open lower side of L2 and cone rows.
  for (int32_t i = 0; i < NC; i++) {
    ctx->barRowLo[i] = -inf;
    ctx->barRowUp[i] = inf;
  }
  int32_t coneIndex = 0;
  int32_t coneOffset = 0;
  for (int32_t j = 0; j < m; j++) {
    const int32_t row = ctx->barRowOfCon[j];
    const double s = ctx->scale && ctx->cScaleFactors ? ctx->cScaleFactors[j] : 1.0;
    // The relaxation follows the scaling of its constraint: ineqRelax = 1e-6 with a factor of 0.1
    // widens the row by 1e-7.
    const double rr = ctx->ineqRelax * s;
    const double lo = ctx->cLoBnds[j], up = ctx->cUpBnds[j];
    switch (ctx->conType[j]) {
      case kKindLower:
        ctx->barRowLo[row] = lo - rr;
        ctx->barRowUp[row] = up;
        break;
      case kKindUpper:
        ctx->barRowLo[row] = lo;
        ctx->barRowUp[row] = up + rr;
        break;
      case kKindRange:
        ctx->barRowLo[row] = lo - rr;
        ctx->barRowUp[row] = up + rr;
        break;
      case kConKindL2:
        ctx->barRowUp[row] = rr;
        break;
      case kConKindCone:
        // The head constant of the constraint's cone (0 without cone constants).
        ctx->barRowUp[row] =
            ctx->coneConst && ctx->coneSize ? ctx->coneConst[coneOffset] : 0.0;
        // Steps to the first constant of the next cone: sizes 3 and 4 put the heads at 0 and 3.
        // This relies on the cones being stored in constraint order.
        if (ctx->coneSize) coneOffset += ctx->coneSize[coneIndex];
        coneIndex++;
        break;
      default:  // free and equality rows keep their bounds
        ctx->barRowLo[row] = lo;
        ctx->barRowUp[row] = up;
        break;
    }
  }

  // Fixed rows and the bound list in one pass.
  const int32_t NB = ctx->barNumBounds, nf = ctx->barNumFixed;
  allocIntArray(ctx, &ctx->barFixedVar, room(nf));
  allocDoubleArray(ctx, &ctx->barFixedValue, room(nf));
  allocIntArray(ctx, &ctx->barBoundVar, room(NB));
  allocIntArray(ctx, &ctx->barBoundIsLower, room(NB));
  allocDoubleArray(ctx, &ctx->barBoundValue, room(NB));
  int32_t f = 0, b = 0;
  auto addBound = [&](int32_t col, int32_t isLower, double value) {
    ctx->barBoundVar[b] = col;
    ctx->barBoundIsLower[b] = isLower;
    ctx->barBoundValue[b] = value;
    b++;
  };
  for (int32_t k = 0; k < n; k++) {
    const double lo = ctx->barVarLo[k], up = ctx->barVarUp[k];
    const bool loFin = finiteBound(ctx, lo), upFin = finiteBound(ctx, up);
    if (!loFin && !upFin) continue;
    if (loFin && upFin && boundsNearlyEqual(lo, up)) {
      ctx->barFixedVar[f] = k;
      // The two bounds may differ within the tolerance; the upper one is the value the variable is
      // fixed at.
      ctx->barFixedValue[f] = up;
      f++;
      continue;
    }
    if (loFin) addBound(k, 1, lo);
    if (upFin) addBound(k, 0, up);
  }
  // No finiteness test from here on: these bounds were counted unconditionally in barNumBounds.
  for (int32_t i = n; i < n + w; i++) addBound(i, 1, 0.0);
  for (int32_t i = n + w; i < n + w + K; i++) {
    addBound(i, 1, -ctx->eqRelax);
    addBound(i, 0, ctx->eqRelax);
  }
  for (int32_t k = 0; k < ctx->numL2Cones && ctx->l2ConeStart; k++)
    addBound(NX - Q + ctx->l2ConeStart[k], 1, 0.0);

  const int32_t NL = ctx->lambdaLength;
  allocIntArray(ctx, &ctx->barIsUpper, room(NL));
  for (int32_t i = 0; i < NL; i++) ctx->barIsUpper[i] = 0;
  // Marks rows that have only an upper bound. A row bounded on both sides keeps 0, as do equality
  // and fixed rows.
  for (int32_t i = NE; i < NC; i++)
    if (!finiteBound(ctx, ctx->barRowLo[i]) && finiteBound(ctx, ctx->barRowUp[i]))
      ctx->barIsUpper[i] = 1;
  for (int32_t k = 0; k < NB; k++) ctx->barIsUpper[NC + nf + k] = ctx->barBoundIsLower[k] ? 0 : 1;
}

// Counts the entries that buildBarrierJacobianStructure will write, term by term, so both must
// change together. Entries of cone and L2 constraints are left out of the loop, since the
// reformulated rows supply theirs through coneNnz and l2ConeNnz. Q enters twice: once for the cone
// variables in the L2 constraint rows and once for their own diagonal in the L2 rows.
void countBarrierJacobian(OBX_context *ctx) {
  ctx->barEqJacNnz = ctx->barIneqJacNnz = ctx->barLinEqJacNnz = ctx->barLinIneqJacNnz = 0;
  for (int64_t p = 0; p < ctx->nnzJ; p++) {
    const int32_t con = ctx->jacIndexCons[p];
    const int32_t kind = ctx->conType[con];
    const bool linear = ctx->cType && ctx->cType[con] == 1;
    if (kind == kKindEq) {
      ctx->barEqJacNnz++;
      if (linear) ctx->barLinEqJacNnz++;
    } else if (kind >= kKindFree && kind <= kKindRange) {
      ctx->barIneqJacNnz++;
      if (linear) ctx->barLinIneqJacNnz++;
    }
  }
  const int64_t NS = ctx->barNumSlacks, NB = ctx->barNumBounds, D = ctx->coneDimTotal;
  const int64_t Q = ctx->l2ConeVarTotal;
  ctx->barJacNnz = ctx->barEqJacNnz + ctx->barIneqJacNnz + ctx->barNumFixed + NB +
                   ctx->numPenalizedIneq + ctx->numRelaxedEqRows + (NS + NB) + D + ctx->coneNnz +
                   ctx->l2ConeNnz + 2 * static_cast<int64_t>(ctx->numPenalizedEq) + 2 * Q;
}

// Writes the pattern as row and column pairs, in block order and not sorted by column, with column
// counts and starts beside it. It needs the row map, the bound list and the counts from the
// earlier steps.
void buildBarrierJacobianStructure(OBX_context *ctx) {
  const int32_t n = ctx->n, NE = ctx->barNumEqRows, NS = ctx->barNumSlacks, NC = ctx->barNumRows;
  const int32_t NX = ctx->barNumVars, NV = ctx->barLength, D = ctx->coneDimTotal;
  const int32_t Q = ctx->l2ConeVarTotal, nf = ctx->barNumFixed, NB = ctx->barNumBounds;
  const int64_t nnz = ctx->barJacNnz;
  allocIntArray(ctx, &ctx->barJacRow, room(nnz));
  allocIntArray(ctx, &ctx->barJacCol, room(nnz));
  // Zero-filled afresh, and the column starts written only where they change: the columns of a
  // problem without rows or bounds stay unmapped pages.
  allocZeroedArray(ctx, &ctx->barColCount, room(NV));
  allocZeroedArray(ctx, &ctx->barJacColStart, room(NV + 1));
  // Two write positions keep the equality entries in the leading barEqJacNnz places, while
  // everything else is appended behind them. With 5 equality entries, the first other entry goes
  // to position 5.
  int64_t eqPos = 0, pos = ctx->barEqJacNnz;
  auto put = [&](int64_t at, int32_t row, int32_t col) {
    ctx->barJacRow[at] = row;
    ctx->barJacCol[at] = col;
    ctx->barColCount[col]++;
  };
  for (int64_t p = 0; p < ctx->nnzJ; p++) {
    const int32_t con = ctx->jacIndexCons[p];
    const int32_t kind = ctx->conType[con];
    if (kind == kConKindCone || kind == kConKindL2) continue;
    put(kind == kKindEq ? eqPos++ : pos++, ctx->barRowOfCon[con], ctx->jacIndexVars[p]);
  }
  for (int64_t e = 0; e < ctx->coneNnz; e++) put(pos++, NE + NS + ctx->coneMapRow[e], ctx->coneMapCol[e]);
  for (int32_t k = 0; k < ctx->numL2Cones; k++) {
    const int32_t row = ctx->barRowOfCon[ctx->l2ConeCon[k]];
    const int32_t first = NX - Q + ctx->l2ConeStart[k];
    for (int32_t a = 0; a < ctx->l2ConeSize[k]; a++) put(pos++, row, first + a);
  }
  for (int64_t e = 0; e < ctx->l2ConeNnz; e++) put(pos++, NE + NS + ctx->l2MapRow[e], ctx->l2MapCol[e]);
  // Elastic columns are handed out in the order of penalizedCons. An equality takes two
  // neighbouring columns on the same row, so the walk ends at n + w.
  int32_t col = n;
  for (int32_t k = 0; k < ctx->numPenalizedCons; k++) {
    const int32_t con = ctx->penalizedCons[k];
    const int32_t row = ctx->barRowOfCon[con];
    put(pos++, row, col++);
    if (ctx->conType[con] == kKindEq) put(pos++, row, col++);
  }
  if (ctx->relaxEqualities)
    for (int32_t i = 0; i < ctx->numRelaxedEqRows; i++) put(pos++, i, ctx->barRelaxColStart + i);
  for (int32_t j = 0; j < Q; j++) put(pos++, NC - Q + j, NX - Q + j);
  for (int32_t j = 0; j < nf; j++) put(pos++, NC + j, ctx->barFixedVar[j]);
  for (int32_t j = 0; j < NB; j++) put(pos++, NC + nf + j, ctx->barBoundVar[j]);
  // Slacks of the inequality and cone rows form a diagonal block. The Q rows at the end are left
  // out because they have no slack column.
  for (int32_t r = NE; r < NC - Q; r++) put(pos++, r, NX + (r - NE));
  for (int32_t j = 0; j < NB; j++) put(pos++, NC + nf + j, NX + NS + D + j);
  // Leading empty columns keep their zero start. Counts 0, 0, 2, 1 give starts 0, 0, 0, 2, 3;
  // after the first nonempty column each start is nonzero, so empty columns further on are still
  // written.
  for (int32_t j = 0; j < NV; j++)
    if (ctx->barColCount[j] != 0 || ctx->barJacColStart[j] != 0)
      ctx->barJacColStart[j + 1] = ctx->barJacColStart[j] + ctx->barColCount[j];
}

// Counts upper-triangle entries under the smaller of their two indices, so an entry given in
// either triangle lands in the same place.
void buildHessianColumnCounts(OBX_context *ctx) {
  const int32_t NX = ctx->barNumVars, NV = ctx->barLength;
  allocIntArray(ctx, &ctx->barHessColCount, room(NV));
  for (int32_t j = 0; j < NV; j++) ctx->barHessColCount[j] = 0;
  const int32_t h = ctx->hessoptUsed;
  if (h == 2 || h == 3) {
    // A dense Hessian holds the pairs (k, k) to (k, n - 1): n = 3 gives 3, 2, 1, in total n(n + 1)
    // / 2 = 6.
    for (int32_t k = 0; k < ctx->n; k++) ctx->barHessColCount[k] += ctx->n - k;
  } else {
    for (int64_t e = 0; e < ctx->nnzH; e++) {
      const int32_t i = std::min(ctx->hessIndexRows[e], ctx->hessIndexCols[e]);
      ctx->barHessColCount[i]++;
    }
  }
  const bool missing = h == 1 || h == 7 || (h == 6 && ctx->numCompPairs > 0);
  if (missing && ctx->hessMissingDiag)
    for (int32_t j = 0; j < NX; j++)
      if (ctx->hessMissingDiag[j]) ctx->barHessColCount[j]++;
  // A pair whose product term has no Hessian nonzero gets an entry of its own.
  if ((h == 1 || h == 6 || h == 7) && ctx->compPairHessPos)
    for (int32_t i = 0; i < ctx->numCompPairs; i++)
      if (const int64_t pos = ctx->compPairHessPos[i];
          pos >= 0 && (pos >= ctx->nnzH || ctx->hessPosCompPair[pos] != i))
        ctx->barHessColCount[std::min(ctx->compVars1[i], ctx->compVars2[i])]++;
  // Each slack column has just its diagonal entry. Plain assignment is enough because the diagonal
  // loop above stops at NX.
  for (int32_t j = NX; j < NV; j++) ctx->barHessColCount[j] = 1;
}

// Pair entries appended after the internal Hessian pattern (exact, L-BFGS and Gauss-Newton
// Hessians; L-BFGS has no internal pattern, so all its pairs are appended).
static int64_t appendedPairEntries(const OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  if (ctx->numCompPairs <= 0 || ctx->compPairHessPos == nullptr || !(h == 1 || h == 6 || h == 7))
    return 0;
  return ctx->compHessExtra;
}

// Chooses between borrowing the internal pattern, borrowing it together with its values, and
// building arrays of its own. Own arrays hold the internal or dense entries first, then Q cone
// diagonals, then P pair entries, each with row <= column.
void buildBarrierHessianPattern(OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed, n = ctx->n;
  const bool dense = h == 2 || h == 3;
  const int64_t nnz = dense ? static_cast<int64_t>(n) * (n + 1) / 2 : ctx->nnzH;
  // The auxiliary cone variables of reformulated L2-norm terms follow with their diagonal
  // (the Hessian of the quadratic form of each term).
  const int32_t Q = ctx->l2ConeVarTotal;
  // Pair terms without a nonzero of their own follow the cone diagonal, in the positions
  // nnzH + hessExtraBase + k that compHessianPositions gave them.
  const int64_t P = appendedPairEntries(ctx);
  // Must come before the pointers are set again: it frees arrays owned from an earlier build,
  // which would otherwise leak, and lets go of borrowed ones without freeing them.
  releaseBarrierHessianPattern(ctx);
  // An internal pattern that is already upper triangular, with nothing appended, is read as is.
  bool upper = !dense && Q == 0 && P == 0 && nnz > 0;
  // Stops at the first entry below the diagonal; a single one forces a copy with swapped indices.
  for (int64_t e = 0; upper && e < nnz; e++) upper = ctx->hessIndexRows[e] <= ctx->hessIndexCols[e];
  ctx->barHessNnz = nnz + Q + P;
  // With nothing to add to them (no pair terms, no cone diagonal), its values are the internal
  // values too, which every Hessian evaluation writes before the barrier reads them.
  if (upper && ctx->numCompPairs == 0 && ctx->numL2Cones == 0 && ctx->hess != nullptr &&
      (h == 1 || h == 7)) {
    // Values are read from the internal Hessian in this case, so the separate array from an
    // earlier build is no longer needed.
    freeDoubleArray(&ctx->barHessVal);
    ctx->barHessRow = ctx->hessIndexRows;
    ctx->barHessCol = ctx->hessIndexCols;
    ctx->barHessPatternShared = 1;
    ctx->barHessValShared = 1;
    return;
  }
  allocDoubleArray(ctx, &ctx->barHessVal, room(nnz + Q + P));
  for (int64_t e = 0; e < nnz + Q + P; e++) ctx->barHessVal[e] = 0.0;
  if (upper) {
    ctx->barHessRow = ctx->hessIndexRows;
    ctx->barHessCol = ctx->hessIndexCols;
    ctx->barHessPatternShared = 1;
    return;
  }
  allocIntArray(ctx, &ctx->barHessRow, room(nnz + Q + P));
  allocIntArray(ctx, &ctx->barHessCol, room(nnz + Q + P));
  int64_t e = 0;
  if (dense) {
    for (int32_t k = 0; k < n; k++)
      for (int32_t j = k; j < n; j++) {
        ctx->barHessRow[e] = k;
        ctx->barHessCol[e] = j;
        ctx->barHessVal[e++] = 0.0;
      }
  } else {
    // Only the indices within an entry are swapped, not the order of entries, so entry e still
    // corresponds to internal Hessian entry e.
    for (; e < nnz; e++) {
      ctx->barHessRow[e] = std::min(ctx->hessIndexRows[e], ctx->hessIndexCols[e]);
      ctx->barHessCol[e] = std::max(ctx->hessIndexRows[e], ctx->hessIndexCols[e]);
      ctx->barHessVal[e] = 0.0;
    }
  }
  for (int32_t a = 0; a < Q; a++, e++) {
    ctx->barHessRow[e] = ctx->barHessCol[e] = ctx->barNumVars - Q + a;
    ctx->barHessVal[e] = 0.0;
  }
  for (int32_t i = 0; i < ctx->numCompPairs && P > 0; i++) {
    const int64_t pos = ctx->compPairHessPos[i];
    // Pairs that share an existing nonzero, or have no position, are skipped; only positions in
    // the appended block are written. With nnz = 10, Q = 3 and P = 2 those are 13 and 14.
    if (pos < nnz + Q || pos >= nnz + Q + P) continue;
    ctx->barHessRow[pos] = std::min(ctx->compVars1[i], ctx->compVars2[i]);
    ctx->barHessCol[pos] = std::max(ctx->compVars1[i], ctx->compVars2[i]);
    ctx->barHessVal[pos] = 0.0;
  }
}

// A borrowed pattern belongs to the internal Hessian, so its pointers are only cleared; freeing
// them would destroy arrays still used there. barHessVal is left alone in both cases.
void releaseBarrierHessianPattern(OBX_context *ctx) {
  ctx->barHessValShared = 0;
  if (ctx->barHessPatternShared) {
    ctx->barHessRow = nullptr;
    ctx->barHessCol = nullptr;
    ctx->barHessPatternShared = 0;
    return;
  }
  freeIntArray(&ctx->barHessRow);
  freeIntArray(&ctx->barHessCol);
}

// Marks the rows to eliminate from the KKT system: slack rows with few entries and all bound rows.
// Equality, cone, L2 and fixed rows stay. It reads barIneqJacNnz and barRowOfCon, so the bounds
// and the Jacobian count must be done first.
void buildEliminatedRows(OBX_context *ctx) {
  const int32_t NE = ctx->barNumEqRows, NS = ctx->barNumSlacks, NL = ctx->lambdaLength;
  const int32_t NC = ctx->barNumRows, nf = ctx->barNumFixed;
  allocIntArray(ctx, &ctx->barElimRow, room(NL));
  allocIntArray(ctx, &ctx->barElimBefore, room(NL));
  int32_t *count = nullptr;
  allocIntArray(ctx, &count, room(NS));
  for (int32_t i = 0; i < NS; i++) count[i] = 0;
  for (int64_t p = 0; p < ctx->nnzJ; p++) {
    const int32_t con = ctx->jacIndexCons[p];
    const int32_t kind = ctx->conType[con];
    // Free and L2 rows are not counted; they keep 0 and so always pass the limit below.
    if (kind >= kKindLower && kind <= kKindRange) count[ctx->barRowOfCon[con] - NE]++;
  }
  const double avg = NS > 0 ? static_cast<double>(ctx->barIneqJacNnz) / NS : 0.0;
  // Rows of up to 100 entries always qualify. Beyond that the limit adapts: 5000 variables and an
  // average of 200 give min(500, 240) = 240, so a row of 250 entries stays.
  const double limit = std::max(100.1, std::min(0.1 * ctx->barNumVars, 1.2 * avg));
  int32_t elim = 0;
  int64_t entries = 0;
  for (int32_t r = 0; r < NL; r++) {
    // Stored before row r itself is judged, so a kept row has index r - barElimBefore[r] among the
    // kept ones. If only row 2 of the first four is eliminated, row 3 becomes 2.
    ctx->barElimBefore[r] = elim;
    bool e = false;
    if (r >= NE && r < NE + NS) {
      e = count[r - NE] <= limit;
      if (e) entries += count[r - NE];
    } else if (r >= NC + nf) {
      // A bound row touches a single variable, so it adds one entry and needs no density test.
      e = true;
      entries++;
    }
    ctx->barElimRow[r] = e ? 1 : 0;
    if (e) elim++;
  }
  freeIntArray(&count);
  ctx->kktElimRows = elim;
  ctx->kktElimNnz = entries;
}
