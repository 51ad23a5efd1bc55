// Lifted knapsack-cover cut of one row in knapsack form: cover by the exact knapsack solver,
// sequential up-lifting, one down-lifting step, and the cut in the problem's own variables.
#include "cuts/knapsack_lifting.h"

#include <math.h>

#include <algorithm>

#include "core/temp_array.h"
#include "core/vector.h"
#include "cuts/knapsack_solver.h"
#include "linalg/blas.h"

namespace {

constexpr double kProfitScale = 1000000.0;        // cover profits: (1 - xbar) in millionths
constexpr double kNoUpperBound = 10000000000.0;   // upper bound handed to every solve
constexpr double kRowValueLimit = 1e9;            // rhs and coefficient sums beyond: no cut

// Sizes a work array: an empty row still asks for one slot, so no TempArray here is requested with
// length zero.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// Largest left-hand side the cut can reach with its items packed into the given capacity: the cut
// coefficients act as profits and the knapsack weights as weights. Both lifting steps rest on this
// value and treat -1.0 as "no optimum".
double knapsackOptimum(OBX_context *ctx, int32_t cutNnz, const double *cutWeights,
                       const double *cutCoefs, double capacity) {
  TempArray<KNAPitem> items(ctx, countOf(cutNnz));
  for (int32_t k = 0; k < cutNnz; k++) items[k] = KNAPitem{cutCoefs[k], cutWeights[k], -1, k};
  return static_cast<double>(
      KNAPsolve(ctx, items.get(), cutNnz, 0, 1, capacity, -1.0, kNoUpperBound));
}

// Activity of a cut over knapsack variables at the complemented point of the items, less its rhs.
double excess(int32_t itemCount, const int32_t *itemVars, const double *xbar, int32_t cutNnz,
              const int32_t *cutVars, const double *cutCoefs, double cutRhs) {
  // xbar is read by item position, hence the index search; a cut variable outside the row adds
  // nothing. A positive result means the cut is violated at the point.
  double activity = 0.0;
  for (int32_t k = 0; k < cutNnz; k++) {
    const int32_t pos = CUTSfindIndex(itemCount, itemVars, cutVars[k]);
    if (pos >= 0) activity += cutCoefs[k] * xbar[pos];
  }
  return activity - cutRhs;
}

// Fills cutWeights in the order of cutVars, so weights, variables and coefficients of a cut stay
// parallel. A variable that is not an item gets weight 0.
void weightsOf(int32_t itemCount, const int32_t *itemVars, const double *itemWeights,
               int32_t cutNnz, const int32_t *cutVars, double *cutWeights) {
  for (int32_t k = 0; k < cutNnz; k++) {
    const int32_t pos = CUTSfindIndex(itemCount, itemVars, cutVars[k]);
    cutWeights[k] = pos >= 0 ? itemWeights[pos] : 0.0;
  }
}

}  // namespace

// Linear scan, as the lists carry no order by variable index. The first match wins, and -1 means
// absent.
int32_t CUTSfindIndex(int32_t n, const int32_t *a, int32_t value) {
  for (int32_t i = 0; i < n; i++)
    if (a[i] == value) return i;
  return -1;
}

// xbar is indexed by item position while x is indexed by variable; CUTSliftedCoverCut later
// spreads xbar back over variable indices for the lifting.
void CUTScomplementPoint(int32_t itemCount, const int32_t *itemVars, const int32_t *complemented,
                         const double *x, double *xbar) {
  for (int32_t k = 0; k < itemCount; k++)
    xbar[k] = complemented[k] ? 1.0 - x[itemVars[k]] : x[itemVars[k]];
}

// Looks for the cover C with the smallest sum of 1 - xbar, as the cut "sum over C <= |C| - 1" is
// violated by 1 less that sum. The solver works on the complement: it picks the items to leave
// out, with the largest total 1 - xbar. Returns the cover size, 0 for none; whether the cut is
// violated is not tested here.
int32_t CUTSseparateCover(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                          const double *itemCoefs, const double *xbar, double rhs,
                          int32_t *coverVars) {
  double sum = 0.0;
  for (int32_t k = 0; k < itemCount; k++) sum += itemCoefs[k];
  // The cover must weigh more than ceil(rhs), taken as an integer: rows beyond the 32-bit
  // range give no cover rather than a wrong one.
  if (!(fabs(rhs) <= kRowValueLimit) || !(fabs(sum) <= kRowValueLimit)) return 0;
  // The limit test above is negated so that a NaN also ends there, which keeps this cast in range.
  const int64_t ceilRhs = static_cast<int64_t>(ceil(rhs));

  TempArray<KNAPitem> items(ctx, countOf(itemCount));
  for (int32_t k = 0; k < itemCount; k++)
    items[k] = KNAPitem{floor((1.0 - xbar[k]) * kProfitScale), itemCoefs[k], -1, itemVars[k]};
  // What is left out may weigh at most this much, so the cover keeps at least ceil(rhs) + 1. With
  // weights 3, 4, 5 and rhs 7 the capacity is 12 - 7 - 1 = 4: one of the items 3 and 4 can go, and
  // dropping 4 leaves the cover 3 + 5 = 8 > 7.
  const double capacity = sum - static_cast<double>(ceilRhs) - 1.0;
  KNAPsolve(ctx, items.get(), itemCount, 1, 1, capacity, -1.0, kNoUpperBound);
  int32_t size = 0;
  // Flag 0 marks an item not chosen by the solver, that is, one that stays in the cover.
  for (int32_t k = 0; k < itemCount; k++)
    if (items[k].flag == 0) coverVars[size++] = items[k].identity;
  return size;
}

// Setting the new variable to one uses up weightE, and the cut can then still reach z, so cutRhs -
// z is the largest coefficient that keeps it valid. For the cut y1 + y2 <= 1 with weights 3 and 5
// and b = 7, a weight of 6 leaves capacity 1, z = 0 and coefficient 1; a weight of 4 leaves 3, z =
// 1 and coefficient 0.
double CUTSliftCoefficient(OBX_context *ctx, int32_t cutNnz, const double *cutWeights,
                           const double *cutCoefs, double b, double cutRhs, double weightE) {
  const double z = knapsackOptimum(ctx, cutNnz, cutWeights, cutCoefs, b - weightE);
  return z == -1.0 ? -1.0 : cutRhs - z;
}

// The cut holds with the lifted variable at one; at zero the whole capacity b is free and the left
// side can reach z. Adding gamma = z - cutRhs to both the coefficient and the right side covers
// both cases.
double CUTSdownLiftValue(OBX_context *ctx, int32_t cutNnz, const double *cutWeights,
                         const double *cutCoefs, double b, double cutRhs) {
  const double z = knapsackOptimum(ctx, cutNnz, cutWeights, cutCoefs, b);
  return z == -1.0 ? -1.0 : z - cutRhs;
}

// Extends the cut one variable at a time and leaves its right side unchanged. The output arrays
// need room for the cut plus each item not yet in it; x is indexed by variable and holds values of
// the complemented variables.
int32_t CUTSliftCoverUp(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                        const double *itemWeights, int32_t cutNnz, double b, double cutRhs,
                        const int32_t *cutVars, const double *cutCoefs, const double *x,
                        double *outRhs, int32_t *outNnz, int32_t *outVars, double *outCoefs) {
  const uint64_t slots = countOf(static_cast<int64_t>(itemCount) + cutNnz);
  TempArray<double> outWeights(ctx, slots);
  TempArray<int32_t> candidate(ctx, slots);
  TempArray<int32_t> active(ctx, slots);
  TempArray<double> coef(ctx, slots);

  if (cutNnz > 0) {
    copyIntVector(ctx, cutNnz, cutVars, 1, outVars, 1);
    blasDcopy(ctx, cutNnz, cutCoefs, 1, outCoefs, 1);
  }
  *outNnz = cutNnz;
  *outRhs = cutRhs;
  weightsOf(itemCount, itemVars, itemWeights, cutNnz, cutVars, outWeights.get());

  int32_t candidates = 0;
  for (int32_t k = 0; k < itemCount; k++) {
    // Variables already in the cut are no candidates, so none enters twice.
    if (CUTSfindIndex(cutNnz, cutVars, itemVars[k]) >= 0) continue;
    candidate[candidates] = k;
    active[candidates++] = 1;
  }
  int32_t activeCount = candidates;
  while (activeCount > 0) {
    for (int32_t e = 0; e < candidates; e++) {
      if (!active[e]) continue;
      // Recomputed in every round, because each variable added can raise the optimum and so lower
      // the coefficients still open.
      coef[e] = CUTSliftCoefficient(ctx, *outNnz, outWeights.get(), outCoefs, b, cutRhs,
                                    itemWeights[candidate[e]]);
      // Dropping is final: the cut gains positive terms alone, so a coefficient that has reached
      // zero cannot rise again. The -1.0 of a failed solve is dropped here too.
      if (coef[e] <= 0.0) {
        active[e] = 0;
        activeCount--;
      }
    }
    int32_t best = -1;
    double bestValue = 0.0;
    for (int32_t e = 0; e < candidates; e++) {
      if (!active[e]) continue;
      const double value = x[itemVars[candidate[e]]] * coef[e];
      // The largest contribution at the point goes first, since earlier lifting gives coefficients
      // at least as large. The test best < 0 admits candidates of value 0, so variables at zero
      // are lifted as well.
      if (best < 0 || value > bestValue) {
        best = e;
        bestValue = value;
      }
    }
    if (best < 0) break;
    const int32_t k = candidate[best];
    outVars[*outNnz] = itemVars[k];
    outCoefs[*outNnz] = coef[best];
    // The weight must be stored along with the variable, as the next round's solves read it.
    outWeights[*outNnz] = itemWeights[k];
    (*outNnz)++;
    active[best] = 0;
    activeCount--;
  }
  return 0;
}

int32_t CUTSliftCoverDown(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                          const double *itemWeights, int32_t cutNnz, double b, double cutRhs,
                          const int32_t *cutVars, const double *cutCoefs, const double *x,
                          double *outRhs, int32_t *outNnz, int32_t *outVars, double *outCoefs,
                          double *gamma) {
  *gamma = 0.0;
  // An empty cut has no variable to lift down; apart from gamma the outputs stay unset.
  if (cutNnz <= 0) return -1;
  const uint64_t slots = countOf(static_cast<int64_t>(itemCount) + cutNnz);
  TempArray<double> weights(ctx, slots);
  weightsOf(itemCount, itemVars, itemWeights, cutNnz, cutVars, weights.get());
  int32_t g = 0;
  // g is the variable with the largest weight times value; ties keep the earlier one.
  for (int32_t k = 1; k < cutNnz; k++)
    if (x[cutVars[k]] * weights[k] > x[cutVars[g]] * weights[g]) g = k;
  const int32_t varG = cutVars[g];
  const double weightG = weights[g];

  // The cut and the items without g, as they stand with g fixed at one.
  TempArray<int32_t> restVars(ctx, slots);
  TempArray<double> restCoefs(ctx, slots);
  TempArray<int32_t> restItemVars(ctx, slots);
  TempArray<double> restItemWeights(ctx, slots);
  int32_t restNnz = 0, restItems = 0;
  for (int32_t k = 0; k < cutNnz; k++) {
    if (k == g) continue;
    restVars[restNnz] = cutVars[k];
    restCoefs[restNnz++] = cutCoefs[k];
  }
  for (int32_t k = 0; k < itemCount; k++) {
    // Without this, up-lifting would take g as a candidate and put it into the cut before the
    // down-lifting.
    if (itemVars[k] == varG) continue;
    restItemVars[restItems] = itemVars[k];
    restItemWeights[restItems++] = itemWeights[k];
  }
  CUTSliftCoverUp(ctx, restItems, restItemVars.get(), restItemWeights.get(), restNnz,
                  fmax(0.0, b - weightG), fmax(0.0, cutRhs - cutCoefs[g]), restVars.get(),
                  restCoefs.get(), x, outRhs, outNnz, outVars, outCoefs);

  // Lift g back with g free.
  weightsOf(itemCount, itemVars, itemWeights, *outNnz, outVars, weights.get());
  *gamma = CUTSdownLiftValue(ctx, *outNnz, weights.get(), outCoefs, b, *outRhs);
  // With weights 3 and 5, b = 7 and the cut y1 + y2 <= 1, taking the second as g leaves y1 <= 0 at
  // capacity 2. At the full capacity 7, z = 1, so gamma = 1 and the cut is y1 + y2 <= 1 again.
  if (*gamma > 0.0) {
    outVars[*outNnz] = varG;
    outCoefs[*outNnz] = *gamma;
    (*outNnz)++;
    *outRhs += *gamma;
  }
  return 0;
}

// Substitutes y = 1 - x: alpha * y <= r becomes -alpha * x <= r - alpha. With the second item
// complemented, y1 + y2 <= 1 turns into x1 - x2 <= 0. A second call would undo the first.
void CUTSuncomplementCut(int32_t itemCount, const int32_t *itemVars, const int32_t *complemented,
                         int32_t cutNnz, const int32_t *cutVars, double *cutCoefs,
                         double *cutRhs) {
  for (int32_t k = 0; k < cutNnz; k++) {
    const int32_t pos = CUTSfindIndex(itemCount, itemVars, cutVars[k]);
    if (pos < 0 || !complemented[pos]) continue;
    const double alpha = cutCoefs[k];
    cutCoefs[k] = -alpha;
    *cutRhs -= alpha;
  }
}

// The cut arrays need itemCount entries, as each item enters at most once. *cutNnz = 0 on return
// means no cut was found, and a cut that is returned need not be violated at x.
int32_t CUTSliftedCoverCut(OBX_context *ctx, int32_t itemCount, const int32_t *itemVars,
                           const double *itemCoefs, const int32_t *complemented, double rhs,
                           const double *x, double *cutRhs, int32_t *cutNnz, int32_t *cutVars,
                           double *cutCoefs) {
  *cutNnz = 0;
  *cutRhs = 0.0;
  const uint64_t slots = countOf(itemCount);
  TempArray<double> xbar(ctx, slots);
  CUTScomplementPoint(itemCount, itemVars, complemented, x, xbar.get());
  TempArray<int32_t> cover(ctx, slots);
  const int32_t size =
      CUTSseparateCover(ctx, itemCount, itemVars, itemCoefs, xbar.get(), rhs, cover.get());
  if (size == 0) return 0;

  TempArray<double> ones(ctx, slots);
  for (int32_t k = 0; k < size; k++) ones[k] = 1.0;
  // The lifting works on the knapsack's variables: a complemented item's value is 1 - x. The
  // point is handed on indexed by variable.
  int32_t top = 0;
  for (int32_t k = 0; k < itemCount; k++) top = std::max(top, itemVars[k] + 1);
  TempArray<double> liftPoint(ctx, countOf(top));
  // Entries of variables outside the row are not set; the lifting reads the point at item
  // variables alone.
  for (int32_t k = 0; k < itemCount; k++) liftPoint[itemVars[k]] = xbar[k];
  TempArray<int32_t> upVars(ctx, slots);
  TempArray<double> upCoefs(ctx, slots);
  double upRhs;
  int32_t upNnz;
  CUTSliftCoverUp(ctx, itemCount, itemVars, itemCoefs, size, rhs, size - 1.0, cover.get(),
                  ones.get(), liftPoint.get(), &upRhs, &upNnz, upVars.get(), upCoefs.get());
  if (upNnz == 0) return 0;

  double gamma;
  const int32_t rc = CUTSliftCoverDown(ctx, itemCount, itemVars, itemCoefs, upNnz, rhs, upRhs,
                                       upVars.get(), upCoefs.get(), liftPoint.get(), cutRhs,
                                       cutNnz, cutVars, cutCoefs, &gamma);
  // Down-lifting a variable below one can weaken the cut at the point; the up-lifted cut stays
  // when it is the more violated of the two.
  const double upExcess =
      excess(itemCount, itemVars, xbar.get(), upNnz, upVars.get(), upCoefs.get(), upRhs);
  if (*cutNnz == 0 ||
      upExcess > excess(itemCount, itemVars, xbar.get(), *cutNnz, cutVars, cutCoefs, *cutRhs)) {
    *cutNnz = upNnz;
    *cutRhs = upRhs;
    for (int32_t k = 0; k < upNnz; k++) {
      cutVars[k] = upVars[k];
      cutCoefs[k] = upCoefs[k];
    }
  }
  // Comes last because both excess values above are measured in the complemented variables.
  if (*cutNnz > 0)
    CUTSuncomplementCut(itemCount, itemVars, complemented, *cutNnz, cutVars, cutCoefs, cutRhs);
  return rc;
}
