// The cut pool: cutting planes lo <= a·x <= up over the user's variables, appended and never
// removed, with a chained hash table on the row key so that a caller can find a stored cut equal
// to a candidate before adding it. Every array comes from the memory helpers of the pool's
// context, whose error exit takes an allocation failure.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "cuts/cut_codes.h"

struct MINLPnode;

// One entry of a hash chain; a bucket head with cut -1 and no next entry is empty.
struct CUTSbucket {
  int32_t cut;
  CUTSbucket *next;
};

struct CUTSpool {
  OBX_context *context;  // allocates every array; its error exit takes a failure
  MINLPnode *owner;      // node owning the pool, or NULL
  int32_t kind;          // CutPoolKind
  int32_t numCuts;       // cut slots reserved
  int32_t numGlobal;     // poolSetScope calls with scope 2
  int32_t numLocal;      // poolSetScope calls with scope 1
  int64_t nnzStored;     // coefficients stored over all cuts
  int32_t capacity;      // cut slots of the per-cut arrays
  int32_t maxCutNnz;     // n of the context at creation
  int64_t nnzNext;       // where the next cut's coefficients go (equals nnzStored)
  int64_t nnzRoom;       // coefficient slots of colIndices and values, grown by use
  int32_t *order;        // cut indices in pool order (creation order until sorted)
  int32_t *position;     // inverse of order
  int32_t *colIndices;   // nnzRoom
  int64_t *starts;       // capacity + 1: cut i holds starts[i] .. starts[i+1]-1
  int32_t *violated;     // by position after a sort: 1 satisfied, -1 violated, 0 before
  uint64_t *hashKey;     // all bits set until the cut is keyed
  int32_t *family;       // CutFamily
  int32_t *scope;        // CutScope
  int32_t *status;       // 2 once the slot is reserved
  double *values;        // nnzRoom
  double *loBnds;
  double *upBnds;
  double *score;         // by position after a sort: distance / norm at the sorted point
  int32_t hashSize;      // buckets in use
  int32_t cutsPerSlot;   // cut slots per bucket at creation
  CUTSbucket *buckets;   // hashSize chain heads
  int32_t scratchSize;   // n of the context at creation
  double *scratch;       // dense row of poolIsSameCut, all zero between calls
};

int32_t poolCutsPerSlot();
int32_t poolDefaultSize();

// size is cut to 1 .. poolDefaultSize(): hashSize = size buckets, capacity = 10 x size cuts.
CUTSpool *poolCreate(OBX_context *ctx, MINLPnode *owner, int32_t kind, int32_t size);
void poolInit(OBX_context *ctx, CUTSpool *pool, MINLPnode *owner, int32_t kind, int32_t size);
// Frees every array and chain entry of the pool; the record itself stays the caller's.
void poolFree(CUTSpool *pool);
// Frees the pool made by poolCreate (arrays and record) and sets *pool to NULL; NULL is ignored.
void poolDestroy(CUTSpool **pool);
void poolRehash(CUTSpool *pool, int32_t newSize);
void poolFreeHashTable(CUTSpool *pool);

// Reserve the next slot (growing by steps of 1000 cuts and 100 buckets when full); 0, or -1 for
// a NULL pool (index not written).
int32_t poolNewCut(CUTSpool *pool, int32_t *index);
int32_t poolNewCuts(CUTSpool *pool, int32_t count, int32_t *indices);
// Reserve a slot, key it and chain it into the bucket of key.
int32_t poolInsertKey(CUTSpool *pool, int32_t *index, uint64_t key);
void poolChainAppend(CUTSpool *pool, CUTSbucket *head, int32_t cut);
// Stores the coefficients and bounds of the slot reserved last and keys it by hashRow; 0, or -1
// (nothing stored) for an index that is not a reserved slot or a negative count.
int32_t poolSetCut(CUTSpool *pool, int32_t nnz, int32_t index, const int32_t *colIndices,
                   const double *values, double lo, double up);
void poolSetScope(CUTSpool *pool, int32_t index, int32_t scope);
void poolSetFamily(CUTSpool *pool, int32_t index, int32_t family);
void poolSetHashKey(CUTSpool *pool, int32_t index, uint64_t key);
void poolSetUpBnd(CUTSpool *pool, int32_t index, double up);
void poolDropLastCut(CUTSpool *pool);

// Duplicate detection.
int32_t poolHasKey(const CUTSpool *pool, uint64_t key);
// The cuts chained in the bucket of key, head first; NULL and count 0 for an empty bucket.
// The array comes from allocIntArray of the pool's context; the caller frees it.
int32_t *poolBucketCuts(const CUTSpool *pool, uint64_t key, int32_t *count);
int32_t poolSameBound(double a, double b, double infinity);
int32_t poolIsSameCut(CUTSpool *pool, OBX_context *ctx, int32_t n, int32_t candNnz,
                      int32_t storedNnz, const int32_t *candCols, double candUp, double storedUp,
                      double candLo, double storedLo, double infinity, const int32_t *storedCols,
                      const double *candValues, const double *storedValues);

// Ordering at a point x: violated cuts first in their previous order, then by ascending score.
void poolSortCutsByActivity(CUTSpool *pool, const double *x, double infinity);
// Score of one cut at x (its distance from its nearer bound over its norm); *violated gets -1
// when x violates it, else 1.
double poolCutScore(const CUTSpool *pool, int32_t cut, const double *x, double infinity,
                    int32_t *violated);
double poolCutNorm(OBX_context *ctx, int64_t count, const double *values);
// Mean of |up_i - a_i·x| / ||a_i|| over all cuts; -1 for a pool without cuts.
double poolMeanDistance(const CUTSpool *pool, const double *x);

// Copying a cut out into a relaxation under assembly.
void poolCopyCutToRows(const CUTSpool *pool, int32_t cut, int32_t row, int32_t rowIndex,
                       int64_t nzOffset, int32_t *rowTypes, double *rowLo, double *rowUp,
                       int32_t *nzRows, int32_t *nzCols);
void poolCopyCutValues(const CUTSpool *pool, int32_t cut, int64_t offset, double *destination);

// Accessors; the counting ones give 0 and the array ones NULL for a NULL pool.
int32_t poolNumCuts(const CUTSpool *pool);
int64_t poolNumNonzeros(const CUTSpool *pool);
int32_t poolCapacity(const CUTSpool *pool);
int32_t poolNumLocalCuts(const CUTSpool *pool);
int32_t poolNumGlobalCuts(const CUTSpool *pool);
int32_t *poolGetIndices(const CUTSpool *pool);
int64_t *poolGetStarts(const CUTSpool *pool);
double *poolGetValues(const CUTSpool *pool);
double *poolGetLoBnds(const CUTSpool *pool);
double *poolGetUpBnds(const CUTSpool *pool);
double poolGetLoBnd(const CUTSpool *pool, int32_t i);
double poolGetUpBnd(const CUTSpool *pool, int32_t i);
int32_t *poolGetFamilies(const CUTSpool *pool);
int32_t *poolGetScopes(const CUTSpool *pool);
int32_t *poolGetStatuses(const CUTSpool *pool);
uint64_t *poolGetHashKeys(const CUTSpool *pool);
int32_t poolGetFamily(const CUTSpool *pool, int32_t i);
int32_t poolGetScope(const CUTSpool *pool, int32_t i);
uint64_t poolGetHashKey(const CUTSpool *pool, int32_t i);
int32_t *poolGetOrder(const CUTSpool *pool);
// Score and violated flag of cut i, looked up through its position.
double poolGetScore(const CUTSpool *pool, int32_t i);
int32_t poolGetViolated(const CUTSpool *pool, int32_t i);
OBX_context *poolGetContext(const CUTSpool *pool);

// Debug listings of the cuts and of the hash chains, through the log writer.
void poolDump(const CUTSpool *pool);
void poolDumpHashTable(const CUTSpool *pool);
