// Name storage shared by the variable, constraint, pair and objective families.
#include "api/names.h"

#include <string.h>

#include "api/grow.h"

// Keeps names in arrays that are made only on request, with "" returned for a missing array or
// entry so that callers of the lookup need no null test.
bool allNamesGiven(int64_t count, const char *const *names) {
  for (int64_t k = 0; k < count; k++)
    if (names[k] == nullptr) return false;
  return true;
}

// Every name must be non-null, as strlen reads each one. The terminator is not counted: "x" and
// "abc" give 3, so a buffer for either needs 4 bytes.
uint64_t longestName(int64_t count, const char *const *names) {
  uint64_t longest = 0;
  for (int64_t k = 0; k < count; k++) {
    const uint64_t len = strlen(names[k]);
    if (len > longest) longest = len;
  }
  return longest;
}

void createNameArray(OBX_context *ctx, char ***names, int64_t numItems) {
  if (*names == nullptr) growArray(ctx, names, 0, numItems);
}

void storeName(OBX_context *ctx, char **slot, const char *name, uint64_t bufferBytes) {
  const size_t len = strlen(name);
  allocCharArray(ctx, slot, bufferBytes);
  memcpy(*slot, name, len + 1);
}

const char *storedName(char *const *names, int64_t item) {
  if (names == nullptr || names[item] == nullptr) return "";
  return names[item];
}

void growNameArray(OBX_context *ctx, char ***names, int64_t oldCount, int64_t newCount) {
  if (*names != nullptr) growArray(ctx, names, oldCount, newCount);
}
