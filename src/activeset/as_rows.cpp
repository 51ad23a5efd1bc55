// Row layout of the active set: maps, values, the column-ordered row Jacobian and the
// multiplier conversions between rows and constraints.
#include "activeset/as_rows.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace {

// Translates constraints into one-sided rows and row multipliers back into constraint multipliers.
// buildRowMaps fixes the row numbers, and constraintRowValues walks the kinds in the same order to
// fill the values. rowJacobianPattern counts entries and sets the column starts, which
// assembleRowJacobian then relies on to place values without checking for room. The signs must
// agree throughout: an upper row is up - c, so its Jacobian entries are negated and its multiplier
// keeps its sign on conversion, while that of a lower row flips.
void reportBadKind(OBX_context *ctx, int32_t con, int32_t kind) {
  if (ctx->debug == 1) logPrintf(ctx, "Bad value for conType[%d]=%d\n", con, kind);
}

// Rows of the pairs are the last numCompPairs rows.
int32_t firstPairRow(const OBX_context *ctx, int32_t rows) {
  // With 10 rows and 2 pairs the pairs take 0-based rows 8 and 9; a negative pair count is treated
  // as none.
  return rows - std::max(ctx->numCompPairs, 0);
}

}  // namespace

void buildRowMaps(OBX_context *ctx, int32_t m, int32_t rows, int32_t numEq, const int32_t *kinds,
                  int32_t *conRow, int32_t *rowCon) {
  std::fill(rowCon, rowCon + rows, -1);
  int32_t e = 0;
  int32_t k = 0;
  // With numEq = 1 and kinds equal, range, upper, the range gets 0-based rows 1 and 2 and the
  // upper bound row 3, so conRow is 1, 2, 4 and rowCon is 0, 1, 1, 2.
  for (int32_t i = 0; i < m; i++) {
    int32_t first = -1;
    int32_t count = 0;
    switch (kinds[i]) {
      case kConEqual: first = e++; count = 1; break;
      case kConLower:
      case kConUpper: first = numEq + k; k += 1; count = 1; break;
      case kConRange: first = numEq + k; k += 2; count = 2; break;
      default: reportBadKind(ctx, i, kinds[i]); break;
    }
    conRow[i] = first + 1;
    // The test r >= 0 skips unknown kinds, and r < rows keeps a layout larger than the array from
    // writing past its end.
    for (int32_t r = first; r >= 0 && r < first + count && r < rows; r++) rowCon[r] = i;
  }
}

int32_t constraintRowValues(OBX_context *ctx, int32_t rows, int32_t m, int32_t numEq,
                            const double *c, const double *cLo, const double *cUp,
                            const int32_t *kinds, double *rowVals, const double *x) {
  int32_t lastBad = -1;
  int32_t e = 0;
  // Inequality rows start right after the equalities, so numEq must equal the number of kConEqual
  // kinds, or the two groups overlap or leave a gap. An unknown kind takes no row, as in
  // buildRowMaps.
  int32_t k = numEq;
  for (int32_t i = 0; i < m; i++) {
    // A bad value is only noted; its row is still written and the loop goes on.
    if (!std::isfinite(c[i])) lastBad = i;
    switch (kinds[i]) {
      case kConEqual: rowVals[e++] = c[i] - cLo[i]; break;
      case kConLower: rowVals[k++] = c[i] - cLo[i]; break;
      case kConUpper: rowVals[k++] = cUp[i] - c[i]; break;
      case kConRange:
        rowVals[k++] = c[i] - cLo[i];
        rowVals[k++] = cUp[i] - c[i];
        break;
      default: reportBadKind(ctx, i, kinds[i]); break;
    }
  }
  if (ctx->numCompPairs > 0) {
    // The row value is -x_a x_b, so values 2 and 3 give -6, a violation of 6, and a zero in either
    // variable gives a row that just holds.
    const int32_t f = firstPairRow(ctx, rows);
    for (int32_t p = 0; p < ctx->numCompPairs; p++)
      rowVals[f + p] = -x[ctx->compVars1[p]] * x[ctx->compVars2[p]];
  }
  return lastBad;
}

int64_t rowJacobianPattern(OBX_context *ctx, int32_t n, int32_t m, int32_t rows, int64_t nnzJ,
                           const int32_t *jacVars, const int32_t *jacCons, const int32_t *kinds,
                           const int32_t *conRow, int32_t *colCounts, int32_t *rowCounts,
                           int64_t *colStarts) {
  std::fill(colCounts, colCounts + n, 0);
  std::fill(rowCounts, rowCounts + rows, 0);
  for (int64_t k = 0; k < nnzJ; k++) {
    const int32_t i = jacCons[k];
    const int32_t j = jacVars[k];
    // assembleRowJacobian must skip exactly the same entries, otherwise its fill would run into
    // the next column or leave holes.
    if (i < 0 || i >= m || j < 0 || j >= n || conRow[i] <= 0) continue;
    const int32_t r = conRow[i] - 1;
    const int32_t copies = kinds[i] == kConRange ? 2 : 1;
    colCounts[j] += copies;
    for (int32_t t = 0; t < copies; t++) rowCounts[r + t]++;
  }
  for (int32_t p = 0; p < ctx->numCompPairs; p++) {
    colCounts[ctx->compVars1[p]]++;
    colCounts[ctx->compVars2[p]]++;
  }
  // Running sums of the counts: counts 2, 0, 3 give starts 1, 3, 3, 6 and a return value of 5. An
  // empty column has the same start as the next one.
  colStarts[0] = 1;
  for (int32_t j = 0; j < n; j++) colStarts[j + 1] = colStarts[j] + colCounts[j];
  return colStarts[n] - 1;
}

int32_t assembleRowJacobian(OBX_context *ctx, int32_t n, int32_t m, int32_t rows, int64_t nnzJ,
                            const double *jacVals, const int32_t *jacVars, const int32_t *jacCons,
                            const double *grad, const int32_t *kinds, const int32_t *conRow,
                            const int64_t *colStarts, int32_t *colFill, int32_t *outRows,
                            int32_t *outCols, double *outVals, double *gradCopy, double *gradMax,
                            int32_t outlev, const double *x) {
  // colFill is the write cursor of each column and has to start from zero at every assembly.
  std::fill(colFill, colFill + n, 0);
  double largest = 0.0;
  for (int32_t j = 0; j < n; j++) {
    if (!std::isfinite(grad[j])) {
      if (outlev >= 1) {
        logPrintf(ctx, "\nERROR: Objective gradient undefined at current point.\n");
        logPrintf(ctx, "       No further progress can be made.\n");
      }
      // An early return leaves the outputs partly written and *gradMax untouched, so none of them
      // may be used after -502.
      return -502;
    }
    gradCopy[j] = grad[j];
    largest = std::max(largest, std::fabs(grad[j]));
  }
  for (int64_t k = 0; k < nnzJ; k++) {
    const int32_t i = jacCons[k];
    const int32_t j = jacVars[k];
    if (i < 0 || i >= m || j < 0 || j >= n || conRow[i] <= 0) continue;
    const double v = jacVals[k];
    if (!std::isfinite(v)) {
      if (outlev >= 1) {
        logPrintf(ctx, "\nERROR: Jacobian undefined at current point.\n");
        logPrintf(ctx, "       No further progress can be made.\n");
      }
      return -502;
    }
    // Turns the 1-based start into a 0-based position: start 3 with one entry already placed gives
    // position 3.
    const int64_t pos = colStarts[j] - 1 + colFill[j];
    const int32_t r = conRow[i];
    outRows[pos] = r;
    outCols[pos] = j + 1;
    outVals[pos] = kinds[i] == kConUpper ? -v : v;
    // The second row of a range gets the negated entry directly behind the first, using up the two
    // places counted for it in rowJacobianPattern.
    if (kinds[i] == kConRange) {
      outRows[pos + 1] = r + 1;
      outCols[pos + 1] = j + 1;
      outVals[pos + 1] = -v;
      colFill[j] += 2;
    } else {
      colFill[j] += 1;
    }
  }
  // The derivatives of -x_a x_b are -x_b and -x_a, so values 2 and 3 give entries -3 and -2. They
  // follow the constraint entries of their columns because the cursors have already moved past
  // those.
  const int32_t f = firstPairRow(ctx, rows);
  for (int32_t p = 0; p < ctx->numCompPairs; p++) {
    const int32_t a = ctx->compVars1[p];
    const int32_t b = ctx->compVars2[p];
    const int64_t pa = colStarts[a] - 1 + colFill[a]++;
    outRows[pa] = f + p + 1;
    outCols[pa] = a + 1;
    outVals[pa] = -x[b];
    const int64_t pb = colStarts[b] - 1 + colFill[b]++;
    outRows[pb] = f + p + 1;
    outCols[pb] = b + 1;
    outVals[pb] = -x[a];
  }
  *gradMax = largest;
  return 0;
}

void rowToConstraintMultipliers(OBX_context *ctx, const double *x, int32_t penaltyFlag, int32_t n,
                                int32_t rows, int32_t m, double nu, const double *y,
                                const int32_t *conRow, const int32_t *kinds,
                                const int32_t *violMarks, const int32_t *bndMarks,
                                const double *rowDuals, const double *reducedCosts,
                                double *lambda, double *plain, double *lpDuals) {
  std::fill(lambda, lambda + m, 0.0);
  std::fill(plain, plain + m, 0.0);
  std::fill(lpDuals, lpDuals + m, 0.0);
  for (int32_t i = 0; i < m; i++) {
    const int32_t r = conRow[i] - 1;
    if (r < 0) {
      if (ctx->debug == 1) logPrintf(ctx, "Bad value for conType\n");
      continue;
    }
    const int32_t v = violMarks[r];
    const double d = rowDuals != nullptr ? rowDuals[r] : 0.0;
    double penal = 0.0;
    bool marked = false;
    switch (kinds[i]) {
      // An equality can be violated on either side, so the mark carries a sign that decides
      // between nu and -nu.
      case kConEqual:
        marked = v == 1 || v == -1;
        penal = v == 1 ? nu : -nu;
        plain[i] = -y[r];
        lpDuals[i] = -d;
        break;
      // A multiplier y = 3 becomes -3. An LP dual of 2 becomes -2, while one of -0.5 would turn
      // positive and is cut to 0.
      case kConLower:
        marked = v == 1;
        penal = -nu;
        plain[i] = -y[r];
        lpDuals[i] = std::min(0.0, -d);
        break;
      case kConUpper:
        marked = v == 1;
        penal = nu;
        plain[i] = y[r];
        lpDuals[i] = std::max(0.0, d);
        break;
      // The two sides are netted, so y = 0 and 4 give 4. No sign is cut off since either side may
      // be active, and if both rows are marked the lower one decides the penalty.
      case kConRange: {
        const int32_t v2 = violMarks[r + 1];
        marked = v == 1 || v2 == 1;
        penal = v == 1 ? -nu : nu;
        plain[i] = y[r + 1] - y[r];
        lpDuals[i] = (rowDuals != nullptr ? rowDuals[r + 1] : 0.0) - d;
        break;
      }
      default:
        if (ctx->debug == 1) logPrintf(ctx, "Bad value for conType\n");
        continue;
    }
    lambda[i] = marked ? (penaltyFlag == 1 ? penal : 0.0) : plain[i];
  }
  // Bound multipliers follow the rows in y and the constraints in the outputs. The sign of the
  // mark picks the bound; only marks of magnitude 1 have the sign of the LP dual restricted.
  for (int32_t j = 0; j < n; j++) {
    const int32_t w = bndMarks[j];
    const double yb = y[rows + j];
    const double z = reducedCosts != nullptr ? reducedCosts[j] : 0.0;
    double *lam = lambda + m + j;
    double *pl = plain + m + j;
    double *dual = lpDuals + m + j;
    if (w < 0) {
      *lam = *pl = -yb;
      *dual = w == -1 ? std::min(0.0, -z) : -z;
    } else if (w > 0) {
      *lam = *pl = yb;
      *dual = w == 1 ? std::max(0.0, -z) : -z;
    } else {
      *lam = *pl = 0.0;
      const int32_t type = ctx->varBndType != nullptr ? ctx->varBndType[j] : 0;
      // Off its bounds a variable has zero multipliers, but its LP dual is still converted,
      // keeping only the sign its bound type allows. Without varBndType it is 0.
      switch (type) {
        case 0: *dual = 0.0; break;
        case 1: *dual = std::min(0.0, -z); break;
        case 2: *dual = std::max(0.0, -z); break;
        // With two bounds the nearer one sets the sign, the lower on a tie. For x = 1 in [0, 4]
        // the lower is nearer, so z = 2 gives -2 and z = -2 gives 0.
        case 3: {
          const bool nearLower = x[j] - ctx->xLoBnds[j] <= ctx->xUpBnds[j] - x[j];
          *dual = nearLower ? std::min(0.0, -z) : std::max(0.0, -z);
          break;
        }
        default: *dual = -z; break;
      }
    }
  }
}

void constraintToRowMultipliers(OBX_context *ctx, int32_t m, const int32_t *kinds,
                                const int32_t *conRow, const double *conLambda, double *y) {
  // Only constraint rows are written; entries of y for pair rows and variable bounds keep their
  // values.
  for (int32_t i = 0; i < m; i++) {
    const int32_t r = conRow[i] - 1;
    switch (kinds[i]) {
      case kConEqual:
      case kConLower: y[r] = -conLambda[i]; break;
      case kConUpper: y[r] = conLambda[i]; break;
      case kConRange:
        // Splitting in halves makes the conversion reversible: 6 becomes -3 and 3, and
        // rowToConstraintMultipliers forms 3 - (-3) = 6 again.
        y[r] = -conLambda[i] / 2;
        y[r + 1] = conLambda[i] / 2;
        break;
      default:
        if (ctx->debug == 1) logPrintf(ctx, "Bad value for oc->conType[%d]=%d\n", i, kinds[i]);
        break;
    }
  }
}
