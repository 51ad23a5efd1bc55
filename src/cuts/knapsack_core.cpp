// Dynamic programming of one knapsack core solve: partial ordering by efficiency with interval
// stacks, the core around the break item, merging items into the list of undominated states,
// reduction of states and intervals by linear-relaxation bounds, and the recovery of the
// solution vector from the 64-item window of the best state.
#include <string.h>

#include <algorithm>

#include "core/memory.h"
#include "cuts/knapsack_core.h"

void KNAPswapItems(KNAPitem *items, int64_t i, int64_t j) {
  const KNAPitem tmp = items[i];
  items[i] = items[j];
  items[j] = tmp;
}

namespace {

void pushInterval(OBX_context *ctx, KNAPcoreData *a, int32_t side, int64_t f, int64_t l) {
  if (a->rightTop - a->leftTop <= 1) KNAPerror(ctx, "interval stack full");
  if (side == kKnapLeft)
    a->stack[a->leftTop++] = KNAPinterval{f, l};
  else
    a->stack[a->rightTop--] = KNAPinterval{f, l};
}

// Orders the first, middle and last items of f..l by efficiency, the more efficient first;
// returns the middle position.
int64_t medianOfThree(KNAPitem *it, int64_t f, int64_t l) {
  const int64_t d = l - f + 1;
  const int64_t m = f + d / 2;
  if (d >= 2 && knapLessEfficient(it[f], it[m])) KNAPswapItems(it, f, m);
  if (d >= 3 && knapLessEfficient(it[m], it[l])) {
    KNAPswapItems(it, m, l);
    if (knapLessEfficient(it[f], it[m])) KNAPswapItems(it, f, m);
  }
  return m;
}

// Splits f..l (at least four items) around the efficiency of its middle item: f..i-1 holds the
// more efficient items. Returns i; *wi becomes ws plus the weight of f..i-1.
int64_t splitByEfficiency(KNAPitem *it, int64_t f, int64_t l, int64_t m, double ws, double *wi) {
  const KNAPitem pivot = it[m];
  int64_t i = f, j = l;
  double w = ws;
  for (;;) {
    do {
      w += it[i].weight;
      i++;
    } while (knapLessEfficient(pivot, it[i]));
    do {
      j--;
    } while (knapLessEfficient(it[j], pivot));
    if (i > j) break;
    KNAPswapItems(it, i, j);
  }
  *wi = w;
  return i;
}

// Sorts f..l completely by decreasing efficiency; recursion on the smaller part keeps the
// depth logarithmic.
void sortByEfficiency(KNAPitem *it, int64_t f, int64_t l) {
  while (l - f + 1 >= 4) {
    const int64_t m = medianOfThree(it, f, l);
    double wi;
    const int64_t i = splitByEfficiency(it, f, l, m, 0.0, &wi);
    if (i - f < l - i + 1) {
      sortByEfficiency(it, f, i - 1);
      f = i;
    } else {
      sortByEfficiency(it, i, l);
      l = i - 1;
    }
  }
  medianOfThree(it, f, l);
}

// The heaviest state whose weight does not exceed cap by tolerance, given that the lightest
// one does: bisection down to five states, then a linear scan.
int64_t heaviestFittingIn(const KNAPstate *st, int64_t first, int64_t last, double cap) {
  if (st[last].weight <= cap) return last;
  int64_t lo = first, hi = last;
  while (hi - lo > 5) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (knapExceeds(st[mid].weight, cap))
      hi = mid;
    else
      lo = mid;
  }
  while (lo < last && !knapExceeds(st[lo + 1].weight, cap)) lo++;
  return lo;
}

void moveListToEnd(KNAPcoreData *a) {
  const int64_t target = a->stateSlots - 1 - a->size;
  if (target != a->fset)
    memmove(a->states + target, a->states + a->fset,
            static_cast<size_t>(a->size) * sizeof(KNAPstate));
  a->fset = target;
}

// Drops from an interval popped on the given side the items that cannot be part of a better
// solution (they keep their break-solution value) and gathers the others next to the sorted
// region. Returns the kept interval, empty when first > last.
KNAPinterval reduceInterval(KNAPcoreData *a, int32_t side, KNAPinterval iv) {
  if (a->size == 0) return KNAPinterval{iv.last + 1, iv.last};
  KNAPitem *it = a->items;
  const double pb = it[a->b].profit, wb = it[a->b].weight;
  const double q = (a->z + kKnapTol - a->psumb) * wb - (a->c - a->wsumb) * pb;
  int64_t removed = 0;
  KNAPinterval kept = iv;
  if (side == kKnapLeft) {
    int64_t k = iv.first;
    for (int64_t i = iv.first; i <= iv.last; i++) {
      const double d = it[i].weight * pb - it[i].profit * wb;
      if (q - d > kKnapTol * fmax(fabs(q), fabs(d))) KNAPswapItems(it, i, k++);
    }
    removed = k - iv.first;
    kept.first = k;
  } else {
    int64_t k = iv.last;
    for (int64_t i = iv.last; i >= iv.first; i--) {
      const double d = it[i].weight * pb - it[i].profit * wb;
      if (q + d > kKnapTol * fmax(fabs(q), fabs(d))) KNAPswapItems(it, i, k--);
    }
    removed = iv.last - k;
    kept.last = k;
  }
  if (a->mainSolve && removed > 0) knapCount(&simpreduced, removed);
  return kept;
}

// A merge writes the new list from slot 0 up while it reads the old one at the end: with more
// than three slots per state the two never meet. Below the limit the array grows before they
// could; the list moves to the end of the new array.
void reserveStates(OBX_context *ctx, KNAPcoreData *a) {
  if (a->stateSlots > 3 * a->size + 1 || a->stateSlots >= a->stateLimit) return;
  const int64_t slots =
      std::min(a->stateLimit, std::max(2 * a->stateSlots, 3 * a->size + 2));
  KNAPstate *grown = nullptr;
  allocTyped(ctx, &grown, static_cast<uint64_t>(slots), sizeof(KNAPstate), false);
  const int64_t target = slots - 1 - a->size;
  memcpy(grown + target, a->states + a->fset, static_cast<size_t>(a->size) * sizeof(KNAPstate));
  freeBlock(&a->states);
  a->states = grown;
  a->stateSlots = slots;
  a->fset = target;
}

}  // namespace

void KNAPpartition(OBX_context *ctx, KNAPcoreData *a, int64_t f, int64_t l, int32_t mode,
                   double ws, double c) {
  KNAPitem *it = a->items;
  if (mode == kKnapPartitionSort) {
    sortByEfficiency(it, f, l);
    return;
  }
  for (;;) {
    const int64_t m = medianOfThree(it, f, l);
    if (l - f + 1 < 4) {
      a->fpart = f;
      a->lpart = l;
      return;
    }
    double wi;
    const int64_t i = splitByEfficiency(it, f, l, m, ws, &wi);
    if (wi <= c) {
      pushInterval(ctx, a, kKnapLeft, f, i - 1);
      f = i;
      ws = wi;
    } else {
      pushInterval(ctx, a, kKnapRight, i, l);
      l = i - 1;
    }
  }
}

int64_t KNAPmoveToCore(KNAPcoreData *a, int64_t item, int32_t side) {
  KNAPitem *it = a->items;
  KNAPinterval *st = a->stack;
  int64_t pos = item;
  if (side == kKnapLeft) {
    int32_t k = a->leftBottom;
    while (k < a->leftTop && !(st[k].first <= item && item <= st[k].last)) k++;
    if (k == a->leftTop) return item;
    pos = st[k].last;
    KNAPswapItems(it, item, pos);
    st[k].last--;
    // Every interval nearer the core shifts by one so that the freed slot reaches the core.
    for (int32_t q = k + 1; q < a->leftTop; q++) {
      const int64_t end = st[q].last;
      KNAPswapItems(it, pos, end);
      st[q].first--;
      st[q].last--;
      pos = end;
    }
    if (st[k].first > st[k].last) {
      for (int32_t q = k; q + 1 < a->leftTop; q++) st[q] = st[q + 1];
      a->leftTop--;
    }
  } else {
    int32_t k = a->rightBottom;
    while (k > a->rightTop && !(st[k].first <= item && item <= st[k].last)) k--;
    if (k == a->rightTop) return item;
    pos = st[k].first;
    KNAPswapItems(it, item, pos);
    st[k].first++;
    for (int32_t q = k - 1; q > a->rightTop; q--) {
      const int64_t start = st[q].first;
      KNAPswapItems(it, pos, start);
      st[q].first++;
      st[q].last++;
      pos = start;
    }
    if (st[k].first > st[k].last) {
      for (int32_t q = k; q - 1 > a->rightTop; q--) st[q] = st[q - 1];
      a->rightTop++;
    }
  }
  return pos;
}

void KNAPinitCore(OBX_context *ctx, KNAPcoreData *a) {
  KNAPitem *it = a->items;
  const int64_t b = a->b, n = a->n;
  const double c = a->c;
  if (a->fpart <= b - 1) pushInterval(ctx, a, kKnapLeft, a->fpart, b - 1);
  if (b + 1 <= a->lpart) pushInterval(ctx, a, kKnapRight, b + 1, a->lpart);

  a->fsort = a->lsort = b;
  if (b - 1 >= 0) {
    KNAPmoveToCore(a, b - 1, kKnapLeft);
    a->fsort--;
  }
  if (b + 1 < n) {
    KNAPmoveToCore(a, b + 1, kKnapRight);
    a->lsort++;
  }

  // Right items that fit beside the break solution without b - 1, and beside it as it is.
  auto bestRight = [&](double maxWeight) {
    int64_t best = -1;
    for (int64_t i = a->lsort + 1; i < n; i++)
      if (it[i].weight <= maxWeight && (best < 0 || knapExceeds(it[i].profit, it[best].profit)))
        best = i;
    if (best >= 0) {
      KNAPmoveToCore(a, best, kKnapRight);
      a->lsort++;
    }
  };
  // Left items whose removal makes room for b (and b + 1).
  auto bestLeft = [&](double minWeight) {
    int64_t best = -1;
    for (int64_t i = 0; i < a->fsort; i++)
      if (it[i].weight >= minWeight && (best < 0 || knapExceeds(it[best].profit, it[i].profit)))
        best = i;
    if (best >= 0) {
      KNAPmoveToCore(a, best, kKnapLeft);
      a->fsort--;
    }
  };
  if (b - 1 >= 0) {
    bestRight(it[b - 1].weight + c - a->wsumb);
    bestRight(c - a->wsumb);
  }
  bestLeft(it[b].weight - c + a->wsumb);
  if (b + 1 < n) bestLeft(it[b].weight + it[b + 1].weight + a->wsumb - c);

  if (a->fsort > 0) {
    KNAPmoveToCore(a, 0, kKnapLeft);
    a->fsort--;
  }
  if (a->lsort < n - 1) {
    KNAPmoveToCore(a, n - 1, kKnapRight);
    a->lsort++;
  }

  a->size = 1;
  a->fset = a->stateSlots - 2;
  a->states[a->fset] = KNAPstate{a->psumb, a->wsumb, 0};
  for (int32_t k = 0; k < kKnapWindow; k++) a->windowItems[k] = a->bestItems[k] = -1;
  a->window = kKnapWindow - 1;
  a->saved = 0;

  int64_t right = b, left = b - 1;
  while (right <= a->lsort || left >= a->fsort) {
    if (right <= a->lsort) {
      KNAPmultiply(ctx, a, right++, kKnapRight);
      moveListToEnd(a);
    }
    if (left >= a->fsort) {
      KNAPmultiply(ctx, a, left--, kKnapLeft);
      moveListToEnd(a);
    }
  }
  a->s = a->fsort - 1;
  a->t = a->lsort + 1;
}

void KNAPmultiply(OBX_context *ctx, KNAPcoreData *a, int64_t item, int32_t side) {
  if (a->size == 0) return;
  reserveStates(ctx, a);
  double p = a->items[item].profit, w = a->items[item].weight;
  if (side == kKnapLeft) {
    p = -p;
    w = -w;
  }
  a->window = (a->window + 1) % kKnapWindow;
  a->windowItems[a->window] = item;
  const uint64_t bit = uint64_t{1} << a->window;

  KNAPstate *st = a->states;
  const int64_t last = a->fset + a->size - 1, stop = last + 1;
  int64_t i = a->fset, j = a->fset, k = 0;
  st[k].profit = -1.0;
  st[k].weight = st[a->fset].weight + fabs(w) + 1.0;
  st[stop].weight = st[last].weight + fabs(w) + 1.0;
  while (i < stop || j < stop) {
    KNAPstate cand;
    if (st[i].weight <= st[j].weight + w) {
      cand = st[i++];
      cand.vector &= ~bit;
    } else {
      cand.profit = st[j].profit + p;
      cand.weight = st[j].weight + w;
      cand.vector = st[j].vector | bit;
      j++;
    }
    if (knapExceeds(cand.profit, st[k].profit)) {
      if (knapExceeds(cand.weight, st[k].weight)) {
        k++;
        if (k == i || k == j) KNAPerror(ctx, "multiply, no space");
      }
      st[k] = cand;
    }
  }
  a->fset = 0;
  a->size = k + 1;
  knapRaise(&maxstates, a->size);
  if (a->mainSolve) knapCount(&coresize, 1);
}

int64_t KNAPheaviestFitting(const KNAPcoreData *a, double cap) {
  return heaviestFittingIn(a->states, a->fset, a->fset + a->size - 1, cap);
}

void KNAPreduceSet(OBX_context *ctx, KNAPcoreData *a) {
  if (a->size == 0) return;
  KNAPitem *it = a->items;
  KNAPstate *st = a->states;
  const int64_t first = a->fset, last = a->fset + a->size - 1;

  // Improvement by the heaviest state that fits.
  int64_t v = first - 1;
  if (!knapExceeds(st[first].weight, a->c)) {
    v = heaviestFittingIn(st, first, last, a->c);
    if (knapExceeds(st[v].profit, a->z)) {
      if (knapExceeds(st[v].weight, a->c)) KNAPerror(ctx, "wrong improvesol");
      if (a->z >= st[v].profit) KNAPerror(ctx, "not improved solution");
      a->z = st[v].profit;
      a->zweight = st[v].weight;
      a->zs = a->s;
      a->zt = a->t;
      a->bestVector = st[v].vector;
      a->saved = 0;
      memcpy(a->bestItems, a->windowItems, sizeof a->bestItems);
    }
  }

  // Bound items: the next item on each side, sorting the next interval when the core reaches it.
  bool leftExhausted = false, rightExhausted = false;
  if (a->s < a->fsort) {
    if (a->leftTop == a->leftBottom) {
      leftExhausted = true;
    } else {
      const KNAPinterval iv = a->stack[--a->leftTop];
      a->pl = it[iv.first].profit;
      a->wl = it[iv.first].weight;
      const KNAPinterval kept = reduceInterval(a, kKnapLeft, iv);
      if (kept.first <= kept.last) {
        KNAPpartition(ctx, a, kept.first, kept.last, kKnapPartitionSort, 0.0, 0.0);
        a->fsort = kept.first;
        a->pl = it[a->s].profit;
        a->wl = it[a->s].weight;
      }
    }
  } else {
    a->pl = it[a->s].profit;
    a->wl = it[a->s].weight;
  }
  if (a->t > a->lsort) {
    if (a->rightTop == a->rightBottom) {
      rightExhausted = true;
    } else {
      const KNAPinterval iv = a->stack[++a->rightTop];
      a->pr = it[iv.last].profit;
      a->wr = it[iv.last].weight;
      const KNAPinterval kept = reduceInterval(a, kKnapRight, iv);
      if (kept.first <= kept.last) {
        KNAPpartition(ctx, a, kept.first, kept.last, kKnapPartitionSort, 0.0, 0.0);
        a->lsort = kept.last;
        a->pr = it[a->t].profit;
        a->wr = it[a->t].weight;
      }
    }
  } else {
    a->pr = it[a->t].profit;
    a->wr = it[a->t].weight;
  }

  // Keep the states whose bound with the next bound item can still beat z; heaviest first to
  // the end of the array.
  const double zp = a->z + kKnapTol, c = a->c;
  int64_t write = a->stateSlots - 2;
  for (int64_t i = last; i >= first; i--) {
    const KNAPstate &x = st[i];
    bool keep;
    if (i > v)
      keep = !leftExhausted && (x.profit - zp) * a->wl - (x.weight - c) * a->pl >= 0;
    else
      keep = !rightExhausted && (x.profit - zp) * a->wr - (x.weight - c) * a->pr >= 0;
    if (keep) st[write--] = x;
  }
  a->fset = write + 1;
  a->size = a->stateSlots - 2 - write;
}

void KNAPdefineSolution(OBX_context *ctx, KNAPcoreData *a) {
  KNAPitem *it = a->items;
  const int64_t n = a->n;
  if (a->saved) {
    memcpy(it, a->itemCopy, static_cast<size_t>(n) * sizeof(KNAPitem));
    return;
  }
  for (int64_t i = 0; i < n; i++) it[i].flag = i < a->b ? 1 : 0;

  // Apply the changes kept in the best state's window; the items decided before the window
  // lie strictly between fs and ft.
  int64_t fs = a->zs, ft = a->zt;
  double P = a->z - a->psumb, W = a->zweight - a->wsumb;
  for (int32_t k = 0; k < kKnapWindow; k++) {
    const int64_t i = a->bestItems[k];
    if (i < 0) continue;
    const bool changed = (a->bestVector >> k) & 1;
    if (it[i].flag == 1) {
      if (i > fs) fs = i;
      if (changed) {
        it[i].flag = 0;
        P += it[i].profit;
        W += it[i].weight;
      }
    } else {
      if (i < ft) ft = i;
      if (changed) {
        it[i].flag = 1;
        P -= it[i].profit;
        W -= it[i].weight;
      }
    }
  }
  // Sums of fractional profits and weights taken in another order than the states' leave
  // rounding residues; only a remainder beyond them calls for the completion.
  if (fabs(P) <= kKnapTol * fabs(a->z) && fabs(W) <= kKnapTol * fabs(a->zweight)) return;

  // Complete the rest by a smaller solve over the items between the borders.
  knapCount(&iterates, 1);
  if (ft - fs < 2) KNAPerror(ctx, "wrong backtrack");
  const int64_t f = fs + 1, l = ft - 1;
  P = a->z;
  W = a->zweight;
  for (int64_t i = 0; i < n; i++) {
    if ((i < f || i > l) && it[i].flag == 1) {
      P -= it[i].profit;
      W -= it[i].weight;
    }
  }
  double inside = 0.0;
  for (int64_t i = f; i <= l; i++) inside += it[i].weight;
  if (inside == W) {
    for (int64_t i = f; i <= l; i++) it[i].flag = 1;
    return;
  }
  KNAPcore(ctx, it + f, l - f + 1, 1, 1, W, P - 1.0, P);
}
