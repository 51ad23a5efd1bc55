/*
 * Ombrix 13.1.0: numerical optimization library, public C interface.
 *
 * Two interfaces share one solver context: the model-building calls (prefix OB_) and the
 * older array-based calls (prefix OBX_). Nearly every call returns an int code, 0 for success
 * (the OBX_RC_ constants below); the exceptions say so in their comments: OBX_new and
 * OBX_new_puts return the handle (NULL when out of memory), OBX_get_release returns nothing,
 * the status getters OBX_getConStatus/OBX_getVarStatus return the status word, the by-name
 * integer and text setters return 1 for a refused name or value, OBX_set_char_param returns
 * -1/-2, OB_load_mps_file returns 0/8/16/32, OB_get_mip_incumbent_obj, OB_get_mip_incumbent_x,
 * OB_get_hessian_values and OB_get_presolve_error return 1 for "nothing there".
 *
 * Conventions that hold for both interfaces:
 * - Infinite bounds. A bound of magnitude bndrange (option, default 1e20 = OBX_INFBOUND) or more
 *   is infinite. A new variable or constraint of the current interface has the bounds
 *   -DBL_MAX / DBL_MAX. The solve warns about every bound of magnitude >= bndrange other than
 *   +-DBL_MAX ("finite ... bound is >= bndrange ... treated as infinite"), so passing
 *   OBX_INFBOUND works but warns: pass -DBL_MAX / DBL_MAX (<float.h>) for "no bound". HUGE_VAL
 *   (infinity) and NaN are refused (-514 for a variable bound, -513 for a constraint bound) and,
 *   like every failed model-building call, leave the model in its error state: later model
 *   calls return -515 and the model must be built again on a new context.
 * - Objective goal: 0 minimize (the default), 1 maximize. Objective type of OBX_init_problem:
 *   -1 constant, 0 general, 1 linear, 2 quadratic.
 * - Variable types: OBX_VARTYPE_CONTINUOUS (0), OBX_VARTYPE_INTEGER (1), OBX_VARTYPE_BINARY (2).
 * - Multipliers: lambda holds m constraint multipliers, then n bound multipliers, with
 *   grad f(x) + sum_i lambda_i grad c_i(x) + lambda_x = 0 at a solution (for a maximization, f
 *   is the objective as given). So a multiplier is <= 0 at an active lower bound and >= 0 at an
 *   active upper bound, for constraints and variables alike, when minimizing.
 * - Quadratic terms (OB_load_qp, OB_load_qcqp, OB_add_*_quadratic_*): an entry (i, j, q) adds
 *   the term q * x_i * x_j to the objective or row; give each pair once, i <= j. They are term
 *   coefficients, not Hessian entries: the Hessian of 0.5 x'Qx given as entries doubles the
 *   objective; pass Q_ii / 2 on the diagonal and Q_ij (i < j) above it.
 * - Hessians (callbacks of both interfaces): the upper triangle (row index <= column index) of
 *   sigma * Hessian(f) + sum_i lambda_i * Hessian(c_i), with lambda indexed by model constraint
 *   (m entries, then n bound multipliers that do not enter). sigma is always passed; for the
 *   EVALH_NO_F and EVALHV_NO_F requests (option hessian_no_f 1) it is 0 and the objective
 *   part must be left out.
 * - Indices are 0-based. Jacobian patterns of the current interface (jacIndexCons) name model
 *   constraint indices, also for a callback that evaluates only some constraints.
 * - Argument order: OBX_init_problem takes (n, goal, type, xLo, xUp, m, cType, cLo, cUp,
 *   nnzJ, jacIndexVars, jacIndexCons, ...), variables before constraints in the Jacobian
 *   pattern; OB_load_lp and its siblings take (n, objCoefs, xLo, xUp, m, cLo, cUp, nnzJ,
 *   jacIndexCons, jacIndexVars, jacCoefs), constraints first.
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

/* Return codes. Every call returns one of these (a few calls return a count, a value or 1 for a
 * refusal; their comments say so). 0 is success; -1xx a feasible point that was not proved
 * optimal; -2xx infeasible; -3xx unbounded; -4xx a limit was reached (-40x with a feasible or
 * integer feasible point, -41x without; -403 and -413 end a finished mixed-integer search);
 * -5xx errors of input, callbacks, resources or state; -600 an internal error. The solution
 * arrays hold the best point found for every code from 0 to -416. docs/return-codes.md gives each
 * code's EXIT text and what to do. */
#define OBX_RC_OPTIMAL               0    /* solved (locally optimal; optimal if convex) */
#define OBX_RC_NEAR_OPT              (-100) /* feasible; dual accuracy just missed */
#define OBX_RC_FEAS_XTOL             (-101) /* feasible; step below xtol */
#define OBX_RC_FEAS_NO_IMPROVE       (-102) /* feasible; cannot be improved */
#define OBX_RC_FEAS_FTOL             (-103) /* feasible; objective change below ftol */
#define OBX_RC_INFEASIBLE            (-200) /* converged to an infeasible point */
#define OBX_RC_INFEAS_XTOL           (-201) /* infeasible; step below xtol */
#define OBX_RC_INFEAS_NO_IMPROVE     (-202) /* infeasible point cannot be improved */
#define OBX_RC_INFEAS_MULTISTART     (-203) /* multistart found no feasible point */
#define OBX_RC_INFEASIBLE_CON_BOUNDS (-204) /* constraint bounds inconsistent (presolve) */
#define OBX_RC_INFEASIBLE_VAR_BOUNDS (-205) /* variable bounds inconsistent (presolve) */
#define OBX_RC_UNBOUNDED             (-300) /* objective unbounded */
#define OBX_RC_UNBOUNDED_OR_INFEAS   (-301) /* unbounded or infeasible */
#define OBX_RC_ITER_LIMIT_FEAS       (-400) /* iteration limit, feasible point */
#define OBX_RC_TIME_LIMIT_FEAS       (-401) /* time limit, feasible point */
#define OBX_RC_FEVAL_LIMIT_FEAS      (-402) /* evaluation limit, feasible point */
#define OBX_RC_MIP_EXH_FEAS          (-403) /* search finished, integer point, not proved */
#define OBX_RC_MIP_TERM_FEAS         (-404) /* stopped at the first integer point */
#define OBX_RC_MIP_SOLVE_LIMIT_FEAS  (-405) /* subproblem solve limit, integer point */
#define OBX_RC_MIP_NODE_LIMIT_FEAS   (-406) /* node limit, integer point */
#define OBX_RC_ITER_LIMIT_INFEAS     (-410) /* iteration limit, infeasible point */
#define OBX_RC_TIME_LIMIT_INFEAS     (-411) /* time limit, infeasible point */
#define OBX_RC_FEVAL_LIMIT_INFEAS    (-412) /* evaluation limit, infeasible point */
#define OBX_RC_MIP_EXH_INFEAS        (-413) /* search finished, no integer point */
#define OBX_RC_MIP_SOLVE_LIMIT_INFEAS (-415) /* subproblem solve limit, no integer point */
#define OBX_RC_MIP_NODE_LIMIT_INFEAS (-416) /* node limit, no integer point */
#define OBX_RC_CALLBACK_ERR          (-500) /* a user callback returned an error */
#define OBX_RC_LP_SOLVER_ERR         (-501) /* the LP engine failed */
#define OBX_RC_EVAL_ERR              (-502) /* evaluation error (non-finite value) */
#define OBX_RC_OUT_OF_MEMORY         (-503) /* out of memory; the context stays usable */
#define OBX_RC_USER_TERMINATION      (-504) /* stopped by the application */
#define OBX_RC_FILE_ERROR            (-505) /* a file could not be opened or read */
#define OBX_RC_BAD_PROBLEM_SIZE      (-506) /* bad size, objective goal or type */
#define OBX_RC_BAD_CONSTRAINTS       (-507) /* bad constraint definition */
#define OBX_RC_BAD_JACOBIAN          (-508) /* Jacobian index given twice */
#define OBX_RC_BAD_HESSIAN           (-509) /* Hessian index given twice */
#define OBX_RC_BAD_CON_INDEX         (-510) /* constraint index out of range */
#define OBX_RC_BAD_JAC_INDEX         (-511) /* illegal Jacobian index */
#define OBX_RC_BAD_HESS_INDEX        (-512) /* illegal Hessian index (lower triangle too) */
#define OBX_RC_BAD_CON_BOUNDS        (-513) /* bad constraint bound */
#define OBX_RC_BAD_VAR_BOUNDS        (-514) /* bad variable bound */
#define OBX_RC_CALL_REFUSED          (-515) /* call not allowed in this state or order */
#define OBX_RC_BAD_CONTEXT           (-516) /* bad context handle */
#define OBX_RC_NULL_ARGUMENT         (-517) /* NULL argument */
#define OBX_RC_BAD_PARAM             (-521) /* bad option id or value, missing callback */
#define OBX_RC_LINSOLVER_FATAL       (-522) /* fatal linear-solver failure */
#define OBX_RC_DERIV_CHECK_FAILED    (-523) /* derivative check failed */
#define OBX_RC_DERIV_CHECK_TERMINATE (-524) /* derivative check finished, stop asked */
#define OBX_RC_TUNER_TOO_MANY        (-525) /* too many tuner option combinations */
#define OBX_RC_NEGATIVE_COUNT        (-526) /* negative count */
#define OBX_RC_BAD_VAR_TYPE          (-527) /* bad variable type */
#define OBX_RC_BAD_VAR_INDEX         (-528) /* variable index out of range */
#define OBX_RC_BAD_OBJECTIVE         (-529) /* bad objective data */
#define OBX_RC_BAD_RESIDUALS         (-531) /* bad residual data */
#define OBX_RC_BAD_RSD_INDEX         (-532) /* residual index out of range or twice */
#define OBX_RC_INTERNAL_ERROR        (-600) /* internal error */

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

/* Evaluation callback of the older interface: the request code (EVALFC ...), the sizes, the point
 * and multipliers (m + n), and the arrays to fill for the request. The 64 form receives the
 * nonzero counts as 64-bit integers. Also the shape of the new-point (request 6), multistart
 * process and mixed-integer node routines. A negative result is a failure. */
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
/* Least-squares routines of the older interface. The per-residual form is called once per
 * residual index: for residuals (request EVALFC) rsd points to residual index alone, rsdJac and
 * work are NULL; for the residual Jacobian (request EVALGA) rsd holds all residuals at x, rsdJac
 * receives the Jacobian values and work points to one pointer-sized cell, NULL before the first
 * call of an evaluation and kept across its calls. The vector forms fill all residuals (rsdJac
 * NULL) or, given the residuals at x, the residual-Jacobian values. */
typedef int OBX_lsq_callback_nvec(int evalRequestCode, int n, int r, int64_t nnzRsdJac,
                                  const double *x, double *rsd, double *rsdJac, int index,
                                  void **work, void *userParams);
typedef int OBX_lsq_callback(int n, int r, int nnzRsdJac, const double *x, double *rsd,
                             double *rsdJac, void *userParams);
typedef int OBX_lsq_callback64(int n, int r, int64_t nnzRsdJac, const double *x, double *rsd,
                               double *rsdJac, void *userParams);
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

/* Solves the problem held in the context: x (n values), lambda (m + n values: constraint
 * multipliers, then bound multipliers) and obj receive the solution. In callback mode evalStatus
 * is 0 and the evaluation arrays (c, objGrad, jac, hess, hessVector) are NULL; userParams is
 * handed to the callbacks of the older interface. Returns the return code of the solve. */
int OBX_solve(OBX_context *ctx, double *x, double *lambda, int evalStatus, double *obj, double *c,
              double *objGrad, double *jac, double *hess, double *hessVector, void *userParams);
/* The same for a mixed-integer problem; one without integer variables is solved by OBX_solve. */
int OBX_mip_solve(OBX_context *ctx, double *x, double *lambda, int evalStatus, double *obj,
                  double *c, double *objGrad, double *jac, double *hess, double *hessVector,
                  void *userParams);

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
int OBX_lsq_set_res_callback_nvec(OBX_context *ctx, OBX_lsq_callback_nvec *fnPtr);
int OBX_lsq_set_jac_callback_nvec(OBX_context *ctx, OBX_lsq_callback_nvec *fnPtr);
int OBX_lsq_set_res_callback(OBX_context *ctx, OBX_lsq_callback *fnPtr);
int OBX_lsq_set_jac_callback(OBX_context *ctx, OBX_lsq_callback *fnPtr);
int OBX_lsq_set_res_callback64(OBX_context *ctx, OBX_lsq_callback64 *fnPtr);
int OBX_lsq_set_jac_callback64(OBX_context *ctx, OBX_lsq_callback64 *fnPtr);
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
/* Relative finite-difference step per variable (0: the general rule); NULL clears them. */
int OBX_set_findiff_relstepsizes(OBX_context *ctx, const double *relStepSizes);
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

/* Mixed-integer counters and gaps; -516 (as a double for the gaps) for a bad handle. */
int OBX_get_mip_num_nodes(OBX_context *ctx);
int OBX_get_mip_num_solves(OBX_context *ctx);
double OBX_get_mip_abs_gap(OBX_context *ctx);
double OBX_get_mip_rel_gap(OBX_context *ctx);
double OBX_get_mip_incumbent_obj(OBX_context *ctx);
double OBX_get_mip_relaxation_bnd(OBX_context *ctx);
double OBX_get_mip_lastnode_obj(OBX_context *ctx);
/* 1 with x (n values) filled from the incumbent; 0 without an incumbent (x untouched); -517 for
 * a NULL x. */
int OBX_get_mip_incumbent_x(OBX_context *ctx, double *x);

/* Mixed-integer problem definition by arrays: the definition of OBX_init_problem with the
 * objective function type (0 uncertain, 1 convex, 2 nonconvex), the variable types (0 continuous,
 * 1 integer, 2 binary; NULL: all continuous) and the constraint function types. A problem without
 * integer variables is solved by the continuous solver. */
int OBX_mip_init_problem(OBX_context *ctx, int n, int objGoal, int objType, int objFnType,
                         const int *xType, const double *xLoBnds, const double *xUpBnds, int m,
                         const int *cType, const int *cFnType, const double *cLoBnds,
                         const double *cUpBnds, int nnzJ, const int *jacIndexVars,
                         const int *jacIndexCons, int nnzH, const int *hessIndexRows,
                         const int *hessIndexCols, const double *xInitial,
                         const double *lambdaInitial);
int OBX_mip_init_problem64(OBX_context *ctx, int n, int objGoal, int objType, int objFnType,
                           const int *xType, const double *xLoBnds, const double *xUpBnds, int m,
                           const int *cType, const int *cFnType, const double *cLoBnds,
                           const double *cUpBnds, int64_t nnzJ, const int *jacIndexVars,
                           const int *jacIndexCons, int64_t nnzH, const int *hessIndexRows,
                           const int *hessIndexCols, const double *xInitial,
                           const double *lambdaInitial);
/* Branching priorities (n values; NULL removes them): kept for integer and binary variables with
 * a value of at least 1, 0 otherwise. */
int OBX_mip_set_branching_priorities(OBX_context *ctx, const int *xPriority);
/* Strategy of integer variable xIndex: 0 keep integer, 1 relax, 2 binary as a complementarity
 * constraint (mpec). */
int OBX_mip_set_intvar_strategy(OBX_context *ctx, int xIndex, int xStrategy);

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

/* ---- Model-building interface ----
 * Per-item families come in three forms: plural (count, index list, values), _all (values for
 * every item) and single (one index, one value). A failed call that builds or changes the model
 * leaves the context in an error state in which further model calls return -515. */

/* Creation and release. OB_free takes the address of the handle and sets it to NULL; a solve
 * running on the context in another thread ends before anything is freed. One OB_solve runs on a
 * context at a time: a second call, from a callback or another thread, is refused with -515. */
int OB_new(OB_context **ctx);
int OB_free(OB_context **ctx);

/* Options: each call has the arguments and results of its OBX_ twin. */
int OB_load_param_file(OB_context *ctx, const char *filename);
int OB_save_param_file(OB_context *ctx, const char *filename);
int OB_load_tuner_file(OB_context *ctx, const char *filename);
int OB_reset_params_to_defaults(OB_context *ctx);
int OB_set_int_param_by_name(OB_context *ctx, const char *name, int value);
int OB_set_char_param_by_name(OB_context *ctx, const char *name, const char *value);
int OB_set_double_param_by_name(OB_context *ctx, const char *name, double value);
int OB_set_param_by_name(OB_context *ctx, const char *name, double value);
int OB_set_int_param(OB_context *ctx, int param_id, int value);
int OB_set_char_param(OB_context *ctx, int param_id, const char *value);
int OB_set_double_param(OB_context *ctx, int param_id, double value);
int OB_get_int_param_by_name(OB_context *ctx, const char *name, int *value);
int OB_get_double_param_by_name(OB_context *ctx, const char *name, double *value);
int OB_get_int_param(OB_context *ctx, int param_id, int *value);
int OB_get_double_param(OB_context *ctx, int param_id, double *value);
int OB_get_param_name(OB_context *ctx, int param_id, char *param_name, size_t output_size);
int OB_get_param_doc(OB_context *ctx, int param_id, char *description, size_t output_size);
int OB_get_param_type(OB_context *ctx, int param_id, int *param_type);
int OB_get_num_param_values(OB_context *ctx, int param_id, int *num_param_values);
int OB_get_param_value_doc(OB_context *ctx, int param_id, int value_id, char *param_value_doc,
                           size_t output_size);
int OB_get_param_id(OB_context *ctx, const char *name, int *param_id);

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

/* Mixed-integer attributes: branching priorities and strategies (integer and binary variables
 * only) and the initial point of the mixed-integer search. */
int OB_set_mip_branching_priorities(OB_context *ctx, int nV, const int *indexVars,
                                    const int *xPriorities);
int OB_set_mip_branching_priorities_all(OB_context *ctx, const int *xPriorities);
int OB_set_mip_branching_priority(OB_context *ctx, int indexVar, int xPriority);
int OB_set_mip_intvar_strategies(OB_context *ctx, int nV, const int *indexVars,
                                 const int *xStrategies);
int OB_set_mip_intvar_strategies_all(OB_context *ctx, const int *xStrategies);
int OB_set_mip_intvar_strategy(OB_context *ctx, int indexVar, int xStrategy);
int OB_set_mip_var_primal_init_values(OB_context *ctx, int nV, const int *indexVars,
                                      const double *xInitVals);
int OB_set_mip_var_primal_init_values_all(OB_context *ctx, const double *xInitVals);
int OB_set_mip_var_primal_init_value(OB_context *ctx, int indexVar, double xInitVal);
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

/* Whole models in one call, on a context that holds no model yet: the variables, constraints,
 * bounds (NULL arrays keep the defaults), linear objective and constraint terms, and for QP and
 * QCQP the quadratic objective and constraint terms, all in coordinate form. */
int OB_load_lp(OB_context *ctx, int n, const double *objCoefs, const double *xLoBnds,
               const double *xUpBnds, int m, const double *cLoBnds, const double *cUpBnds,
               int64_t nnzJ, const int *jacIndexCons, const int *jacIndexVars,
               const double *jacCoefs);
int OB_load_qp(OB_context *ctx, int n, const double *objCoefs, const double *xLoBnds,
               const double *xUpBnds, int m, const double *cLoBnds, const double *cUpBnds,
               int64_t nnzJ, const int *jacIndexCons, const int *jacIndexVars,
               const double *jacCoefs, int64_t nnzH, const int *hessIndexVars1,
               const int *hessIndexVars2, const double *hessCoefs);
int OB_load_qcqp(OB_context *ctx, int n, const double *objCoefs, const double *xLoBnds,
                 const double *xUpBnds, int m, const double *cLoBnds, const double *cUpBnds,
                 int64_t nnzJ, const int *jacIndexCons, const int *jacIndexVars,
                 const double *jacCoefs, int64_t nnzH, const int *hessIndexVars1,
                 const int *hessIndexVars2, const double *hessCoefs, int64_t nnzQ,
                 const int *quadIndexCons, const int *quadIndexVars1, const int *quadIndexVars2,
                 const double *quadCoefs);

/* MPS files. The reader returns 0 when the model was read, 8 when the context already holds a
 * model, 16 when a model-building call failed, 32 when the file cannot be opened or its content
 * is refused. The writer writes the linear and quadratic model to outdir + filename and returns
 * 0 for any good handle. */
int OB_load_mps_file(OB_context *ctx, const char *filename);
int OB_write_mps_file(OB_context *ctx, const char *filename);

/* Residuals of a least-squares model. */
int OB_add_rsds(OB_context *ctx, int nR, int *indexRsds);
int OB_add_rsd(OB_context *ctx, int *indexRsd);
int OB_add_rsd_constants_all(OB_context *ctx, const double *constants);
int OB_add_rsd_constants(OB_context *ctx, int nR, const int *indexRsds, const double *constants);
int OB_add_rsd_constant(OB_context *ctx, int indexRsd, double constant);
int OB_get_number_rsds(OB_context *ctx, int *nR);

/* ---- Solve and results ----
 * OB_solve checks the model against the options, assembles the derivative patterns and solves;
 * it returns the solve's return code. The same call solves again after changes to the model.
 * The result calls read what the context holds (before a solve: initial values, or nothing when
 * an array does not exist yet); a failed read returns its code but leaves the context usable. */
int OB_solve(OB_context *ctx);

int OB_get_var_primal_values_all(OB_context *ctx, double *x);
int OB_get_var_primal_values(OB_context *ctx, int nV, const int *indexVars, double *x);
int OB_get_var_primal_value(OB_context *ctx, int indexVar, double *x);
int OB_get_var_dual_values_all(OB_context *ctx, double *lambda);
int OB_get_var_dual_values(OB_context *ctx, int nV, const int *indexVars, double *lambda);
int OB_get_var_dual_value(OB_context *ctx, int indexVar, double *lambda);
int OB_get_con_values_all(OB_context *ctx, double *c);
int OB_get_con_values(OB_context *ctx, int nC, const int *indexCons, double *c);
int OB_get_con_value(OB_context *ctx, int indexCon, double *c);
int OB_get_con_dual_values_all(OB_context *ctx, double *lambda);
int OB_get_con_dual_values(OB_context *ctx, int nC, const int *indexCons, double *lambda);
int OB_get_con_dual_value(OB_context *ctx, int indexCon, double *lambda);
int OB_get_rsd_values_all(OB_context *ctx, double *r);
int OB_get_rsd_values(OB_context *ctx, int nR, const int *indexRsds, double *r);
int OB_get_rsd_value(OB_context *ctx, int indexRsd, double *r);

/* Violations at the current point. Bound flags: -1 lower bound violated, 1 upper, 0 neither;
 * integrality flags: -1 nearer the lower integer, 1 nearer the upper, 0 integral (or continuous).
 * Each output may be NULL. */
int OB_get_var_viols_all(OB_context *ctx, int *bndInfeas, int *intInfeas, double *viols);
int OB_get_var_viols(OB_context *ctx, int nV, const int *indexVars, int *bndInfeas,
                     int *intInfeas, double *viols);
int OB_get_var_viol(OB_context *ctx, int indexVar, int *bndInfeas, int *intInfeas, double *viol);
int OB_get_con_viols_all(OB_context *ctx, int *bndInfeas, double *viols);
int OB_get_con_viols(OB_context *ctx, int nC, const int *indexCons, int *bndInfeas,
                     double *viols);
int OB_get_con_viol(OB_context *ctx, int indexCon, int *bndInfeas, double *viol);

/* Derivatives at the solution in the assembled patterns. OB_get_hessian_values returns 1 (and
 * OB_get_hessian_nnz gives 0) when no Hessian is held for the Hessian option in effect. */
int OB_get_objgrad_nnz(OB_context *ctx, int *nnz);
int OB_get_objgrad_values(OB_context *ctx, int *indexVars, double *objGrad);
int OB_get_objgrad_values_all(OB_context *ctx, double *objGrad);
int OB_get_jacobian_nnz(OB_context *ctx, int64_t *nnz);
int OB_get_jacobian_values(OB_context *ctx, int *indexCons, int *indexVars, double *jac);
int OB_get_jacobian_nnz_one(OB_context *ctx, int indexCon, int *nnz);
int OB_get_jacobian_values_one(OB_context *ctx, int indexCon, int *indexVars, double *jac);
int OB_get_rsd_jacobian_nnz(OB_context *ctx, int64_t *nnz);
int OB_get_rsd_jacobian_values(OB_context *ctx, int *indexRsds, int *indexVars, double *rsdJac);
int OB_get_hessian_nnz(OB_context *ctx, int64_t *nnz);
int OB_get_hessian_values(OB_context *ctx, int *indexVars1, int *indexVars2, double *hess);

/* Counters, times and error measures of the last solve. */
int OB_get_number_FC_evals(OB_context *ctx, int *numFCevals);
int OB_get_number_GA_evals(OB_context *ctx, int *numGAevals);
int OB_get_number_H_evals(OB_context *ctx, int *numHevals);
int OB_get_number_HV_evals(OB_context *ctx, int *numHVevals);
int OB_get_number_iters(OB_context *ctx, int *numIters);
int OB_get_number_cg_iters(OB_context *ctx, int *numCGiters);
int OB_get_mip_number_nodes(OB_context *ctx, int *numNodes);
int OB_get_mip_number_solves(OB_context *ctx, int *numSolves);
int OB_get_mip_abs_gap(OB_context *ctx, double *absGap);
int OB_get_mip_rel_gap(OB_context *ctx, double *relGap);
int OB_get_abs_opt_error(OB_context *ctx, double *absOptError);
int OB_get_rel_opt_error(OB_context *ctx, double *relOptError);
int OB_get_abs_feas_error(OB_context *ctx, double *absFeasError);
int OB_get_rel_feas_error(OB_context *ctx, double *relFeasError);
int OB_get_solve_time_cpu(OB_context *ctx, double *solveTimeCpu);
int OB_get_solve_time_real(OB_context *ctx, double *solveTimeReal);

/* The solution (x: n values, lambda: m + n values; NULL outputs are skipped), the objective. */
int OB_get_solution(OB_context *ctx, int *status, double *obj, double *x, double *lambda);
int OB_get_obj_value(OB_context *ctx, double *obj);
int OB_get_obj_type(OB_context *ctx, int *objType);
/* "Ombrix 13.1.0" cut to length characters; the buffer holds length + 1 bytes. -521 for a
 * length of 0 or less (an empty text is written). */
int OB_get_release(int length, char *release);

/* Mixed-integer results: 1 when there is no incumbent (nothing copied for the point). */
int OB_get_mip_incumbent_x(OB_context *ctx, double *x);
int OB_get_mip_relaxation_bnd(OB_context *ctx, double *relaxBound);
int OB_get_mip_lastnode_obj(OB_context *ctx, double *lastNodeObj);

/* What presolve found infeasible: component 0 none, 1 variable, 3 constraint; its index, the
 * code (-205 or -204) and the violation. Returns 1 when presolve reported an error, else 0. */
int OB_get_presolve_error(OB_context *ctx, int *component, int *index, int *error,
                          double *viol);

/* Complementarity pairs of the older interface: x[list1[i]] >= 0, x[list2[i]] >= 0 and their
 * product 0. OBX_set_compcons may be called once; OBX_addcompcons appends. */
int OBX_set_compcons(OBX_context *ctx, int count, const int *indexList1, const int *indexList2);
int OBX_addcompcons(OBX_context *ctx, int count, const int *indexList1, const int *indexList2);

/* Checks the first derivatives at x by forward (finiteDiffMethod 1) or central (2) differences
 * and prints every entry whose difference exceeds absThreshold or relThreshold. With the
 * function and gradient callbacks set it runs at once; without them it asks the caller by
 * reverse communication: a return of EVALFC (1) asks for obj and c at x, EVALGA (2) for objGrad
 * and jac at x (x is perturbed in place), evalStatus reports a failed evaluation; 0 ends the
 * check, a negative value is an error code. */
int OBX_check_first_ders(OBX_context *ctx, double *x, int finiteDiffMethod, double absThreshold,
                         double relThreshold, int evalStatus, double obj, const double *c,
                         const double *objGrad, const double *jac, void *userParams);

/* ---- Evaluation callbacks of the current interface ----
 * A callback computes the objective (optionally) and a list of constraints, or a list of
 * residuals. Its routines all take the handle, the callback, the request (read only), the
 * result and the callback's user pointer; they return 0 or more for success, -502 when the
 * functions cannot be evaluated at this point, -504 to stop the solve, any other negative value
 * for a failure. Each array of the result is zeroed for the call and has the callback's own
 * length and order (constraints and residuals as listed, derivatives as their patterns were
 * given, a Hessian-vector product with n entries). */
typedef struct EvalCallback EvalCallback;

typedef struct EvalRequest {
  int type;              /* request code (EVALFC ... EVALFCGA) */
  int threadID;          /* thread number in the calling parallel team, 0 outside */
  const double *x;       /* the point (n values) */
  const double *lambda;  /* Hessian requests: m constraint then n bound multipliers, else NULL */
  const double *sigma;   /* Hessian requests: factor of the objective, else NULL */
  const double *vec;     /* Hessian-vector requests: the vector (n values), else NULL */
} EvalRequest;

typedef struct EvalResult {
  double *obj;      /* EVALFC, EVALFCGA: the objective value */
  double *c;        /* EVALFC, EVALFCGA: constraint values */
  double *objGrad;  /* EVALGA, EVALFCGA: objective-gradient entries */
  double *jac;      /* EVALGA, EVALFCGA: Jacobian entries */
  double *hess;     /* EVALH, EVALH_NO_F: Hessian entries */
  double *hessVec;  /* EVALHV, EVALHV_NO_F: Hessian-vector product */
  double *rsd;      /* EVALR: residual values */
  double *rsdJac;   /* EVALRJ: residual-Jacobian entries */
} EvalResult;

typedef int OB_eval_callback(OB_context *ctx, EvalCallback *cb, const EvalRequest *request,
                             EvalResult *result, void *userParams);

/* Registration (before the first solve). The handle comes back through cb (NULL allowed). */
int OB_add_eval_callback(OB_context *ctx, int evalObj, int nC, const int *indexCons,
                         OB_eval_callback *funcCallback, EvalCallback **cb);
int OB_add_eval_callback_all(OB_context *ctx, OB_eval_callback *funcCallback, EvalCallback **cb);
/* index -1 registers a callback for the objective alone. */
int OB_add_eval_callback_one(OB_context *ctx, int index, OB_eval_callback *funcCallback,
                             EvalCallback **cb);
int OB_add_lsq_eval_callback(OB_context *ctx, int nR, const int *indexRsds,
                             OB_eval_callback *rsdCallback, EvalCallback **cb);
int OB_add_lsq_eval_callback_all(OB_context *ctx, OB_eval_callback *rsdCallback,
                                 EvalCallback **cb);
int OB_add_lsq_eval_callback_one(OB_context *ctx, int indexRsd, OB_eval_callback *rsdCallback,
                                 EvalCallback **cb);

/* Derivative patterns, once per callback (before the first solve). nV -1 gives every variable;
 * nnzJ or nnzH -2 gives the dense block listed by row, -3 listed by column. The routines may be
 * NULL (derivatives then come from finite differences or quasi-Newton updates). */
int OB_set_cb_grad(OB_context *ctx, EvalCallback *cb, int nV, const int *objGradIndexVars,
                   int64_t nnzJ, const int *jacIndexCons, const int *jacIndexVars,
                   OB_eval_callback *gradCallback);
int OB_set_cb_hess(OB_context *ctx, EvalCallback *cb, int64_t nnzH, const int *hessIndexVars1,
                   const int *hessIndexVars2, OB_eval_callback *hessCallback);
int OB_set_cb_rsd_jac(OB_context *ctx, EvalCallback *cb, int64_t nnzJ, const int *jacIndexRsds,
                      const int *jacIndexVars, OB_eval_callback *rsdJacCallback);

/* Settings that may change after a solve. gradopt: 0 follow option gradopt, 1 exact,
 * 2 forward, 3 central, 4 user_forward, 5 user_central. */
int OB_set_cb_user_params(OB_context *ctx, EvalCallback *cb, void *userParams);
int OB_set_cb_gradopt(OB_context *ctx, EvalCallback *cb, int gradopt);
int OB_set_cb_relstepsizes(OB_context *ctx, EvalCallback *cb, int nV, const int *indexVars,
                           const double *xRelStepSizes);
int OB_set_cb_relstepsizes_all(OB_context *ctx, EvalCallback *cb, const double *xRelStepSizes);
int OB_set_cb_relstepsize(OB_context *ctx, EvalCallback *cb, int indexVar, double xRelStepSize);

int OB_get_cb_number_cons(OB_context *ctx, const EvalCallback *cb, int *nC);
int OB_get_cb_number_rsds(OB_context *ctx, const EvalCallback *cb, int *nR);
int OB_get_cb_objgrad_nnz(OB_context *ctx, const EvalCallback *cb, int *nV);
int OB_get_cb_jacobian_nnz(OB_context *ctx, const EvalCallback *cb, int64_t *nnzJ);
int OB_get_cb_rsd_jacobian_nnz(OB_context *ctx, const EvalCallback *cb, int64_t *nnzJ);
int OB_get_cb_hessian_nnz(OB_context *ctx, const EvalCallback *cb, int64_t *nnzH);

/* L2-norm structure: constraint indexCon gains ||A x + b||, A given by nnz (coordinate,
 * variable, value) triples over nCoords coordinates, b by constants (NULL: b = 0). */
int OB_add_con_L2norm(OB_context *ctx, int indexCon, int nCoords, int64_t nnz,
                      const int *indexCoords, const int *indexVars, const double *coefs,
                      const double *constants);

/* ---- Further callbacks of the current interface; each may be set or cleared (NULL) at any
 * time. ---- */
/* Called at every new iterate; -504 stops the solve. */
typedef int OB_newpt_callback(OB_context *ctx, const double *x, const double *lambda,
                              void *userParams);
/* Called after each multistart solve with its point. */
typedef int OB_ms_process_callback(OB_context *ctx, const double *x, const double *lambda,
                                   void *userParams);
/* Called for multistart start point number index; may overwrite x. */
typedef int OB_ms_initpt_callback(OB_context *ctx, int index, double *x, double *lambda,
                                  void *userParams);
/* Called after each mixed-integer node (x and lambda NULL). */
typedef int OB_mip_node_callback(OB_context *ctx, const double *x, const double *lambda,
                                 void *userParams);

/* A linear solver for the interior-point systems. Phases: 0 initialise, 1 analyse, 2 factorize,
 * 3 solve, 4 release. The matrix comes as 0-based compressed rows. */
typedef struct LinsolverRequest {
  int phase;
  int linsysID;              /* the system (0 and 1 for the interior-point code) */
  int threadID;
  int n;                     /* dimension */
  int nnz;                   /* stored entries */
  const double *rhs;         /* phase 3: right-hand side (n values), else NULL */
  const double *values;      /* phases 2 and 3: the entries, else NULL */
  const int *indexes;        /* phases 1 to 3: column of each entry, else NULL */
  const int64_t *rowStart;   /* phases 1 to 3: start of each row (n + 1 values), else NULL */
} LinsolverRequest;

typedef struct LinsolverResult {
  double *solution;  /* phase 3: write the n solution values here, else NULL */
  int negeig;        /* phase 2: number of negative eigenvalues (-1 on entry) */
  int reserved;      /* -1; not read */
  int n;
} LinsolverResult;

/* Returns 0 for success; -522 in phase 1 declines the system (a built-in solver serves it). */
typedef int OB_linsolver_callback(OB_context *ctx, const LinsolverRequest *request,
                                  LinsolverResult *result, void *userParams);

int OB_set_newpt_callback(OB_context *ctx, OB_newpt_callback *fnPtr, void *userParams);
int OB_set_ms_process_callback(OB_context *ctx, OB_ms_process_callback *fnPtr,
                               void *userParams);
int OB_set_ms_initpt_callback(OB_context *ctx, OB_ms_initpt_callback *fnPtr, void *userParams);
int OB_set_mip_node_callback(OB_context *ctx, OB_mip_node_callback *fnPtr, void *userParams);
int OB_set_puts_callback(OB_context *ctx, OBX_puts *fnPtr, void *userParams);
int OB_set_linsolver_callback(OB_context *ctx, OB_linsolver_callback *fnPtr, void *userParams);

#ifdef __cplusplus
}
#endif

#endif /* OMBRIX_H */
