// Cut construction shared by both stages of the zero-half separator: combine rows, choose the
// cheapest weakening of the odd coefficients by column bounds (a two-state dynamic programme
// over the parity of the right-hand side), halve, and collect distinct cuts in a list.
#include <limits.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"
#include "cuts/zerohalf.h"

namespace {

// Turns a set of integer rows into a halved cut. ZHcombineRows sums the rows into one dense
// vector, ZHweakenAndHalve lists its odd columns and asks ZHbestWeakening which bound to add for
// each, then halves the result, and ZHmakeCut packs it into a record that ZHaddCut stores or
// drops. The dense vector belongs to the caller and is rewritten in place, and a support passed
// along must cover every nonzero column at each step. Coefficients stay in 64 bits until ZHmakeCut
// checks that they fit in 32.
constexpr double kUnreached = 1e9;             // total of a state not reached (yet)
constexpr double kReachable = 999999999.9999;  // a total at most this was reached at all

// Walks the programme backwards from the wanted final state. Column k takes the bound recorded for
// the current state, and a set switch flag means the best path came from the other parity, so the
// state flips before column k - 1 is read.
ZHweakening *buildChoice(OBX_context *ctx, int32_t count, const int32_t *cols, int state,
                         const int8_t *bound[2], const int8_t *switched[2]) {
  ZHweakening *w = nullptr;
  allocMemory(ctx, &w, sizeof(ZHweakening));
  // The record is not yet owned by anyone, so a failed array allocation has to release it here
  // before the exception goes on.
  try {
    allocTyped(ctx, &w->cols, static_cast<uint64_t>(std::max(count, 1)), sizeof(int32_t));
    allocTyped(ctx, &w->bounds, static_cast<uint64_t>(std::max(count, 1)), sizeof(int16_t));
  } catch (...) {
    ZHfreeWeakening(&w);
    throw;
  }
  w->count = count;
  for (int32_t k = count - 1; k >= 0; k--) {
    w->cols[k] = cols[k];
    w->bounds[k] = bound[state][k];
    if (switched[state][k]) state = 1 - state;
  }
  return w;
}

// Calls f(j) for the columns of the support, or for every column.
template <class F>
void forEachColumn(const ZHsupport *support, int32_t numCols, F &&f) {
  if (support) {
    for (int32_t k = 0; k < support->count; k++) f(support->cols[k]);
  } else {
    for (int32_t j = 0; j < numCols; j++) f(j);
  }
}

}  // namespace

int ZHcombineRows(int32_t rowCount, const int32_t *rows, int64_t *coef, int64_t *rhs,
                  int checkSlack, const ZHparity *parity, const ZHinput *input,
                  const ZHsupport *support) {
  // The test runs before anything is written, so rejected rows leave coef and rhs as they were.
  // The raw slacks are added, not divided by the row divisors.
  if (checkSlack) {
    double sum = 0.0;
    for (int32_t k = 0; k < rowCount; k++) {
      sum += parity->slack[rows[k]];
      if (sum > kZHmaxSlack) return 0;
    }
  }
  // Only support columns are cleared. A row column outside the support would add to whatever an
  // earlier call left there.
  forEachColumn(support, input->numCols, [&](int32_t j) { coef[j] = 0; });
  *rhs = 0;
  // Each row enters as a <= row. For example 3x + 6y <= 9 with divisor 3 gives x + 2y <= 3, and x
  // - y >= 1 gives -x + y <= -1; their sum is 3y <= 2.
  for (int32_t k = 0; k < rowCount; k++) {
    const int32_t r = rows[k], g = parity->gcd[r];
    const int64_t sign = input->sense[r] == 'G' ? -1 : 1;
    const int32_t start = input->rowStarts[r], end = start + input->rowLengths[r];
    for (int32_t q = start; q < end; q++) {
      const int64_t v = g == 1 ? input->values[q] : input->values[q] / g;
      coef[input->colIndices[q]] += sign * v;
    }
    *rhs += sign * (g == 1 ? input->rhs[r] : input->rhs[r] / g);
  }
  return 1;
}

int ZHbestWeakening(OBX_context *ctx, int32_t count, const int32_t *cols, int rhsOdd,
                    double *evenTotal, double *oddTotal, double slack, ZHweakening **evenChoice,
                    ZHweakening **oddChoice, int oddOnly, int limited, const ZHparity *parity) {
  // Each total is the slack plus the losses of the cheapest choice so far that ends in that
  // parity. Before the first column only the parity of the given right-hand side is reached.
  double even = rhsOdd ? kUnreached : slack;
  double odd = rhsOdd ? slack : kUnreached;
  // Per column and state (0 even, 1 odd): the bound used and whether the state came from the
  // other one.
  const uint64_t len = static_cast<uint64_t>(std::max(count, 1));
  TempArray<int8_t> evenBound(ctx, len), oddBound(ctx, len), evenSwitch(ctx, len),
      oddSwitch(ctx, len);
  int result = -1;
  bool stopped = false;
  for (int32_t k = 0; k < count; k++) {
    const int32_t j = cols[k];
    const double Le = parity->evenWeakLoss[j], Lo = parity->oddWeakLoss[j];
    const int8_t eb = static_cast<int8_t>(parity->evenWeakBound[j]);
    const int8_t ob = static_cast<int8_t>(parity->oddWeakBound[j]);
    double newEven, newOdd;
    switch (parity->weakKind[j]) {
      // An even bound leaves the parity of the right-hand side alone, so each state extends
      // itself.
      case 0:
        newEven = even + Le;
        newOdd = odd + Le;
        evenBound[k] = oddBound[k] = eb;
        evenSwitch[k] = oddSwitch[k] = 0;
        break;
      // An odd bound flips the parity, so each state extends the other one.
      case 1:
        newEven = odd + Lo;
        newOdd = even + Lo;
        evenBound[k] = oddBound[k] = ob;
        evenSwitch[k] = oddSwitch[k] = 1;
        break;
      // Both parities are available and each state keeps the cheaper way in, the even bound on a
      // tie. From even 0.1 and odd unreached, losses of 0.2 (even) and 0.3 (odd) give even 0.3 and
      // odd 0.4, the latter with its switch flag set.
      case 2:
        if (odd + Lo >= even + Le) {
          newEven = even + Le;
          evenBound[k] = eb;
          evenSwitch[k] = 0;
        } else {
          newEven = odd + Lo;
          evenBound[k] = ob;
          evenSwitch[k] = 1;
        }
        if (even + Lo >= odd + Le) {
          newOdd = odd + Le;
          oddBound[k] = eb;
          oddSwitch[k] = 0;
        } else {
          newOdd = even + Lo;
          oddBound[k] = ob;
          oddSwitch[k] = 1;
        }
        break;
      // A column with no usable bound cannot be made even, so the whole combination fails.
      default:
        stopped = true;
        break;
    }
    if (stopped) break;
    even = newEven;
    odd = newOdd;
    if (limited && even > kZHmaxSlack && odd > kZHmaxSlack) {
      stopped = true;
      break;
    }
  }
  *evenTotal = even;
  *oddTotal = odd;
  if (stopped) return -1;

  // Without the limit a state only has to be reached; with it the total must also leave room for a
  // violated cut.
  const double usable = limited ? kZHmaxSlack : kReachable;
  const bool evenOk = !oddOnly && even <= usable;
  const bool oddOk = odd <= usable;
  const int8_t *bound[2] = {evenBound.get(), oddBound.get()};
  const int8_t *switched[2] = {evenSwitch.get(), oddSwitch.get()};
  // A choice pointer is written only when its parity is usable, so the caller should set it to
  // null beforehand. It owns the record from here on, also if building the second one throws.
  if (evenOk && evenChoice) *evenChoice = buildChoice(ctx, count, cols, 0, bound, switched);
  if (oddOk && oddChoice) *oddChoice = buildChoice(ctx, count, cols, 1, bound, switched);
  if (evenOk && oddOk)
    result = 2;
  else if (oddOk)
    result = 1;
  else if (evenOk)
    result = 0;
  return result;
}

void ZHfreeWeakening(ZHweakening **w) {
  if (!*w) return;
  freeMemory(&(*w)->cols);
  freeMemory(&(*w)->bounds);
  freeMemory(w);
}

namespace {

// Holds the record that ZHbestWeakening hands out, so that early returns and exceptions in
// ZHweakenAndHalve release it.
struct WeakeningOwner {
  ZHweakening *w = nullptr;
  ~WeakeningOwner() { ZHfreeWeakening(&w); }
};

}  // namespace

// Example: x + 2y <= 3 with x >= 0 at the point (0, 1.5) has slack 0 and the odd column x.
// Subtracting x at its lower bound 0 leaves 2y <= 3, which halves to y <= 1, violated by 0.5.
int ZHweakenAndHalve(OBX_context *ctx, int64_t *coef, int64_t *rhs, double *violation,
                     int limited, int *error, const ZHparity *parity, const ZHinput *input,
                     const ZHsupport *support) {
  const int32_t n = input->numCols;
  // When the error flag is already set on entry, every outcome is reported as -1.
  const int failed = *error ? -1 : 0;
  const int32_t columns = support ? support->count : n;
  TempArray<int32_t> oddCols(ctx, static_cast<uint64_t>(std::max(columns, 1)));
  int32_t count = 0;
  // s becomes the slack of the combination at x, the starting total for the weakening.
  double s = static_cast<double>(*rhs);
  forEachColumn(support, n, [&](int32_t j) {
    if (coef[j] == 0) return;
    if (ZHisOdd(coef[j])) oddCols[count++] = j;
    s -= static_cast<double>(coef[j]) * parity->x[j];
  });
  if (s > kZHmaxSlack) return failed;

  double evenTotal, oddTotal;
  WeakeningOwner odd;
  // Only an odd right-hand side gains from rounding, so the even choice is not requested. With an
  // odd total t the halved row has activity (rhs - t) / 2 against (rhs - 1) / 2, hence the
  // violation (1 - t) / 2: 0.3 for t = 0.4.
  if (ZHbestWeakening(ctx, count, oddCols.get(), ZHisOdd(*rhs) ? 1 : 0, &evenTotal, &oddTotal, s,
                      nullptr, &odd.w, 1, limited, parity) != 1)
    return failed;
  *violation = (1.0 - oddTotal) / 2.0;

  // Adds x <= upper or -x <= -lower once per odd column, which moves its coefficient by one to an
  // even value.
  for (int32_t k = 0; k < odd.w->count; k++) {
    const int32_t j = odd.w->cols[k];
    if (odd.w->bounds[k] == 1) {
      coef[j] += 1;
      *rhs += input->colUpper[j];
    } else {
      coef[j] -= 1;
      *rhs -= input->colLower[j];
    }
  }
  // Integer halving of an odd coefficient would truncate and change the inequality, so this is
  // checked first. On this exit coef and rhs have already been altered.
  bool allEven = true;
  forEachColumn(support, n, [&](int32_t j) { allEven = allEven && !ZHisOdd(coef[j]); });
  if (!allEven) {
    *error = 1;
    return -1;
  }
  forEachColumn(support, n, [&](int32_t j) { coef[j] /= 2; });
  // With an odd right-hand side (rhs - 1) / 2 is exact and equals the floor of rhs / 2, also below
  // zero: -3 gives -2.
  if (!ZHisOdd(*rhs)) {
    *error = 1;
    return -1;
  }
  *rhs = (*rhs - 1) / 2;
  return failed ? -1 : 1;
}

ZHcut *ZHmakeCut(OBX_context *ctx, int32_t numCols, const int64_t *coef, int64_t rhs,
                 double violation, const ZHsupport *support) {
  if (rhs < INT32_MIN || rhs > INT32_MAX) return nullptr;
  // The first pass counts the nonzeros and checks their range, so nothing is allocated for a cut
  // that does not fit.
  int32_t length = 0;
  bool fits = true;
  forEachColumn(support, numCols, [&](int32_t j) {
    if (coef[j] == 0) return;
    fits = fits && coef[j] >= INT32_MIN && coef[j] <= INT32_MAX;
    length++;
  });
  if (!fits) return nullptr;
  ZHcut *cut = nullptr;
  allocMemory(ctx, &cut, sizeof(ZHcut));
  try {
    allocIntArray(ctx, &cut->cols, static_cast<uint64_t>(std::max(length, 1)));
    allocIntArray(ctx, &cut->coefs, static_cast<uint64_t>(std::max(length, 1)));
  } catch (...) {
    ZHfreeCut(&cut);
    throw;
  }
  cut->length = length;
  int32_t k = 0;
  forEachColumn(support, numCols, [&](int32_t j) {
    if (coef[j] == 0) return;
    cut->cols[k] = j;
    cut->coefs[k++] = static_cast<int32_t>(coef[j]);
  });
  cut->rhs = static_cast<int32_t>(rhs);
  cut->sense = 'L';
  cut->violation = violation;
  return cut;
}

// Comparing position by position is enough because ZHmakeCut writes columns in increasing order.
// The violation is not compared.
int ZHsameCut(const ZHcut *a, const ZHcut *b) {
  if (a->length != b->length || a->rhs != b->rhs || a->sense != b->sense) return 0;
  for (int32_t k = 0; k < a->length; k++)
    if (a->cols[k] != b->cols[k] || a->coefs[k] != b->coefs[k]) return 0;
  return 1;
}

// Takes ownership of cut, which must not be null although ZHmakeCut can return null. The caller
// must not use its pointer afterwards, since a duplicate is freed and the first copy stays.
void ZHaddCut(ZHcutList *list, ZHcut *cut) {
  if (list->count >= kZHmaxCuts) {  // the stages stop before; never write past the list
    ZHfreeCut(&cut);
    return;
  }
  for (int32_t k = 0; k < list->count; k++) {
    if (ZHsameCut(list->cuts[k], cut)) {
      ZHfreeCut(&cut);
      return;
    }
  }
  list->cuts[list->count++] = cut;
}

void ZHfreeCut(ZHcut **cut) {
  if (!*cut) return;
  freeIntArray(&(*cut)->cols);
  freeIntArray(&(*cut)->coefs);
  freeMemory(cut);
}

// The count is not set here, so the list relies on allocMemory returning zeroed memory.
ZHcutList *ZHnewCutList(OBX_context *ctx) {
  ZHcutList *list = nullptr;
  allocMemory(ctx, &list, sizeof(ZHcutList));
  return list;
}

// Frees the cuts first, as they are reachable only through the list.
void ZHfreeCutList(ZHcutList **list) {
  if (!*list) return;
  for (int32_t k = 0; k < (*list)->count; k++) ZHfreeCut(&(*list)->cuts[k]);
  freeMemory(list);
}
