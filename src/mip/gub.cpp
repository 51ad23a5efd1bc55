// GUB detection over the linear constraints of the user's problem, the cursors that walk the
// GUBs and their members, and the debug dump.
#include "mip/gub.h"

#include <math.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"

namespace {

// Finds linear rows over binary variables whose coefficients are all +1 or all -1 and whose bounds
// let at most one, or exactly one, variable be 1. GUBdetect passes over the Jacobian entries to
// judge the rows, over the rows to read their bounds, and over the entries again to list the
// members. The finished set is read through cursors that the caller holds. GUB numbers follow the
// constraints, while GUBnext and GUBnextOfVar move through places in the size order.
constexpr int32_t kFirstEntries = 10;  // GUB entries allocated first
constexpr int32_t kGrowEntries = 50;   // entries added when they are full
constexpr int32_t kLinear = 1;         // constraint type of a linear constraint
constexpr int32_t kBinary = 2;         // variable type of a binary variable

// Marks of a constraint while its coefficients are scanned.
constexpr int32_t kAllPlusOne = 1;
constexpr int32_t kAllMinusOne = -1;
constexpr int32_t kRejected = 2;

// The kind of GUB a scanned constraint is: -1 none, else its isIneq flag.
int32_t gubKind(int32_t mark, double l, double u, double B) {
  // The row constant is already taken off l and u. With coefficients of -1 the signs turn: -x1 -
  // x2 in [-1, 0] is x1 + x2 in [0, 1], so the result is 1. A lower side of 0 counts like an
  // infinite one, since a sum of binaries is never negative.
  if (mark == kAllPlusOne) {
    if (l == 1 && u == 1) return 0;
    if (u == 1 && (l == 0 || l <= -B)) return 1;
  } else if (mark == kAllMinusOne) {
    if (l == -1 && u == -1) return 0;
    if (l == -1 && (u == 0 || u >= B)) return 1;
  }
  return -1;
}

void appendGub(OBX_context *ctx, GUBset *set, int32_t *room, int32_t isIneq, int32_t con,
               int32_t size) {
  // The three arrays grow together, from 10 places to 60 to 110. Entries already written must
  // survive the regrowth, because count goes on from them.
  if (set->count == *room) {
    *room += kGrowEntries;
    allocIntArray(ctx, &set->isIneq, static_cast<uint64_t>(*room));
    allocIntArray(ctx, &set->conIndex, static_cast<uint64_t>(*room));
    allocIntArray(ctx, &set->size, static_cast<uint64_t>(*room));
  }
  set->isIneq[set->count] = isIneq;
  set->conIndex[set->count] = con;
  set->size[set->count] = size;
  set->count++;
}

bool validGub(const GUBset *set, int32_t g) { return set && g >= 0 && g < set->count; }

bool hasMember(const GUBset *set, int32_t g, int32_t var) {
  for (int32_t p = set->start[g]; p < set->start[g + 1]; p++)
    if (set->members[p] == var) return true;
  return false;
}

// Fills the set from the Jacobian; arrays grow inside set, which the caller frees on an error.
void detectInto(OBX_context *ctx, GUBset *set) {
  const int32_t m = ctx->app_m;
  const int32_t n = ctx->app_n;
  const double B = ctx->bndrange;
  const double *values = ctx->isLsq && ctx->app_r > 0 ? ctx->app_rsdJac : ctx->app_jac;
  const int64_t nnz = ctx->app_nnzJ;
  int32_t room = kFirstEntries;
  allocIntArray(ctx, &set->isIneq, room);
  allocIntArray(ctx, &set->conIndex, room);
  allocIntArray(ctx, &set->size, room);
  const bool scan = m > 0 && nnz > 0 && values && ctx->app_cType && ctx->app_varType;

  TempArray<int32_t> mark(ctx, scan ? static_cast<uint64_t>(m) : 0);
  TempArray<int32_t> members(ctx, scan ? static_cast<uint64_t>(m) : 0);
  const int32_t *cons = ctx->app_jacIndexCons;
  const int32_t *vars = ctx->app_jacIndexVars;
  auto inRange = [&](int64_t k) { return cons[k] >= 0 && cons[k] < m && vars[k] >= 0 && vars[k] < n; };
  if (scan) {
    for (int64_t k = 0; k < nnz; k++) {
      if (!inRange(k)) continue;
      const int32_t r = cons[k];
      if (ctx->app_cType[r] != kLinear) continue;
      const double a = values[k];
      // An entry stored as 0 also rejects its row, because its absolute value is not 1. The mark
      // then stays rejected whatever entries follow.
      if (ctx->app_varType[vars[k]] != kBinary || fabs(a) != 1.0) mark[r] = kRejected;
      if (mark[r] == kRejected) continue;
      if ((a == 1.0 && mark[r] == kAllMinusOne) || (a == -1.0 && mark[r] == kAllPlusOne)) {
        mark[r] = kRejected;
        continue;
      }
      mark[r] = a == 1.0 ? kAllPlusOne : kAllMinusOne;
      members[r]++;
    }
    for (int32_t r = 0; r < m; r++) {
      const double c = ctx->app_cConstants ? ctx->app_cConstants[r] : 0.0;
      double l = ctx->app_cLoBnds[r];
      double u = ctx->app_cUpBnds[r];
      // The bounds apply to the row plus its constant, so the constant moves to the bounds:
      // constant 1 with bounds [1, 2] becomes [0, 1], an at-most-one row. Infinite sides stay
      // untouched so that the tests against B still recognise them.
      if (l > -B) l -= c;
      if (u < B) u -= c;
      const int32_t kind = gubKind(mark[r], l, u, B);
      // A row with a single member expresses no choice between variables and is left out.
      if (kind >= 0 && members[r] >= 2) appendGub(ctx, set, &room, kind, r, members[r]);
    }
  }

  const int32_t count = set->count;
  allocIntArray(ctx, &set->start, static_cast<uint64_t>(count) + 1);
  // Sizes 3 and 2 give start 0, 3, 5. start[0] is not written, so the array has to come zeroed.
  for (int32_t g = 0; g < count; g++) set->start[g + 1] = set->start[g] + set->size[g];
  allocIntArray(ctx, &set->members, static_cast<uint64_t>(set->start[count]));
  allocIntArray(ctx, &set->order, static_cast<uint64_t>(count));
  if (count > 0) {
    // The GUB of each constraint (the first with that constraint) and its next free member place.
    TempArray<int32_t> gubOf(ctx, static_cast<uint64_t>(m));
    TempArray<int32_t> next(ctx, static_cast<uint64_t>(count));
    std::fill_n(gubOf.get(), m, -1);
    for (int32_t g = count - 1; g >= 0; g--) gubOf[set->conIndex[g]] = g;
    for (int32_t g = 0; g < count; g++) next[g] = set->start[g];
    // The same range test as in the first pass makes the entries placed here match size, so
    // next[g] ends at start[g + 1].
    for (int64_t k = 0; k < nnz; k++) {
      if (!inRange(k)) continue;
      const int32_t g = gubOf[cons[k]];
      if (g >= 0) set->members[next[g]++] = vars[k];
    }
  }
  // Largest first; equal sizes keep the order of their constraints.
  for (int32_t g = 0; g < count; g++) set->order[g] = g;
  std::stable_sort(set->order, set->order + count,
                   [set](int32_t a, int32_t b) { return set->size[a] > set->size[b]; });
}

}  // namespace

GUBset *GUBdetect(OBX_context *ctx) {
  GUBset *set = nullptr;
  // count and the array pointers are not set before they are read, so the record has to start
  // zeroed.
  allocMemory(ctx, &set, sizeof(GUBset));
  try {
    detectInto(ctx, set);
  } catch (...) {
    GUBfree(set);
    throw;
  }
  return set;
}

void GUBfree(GUBset *set) {
  if (!set) return;
  freeIntArray(&set->isIneq);
  freeIntArray(&set->conIndex);
  freeIntArray(&set->size);
  freeIntArray(&set->order);
  freeIntArray(&set->start);
  freeIntArray(&set->members);
  freeMemory(&set);
}

int32_t GUBcount(const GUBset *set) { return set ? set->count : 0; }

int32_t GUBisEquality(const GUBset *set, int32_t g) {
  return validGub(set, g) && set->isIneq[g] == 0 ? 1 : 0;
}

int32_t GUBconstraint(const GUBset *set, int32_t g) {
  return validGub(set, g) ? set->conIndex[g] : -1;
}

int32_t GUBfindConstraint(const GUBset *set, int32_t con) {
  for (int32_t g = 0; g < GUBcount(set); g++)
    if (set->conIndex[g] == con) return g;
  return -1;
}

int32_t GUBnext(const GUBset *set, int32_t *cursor) {
  const int32_t count = GUBcount(set);
  // The cursor is a place in order, not a GUB number. Once it reaches count it stays there, and
  // further calls keep returning -1.
  if (*cursor >= count) return -1;
  ++*cursor;
  return *cursor < count ? set->order[*cursor] : -1;
}

int32_t GUBnextOfVar(const GUBset *set, int32_t var, int32_t *cursor) {
  const int32_t count = GUBcount(set);
  for (int32_t p = std::max(*cursor + 1, 0); p < count; p++) {
    if (!hasMember(set, set->order[p], var)) continue;
    *cursor = p;
    return set->order[p];
  }
  *cursor = count;
  return -1;
}

int32_t GUBnextMember(const GUBset *set, int32_t g, int32_t *cursor) {
  if (!validGub(set, g)) return -1;
  // The cursor indexes members as a whole and has to go back to -1 for another GUB. With start 0,
  // 3, 5 the walk of GUB 0 ends at 3; carried over to GUB 1 it would step to 4 and miss the member
  // at 3.
  if (*cursor == -1) {
    *cursor = set->start[g];
  } else if (*cursor < set->start[g + 1]) {
    ++*cursor;
  }
  if (*cursor < set->start[g] || *cursor >= set->start[g + 1]) return -1;
  return set->members[*cursor];
}

void GUBdump(FILE *file, const GUBset *set, const char *title) {
  fprintf(file, "--- BEGIN DUMP of MINLP GUB -------------------------\n");
  if (title && title[0]) fprintf(file, "%s\n", title);
  fprintf(file, "  Number of GUB constraints = %d\n", set->count);
  // Numbers the members through the whole dump and equals p, as the GUBs lie one after the other
  // from 0.
  int32_t running = 0;
  for (int32_t i = 0; i < set->count; i++) {
    const char *type = set->isIneq[i] == 0   ? ", EQ"
                       : set->isIneq[i] == 1 ? ", INEQ"
                                             : ", unknown type!";
    fprintf(file, "  [%2d] (ordered as [%2d]) is constraint %d%s\n", i, set->order[i],
            set->conIndex[i], type);
    fprintf(file, "    num vars = %d, stored internally from %d thru %d\n", set->size[i],
            set->start[i], set->start[i + 1] - 1);
    for (int32_t p = set->start[i]; p < set->start[i + 1]; p++)
      fprintf(file, "    [%2d] contains var %4d\n", running++, set->members[p]);
  }
  fprintf(file, "---   END DUMP of MINLP GUB -------------------------\n");
  fflush(file);
}
