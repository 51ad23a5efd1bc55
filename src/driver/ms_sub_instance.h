// The sub-instances of a multistart run: creation, the forwarding callbacks that an
// older-interface sub-context calls instead of the user's routines, and the output forwarder
// that sends a sub-solve's output to its per-run log file.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/timers.h"
#include "driver/sub_instance.h"

// Releases what the three addresses hold, then makes the link, a zeroed timer block and the
// sub-context of the meta-solver of owner kind kind, with a copy of the master's problem
// (an older-interface multistart sub-context gets it at its first solve) and, for an
// older-interface master, the forwarding callbacks below. 1 on success, -503 when an allocation
// failed, 0 on another failure. Safe inside a parallel region: a failed allocation returns
// -503, it never takes the error exit.
// The forwarders and the output routine serve all three meta-solvers: the link tells them
// whose time limits and output option apply.
int newMetaSubContext(OBX_context *master, int32_t kind, SubInstanceLink **link,
                      TimerBlock **timers, OBX_context **sub);
int msNewSubContext(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                    OBX_context **sub);
int maNewSubContext(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                    OBX_context **sub);
int tunerNewSubContext(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                       OBX_context **sub);

// Releases the sub-context, the timer block and the link (closing its run log first).
void freeMetaSubInstance(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                         OBX_context **sub);

int msPuts(const char *str, void *user);
int msCallbackFC(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                 const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                 double *hessian, double *hessVector, void *user);
int msCallbackFCcrit(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                     const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                     double *hessian, double *hessVector, void *user);
int msCallbackGA(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                 const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                 double *hessian, double *hessVector, void *user);
int msCallbackGAcrit(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                     const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                     double *hessian, double *hessVector, void *user);
int msCallbackH(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                double *hessian, double *hessVector, void *user);
int msCallbackHcrit(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                    const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                    double *hessian, double *hessVector, void *user);
int msCallbackNLSR(int n, int r, int64_t nnzJ, const double *x, double *rsd, double *rsdJac,
                   void *user);
int msCallbackNLSRcrit(int n, int r, int64_t nnzJ, const double *x, double *rsd, double *rsdJac,
                       void *user);
int msCallbackNLSJ(int n, int r, int64_t nnzJ, const double *x, double *rsd, double *rsdJac,
                   void *user);
int msCallbackNLSJcrit(int n, int r, int64_t nnzJ, const double *x, double *rsd, double *rsdJac,
                       void *user);
int msCallbackNewPoint(OBX_context *sub, int n, int m, int64_t nnzJ, const double *x,
                       const double *lambda, double obj, const double *c, const double *objGrad,
                       const double *jac, void *user);
