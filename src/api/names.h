// Name storage shared by the variable, constraint, pair and objective families.
#pragma once

#include <stdint.h>

#include "core/context.h"

// True when every one of the count name pointers is set.
bool allNamesGiven(int64_t count, const char *const *names);

// Length of the longest of the count names.
uint64_t longestName(int64_t count, const char *const *names);

// Creates *names with numItems NULL entries when it does not exist yet.
void createNameArray(OBX_context *ctx, char ***names, int64_t numItems);

// Stores a copy of name in *slot, in a buffer of bufferBytes bytes (at least the name's length
// plus one).
void storeName(OBX_context *ctx, char **slot, const char *name, uint64_t bufferBytes);

// The stored name of an item, "" for an item without a name.
const char *storedName(char *const *names, int64_t item);

// Grows a name array from oldCount to newCount entries; the new entries are NULL.
void growNameArray(OBX_context *ctx, char ***names, int64_t oldCount, int64_t newCount);
