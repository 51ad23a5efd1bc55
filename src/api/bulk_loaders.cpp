// Bulk loaders: a whole LP, QP or QCQP from coordinate arrays, as one fixed sequence of the
// incremental OB_ calls on a context that holds no model yet. The three calls share one body.
#include "api/frame.h"
#include "core/log.h"

namespace {

// Builds a complete model by running the incremental calls in a fixed order: variables,
// constraints, goal, bounds, linear terms, quadratic terms. The three public loaders differ only
// in which quadratic terms they pack into this record, and a count of 0 means that there are none.
// loadModel first refuses a context that is unsuitable or already filled, then stops at the first
// step that returns a nonzero code. A failure after building has begun is kept as an input error
// on the context, because the steps already taken are not undone.
struct QuadraticTerms {
  int64_t count = 0;
  const int *indexCons = nullptr;
  const int *indexVars1 = nullptr;
  const int *indexVars2 = nullptr;
  const double *coefs = nullptr;
};

int loadModel(OBX_context *ctx, const char *name, int n, const double *objCoefs,
              const double *xLoBnds, const double *xUpBnds, int m, const double *cLoBnds,
              const double *cUpBnds, int64_t nnzJ, const int *jacIndexCons,
              const int *jacIndexVars, const double *jacCoefs, const QuadraticTerms &obj,
              const QuadraticTerms &con) {
  int code;
  // On refusal enterChangeCall has set code, which is returned unchanged. Nothing has been added
  // to the model by then.
  if (!enterChangeCall(ctx, name, &code)) return code;
  if (checkNewCalled(ctx, name) || checkNotSolved(ctx, name)) return OBX_RC_CALL_REFUSED;
  // Each nested call catches its own error exits; this boundary catches those of the index list.
  bool started = false;
  const int result = guardedCall(ctx, [&]() -> int {
    if (ctx->app_n >= 1 || ctx->app_m >= 1 || ctx->app_r >= 1) {
      // Not recorded: the model already built stays usable.
      logPrintf(ctx, "ERROR: The function %s() can only be called on a newly created model.\n",
                name);
      logPrintf(ctx, "       This model already has variables or constraints.\n");
      // started is still false here, so the test after the guarded call does not record this
      // refusal.
      return OBX_RC_CALL_REFUSED;
    }
    // From here on the model may be partly built, and a failure has to be recorded.
    started = true;
    // Variables come first because the later bounds and coefficients refer to them by index.
    int rc = OB_add_vars(ctx, n, nullptr);
    if (rc != 0) return rc;
    // One of the two bound arrays is enough; with m >= 1 and neither given, the constraints are
    // rejected. The variables already exist at this point, so the error is recorded.
    if (m >= 1 && cLoBnds == nullptr && cUpBnds == nullptr)
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    if ((rc = OB_add_cons(ctx, m, nullptr)) != 0) return rc;
    if ((rc = OB_set_obj_goal(ctx, 0)) != 0) return rc;
    // A null bound array skips its call, so those bounds stay as the creation of the variables or
    // constraints left them.
    if (xLoBnds && (rc = OB_set_var_lobnds_all(ctx, xLoBnds)) != 0) return rc;
    if (xUpBnds && (rc = OB_set_var_upbnds_all(ctx, xUpBnds)) != 0) return rc;
    if (cLoBnds && (rc = OB_set_con_lobnds_all(ctx, cLoBnds)) != 0) return rc;
    if (cUpBnds && (rc = OB_set_con_upbnds_all(ctx, cUpBnds)) != 0) return rc;
    // Every variable is passed, also those with a zero coefficient.
    rc = callWithAllIndexes(ctx, n, [&](const int32_t *list) {
      return OB_add_obj_linear_struct(ctx, n, list, objCoefs);
    });
    if (rc != 0) return rc;
    // A count of zero or less skips the call, so a negative nnzJ acts like an empty Jacobian. The
    // quadratic counts below behave the same way.
    if (nnzJ > 0 &&
        (rc = OB_add_con_linear_struct(ctx, nnzJ, jacIndexCons, jacIndexVars, jacCoefs)) != 0)
      return rc;
    if (obj.count > 0 && (rc = OB_add_obj_quadratic_struct(ctx, obj.count, obj.indexVars1,
                                                           obj.indexVars2, obj.coefs)) != 0)
      return rc;
    if (con.count > 0 &&
        (rc = OB_add_con_quadratic_struct(ctx, con.count, con.indexCons, con.indexVars1,
                                          con.indexVars2, con.coefs)) != 0)
      return rc;
    return 0;
  });
  // A model loaded in part (a step ran out of memory) must not be solved as if it were whole.
  if (result != 0 && started && ctx->inputError == 0) recordInputError(ctx, result);
  return result;
}

}  // namespace

extern "C" int OB_load_lp(OB_context *ctx, int n, const double *objCoefs, const double *xLoBnds,
                          const double *xUpBnds, int m, const double *cLoBnds,
                          const double *cUpBnds, int64_t nnzJ, const int *jacIndexCons,
                          const int *jacIndexVars, const double *jacCoefs) {
  // The public name is passed along so that messages name the call the application made. Both term
  // records are empty, which skips the two quadratic steps.
  return loadModel(ctx, "OB_load_lp", n, objCoefs, xLoBnds, xUpBnds, m, cLoBnds, cUpBnds, nnzJ,
                   jacIndexCons, jacIndexVars, jacCoefs, QuadraticTerms{}, QuadraticTerms{});
}

extern "C" int OB_load_qp(OB_context *ctx, int n, const double *objCoefs, const double *xLoBnds,
                          const double *xUpBnds, int m, const double *cLoBnds,
                          const double *cUpBnds, int64_t nnzJ, const int *jacIndexCons,
                          const int *jacIndexVars, const double *jacCoefs, int64_t nnzH,
                          const int *hessIndexVars1, const int *hessIndexVars2,
                          const double *hessCoefs) {
  // The fields are filled by position. Objective terms have no constraint index, so the second
  // field is null; reordering the struct would cross these arrays.
  const QuadraticTerms obj{nnzH, nullptr, hessIndexVars1, hessIndexVars2, hessCoefs};
  return loadModel(ctx, "OB_load_qp", n, objCoefs, xLoBnds, xUpBnds, m, cLoBnds, cUpBnds, nnzJ,
                   jacIndexCons, jacIndexVars, jacCoefs, obj, QuadraticTerms{});
}

extern "C" int OB_load_qcqp(OB_context *ctx, int n, const double *objCoefs,
                            const double *xLoBnds, const double *xUpBnds, int m,
                            const double *cLoBnds, const double *cUpBnds, int64_t nnzJ,
                            const int *jacIndexCons, const int *jacIndexVars,
                            const double *jacCoefs, int64_t nnzH, const int *hessIndexVars1,
                            const int *hessIndexVars2, const double *hessCoefs, int64_t nnzQ,
                            const int *quadIndexCons, const int *quadIndexVars1,
                            const int *quadIndexVars2, const double *quadCoefs) {
  const QuadraticTerms obj{nnzH, nullptr, hessIndexVars1, hessIndexVars2, hessCoefs};
  // Here the constraint index is filled in: entry k adds quadCoefs[k] to constraint
  // quadIndexCons[k].
  const QuadraticTerms con{nnzQ, quadIndexCons, quadIndexVars1, quadIndexVars2, quadCoefs};
  return loadModel(ctx, "OB_load_qcqp", n, objCoefs, xLoBnds, xUpBnds, m, cLoBnds, cUpBnds, nnzJ,
                   jacIndexCons, jacIndexVars, jacCoefs, obj, con);
}
