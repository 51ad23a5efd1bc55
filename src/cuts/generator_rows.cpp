// Column kinds and compressed-row input of the clique and MIR generators.
#include "cuts/generator_rows.h"

#include "ombrix.h"

// The bounds are compared exactly: an integer in [0, 1], or one fixed at 0 or 1, gives 1, while
// one in [0, 2] keeps its type minus one.
int32_t CUTScliqueKind(int32_t varType, double lower, double upper) {
  if (varType == OBX_VARTYPE_BINARY) return 1;
  if (varType == OBX_VARTYPE_INTEGER && lower >= 0.0 && upper <= 1.0) return 1;
  return varType - 1;
}

void CUTScliqueColumnKinds(const OBX_context *master, int32_t *kinds) {
  for (int32_t j = 0; j < master->app_n; ++j) {
    kinds[j] = CUTScliqueKind(master->app_varType[j], master->app_xLoBnds[j],
                              master->app_xUpBnds[j]);
  }
}

void CUTSmirColumnKinds(const OBX_context *master, int32_t *kinds) {
  for (int32_t j = 0; j < master->app_n; ++j) kinds[j] = master->app_varType[j] - 1;
}

int64_t CUTSgeneratorInputNnz(int32_t count, const int32_t *lengths, const double *const *values,
                              const int32_t *marks) {
  int64_t nnz = 0;
  for (int32_t r = 0; r < count; ++r) {
    if (!marks[r]) continue;
    // This test must stay the exact complement of the skip in CUTSfillGeneratorInput, because the
    // output arrays are sized from this count.
    for (int32_t k = 0; k < lengths[r]; ++k) nnz += values[r][k] != 0.0;
  }
  return nnz;
}

// Unmarked rows leave no gap: marks 1, 0, 1 with row values (2, 0, 3), (4), (5) give starts 0, 2
// and lengths 2, 1. No closing entry is written to starts, so a row's end comes from its length.
void CUTSfillGeneratorInput(int32_t count, const int32_t *lengths,
                            const int32_t *const *colIndices, const double *const *values,
                            const double *upBnds, const int32_t *marks, int32_t *starts,
                            int32_t *rowLengths, int32_t *columns, double *coefficients,
                            double *rhs, char *sense) {
  int32_t row = 0, at = 0;
  for (int32_t r = 0; r < count; ++r) {
    if (!marks[r]) continue;
    starts[row] = at;
    for (int32_t k = 0; k < lengths[r]; ++k) {
      if (values[r][k] == 0.0) continue;
      columns[at] = colIndices[r][k];
      coefficients[at] = values[r][k];
      ++at;
    }
    // A marked row whose coefficients are all 0 still takes an output row, with length 0, so the
    // row count stays equal to the number of marks.
    rowLengths[row] = at - starts[row];
    rhs[row] = upBnds[r];
    sense[row] = 'L';
    ++row;
  }
}

// The count in marked must match the nonzero entries of marks, since it sizes the row arrays that
// the fill writes.
int32_t CUTSbuildGeneratorInput(const OBX_context *master, OBX_context *relaxCtx,
                                const CUTSrelaxation *rel, const int32_t *marks, int32_t marked,
                                CUTScutList *list) {
  const int64_t nnz = CUTSgeneratorInputNnz(rel->count, rel->lengths, rel->values, marks);
  // Must come before the allocation and the cast to int32_t, which could not hold a larger count.
  if (nnz > INT32_MAX) return 0;
  const int32_t n = master->app_n;
  CUTSallocCutList(relaxCtx, list, marked, static_cast<int32_t>(nnz), n);
  CUTSfillGeneratorInput(rel->count, rel->lengths, rel->colIndices, rel->values, rel->upBnds,
                         marks, list->starts, list->lengths, list->colIndices, list->values,
                         list->rhs, list->sense);
  for (int32_t j = 0; j < n; ++j) {
    list->colLower[j] = master->app_xLoBnds[j];
    list->colUpper[j] = master->app_xUpBnds[j];
  }
  return 1;
}
