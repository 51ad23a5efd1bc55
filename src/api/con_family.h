// Entry steps, argument checks and entry loops shared by the constraint and pair families.
#pragma once

#include <stdint.h>

#include "api/frame.h"
#include "core/context_lock.h"

// Solve-state guard of a family.
enum StateGuard : int32_t { kNoStateGuard = 0, kRefuseAfterSolve = 1, kOnlyAfterSolve = 2 };

// Runs the family's solve-state guard under name; true when the call may go on.
bool passStateGuard(OBX_context *ctx, StateGuard guard, const char *name);

// Steps 1 to 5 of a plural per-constraint call: entry steps (constraints needed), state guard,
// count, index list, value array (skipped when nullValuesMessage is NULL). False, with *code
// set, when the call must return.
bool enterConCall(OBX_context *ctx, const char *name, StateGuard guard, int32_t nC,
                  const int32_t *indexCons, const void *values, const char *nullValuesMessage,
                  int *code);

// The same for the pair families: only a context of the current interface is needed, and the
// pairs must exist and number at least nCC.
bool enterPairCall(OBX_context *ctx, const char *name, int32_t nCC, const int32_t *indexCompCons,
                   const void *values, const char *nullValuesMessage, int *code);

// Under the lock: prologue(), then entry(k, i) for each listed item i after its index test;
// entry returns 0 or a code whose message it has logged (recorded as an input error).
template <class InRange, class Prologue, class Entry>
int runItemEntries(OBX_context *ctx, int32_t count, const int32_t *index, InRange &&inRange,
                   int badIndexCode, Prologue &&prologue, Entry &&entry) {
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    prologue();
    for (int32_t k = 0; k < count; k++) {
      const int32_t i = index[k];
      if (!inRange(ctx, i)) return recordInputError(ctx, badIndexCode);
      const int code = entry(k, i);
      if (code != 0) return recordInputError(ctx, code);
    }
    return 0;
  });
}

template <class Prologue, class Entry>
int runConEntries(OBX_context *ctx, int32_t nC, const int32_t *indexCons, Prologue &&prologue,
                  Entry &&entry) {
  return runItemEntries(ctx, nC, indexCons, conIndexInRange, OBX_RC_BAD_CON_INDEX, prologue,
                        entry);
}

template <class Prologue, class Entry>
int runPairEntries(OBX_context *ctx, int32_t nCC, const int32_t *indexCompCons,
                   Prologue &&prologue, Entry &&entry) {
  return runItemEntries(ctx, nCC, indexCompCons, compConIndexInRange, OBX_RC_BAD_CON_INDEX,
                        prologue, entry);
}

inline auto noConPrologue = [] {};

// The _all constraint forms: entry steps and the family's state guard under their own name,
// then plural(m, list) over 0 .. m-1.
template <class Plural>
int allCons(OBX_context *ctx, const char *name, StateGuard guard, Plural &&plural) {
  int code;
  if (!enterCall(ctx, name, 0, 1, 0, 0, &code)) return code;
  if (!passStateGuard(ctx, guard, name)) return OBX_RC_CALL_REFUSED;
  const int32_t m = ctx->app_m;
  return callWithAllIndexes(ctx, m, [&](const int32_t *list) { return plural(m, list); });
}

// The _all pair forms: entry steps under their own name, then plural over every pair.
template <class Plural>
int allPairs(OBX_context *ctx, const char *name, Plural &&plural) {
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 0, &code)) return code;
  const int32_t count = ctx->app_numCompCons;
  return callWithAllIndexes(ctx, count, [&](const int32_t *list) { return plural(count, list); });
}
