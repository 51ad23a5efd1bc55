// Debug listings of a cut pool: every cut with its scope, key, bounds and coefficients, and the
// hash chains. Both go through the log writer of the pool's context.
#include "core/log.h"
#include "cuts/cut_pool.h"

// Cuts are listed by index, not in pool order, so a sort does not change the listing. The pool
// must not be NULL.
void poolDump(const CUTSpool *pool) {
  OBX_context *ctx = pool->context;
  logPrintf(ctx, "<=======================>\n");
  logPrintf(ctx, "===> POOL CONTENT <===\n");
  logPrintf(ctx, "<=======================>\n");
  for (int32_t i = 0; i < pool->numCuts; i++) {
    const uint64_t key = pool->hashKey[i];
    // The bucket is recomputed as key modulo hashSize: key 1203 with 100 buckets gives 3. A cut
    // not keyed yet still has all key bits set, so its bucket number does not show that it is
    // chained there.
    logPrintf(ctx, "CUT %d, SCOPE %d, HASHKEY %lu, hashTab id %lu\n", i, pool->scope[i],
              static_cast<unsigned long>(key),
              static_cast<unsigned long>(key % static_cast<uint64_t>(pool->hashSize)));
    logPrintf(ctx, "Lower bound %1.6f, upper bound %1.6f\n", pool->loBnds[i], pool->upBnds[i]);
    const int64_t first = pool->starts[i];
    const int64_t end = pool->starts[i + 1];
    logPrintf(ctx, "Variable indices :\n");
    // The last coefficient ends the line: for positions 4 to 6, a space follows 4 and 5 and a
    // newline follows 6. An empty cut prints only the headings.
    for (int64_t k = first; k < end; k++)
      logPrintf(ctx, k + 1 < end ? "%d " : "%d\n", pool->colIndices[k]);
    logPrintf(ctx, "Coefficients :\n");
    for (int64_t k = first; k < end; k++)
      logPrintf(ctx, k + 1 < end ? "%1.6f " : "%1.6f\n", pool->values[k]);
    logPrintf(ctx, "--------------------\n");
  }
  logPrintf(ctx, "<=======================>\n");
}

void poolDumpHashTable(const CUTSpool *pool) {
  OBX_context *ctx = pool->context;
  logPrintf(ctx, "<==============================================>\n");
  logPrintf(ctx, "===============> HASHTABLE <===================\n");
  logPrintf(ctx, "<==============================================>\n");
  for (int32_t b = 0; b < pool->hashSize; b++) {
    // The head lies in the bucket array itself, so the walk always visits it, and its cut of -1
    // marks an empty bucket, which prints as a blank line.
    for (const CUTSbucket *entry = &pool->buckets[b]; entry; entry = entry->next)
      if (entry->cut != -1) logPrintf(ctx, "%d ", entry->cut);
    logPrintf(ctx, "\n");
    logPrintf(ctx, "--------------------\n");
  }
  logPrintf(ctx, "<==============================================>\n");
}
