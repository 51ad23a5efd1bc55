// Index maintenance for arrays from which entries are removed or moved (the mixed-integer
// linear-row store renumbers and reorders its rows with these).
#include <string.h>

#include "core/utilities.h"

namespace {

// Exchanges the blocks a .. b and b+1 .. c by cycles of stride b - a + 1 over the range.
template <class T>
void rotateRange(T *v, int32_t a, int32_t b, int32_t c, int32_t first) {
  if (b < a || c <= b) return;
  const int64_t length = static_cast<int64_t>(c) - a + 1;
  const int64_t shift = static_cast<int64_t>(b) - a + 1;
  int64_t g = shift;
  int64_t h = length;
  while (g != h) {
    if (g > h)
      g -= h;
    else
      h -= g;
  }
  const int64_t end = static_cast<int64_t>(first) + length;
  for (int64_t start = first; start < first + g; start++) {
    T saved = v[start];
    int64_t hole = start;
    for (;;) {
      int64_t next = hole + shift;
      if (next >= end) next -= length;
      if (next == start) break;
      v[hole] = v[next];
      hole = next;
    }
    v[hole] = saved;
  }
}

}  // namespace

void decrementIndicesAbove(int32_t first, int32_t end, int32_t removed, int32_t *idx) {
  for (int32_t i = first; i < end; i++)
    if (idx[i] > removed) idx[i]--;
}

void rotatePointersRight(int32_t a, int32_t b, void **p) {
  if (a >= b) return;
  void *moved = p[b];
  memmove(p + a + 1, p + a, sizeof(void *) * (static_cast<size_t>(b) - a));
  p[a] = moved;
}

void rotateLongsLeft(int32_t first, int32_t end, void *p) {
  static_assert(sizeof(int64_t) == 8, "8-byte elements");
  if (first >= end) return;
  auto *elements = static_cast<int64_t *>(p);
  const int64_t moved = elements[first - 1];
  memmove(elements + first - 1, elements + first, sizeof(int64_t) * (static_cast<size_t>(end) - first));
  elements[end - 1] = moved;
}

void rotateIntRange(int32_t *v, int32_t a, int32_t b, int32_t c, int32_t first) {
  rotateRange(v, a, b, c, first);
}

void rotatePointerRange(void **v, int32_t a, int32_t b, int32_t c, int32_t first) {
  rotateRange(v, a, b, c, first);
}
