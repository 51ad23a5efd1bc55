// Name tables of the MPS reader.
#include "api/mps_names.h"

#include <string.h>

namespace {

// Bucket counts, ascending.
constexpr uint64_t kTablePrimes[45] = {
    29,      53,      97,      193,     389,     769,     1031,    1543,    2053,
    3079,    4099,    6151,    8209,    12289,   16411,   24593,   32771,   49157,
    65537,   98317,   131101,  196613,  262147,  393241,  524309,  786433,  1048583,
    1572869, 2097169, 3145739, 4194319, 5000011, 5500003, 6000011, 6291469, 6500003,
    7000003, 7500007, 8000009, 8388617, 8500007, 9000011, 9500021, 9800009, 9999991};

// Small tables start from this value, so an expected count of 0 still gives 1031 buckets, the
// first prime above 1024.
constexpr uint64_t kMinimumBuckets = 1024;

// The comparison is strict: 1031 expected entries give 1543 buckets. Beyond the last prime the
// count stays at 9999991 and chains just grow longer.
uint64_t bucketCountFor(int64_t expected) {
  const uint64_t want =
      expected > static_cast<int64_t>(kMinimumBuckets) ? static_cast<uint64_t>(expected)
                                                       : kMinimumBuckets;
  for (uint64_t p : kTablePrimes)
    if (p > want) return p;
  return kTablePrimes[44];
}

}  // namespace

MpsNameTable::MpsNameTable(int64_t expected) : buckets_(bucketCountFor(expected), -1) {}

// Overflow wraps, as unsigned arithmetic does. "A" gives 5381 * 33 + 65 = 177638, which is bucket
// 306 of 1031.
uint64_t MpsNameTable::hash(const char *name) {
  uint64_t h = 5381;
  // Bytes count as signed values, so bytes above 127 subtract.
  for (const signed char *c = reinterpret_cast<const signed char *>(name); *c; c++)
    h = h * 33 + static_cast<uint64_t>(static_cast<int64_t>(*c));
  return h;
}

void MpsNameTable::insert(const char *name, int32_t index) {
  const uint64_t b = hash(name) % buckets_.size();
  // The new entry links to the old chain head before the head is replaced, putting it in front.
  // Links are positions, not pointers, so they survive a reallocation of entries_.
  entries_.push_back(Entry{name, index, buckets_[b]});
  buckets_[b] = static_cast<int64_t>(entries_.size()) - 1;
}

int32_t MpsNameTable::find(const char *name) const {
  const uint64_t b = hash(name) % buckets_.size();
  for (int64_t e = buckets_[b]; e >= 0; e = entries_[e].next)
    if (strcmp(entries_[e].name.c_str(), name) == 0) return entries_[e].index;
  return -1;
}
