/*
 * Ombrix 13.1.0: numerical optimization library, public C interface.
 *
 * Two interfaces share one solver context: the model-building calls (prefix OB_) and the
 * older array-based calls (prefix OBX_). Every call returns an int code, 0 for success.
 */
#ifndef OMBRIX_H
#define OMBRIX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OMBRIX_VERSION "13.1.0"
#define OBX_INFBOUND 1.0e20

/* Return codes of interface calls that are not solve results. */
#define OBX_RC_OUT_OF_MEMORY   (-503)
#define OBX_RC_BAD_CONSTRAINTS (-507)
#define OBX_RC_BAD_CON_INDEX   (-510)
#define OBX_RC_BAD_CON_BOUNDS  (-513)
#define OBX_RC_BAD_VAR_BOUNDS  (-514)
#define OBX_RC_CALL_REFUSED    (-515)
#define OBX_RC_BAD_CONTEXT     (-516)
#define OBX_RC_NULL_ARGUMENT   (-517)
#define OBX_RC_BAD_PARAM       (-521)
#define OBX_RC_LINSOLVER_FATAL (-522)
#define OBX_RC_NEGATIVE_COUNT  (-526)
#define OBX_RC_BAD_VAR_TYPE    (-527)
#define OBX_RC_BAD_VAR_INDEX   (-528)
#define OBX_RC_BAD_OBJECTIVE   (-529)
#define OBX_RC_BAD_RESIDUALS   (-531)
#define OBX_RC_BAD_RSD_INDEX   (-532)

/* Per-variable honour-bounds rules and the complementarity pair type of the current interface. */
#define OB_HONORBNDS_NO     0
#define OB_HONORBNDS_ALWAYS 1
#define OB_HONORBNDS_INITPT 2
#define OB_CCTYPE_VAR       0 /* two non-negative variables */

/* Evaluation request codes. */
#define EVALFC      1
#define EVALGA      2
#define EVALH       3
#define EVALHV      7
#define EVALH_NO_F  8
#define EVALHV_NO_F 9
#define EVALR       10
#define EVALRJ      11
#define EVALFCGA    12

typedef struct OBX_context OBX_context;
typedef OBX_context *OBX_context_ptr;
typedef OBX_context OB_context;
typedef OB_context *OB_context_ptr;

/* Output callback: receives one message and the user pointer. */
typedef int OBX_puts(const char *str, void *userParams);

/* Context creation and release. */
OBX_context *OBX_new(void);
OBX_context *OBX_new_puts(OBX_puts *fnPtr, void *userParams);
/* Releases the context and sets *ctxPtr to NULL. It takes the context lock: never call it
 * from inside a callback of a solve running on the same context (that deadlocks). */
int OBX_free(OBX_context **ctxPtr);

/* Prepares a re-solve from a new start point (x: n values, lambda: m + n values; NULL allowed). */
int OBX_restart(OBX_context *ctx, const double *x, const double *lambda);

/* Options. */
int OBX_reset_params_to_defaults(OBX_context *ctx);

/* ---- Model-building interface ----
 * Per-item families come in three forms: plural (count, index list, values), _all (values for
 * every item) and single (one index, one value). A failed call that builds or changes the model
 * leaves the context in an error state in which further model calls return -515. */

/* Creation and release. OB_free takes the address of the handle and sets it to NULL. */
int OB_new(OB_context **ctx);
int OB_free(OB_context **ctx);

/* Options (same arguments and results as the OBX_ calls). */
int OB_reset_params_to_defaults(OB_context *ctx);

/* Variables. */
int OB_add_vars(OB_context *ctx, int nV, int *indexVars);
int OB_add_var(OB_context *ctx, int *indexVar);
int OB_set_var_lobnds_all(OB_context *ctx, const double *xLoBnds);
int OB_set_var_lobnds(OB_context *ctx, int nV, const int *indexVars, const double *xLoBnds);
int OB_set_var_lobnd(OB_context *ctx, int indexVar, double xLoBnd);
int OB_set_var_upbnds_all(OB_context *ctx, const double *xUpBnds);
int OB_set_var_upbnds(OB_context *ctx, int nV, const int *indexVars, const double *xUpBnds);
int OB_set_var_upbnd(OB_context *ctx, int indexVar, double xUpBnd);
int OB_set_var_fxbnds_all(OB_context *ctx, const double *xFxBnds);
int OB_set_var_fxbnds(OB_context *ctx, int nV, const int *indexVars, const double *xFxBnds);
int OB_set_var_fxbnd(OB_context *ctx, int indexVar, double xFxBnd);
int OB_set_var_types_all(OB_context *ctx, const int *xTypes);
int OB_set_var_types(OB_context *ctx, int nV, const int *indexVars, const int *xTypes);
int OB_set_var_type(OB_context *ctx, int indexVar, int xType);
int OB_set_var_properties_all(OB_context *ctx, const int *varProperties);
int OB_set_var_properties(OB_context *ctx, int nV, const int *indexVars,
                          const int *varProperties);
int OB_set_var_property(OB_context *ctx, int indexVar, int varProperty);
int OB_set_var_feastols_all(OB_context *ctx, const double *xFeasTols);
int OB_set_var_feastols(OB_context *ctx, int nV, const int *indexVars, const double *xFeasTols);
int OB_set_var_feastol(OB_context *ctx, int indexVar, double xFeasTol);
int OB_set_var_scalings_all(OB_context *ctx, const double *xScaleFactors,
                            const double *xScaleCenters);
int OB_set_var_scalings(OB_context *ctx, int nV, const int *indexVars,
                        const double *xScaleFactors, const double *xScaleCenters);
int OB_set_var_scaling(OB_context *ctx, int indexVar, double xScaleFactor, double xScaleCenter);
int OB_set_var_names_all(OB_context *ctx, const char *const *xNames);
int OB_set_var_names(OB_context *ctx, int nV, const int *indexVars, const char *const *xNames);
int OB_set_var_name(OB_context *ctx, int indexVar, const char *xName);
int OB_set_var_honorbnds_all(OB_context *ctx, const int *honorBnds);
int OB_set_var_honorbnds(OB_context *ctx, int nV, const int *indexVars, const int *honorBnds);
int OB_set_var_honorbnd(OB_context *ctx, int indexVar, int honorBnd);
int OB_set_var_primal_init_values_all(OB_context *ctx, const double *xInitVals);
int OB_set_var_primal_init_values(OB_context *ctx, int nV, const int *indexVars,
                                  const double *xInitVals);
int OB_set_var_primal_init_value(OB_context *ctx, int indexVar, double xInitVal);
int OB_set_var_dual_init_values_all(OB_context *ctx, const double *lambdaInitVals);
int OB_set_var_dual_init_values(OB_context *ctx, int nV, const int *indexVars,
                                const double *lambdaInitVals);
int OB_set_var_dual_init_value(OB_context *ctx, int indexVar, double lambdaInitVal);
int OB_get_var_lobnds_all(OB_context *ctx, double *bounds);
int OB_get_var_lobnds(OB_context *ctx, int nV, const int *indexVars, double *bounds);
int OB_get_var_lobnd(OB_context *ctx, int indexVar, double *bound);
int OB_get_var_upbnds_all(OB_context *ctx, double *bounds);
int OB_get_var_upbnds(OB_context *ctx, int nV, const int *indexVars, double *bounds);
int OB_get_var_upbnd(OB_context *ctx, int indexVar, double *bound);
int OB_get_var_fxbnds_all(OB_context *ctx, double *bounds);
int OB_get_var_fxbnds(OB_context *ctx, int nV, const int *indexVars, double *bounds);
int OB_get_var_fxbnd(OB_context *ctx, int indexVar, double *bound);
int OB_get_var_types_all(OB_context *ctx, int *xTypes);
int OB_get_var_types(OB_context *ctx, int nV, const int *indexVars, int *xTypes);
int OB_get_var_type(OB_context *ctx, int indexVar, int *xType);
/* Name getters copy each name with its terminating NUL into a buffer of bufSize bytes. */
int OB_get_var_names_all(OB_context *ctx, int bufSize, char **xNames);
int OB_get_var_names(OB_context *ctx, int nV, const int *indexVars, int bufSize, char **xNames);
int OB_get_var_name(OB_context *ctx, int indexVar, int bufSize, char *xName);
int OB_get_number_vars(OB_context *ctx, int *nV);

/* Objective. */
int OB_set_obj_goal(OB_context *ctx, int objGoal);
int OB_set_obj_property(OB_context *ctx, int objProperty);
int OB_add_obj_constant(OB_context *ctx, double constant);
int OB_del_obj_constant(OB_context *ctx);
int OB_chg_obj_constant(OB_context *ctx, double constant);
int OB_set_obj_scaling(OB_context *ctx, double objScaleFactor);
int OB_set_obj_name(OB_context *ctx, const char *objName);

#ifdef __cplusplus
}
#endif

#endif /* OMBRIX_H */
