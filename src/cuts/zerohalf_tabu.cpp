// Second stage of the zero-half separator: a reactive tabu search over row combinations. Each
// iteration adds or removes the row of best estimated score among those not moved within the
// prohibition period; quick revisits of a combination lengthen the period, a long calm
// shortens it, and the walk restarts from a fresh row when it stalls. Draws come from the
// process-wide rand(), which the search never seeds.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "core/temp_array.h"
#include "cuts/zerohalf.h"

namespace {

constexpr int32_t kStartProhibition = 3;
// Far below any iteration number, so an unmoved row passes the prohibition test; restart() tells
// such rows by a negative lastMoved.
constexpr int32_t kNeverMoved = -1000000000;
constexpr int32_t kVisitedBuckets = 10000;
constexpr double kEqualSlack = 1e-6;  // start-row slacks below this count as equal
// Doubles as the starting best in ZHtabuMove, whose strict comparison means a row with this score
// is never chosen.
constexpr double kNoScore = -1e9;

struct ZHvisited {
  // Length of flags, that is the number of rows, not a number of visits.
  int32_t count;
  int16_t *flags;
  int32_t lastVisit;
  ZHvisited *next;
};

// The current combination and its cut, and the search control.
struct ZHtabuState {
  OBX_context *ctx;
  const ZHparity *parity;
  const ZHinput *input;
  ZHcutList *list;

  int32_t rowCount;
  int16_t *inComb;
  // Exact integer sums of the combined rows, each divided by its gcd and with 'G' rows negated.
  // They stay unweakened, so a removal undoes an addition exactly.
  int64_t *rawCoef;
  int64_t rawRhs;
  double slackSum;
  double weakLoss;
  // Sum of absolute values in coef, the size that ZHmoveScore updates per candidate.
  int64_t norm;
  int ok;
  // Working copy of rawCoef, overwritten at each evaluation and then weakened and halved in place.
  int64_t *coef;
  int64_t rhs;
  double violation;

  int32_t iteration;
  int32_t *lastMoved;
  int32_t prohibition;
  // Iteration of the last prohibition change or restart; the calm period counts from here.
  int32_t lastChange;
  int32_t lastRestart;
  int32_t lastCut;
  int32_t restartGap;
  int32_t calmGap;
  ZHvisited **visited;
};

void clearVisited(ZHtabuState *st) {
  if (!st->visited) return;
  for (int32_t b = 0; b < kVisitedBuckets; b++) {
    ZHvisited *v = st->visited[b];
    while (v) {
      ZHvisited *next = v->next;
      freeMemory(&v->flags);
      freeMemory(&v);
      v = next;
    }
    st->visited[b] = nullptr;
  }
}

// The chains hang off the visited table, so they go before it. ctx, parity, input and list are
// borrowed and stay untouched.
void releaseState(ZHtabuState *st) {
  clearVisited(st);
  freeMemory(&st->visited);
  freeMemory(&st->inComb);
  freeMemory(&st->rawCoef);
  freeMemory(&st->coef);
  freeMemory(&st->lastMoved);
}

// Declared before the state is filled, so an allocation that throws midway still releases what was
// already obtained.
struct StateOwner {
  ZHtabuState *st;
  ~StateOwner() { releaseState(st); }
};

// Rebuilds the cut from the raw sums after each move. The sums themselves are only read, because
// the next move builds on them.
void ZHevaluateState(ZHtabuState *st) {
  const int32_t n = st->input->numCols;
  const ZHparity *p = st->parity;
  memcpy(st->coef, st->rawCoef, sizeof(int64_t) * static_cast<size_t>(n));
  st->rhs = st->rawRhs;
  st->weakLoss = 0.0;
  for (int32_t j = 0; j < n; j++)
    if (ZHisOdd(st->rawCoef[j])) st->weakLoss += p->minWeakLoss[j];
  // Totals above 1 stay usable (limited clear): the cut may then be valid but not violated.
  int error = 0;
  st->ok = ZHweakenAndHalve(st->ctx, st->coef, &st->rhs, &st->violation, 0, &error, p,
                            st->input);
  if (st->ok == -1) return;
  int64_t norm = 0;
  for (int32_t j = 0; j < n; j++) norm += st->coef[j] < 0 ? -st->coef[j] : st->coef[j];
  st->norm = norm;
}

// Adds or removes row r and re-evaluates. Example: 4x + 6y >= 10 has gcd 2, so adding it
// contributes -2, -3 and right-hand side -5; removing it contributes 2, 3 and 5. Both directions
// stamp lastMoved, so a row just added cannot be dropped at once, nor the reverse.
void ZHapplyMove(ZHtabuState *st, int32_t r, bool add, int32_t it) {
  const ZHinput *in = st->input;
  const int32_t g = st->parity->gcd[r];
  st->inComb[r] = add ? 1 : 0;
  st->rowCount += add ? 1 : -1;
  st->lastMoved[r] = it;
  const int64_t sign = (in->sense[r] == 'G' ? -1 : 1) * (add ? 1 : -1);
  for (int32_t q = in->rowStarts[r]; q < in->rowStarts[r] + in->rowLengths[r]; q++)
    st->rawCoef[in->colIndices[q]] += sign * (in->values[q] / g);
  st->rawRhs += sign * (in->rhs[r] / g);
  const double s = st->parity->slack[r] / g;
  st->slackSum += add ? s : -s;
  ZHevaluateState(st);
}

// Estimates a move without changing the state. It never looks at the right-hand side's parity, so
// only the evaluation in ZHapplyMove decides whether a cut results.
double ZHmoveScore(const ZHtabuState *st, int32_t r, bool add, double best) {
  const ZHinput *in = st->input;
  const ZHparity *p = st->parity;
  const int32_t g = p->gcd[r];
  const double s = p->slack[r] / g;
  const double e = 1.0 - (add ? st->slackSum + s : st->slackSum - s);
  // The weakening loss is not negative and the norm factor is at least 1, so e / 2 bounds the
  // score from above; the scan of the row is skipped when that cannot clearly beat best.
  if (e / 2.0 < best + 1e-6) return e / 2.0;
  const int32_t start = in->rowStarts[r], end = start + in->rowLengths[r];
  bool touches = false;
  for (int32_t q = start; q < end && !touches; q++) touches = st->rawCoef[in->colIndices[q]] != 0;
  // A row sharing no column with a nonzero raw coefficient cancels nothing.
  if (!touches) return kNoScore;
  const int64_t sign = (in->sense[r] == 'G' ? -1 : 1) * (add ? 1 : -1);
  int64_t h = st->norm;
  double w = st->weakLoss;
  for (int32_t q = start; q < end; q++) {
    const int32_t c = in->colIndices[q];
    const int64_t raw = st->rawCoef[c];
    const int64_t m = raw + sign * (in->values[q] / g);
    // Swaps the column's present halved coefficient for the new one, with m / 2 truncating toward
    // zero: 3 and -3 both count 1.
    h = h - std::llabs(st->coef[c]) + std::llabs(m / 2);
    if (ZHisOdd(raw) && !ZHisOdd(m)) w -= p->minWeakLoss[c];
    if (!ZHisOdd(raw) && ZHisOdd(m)) w += p->minWeakLoss[c];
  }
  const double v = (e - w) / 2.0;
  const double nrm = h == 0 ? 1.0 : static_cast<double>(h);
  // A larger norm worsens the score on either side of zero: with norm 3, 0.3 becomes 0.1 and -0.3
  // becomes -0.9.
  return v > 0 ? v / nrm : v * nrm;
}

// Empties the combination and the visit history but keeps lastMoved, so successive restarts favour
// rows not yet tried.
void restart(ZHtabuState *st, int32_t it) {
  const int32_t m = st->input->numRows, n = st->input->numCols;
  st->lastRestart = it;
  st->lastChange = it;
  st->prohibition = kStartProhibition;
  clearVisited(st);
  st->rowCount = 0;
  memset(st->inComb, 0, sizeof(int16_t) * static_cast<size_t>(m));
  memset(st->rawCoef, 0, sizeof(int64_t) * static_cast<size_t>(n));
  memset(st->coef, 0, sizeof(int64_t) * static_cast<size_t>(n));
  st->rawRhs = st->rhs = 0;
  st->slackSum = st->weakLoss = st->violation = 0.0;
  st->norm = 0;
  st->ok = 0;

  // Among the rows never moved in this search, those of least slack; else any row.
  TempArray<int32_t> candidates(st->ctx, static_cast<uint64_t>(std::max(m, 1)));
  int32_t count = 0;
  double least = 0.0;
  for (int32_t r = 0; r < m; r++) {
    if (st->lastMoved[r] >= 0) continue;
    // Slacks of 0 and 3e-7 both map to -1 and tie ahead of a slack of 0.2; larger slacks tie only
    // when exactly equal.
    const double key = st->parity->slack[r] < kEqualSlack ? -1.0 : st->parity->slack[r];
    if (count == 0 || key < least) {
      least = key;
      count = 0;
    }
    if (key == least) candidates[count++] = r;
  }
  const int32_t draw = rand();
  // The remainder by m needs at least one row, which ZHtabuSearch checks before any restart.
  const int32_t row = count > 0 ? candidates[draw % count] : draw % m;
  ZHapplyMove(st, row, true, it);
}

// Looks up the current combination and adapts the prohibition period. It runs before the move, so
// a start row is recorded too.
void ZHreactiveUpdate(ZHtabuState *st, int32_t it) {
  const int32_t m = st->input->numRows;
  int64_t key = 0;
  for (int32_t i = 0; i < m; i++)
    if (st->inComb[i]) key = (key + static_cast<int64_t>(i) * i) % kVisitedBuckets;
  ZHvisited **link = &st->visited[key];
  // link ends at the match or at the chain's null tail, where a new entry is attached.
  while (*link && memcmp((*link)->flags, st->inComb, sizeof(int16_t) * static_cast<size_t>(m)))
    link = &(*link)->next;
  if (*link) {
    const int32_t gap = it - (*link)->lastVisit;
    (*link)->lastVisit = it;
    // With 10 rows, a return within 17 iterations counts as quick. A later one falls through to
    // the calm test.
    if (gap < 2 * m - 2) {
      st->prohibition = ZHlengthenProhibition(st->prohibition, m);
      st->lastChange = it;
      return;
    }
  } else {
    ZHvisited *v = nullptr;
    allocMemory(st->ctx, &v, sizeof(ZHvisited));
    try {
      allocTyped(st->ctx, &v->flags, static_cast<uint64_t>(std::max(m, 1)), sizeof(int16_t));
    } catch (...) {
      // The entry is not linked yet, so nothing else would free it.
      freeMemory(&v);
      throw;
    }
    memcpy(v->flags, st->inComb, sizeof(int16_t) * static_cast<size_t>(m));
    v->count = m;
    v->lastVisit = it;
    *link = v;
  }
  if (it - st->lastChange > st->calmGap) {
    st->prohibition = ZHshortenProhibition(st->prohibition);
    // Restarts the calm period, so the prohibition shrinks one step per period, not at every
    // iteration.
    st->lastChange = it;
  }
}

// One move; true when no row may move.
bool ZHtabuMove(ZHtabuState *st, int32_t it) {
  const int32_t m = st->input->numRows;
  double best = kNoScore;
  int32_t chosen = -1;
  for (int32_t r = 0; r < m; r++) {
    if (st->parity->rowDeleted[r]) continue;
    // With period 3, a row moved at iteration 10 is barred through 13 and free at 14.
    if (st->lastMoved[r] >= it - st->prohibition) continue;
    const bool in = st->inComb[r] != 0;
    // Keeps the combination between one row and m - 1 rows.
    if (in ? st->rowCount < 2 : st->rowCount >= m - 1) continue;
    const double score = ZHmoveScore(st, r, !in, best);
    if (score > best) {
      best = score;
      chosen = r;
    }
  }
  if (chosen < 0) return true;
  // The best move is made even when its score is negative, which lets the walk leave a local
  // optimum.
  ZHapplyMove(st, chosen, st->inComb[chosen] == 0, it);
  if (st->ok == 1 && st->violation > kZHminViolation) {
    ZHcut *cut = ZHmakeCut(st->ctx, st->input->numCols, st->coef, st->rhs, st->violation);
    if (cut) {
      ZHaddCut(st->list, cut);
      st->lastCut = it;
    }
  }
  return false;
}

// Allocates the state and the search control with their start values, then picks and adds
// the start row as a restart at iteration 0 does.
void ZHtabuInit(OBX_context *ctx, const ZHparity *parity, const ZHinput *input, ZHcutList *list,
                ZHtabuState *st) {
  const int32_t m = input->numRows, n = input->numCols;
  st->ctx = ctx;
  st->parity = parity;
  st->input = input;
  st->list = list;
  allocTyped(ctx, &st->inComb, static_cast<uint64_t>(m), sizeof(int16_t));
  allocTyped(ctx, &st->rawCoef, static_cast<uint64_t>(std::max(n, 1)), sizeof(int64_t));
  allocTyped(ctx, &st->coef, static_cast<uint64_t>(std::max(n, 1)), sizeof(int64_t));
  allocIntArray(ctx, &st->lastMoved, static_cast<uint64_t>(m));
  // restart() walks the buckets straight away, so this relies on the table coming back zeroed.
  allocTyped(ctx, &st->visited, kVisitedBuckets, sizeof(ZHvisited *));
  // Must precede restart(), which picks the start row by these stamps.
  for (int32_t r = 0; r < m; r++) st->lastMoved[r] = kNeverMoved;
  st->restartGap = m;
  st->calmGap = 10 * m;
  st->iteration = 0;
  restart(st, 0);
}

}  // namespace

// Grows by a tenth but at least by 1: 3 gives 4, 20 gives 22. The cap is applied last, so 8 is the
// most with 10 rows.
int32_t ZHlengthenProhibition(int32_t prohibition, int32_t numRows) {
  const double grown = 1.1 * prohibition;
  int32_t next = grown > prohibition + 1 ? static_cast<int32_t>(grown) : prohibition + 1;
  return std::min(next, numRows - 2);
}

// Shrinks by a tenth but at least by 1, down to the start value: 20 gives 18, 5 gives 4, 3 stays
// 3.
int32_t ZHshortenProhibition(int32_t prohibition) {
  const double shrunk = 0.9 * prohibition;
  int32_t next = prohibition - 1 > shrunk ? static_cast<int32_t>(shrunk) : prohibition - 1;
  return std::max(next, kStartProhibition);
}

// The caller owns the returned list, which is empty rather than null when there are no rows.
ZHcutList *ZHtabuSearch(OBX_context *ctx, const ZHparity *parity, const ZHinput *input) {
  ZHcutListOwner list(ZHnewCutList(ctx));
  if (input->numRows < 1) return list.release();
  ZHtabuState st{};
  StateOwner owner{&st};
  ZHtabuInit(ctx, parity, input, list.get(), &st);
  do {
    ZHreactiveUpdate(&st, st.iteration);
    const bool noMove = ZHtabuMove(&st, st.iteration);
    st.iteration++;
    const int32_t it = st.iteration;
    // Both gaps must pass, so a fresh start gets its own m iterations. With 10 rows, a restart at
    // 0 and a cut at 5, the next restart comes at 16 unless moves run out first.
    if (noMove || (it - st.lastCut > st.restartGap && it - st.lastRestart > st.restartGap))
      restart(&st, it);
  } while (list.get()->count < kZHmaxCuts && st.iteration < kZHtabuIterations);
  return list.release();
}
