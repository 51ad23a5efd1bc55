// The linear-constraint store: rows l <= a·x <= u over the problem's variables in coordinate
// form, plus a record per row added one by one (cut family, hash key), kept in a list from the
// newest to the oldest live record. It holds the root cuts of a mixed-integer solve (which the
// node builders, the node callbacks and the tree search read back) and the HQG master rows.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct MINLPlinConsRow {
  int64_t row;       // the row's number in the store (index into the bound arrays)
  int64_t start;     // first nonzero of the row in the coordinate arrays
  int64_t colStart;  // first column index (equal to start)
  int64_t valStart;  // first value (equal to start)
  int32_t count;     // nonzeros; -1 for an empty placeholder record
  int32_t family;    // CutFamily, 0 none
  int32_t removed;   // 1 once taken out of the list
  int32_t next;      // slot of the next older live record, -1 at the end
  int32_t self;      // the record's own slot
  uint64_t key;      // hashRow of the row; all ones until set
};

struct MINLPlinCons {
  OBX_context *context;   // allocates; gives the infinite-bound value
  int32_t numCons;        // m of the problem at creation
  int32_t numVars;        // n of the problem
  int32_t numRows;        // rows held
  int64_t nnz;            // nonzeros held
  double *loBnds;         // numRows; beyond option bndrange means no bound
  double *upBnds;
  int32_t *rowIdx;        // nnz: row of each nonzero, in store numbering
  int32_t *colIdx;        // nnz
  double *values;         // nnz
  MINLPlinConsRow *rows;  // capacity record slots
  MINLPlinConsRow *head;  // newest live record, NULL when the list is empty
  int32_t capacity;       // record slots allocated
  int32_t growStep;       // slots added when full
  int32_t numRemoved;     // records marked removed (their slots stay used)
  int32_t numLive;        // records in the list
  int32_t removedTotal;   // removals since creation
  int64_t rowRoom;        // entries allocated in the bound arrays
  int64_t nnzRoom;        // entries allocated in the coordinate arrays
};

MINLPlinCons *MINLPlinConsCreate(int32_t n, int32_t m, OBX_context *ctx);
void MINLPlinConsFree(MINLPlinCons *store, OBX_context *ctx);

// Appends a record for the next row (its nonzeros will start at the current nnz) and returns
// its slot.
int32_t MINLPlinConsNewRow(MINLPlinCons *store, int32_t family, int32_t count);
int32_t MINLPlinConsNewEmptyRow(MINLPlinCons *store);
// Appends k rows and z nonzeros; rowIdx counts from the first new row.
void MINLPlinConsAppend(int32_t k, const double *lo, const double *up, int64_t z,
                        const int32_t *rowIdx, const int32_t *colIdx, const double *values,
                        MINLPlinCons *store);
void MINLPlinConsSetRowKey(MINLPlinCons *store, int32_t slot, int32_t count,
                           const int32_t *colIdx, const double *values);
// Makes the k rows and z nonzeros the whole content, storing each row index minus offset; the
// records are not touched.
void MINLPlinConsReplaceRows(int32_t k, int32_t offset, const double *lo, const double *up,
                             int64_t z, const int32_t *rowIdx, const int32_t *colIdx,
                             const double *values, MINLPlinCons *store);

// Writes every row into another problem's arrays: type 1 and bounds at rowOffset + r,
// coordinates at nzOffset + k with the row indices shifted by rowOffset.
void MINLPlinConsWriteRows(const MINLPlinCons *store, int32_t rowOffset, int64_t nzOffset,
                           int32_t *types, double *lo, double *up, int32_t *rowIdx,
                           int32_t *colIdx);
void MINLPlinConsCopyValues(const MINLPlinCons *store, int64_t offset, double *out);
void MINLPlinConsCopyRowValues(const MINLPlinCons *store, int32_t slot, int64_t offset,
                               double *out);
// out[r] = a_r·x for every row.
void MINLPlinConsEvaluate(const MINLPlinCons *store, const double *x, double *out);

int32_t MINLPlinConsNumCons(const MINLPlinCons *store);
int64_t MINLPlinConsNumNonzeros(const MINLPlinCons *store);
// Record slots used, removed ones included.
int32_t MINLPlinConsNumRows(const MINLPlinCons *store);
// The record in slot, NULL outside the used slots.
MINLPlinConsRow *MINLPlinConsGetRow(const MINLPlinCons *store, int32_t slot);
int32_t *MINLPlinConsColIndices(const MINLPlinCons *store);
double *MINLPlinConsValues(const MINLPlinCons *store);
double *MINLPlinConsLoBnds(const MINLPlinCons *store);
double *MINLPlinConsUpBnds(const MINLPlinCons *store);
MINLPlinConsRow *MINLPlinConsHead(const MINLPlinCons *store);

// Record accessors.
inline int64_t MINLPlinConsRowGetRow(const MINLPlinConsRow *r) { return r->row; }
inline void MINLPlinConsRowSetRow(MINLPlinConsRow *r, int64_t row) { r->row = row; }
inline int64_t MINLPlinConsRowGetStart(const MINLPlinConsRow *r) { return r->start; }
inline int64_t MINLPlinConsRowGetColStart(const MINLPlinConsRow *r) { return r->colStart; }
inline int64_t MINLPlinConsRowGetValStart(const MINLPlinConsRow *r) { return r->valStart; }
inline int32_t MINLPlinConsRowGetCount(const MINLPlinConsRow *r) { return r->count; }
inline int32_t MINLPlinConsRowGetFamily(const MINLPlinConsRow *r) { return r->family; }
inline int32_t MINLPlinConsRowIsRemoved(const MINLPlinConsRow *r) { return r->removed; }
inline int32_t MINLPlinConsRowGetNext(const MINLPlinConsRow *r) { return r->next; }
inline int32_t MINLPlinConsRowGetSelf(const MINLPlinConsRow *r) { return r->self; }
inline uint64_t MINLPlinConsRowGetKey(const MINLPlinConsRow *r) { return r->key; }

// Takes the live record of row out of the list and marks it removed; 0, or -1 when no live
// record describes that row.
int32_t MINLPlinConsRemoveRow(MINLPlinCons *store, int64_t row);
// Writes the row of the record in slot as row target (type 1, bounds, coordinates at nzOffset),
// then removes it as MINLPlinConsRemoveRow does; 0, or -1 for a slot that holds no live record.
int32_t MINLPlinConsExtractRow(MINLPlinCons *store, int32_t slot, int32_t target,
                               int64_t nzOffset, int32_t *types, double *lo, double *up,
                               int32_t *rowIdx, int32_t *colIdx);
// |a·x - l| when l is finite (> -B); else |a·x - u| when u < B; else the largest double.
double MINLPlinConsRowViolation(const MINLPlinCons *store, const MINLPlinConsRow *record,
                                const double *x, double B);
// Records from record to the end of the list; 0 for NULL or a record without a slot.
int32_t MINLPlinConsListLength(const MINLPlinCons *store, const MINLPlinConsRow *record);
// Puts record at the front of the list that *head starts (next = the old head's slot, self =
// the next free slot) and returns its slot.
int32_t MINLPlinConsLinkHead(MINLPlinCons *store, MINLPlinConsRow **head,
                             MINLPlinConsRow *record);
// start = colStart = valStart = start, row, count, family; not removed, unlinked, key all ones.
void MINLPlinConsInitRow(MINLPlinConsRow *record, int64_t row, int64_t start, int32_t count,
                         int32_t family);

void MINLPlinConsDump(FILE *file, const MINLPlinCons *store, const char *title);
