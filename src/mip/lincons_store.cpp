// The linear-constraint store: creation and growth, appending rows with their records, the
// record list, copying rows out into a subproblem, evaluation and the debug dump.
#include "mip/lincons_store.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "core/memory.h"
#include "core/utilities.h"
#include "linalg/blas.h"
#include "linalg/sparse_products.h"

namespace {

constexpr int32_t kRecordSlots = 100;  // record slots at creation and per growth
constexpr uint64_t kNoKey = ~0ULL;

// Negative counts become 0 here, because a direct cast to unsigned would turn -1 into a huge size.
uint64_t countOf(int64_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

// Room for rows bound entries, doubling so that appending cut after cut stays linear overall.
void ensureRowRoom(MINLPlinCons *store, int64_t rows) {
  // Row numbers are held as int32_t, so a larger total is refused before anything is allocated or
  // written.
  if (rows > INT32_MAX) outOfMemory(store->context);
  if (rows <= store->rowRoom) return;
  // The request wins when doubling is not enough: with room for 10, asking for 11 gives 20, while
  // asking for 50 gives 50.
  const int64_t room = std::max(rows, 2 * store->rowRoom);
  allocDoubleArray(store->context, &store->loBnds, countOf(room));
  allocDoubleArray(store->context, &store->upBnds, countOf(room));
  // Set only after both arrays have grown, so the recorded room never exceeds what either of them
  // holds.
  store->rowRoom = room;
}

// Grows the three coordinate arrays together, because they share the single size nnzRoom. Unlike
// rows, nonzeros are counted in 64 bits and need no int32_t limit.
void ensureNnzRoom(MINLPlinCons *store, int64_t nnz) {
  if (nnz <= store->nnzRoom) return;
  const int64_t room = std::max(nnz, 2 * store->nnzRoom);
  allocIntArray(store->context, &store->rowIdx, countOf(room));
  allocIntArray(store->context, &store->colIdx, countOf(room));
  allocDoubleArray(store->context, &store->values, countOf(room));
  store->nnzRoom = room;
}

double rowActivity(const MINLPlinCons *store, const MINLPlinConsRow *record, const double *x) {
  double act = 0.0;
  // A placeholder record has count -1. Clamping it to 0 makes the loop empty, so its activity is
  // 0.
  for (int64_t k = record->start; k < record->start + std::max(record->count, 0); k++)
    act += store->values[k] * x[store->colIdx[k]];
  return act;
}

// A record is created before its row is appended, so its row number can still equal numRows. The
// range test rejects such a record until MINLPlinConsAppend has supplied the bounds and nonzeros.
bool holdsLiveRow(const MINLPlinCons *store, const MINLPlinConsRow *record) {
  return record && !record->removed && record->row >= 0 && record->row < store->numRows;
}

}  // namespace

// Sets only the context, the problem sizes and the record slots. The row counters, the head and
// the array pointers are expected to be zero already, and the bound and coordinate arrays are
// first allocated when rows arrive.
MINLPlinCons *MINLPlinConsCreate(int32_t n, int32_t m, OBX_context *ctx) {
  MINLPlinCons *store = nullptr;
  allocMemory(ctx, &store, sizeof(MINLPlinCons));
  store->context = ctx;
  store->numVars = n;
  store->numCons = m;
  try {
    allocMemory(ctx, &store->rows, checkedByteSize(ctx, kRecordSlots, sizeof(MINLPlinConsRow)));
  } catch (...) {
    // The caller has no pointer to the store yet, so it must be released here before the exception
    // travels on.
    freeMemory(&store);
    throw;
  }
  store->capacity = kRecordSlots;
  store->growStep = kRecordSlots;
  return store;
}

// Accepts null. The arrays go first because their pointers live inside the store.
void MINLPlinConsFree(MINLPlinCons *store, OBX_context *) {
  if (!store) return;
  freeDoubleArray(&store->loBnds);
  freeDoubleArray(&store->upBnds);
  freeIntArray(&store->rowIdx);
  freeIntArray(&store->colIdx);
  freeDoubleArray(&store->values);
  freeMemory(&store->rows);
  freeMemory(&store);
}

void MINLPlinConsInitRow(MINLPlinConsRow *record, int64_t row, int64_t start, int32_t count,
                         int32_t family) {
  record->row = row;
  record->start = start;
  record->colStart = start;
  record->valStart = start;
  record->count = count;
  record->family = family;
  record->removed = 0;
  // With next and self at -1 the record belongs to no list, and MINLPlinConsListLength returns 0
  // for it until MINLPlinConsLinkHead assigns a slot.
  record->next = -1;
  record->self = -1;
  record->key = kNoKey;
}

int32_t MINLPlinConsLinkHead(MINLPlinCons *store, MINLPlinConsRow **head,
                             MINLPlinConsRow *record) {
  // The old head's slot must be read before *head is overwritten. Links are slot numbers rather
  // than pointers, so they stay valid when the record array moves.
  record->next = *head ? (*head)->self : -1;
  // This sum is the next free slot only while the new record is still uncounted, so the caller
  // raises numLive after linking.
  record->self = store->numRemoved + store->numLive;
  *head = record;
  return record->self;
}

// Call this before MINLPlinConsAppend: the record takes the current numRows and nnz as its row
// number and first nonzero, which is where the append then writes. With 100 slots, the call that
// finds 99 used grows the array first. Growth can move the array, so record pointers obtained
// earlier must not be used afterwards, while slots remain valid.
int32_t MINLPlinConsNewRow(MINLPlinCons *store, int32_t family, int32_t count) {
  const int32_t used = store->numRemoved + store->numLive;
  // One slot always stays free.
  if (used >= store->capacity - 1) {
    const int64_t capacity = static_cast<int64_t>(store->capacity) + store->growStep;
    if (capacity > INT32_MAX) outOfMemory(store->context);
    // The head points into the array about to be reallocated, so its slot is saved and turned back
    // into a pointer afterwards.
    const int32_t headSlot = store->head ? store->head->self : -1;
    allocMemory(store->context, &store->rows,
                checkedByteSize(store->context, countOf(capacity), sizeof(MINLPlinConsRow)));
    store->capacity = static_cast<int32_t>(capacity);
    store->head = headSlot >= 0 ? &store->rows[headSlot] : nullptr;
  }
  MINLPlinConsRow *record = &store->rows[used];
  MINLPlinConsInitRow(record, store->numRows, store->nnz, count, family);
  MINLPlinConsLinkHead(store, &store->head, record);
  store->numLive++;
  return used;
}

int32_t MINLPlinConsNewEmptyRow(MINLPlinCons *store) { return MINLPlinConsNewRow(store, 0, -1); }

// Negative k or z counts as 0. The caller's row indices are local to the batch: with 5 rows held,
// indices 0 and 1 are stored as 5 and 6. No record is created here.
void MINLPlinConsAppend(int32_t k, const double *lo, const double *up, int64_t z,
                        const int32_t *rowIdx, const int32_t *colIdx, const double *values,
                        MINLPlinCons *store) {
  const int32_t rows = std::max(k, 0);
  const int64_t nnz = std::max<int64_t>(z, 0);
  if (rows > 0) ensureRowRoom(store, static_cast<int64_t>(store->numRows) + rows);
  if (nnz > 0) ensureNnzRoom(store, store->nnz + nnz);
  for (int32_t r = 0; r < rows; r++) {
    store->loBnds[store->numRows + r] = lo[r];
    store->upBnds[store->numRows + r] = up[r];
  }
  for (int64_t j = 0; j < nnz; j++) {
    store->rowIdx[store->nnz + j] = rowIdx[j] + store->numRows;
    store->colIdx[store->nnz + j] = colIdx[j];
    store->values[store->nnz + j] = values[j];
  }
  // The counters move last, because both loops above use the old values as their write offsets.
  store->numRows += rows;
  store->nnz += nnz;
}

// An unused slot is ignored. The key is hashed from the caller's arrays, not from the stored
// nonzeros, so these must describe the same row.
void MINLPlinConsSetRowKey(MINLPlinCons *store, int32_t slot, int32_t count,
                           const int32_t *colIdx, const double *values) {
  if (slot < 0 || slot >= MINLPlinConsNumRows(store)) return;
  store->rows[slot].key = static_cast<uint64_t>(hashRow(count, colIdx, values));
}

// Writes from index 0 over the old content and sets the counters instead of adding to them;
// allocated room never shrinks. With offset 3, a caller's row 4 becomes row 1. Existing records
// keep their old row numbers and starts.
void MINLPlinConsReplaceRows(int32_t k, int32_t offset, const double *lo, const double *up,
                             int64_t z, const int32_t *rowIdx, const int32_t *colIdx,
                             const double *values, MINLPlinCons *store) {
  const int32_t rows = std::max(k, 0);
  const int64_t nnz = std::max<int64_t>(z, 0);
  ensureRowRoom(store, rows);
  ensureNnzRoom(store, nnz);
  for (int32_t r = 0; r < rows; r++) {
    store->loBnds[r] = lo[r];
    store->upBnds[r] = up[r];
  }
  for (int64_t j = 0; j < nnz; j++) {
    store->rowIdx[j] = rowIdx[j] - offset;
    store->colIdx[j] = colIdx[j];
    store->values[j] = values[j];
  }
  store->numRows = rows;
  store->nnz = nnz;
}

// Writes structure and bounds but no values, which come from MINLPlinConsCopyValues. With
// rowOffset 4, stored row 2 becomes row 6 of the target. The target arrays must already have room
// for all rows and nonzeros.
void MINLPlinConsWriteRows(const MINLPlinCons *store, int32_t rowOffset, int64_t nzOffset,
                           int32_t *types, double *lo, double *up, int32_t *rowIdx,
                           int32_t *colIdx) {
  for (int32_t r = 0; r < store->numRows; r++) {
    types[rowOffset + r] = 1;
    lo[rowOffset + r] = store->loBnds[r];
    up[rowOffset + r] = store->upBnds[r];
  }
  for (int64_t k = 0; k < store->nnz; k++) {
    rowIdx[nzOffset + k] = store->rowIdx[k] + rowOffset;
    colIdx[nzOffset + k] = store->colIdx[k];
  }
}

// Keeps the nonzero order of MINLPlinConsWriteRows, so the same offset lines each value up with
// its coordinates.
void MINLPlinConsCopyValues(const MINLPlinCons *store, int64_t offset, double *out) {
  std::copy_n(store->values, store->nnz, out + offset);
}

// The slot is not range-checked, so it must be a used one. Removed records work too, because
// removal leaves the nonzeros in place; this supplies the values that MINLPlinConsExtractRow does
// not write.
void MINLPlinConsCopyRowValues(const MINLPlinCons *store, int32_t slot, int64_t offset,
                               double *out) {
  const MINLPlinConsRow *record = &store->rows[slot];
  blasDcopy(store->context, record->count, store->values + record->valStart, 1, out + offset, 1);
}

void MINLPlinConsEvaluate(const MINLPlinCons *store, const double *x, double *out) {
  cooMatVec(store->context, 0, store->numVars, store->numRows, store->nnz, store->values,
            store->rowIdx, store->colIdx, x, out);
}

int32_t MINLPlinConsNumCons(const MINLPlinCons *store) { return store->numRows; }
int64_t MINLPlinConsNumNonzeros(const MINLPlinCons *store) { return store->nnz; }
int32_t MINLPlinConsNumRows(const MINLPlinCons *store) {
  return store->numRemoved + store->numLive;
}

MINLPlinConsRow *MINLPlinConsGetRow(const MINLPlinCons *store, int32_t slot) {
  if (slot < 0 || slot >= MINLPlinConsNumRows(store)) return nullptr;
  return &store->rows[slot];
}

int32_t *MINLPlinConsColIndices(const MINLPlinCons *store) { return store->colIdx; }
double *MINLPlinConsValues(const MINLPlinCons *store) { return store->values; }
double *MINLPlinConsLoBnds(const MINLPlinCons *store) { return store->loBnds; }
double *MINLPlinConsUpBnds(const MINLPlinCons *store) { return store->upBnds; }
MINLPlinConsRow *MINLPlinConsHead(const MINLPlinCons *store) { return store->head; }

// Searches the list by row number, not by slot. Only the record is unlinked: bounds and nonzeros
// stay in the arrays, so no other row is renumbered. For a list 3, 2, 1, removing the record in
// slot 2 makes slot 3 point to slot 1.
int32_t MINLPlinConsRemoveRow(MINLPlinCons *store, int64_t row) {
  MINLPlinConsRow *prev = nullptr;
  for (MINLPlinConsRow *record = store->head; record;
       prev = record, record = record->next >= 0 ? &store->rows[record->next] : nullptr) {
    if (record->row != row) continue;
    if (prev) {
      prev->next = record->next;
    } else {
      store->head = record->next >= 0 ? &store->rows[record->next] : nullptr;
    }
    record->removed = 1;
    // One counter rises as the other falls, so their sum, the next free slot, does not change and
    // no used slot is handed out again.
    store->numRemoved++;
    store->numLive--;
    store->removedTotal++;
    return 0;
  }
  return -1;
}

int32_t MINLPlinConsExtractRow(MINLPlinCons *store, int32_t slot, int32_t target,
                               int64_t nzOffset, int32_t *types, double *lo, double *up,
                               int32_t *rowIdx, int32_t *colIdx) {
  const MINLPlinConsRow *record = MINLPlinConsGetRow(store, slot);
  // Tested before any write, so a refused slot leaves the output arrays untouched.
  if (!holdsLiveRow(store, record)) return -1;
  types[target] = 1;
  lo[target] = store->loBnds[record->row];
  up[target] = store->upBnds[record->row];
  for (int32_t k = 0; k < record->count; k++) {
    rowIdx[nzOffset + k] = target;
    colIdx[nzOffset + k] = store->colIdx[record->colStart + k];
  }
  return MINLPlinConsRemoveRow(store, record->row);
}

double MINLPlinConsRowViolation(const MINLPlinCons *store, const MINLPlinConsRow *record,
                                const double *x, double B) {
  // The largest double stands for a record without a usable row, for example one whose row has not
  // been appended yet; a row with no finite bound gets the same result below.
  if (record->row < 0 || record->row >= store->numRows) return DBL_MAX;
  const double act = rowActivity(store, record, x);
  const double l = store->loBnds[record->row];
  const double u = store->upBnds[record->row];
  // A finite lower bound takes precedence even if the upper one is finite too. The distance is
  // absolute: with l = 1, activities 3 and -1 both give 2.
  if (l > -B) return fabs(act - l);
  if (u < B) return fabs(act - u);
  return DBL_MAX;
}

int32_t MINLPlinConsListLength(const MINLPlinCons *store, const MINLPlinConsRow *record) {
  if (!record || record->self == -1) return 0;
  // The given record counts as the first, so starting in the middle of the list counts only it and
  // the older ones.
  int32_t length = 1;
  for (int32_t slot = record->next; slot >= 0; slot = store->rows[slot].next) length++;
  return length;
}

void MINLPlinConsDump(FILE *file, const MINLPlinCons *store, const char *title) {
  const double B = store->context->bndrange;
  fprintf(file, "--- BEGIN DUMP of MINLP linear constraints -----------\n");
  if (title && title[0]) fprintf(file, "%s\n", title);
  fprintf(file, "  Number of variables   = %d\n", store->numVars);
  fprintf(file, "  Number of constraints = %d\n", store->numRows);
  for (int32_t r = 0; r < store->numRows; r++) {
    const double l = store->loBnds[r];
    const double u = store->upBnds[r];
    const long long row = r;
    if (l > -B && u < B) {
      fprintf(file, "  %24.16e <= c[%lld] <= %24.16e\n", l, row, u);
    } else if (l > -B) {
      fprintf(file, "  %24.16e <= c[%lld]\n", l, row);
    } else {
      fprintf(file, "                              c[%lld] <= %24.16e\n", row, u);
    }
  }
  fprintf(file, "  Number of nonzeroes = %lld\n", static_cast<long long>(store->nnz));
  for (int64_t k = 0; k < store->nnz; k++)
    fprintf(file, "  jac[%4d,%4d] = %24.16e\n", store->rowIdx[k], store->colIdx[k],
            store->values[k]);
  fprintf(file, "---   END DUMP of MINLP linear constraints -----------\n");
  fflush(file);
}
