// The pair store of the user's problem, its entry points and the bound check of paired variables.
#include "eval/complementarity.h"

#include <string.h>

#include "api/frame.h"
#include "api/grow.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"

namespace {

// Index checks in pair order; logs the first bad index and returns -510, else 0.
int checkPairIndexes(OBX_context *ctx, int count, const int *list1, const int *list2) {
  const int32_t n = ctx->app_n;
  // Both indexes of a pair are tested before the next pair, so the message names the first bad
  // pair. Valid values run from 0 to n - 1: with n = 5, index 4 passes and 5 is refused.
  // pairVariables relies on this, as it uses the indexes unchecked.
  for (int i = 0; i < count; i++) {
    if (list1[i] < 0) {
      logPrintf(ctx, "ERROR: A negative variable index was passed to OBX_addcompcons.\n");
      logPrintf(ctx, "       indexList1[%d]=%d.\n", i, list1[i]);
      return OBX_RC_BAD_CON_INDEX;
    }
    if (list2[i] < 0) {
      logPrintf(ctx, "ERROR: A negative variable index was passed to OBX_addcompcons.\n");
      logPrintf(ctx, "       indexList2[%d]=%d.\n", i, list2[i]);
      return OBX_RC_BAD_CON_INDEX;
    }
    if (list1[i] >= n) {
      logPrintf(ctx, "ERROR: Variable index passed to OBX_addcompcons is out of bounds.\n");
      logPrintf(ctx, "       indexList1[%d]=%d (must be less than %d).\n", i, list1[i], n);
      return OBX_RC_BAD_CON_INDEX;
    }
    if (list2[i] >= n) {
      logPrintf(ctx, "ERROR: Variable index passed to OBX_addcompcons is out of bounds.\n");
      logPrintf(ctx, "       indexList2[%d]=%d (must be less than %d).\n", i, list2[i], n);
      return OBX_RC_BAD_CON_INDEX;
    }
  }
  return 0;
}

// Pairs the variables of the call in partner (a copy of the stored partners); the first
// variable found in a second pair is logged and -510 returned.
int pairVariables(OBX_context *ctx, int count, const int *list1, const int *list2,
                  int32_t *partner) {
  for (int i = 0; i < count; i++) {
    const int a = list1[i];
    const int b = list2[i];
    int repeated = -1;
    // A variable paired with itself counts as repeated too. For the pairs (0,3) and (3,5), the
    // first sets partner[0] = 3 and partner[3] = 0, and the second then finds partner[3] taken and
    // reports variable 3.
    if (partner[a] != -1 || a == b)
      repeated = a;
    else if (partner[b] != -1)
      repeated = b;
    if (repeated >= 0) {
      logPrintf(ctx,
                "ERROR: Ombrix only allows a variable to appear once in a complementarity "
                "constraint.\n");
      logPrintf(ctx, "Variable %d appears more than once.  Please reformulate.\n", repeated);
      return OBX_RC_BAD_CON_INDEX;
    }
    // Entered in both directions, so a later pair is caught whichever side the variable was on.
    partner[a] = b;
    partner[b] = a;
  }
  return 0;
}

}  // namespace

// Appends pairs to those already stored, so it may be called several times between problem setup
// and solve. Checks come first and changes to the stored pairs last.
extern "C" int OBX_addcompcons(OBX_context *ctx, int count, const int *indexList1,
                               const int *indexList2) {
  if (checkContextPointer(ctx, 0, "OBX_addcompcons")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1) return OBX_RC_CALL_REFUSED;
  if (ctx->initialized == 0) {
    logPrintf(ctx, "ERROR: Cannot call OBX_addcompcons before OBX_init_problem.\n");
    return OBX_RC_CALL_REFUSED;
  }
  if (ctx->solving) {
    logPrintf(ctx, "ERROR: Cannot call OBX_addcompcons while solving.\n");
    return OBX_RC_CALL_REFUSED;
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    const int32_t n = ctx->app_n;
    // A coarse limit only. Since a variable may appear once, at most n / 2 pairs can exist, and
    // pairVariables enforces that: n = 4 with 3 pairs passes here but needs 6 places for 4
    // variables and fails there.
    if (count < 0 || count > n) return OBX_RC_BAD_CONSTRAINTS;
    // Null lists are accepted for an empty call.
    if (count > 0 && (indexList1 == nullptr || indexList2 == nullptr)) return OBX_RC_NULL_ARGUMENT;
    int code = checkPairIndexes(ctx, count, indexList1, indexList2);
    if (code != 0) return code;
    // The partners of this call are worked out in a copy, so a refused call changes nothing.
    ScopedIntArray partner;
    // -1 marks a variable without a partner; entries of earlier calls are then copied over it, so
    // repeats across calls are found as well.
    growArrayFill(ctx, &partner.data, 0, n, -1);
    if (ctx->app_compPartner) memcpy(partner.data, ctx->app_compPartner, sizeof(int32_t) * n);
    code = pairVariables(ctx, count, indexList1, indexList2, partner.data);
    if (code != 0) return code;
    // New pairs follow the stored ones: with old = 2 and count = 3 they take the places 2, 3 and
    // 4.
    const int32_t old = ctx->app_numCompCons;
    growArray(ctx, &ctx->app_compConsIndex1, old, old + count);
    growArray(ctx, &ctx->app_compConsIndex2, old, old + count);
    // Per-pair data of the current interface covers the new pairs too.
    if (ctx->app_ccFeastols) growArray(ctx, &ctx->app_ccFeastols, old, old + count);
    // The factor 1.0 leaves the new pairs unscaled. Optional arrays that do not exist are not
    // created here.
    if (ctx->app_ccScaleFactors)
      growArrayFill(ctx, &ctx->app_ccScaleFactors, old, old + count, 1.0);
    if (ctx->app_compConNames) growArray(ctx, &ctx->app_compConNames, old, old + count);
    for (int i = 0; i < count; i++) {
      ctx->app_compConsIndex1[old + i] = indexList1[i];
      ctx->app_compConsIndex2[old + i] = indexList2[i];
    }
    freeIntArray(&ctx->app_compPartner);
    ctx->app_compPartner = partner.data;
    // The context now owns the array; without this line the scoped holder would free it on return
    // and leave app_compPartner dangling.
    partner.data = nullptr;
    ctx->app_numCompCons = old + count;
    // Presolve results obtained before this call do not know the new pairs.
    ctx->presolveOutdated = 1;
    return 0;
  });
}

extern "C" int OBX_set_compcons(OBX_context *ctx, int count, const int *indexList1,
                                const int *indexList2) {
  if (checkContextPointer(ctx, 0, "OBX_set_compcons")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1) return OBX_RC_CALL_REFUSED;
  // Refused as soon as pairs are stored, also when they came from OBX_addcompcons. A call with
  // count 0 stores none and so does not block a later one. The remaining checks are left to
  // OBX_addcompcons.
  if (ctx->app_numCompCons > 0) {
    logPrintf(ctx, "ERROR: Can only call OBX_set_compcons once to set all complementarities.\n");
    return OBX_RC_CALL_REFUSED;
  }
  return OBX_addcompcons(ctx, count, indexList1, indexList2);
}

int checkCompPairBounds(OBX_context *ctx, double *xLo) {
  bool raised = false;
  for (int32_t i = 0; i < ctx->app_numCompCons; i++) {
    const int32_t a = ctx->app_compConsIndex1[i];
    const int32_t b = ctx->app_compConsIndex2[i];
    for (int32_t v : {a, b}) {
      // Only negative bounds move: -3 becomes 0, while 2 stays 2. The change is made in the
      // caller's array and stays there even if a later pair is rejected.
      if (xLo[v] < 0) {
        xLo[v] = 0;
        raised = true;
      }
    }
    // One positive bound is fine, because the partner can then be 0. Lower bounds (2, 0) pass, but
    // (2, 1) keep the product at 2 or more, so no point can satisfy the pair.
    if (xLo[a] > 0 && xLo[b] > 0) {
      logPrintf(ctx, "ERROR: Infeasible problem specification.\n");
      char *const *names = ctx->app_varNames;
      // Names are used only if both variables have one; otherwise both are shown by index.
      if (ctx->app_namesGiven && names && names[a] && names[b])
        logPrintf(ctx, "       Variables %s and %s are complementary but\n", names[a], names[b]);
      else
        logPrintf(ctx, "       Variables x[%d] and x[%d] are complementary but\n", a, b);
      logPrintf(ctx, "       constrained to be strictly positive.  At least one\n");
      logPrintf(ctx, "       of these variables must be 0 at the solution.\n");
      return 0;
    }
  }
  // Logged once after the loop, however many bounds were raised.
  if (raised) logPrintf(ctx, "Ombrix modified bounds for complementarity constraints.\n");
  return 1;
}
