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

/* Options. */
int OBX_reset_params_to_defaults(OBX_context *ctx);

#ifdef __cplusplus
}
#endif

#endif /* OMBRIX_H */
