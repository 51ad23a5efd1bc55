// Constraints of the current interface: adding rows, bounds, convexity properties, constant
// terms, initial multipliers and the counts.
#include <float.h>
#include <string.h>

#include "api/con_family.h"
#include "api/grow.h"
#include "api/linear_store.h"
#include "api/names.h"
#include "api/quadratic_store.h"
#include "core/lifecycle.h"
#include "core/log.h"

// Adds constraint rows and sets their bounds, convexity, constant terms and initial multipliers,
// and supplies the entry checks that the other constraint setters share. OB_add_cons grows the
// per-constraint arrays and only then raises app_m, the count that the setters size and index by.
// A setter passes enterConCall, including its family's solve-state guard, and writes its entries
// under the lock through runConEntries. Constant terms take two paths: they go straight into
// app_cConstants while modelState is 0, and otherwise wait in the model's pending arrays for the
// next solve.
bool passStateGuard(OBX_context *ctx, StateGuard guard, const char *name) {
  if (guard == kRefuseAfterSolve) return checkNotSolved(ctx, name) == 0;
  if (guard == kOnlyAfterSolve) return checkModifyAfterSolve(ctx, name) == 0;
  return true;
}

bool enterConCall(OBX_context *ctx, const char *name, StateGuard guard, int32_t nC,
                  const int32_t *indexCons, const void *values, const char *nullValuesMessage,
                  int *code) {
  if (!enterCall(ctx, name, 0, 1, 0, 0, code)) return false;
  // The guard comes ahead of the count test, so a call in the wrong solve state is refused even
  // when nC is 0. The refusal code is returned without recordInputError.
  if (!passStateGuard(ctx, guard, name)) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  if (nC == 0) {
    *code = 0;
    return false;
  }
  if (nC < 0) {
    logPrintf(ctx, "ERROR: The number of constraints passed to %s() must be non-negative.\n",
              name);
    *code = recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  if (indexCons == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexCons passed to %s() is NULL.\n", name);
    *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  // A null message marks a call that has no value array, as in OB_del_con_constants; its null
  // values pointer is then no error.
  if (nullValuesMessage && values == nullptr) {
    logPrintf(ctx, nullValuesMessage, name);
    *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  return true;
}

namespace {

int setConBounds(OBX_context *ctx, const char *name, int32_t nC, const int32_t *indexCons,
                 const double *values, const char *nullMessage, bool lower, bool upper) {
  int code;
  if (!enterConCall(ctx, name, kNoStateGuard, nC, indexCons, values, nullMessage, &code))
    return code;
  // lower and upper choose the sides to write, and both together make an equality. With no arrays
  // to prepare, the empty prologue is passed.
  return runConEntries(ctx, nC, indexCons, noConPrologue, [&](int32_t k, int32_t i) {
    if (!isFiniteValue(values[k])) {
      if (lower && upper)
        logPrintf(ctx, "ERROR: The equality bound specified for constraint index %d is undefined.\n",
                  i);
      else if (lower)
        logPrintf(ctx, "ERROR: The lower bound specified for constraint index %d is undefined.\n",
                  i);
      else
        logPrintf(ctx, "ERROR: The upper bound specified for constraint index %d is undefined.\n",
                  i);
      return OBX_RC_BAD_CON_BOUNDS;
    }
    // A side that is not selected keeps its value: lower 1 and upper 4 followed by equality 2
    // gives 2 and 2, and a later upper bound of 5 gives 2 and 5.
    if (lower) ctx->app_cLoBnds[i] = values[k];
    if (upper) ctx->app_cUpBnds[i] = values[k];
    return 0;
  });
}

// Grows the per-constraint arrays from m0 to m1 rows with the defaults of a new row; the bound
// multipliers move behind the new constraint entries.
void growConstraintArrays(OBX_context *ctx, ModelInstance *model, int32_t m0, int32_t m1) {
  // Held in 64 bits so that m1 + n below cannot overflow: 2,000,000,000 rows and 1,000,000,000
  // variables add up to more than an int32_t can hold.
  const int64_t n = ctx->app_n;
  growArray(ctx, &ctx->app_c, m0, m1);
  growArray(ctx, &ctx->app_cConstants, m0, m1);
  growArrayFill(ctx, &ctx->app_cType, m0, m1, -1);
  growArray(ctx, &ctx->app_cFnType, m0, m1);
  // A new row is open on both sides, so it restricts nothing until a bound is set.
  growArrayFill(ctx, &ctx->app_cLoBnds, m0, m1, -DBL_MAX);
  growArrayFill(ctx, &ctx->app_cUpBnds, m0, m1, DBL_MAX);
  // Optional arrays are extended only if they exist. A missing one needs no work, because its
  // setter asks for it later with the app_m of that time.
  if (ctx->app_cFeastols) growArray(ctx, &ctx->app_cFeastols, m0, m1);
  if (ctx->app_cScaleFactors) growArrayFill(ctx, &ctx->app_cScaleFactors, m0, m1, 1.0);
  growNameArray(ctx, &ctx->app_conNames, m0, m1);
  // Pending constant changes must cover rows added while they wait for the next solve.
  if (model->conConstantChanges) growArray(ctx, &model->conConstantChanges, m0, m1);
  if (model->conConstantDeleted) growArray(ctx, &model->conConstantDeleted, m0, m1);
  // Arrays of the last solve keep one entry per constraint for the result calls (new rows have
  // no Jacobian entries yet).
  if (ctx->app_jacConCount) growArray(ctx, &ctx->app_jacConCount, m0, m1);
  // Start offsets have one entry more than there are rows, hence the + 1 on both sizes. Repeating
  // the old end offset gives the new rows empty ranges: two rows with starts {0, 3, 5} become four
  // rows with {0, 3, 5, 5, 5}.
  if (ctx->app_jacConStart)
    growArrayFill(ctx, &ctx->app_jacConStart, static_cast<int64_t>(m0) + 1,
                  static_cast<int64_t>(m1) + 1, ctx->app_jacConStart[m0]);
  if (ctx->app_cStatus) growArray(ctx, &ctx->app_cStatus, m0, m1);
  if (ctx->app_cBndType) growArray(ctx, &ctx->app_cBndType, m0, m1);
  double *lambda = nullptr;
  // The array holds the constraint multipliers followed by n bound multipliers, so extending it at
  // the end would put the new rows in the wrong place. With m0 = 2, n = 3 and m1 = 4, the bound
  // entries move from slots 2-4 to slots 4-6, and slots 2 and 3 belong to the new rows.
  allocDoubleArray(ctx, &lambda, static_cast<uint64_t>(m1 + n));
  if (ctx->app_lambda) {
    memcpy(lambda, ctx->app_lambda, sizeof(double) * m0);
    memcpy(lambda + m1, ctx->app_lambda + m0, sizeof(double) * n);
  }
  // The old block is released after both parts have been copied out of it, and the context then
  // takes over the new one.
  freeDoubleArray(&ctx->app_lambda);
  ctx->app_lambda = lambda;
}

}  // namespace

extern "C" int OB_add_cons(OB_context *ctx, int nC, int *indexCons) {
  int code;
  if (!enterCall(ctx, "OB_add_cons", 0, 0, 0, 0, &code)) return code;
  ModelInstance *model = modelOf(ctx);
  if (nC == 0) {
    // A zero count is not a plain no-op: it leaves the same consAdded mark as a call that adds
    // rows.
    model->consAdded = 1;
    return 0;
  }
  if (nC < 0) {
    logPrintf(ctx, "ERROR: OB_add_cons given a bad problem size.\n");
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    model->consAdded = 1;
    BlasOptionHold hold(ctx);
    const int32_t m0 = ctx->app_m;
    // The sum is formed in 64 bits so that the limit test sees the true value: 2,147,483,000 rows
    // plus 1,000 would wrap in 32 bits. The casts back to int32_t below rely on that test.
    const int64_t m1 = static_cast<int64_t>(model->numConsAdded) + nC;
    if (m1 > INT32_MAX) outOfMemory(ctx);
    // The stores grow their per-constraint tables while app_m still holds m0.
    growLinearConFlags(model->linearStore, nC);
    growQuadraticConData(model->quadraticStore, nC);
    growConstraintArrays(ctx, model, m0, static_cast<int32_t>(m1));
    // The counts change only once every array has its new size.
    model->numConsAdded = static_cast<int32_t>(m1);
    ctx->app_m = model->numConsAdded;
    // New rows are numbered from the old count: with m0 = 3 and nC = 2 the caller gets 3 and 4.
    // The list is optional and is written after the growth has gone through.
    if (indexCons)
      for (int32_t k = 0; k < nC; k++) indexCons[k] = m0 + k;
    return 0;
  });
}

extern "C" int OB_add_con(OB_context *ctx, int *indexCon) { return OB_add_cons(ctx, 1, indexCon); }

extern "C" int OB_set_con_lobnds(OB_context *ctx, int nC, const int *indexCons,
                                 const double *cLoBnds) {
  return setConBounds(ctx, "OB_set_con_lobnds", nC, indexCons, cLoBnds,
                      "ERROR: Parameter cLoBnds passed to %s() is NULL.\n", true, false);
}
// cLoBnds is read by constraint number here, so it must hold app_m values.
extern "C" int OB_set_con_lobnds_all(OB_context *ctx, const double *cLoBnds) {
  return allCons(ctx, "OB_set_con_lobnds_all", kNoStateGuard, [&](int32_t m, const int32_t *l) {
    return OB_set_con_lobnds(ctx, m, l, cLoBnds);
  });
}
extern "C" int OB_set_con_lobnd(OB_context *ctx, int indexCon, double cLoBnd) {
  return OB_set_con_lobnds(ctx, 1, &indexCon, &cLoBnd);
}

extern "C" int OB_set_con_upbnds(OB_context *ctx, int nC, const int *indexCons,
                                 const double *cUpBnds) {
  return setConBounds(ctx, "OB_set_con_upbnds", nC, indexCons, cUpBnds,
                      "ERROR: Parameter cUpBnds passed to %s() is NULL.\n", false, true);
}
extern "C" int OB_set_con_upbnds_all(OB_context *ctx, const double *cUpBnds) {
  return allCons(ctx, "OB_set_con_upbnds_all", kNoStateGuard, [&](int32_t m, const int32_t *l) {
    return OB_set_con_upbnds(ctx, m, l, cUpBnds);
  });
}
extern "C" int OB_set_con_upbnd(OB_context *ctx, int indexCon, double cUpBnd) {
  return OB_set_con_upbnds(ctx, 1, &indexCon, &cUpBnd);
}

// Both sides receive the same value, which is why OB_get_con_eqbnds can read it back from the
// lower bound alone.
extern "C" int OB_set_con_eqbnds(OB_context *ctx, int nC, const int *indexCons,
                                 const double *cEqBnds) {
  return setConBounds(ctx, "OB_set_con_eqbnds", nC, indexCons, cEqBnds,
                      "ERROR: Parameter cEqBnds passed to %s() is NULL.\n", true, true);
}
extern "C" int OB_set_con_eqbnds_all(OB_context *ctx, const double *cEqBnds) {
  return allCons(ctx, "OB_set_con_eqbnds_all", kNoStateGuard, [&](int32_t m, const int32_t *l) {
    return OB_set_con_eqbnds(ctx, m, l, cEqBnds);
  });
}
extern "C" int OB_set_con_eqbnd(OB_context *ctx, int indexCon, double cEqBnd) {
  return OB_set_con_eqbnds(ctx, 1, &indexCon, &cEqBnd);
}

extern "C" int OB_set_con_properties(OB_context *ctx, int nC, const int *indexCons,
                                     const int *cProperties) {
  const char *name = "OB_set_con_properties";
  int code;
  if (!enterConCall(ctx, name, kRefuseAfterSolve, nC, indexCons, cProperties,
                    "ERROR: Parameter cProperties passed to %s() is NULL.\n", &code))
    return code;
  return runConEntries(ctx, nC, indexCons, noConPrologue, [&](int32_t k, int32_t i) {
    const int value = cProperties[k];
    if (value < 0 || value > kPropertyMax) {
      logPrintf(ctx, "ERROR: Bad value for parameter cProperties passed to %s().\n", name);
      logPrintf(ctx,
                "       The value of cProperties[%d] should be less than 127 and non-negative.\n",
                k);
      return OBX_RC_BAD_CONSTRAINTS;
    }
    // The value is a bit mask, and the convex bit wins if both are set. With neither bit,
    // app_cFnType keeps what it had, so passing 0 does not undo an earlier convex or concave mark.
    if (value & kPropertyConvex)
      ctx->app_cFnType[i] = 1;
    else if (value & kPropertyConcave)
      ctx->app_cFnType[i] = -1;
    return 0;
  });
}
// The guard must be the one the plural form uses; testing it here too reports a refusal under the
// _all name, before the index list is built.
extern "C" int OB_set_con_properties_all(OB_context *ctx, const int *cProperties) {
  return allCons(ctx, "OB_set_con_properties_all", kRefuseAfterSolve,
                 [&](int32_t m, const int32_t *l) {
                   return OB_set_con_properties(ctx, m, l, cProperties);
                 });
}
extern "C" int OB_set_con_property(OB_context *ctx, int indexCon, int cProperty) {
  return OB_set_con_properties(ctx, 1, &indexCon, &cProperty);
}

extern "C" int OB_add_con_constants(OB_context *ctx, int nC, const int *indexCons,
                                    const double *constants) {
  int code;
  if (!enterConCall(ctx, "OB_add_con_constants", kNoStateGuard, nC, indexCons, constants,
                    "ERROR: Parameter constants passed to %s() is NULL.\n", &code))
    return code;
  ModelInstance *model = modelOf(ctx);
  // After a solve the constants go to the pending changes, applied by the next solve.
  const bool pending = ctx->modelState != 0;
  // The pending array is needed only after a solve. Its 0.0 fill gives the additions in the loop a
  // starting value and means no change for rows that are not listed.
  auto prologue = [&] {
    if (pending) createArrayFill(ctx, &model->conConstantChanges, ctx->app_m, 0.0);
  };
  return runConEntries(ctx, nC, indexCons, prologue, [&](int32_t k, int32_t i) {
    // Has to come before the addition, since a NaN would stick in the running sum whatever is
    // added later.
    if (!isFiniteValue(constants[k])) {
      logPrintf(ctx, "ERROR: constants[%d] corresponding to constraint %d is undefined.\n", k, i);
      return OBX_RC_BAD_CONSTRAINTS;
    }
    // Values accumulate instead of replacing: indexes {0, 0} with constants {1.5, 2.0} raise
    // constraint 0 by 3.5. Additions ahead of a rejected entry stay in place, so repeating the
    // whole call would count them twice.
    if (pending)
      model->conConstantChanges[i] += constants[k];
    else
      ctx->app_cConstants[i] += constants[k];
    return 0;
  });
}
extern "C" int OB_add_con_constants_all(OB_context *ctx, const double *constants) {
  return allCons(ctx, "OB_add_con_constants_all", kNoStateGuard,
                 [&](int32_t m, const int32_t *l) {
                   return OB_add_con_constants(ctx, m, l, constants);
                 });
}
extern "C" int OB_add_con_constant(OB_context *ctx, int indexCon, double constant) {
  return OB_add_con_constants(ctx, 1, &indexCon, &constant);
}

extern "C" int OB_del_con_constants(OB_context *ctx, int nC, const int *indexCons) {
  int code;
  if (!enterConCall(ctx, "OB_del_con_constants", kOnlyAfterSolve, nC, indexCons, nullptr,
                    nullptr, &code))
    return code;
  ModelInstance *model = modelOf(ctx);
  auto prologue = [&] { createArrayFill(ctx, &model->conConstantDeleted, ctx->app_m, 0); };
  return runConEntries(ctx, nC, indexCons, prologue, [&](int32_t, int32_t i) {
    // This is a mark and not an edit: app_cConstants keeps its value until the next solve, and
    // marking a constraint twice has no further effect.
    model->conConstantDeleted[i] = 1;
    return 0;
  });
}
extern "C" int OB_del_con_constants_all(OB_context *ctx) {
  return allCons(ctx, "OB_del_con_constants_all", kOnlyAfterSolve,
                 [&](int32_t m, const int32_t *l) { return OB_del_con_constants(ctx, m, l); });
}
extern "C" int OB_del_con_constant(OB_context *ctx, int indexCon) {
  return OB_del_con_constants(ctx, 1, &indexCon);
}

// A change resets the listed constants at the next solve and then adds the values.
extern "C" int OB_chg_con_constants(OB_context *ctx, int nC, const int *indexCons,
                                    const double *constants) {
  int code;
  if (!enterConCall(ctx, "OB_chg_con_constants", kOnlyAfterSolve, nC, indexCons, constants,
                    "ERROR: Parameter constants passed to %s() is NULL.\n", &code))
    return code;
  // A failed delete ends the call before any value is added; otherwise the new value would go on
  // top of a constant that is not being reset. Both calls run their own entry checks again.
  code = OB_del_con_constants(ctx, nC, indexCons);
  if (code != 0) return code;
  return OB_add_con_constants(ctx, nC, indexCons, constants);
}
extern "C" int OB_chg_con_constants_all(OB_context *ctx, const double *constants) {
  return allCons(ctx, "OB_chg_con_constants_all", kOnlyAfterSolve,
                 [&](int32_t m, const int32_t *l) {
                   return OB_chg_con_constants(ctx, m, l, constants);
                 });
}
extern "C" int OB_chg_con_constant(OB_context *ctx, int indexCon, double constant) {
  return OB_chg_con_constants(ctx, 1, &indexCon, &constant);
}

extern "C" int OB_set_con_dual_init_values(OB_context *ctx, int nC, const int *indexCons,
                                           const double *lambdaInitVals) {
  int code;
  if (!enterConCall(ctx, "OB_set_con_dual_init_values", kNoStateGuard, nC, indexCons,
                    lambdaInitVals, "ERROR: Parameter lambdaInitVals passed to %s() is NULL.\n",
                    &code))
    return code;
  return runConEntries(ctx, nC, indexCons, noConPrologue, [&](int32_t k, int32_t i) {
    // Unlike an undefined bound, an undefined multiplier is a warning: the slot keeps its value,
    // the loop goes on and the call can still return 0.
    if (isFiniteValue(lambdaInitVals[k])) {
      // The valid indexes are the first app_m slots; the bound multipliers start right behind
      // them, at slot 4 when there are 4 constraints.
      ctx->app_lambda[i] = lambdaInitVals[k];
      // Cleared once a value has been stored, so a call whose values are all undefined does not
      // pass for a given starting point.
      ctx->noInitialLambda = 0;
    } else {
      logPrintf(ctx, "WARNING: Initial dual value corresponding to constraint c[%d] is undefined.\n",
                i);
      logPrintf(ctx, "         Skip initializing this dual variable.\n");
    }
    return 0;
  });
}
extern "C" int OB_set_con_dual_init_values_all(OB_context *ctx, const double *lambdaInitVals) {
  return allCons(ctx, "OB_set_con_dual_init_values_all", kNoStateGuard,
                 [&](int32_t m, const int32_t *l) {
                   return OB_set_con_dual_init_values(ctx, m, l, lambdaInitVals);
                 });
}
extern "C" int OB_set_con_dual_init_value(OB_context *ctx, int indexCon, double lambdaInitVal) {
  return OB_set_con_dual_init_values(ctx, 1, &indexCon, &lambdaInitVal);
}

// Needs just a valid handle, with no call-order or error-state test in this function. A null nC
// returns its code without a message and without being recorded.
extern "C" int OB_get_number_cons(OB_context *ctx, int *nC) {
  if (checkContextPointer(ctx, 0, "OB_get_number_cons")) return OBX_RC_BAD_CONTEXT;
  if (nC == nullptr) return OBX_RC_NULL_ARGUMENT;
  *nC = ctx->app_m;
  return 0;
}

// The count is the one the pair setters test against, so a result of 0 tells the caller that
// OB_set_compcons has to come first.
extern "C" int OB_get_number_compcons(OB_context *ctx, int *nCC) {
  if (checkContextPointer(ctx, 0, "OB_get_number_compcons")) return OBX_RC_BAD_CONTEXT;
  if (nCC == nullptr) return OBX_RC_NULL_ARGUMENT;
  *nCC = ctx->app_numCompCons;
  return 0;
}
