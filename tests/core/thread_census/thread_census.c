/* A process that loads the library, creates a context and solves a small problem with the
 * default options may hold no thread but its own: the default thread count of such a solve is
 * one, and nothing may start threads the caller did not ask for (a pool of BLAS workers
 * started when the library is loaded, for instance).
 *
 *   min (x0 - 1)^2 + (x1 - 2)^2  s.t.  x0 + x1 <= 2,  0 <= x <= 10   (optimum (0.5, 1.5))
 */
#include <dirent.h>
#include <math.h>
#include <stdio.h>

#include "ombrix.h"

static int callbackFC(int request, int n, int m, int nnzJ, int nnzH, const double *x,
                      const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                      double *hess, double *hessVec, void *user) {
  (void)n, (void)m, (void)nnzJ, (void)nnzH, (void)lambda, (void)objGrad, (void)jac, (void)hess;
  (void)hessVec, (void)user;
  if (request != EVALFC) return -1;
  *obj = (x[0] - 1.0) * (x[0] - 1.0) + (x[1] - 2.0) * (x[1] - 2.0);
  c[0] = x[0] + x[1];
  return 0;
}

static int callbackGA(int request, int n, int m, int nnzJ, int nnzH, const double *x,
                      const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                      double *hess, double *hessVec, void *user) {
  (void)n, (void)m, (void)nnzJ, (void)nnzH, (void)lambda, (void)obj, (void)c, (void)hess;
  (void)hessVec, (void)user;
  if (request != EVALGA) return -1;
  objGrad[0] = 2.0 * (x[0] - 1.0);
  objGrad[1] = 2.0 * (x[1] - 2.0);
  jac[0] = jac[1] = 1.0;
  return 0;
}

static int callbackH(int request, int n, int m, int nnzJ, int nnzH, const double *x,
                     const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                     double *hess, double *hessVec, void *user) {
  (void)n, (void)m, (void)nnzJ, (void)nnzH, (void)x, (void)lambda, (void)obj, (void)c;
  (void)objGrad, (void)jac, (void)user;
  const double sigma = request == EVALH_NO_F || request == EVALHV_NO_F ? 0.0 : 1.0;
  if (request == EVALH || request == EVALH_NO_F) {
    hess[0] = hess[1] = 2.0 * sigma;
    return 0;
  }
  if (request != EVALHV && request != EVALHV_NO_F) return -1;
  hessVec[0] *= 2.0 * sigma;
  hessVec[1] *= 2.0 * sigma;
  return 0;
}

static int threadCount(void) {
  DIR *dir = opendir("/proc/self/task");
  if (dir == NULL) return -1;
  int count = 0;
  for (struct dirent *entry; (entry = readdir(dir)) != NULL;)
    if (entry->d_name[0] != '.') count++;
  closedir(dir);
  return count;
}

int main(void) {
  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return 1;
  const double lo[2] = {0, 0}, up[2] = {10, 10}, x0[2] = {0, 0};
  const int cType[1] = {0};
  const double cLo[1] = {-OBX_INFBOUND}, cUp[1] = {2};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0}, hessRows[2] = {0, 1}, hessCols[2] = {0, 1};
  int rc = OBX_init_problem(ctx, 2, 0, 0, lo, up, 1, cType, cLo, cUp, 2, jacVars, jacCons, 2,
                            hessRows, hessCols, x0, NULL);
  if (rc == 0) rc = OBX_set_func_callback(ctx, callbackFC);
  if (rc == 0) rc = OBX_set_grad_callback(ctx, callbackGA);
  if (rc == 0) rc = OBX_set_hess_callback(ctx, callbackH);
  double x[2] = {0, 0}, lambda[3] = {0, 0, 0}, obj = 0.0;
  if (rc == 0) rc = OBX_solve(ctx, x, lambda, 0, &obj, NULL, NULL, NULL, NULL, NULL, NULL);
  const int threads = threadCount();
  OBX_free(&ctx);
  printf("return code %d, x = (%.6f, %.6f), threads %d\n", rc, x[0], x[1], threads);
  /* The interior-point answer is within its default tolerance of the optimum. */
  const int solved = rc == 0 && fabs(x[0] - 0.5) < 1e-5 && fabs(x[1] - 1.5) < 1e-5;
  return solved && threads == 1 ? 0 : 1;
}
