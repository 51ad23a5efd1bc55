// The MISQP method (mip_method 3): the whole mixed-integer problem goes to the SQP algorithm,
// which treats the integer variables itself, on the master context.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct MINLPdata;

struct MISQPdata {
  OBX_context *context;
  MINLPdata *minlp;  // the owning run record
  int32_t debug;     // mixed-integer debug level
  FILE *debugFile;
  double *rootLo;    // variable bounds of the run record
  double *rootUp;
};

MISQPdata *MISQPcreate(OBX_context *ctx, int32_t debug, FILE *debugFile, MINLPdata *minlp,
                       double *rootLo, double *rootUp);
// Frees the record (nothing for NULL).
void MISQPfree(MISQPdata *misqp, OBX_context *ctx);

// One SQP solve of the whole problem on the context, called with the context mutex held (it is
// released for the solve): the code of that solve. The user's algorithm, datacheck, derivcheck
// and presolve options are restored afterwards; the time limits keep the mixed-integer ones.
int MISQPrun(MISQPdata *misqp, double *x, double *lambda, int evalStatus, double *obj,
             double *c, double *objGrad, double *jac, double *hess, double *hessVector,
             void *userParams);
