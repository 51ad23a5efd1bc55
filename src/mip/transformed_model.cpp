// The transformed model of the integer-variable strategies: its record and sub-context, the
// build of the transformed problem (older interface by a new definition with forwarding
// callbacks, current interface by extending a copy of the model), the sub-solve and the copy
// of its results into the master.
#include "mip/transformed_model.h"

#include <algorithm>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "driver/solve_entry.h"
#include "options/option_copy.h"

namespace {

// Rewrites a model with integer variables as a sub-problem in its own context, solves it and
// brings the results back. Integer and binary variables can be relaxed to continuous ones, and a
// binary b can instead gain a partner y with the row b + y = 1 and a complementarity pair. The
// record comes first, then MINLPsolveTransformed builds the sub-problem, MINLPtransformedSolve
// runs it, and MINLPtransformedRelease must go before MINLPtransformedFree. The marks array, one
// entry per master variable, drives each step that adds items, and walking it in index order gives
// the same numbering everywhere.
constexpr int32_t kStrategyRelax = 1;
constexpr int32_t kStrategyMpec = 2;
constexpr int32_t kMarkRelaxed = 1;
constexpr int32_t kMarkPair = 2;
constexpr int kRcBuildFailure = OBX_RC_INTERNAL_ERROR;

int32_t strategyOf(const OBX_context *master, int32_t j) {
  // An entry of 0 also counts as given: it keeps that variable untransformed even when the global
  // option asks for relaxing. A negative entry falls back to the global option.
  if (master->app_intvarStrategies && master->app_intvarStrategies[j] >= 0)
    return master->app_intvarStrategies[j];
  return master->mip_intvar_strategy;
}

int32_t varTypeOf(const OBX_context *master, int32_t j) {
  return master->app_varType ? master->app_varType[j] : OBX_VARTYPE_CONTINUOUS;
}

// -503 stays, any other failure of a definition call becomes -600.
int buildCode(int code) {
  if (code == 0 || code == OBX_RC_OUT_OF_MEMORY) return code;
  return kRcBuildFailure;
}

void logChanges(OBX_context *master, int32_t relaxed, int32_t pairs) {
  if (relaxed + pairs < 1) return;
  logPrintf(master, "\nModel with integer variables has been modified.\n");
  // These lines report the global option alone; when the changes come from per-variable strategies
  // and the option has another value, neither is printed.
  if (master->mip_intvar_strategy == kStrategyRelax)
    logPrintf(master, "Option 'mip_intvar_strategy' is set to 'relax'.\n");
  else if (master->mip_intvar_strategy == kStrategyMpec)
    logPrintf(master, "Option 'mip_intvar_strategy' is set to 'mpec'.\n");
  if (relaxed == 1)
    logPrintf(master, "Relaxing %d integer variable.\n", relaxed);
  else if (relaxed >= 2)
    logPrintf(master, "Relaxing %d integer variables.\n", relaxed);
  if (pairs == 1)
    logPrintf(master, "Transforming %d binary variable to a complementarity constraint.\n", pairs);
  else if (pairs >= 2)
    logPrintf(master, "Transforming %d binary variables to complementarity constraints.\n",
              pairs);
}

// Variable, start, multiplier, constraint and Jacobian arrays of the transformed problem.
void fillProblemArrays(MINLPtransformed *t) {
  const OBX_context *master = t->master;
  const MODELevalData *d = t->evalData;
  const int32_t n = d->n;
  const int32_t m = d->m;
  const int64_t nnzJ = d->nnzJ;
  // The callers that hand over subX and subLambda repeat these two tests, so the arrays are passed
  // on just when they were filled here. Keep the conditions equal in all places.
  const bool start = master->noInitialX == 0 && master->app_x;
  const bool multipliers = master->noInitialLambda == 0 && master->app_lambda;
  for (int32_t j = 0; j < n; j++) {
    // Both marks make the variable continuous. Its bounds are kept, so a relaxed binary with
    // bounds 0 and 1 may take 0.4.
    t->varTypes[j] = t->marks[j] != 0 ? OBX_VARTYPE_CONTINUOUS : varTypeOf(master, j);
    t->xLoBnds[j] = master->app_xLoBnds[j];
    t->xUpBnds[j] = master->app_xUpBnds[j];
    if (start) t->subX[j] = master->app_x[j];
  }
  for (int32_t i = 0; i < m; i++) {
    t->cType[i] = master->app_cType[i];
    t->cFnType[i] = master->app_cFnType ? master->app_cFnType[i] : 0;
    t->cLoBnds[i] = master->app_cLoBnds[i];
    t->cUpBnds[i] = master->app_cUpBnds[i];
  }
  for (int64_t e = 0; e < nnzJ; e++) {
    t->jacIndexVars[e] = master->app_jacIndexVars[e];
    t->jacIndexCons[e] = master->app_jacIndexCons[e];
  }
  if (multipliers) {
    for (int32_t i = 0; i < m; i++) t->subLambda[i] = master->app_lambda[i];
    // The bound multipliers sit behind all constraint multipliers, and the sub-problem has more of
    // those. With n = 3, m = 2 and one pair, they start at 2 in the master and at 3 in the
    // sub-problem.
    for (int32_t j = 0; j < n; j++) t->subLambda[d->subM + j] = master->app_lambda[m + j];
  }
  // The t-th binary b owns variable n + t and row m + t: b + y = 1.
  int32_t added = 0;
  for (int32_t b = 0; b < n; b++) {
    if (t->marks[b] != kMarkPair) continue;
    const int32_t y = n + added;
    const int32_t row = m + added;
    // Each added row has two Jacobian entries, b first and then y. With n = 4, m = 2 and nnzJ = 5,
    // the second pair (added = 1) gets variable 5, row 3 and entries 7 and 8.
    const int64_t e = nnzJ + 2 * static_cast<int64_t>(added);
    t->varTypes[y] = OBX_VARTYPE_CONTINUOUS;
    t->xLoBnds[y] = 0.0;
    t->xUpBnds[y] = 1.0;
    // The partner starts where the new row already holds: 0.3 for b gives 0.7 for y.
    if (start) t->subX[y] = 1.0 - master->app_x[b];
    t->cType[row] = 1;
    t->cFnType[row] = 1;
    t->cLoBnds[row] = 1.0;
    t->cUpBnds[row] = 1.0;
    t->jacIndexCons[e] = row;
    t->jacIndexVars[e] = b;
    t->jacIndexCons[e + 1] = row;
    t->jacIndexVars[e + 1] = y;
    added++;
  }
}

int defineOlderProblem(MINLPtransformed *t) {
  const OBX_context *master = t->master;
  const MODELevalData *d = t->evalData;
  const bool start = master->noInitialX == 0 && master->app_x;
  const bool multipliers = master->noInitialLambda == 0 && master->app_lambda;
  // The Hessian pattern is the master's own, unextended, because the added variables appear in
  // linear rows and bring no second derivatives.
  const int code = OBX_mip_init_problem64(
      t->sub, d->subN, master->app_objGoal, master->app_objType, master->app_objFnType,
      t->varTypes, t->xLoBnds, t->xUpBnds, d->subM, t->cType, t->cFnType, t->cLoBnds, t->cUpBnds,
      d->subNnzJ, t->jacIndexVars, t->jacIndexCons, d->nnzH, master->app_hessIndexRows,
      master->app_hessIndexCols, start ? t->subX : nullptr, multipliers ? t->subLambda : nullptr);
  return buildCode(code);
}

int extendModelCopy(MINLPtransformed *t) {
  OBX_context *master = t->master;
  OBX_context *sub = t->sub;
  const MODELevalData *d = t->evalData;
  const int32_t k = d->subN - d->n;
  // The variables must be added first: the setters that follow take arrays of subN entries,
  // covering old and new variables alike.
  if (OB_add_vars(sub, k, nullptr) != 0 || OB_set_var_lobnds_all(sub, t->xLoBnds) != 0 ||
      OB_set_var_upbnds_all(sub, t->xUpBnds) != 0 || OB_set_var_types_all(sub, t->varTypes) != 0)
    return kRcBuildFailure;
  if (k > 0) {
    TempArray<int> rows(master, static_cast<uint64_t>(k));
    TempArray<double> ones(master, 2 * static_cast<uint64_t>(k));
    for (int64_t e = 0; e < 2 * static_cast<int64_t>(k); e++) ones[e] = 1.0;
    // The bounds go by the indices in rows, but the coefficients use the row numbers m + t that
    // fillProblemArrays stored. Both agree as long as the new rows follow directly after the
    // master's m rows. The offsets m and nnzJ skip what the copy already contains.
    if (OB_add_cons(sub, k, rows.get()) != 0 ||
        OB_set_con_lobnds(sub, k, rows.get(), t->cLoBnds + d->m) != 0 ||
        OB_set_con_upbnds(sub, k, rows.get(), t->cUpBnds + d->m) != 0 ||
        OB_add_con_linear_struct(sub, 2 * static_cast<int64_t>(k), t->jacIndexCons + d->nnzJ,
                                 t->jacIndexVars + d->nnzJ, ones.get()) != 0)
      return kRcBuildFailure;
  }
  if (master->noInitialX == 0 && master->app_x &&
      OB_set_var_primal_init_values_all(sub, t->subX) != 0)
    return kRcBuildFailure;
  // One array serves both setters: the first subM entries belong to the constraints and the rest
  // to the variable bounds.
  if (master->noInitialLambda == 0 && master->app_lambda &&
      (OB_set_con_dual_init_values_all(sub, t->subLambda) != 0 ||
       OB_set_var_dual_init_values_all(sub, t->subLambda + d->subM) != 0))
    return kRcBuildFailure;
  return 0;
}

// The master's pairs (older interface only; a model copy already holds them) and the new ones.
int addPairs(MINLPtransformed *t) {
  OBX_context *master = t->master;
  const MODELevalData *d = t->evalData;
  const int32_t k = d->subN - d->n;
  const int32_t p = master->newApi ? 0 : master->app_numCompCons;
  // The sum is formed in 64 bits, and with no pair at all the call is skipped.
  const int64_t count = static_cast<int64_t>(p) + k;
  if (count == 0) return 0;
  TempArray<int> first(master, static_cast<uint64_t>(count));
  TempArray<int> second(master, static_cast<uint64_t>(count));
  for (int32_t i = 0; i < p; i++) {
    first[i] = master->app_compConsIndex1[i];
    second[i] = master->app_compConsIndex2[i];
  }
  int32_t added = 0;
  for (int32_t b = 0; b < d->n; b++) {
    if (t->marks[b] != kMarkPair) continue;
    // Complementarity wants b or y to be 0, and the row b + y = 1 then puts the other at 1. So b
    // ends at 0 or 1 without being declared binary. The walk over marks must match the one in
    // fillProblemArrays, or b would be paired with another binary's partner.
    first[p + added] = b;
    second[p + added] = d->n + added;
    added++;
  }
  return buildCode(OBX_addcompcons(t->sub, static_cast<int>(count), first.get(), second.get()));
}

// Tolerances, scalings and names of an older-interface master, carried over to the new sizes.
int carryOverSettings(MINLPtransformed *t) {
  OBX_context *master = t->master;
  OBX_context *sub = t->sub;
  const MODELevalData *d = t->evalData;
  const int32_t n = d->n;
  const int32_t m = d->m;
  const int32_t subN = d->subN;
  const int32_t subM = d->subM;
  const int32_t p = master->app_numCompCons;
  const int32_t subP = p + (subN - n);
  auto filled = [&](TempArray<double> &a, int64_t count, const double *from, int64_t used) {
    // Entries past the master's own count, and all entries when the master has no such array,
    // become -1.0.
    for (int64_t i = 0; i < count; i++) a[i] = i < used && from ? from[i] : -1.0;
  };
  if (master->app_findiffRelStepSizes) {
    TempArray<double> steps(master, static_cast<uint64_t>(subN));
    // The added variables get 0.0 here, not the -1.0 that filled would write.
    for (int32_t j = 0; j < subN; j++) steps[j] = j < n ? master->app_findiffRelStepSizes[j] : 0.0;
    const int code = OBX_set_findiff_relstepsizes(sub, steps.get());
    if (code != 0) return buildCode(code);
  }
  if (master->app_feastolsGiven) {
    TempArray<double> cTols(master, static_cast<uint64_t>(subM));
    TempArray<double> xTols(master, static_cast<uint64_t>(subN));
    TempArray<double> ccTols(master, static_cast<uint64_t>(subP));
    filled(cTols, subM, master->app_cFeastols, m);
    filled(xTols, subN, master->app_xFeastols, n);
    filled(ccTols, subP, master->app_ccFeastols, p);
    if (OBX_set_feastols(sub, cTols.get(), xTols.get(), ccTols.get()) != 0) return kRcBuildFailure;
  }
  // Each added variable takes the scale factor of its binary, each added row 1 / that factor.
  const bool varScalings = master->app_xScalingsGiven != 0;
  // Variable factors alone are enough to make constraint factors necessary, since the added rows
  // are scaled to match their binaries. The block below therefore also runs when the master gave
  // no constraint scalings.
  const bool addedFactors = varScalings && master->app_xScaleFactors && subN > n;
  if (varScalings) {
    TempArray<double> factors(master, static_cast<uint64_t>(subN));
    TempArray<double> centers(master, static_cast<uint64_t>(subN));
    filled(factors, subN, master->app_xScaleFactors, n);
    for (int32_t j = 0; j < subN; j++)
      centers[j] = j < n && master->app_xScaleCenters ? master->app_xScaleCenters[j] : 0.0;
    // The counter advances on each pair mark, so the factor of the t-th paired binary lands at n +
    // t, the place of its partner.
    for (int32_t b = 0, added = 0; b < n && master->app_xScaleFactors; b++)
      if (t->marks[b] == kMarkPair) factors[n + added++] = master->app_xScaleFactors[b];
    if (OBX_set_var_scalings(sub, factors.get(), centers.get()) != 0) return kRcBuildFailure;
  }
  if (master->app_cScalingsGiven || addedFactors) {
    TempArray<double> factors(master, static_cast<uint64_t>(subM));
    TempArray<double> ccFactors(master, static_cast<uint64_t>(subP));
    filled(factors, subM, master->app_cScaleFactors, m);
    filled(ccFactors, subP, master->app_ccScaleFactors, p);
    for (int32_t b = 0, added = 0; b < n; b++) {
      if (t->marks[b] != kMarkPair) continue;
      const double factor = master->app_xScaleFactors ? master->app_xScaleFactors[b] : -1.0;
      // A factor of 4 for b and y gives the row 0.25. Without a positive factor the row keeps the
      // -1.0 from filled, which also avoids a division by zero.
      if (factor > 0.0) factors[m + added] = 1.0 / factor;
      // This advances even when no factor was set, because the row number depends on the pair and
      // not on its scaling.
      added++;
    }
    if (OBX_set_con_scalings(sub, factors.get(), ccFactors.get()) != 0) return kRcBuildFailure;
  }
  if (master->app_objScalingGiven && OBX_set_obj_scaling(sub, master->app_objScaleFactor) != 0)
    return kRcBuildFailure;
  if (master->app_namesGiven) {
    // The setter copies the names; the added items get empty ones. Its result is not tested.
    TempArray<const char *> varNames(master, static_cast<uint64_t>(subN));
    TempArray<const char *> conNames(master, static_cast<uint64_t>(subM));
    for (int32_t j = 0; j < subN; j++)
      varNames[j] = j < n && master->app_varNames && master->app_varNames[j]
                        ? master->app_varNames[j]
                        : "";
    for (int32_t i = 0; i < subM; i++)
      conNames[i] = i < m && master->app_conNames && master->app_conNames[i]
                        ? master->app_conNames[i]
                        : "";
    OBX_set_names(sub, master->app_objName, master->app_varNames ? varNames.get() : nullptr,
                  master->app_conNames ? conNames.get() : nullptr);
  }
  return 0;
}

int carryOverLinearMarks(MINLPtransformed *t) {
  OBX_context *master = t->master;
  const MODELevalData *d = t->evalData;
  if (!master->app_varPropertiesGiven || master->app_varProperties == nullptr) return 0;
  TempArray<int> marks(master, static_cast<uint64_t>(d->subN));
  // An added variable occurs in no function but its row b + y = 1, so it can be declared linear
  // whatever the master says about its own variables.
  for (int32_t j = 0; j < d->subN; j++)
    marks[j] = j < d->n ? master->app_varProperties[j] : OBX_LINEARVAR_YES;
  return OBX_set_linearvars(t->sub, marks.get()) == 0 ? 0 : kRcBuildFailure;
}

template <class T>
void allocWork(OBX_context *ctx, T **p, int64_t count) {
  // At least one element is requested, so a model without constraints or Jacobian entries still
  // gets a usable array.
  allocTyped(ctx, p, static_cast<uint64_t>(std::max<int64_t>(count, 1)), sizeof(T));
}

// The sub-context's evaluation routines forward to the master's routines of the same kind.
bool installForwarders(OBX_context *master, OBX_context *sub) {
  // The master may have registered either the plain or the 64-bit form. The sub-context gets the
  // 64-bit forwarder in both cases, and the forwarder picks up the master's routine.
  auto has = [](const void *a, const void *b) { return a != nullptr || b != nullptr; };
  // The codes are joined with OR, so one failed registration makes the whole result false.
  int rc = 0;
  if (has(reinterpret_cast<void *>(master->funcCallback),
          reinterpret_cast<void *>(master->funcCallback64)))
    rc |= OBX_set_func_callback64(sub, modelCallbackFC);
  if (has(reinterpret_cast<void *>(master->gradCallback),
          reinterpret_cast<void *>(master->gradCallback64)))
    rc |= OBX_set_grad_callback64(sub, modelCallbackGA);
  if (has(reinterpret_cast<void *>(master->hessCallback),
          reinterpret_cast<void *>(master->hessCallback64)))
    rc |= OBX_set_hess_callback64(sub, modelCallbackH);
  if (master->newpoint == 3 && has(reinterpret_cast<void *>(master->newptCallback),
                                   reinterpret_cast<void *>(master->newptCallback64)))
    rc |= OBX_set_newpt_callback64(sub, modelCallbackNewPoint);
  if (has(reinterpret_cast<void *>(master->mipNodeCallback),
          reinterpret_cast<void *>(master->mipNodeCallback64)))
    rc |= OBX_set_mip_node_callback64(sub, modelCallbackMipNode);
  return rc == 0;
}

}  // namespace

MINLPtransformed *MINLPtransformedCreate(OBX_context *master) {
  MINLPtransformed *t = nullptr;
  allocMemory(master, &t, sizeof(MINLPtransformed));
  t->master = master;
  // The link back lets modelCallbackMipNode reach this record from the master; without it that
  // callback returns an error.
  master->transformed = t;
  return t;
}

// Returns 1 on success and 0 on failure, unlike the 0-for-success codes elsewhere here. After a
// failure the parts built so far stay in the record for MINLPtransformedRelease to free.
int MINLPtransformedSetup(OBX_context *master, int32_t subN, int32_t subM, int64_t subNnzJ,
                          int64_t subNnzH, MINLPtransformed *t) {
  allocMemory(master, &t->evalData, sizeof(MODELevalData));
  MODELevalData *d = t->evalData;
  d->n = master->app_n;
  d->m = master->app_m;
  d->nnzJ = master->app_nnzJ;
  d->nnzH = master->app_nnzH;
  d->subN = subN;
  d->subM = subM;
  d->subNnzJ = subNnzJ;
  d->subNnzH = subNnzH;
  d->master = master;
  d->userParams = master->userParams;

  // The evaluation data goes in as the user pointer of the output routine, so its master field has
  // to be set before this call: the sub-context's text is written to that master's log.
  OBX_context *sub = master->newApi ? newSubContext(modelCallbackPuts, d, kOwnerIntvar)
                                    : newInternalContext(modelCallbackPuts, d, kOwnerIntvar);
  if (sub == nullptr) return 0;
  // Stored before the model is copied, so that a failing copy still leaves the sub-context where
  // MINLPtransformedRelease finds it.
  t->sub = sub;
  d->sub = sub;
  if (master->newApi) {
    if (guardedCall(sub, [&] { return copyProblemToContext(master, sub, 1, 0); }) != 0) return 0;
    // The copy carries the master's strategies; the sub-solve must not transform again.
    freeIntArray(&sub->app_intvarStrategies);
    sub->app_relaxStrategyCount = 0;
    sub->app_mpecStrategyCount = 0;
  }
  copyUserOptions(master, sub);
  copyThreadOptions(master, sub);
  // These settings come after the option copies so that copied values cannot replace them.
  // Strategy 0 keeps the sub-solve from transforming its own model again.
  sub->mip_intvar_strategy = 0;
  sub->datacheck = 0;
  // The sub-solve is the whole integer solve, so the tighter of the general and the integer limit
  // holds: 100 and 30 seconds give 30.
  sub->ms_maxtime_cpu = std::min(master->ms_maxtime_cpu, master->mip_maxtime_cpu);
  sub->maxtime_cpu = std::min(master->maxtime_cpu, master->mip_maxtime_cpu);
  sub->ms_maxtime_real = std::min(master->ms_maxtime_real, master->mip_maxtime_real);
  sub->maxtime_real = std::min(master->maxtime_real, master->mip_maxtime_real);
  if (!master->newApi && !installForwarders(master, sub)) return 0;

  allocWork(master, &t->subX, subN);
  allocWork(master, &t->subLambda, static_cast<int64_t>(subN) + subM);
  allocWork(master, &t->varTypes, subN);
  allocWork(master, &t->xLoBnds, subN);
  allocWork(master, &t->xUpBnds, subN);
  allocWork(master, &t->cType, subM);
  allocWork(master, &t->cFnType, subM);
  allocWork(master, &t->cLoBnds, subM);
  allocWork(master, &t->cUpBnds, subM);
  allocWork(master, &t->jacIndexVars, subNnzJ);
  allocWork(master, &t->jacIndexCons, subNnzJ);
  allocWork(master, &t->subC, subM);
  allocWork(master, &t->xBuffer, d->n);
  allocWork(master, &t->lambdaBuffer, static_cast<int64_t>(d->m) + d->n);
  allocWork(master, &t->marks, d->n);
  return 1;
}

// Builds the sub-problem and leaves the solving to MINLPtransformedSolve. Returns 0 or an error
// code, and must succeed before that call.
int MINLPsolveTransformed(OBX_context *master, MINLPtransformed *t) {
  const int32_t n = master->app_n;
  int64_t k = 0;
  for (int32_t j = 0; j < n; j++)
    if (varTypeOf(master, j) == OBX_VARTYPE_BINARY && strategyOf(master, j) == kStrategyMpec) k++;
  const int64_t subN = n + k;
  const int64_t subM = master->app_m + k;
  // The sizes are added in 64 bits and checked before the casts: 2,000,000,000 variables with
  // 200,000,000 pairs would exceed the 32-bit range of 2,147,483,647.
  if (subN > INT32_MAX || subM > INT32_MAX) return kRcBuildFailure;
  if (!MINLPtransformedSetup(master, static_cast<int32_t>(subN), static_cast<int32_t>(subM),
                             master->app_nnzJ + 2 * k, master->app_nnzH, t))
    return kRcBuildFailure;

  int32_t relaxed = 0;
  int32_t pairs = 0;
  for (int32_t j = 0; j < n; j++) {
    const int32_t type = varTypeOf(master, j);
    const int32_t strategy = strategyOf(master, j);
    t->marks[j] = 0;
    if (type == OBX_VARTYPE_INTEGER && strategy == kStrategyRelax) t->marks[j] = kMarkRelaxed;
    if (type == OBX_VARTYPE_BINARY && strategy == kStrategyRelax) t->marks[j] = kMarkRelaxed;
    // The complementarity form fits 0/1 variables alone. A general integer variable with this
    // strategy keeps mark 0 and stays integer in the sub-problem.
    if (type == OBX_VARTYPE_BINARY && strategy == kStrategyMpec) t->marks[j] = kMarkPair;
    if (t->marks[j] == kMarkRelaxed) relaxed++;
    if (t->marks[j] == kMarkPair) pairs++;
  }
  logChanges(master, relaxed, pairs);
  fillProblemArrays(t);

  int code = master->newApi ? extendModelCopy(t) : defineOlderProblem(t);
  if (code != 0) return code;
  // The pairs refer to the added variables, so those must exist by now. The settings follow, since
  // their arrays are sized with the new pairs included.
  code = addPairs(t);
  if (code != 0) return code;
  if (!master->newApi) {
    code = carryOverSettings(t);
    if (code != 0) return code;
  }
  code = carryOverLinearMarks(t);
  if (code != 0) return code;
  // The added variables occupy the indices n to n + pairs - 1.
  for (int32_t added = 0; added < pairs; added++) markAddedVariable(t->sub, n + added, 1);

  MODELevalData *d = t->evalData;
  d->master = master;
  // The evaluation data borrows these arrays, and the record keeps ownership and frees them. The
  // forwarding callbacks read them, so they must be connected before the solve starts.
  d->xBuffer = t->xBuffer;
  d->lambdaBuffer = t->lambdaBuffer;
  d->marks = t->marks;
  t->sub->headerWord = master->headerWord;
  return 0;
}

// Runs after the solve and also from modelCallbackMipNode while the sub-solve is still going, so
// it may be called many times and must leave the sub-problem's definition alone.
void MINLPtransformedCopyResults(MINLPtransformed *t) {
  OBX_context *master = t->master;
  OBX_context *sub = t->sub;
  const MODELevalData *d = t->evalData;
  const int32_t n = d->n;
  const int32_t m = d->m;
  int status = 0;
  double obj = 0.0;
  // The start arrays are reused as receiving buffers, so the start values are gone after the first
  // copy. They have the sub-problem's sizes, and the loops below drop the added entries.
  OBX_get_solution(sub, &status, &obj, t->subX, t->subLambda);
  master->returnCode = status;
  master->app_obj = obj;
  if (master->app_x)
    for (int32_t j = 0; j < n; j++) master->app_x[j] = t->subX[j];
  if (master->app_lambda) {
    for (int32_t i = 0; i < m; i++) master->app_lambda[i] = t->subLambda[i];
    // Undoes the shift made in fillProblemArrays: the sub-problem's bound multipliers begin at
    // subM, the master's at m.
    for (int32_t j = 0; j < n; j++) master->app_lambda[m + j] = t->subLambda[d->subM + j];
  }
  OBX_get_constraint_values(sub, t->subC);
  if (master->app_c)
    for (int32_t i = 0; i < m; i++) master->app_c[i] = t->subC[i];

  master->numFCEvals = OBX_get_number_FC_evals(sub);
  master->numGAEvals = OBX_get_number_GA_evals(sub);
  master->numHEvals = OBX_get_number_H_evals(sub);
  master->numHVEvals = OBX_get_number_HV_evals(sub);
  master->mipNumNodes = OBX_get_mip_num_nodes(sub);
  master->mipNumSolves = OBX_get_mip_num_solves(sub);
  master->mipAbsGap = OBX_get_mip_abs_gap(sub);
  master->mipRelGap = OBX_get_mip_rel_gap(sub);
  master->mipIncumbentObj = OBX_get_mip_incumbent_obj(sub);
  master->mipRelaxationBnd = OBX_get_mip_relaxation_bnd(sub);
  // This overwrites subX, so the current point must already have been copied to the master above.
  // The buffer has subN entries, of which the incumbent keeps the first n.
  if (OBX_get_mip_incumbent_x(sub, t->subX) == 1) {
    allocDoubleArray(master, &master->mipIncumbentX, static_cast<uint64_t>(n));
    for (int32_t j = 0; j < n; j++) master->mipIncumbentX[j] = t->subX[j];
    master->mipHaveIncumbent = 1;
  } else {
    master->mipHaveIncumbent = 0;
  }
  master->numIters = OBX_get_number_iters(sub);
  master->numCGIters = OBX_get_number_cg_iters(sub);
  master->absFeasError = OBX_get_abs_feas_error(sub);
  master->absOptError = OBX_get_abs_opt_error(sub);
  master->absFeasErrorScale = sub->absFeasErrorScale;
  master->absOptErrorScale = sub->absOptErrorScale;
}

int MINLPtransformedSolve(MINLPtransformed *t, double *x, double *lambda, double *obj,
                          void *userParams) {
  OBX_context *master = t->master;
  OBX_context *sub = t->sub;
  // Setup took the user pointer known at that time; the one given to this solve replaces it before
  // any callback can run.
  t->evalData->userParams = userParams;
  int rc;
  if (master->newApi) {
    // The current interface takes the evaluation data through the context, while the older call
    // below takes it as its last argument.
    sub->userParams = t->evalData;
    rc = OB_solve(sub);
  } else {
    rc = OBX_mip_solve(sub, t->subX, t->subLambda, 0, obj, nullptr, nullptr, nullptr, nullptr,
                       nullptr, t->evalData);
  }
  // The results have to reach the master first, because the three calls after this work from the
  // master. The code returned is still the one from the sub-solve.
  MINLPtransformedCopyResults(t);
  storeObjective(master, obj);
  copyPointOut(master, x);
  copyMultipliersOut(master, lambda);
  return rc;
}

// Frees what the record holds but not the record itself. Null is accepted, as is a record whose
// setup stopped before a sub-context was made.
void MINLPtransformedRelease(MINLPtransformed *t) {
  if (t == nullptr) return;
  if (t->sub) {
    // The sub-context goes before the evaluation data, which its output routine still uses as user
    // pointer. Its own interface flag selects the matching free call.
    if (t->sub->newApi)
      OB_free(&t->sub);
    else
      OBX_free(&t->sub);
  }
  freeMemory(&t->evalData);
  freeDoubleArray(&t->subX);
  freeDoubleArray(&t->subLambda);
  freeIntArray(&t->varTypes);
  freeDoubleArray(&t->xLoBnds);
  freeDoubleArray(&t->xUpBnds);
  freeIntArray(&t->cType);
  freeIntArray(&t->cFnType);
  freeDoubleArray(&t->cLoBnds);
  freeDoubleArray(&t->cUpBnds);
  freeIntArray(&t->jacIndexVars);
  freeIntArray(&t->jacIndexCons);
  freeDoubleArray(&t->subC);
  freeDoubleArray(&t->xBuffer);
  freeDoubleArray(&t->lambdaBuffer);
  freeIntArray(&t->marks);
}

void MINLPtransformedFree(MINLPtransformed *t) {
  if (t == nullptr) return;
  // The master's link is cleared just when it still points to this record, so a newer record stays
  // attached. The arrays and the sub-context are not freed here.
  if (t->master && t->master->transformed == t) t->master->transformed = nullptr;
  freeMemory(&t);
}
