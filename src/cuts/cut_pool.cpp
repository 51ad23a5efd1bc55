// The cut pool's life cycle: creation, growth in steps of 1000 cuts with a rehash of every
// chain, reserving and storing cuts, the hash chains, and the accessors that the tree search
// and the node builders read the cuts through.
#include "cuts/cut_pool.h"

#include <float.h>
#include <string.h>

#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/utilities.h"
#include "linalg/blas.h"

namespace {

// Stores cuts in parallel arrays indexed by slot, with all coefficients end to end in two shared
// arrays and a chained hash table leading from keys to slots. A cut first reserves a slot through
// poolNewCut, poolNewCuts or poolInsertKey, and poolSetCut then appends its coefficients at
// nnzNext. Of these, poolInsertKey alone also chains the slot. Reserving can replace the per-cut
// arrays and the hash table, and storing can replace the coefficient arrays, so pointers into them
// must be fetched again afterwards.
constexpr int32_t kCutsPerSlot = 10;
constexpr int32_t kDefaultSize = 100;
constexpr int64_t kGrowthCuts = 1000;     // cut slots added per growth step
constexpr int64_t kGrowthBuckets = 100;   // buckets added per growth step
constexpr int64_t kInitialCoefsPerCut = 16;  // coefficient room per slot at creation
constexpr int32_t kStatusReserved = 2;
// Key of a slot that is reserved but has neither coefficients nor an inserted key yet.
constexpr uint64_t kNoKey = ~0ULL;

// The first entry of a chain lives in the bucket array itself, with cut -1 when the bucket is
// empty; further entries are separate blocks.
void emptyBuckets(CUTSbucket *buckets, int64_t count) {
  for (int64_t b = 0; b < count; b++) {
    buckets[b].cut = -1;
    buckets[b].next = nullptr;
  }
}

// Frees the linked entries but not the heads, which belong to the bucket array. The successor is
// read before its entry is released.
void freeChains(CUTSbucket *buckets, int64_t count) {
  for (int64_t b = 0; b < count; b++) {
    CUTSbucket *entry = buckets[b].next;
    while (entry) {
      CUTSbucket *next = entry->next;
      freeMemory(&entry);
      entry = next;
    }
    buckets[b].next = nullptr;
  }
}

// With 100 buckets, key 1234 falls into bucket 34. hashSize must be at least 1, which poolInit and
// poolRehash ensure.
CUTSbucket *bucketOf(const CUTSpool *pool, uint64_t key) {
  return &pool->buckets[key % static_cast<uint64_t>(pool->hashSize)];
}

// A growth of several pool arrays into fresh blocks, each keeping its first entries. The pool's
// arrays are replaced only once every block was obtained, so a refused request leaves the pool
// as it was (the out-of-memory exit then ends the call).
class ArrayGrowth {
 public:
  explicit ArrayGrowth(OBX_context *ctx) : ctx_(ctx) {}
  ~ArrayGrowth() {
    // After commit every fresh pointer is null, so this releases just the blocks that were never
    // installed.
    for (int k = 0; k < count_; k++) freeCharArray(&items_[k].fresh);
  }
  ArrayGrowth(const ArrayGrowth &) = delete;
  ArrayGrowth &operator=(const ArrayGrowth &) = delete;

  template <class T>
  void add(T **field, uint64_t keep, uint64_t count) {
    Item &item = items_[count_++];
    item.field = field;
    // Item holds the field as void *, so the instantiated install function carries the element
    // type along to commit.
    item.install = &install<T>;
    allocCharArray(ctx_, &item.fresh, checkedByteSize(ctx_, count, sizeof(T)));
    if (*field != nullptr && keep > 0)
      memcpy(item.fresh, *field, static_cast<size_t>(std::min(keep, count)) * sizeof(T));
  }
  void commit() {
    for (int k = 0; k < count_; k++) {
      // Nothing is allocated from here on, so the arrays are swapped together or not at all.
      items_[k].install(items_[k].field, items_[k].fresh);
      items_[k].fresh = nullptr;
    }
  }

 private:
  struct Item {
    void *field;
    char *fresh;
    void (*install)(void *field, char *block);
  };
  template <class T>
  static void install(void *field, char *block) {
    T **p = static_cast<T **>(field);
    freeBlock(p);
    *p = reinterpret_cast<T *>(block);
  }

  // add does not check this limit. addCutArrays uses all 11 places, so a further per-cut array
  // needs a larger value.
  static constexpr int kMaxArrays = 11;  // the per-cut arrays
  OBX_context *ctx_;
  Item items_[kMaxArrays] = {};
  int count_ = 0;
};

// Room for at least need coefficients; the stored ones stay in place.
void ensureCoefficientRoom(CUTSpool *pool, int64_t need) {
  if (need <= pool->nnzRoom) return;
  // Doubling keeps repeated appends cheap: with room 100, a need of 120 gives 200, while a need of
  // 500 gives 500.
  const int64_t room = std::max(need, 2 * pool->nnzRoom);
  const uint64_t keep = static_cast<uint64_t>(pool->nnzRoom), count = static_cast<uint64_t>(room);
  ArrayGrowth growth(pool->context);
  growth.add(&pool->colIndices, keep, count);
  growth.add(&pool->values, keep, count);
  growth.commit();
  pool->nnzRoom = room;
}

// The per-cut arrays grown from kept to capacity slots, in place once growth commits.
void addCutArrays(CUTSpool *pool, ArrayGrowth &growth, int64_t kept, int64_t capacity) {
  const uint64_t k = static_cast<uint64_t>(kept), c = static_cast<uint64_t>(capacity);
  growth.add(&pool->order, k, c);
  growth.add(&pool->position, k, c);
  growth.add(&pool->violated, k, c);
  growth.add(&pool->hashKey, k, c);
  growth.add(&pool->family, k, c);
  growth.add(&pool->scope, k, c);
  growth.add(&pool->status, k, c);
  growth.add(&pool->loBnds, k, c);
  growth.add(&pool->upBnds, k, c);
  growth.add(&pool->score, k, c);
  // One entry more than there are slots, because starts[i + 1] is the end of cut i, also for the
  // last slot.
  growth.add(&pool->starts, k + 1, c + 1);
}

// Makes room for wanted more cuts: capacity and buckets grow by whole steps. Every block, the
// new hash table included, is obtained before the pool changes.
void growFor(CUTSpool *pool, int64_t wanted) {
  const int64_t need = static_cast<int64_t>(pool->numCuts) + wanted;
  if (need <= pool->capacity) return;
  // Rounds up to whole steps: at capacity 1000, a need of 1001 gives 1 step and capacity 2000, and
  // a need of 3001 gives 3 steps and capacity 4000.
  const int64_t steps = (need - pool->capacity + kGrowthCuts - 1) / kGrowthCuts;
  const int64_t capacity = pool->capacity + kGrowthCuts * steps;
  const int64_t hashSize = pool->hashSize + kGrowthBuckets * steps;
  // Slots and buckets are numbered with int32_t, so a larger pool could not be indexed.
  if (capacity > INT32_MAX || hashSize > INT32_MAX) outOfMemory(pool->context);
  ArrayGrowth growth(pool->context);
  addCutArrays(pool, growth, pool->capacity, capacity);
  // The rehash is the last step that can fail, and it reads the keys from the old arrays, still in
  // place. If it throws, growth releases its blocks and the pool keeps its old table and capacity.
  poolRehash(pool, static_cast<int32_t>(hashSize));
  growth.commit();
  pool->capacity = static_cast<int32_t>(capacity);
}

// Needs i below capacity, since it also writes starts[i + 1]. The infinite-like bounds leave the
// row unrestricted until poolSetCut gives the real ones.
void initSlot(CUTSpool *pool, int32_t i) {
  pool->hashKey[i] = kNoKey;
  pool->loBnds[i] = -DBL_MAX;
  pool->upBnds[i] = DBL_MAX;
  pool->score[i] = DBL_MAX;
  // Order and position start as the identity, each the inverse of the other for this slot.
  pool->order[i] = i;
  pool->position[i] = i;
  // An empty range until its coefficients are stored: the end of the cut before stays intact
  // and nnzNext = starts[numCuts] holds while a slot is reserved.
  pool->starts[i] = pool->nnzNext;
  pool->starts[i + 1] = pool->nnzNext;
  pool->family[i] = kCutFamilyNone;
  pool->scope[i] = kCutScopeUnset;
  pool->status[i] = kStatusReserved;
  pool->violated[i] = 0;
}

// Takes cut out of whichever chain holds it (its key may have changed since it was chained);
// a head left empty takes over its next entry, so chains stay compact.
void unchain(CUTSpool *pool, int32_t cut) {
  // Scans the buckets one by one instead of using the key. A cut that was reserved but never
  // chained is not found, and nothing changes.
  for (int32_t b = 0; b < pool->hashSize; b++) {
    CUTSbucket *head = &pool->buckets[b];
    if (head->cut == cut) {
      // The head cannot be unlinked from the bucket array, so the second entry is copied over it
      // and that entry's block is freed.
      if (CUTSbucket *next = head->next) {
        *head = *next;
        freeMemory(&next);
      } else {
        head->cut = -1;
      }
      return;
    }
    for (CUTSbucket *prev = head; prev->next; prev = prev->next) {
      if (prev->next->cut != cut) continue;
      CUTSbucket *gone = prev->next;
      prev->next = gone->next;
      freeMemory(&gone);
      return;
    }
  }
}

}  // namespace

int32_t poolCutsPerSlot() { return kCutsPerSlot; }
int32_t poolDefaultSize() { return kDefaultSize; }

CUTSpool *poolCreate(OBX_context *ctx, MINLPnode *owner, int32_t kind, int32_t size) {
  CUTSpool *pool = nullptr;
  allocMemory(ctx, &pool, sizeof(CUTSpool));
  // poolInit zeroes the struct before its first allocation, so poolDestroy can release a
  // half-built pool here.
  try {
    poolInit(ctx, pool, owner, kind, size);
  } catch (...) {
    poolDestroy(&pool);
    throw;
  }
  return pool;
}

void poolDestroy(CUTSpool **pool) {
  // poolFree releases what the pool owns, and the struct itself goes afterwards.
  poolFree(*pool);
  freeMemory(pool);
}

void poolInit(OBX_context *ctx, CUTSpool *pool, MINLPnode *owner, int32_t kind, int32_t size) {
  memset(pool, 0, sizeof(CUTSpool));
  // A pool without buckets could not key a cut: at least one.
  const int32_t slots = std::clamp(size, 1, kDefaultSize);
  pool->context = ctx;
  pool->owner = owner;
  pool->kind = kind;
  pool->hashSize = slots;
  pool->cutsPerSlot = kCutsPerSlot;
  // A size of 250 is limited to 100 slots, hence 1000 cuts; a size of 0 gives 1 slot and 10 cuts.
  // Growth later goes beyond this limit.
  pool->capacity = kCutsPerSlot * slots;
  pool->maxCutNnz = std::max(ctx->app_n, 0);
  {
    ArrayGrowth growth(ctx);
    // Nothing is kept: the fields are still null, so add skips its copy.
    addCutArrays(pool, growth, 0, pool->capacity);
    growth.commit();
  }
  // With capacity 1000, 5 columns give room for 5000 coefficients and 200 columns give 16000. With
  // no columns the need is 0 and no array is requested.
  ensureCoefficientRoom(pool, pool->capacity * std::min<int64_t>(pool->maxCutNnz,
                                                                 kInitialCoefsPerCut));
  allocMemory(ctx, &pool->buckets, checkedByteSize(ctx, pool->hashSize, sizeof(CUTSbucket)));
  emptyBuckets(pool->buckets, pool->hashSize);
  pool->scratchSize = pool->maxCutNnz;
  allocDoubleArray(ctx, &pool->scratch, static_cast<uint64_t>(pool->scratchSize));
}

// Leaves the struct itself and its counters as they are, so the pool needs poolInit before it is
// used again.
void poolFree(CUTSpool *pool) {
  if (!pool) return;
  poolFreeHashTable(pool);
  freeIntArray(&pool->order);
  freeIntArray(&pool->position);
  freeIntArray(&pool->colIndices);
  freeLongArray(&pool->starts);
  freeIntArray(&pool->violated);
  freeMemory(&pool->hashKey);
  freeIntArray(&pool->family);
  freeIntArray(&pool->scope);
  freeIntArray(&pool->status);
  freeDoubleArray(&pool->values);
  freeDoubleArray(&pool->loBnds);
  freeDoubleArray(&pool->upBnds);
  freeDoubleArray(&pool->score);
  freeDoubleArray(&pool->scratch);
}

void poolFreeHashTable(CUTSpool *pool) {
  // The chains must go first, as they are reachable only through the bucket array, and hashSize
  // must still match that array.
  if (pool->buckets) freeChains(pool->buckets, pool->hashSize);
  freeMemory(&pool->buckets);
}

void poolRehash(CUTSpool *pool, int32_t newSize) {
  if (newSize < 1) return;
  CUTSbucket *fresh = nullptr;
  allocMemory(pool->context, &fresh, checkedByteSize(pool->context, newSize, sizeof(CUTSbucket)));
  emptyBuckets(fresh, newSize);
  // The copy is shallow: it shares keys and context with the pool and differs only in buckets and
  // hashSize, so it owns nothing.
  CUTSpool view = *pool;  // the new table, filled before the pool lets go of the old one
  view.buckets = fresh;
  view.hashSize = newSize;
  try {
    for (int32_t b = 0; b < pool->hashSize; b++) {
      for (const CUTSbucket *entry = &pool->buckets[b]; entry; entry = entry->next) {
        if (entry->cut == -1) continue;
        // Keys 150 and 250 share bucket 50 of 100 but go to buckets 150 and 50 of 200. The key
        // comes from hashKey, so a key changed since chaining takes effect here.
        poolChainAppend(&view, bucketOf(&view, pool->hashKey[entry->cut]), entry->cut);
      }
    }
  } catch (...) {
    // The old table has not been touched, so dropping the new one restores the state before the
    // call.
    freeChains(fresh, newSize);
    freeMemory(&fresh);
    throw;
  }
  poolFreeHashTable(pool);
  pool->buckets = fresh;
  pool->hashSize = newSize;
}

int32_t poolNewCut(CUTSpool *pool, int32_t *index) {
  if (!pool) return -1;
  // Growth may throw, so it comes before numCuts changes.
  growFor(pool, 1);
  const int32_t i = pool->numCuts;
  initSlot(pool, i);
  pool->numCuts = i + 1;
  *index = i;
  return 0;
}

// Reserves consecutive slots with a single growth. They must be filled in index order: poolSetCut
// appends at nnzNext and also writes the start of the following slot.
int32_t poolNewCuts(CUTSpool *pool, int32_t count, int32_t *indices) {
  if (!pool) return -1;
  if (count <= 0) return 0;
  growFor(pool, count);
  for (int32_t k = 0; k < count; k++) {
    const int32_t i = pool->numCuts + k;
    initSlot(pool, i);
    indices[k] = i;
  }
  pool->numCuts += count;
  return 0;
}

int32_t poolInsertKey(CUTSpool *pool, int32_t *index, uint64_t key) {
  if (!pool) return -1;
  int32_t i = 0;
  poolNewCut(pool, &i);
  // The slot carries the key it is chained under, so that a growth before its coefficients are
  // stored rehashes it into the same chain.
  pool->hashKey[i] = key;
  // The bucket is looked up after poolNewCut, because growth may have replaced the table and
  // changed hashSize. A key already present is not refused; the new slot joins the same chain.
  poolChainAppend(pool, bucketOf(pool, key), i);
  *index = i;
  return 0;
}

void poolChainAppend(CUTSpool *pool, CUTSbucket *head, int32_t cut) {
  // The first cut of a bucket goes into the head and needs no allocation.
  if (head->cut == -1 && head->next == nullptr) {
    head->cut = cut;
    return;
  }
  CUTSbucket *tail = head;
  while (tail->next) tail = tail->next;
  // The entry is allocated before it is linked, so a failure leaves the chain unchanged.
  CUTSbucket *entry = nullptr;
  allocMemory(pool->context, &entry, sizeof(CUTSbucket));
  entry->cut = cut;
  entry->next = nullptr;
  tail->next = entry;
}

int32_t poolSetCut(CUTSpool *pool, int32_t nnz, int32_t index, const int32_t *colIndices,
                   const double *values, double lo, double up) {
  // A slot must have been reserved before it can be filled; a refused call changes nothing.
  if (!pool || index < 0 || index >= pool->numCuts || nnz < 0) return -1;
  // Comes before any write to the slot, as it may throw. The sum is formed in 64 bits.
  ensureCoefficientRoom(pool, pool->nnzNext + nnz);
  const int64_t at = pool->nnzNext;
  pool->starts[index] = at;
  // This end is also the start of the next slot, which is why slots are filled in index order.
  pool->starts[index + 1] = at + nnz;
  pool->loBnds[index] = lo;
  pool->upBnds[index] = up;
  if (nnz > 0) {
    memcpy(pool->colIndices + at, colIndices, static_cast<size_t>(nnz) * sizeof(int32_t));
    blasDcopy(pool->context, nnz, values, 1, pool->values + at, 1);
  }
  // Replaces the key given to poolInsertKey without moving the cut to another chain. The bounds
  // are not hashed, so cuts that differ only in lo and up get the same key.
  pool->hashKey[index] = static_cast<uint64_t>(hashRow(nnz, colIndices, values));
  pool->nnzStored += nnz;
  pool->nnzNext += nnz;
  return 0;
}

// Each call adds to a counter and takes nothing back for an earlier scope, so the totals count
// cuts only if a cut gets its scope once.
void poolSetScope(CUTSpool *pool, int32_t index, int32_t scope) {
  pool->scope[index] = scope;
  if (scope == kCutScopeLocal) {
    pool->numLocal++;
  } else if (scope == kCutScopeGlobal) {
    pool->numGlobal++;
  } else {
    // An unknown scope is still stored, but neither counter includes it.
    logPrintf(pool->context, "ERROR: scope %d of cut %d is unknown.\n", scope, index);
  }
}

void poolSetFamily(CUTSpool *pool, int32_t index, int32_t family) { pool->family[index] = family; }
// Changes the stored key only; the cut stays in its present chain until a rehash.
void poolSetHashKey(CUTSpool *pool, int32_t index, uint64_t key) { pool->hashKey[index] = key; }
void poolSetUpBnd(CUTSpool *pool, int32_t index, double up) { pool->upBnds[index] = up; }

void poolDropLastCut(CUTSpool *pool) {
  if (!pool || pool->numCuts <= 0) return;
  const int32_t last = pool->numCuts - 1;
  // Its coefficients (when stored) and its chain entry go with it.
  pool->nnzNext = pool->starts[last];
  // Coefficients lie without gaps, so the new end is also the total. With starts 0, 3, 8 and two
  // cuts, dropping the last sets both to 3.
  pool->nnzStored = pool->nnzNext;
  unchain(pool, last);
  pool->numCuts = last;
}

// Answers for the bucket, not the exact key: with 100 buckets, keys 7 and 107 share bucket 7.
// Testing the head is enough, since unchain never leaves an empty head before linked entries.
int32_t poolHasKey(const CUTSpool *pool, uint64_t key) {
  return bucketOf(pool, key)->cut != -1 ? 1 : 0;
}

// Lists every cut in the bucket, including those with a different key, so the caller has to
// compare them. The array is a new block that the pool does not keep; an empty bucket gives null
// and count 0.
int32_t *poolBucketCuts(const CUTSpool *pool, uint64_t key, int32_t *count) {
  const CUTSbucket *head = bucketOf(pool, key);
  int32_t found = 0;
  for (const CUTSbucket *entry = head; entry; entry = entry->next)
    if (entry->cut != -1) found++;
  *count = found;
  if (found == 0) return nullptr;
  int32_t *cuts = nullptr;
  allocIntArray(pool->context, &cuts, static_cast<uint64_t>(found));
  int32_t k = 0;
  for (const CUTSbucket *entry = head; entry; entry = entry->next)
    if (entry->cut != -1) cuts[k++] = entry->cut;
  return cuts;
}

// row is the number written beside each coefficient, while rowIndex is the place in the type and
// bound arrays, so the two may differ. Values are left to poolCopyCutValues, which needs the same
// offset to stay aligned with nzCols.
void poolCopyCutToRows(const CUTSpool *pool, int32_t cut, int32_t row, int32_t rowIndex,
                       int64_t nzOffset, int32_t *rowTypes, double *rowLo, double *rowUp,
                       int32_t *nzRows, int32_t *nzCols) {
  rowLo[rowIndex] = pool->loBnds[cut];
  rowUp[rowIndex] = pool->upBnds[cut];
  rowTypes[rowIndex] = 1;
  const int64_t first = pool->starts[cut];
  const int64_t count = pool->starts[cut + 1] - first;
  for (int64_t k = 0; k < count; k++) {
    nzRows[nzOffset + k] = row;
    nzCols[nzOffset + k] = pool->colIndices[first + k];
  }
}

void poolCopyCutValues(const CUTSpool *pool, int32_t cut, int64_t offset, double *destination) {
  const int64_t first = pool->starts[cut];
  const int64_t count = pool->starts[cut + 1] - first;
  // The narrowing loses nothing, as poolSetCut takes the length of a cut as int32_t.
  blasDcopy(pool->context, static_cast<int32_t>(count), pool->values + first, 1,
            destination + offset, 1);
}

// The accessors that test for a null pool treat it as an empty one, giving 0 or null.
int32_t poolNumCuts(const CUTSpool *pool) { return pool ? pool->numCuts : 0; }
int64_t poolNumNonzeros(const CUTSpool *pool) { return pool ? pool->nnzStored : 0; }
int32_t poolCapacity(const CUTSpool *pool) { return pool ? pool->capacity : 0; }
int32_t poolNumLocalCuts(const CUTSpool *pool) { return pool ? pool->numLocal : 0; }
int32_t poolNumGlobalCuts(const CUTSpool *pool) { return pool ? pool->numGlobal : 0; }
// This and the other array accessors return the pool's own storage, not a copy; fetch the pointer
// again after cuts are added.
int32_t *poolGetIndices(const CUTSpool *pool) { return pool ? pool->colIndices : nullptr; }
int64_t *poolGetStarts(const CUTSpool *pool) { return pool ? pool->starts : nullptr; }
double *poolGetValues(const CUTSpool *pool) { return pool ? pool->values : nullptr; }
double *poolGetLoBnds(const CUTSpool *pool) { return pool ? pool->loBnds : nullptr; }
double *poolGetUpBnds(const CUTSpool *pool) { return pool ? pool->upBnds : nullptr; }
// The per-cut getters check neither the pool nor the index, so i must be a valid slot.
double poolGetLoBnd(const CUTSpool *pool, int32_t i) { return pool->loBnds[i]; }
double poolGetUpBnd(const CUTSpool *pool, int32_t i) { return pool->upBnds[i]; }
int32_t *poolGetFamilies(const CUTSpool *pool) { return pool ? pool->family : nullptr; }
int32_t *poolGetScopes(const CUTSpool *pool) { return pool ? pool->scope : nullptr; }
int32_t *poolGetStatuses(const CUTSpool *pool) { return pool ? pool->status : nullptr; }
uint64_t *poolGetHashKeys(const CUTSpool *pool) { return pool ? pool->hashKey : nullptr; }
int32_t poolGetFamily(const CUTSpool *pool, int32_t i) { return pool->family[i]; }
int32_t poolGetScope(const CUTSpool *pool, int32_t i) { return pool->scope[i]; }
uint64_t poolGetHashKey(const CUTSpool *pool, int32_t i) { return pool->hashKey[i]; }
int32_t *poolGetOrder(const CUTSpool *pool) { return pool ? pool->order : nullptr; }
// Score and violated are indexed by position, not by slot: if position[4] is 0, the score of cut 4
// is score[0].
double poolGetScore(const CUTSpool *pool, int32_t i) { return pool->score[pool->position[i]]; }
int32_t poolGetViolated(const CUTSpool *pool, int32_t i) {
  return pool->violated[pool->position[i]];
}
OBX_context *poolGetContext(const CUTSpool *pool) { return pool ? pool->context : nullptr; }
