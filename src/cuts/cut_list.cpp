// Allocation and release of cut lists in both value forms.
#include "cuts/cut_list.h"

#include <string.h>

#include "core/memory.h"

namespace {

// Serves both value forms from one pair of templates, with double or int32_t as the value type, so
// a field used here must exist in both structs. Array sizes pass through countOf, which turns a
// negative count into 0 before widening; cast directly, -1 would ask for 2^64 - 1 elements.
uint64_t countOf(int32_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

template <class List, class Value>
void allocList(OBX_context *ctx, List *list, int32_t count, int32_t nnz, int32_t n) {
  // The counts are stored as given: a negative one stays negative here, while its arrays are sized
  // for 0 elements.
  list->count = count;
  list->nnz = nnz;
  allocMemory(ctx, &list->colUpper, checkedByteSize(ctx, countOf(n), sizeof(Value)));
  allocMemory(ctx, &list->colLower, checkedByteSize(ctx, countOf(n), sizeof(Value)));
  allocMemory(ctx, &list->rhs, checkedByteSize(ctx, countOf(count), sizeof(Value)));
  allocMemory(ctx, &list->values, checkedByteSize(ctx, countOf(nnz), sizeof(Value)));
  allocIntArray(ctx, &list->colIndices, countOf(nnz));
  allocIntArray(ctx, &list->starts, countOf(count));
  allocIntArray(ctx, &list->lengths, countOf(count));
  allocCharArray(ctx, &list->sense, countOf(count));
}

template <class List>
void freeList(List *list) {
  freeIntArray(&list->lengths);
  freeIntArray(&list->colIndices);
  freeIntArray(&list->starts);
  freeMemory(&list->values);
  freeMemory(&list->rhs);
  freeCharArray(&list->sense);
  freeMemory(&list->colUpper);
  freeMemory(&list->colLower);
  // Resets the counts along with the pointers, so a list freed early and then again by its guard
  // holds no stale pointer.
  memset(list, 0, sizeof(List));
}

}  // namespace

void CUTSallocCutList(OBX_context *ctx, CUTScutList *list, int32_t count, int32_t nnz, int32_t n) {
  allocList<CUTScutList, double>(ctx, list, count, nnz, n);
}

void CUTSallocIntCutList(OBX_context *ctx, CUTSintCutList *list, int32_t count, int32_t nnz,
                         int32_t n) {
  allocList<CUTSintCutList, int32_t>(ctx, list, count, nnz, n);
}

void CUTSclearCutList(CUTScutList *list) { memset(list, 0, sizeof(CUTScutList)); }
void CUTSclearIntCutList(CUTSintCutList *list) { memset(list, 0, sizeof(CUTSintCutList)); }
void CUTSfreeCutList(CUTScutList *list) { freeList(list); }
void CUTSfreeIntCutList(CUTSintCutList *list) { freeList(list); }
