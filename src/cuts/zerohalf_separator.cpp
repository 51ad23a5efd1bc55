// Entry of the zero-half separator and the parity image of its integer rows: which entries
// and right-hand sides are odd after division by the row's divisor, which columns sit at a
// bound, and how an odd coefficient of each column can be made even by a bound.
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"
#include "cuts/zerohalf.h"

namespace {

constexpr double kFixTol = 1e-6;        // a column this close to a bound sits at it
constexpr double kViolationTol = 1e-6;  // row slack below -tol (or an equation above tol)

int64_t gcdAbs(int64_t a, int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

void classifyColumn(ZHparity *p, int32_t j, int32_t l, int32_t u, double xj) {
  if (xj > u - kFixTol || xj < l + kFixTol) {
    const bool atUpper = xj > u - kFixTol;
    const int32_t b = atUpper ? u : l;
    p->colDeleted[j] = 1;
    p->minWeakLoss[j] = 0.0;
    if (!ZHisOdd(b)) {
      p->weakKind[j] = 0;
      p->evenWeakBound[j] = atUpper ? 1 : 0;
      p->evenWeakLoss[j] = 0.0;
    } else {
      p->weakKind[j] = 1;
      p->oddWeakBound[j] = atUpper ? 1 : 0;
      p->oddWeakLoss[j] = 0.0;
    }
    return;
  }
  const double du = u - xj, dl = xj - l;
  p->colDeleted[j] = 0;
  p->minWeakLoss[j] = std::min(dl, du);
  // Only a bound within distance 1 can serve: a farther one adds more than the whole budget.
  auto useBound = [&](int upper) {
    const int32_t b = upper ? u : l;
    const double loss = upper ? du : dl;
    if (!ZHisOdd(b)) {
      p->weakKind[j] = 0;
      p->evenWeakBound[j] = static_cast<int16_t>(upper);
      p->evenWeakLoss[j] = loss;
    } else {
      p->weakKind[j] = 1;
      p->oddWeakBound[j] = static_cast<int16_t>(upper);
      p->oddWeakLoss[j] = loss;
    }
  };
  if (du > 1.0 && dl > 1.0) {
    p->weakKind[j] = -1;
  } else if (du > 1.0) {
    useBound(0);
  } else if (dl > 1.0) {
    useBound(1);
  } else if (ZHisOdd(l) != ZHisOdd(u)) {
    p->weakKind[j] = 2;
    const int upperEven = ZHisOdd(l) ? 1 : 0;
    p->evenWeakBound[j] = static_cast<int16_t>(upperEven);
    p->evenWeakLoss[j] = upperEven ? du : dl;
    p->oddWeakBound[j] = static_cast<int16_t>(1 - upperEven);
    p->oddWeakLoss[j] = upperEven ? dl : du;
  } else {
    useBound(du >= dl ? 0 : 1);
  }
}

// Rows with the same right-hand-side parity and the same kept columns: keep the one of least
// slack (the higher-numbered one on a tie). Rows are grouped by a key of their pattern so that
// only rows that can be equal are compared; within a group the pairs are taken in index order.
void deleteDuplicateRows(OBX_context *ctx, ZHparity *p) {
  const int32_t m = p->numRows;
  TempArray<uint64_t> key(ctx, static_cast<uint64_t>(std::max(m, 1)));
  TempArray<int32_t> order(ctx, static_cast<uint64_t>(std::max(m, 1)));
  int32_t live = 0;
  for (int32_t i = 0; i < m; i++) {
    if (p->rowDeleted[i]) continue;
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(p->rhsOdd[i]);
    h = h * 1099511628211ull + static_cast<uint64_t>(p->rowLengths[i]);
    const int32_t *c = p->colIndices + p->rowStarts[i];
    for (int32_t k = 0; k < p->rowLengths[i]; k++)
      h = (h ^ static_cast<uint64_t>(c[k])) * 1099511628211ull;
    key[i] = h;
    order[live++] = i;
  }
  std::sort(order.get(), order.get() + live, [&](int32_t a, int32_t b) {
    return key[a] != key[b] ? key[a] < key[b] : a < b;
  });
  auto equalRows = [&](int32_t i, int32_t j) {
    if (p->rhsOdd[i] != p->rhsOdd[j] || p->rowLengths[i] != p->rowLengths[j]) return false;
    return memcmp(p->colIndices + p->rowStarts[i], p->colIndices + p->rowStarts[j],
                  sizeof(int32_t) * static_cast<size_t>(p->rowLengths[i])) == 0;
  };
  for (int32_t s = 0; s < live;) {
    int32_t e = s + 1;
    while (e < live && key[order[e]] == key[order[s]]) e++;
    for (int32_t a = s; a < e; a++) {
      const int32_t i = order[a];
      for (int32_t b = a + 1; b < e && !p->rowDeleted[i]; b++) {
        const int32_t j = order[b];
        if (p->rowDeleted[j] || !equalRows(i, j)) continue;
        if (p->slack[j] > p->slack[i])
          p->rowDeleted[j] = 1;
        else
          p->rowDeleted[i] = 1;
      }
    }
    s = e;
  }
}

bool validInput(const ZHinput *in) {
  if (in->numRows < 0 || in->numCols < 0 || in->nnz < 0) return false;
  if (in->numRows > 0 && (!in->rowStarts || !in->rowLengths || !in->rhs || !in->sense))
    return false;
  if (in->numCols > 0 && (!in->colLower || !in->colUpper || !in->x)) return false;
  if (in->nnz > 0 && (!in->colIndices || !in->values)) return false;
  for (int32_t i = 0; i < in->numRows; i++) {
    const int64_t start = in->rowStarts[i], len = in->rowLengths[i];
    if (start < 0 || len < 0 || start + len > in->nnz) return false;
    const char s = in->sense[i];
    if (s != 'L' && s != 'G' && s != 'E') return false;
    for (int64_t k = start; k < start + len; k++)
      if (in->colIndices[k] < 0 || in->colIndices[k] >= in->numCols) return false;
  }
  return true;
}

// Frees the parity image when the scope ends.
struct ParityOwner {
  ZHparity *p;
  ~ParityOwner() { ZHfreeParity(p); }
};

}  // namespace

int ZHbuildParity(OBX_context *ctx, const ZHinput *in, ZHparity *p) {
  const int32_t m = in->numRows, n = in->numCols;
  p->numRows = m;
  p->numCols = n;
  p->nnz = 0;
  ZHallocArray(ctx, &p->rowStarts, m);
  ZHallocArray(ctx, &p->rowLengths, m);
  ZHallocArray(ctx, &p->colIndices, in->nnz);
  ZHallocArray(ctx, &p->rhsOdd, m);
  ZHallocArray(ctx, &p->x, n);
  ZHallocArray(ctx, &p->slack, m);
  ZHallocArray(ctx, &p->rowDeleted, m);
  ZHallocArray(ctx, &p->colDeleted, n);
  ZHallocArray(ctx, &p->gcd, m);
  ZHallocArray(ctx, &p->weakKind, n);
  ZHallocArray(ctx, &p->evenWeakBound, n);
  ZHallocArray(ctx, &p->oddWeakBound, n);
  ZHallocArray(ctx, &p->evenWeakLoss, n);
  ZHallocArray(ctx, &p->oddWeakLoss, n);
  ZHallocArray(ctx, &p->minWeakLoss, n);

  for (int32_t j = 0; j < n; j++) {
    p->x[j] = in->x[j];
    classifyColumn(p, j, in->colLower[j], in->colUpper[j], in->x[j]);
  }

  int32_t k = 0;
  for (int32_t i = 0; i < m; i++) {
    const int32_t start = in->rowStarts[i], len = in->rowLengths[i];
    double s = in->rhs[i];
    int64_t g = gcdAbs(in->rhs[i], 0);
    for (int32_t q = start; q < start + len; q++) {
      s -= in->values[q] * in->x[in->colIndices[q]];
      g = gcdAbs(g, in->values[q]);
    }
    if (in->sense[i] == 'G') s = -s;
    if (s < -kViolationTol || (in->sense[i] == 'E' && s > kViolationTol)) return 1;
    p->slack[i] = s;
    p->rowDeleted[i] = s > kZHmaxSlack ? 1 : 0;
    p->rowStarts[i] = k;
    if (g == 0) {
      // A row of zeros (right-hand side included) says nothing: it keeps no entry and takes no
      // part; divisor 1 keeps every later division defined.
      p->gcd[i] = 1;
      p->rhsOdd[i] = 0;
      p->rowLengths[i] = 0;
      p->rowDeleted[i] = 1;
      continue;
    }
    // Only entries of -2^31 alone give 2^31, which an int cannot hold; half of it divides too.
    if (g > INT32_MAX) g /= 2;
    p->gcd[i] = static_cast<int32_t>(g);
    p->rhsOdd[i] = ZHisOdd(in->rhs[i] / g) ? 1 : 0;
    for (int32_t q = start; q < start + len; q++) {
      if (!ZHisOdd(in->values[q] / g)) continue;
      const int32_t c = in->colIndices[q];
      if (!p->colDeleted[c])
        p->colIndices[k++] = c;
      else if (p->weakKind[c] == 1)
        p->rhsOdd[i] = static_cast<int16_t>(1 - p->rhsOdd[i]);
    }
    p->rowLengths[i] = k - p->rowStarts[i];
    if (p->rowLengths[i] == 0) p->rowDeleted[i] = 1;
  }
  p->nnz = k;
  deleteDuplicateRows(ctx, p);
  return 0;
}

void ZHfreeParity(ZHparity *p) {
  if (!p) return;
  freeMemory(&p->rowStarts);
  freeMemory(&p->rowLengths);
  freeMemory(&p->colIndices);
  freeMemory(&p->rhsOdd);
  freeMemory(&p->x);
  freeMemory(&p->slack);
  freeMemory(&p->rowDeleted);
  freeMemory(&p->colDeleted);
  freeMemory(&p->gcd);
  freeMemory(&p->weakKind);
  freeMemory(&p->evenWeakBound);
  freeMemory(&p->oddWeakBound);
  freeMemory(&p->evenWeakLoss);
  freeMemory(&p->oddWeakLoss);
  freeMemory(&p->minWeakLoss);
  *p = ZHparity{};
}

int separateZeroHalfCuts(OBX_context *ctx, int numRows, int numCols, int nnz,
                         const int *rowStarts, const int *rowLengths, const int *colIndices,
                         const int *values, const int *colLower, const int *colUpper,
                         const int *rhs, const char *sense, const double *x, int aggressive,
                         int *cutCount, int *nnzTotal, int **begin, int **length, int **index,
                         int **value, int **cutRhs, char **cutSense) {
  (void)aggressive;
  const ZHinput input{numRows, numCols, nnz,      rowStarts, rowLengths, colIndices, values,
                      colLower, colUpper, rhs,   sense,     x};
  if (!validInput(&input)) return 0;

  ZHparity parity{};
  ParityOwner parityOwner{&parity};
  if (ZHbuildParity(ctx, &input, &parity) != 0) return -1;
  if (parity.nnz == 0) return 0;

  ZHcutListOwner list(ZHbasicSeparation(ctx, &parity, &input));
  if (list.get()->count == 0) {
    list.reset(nullptr);
    list.reset(ZHtabuSearch(ctx, &parity, &input));
  }
  ZHfreeParity(&parity);

  const ZHcutList *cuts = list.get();
  if (cuts->count == 0) return 0;

  // The output lengths are int: keep the cuts whose coefficients still fit.
  int32_t count = 0;
  int64_t total = 0;
  while (count < cuts->count && total + cuts->cuts[count]->length <= INT_MAX)
    total += cuts->cuts[count++]->length;

  *begin = nullptr;
  *length = nullptr;
  *cutRhs = nullptr;
  *cutSense = nullptr;
  *index = nullptr;
  *value = nullptr;
  try {
    allocIntArray(ctx, begin, static_cast<uint64_t>(count));
    allocIntArray(ctx, length, static_cast<uint64_t>(count));
    allocIntArray(ctx, cutRhs, static_cast<uint64_t>(count));
    allocCharArray(ctx, cutSense, static_cast<uint64_t>(count));
    allocIntArray(ctx, index, static_cast<uint64_t>(std::max<int64_t>(total, 1)));
    allocIntArray(ctx, value, static_cast<uint64_t>(std::max<int64_t>(total, 1)));
  } catch (...) {
    freeMemory(begin);
    freeMemory(length);
    freeMemory(cutRhs);
    freeMemory(cutSense);
    freeMemory(index);
    freeMemory(value);
    throw;
  }
  int32_t pos = 0;
  for (int32_t c = 0; c < count; c++) {
    const ZHcut *cut = cuts->cuts[c];
    (*begin)[c] = pos;
    (*length)[c] = cut->length;
    (*cutRhs)[c] = cut->rhs;
    (*cutSense)[c] = cut->sense;
    for (int32_t e = 0; e < cut->length; e++, pos++) {
      (*index)[pos] = cut->cols[e];
      (*value)[pos] = cut->coefs[e];
    }
  }
  *cutCount = count;
  *nnzTotal = static_cast<int>(total);
  return 1;
}
