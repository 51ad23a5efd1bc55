// Core data and steps of one exact knapsack core solve, shared by the dynamic programming
// (knapsack_core.cpp, knapsack_solver.cpp) and its bounding steps (knapsack_bounds.cpp).
// Items are addressed by their position in the range being solved.
#pragma once

#include <math.h>
#include <stdint.h>

#include "core/context.h"
#include "cuts/knapsack_solver.h"

constexpr double kKnapTol = 1e-10;                 // relative tolerance of every comparison
constexpr int32_t kKnapIntervalSlots = 200;        // slots shared by the two interval stacks
constexpr int64_t kKnapStateSlots = 1500000;       // states of one core solve, at most
constexpr int64_t kKnapFirstStateSlots = 1024;     // the state array's size before it grows
constexpr int32_t kKnapWindow = 64;                // items whose choices a state keeps as bits
constexpr int32_t kKnapLeft = 1;                   // side codes of KNAPmultiply and friends
constexpr int32_t kKnapRight = 2;
constexpr int32_t kKnapPartitionPush = 1;          // KNAPpartition modes
constexpr int32_t kKnapPartitionSort = 2;

// a exceeds b by tolerance.
inline bool knapExceeds(double a, double b) {
  return a - b > kKnapTol * fmax(fabs(a), fabs(b));
}

// Item i is less efficient (smaller profit per weight) than item j.
inline bool knapLessEfficient(const KNAPitem &i, const KNAPitem &j) {
  const double d = j.profit * i.weight - i.profit * j.weight;
  return d > kKnapTol * fabs(d);
}

struct KNAPstate {
  double profit;
  double weight;
  uint64_t vector;  // bit k: the item of window slot k was changed on the way here
};

struct KNAPinterval {
  int64_t first;
  int64_t last;
};

struct KNAPcoreData {
  KNAPitem *items;  // the range, positions 0 .. n-1
  int64_t n;
  int64_t s, t;     // next item to enter the core on the left and on the right
  int64_t b;        // break item
  int64_t fpart, lpart;  // final partition interval, sorted, holding b
  int64_t fsort, lsort;
  double c;
  double z, zweight;
  int32_t saved;     // 1: the whole solution of z is in itemCopy
  int64_t zs, zt;    // s and t when z was last improved
  KNAPitem *itemCopy;
  // State list: live states fset .. fset + size - 1, kept at the end of the array. The array
  // grows as the list does, up to stateLimit slots.
  KNAPstate *states;
  int64_t stateSlots;
  int64_t stateLimit;
  int64_t fset, size;
  int32_t window;
  int64_t windowItems[kKnapWindow];
  int64_t bestItems[kKnapWindow];
  uint64_t bestVector;
  double dantzig, ub, psumb, wsumb;
  double pl, wl, pr, wr;  // left and right bound items
  // Interval stacks in one buffer: the left one grows up from slot 0, the right one down from
  // the last slot; leftTop and rightTop are the next free slots.
  KNAPinterval *stack;
  int32_t leftTop, rightTop, leftBottom, rightBottom;
  int32_t relaxFlag, mainSolve;
};

// Stops the solve with an internal error (-600, status 5); the message is not written.
[[noreturn]] void KNAPerror(OBX_context *ctx, const char *message);

void KNAPpartition(OBX_context *ctx, KNAPcoreData *a, int64_t f, int64_t l, int32_t mode,
                   double ws, double c);
void KNAPinitCore(OBX_context *ctx, KNAPcoreData *a);
// Brings an unsorted item next to the core on the given side; returns its new position.
int64_t KNAPmoveToCore(KNAPcoreData *a, int64_t item, int32_t side);
void KNAPmultiply(OBX_context *ctx, KNAPcoreData *a, int64_t item, int32_t side);
void KNAPreduceSet(OBX_context *ctx, KNAPcoreData *a);
void KNAPdefineSolution(OBX_context *ctx, KNAPcoreData *a);
// Heaviest live state whose weight does not exceed cap by tolerance (the lightest must fit).
int64_t KNAPheaviestFitting(const KNAPcoreData *a, double cap);
void KNAPswapItems(KNAPitem *items, int64_t i, int64_t j);

// Bounding steps run once per core solve when the state list grows.
void KNAPheuristic(OBX_context *ctx, KNAPcoreData *a);
void KNAPsurrogate(OBX_context *ctx, KNAPcoreData *a);
void KNAPdivisor(KNAPcoreData *a);

// Atomic updates of the exported counters.
void knapCount(int64_t *counter, int64_t amount);
void knapRaise(int64_t *counter, int64_t value);
void knapStore(int64_t *counter, int64_t value);
