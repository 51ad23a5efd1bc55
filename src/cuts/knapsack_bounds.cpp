// Steps that a knapsack core solve runs once when its state list grows: the state heuristic
// (one outside item per side joined with the best matching state), the surrogate relaxation
// with a cardinality constraint (a tighter upper bound, sometimes a better solution) and the
// divisor step (the capacity rounded down to the weights' common divisor).
#include <math.h>
#include <string.h>

#include "core/temp_array.h"
#include "cuts/knapsack_core.h"

namespace {

constexpr double kExactIntegers = 0x1p52;  // below this doubles hold integers exactly

// Item i is less efficient than item j with every weight shifted by S.
bool lessEfficientShifted(const KNAPitem &i, const KNAPitem &j, double S) {
  const double d = j.profit * (i.weight + S) - i.profit * (j.weight + S);
  return d > kKnapTol * fabs(d);
}

// Quick selection: orders items[0 .. n-1] partially by before(i, j) (i belongs before j) and
// walks the prefix in that order while amount(item) fits into what is left of limit. The
// walk starts in the last small interval, the parts before it being known to fit. Returns
// the position reached; *left is what remains of limit, *taken the sum of take(item) before.
template <class Before, class Amount, class Take>
int64_t selectPrefix(KNAPitem *it, int64_t n, double limit, Before before, Amount amount,
                     Take take, double *left, double *taken) {
  int64_t f = 0, l = n - 1;
  double used = 0.0, gained = 0.0;
  while (l - f + 1 >= 4) {
    const int64_t m = f + (l - f + 1) / 2;
    if (before(it[m], it[f])) KNAPswapItems(it, f, m);
    if (before(it[l], it[m])) {
      KNAPswapItems(it, m, l);
      if (before(it[m], it[f])) KNAPswapItems(it, f, m);
    }
    const KNAPitem pivot = it[m];
    int64_t i = f, j = l;
    double u = used, g = gained;
    for (;;) {
      do {
        u += amount(it[i]);
        g += take(it[i]);
        i++;
      } while (before(it[i], pivot));
      do {
        j--;
      } while (before(pivot, it[j]));
      if (i > j) break;
      KNAPswapItems(it, i, j);
    }
    if (u <= limit) {
      f = i;
      used = u;
      gained = g;
    } else {
      l = i - 1;
    }
  }
  if (l - f + 1 >= 2) {
    const int64_t m = f + (l - f + 1) / 2;
    if (before(it[m], it[f])) KNAPswapItems(it, f, m);
    if (l - f + 1 >= 3 && before(it[l], it[m])) {
      KNAPswapItems(it, m, l);
      if (before(it[m], it[f])) KNAPswapItems(it, f, m);
    }
  }
  *left = limit - used;
  *taken = gained;
  return f;
}

int64_t KNAPmaxCardinality(KNAPitem *it, int64_t n, double capacity) {
  double r, unused;
  int64_t i = selectPrefix(
      it, n, capacity, [](const KNAPitem &x, const KNAPitem &y) { return x.weight < y.weight; },
      [](const KNAPitem &x) { return x.weight; }, [](const KNAPitem &) { return 0.0; }, &r,
      &unused);
  while (i < n && r >= it[i].weight) r -= it[i++].weight;
  return i;
}

int64_t KNAPminCardinality(KNAPitem *it, int64_t n, double value) {
  double r, unused;
  int64_t i = selectPrefix(
      it, n, value, [](const KNAPitem &x, const KNAPitem &y) { return x.profit > y.profit; },
      [](const KNAPitem &x) { return x.profit; }, [](const KNAPitem &) { return 0.0; }, &r,
      &unused);
  while (i < n && r >= it[i].profit) r -= it[i++].profit;
  return i;
}

// Break item of the problem with weights w + S: profit before it, remaining capacity, the
// item and its position. When every item fits, an item of profit 0 and weight 1 stands in.
struct SurrogateBreak {
  double profit;
  double remaining;
  KNAPitem item;
  int64_t position;
};

SurrogateBreak KNAPsurrogateBreak(double S, double capacity, KNAPitem *it, int64_t n) {
  double r, P;
  int64_t i = selectPrefix(
      it, n, capacity,
      [S](const KNAPitem &x, const KNAPitem &y) { return lessEfficientShifted(y, x, S); },
      [S](const KNAPitem &x) { return x.weight + S; },
      [](const KNAPitem &x) { return x.profit; }, &r, &P);
  for (; i < n; i++) {
    const double w = it[i].weight + S;
    if (w - r > kKnapTol * fmax(fabs(r), fabs(w))) break;
    r -= w;
    P += it[i].profit;
  }
  if (i == n) return SurrogateBreak{P, r, KNAPitem{0.0, 1.0, 0, 0}, n};
  return SurrogateBreak{P, r, it[i], i};
}

// Searches multipliers S in [lo, hi] for the surrogate problem with cardinality q; with the best
// one solves that problem exactly when it may beat z. Raises *bound to what it proves.
void KNAPsolveSurrogate(OBX_context *ctx, KNAPcoreData *a, KNAPitem *copy, int64_t n, int64_t q,
                        double lo, double hi, double *bound) {
  const double c = a->c;
  double U = a->dantzig, best = 0.0;
  while (lo <= hi) {
    const double S = (lo + hi) / 2;
    double cs = static_cast<double>(q) * S + c;
    if (knapExceeds(0.0, cs)) cs = 0.0;
    const SurrogateBreak br = KNAPsurrogateBreak(S, cs, copy, n);
    const double pe = br.item.profit, we = br.item.weight;
    const double u = br.profit + pe * br.remaining / (S + we);
    const double g =
        pe * (static_cast<double>(q - br.position) + br.remaining) / (we + S + 1.0) - u +
        br.profit;
    if (knapExceeds(U, u)) {
      U = u;
      best = S;
    }
    if (knapExceeds(g, 0.0))
      hi = S - 1.0;
    else
      lo = S + 1.0;
  }
  knapStore(&optsur, static_cast<int64_t>(best));
  if (!(a->z < U && best != 0.0)) {
    if (knapExceeds(U, *bound)) *bound = U;
    return;
  }

  // Exact surrogate solve. Items whose shifted weight is not positive are taken up front. The
  // identities are borrowed to find each item's own weight and identity again afterwards, so
  // the weights come back exactly.
  TempArray<double> weight(ctx, static_cast<uint64_t>(n));
  TempArray<int32_t> identity(ctx, static_cast<uint64_t>(n));
  for (int64_t i = 0; i < n; i++) {
    weight[i] = copy[i].weight;
    identity[i] = copy[i].identity;
    copy[i].identity = static_cast<int32_t>(i);
    copy[i].weight += best;
  }
  double F = 0.0, cs = static_cast<double>(q) * best + c;
  int64_t front = 0;
  for (int64_t i = 0; i < n; i++) {
    if (copy[i].weight <= 0.0) {
      copy[i].flag = 1;
      F += copy[i].profit;
      cs -= copy[i].weight;
      KNAPswapItems(copy, i, front++);
    } else {
      copy[i].flag = 0;
    }
  }
  const double V = KNAPcore(ctx, copy + front, n - front, 1, 1, cs, a->z - F, 0.0) + F;
  int64_t chosen = 0;
  for (int64_t i = 0; i < n; i++) {
    const int32_t k = copy[i].identity;
    copy[i].weight = weight[k];
    copy[i].identity = identity[k];
    if (copy[i].flag == 1) chosen++;
  }
  if (chosen == q) {
    knapCount(&relfeasible, 1);
    if (knapExceeds(V, a->z)) {
      memcpy(a->itemCopy, copy, static_cast<size_t>(n) * sizeof(KNAPitem));
      a->z = V;
      a->saved = 1;
    }
  }
  if (knapExceeds(V, *bound)) *bound = V;
}

// Heaviest state that, with an outside item added (right) or removed (left), fits and gives
// the best value above *best; returns the item or -1.
int64_t bestOutsideItem(const KNAPcoreData *a, int64_t from, int64_t to, int32_t side,
                        double *best) {
  const KNAPitem *it = a->items;
  const KNAPstate *st = a->states;
  int64_t found = -1;
  for (int64_t q = from; q <= to; q++) {
    const double d = side == kKnapRight ? a->c - it[q].weight : a->c + it[q].weight;
    if (knapExceeds(st[a->fset].weight, d)) continue;
    const int64_t r = KNAPheaviestFitting(a, d);
    const double value =
        side == kKnapRight ? st[r].profit + it[q].profit : st[r].profit - it[q].profit;
    if (knapExceeds(value, *best)) {
      *best = value;
      found = q;
      if (value == a->ub) break;
    }
  }
  return found;
}

}  // namespace

void KNAPheuristic(OBX_context *ctx, KNAPcoreData *a) {
  if (a->size == 0) return;
  knapCount(&dynheur, 1);
  KNAPitem *it = a->items;
  double best = a->z;

  if (a->rightTop < a->rightBottom) {
    const int64_t q =
        bestOutsideItem(a, a->stack[a->rightTop + 1].first, a->n - 1, kKnapRight, &best);
    if (q >= 0) {
      const int64_t pos = KNAPmoveToCore(a, q, kKnapRight);
      const KNAPitem moved = it[pos];
      for (int64_t i = pos; i > a->t; i--) it[i] = it[i - 1];
      it[a->t] = moved;
      a->lsort++;
      KNAPmultiply(ctx, a, a->t, kKnapRight);
      a->t++;
      KNAPreduceSet(ctx, a);
    }
  }
  if (a->leftTop > a->leftBottom && a->size > 0) {
    const int64_t q = bestOutsideItem(a, 0, a->stack[a->leftTop - 1].last, kKnapLeft, &best);
    if (q >= 0) {
      const int64_t pos = KNAPmoveToCore(a, q, kKnapLeft);
      const KNAPitem moved = it[pos];
      for (int64_t i = pos; i < a->s; i++) it[i] = it[i + 1];
      it[a->s] = moved;
      a->fsort--;
      KNAPmultiply(ctx, a, a->s, kKnapLeft);
      a->s--;
      KNAPreduceSet(ctx, a);
    }
  }
}

void KNAPsurrogate(OBX_context *ctx, KNAPcoreData *a) {
  knapCount(&relaxations, 1);
  const int64_t n = a->n;
  TempArray<KNAPitem> copy(ctx, static_cast<uint64_t>(n));
  memcpy(copy.get(), a->items, static_cast<size_t>(n) * sizeof(KNAPitem));
  double M = 0.0;
  for (int64_t i = 0; i < n; i++)
    if (knapExceeds(copy[i].weight, M)) M = copy[i].weight;
  const int64_t k = a->b;

  const int64_t qmax = KNAPmaxCardinality(copy.get(), n, a->c);
  const int64_t qmin = KNAPminCardinality(copy.get(), n, a->z) + 1;
  double bound = 0.0;
  if (qmin == k + 1) {
    KNAPsolveSurrogate(ctx, a, copy.get(), n, k + 1, -M, 0.0, &bound);
    if (knapExceeds(a->z, bound)) bound = a->z;
  } else if (qmax == k) {
    KNAPsolveSurrogate(ctx, a, copy.get(), n, k, 0.0, M, &bound);
  } else if (qmax == k + 1) {
    KNAPsolveSurrogate(ctx, a, copy.get(), n, k + 1, -M, 0.0, &bound);
    KNAPsolveSurrogate(ctx, a, copy.get(), n, k, 0.0, M, &bound);
  } else if (qmin == k) {
    KNAPsolveSurrogate(ctx, a, copy.get(), n, k, 0.0, M, &bound);
    KNAPsolveSurrogate(ctx, a, copy.get(), n, k + 1, -M, 0.0, &bound);
  } else {
    bound = a->dantzig;
  }
  if (knapExceeds(a->ub, bound)) a->ub = bound;
}

// Items whose flip cannot gain at least 1 keep their break-solution value in every better
// solution; the weights of all others share the divisor g. Better solutions then weigh F plus
// a multiple of g, so the capacity is rounded down to that form. The argument holds only for
// integral data (a better solution gains at least 1), so other data leave the capacity alone.
void KNAPdivisor(KNAPcoreData *a) {
  const KNAPitem *it = a->items;
  const double pb = it[a->b].profit, wb = it[a->b].weight;
  const double t0 = (a->z + 1.0 - a->psumb) * wb - (a->c - a->wsumb) * pb;
  bool integral = floor(a->z) == a->z && floor(a->c) == a->c && fabs(a->c) < kExactIntegers;
  double F = 0.0, g = it[0].weight;
  for (int64_t i = 0; i < a->n; i++) {
    integral = integral && floor(it[i].profit) == it[i].profit &&
               floor(it[i].weight) == it[i].weight && it[i].weight < kExactIntegers;
    const double d = it[i].profit * wb - pb * it[i].weight;
    const double tol = kKnapTol * fmax(fabs(t0), fabs(d));
    if (i < a->b && t0 + d > tol) {
      F += it[i].weight;
      continue;
    }
    if (i > a->b && t0 - d > tol) continue;
    double x = g, y = it[i].weight;
    while (y != 0.0) {
      const double rem = fmod(x, y);
      x = y;
      y = rem;
    }
    g = x;
    if (g == 1.0) return;
  }
  if (integral && g > 0.0) a->c = F + g * floor((a->c - F) / g);
}
