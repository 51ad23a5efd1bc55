// Entry of the exact knapsack solver: KNAPsolve screens the items and checks the solution,
// KNAPcore runs the core-oriented dynamic programming over one range of items, KNAPerror ends
// a solve that found itself inconsistent. The exported statistics counters live here.
#include "cuts/knapsack_solver.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include "core/error_exit.h"
#include "core/temp_array.h"
#include "core/test_hooks.h"
#include "cuts/knapsack_core.h"
#include "ombrix.h"

extern "C" {
int64_t maxstates = 0;
int64_t coresize = 0;
int64_t simpreduced = 0;
int64_t iterates = 0;
int64_t dynheur = 0;
int64_t relaxations = 0;
int64_t relfeasible = 0;
int64_t optsur = 0;
}

namespace {

constexpr int32_t kHeuristicStates = 10000;
constexpr int32_t kSurrogateStates = 2000;
constexpr int32_t kDivisorStates = 1000;
constexpr double kFitTolerance = 0x1p-52;    // slack of the final weight check
constexpr double kInt64Limit = 0x1p63;       // returned values must stay below this

// Frees the state array of a core solve, grown or not, on every way out.
struct StateArray {
  KNAPstate **states;
  ~StateArray() { freeBlock(states); }
};

}  // namespace

void knapCount(int64_t *counter, int64_t amount) {
  std::atomic_ref<int64_t>(*counter).fetch_add(amount, std::memory_order_relaxed);
}

void knapRaise(int64_t *counter, int64_t value) {
  std::atomic_ref<int64_t> ref(*counter);
  int64_t current = ref.load(std::memory_order_relaxed);
  while (current < value &&
         !ref.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
  }
}

void knapStore(int64_t *counter, int64_t value) {
  std::atomic_ref<int64_t>(*counter).store(value, std::memory_order_relaxed);
}

void KNAPerror(OBX_context *ctx, const char *message) {
  if (testHooks.knapsackError) testHooks.knapsackError(message);
  errorExit(ctx, OBX_RC_INTERNAL_ERROR);
}

int64_t KNAPsolve(OBX_context *ctx, KNAPitem *items, int64_t n, int32_t defineFlag,
                  int32_t relaxFlag, double capacity, double lowerBound, double upperBound) {
  if (!(capacity > 0.0)) return -1;

  // Screen the items: settled ones get their flag and leave the play at its end.
  int64_t inPlay = n;
  for (int64_t i = 0; i < inPlay;) {
    KNAPitem &it = items[i];
    if (!isfinite(it.weight) || !isfinite(it.profit)) return -1;
    if (it.weight < -kKnapTol * fabs(it.weight) || it.profit < -kKnapTol * fabs(it.profit))
      return -1;
    if (it.profit == 0.0 || knapExceeds(it.weight, capacity)) {
      it.flag = 0;
    } else if (it.weight == 0.0) {
      it.flag = 1;
    } else {
      i++;
      continue;
    }
    KNAPswapItems(items, i, --inPlay);
  }

  double weightSum = 0.0, profitSum = 0.0;
  for (int64_t i = 0; i < inPlay; i++) {
    weightSum += items[i].weight;
    profitSum += items[i].profit;
  }
  double value;
  if (weightSum <= capacity) {
    for (int64_t i = 0; i < inPlay; i++) items[i].flag = 1;
    value = profitSum;
  } else {
    value = KNAPcore(ctx, items, inPlay, defineFlag, relaxFlag, capacity, lowerBound, upperBound);
    double used = 0.0;
    for (int64_t i = 0; i < n; i++)
      if (items[i].flag == 1) used += items[i].weight;
    if (used - capacity > kFitTolerance * fmax(fabs(capacity), fabs(used))) {
      for (int64_t i = 0; i < n; i++) items[i].flag = 1;
      return -1;
    }
  }
  // A value beyond 64 bits cannot be returned; it is treated like a solution that failed.
  if (!(fabs(value) < kInt64Limit)) {
    for (int64_t i = 0; i < n; i++) items[i].flag = 1;
    return -1;
  }
  return static_cast<int64_t>(value);
}

double KNAPcore(OBX_context *ctx, KNAPitem *items, int64_t n, int32_t defineFlag,
                int32_t relaxFlag, double capacity, double lowerBound, double upperBound) {
  if (upperBound != 0.0 && !knapExceeds(lowerBound, upperBound) &&
      !knapExceeds(upperBound, lowerBound))
    return lowerBound;
  if (n <= 0) return capacity >= 0.0 && knapExceeds(0.0, lowerBound) ? 0.0 : lowerBound;

  KNAPcoreData a;
  memset(&a, 0, sizeof a);
  a.items = items;
  a.n = n;
  a.c = capacity;
  a.z = lowerBound;
  a.relaxFlag = relaxFlag;
  a.mainSolve = defineFlag == 1 && relaxFlag == 0;

  int32_t intervalSlots = kKnapIntervalSlots;
  int64_t stateSlots = kKnapStateSlots;
  if (testHooks.knapsackLimits) testHooks.knapsackLimits(&intervalSlots, &stateSlots);

  TempArray<KNAPitem> itemCopy(ctx, static_cast<uint64_t>(n));
  a.itemCopy = itemCopy.get();
  {
    TempArray<KNAPinterval> stack(ctx, static_cast<uint64_t>(intervalSlots));
    a.stack = stack.get();
    a.leftBottom = a.leftTop = 0;
    a.rightBottom = a.rightTop = intervalSlots - 1;

    KNAPpartition(ctx, &a, 0, n - 1, kKnapPartitionPush, 0.0, capacity);

    // Break item: the first item that no longer fits when filling in the partial order.
    double r = capacity, psum = 0.0;
    int64_t b = 0;
    while (b < n && items[b].weight <= r) {
      psum += items[b].profit;
      r -= items[b].weight;
      b++;
    }
    if (b == n) {
      // Every item fits (a range handed over by a completion or a surrogate solve).
      if (!knapExceeds(psum, lowerBound)) return lowerBound;
      if (defineFlag == 1)
        for (int64_t i = 0; i < n; i++) items[i].flag = 1;
      return psum;
    }
    a.b = b;
    a.psumb = psum;
    a.wsumb = capacity - r;
    a.dantzig = psum + r * items[b].profit / items[b].weight;
    a.ub = upperBound == 0.0 ? a.dantzig : upperBound;

    // The state array grows with the list (KNAPmultiply), up to stateSlots.
    StateArray states{&a.states};
    a.stateLimit = stateSlots;
    a.stateSlots = std::min(stateSlots, kKnapFirstStateSlots);
    allocTyped(ctx, &a.states, static_cast<uint64_t>(a.stateSlots), sizeof(KNAPstate), false);
    KNAPinitCore(ctx, &a);
    KNAPreduceSet(ctx, &a);

    bool heuristicDone = false, surrogateDone = false, divisorDone = false;
    const double pb = items[b].profit, wb = items[b].weight;
    while (a.size > 0 && knapExceeds(a.ub, a.z)) {
      if (a.t <= a.lsort) {
        const KNAPitem &it = items[a.t];
        if ((a.psumb - kKnapTol - a.z + it.profit) * wb - (a.wsumb - a.c + it.weight) * pb >= 0)
          KNAPmultiply(ctx, &a, a.t, kKnapRight);
        a.t++;
      }
      KNAPreduceSet(ctx, &a);
      if (a.s >= a.fsort) {
        const KNAPitem &it = items[a.s];
        if (a.size > 0 &&
            (a.psumb - kKnapTol - a.z - it.profit) * wb - (a.wsumb - a.c - it.weight) * pb >= 0)
          KNAPmultiply(ctx, &a, a.s, kKnapLeft);
        a.s--;
      }
      KNAPreduceSet(ctx, &a);

      if (!heuristicDone && a.size > kHeuristicStates) {
        heuristicDone = true;
        KNAPheuristic(ctx, &a);
      }
      if (!surrogateDone && a.size > kSurrogateStates && a.relaxFlag == 0) {
        surrogateDone = true;
        KNAPsurrogate(ctx, &a);
        a.relaxFlag = 1;
      }
      if (!divisorDone && a.size > kDivisorStates) {
        divisorDone = true;
        KNAPdivisor(&a);
      }
    }
  }
  if (defineFlag == 1 && a.z > lowerBound) KNAPdefineSolution(ctx, &a);
  return a.z;
}
