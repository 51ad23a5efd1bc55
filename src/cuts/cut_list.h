// Cut lists: a set of rows or cuts in compressed row form, the shape in which rows and cuts
// travel between the separators, the cut-generator bridge and the pool. The integer form serves
// the zero-half engines. Arrays made by the bridge come from the system allocator; the free
// calls release both kinds.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct CUTScutList {
  int32_t count;        // rows (cuts)
  int32_t nnz;          // coefficients over all rows
  int32_t *lengths;     // count: coefficients of each row
  int32_t *colIndices;  // nnz
  int32_t *starts;      // count: first coefficient of each row
  double *values;       // nnz
  double *rhs;          // count
  char *sense;          // count: 'L' a·x <= rhs, 'G' a·x >= rhs, 'E'
  double *colUpper;     // n (input lists only)
  double *colLower;     // n (input lists only)
};

struct CUTSintCutList {
  int32_t count;
  int32_t nnz;
  int32_t *lengths;
  int32_t *colIndices;
  int32_t *starts;
  int32_t *values;
  int32_t *rhs;
  char *sense;
  int32_t *colUpper;
  int32_t *colLower;
};

// Sets count and nnz and allocates every array (n entries for the column bounds).
void CUTSallocCutList(OBX_context *ctx, CUTScutList *list, int32_t count, int32_t nnz, int32_t n);
void CUTSallocIntCutList(OBX_context *ctx, CUTSintCutList *list, int32_t count, int32_t nnz,
                         int32_t n);
// Every field 0 or NULL (nothing is freed).
void CUTSclearCutList(CUTScutList *list);
void CUTSclearIntCutList(CUTSintCutList *list);
// Frees every array that is set and clears the list.
void CUTSfreeCutList(CUTScutList *list);
void CUTSfreeIntCutList(CUTSintCutList *list);

// Clears a list and releases it when the scope ends, also when an error exit unwinds through it.
class CutListGuard {
 public:
  explicit CutListGuard(CUTScutList *list) : list_(list) { CUTSclearCutList(list_); }
  ~CutListGuard() { CUTSfreeCutList(list_); }
  CutListGuard(const CutListGuard &) = delete;
  CutListGuard &operator=(const CutListGuard &) = delete;

 private:
  CUTScutList *list_;
};

class IntCutListGuard {
 public:
  explicit IntCutListGuard(CUTSintCutList *list) : list_(list) { CUTSclearIntCutList(list_); }
  ~IntCutListGuard() { CUTSfreeIntCutList(list_); }
  IntCutListGuard(const IntCutListGuard &) = delete;
  IntCutListGuard &operator=(const IntCutListGuard &) = delete;

 private:
  CUTSintCutList *list_;
};
