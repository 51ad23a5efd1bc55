// Callbacks of the node sub-contexts: the three older-interface evaluation callbacks that
// forward to the master's evaluation routines and add the subproblem's own rows and objective
// terms, and the output forwarder.
#include "mip/node_callbacks.h"

#include <math.h>

#include <algorithm>
#include <new>
#include <vector>

#include "core/error_exit.h"
#include "core/log.h"
#include "eval/eval_wrappers.h"
#include "mip/lincons_store.h"
#include "mip/node.h"
#include "mip/node_eval_data.h"

// Evaluates a node's subproblem for the sub-solver by cutting its point down to the master's
// variables, running the master's own function, gradient or Hessian routine there, and then
// writing in what the subproblem adds. The added parts follow a fixed layout: the master's rows
// come first, then those of a reformulation, then two sum rows per GUB decision on the path to the
// root, and last the row store. Values and Jacobian entries are filled by separate helpers that
// must walk rows and variables in the same order. A purely linear relaxation bypasses the master
// and is computed from its stores alone. The NODEevalData passed as userParams carries the sizes,
// stores and node that the callbacks share.
int32_t NODEconBoundKind(const OBX_context *master, int32_t i) {
  const double lo = master->app_cLoBnds[i];
  const double up = master->app_cUpBnds[i];
  const bool hasLo = lo > -master->bndrange;
  const bool hasUp = up < master->bndrange;
  // Kinds: 0 free, 1 lower bound only, 2 upper bound only, 3 range, 4 equality. Bounds 2 and 5
  // give 3, while 4 and 4 give 4. The slack helpers below derive the number and signs of the
  // slacks from this, so a changed code would shift every later slack index.
  if (hasLo && hasUp) return lo == up ? 4 : 3;
  if (hasLo) return 1;
  return hasUp ? 2 : 0;
}

namespace {

constexpr int kFailure = -500;
constexpr int kEvalError = -502;
constexpr int32_t kLinear = 1;
// Weight that makes the objective's curvature negligible against the constraints' in the
// feasibility forms; minlpCallbackH multiplies by it before the call and divides by it afterwards.
constexpr double kMultiplierScale = 1e20;


int32_t storeRows(const MINLPlinCons *s) { return s ? MINLPlinConsNumCons(s) : 0; }
int64_t storeNnz(const MINLPlinCons *s) { return s ? MINLPlinConsNumNonzeros(s) : 0; }

bool isGubDecision(const MINLPnode *p) { return p->decisionKind == kDecisionGub; }

// The master-sized point and multipliers of one call: the node's buffers, or buffers of the
// call's own when the master allows simultaneous evaluations.
struct MasterPoint {
  double *x = nullptr;
  double *lambda = nullptr;
  std::vector<double> ownX;
  std::vector<double> ownLambda;
};

// Fills p with the first n entries of x and, on request, the multipliers; the subproblem's extra
// variables are dropped. Returns false only when its own buffers cannot be allocated. With
// withLambda set, a null lambda and no zeroing, the buffer keeps its previous contents.
bool mapPoint(const NODEevalData *d, const double *x, const double *lambda, bool withLambda,
              bool zeroWithoutLambda, MasterPoint *p) {
  const int64_t n = d->n;
  const int64_t m = d->m;
  if (d->master->concurrent_evals || d->evalX == nullptr || d->evalLambda == nullptr) {
    try {
      p->ownX.assign(static_cast<size_t>(n), 0.0);
      p->ownLambda.assign(static_cast<size_t>(n + m), 0.0);
    } catch (const std::bad_alloc &) {
      return false;
    }
    p->x = p->ownX.data();
    p->lambda = p->ownLambda.data();
  } else {
    p->x = d->evalX;
    p->lambda = d->evalLambda;
  }
  std::copy_n(x, n, p->x);
  if (!withLambda) return true;
  if (lambda) {
    std::copy_n(lambda, m, p->lambda);
    // The multipliers of the variable bounds follow those of all constraints, so they start at
    // subM in the subproblem but at m in the master. With m = 3 and subM = 5, entry 5 moves to
    // entry 3, and the multipliers of the two added rows are skipped.
    std::copy_n(lambda + d->subM, n, p->lambda + m);
  } else if (zeroWithoutLambda) {
    std::fill_n(p->lambda, n + m, 0.0);
  }
  return true;
}

// Runs a call of the master's routines, one thread at a time unless the master allows
// simultaneous evaluations. An error exit inside becomes failed (it must not cross the
// sub-solve's evaluation code).
template <class Call>
int onMaster(const NODEevalData *d, int failed, Call &&call) {
  // The preset result also covers a call that leaves by an error exit. Callers pass the value
  // their routine uses for failure: kFailure for function values, 0 for gradients and Hessians.
  int result = failed;
  auto guarded = [&] {
    try {
      result = call();
    } catch (const ErrorExit &) {
      result = failed;
    }
  };
  if (d->master->concurrent_evals) {
    guarded();
  } else {
#pragma omp critical(evalsminlp)
    // The named critical section is one lock for the whole process, so evaluations of different
    // nodes wait for each other too. The exception has to be caught inside guarded because OpenMP
    // does not let one leave the region.
    guarded();
  }
  return result;
}

// Auxiliary-variable objective of the feasibility forms.
void slackObjective(const NODEevalData *d, const double *x, double *obj, double *objGrad) {
  if (obj) {
    double sum = 0.0;
    // Every variable from n onwards counts as a slack, so the sum replaces the master's objective
    // completely.
    for (int32_t k = d->n; k < d->subN; k++) sum += x[k];
    *obj = sum;
  }
  if (objGrad) {
    std::fill_n(objGrad, d->n, 0.0);
    std::fill(objGrad + d->n, objGrad + d->subN, 1.0);
  }
}

// Relaxes each master row by slacks taken in row order from index n. A row with only a lower bound
// is lifted: with bound 2 and value 0.5, a slack of 1.5 reaches it. A row with only an upper
// bound, or none, is lowered by one slack, and a range or equality gets a lowering slack followed
// by a lifting one.
void feasSlackRows(const NODEevalData *d, const double *x, double *c) {
  int32_t s = d->n;
  for (int32_t i = 0; i < d->m; i++) {
    const int32_t kind = NODEconBoundKind(d->master, i);
    if (kind == 1) {
      c[i] += x[s++];
    } else if (kind == 3 || kind == 4) {
      c[i] = c[i] - x[s] + x[s + 1];
      s += 2;
    } else {
      c[i] -= x[s++];
    }
  }
}

// Derivatives of the slacks, appended after the master's nnzJ entries. Row order and the signs, -1
// before 1 for a pair, must match feasSlackRows.
void feasSlackJacobian(const NODEevalData *d, double *jac) {
  int64_t pos = d->nnzJ;
  for (int32_t i = 0; i < d->m; i++) {
    const int32_t kind = NODEconBoundKind(d->master, i);
    if (kind == 1) {
      jac[pos++] = 1.0;
    } else if (kind == 3 || kind == 4) {
      jac[pos++] = -1.0;
      jac[pos++] = 1.0;
    } else {
      jac[pos++] = -1.0;
    }
  }
}

void feasPumpRows(const NODEevalData *d, const double *x, double *c) {
  const int32_t *types = d->master->app_varType;
  int32_t t = 0;
  for (int32_t k = 0; types && k < d->n; k++) {
    if (types[k] != OBX_VARTYPE_INTEGER) continue;
    // The t-th general integer owns row m + t and the slack pair at n + 2t and n + 2t + 1. With n
    // = 4, the second integer (t = 1) uses x[6] and x[7]. At x[k] = 3.4 a row value of 3 needs 0.4
    // in the first slack, so the sum of the pair measures the distance.
    c[d->m + t] = x[k] - x[d->n + 2 * t] + x[d->n + 2 * t + 1];
    t++;
  }
}

void feasPumpJacobian(const NODEevalData *d, double *jac) {
  const int32_t *types = d->master->app_varType;
  int64_t pos = d->nnzJ;
  for (int32_t k = 0; types && k < d->n; k++) {
    if (types[k] != OBX_VARTYPE_INTEGER) continue;
    // Three entries per row: the integer variable itself, then its lowering and its lifting slack,
    // in the order feasPumpRows uses them.
    jac[pos++] = 1.0;
    jac[pos++] = -1.0;
    jac[pos++] = 1.0;
  }
}

void mpecRows(const NODEevalData *d, const double *x, double *c) {
  const int32_t *types = d->master->app_varType;
  int32_t t = 0;
  for (int32_t j = 0; types && j < d->n; j++) {
    if (types[j] != OBX_VARTYPE_BINARY) continue;
    // Row m + t holds the sum of the t-th binary and its partner at n + t; the master's objective
    // stays in force for this form.
    c[d->m + t] = x[j] + x[d->n + t];
    t++;
  }
}

void mpecJacobian(const NODEevalData *d, double *jac) {
  const int32_t *types = d->master->app_varType;
  int64_t pos = d->nnzJ;
  for (int32_t j = 0; types && j < d->n; j++) {
    if (types[j] != OBX_VARTYPE_BINARY) continue;
    jac[pos++] = 1.0;
    jac[pos++] = 1.0;
  }
}

// Objective gradient and Jacobian entries of the reformulation, by kind (first set kind only).
void reformulationDerivatives(const NODEevalData *d, double *objGrad, double *jac) {
  if (d->feasSlack) {
    slackObjective(d, nullptr, nullptr, objGrad);
    if (jac) feasSlackJacobian(d, jac);
  } else if (d->feasPump) {
    slackObjective(d, nullptr, nullptr, objGrad);
    if (jac) feasPumpJacobian(d, jac);
  } else if (d->mpec) {
    if (jac) mpecJacobian(d, jac);
  }
}

// Constant Jacobian entries of the rows the subproblem adds after the reformulation: the
// decisions' own constraints read 0 (NLP subproblems), the GUB entries 1, then the row store.
void addedRowJacobian(const NODEevalData *d, double *jac) {
  if (jac == nullptr) return;
  const int64_t rowStoreNnz = storeNnz(d->rowStore);
  if (d->isNlp == 1) {
    const int32_t *rows = d->master->app_jacIndexCons;
    for (const MINLPnode *p = d->node; p && rows; p = p->parent) {
      if (!isGubDecision(p)) continue;
      // Only the master's own entries are searched, matching each entry's row index against the
      // decision's constraint. The values of that row are set to 0 in NODEevalGubRows, so the two
      // places must agree on when this happens.
      for (int64_t k = 0; k < d->nnzJ; k++)
        if (rows[k] == p->gubCon) jac[k] = 0.0;
    }
  }
  // Positions are counted back from the end of the Jacobian: the row store takes the last entries
  // and the GUB entries lie directly before them. With subNnzJ = 20, 4 store entries and 6 GUB
  // entries, the ones fill positions 10 to 15.
  std::fill_n(jac + d->subNnzJ - rowStoreNnz - d->gubNnz, d->gubNnz, 1.0);
  if (d->rowStore) MINLPlinConsCopyValues(d->rowStore, d->subNnzJ - rowStoreNnz, jac);
}

// Values of the GUB rows and of the row store, the last rows of the subproblem.
void addedRowValues(const NODEevalData *d, const double *x, double *c) {
  const int32_t rowStoreRows = storeRows(d->rowStore);
  NODEevalGubRows(d, x, c, static_cast<int64_t>(d->subM) - rowStoreRows - d->gubRows,
                  d->isNlp == 1);
  if (d->rowStore) MINLPlinConsEvaluate(d->rowStore, x, c + d->subM - rowStoreRows);
}

// The HQG relaxation: a linear program over the master's variables and η (the last variable).
void hqgValues(const NODEevalData *d, const double *x, double *obj, double *c) {
  if (obj) *obj = x[d->subN - 1];
  if (c == nullptr) return;
  // The linearisation rows start at row 0 here, since this problem contains no master rows
  // evaluated by the master's routines.
  if (d->oaStore) MINLPlinConsEvaluate(d->oaStore, x, c);
  addedRowValues(d, x, c);
}

void hqgDerivatives(const NODEevalData *d, double *objGrad, double *jac) {
  if (objGrad) {
    std::fill_n(objGrad, d->subN, 0.0);
    objGrad[d->subN - 1] = 1.0;
  }
  if (jac && d->oaStore) MINLPlinConsCopyValues(d->oaStore, 0, jac);
  addedRowJacobian(d, jac);
}

// First master constraint that is not linear and has a nonzero (or undefined) multiplier.
bool curvedConstraintActive(const NODEevalData *d, const double *lambda) {
  const int32_t *types = d->master->app_cType;
  for (int32_t i = 0; types && i < d->m; i++)
    if (types[i] != kLinear && (lambda[i] != 0.0 || isnan(lambda[i]))) return true;
  return false;
}

}  // namespace

void NODEevalGubRows(const NODEevalData *d, const double *x, double *c, int64_t firstRow,
                     int neutralise) {
  // Rows are cleared first, so any that the walk up the tree does not reach read 0.
  std::fill_n(c + firstRow, d->gubRows, 0.0);
  const int64_t end = firstRow + d->gubRows;
  int64_t r = firstRow;
  // Goes from the node up to the root, so the deepest decision owns the first pair of rows. The
  // test on r + 1 keeps a pair from running past the reserved rows.
  for (const MINLPnode *p = d->node; p && r + 1 < end; p = p->parent) {
    if (!isGubDecision(p)) continue;
    if (neutralise && p->gubCon >= 0 && p->gubCon < d->m) c[p->gubCon] = 0.0;
    double zeroSum = 0.0;
    double oneSum = 0.0;
    for (int32_t k = 0; k < p->gubZeroCount; k++) zeroSum += x[p->gubZeroVars[k]];
    for (int32_t k = 0; k < p->gubOneCount; k++) oneSum += x[p->gubOneVars[k]];
    // Each decision yields the sum over its zero set, then the sum over its one set. This matches
    // the constant Jacobian entries of 1.
    c[r] = zeroSum;
    c[r + 1] = oneSum;
    r += 2;
  }
}

int minlpCallbackFC(int, int, int, int64_t, int64_t, const double *x, const double *lambda,
                    double *obj, double *c, double *objGrad, double *jac, double *, double *,
                    void *userParams) {
  const NODEevalData *d = static_cast<const NODEevalData *>(userParams);
  if (d == nullptr) return kFailure;
  if (d->isNlp != 1) {
    hqgValues(d, x, obj, c);
    // The linear problem's derivatives are constant, so they can be delivered along with the
    // values.
    hqgDerivatives(d, objGrad, jac);
    return 0;
  }
  MasterPoint p;
  if (!mapPoint(d, x, lambda, true, true, &p)) return kFailure;
  const int result = onMaster(d, kFailure, [&] {
    return callbackForFC(d->master, p.x, obj, c, objGrad, jac, d->userPointer);
  });
  // An evaluation error is kept apart from other failures: the added rows are still completed and
  // the code is returned at the end. Any other negative result becomes kFailure.
  if (result < 0 && result != kEvalError) return kFailure;
  if (d->feasSlack) {
    slackObjective(d, x, obj, nullptr);
    feasSlackRows(d, x, c);
  } else if (d->feasPump) {
    slackObjective(d, x, obj, nullptr);
    feasPumpRows(d, x, c);
  } else if (d->mpec) {
    mpecRows(d, x, c);
  }
  // Must come after the master call, which writes objGrad and jac first; the feasibility forms
  // then overwrite the objective gradient.
  reformulationDerivatives(d, objGrad, jac);
  addedRowValues(d, x, c);
  addedRowJacobian(d, jac);
  return result == kEvalError ? kEvalError : 0;
}

int minlpCallbackGA(int, int, int, int64_t, int64_t, const double *x, const double *lambda,
                    double *obj, double *c, double *objGrad, double *jac, double *, double *,
                    void *userParams) {
  const NODEevalData *d = static_cast<const NODEevalData *>(userParams);
  if (d == nullptr) return kFailure;
  if (d->isNlp != 1) {
    hqgDerivatives(d, objGrad, jac);
    return 0;
  }
  MasterPoint p;
  if (!mapPoint(d, x, lambda, true, true, &p)) return kFailure;
  const int ok = onMaster(d, 0, [&] {
    return callbackForGA(d->master, p.x, obj, c, objGrad, jac, d->userPointer);
  });
  // This routine reports success by a nonzero value, unlike the one for function values, where
  // negative means failure.
  if (!ok) return kFailure;
  reformulationDerivatives(d, objGrad, jac);
  addedRowJacobian(d, jac);
  return 0;
}

int minlpCallbackH(int request, int, int, int64_t, int64_t, const double *x,
                   const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                   double *hessian, double *hessVector, void *userParams) {
  const NODEevalData *d = static_cast<const NODEevalData *>(userParams);
  // A problem with isNlp other than 1 is linear and has no Hessian to evaluate, so a request for
  // one is an error.
  if (d == nullptr || d->isNlp != 1) return kFailure;
  MasterPoint p;
  if (!mapPoint(d, x, lambda, lambda != nullptr, false, &p)) return kFailure;
  // Without multipliers only the objective's curvature is left; the buffer may be the node's and
  // still hold values of an earlier call.
  if (lambda == nullptr) std::fill_n(p.lambda, d->n + d->m, 0.0);
  const bool feasibility = d->feasSlack || d->feasPump;
  const bool linearObjective = d->master->app_objType == kLinear;
  // The objective always enters with weight 1: scaling the constraint multipliers up and the
  // result back down leaves the feasibility forms 1e-20 of the objective's curvature.
  if (feasibility && !linearObjective && curvedConstraintActive(d, p.lambda))
    for (int32_t i = 0; i < d->m; i++) p.lambda[i] *= kMultiplierScale;
  const int ok = onMaster(d, 0, [&] {
    return callbackForH(d->master, request, p.x, p.lambda, obj, c, objGrad, jac, hessian,
                        hessVector, d->userPointer);
  });
  if (!ok) return kFailure;
  // These two requests return the Hessian's entries; other requests are treated as a
  // Hessian-vector product, which changes both the output array and its length.
  const bool values = request == EVALH || request == EVALH_NO_F;
  // The added variables enter the constraints linearly: their rows of the product are zero.
  if (!values && hessVector) std::fill(hessVector + d->n, hessVector + d->subN, 0.0);
  if (!feasibility || linearObjective) return 0;
  double *out = values ? hessian : hessVector;
  const int64_t count = values ? d->subNnzH : d->subN;
  if (out == nullptr) return 0;
  // A multiplier of 2 went in as 2e20, so dividing the result by 1e20 leaves twice the
  // constraint's curvature plus 1e-20 of the objective's. With no curved row active, only the
  // objective's curvature was computed; the slack objective is linear, so the result is zero.
  if (curvedConstraintActive(d, p.lambda)) {
    for (int32_t i = 0; i < d->m; i++) p.lambda[i] /= kMultiplierScale;
    for (int64_t k = 0; k < count; k++) out[k] /= kMultiplierScale;
  } else {
    std::fill_n(out, count, 0.0);
  }
  return 0;
}

int minlpCallbackPuts(const char *text, void *userParams) {
  const NODEevalData *d = static_cast<const NODEevalData *>(userParams);
  if (d == nullptr || text == nullptr) return 0;
  // Only the root at output level 3 writes to the master's log; the text goes through "%s" so that
  // percent signs in it are not read as formats.
  if (d->outlevel == 3 && d->isRoot == 1 && d->master) logPrintf(d->master, "%s", text);
  if (d->debug && d->debugFile && d->outsub) {
    fputs(text, d->debugFile);
    // Flushing after each text keeps the debug file complete up to the last message if the run
    // stops abruptly.
    fflush(d->debugFile);
  }
  return 0;
}
