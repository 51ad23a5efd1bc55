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
#define OBX_RC_FILE_ERROR      (-505)
#define OBX_RC_CALL_REFUSED    (-515)
#define OBX_RC_BAD_CONTEXT     (-516)
#define OBX_RC_BAD_PARAM       (-521)
#define OBX_RC_LINSOLVER_FATAL (-522)
#define OBX_RC_INTERNAL_ERROR  (-600)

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
