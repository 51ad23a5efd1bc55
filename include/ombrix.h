/*
 * Ombrix 13.1.0: numerical optimization library, public C interface.
 *
 * Two interfaces share one solver context: the model-building calls (prefix OB_) and the
 * older array-based calls (prefix OBX_). Every call returns an int code, 0 for success.
 */
#ifndef OMBRIX_H
#define OMBRIX_H

#include <stddef.h>
#include <stdint.h>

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
#define OBX_RC_INTERNAL_ERROR  (-600)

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

/* Constraints. */
int OB_add_cons(OB_context *ctx, int nC, int *indexCons);
int OB_add_con(OB_context *ctx, int *indexCon);
int OB_set_con_lobnds_all(OB_context *ctx, const double *cLoBnds);
int OB_set_con_lobnds(OB_context *ctx, int nC, const int *indexCons, const double *cLoBnds);
int OB_set_con_lobnd(OB_context *ctx, int indexCon, double cLoBnd);
int OB_set_con_upbnds_all(OB_context *ctx, const double *cUpBnds);
int OB_set_con_upbnds(OB_context *ctx, int nC, const int *indexCons, const double *cUpBnds);
int OB_set_con_upbnd(OB_context *ctx, int indexCon, double cUpBnd);
int OB_set_con_eqbnds_all(OB_context *ctx, const double *cEqBnds);
int OB_set_con_eqbnds(OB_context *ctx, int nC, const int *indexCons, const double *cEqBnds);
int OB_set_con_eqbnd(OB_context *ctx, int indexCon, double cEqBnd);
/* Property flags: 1 convex, 2 concave (values 0..127). */
int OB_set_con_properties_all(OB_context *ctx, const int *cProperties);
int OB_set_con_properties(OB_context *ctx, int nC, const int *indexCons, const int *cProperties);
int OB_set_con_property(OB_context *ctx, int indexCon, int cProperty);
/* Constant terms: added before a solve; after a solve add, delete and change take effect at the
 * next solve. */
int OB_add_con_constants_all(OB_context *ctx, const double *constants);
int OB_add_con_constants(OB_context *ctx, int nC, const int *indexCons, const double *constants);
int OB_add_con_constant(OB_context *ctx, int indexCon, double constant);
int OB_del_con_constants_all(OB_context *ctx);
int OB_del_con_constants(OB_context *ctx, int nC, const int *indexCons);
int OB_del_con_constant(OB_context *ctx, int indexCon);
int OB_chg_con_constants_all(OB_context *ctx, const double *constants);
int OB_chg_con_constants(OB_context *ctx, int nC, const int *indexCons, const double *constants);
int OB_chg_con_constant(OB_context *ctx, int indexCon, double constant);
int OB_set_con_feastols_all(OB_context *ctx, const double *cFeasTols);
int OB_set_con_feastols(OB_context *ctx, int nC, const int *indexCons, const double *cFeasTols);
int OB_set_con_feastol(OB_context *ctx, int indexCon, double cFeasTol);
int OB_set_con_scalings_all(OB_context *ctx, const double *cScaleFactors);
int OB_set_con_scalings(OB_context *ctx, int nC, const int *indexCons,
                        const double *cScaleFactors);
int OB_set_con_scaling(OB_context *ctx, int indexCon, double cScaleFactor);
int OB_set_con_names_all(OB_context *ctx, const char *const *cNames);
int OB_set_con_names(OB_context *ctx, int nC, const int *indexCons, const char *const *cNames);
int OB_set_con_name(OB_context *ctx, int indexCon, const char *cName);
int OB_set_con_dual_init_values_all(OB_context *ctx, const double *lambdaInitVals);
int OB_set_con_dual_init_values(OB_context *ctx, int nC, const int *indexCons,
                                const double *lambdaInitVals);
int OB_set_con_dual_init_value(OB_context *ctx, int indexCon, double lambdaInitVal);
int OB_get_con_lobnds_all(OB_context *ctx, double *cLoBnds);
int OB_get_con_lobnds(OB_context *ctx, int nC, const int *indexCons, double *cLoBnds);
int OB_get_con_lobnd(OB_context *ctx, int indexCon, double *cLoBnd);
int OB_get_con_upbnds_all(OB_context *ctx, double *cUpBnds);
int OB_get_con_upbnds(OB_context *ctx, int nC, const int *indexCons, double *cUpBnds);
int OB_get_con_upbnd(OB_context *ctx, int indexCon, double *cUpBnd);
int OB_get_con_eqbnds_all(OB_context *ctx, double *cEqBnds);
int OB_get_con_eqbnds(OB_context *ctx, int nC, const int *indexCons, double *cEqBnds);
int OB_get_con_eqbnd(OB_context *ctx, int indexCon, double *cEqBnd);
/* Type codes: -1 constant, 0 general, 1 linear, 2 quadratic, 3 conic. */
int OB_get_con_types_all(OB_context *ctx, int *cTypes);
int OB_get_con_types(OB_context *ctx, int nC, const int *indexCons, int *cTypes);
int OB_get_con_type(OB_context *ctx, int indexCon, int *cType);
int OB_get_con_names_all(OB_context *ctx, int bufSize, char **cNames);
int OB_get_con_names(OB_context *ctx, int nC, const int *indexCons, int bufSize, char **cNames);
int OB_get_con_name(OB_context *ctx, int indexCon, int bufSize, char *cName);
int OB_get_number_cons(OB_context *ctx, int *nC);

/* Complementarity pairs (once per model, before a solve) and their per-pair data. */
int OB_set_compcons(OB_context *ctx, int nCC, const int *ccTypes, const int *indexComps1,
                    const int *indexComps2);
int OB_set_compcon_feastols_all(OB_context *ctx, const double *ccFeasTols);
int OB_set_compcon_feastols(OB_context *ctx, int nCC, const int *indexCompCons,
                            const double *ccFeasTols);
int OB_set_compcon_feastol(OB_context *ctx, int indexCompCon, double ccFeasTol);
int OB_set_compcon_scalings_all(OB_context *ctx, const double *ccScaleFactors);
int OB_set_compcon_scalings(OB_context *ctx, int nCC, const int *indexCompCons,
                            const double *ccScaleFactors);
int OB_set_compcon_scaling(OB_context *ctx, int indexCompCon, double ccScaleFactor);
int OB_set_compcon_names_all(OB_context *ctx, const char *const *ccNames);
int OB_set_compcon_names(OB_context *ctx, int nCC, const int *indexCompCons,
                         const char *const *ccNames);
int OB_set_compcon_name(OB_context *ctx, int indexCompCon, const char *ccName);
int OB_get_number_compcons(OB_context *ctx, int *nCC);

/* Linear structure. Deletions and changes are allowed after a solve and apply to the terms
 * present at that solve; residual terms only before the first solve. */
int OB_add_con_linear_struct(OB_context *ctx, int64_t count, const int *indexCons,
                             const int *indexVars, const double *coefs);
int OB_add_con_linear_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                 const int *indexVars, const double *coefs);
int OB_add_con_linear_term(OB_context *ctx, int indexCon, int indexVar, double coef);
int OB_del_con_linear_struct(OB_context *ctx, int64_t count, const int *indexCons,
                             const int *indexVars);
int OB_del_con_linear_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                 const int *indexVars);
int OB_del_con_linear_term(OB_context *ctx, int indexCon, int indexVar);
int OB_chg_con_linear_struct(OB_context *ctx, int64_t count, const int *indexCons,
                             const int *indexVars, const double *coefs);
int OB_chg_con_linear_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                 const int *indexVars, const double *coefs);
int OB_chg_con_linear_term(OB_context *ctx, int indexCon, int indexVar, double coef);
int OB_add_obj_linear_struct(OB_context *ctx, int count, const int *indexVars,
                             const double *coefs);
int OB_add_obj_linear_term(OB_context *ctx, int indexVar, double coef);
int OB_del_obj_linear_struct(OB_context *ctx, int count, const int *indexVars);
int OB_del_obj_linear_term(OB_context *ctx, int indexVar);
int OB_chg_obj_linear_struct(OB_context *ctx, int count, const int *indexVars,
                             const double *coefs);
int OB_chg_obj_linear_term(OB_context *ctx, int indexVar, double coef);
int OB_add_rsd_linear_struct(OB_context *ctx, int64_t count, const int *indexRsds,
                             const int *indexVars, const double *coefs);
int OB_add_rsd_linear_struct_one(OB_context *ctx, int64_t count, int indexRsd,
                                 const int *indexVars, const double *coefs);
int OB_add_rsd_linear_term(OB_context *ctx, int indexRsd, int indexVar, double coef);

/* Quadratic structure (before the first solve): a term (i, j, q) adds q*x_i*x_j; a negative
 * second index makes it the linear term q*x_i. */
int OB_add_con_quadratic_struct(OB_context *ctx, int64_t count, const int *indexCons,
                                const int *indexVars1, const int *indexVars2,
                                const double *coefs);
int OB_add_con_quadratic_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                    const int *indexVars1, const int *indexVars2,
                                    const double *coefs);
int OB_add_con_quadratic_term(OB_context *ctx, int indexCon, int indexVar1, int indexVar2,
                              double coef);
int OB_add_obj_quadratic_struct(OB_context *ctx, int64_t count, const int *indexVars1,
                                const int *indexVars2, const double *coefs);
int OB_add_obj_quadratic_term(OB_context *ctx, int indexVar1, int indexVar2, double coef);

/* Residuals of a least-squares model. */
int OB_add_rsds(OB_context *ctx, int nR, int *indexRsds);
int OB_add_rsd(OB_context *ctx, int *indexRsd);
int OB_add_rsd_constants_all(OB_context *ctx, const double *constants);
int OB_add_rsd_constants(OB_context *ctx, int nR, const int *indexRsds, const double *constants);
int OB_add_rsd_constant(OB_context *ctx, int indexRsd, double constant);
int OB_get_number_rsds(OB_context *ctx, int *nR);

/* Complementarity pairs of the older interface: x[list1[i]] >= 0, x[list2[i]] >= 0 and their
 * product 0. OBX_set_compcons may be called once; OBX_addcompcons appends. */
int OBX_set_compcons(OBX_context *ctx, int count, const int *indexList1, const int *indexList2);
int OBX_addcompcons(OBX_context *ctx, int count, const int *indexList1, const int *indexList2);

#ifdef __cplusplus
}
#endif

#endif /* OMBRIX_H */
