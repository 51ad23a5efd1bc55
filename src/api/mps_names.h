// Name tables of the MPS reader: chained hash tables from row or column names to indexes.
// Equal names may be entered several times; a lookup finds the one entered last.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class MpsNameTable {
 public:
  // Sized for about expected entries: the bucket count is the smallest listed prime above
  // max(expected, 1024).
  explicit MpsNameTable(int64_t expected);

  void insert(const char *name, int32_t index);
  // The index of the entry entered last under name, or -1.
  int32_t find(const char *name) const;

  // Calls visit(name, index) for every entry, bucket by bucket, each chain from its front.
  template <class Visit>
  void forEach(Visit &&visit) const {
    for (int64_t head : buckets_)
      for (int64_t e = head; e >= 0; e = entries_[e].next)
        visit(entries_[e].name, entries_[e].index);
  }

  uint64_t bucketCount() const { return buckets_.size(); }
  static uint64_t hash(const char *name);

 private:
  struct Entry {
    std::string name;
    int32_t index;
    int64_t next;
  };
  std::vector<int64_t> buckets_;
  std::vector<Entry> entries_;
};
