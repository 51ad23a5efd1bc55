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
#define OBX_RC_INFEASIBLE_CON_BOUNDS (-204)
#define OBX_RC_INFEASIBLE_VAR_BOUNDS (-205)
#define OBX_RC_OUT_OF_MEMORY   (-503)
#define OBX_RC_FILE_ERROR      (-505)
#define OBX_RC_BAD_PROBLEM_SIZE (-506)
#define OBX_RC_BAD_CONSTRAINTS (-507)
#define OBX_RC_BAD_JACOBIAN    (-508)
#define OBX_RC_BAD_HESSIAN     (-509)
#define OBX_RC_BAD_CON_INDEX   (-510)
#define OBX_RC_BAD_JAC_INDEX   (-511)
#define OBX_RC_BAD_HESS_INDEX  (-512)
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
#define OBX_RC_INTERNAL_ERROR  (-600)

/* Variable types, linear-variable marks and per-variable honorbnds values. */
#define OBX_VARTYPE_CONTINUOUS 0
#define OBX_VARTYPE_INTEGER    1
#define OBX_VARTYPE_BINARY     2
#define OBX_LINEARVAR_NO  0
#define OBX_LINEARVAR_YES 1
#define OBX_HONORBNDS_AUTO   (-1)
#define OBX_HONORBNDS_NO     0
#define OBX_HONORBNDS_ALWAYS 1
#define OBX_HONORBNDS_INITPT 2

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

/* Evaluation callback of the older interface: the request code (EVALFC ...), the sizes, the point
 * and multipliers (m + n), and the arrays to fill for the request. The 64 form receives the
 * nonzero counts as 64-bit integers. Also the shape of the new-point (request 6), multistart
 * process, mixed-integer node and least-squares routines. A negative result is a failure. */
typedef int OBX_callback(int evalRequestCode, int n, int m, int nnzJ, int nnzH, const double *x,
                         const double *lambda, double *obj, double *c, double *objGrad,
                         double *jac, double *hessian, double *hessVector, void *userParams);
typedef int OBX_callback64(int evalRequestCode, int n, int m, int64_t nnzJ, int64_t nnzH,
                           const double *x, const double *lambda, double *obj, double *c,
                           double *objGrad, double *jac, double *hessian, double *hessVector,
                           void *userParams);
/* New-point callback: the context and the new iterate with its values (read only). */
typedef int OBX_newpt_callback(OBX_context *ctx, int n, int m, int nnzJ, const double *x,
                               const double *lambda, double obj, const double *c,
                               const double *objGrad, const double *jac, void *userParams);
typedef int OBX_newpt_callback64(OBX_context *ctx, int n, int m, int64_t nnzJ, const double *x,
                                 const double *lambda, double obj, const double *c,
                                 const double *objGrad, const double *jac, void *userParams);
/* Multistart initial point: may overwrite x for start point number index. */
typedef int OBX_ms_initpt_callback(int index, int n, int m, const double *xLoBnds,
                                   const double *xUpBnds, double *x, double *lambda,
                                   void *userParams);

/* Context creation and release. */
OBX_context *OBX_new(void);
OBX_context *OBX_new_puts(OBX_puts *fnPtr, void *userParams);
/* Releases the context and sets *ctxPtr to NULL. It takes the context lock: never call it
 * from inside a callback of a solve running on the same context (that deadlocks). */
int OBX_free(OBX_context **ctxPtr);

/* Prepares a re-solve from a new start point (x: n values, lambda: m + n values; NULL allowed). */
int OBX_restart(OBX_context *ctx, const double *x, const double *lambda);

/* Options by id. Values outside an option's legal range are reset, with a warning, when the
 * problem is defined and when a solve starts; outlev and outmode are clamped at once. */
int OBX_reset_params_to_defaults(OBX_context *ctx);
int OBX_set_int_param(OBX_context *ctx, int param_id, int value);
int OBX_set_double_param(OBX_context *ctx, int param_id, double value);
/* -1 for a NULL or empty value, -2 when param_id is no text option. */
int OBX_set_char_param(OBX_context *ctx, int param_id, const char *value);
int OBX_get_int_param(OBX_context *ctx, int param_id, int *value);
int OBX_get_double_param(OBX_context *ctx, int param_id, double *value);

/* Options by name (the names of options files). The text and integer setters return 1 when the
 * name or value is refused; the double calls return -516 for a name they do not know. */
int OBX_set_int_param_by_name(OBX_context *ctx, const char *name, int value);
int OBX_set_double_param_by_name(OBX_context *ctx, const char *name, double value);
int OBX_set_char_param_by_name(OBX_context *ctx, const char *name, const char *value);
int OBX_set_param_by_name(OBX_context *ctx, const char *name, double value);
int OBX_get_int_param_by_name(OBX_context *ctx, const char *name, int *value);
int OBX_get_double_param_by_name(OBX_context *ctx, const char *name, double *value);

/* The release text "Ombrix 13.1.0", cut to length characters. The buffer must hold
 * length + 1 bytes: a NUL is always written at release[length]. */
void OBX_get_release(int length, char *release);

/* Problem definition by arrays, once per context. nnzJ < 0 asks for a dense Jacobian (only with
 * finite-difference gradients); bounds of magnitude 1e20 (OBX_INFBOUND) are infinite. */
int OBX_init_problem(OBX_context *ctx, int n, int objGoal, int objType, const double *xLoBnds,
                     const double *xUpBnds, int m, const int *cType, const double *cLoBnds,
                     const double *cUpBnds, int nnzJ, const int *jacIndexVars,
                     const int *jacIndexCons, int nnzH, const int *hessIndexRows,
                     const int *hessIndexCols, const double *xInitial,
                     const double *lambdaInitial);
int OBX_init_problem64(OBX_context *ctx, int n, int objGoal, int objType, const double *xLoBnds,
                       const double *xUpBnds, int m, const int *cType, const double *cLoBnds,
                       const double *cUpBnds, int64_t nnzJ, const int *jacIndexVars,
                       const int *jacIndexCons, int64_t nnzH, const int *hessIndexRows,
                       const int *hessIndexCols, const double *xInitial,
                       const double *lambdaInitial);
/* Least squares: n variables, r residuals and the residual-Jacobian pattern (count 0 or -1, or a
 * NULL index array, gives the dense r x n pattern). The sixth argument is not used. */
int OBX_lsq_init_problem(OBX_context *ctx, int n, const double *xLoBnds, const double *xUpBnds,
                         int r, const int *unused, int nnzJ, const int *jacIndexVars,
                         const int *jacIndexRsds, const double *xInitial,
                         const double *lambdaInitial);
int OBX_lsq_init_problem64(OBX_context *ctx, int n, const double *xLoBnds,
                           const double *xUpBnds, int r, const int *unused, int64_t nnzJ,
                           const int *jacIndexVars, const int *jacIndexRsds,
                           const double *xInitial, const double *lambdaInitial);

/* Callbacks; they may be set in any state. */
int OBX_set_func_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_set_func_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
int OBX_set_grad_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_set_grad_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
int OBX_set_hess_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_set_hess_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
/* The setters below ignore NULL (the stored routine stays). */
int OBX_set_newpoint_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_set_newpt_callback(OBX_context *ctx, OBX_newpt_callback *fnPtr);
int OBX_set_newpt_callback64(OBX_context *ctx, OBX_newpt_callback64 *fnPtr);
int OBX_set_mip_node_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_set_mip_node_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
int OBX_set_ms_process_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_set_ms_process_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
int OBX_set_ms_initpt_callback(OBX_context *ctx, OBX_ms_initpt_callback *fnPtr);
/* Least-squares residuals and residual Jacobian (NULL clears them). */
int OBX_lsq_set_res_callback_nvec(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_lsq_set_jac_callback_nvec(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_lsq_set_res_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_lsq_set_jac_callback(OBX_context *ctx, OBX_callback *fnPtr);
int OBX_lsq_set_res_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
int OBX_lsq_set_jac_callback64(OBX_context *ctx, OBX_callback64 *fnPtr);
/* Output callback; NULL sends output back to the screen or the log file. */
int OBX_set_puts_callback(OBX_context *ctx, OBX_puts *fnPtr);

/* Changes between solves, after the problem definition. */
int OBX_chgvarbnds(OBX_context *ctx, const double *xLoBnds, const double *xUpBnds);
int OBX_set_feastols(OBX_context *ctx, const double *cFeasTols, const double *xFeasTols,
                     const double *ccFeasTols);
int OBX_set_var_scalings(OBX_context *ctx, const double *xScaleFactors,
                         const double *xScaleCenters);
int OBX_set_con_scalings(OBX_context *ctx, const double *cScaleFactors,
                         const double *ccScaleFactors);
int OBX_set_obj_scaling(OBX_context *ctx, double objScaleFactor);
int OBX_set_names(OBX_context *ctx, const char *objName, const char *const *varNames,
                  const char *const *conNames);
int OBX_set_linearvars(OBX_context *ctx, const int *linearVars);
int OBX_set_honorbnds(OBX_context *ctx, const int *honorBnds);

/* Results and statistics. */
int OBX_get_number_FC_evals(OBX_context *ctx);
int OBX_get_number_GA_evals(OBX_context *ctx);
int OBX_get_number_H_evals(OBX_context *ctx);
int OBX_get_number_HV_evals(OBX_context *ctx);
int OBX_get_number_iters(OBX_context *ctx);
int OBX_get_number_major_iters(OBX_context *ctx);
int OBX_get_number_minor_iters(OBX_context *ctx);
int OBX_get_number_cg_iters(OBX_context *ctx);
int OBX_get_solution(OBX_context *ctx, int *status, double *obj, double *x, double *lambda);
int OBX_get_constraint_values(OBX_context *ctx, double *c);
int OBX_get_objgrad_values(OBX_context *ctx, double *objGrad);
int OBX_get_jacobian_values(OBX_context *ctx, double *jac);
int OBX_lsq_get_jacobian_values(OBX_context *ctx, double *rsdJac);
/* 1 (nothing copied) when no Hessian is held for the Hessian option in effect. */
int OBX_get_hessian_values(OBX_context *ctx, double *hess);
/* -516.0 for a bad handle. */
double OBX_get_abs_feas_error(OBX_context *ctx);
double OBX_get_rel_feas_error(OBX_context *ctx);
double OBX_get_abs_opt_error(OBX_context *ctx);
double OBX_get_rel_opt_error(OBX_context *ctx);

/* Status words of constraints and variables: -515 before a problem is defined, -510 (constraint)
 * or -528 (variable) for an index out of range. */
int OBX_getConStatus(OBX_context *ctx, int i);
int OBX_getVarStatus(OBX_context *ctx, int i);
int OBX_setConStatus(OBX_context *ctx, int i, int value);
int OBX_setVarStatus(OBX_context *ctx, int i, int value);

/* The option catalogue. Types: 0 integer, 1 double, 2 string. A text is copied only when the
 * buffer size is larger than its length (otherwise -521 and nothing is written). Value names
 * are read by index; the index may go past the reported count where more names are stored. */
int OBX_get_param_name(OBX_context *ctx, int param_id, char *param_name, size_t output_size);
int OBX_get_param_doc(OBX_context *ctx, int param_id, char *description, size_t output_size);
int OBX_get_param_type(OBX_context *ctx, int param_id, int *param_type);
int OBX_get_num_param_values(OBX_context *ctx, int param_id, int *num_param_values);
int OBX_get_param_value_doc(OBX_context *ctx, int param_id, int value_id, char *param_value_doc,
                            size_t output_size);
/* The id an option name stands for (table names and aliases); -521 for an unknown name,
 * -516 with a warning for a removed name. */
int OBX_get_param_id(OBX_context *ctx, const char *name, int *param_id);

/* Options files: one option per line, a name and its value, "#" starts a comment.
 * -505 when the file cannot be opened, -521 when a line was refused (the others take effect). */
int OBX_load_param_file(OBX_context *ctx, const char *filename);
/* Tuner options files: each line an option and the values the tuner tries; option values are
 * left unchanged. */
int OBX_load_tuner_file(OBX_context *ctx, const char *filename);
/* Writes every option with its documentation; -505 when the file cannot be opened. */
int OBX_save_param_file(OBX_context *ctx, const char *filename);

/* Objective value of the best integer feasible point of a mixed-integer solve: 0 when such
 * a point was found, 1 otherwise. */
int OB_get_mip_incumbent_obj(OB_context *ctx, double *obj);

#ifdef __cplusplus
}
#endif

#endif /* OMBRIX_H */
