// Option validation: range checks in a fixed order (which fixes the order of the warnings),
// the silent time caps between them, and the consistency rules of a solve.
#include "options/option_validation.h"

#include <math.h>
#include <stddef.h>

#include "api/model.h"
#include "core/log.h"
#include "options/option_fields.h"
#include "options/option_values.h"

namespace {

// No int or double compares greater than HUGE_VAL, not even infinity, so the upper test in
// applyCheck cannot fire for such an entry.
constexpr double kNone = HUGE_VAL;  // no bound on that side

// One check: a value below low becomes resetLow, one above high becomes resetHigh.
struct RangeCheck {
  // Byte offset of the field in OBX_context. It also serves as the key by which optionCheckedRange
  // and findOptionFieldAt look an option up.
  size_t offset;
  // Must match the field's real type, since applyCheck uses it to choose between reading an
  // int32_t and a double at the offset.
  int32_t type;
  const char *label;  // the name in the warning
  // Bounds and resets are doubles for integer options too. A double holds any int32_t exactly, so
  // the comparisons lose nothing.
  double low;
  double high;
  double resetLow;
  double resetHigh;
};

#define FIELD(field) offsetof(OBX_context, field)
// One reset value serves both sides, and it need not be the nearest bound: outlev=9 goes to 2, not
// to 6. The label is the field name turned into text.
#define INT_RANGE(field, low, high, reset) \
  {FIELD(field), kParamInt, #field, low, high, reset, reset}
// For fields whose name differs from the option name users know, such as presolve_dbg, which is
// reported as presolve_debug.
#define INT_RANGE_AS(field, label, low, high, reset) \
  {FIELD(field), kParamInt, label, low, high, reset, reset}
#define INT_AT_LEAST(field, low, reset) {FIELD(field), kParamInt, #field, low, kNone, reset, reset}
#define INT_AT_LEAST_AS(field, label, low, reset) \
  {FIELD(field), kParamInt, label, low, kNone, reset, reset}
// Takes a reset for each side, so a value can go to the bound it crossed: linsolver_pivottol=-1
// becomes 0 and 0.7 becomes 0.5.
#define DBL_RANGE(field, low, high, resetLow, resetHigh) \
  {FIELD(field), kParamDouble, #field, low, high, resetLow, resetHigh}
#define DBL_AT_LEAST(field, low, reset) \
  {FIELD(field), kParamDouble, #field, low, kNone, reset, reset}

// maxtime_cpu and maxtime_real must be checked here, before the first capTimeLimits call. With
// maxtime_real=-1 and ma_maxtime_real=60, the check gives 1e8 and the cap then 60; capping first
// would leave 1e8. The entry for lmsize is written out because INT_RANGE has a single reset: 150
// becomes 100, 0 becomes 1.
const RangeCheck generalChecks[] = {
    INT_RANGE(algorithm, 0, 5, 0),
    INT_RANGE(ma_terminate, 0, 3, 1),
    INT_RANGE(ma_outsub, 0, 1, 0),
    INT_AT_LEAST(maxit, 0, 0),
    INT_RANGE(outmode, 0, 2, 0),
    INT_RANGE(outlev, 0, 6, 2),
    INT_RANGE(outappend, 0, 1, 0),
    INT_RANGE(hessopt, 0, 7, 0),
    INT_RANGE(hessian_no_f, 0, 1, 0),
    INT_RANGE(gradopt, 1, 5, 1),
    INT_RANGE(bar_initpt, 0, 3, 0),
    DBL_AT_LEAST(bar_initshifttol, 0, 0),
    INT_RANGE(soc, 0, 2, 1),
    INT_RANGE(bar_feasible, 0, 4, 0),
    DBL_AT_LEAST(opttol, 0, 0),
    DBL_AT_LEAST(feastol, 0, 0),
    DBL_AT_LEAST(opttol_abs, 0, 0),
    DBL_AT_LEAST(feastol_abs, 0, 0),
    DBL_AT_LEAST(infeastol, 0, 0),
    INT_AT_LEAST(infeastol_iters, 1, 50),
    DBL_AT_LEAST(delta, 1e-14, 1e-14),
    DBL_RANGE(linsolver_pivottol, 0, 0.5, 0, 0.5),
    DBL_AT_LEAST(bar_initpi_mpec, 0, 0),
    INT_RANGE(newpoint, 0, 3, 0),
    INT_RANGE(honorbnds, -1, 2, -1),
    INT_RANGE(scale, 0, 3, 1),
    INT_AT_LEAST(cg_maxit, -1, -1),
    DBL_AT_LEAST(initpenalty, 0, 0),
    DBL_AT_LEAST(act_lpfeastol, 0, 0),
    DBL_AT_LEAST(cg_stoptol, 0, 0),
    DBL_AT_LEAST(xtol, 0, 0),
    INT_AT_LEAST(xtol_iters, 0, 0),
    INT_RANGE(linesearch, 0, 3, 0),
    DBL_AT_LEAST(objrange, 0, 1e20),
    DBL_AT_LEAST(bndrange, 0, 1e20),
    DBL_AT_LEAST(bar_feasmodetol, 0, 0),
    DBL_AT_LEAST(maxtime_cpu, 0, 1e8),
    DBL_AT_LEAST(maxtime_real, 0, 1e8),
    INT_RANGE(bar_murule, 0, 6, 0),
    INT_RANGE(act_lpsolver, 1, 3, 1),
    INT_RANGE(act_qpalg, 0, 3, 0),
    {FIELD(lmsize), kParamInt, "lmsize", 1, 100, 1, 100},
    INT_AT_LEAST(restarts, -1, -1),
    INT_AT_LEAST(restarts_maxit, 0, 0),
    INT_RANGE(linsolver, 0, 8, 0),
    INT_RANGE(blasoption, 0, 4, 1),
    INT_RANGE(linsolver_inexact, 0, 1, 0),
    DBL_RANGE(linsolver_inexacttol, 0, 1, 0.001, 1),
    INT_AT_LEAST(linsolver_maxitref, 0, 2),
    INT_RANGE(linsolver_ooc, 0, 2, 0),
    DBL_AT_LEAST(ma_maxtime_cpu, 0, 1e8),
    DBL_AT_LEAST(ma_maxtime_real, 0, 1e8),
};

// Kept apart from the general checks because the algorithm time cap comes between the two, and the
// tuner cap needs these limits already checked.
const RangeCheck tunerTimeChecks[] = {
    DBL_AT_LEAST(tuner_maxtime_cpu, 0, 1e8),
    DBL_AT_LEAST(tuner_maxtime_real, 0, 1e8),
};

// ms_enable has to be in this table or an earlier one, since validateOptions tests it right
// afterwards. An illegal ms_enable=7 becomes 0 and so skips the multistart checks.
const RangeCheck checksThroughMultistart[] = {
    INT_RANGE(bar_mpec_heuristic, 0, 1, 0),
    INT_RANGE(findiff_estnoise, 0, 2, 0),
    INT_AT_LEAST(findiff_numthreads, 0, 0),
    INT_RANGE(findiff_terminate, 0, 1, 1),
    INT_AT_LEAST(bar_maxcorrectors, -1, 0),
    INT_AT_LEAST(bar_maxcrossit, 0, 0),
    INT_RANGE(ms_enable, 0, 1, 0),
};

// Run only when ms_enable is 1; the multistart time cap comes between the two parts.
const RangeCheck multistartChecks[] = {
    INT_AT_LEAST(ms_maxsolves, 0, 0),
    DBL_AT_LEAST(ms_maxbndrange, 0, 1000),
    DBL_AT_LEAST(ms_startptrange, 0, 1e20),
    INT_AT_LEAST(ms_seed, 0, 0),
    DBL_AT_LEAST(ms_maxtime_cpu, 0, 1e8),
    DBL_AT_LEAST(ms_maxtime_real, 0, 1e8),
};
const RangeCheck multistartChecksAfterCap[] = {
    INT_AT_LEAST(ms_num_to_save, 0, 0),
    DBL_AT_LEAST(ms_savetol, 0, 1e-6),
    INT_RANGE(ms_terminate, 0, 3, 0),
    INT_RANGE(ms_deterministic, 0, 1, 1),
    INT_RANGE(ms_outsub, 0, 1, 0),
};

// Nothing is capped after this table, so the mip time limits are checked here but do not lower the
// general ones. A new entry needs resets inside its own range, and its place decides where its
// warning appears.
const RangeCheck remainingChecks[] = {
    INT_RANGE(presolve, 0, 1, 1),
    INT_RANGE_AS(presolve_dbg, "presolve_debug", 0, 2, 0),
    INT_RANGE(presolve_initpt, -1, 2, -1),
    INT_RANGE(presolve_level, -1, 2, -1),
    INT_AT_LEAST(presolve_passes, 0, 10),
    DBL_AT_LEAST(presolve_tol, 0, 0),
    DBL_AT_LEAST(ftol, 0, 0),
    INT_AT_LEAST(ftol_iters, 1, 5),
    INT_RANGE(datacheck, 0, 1, 1),
    INT_RANGE(out_csvinfo, 0, 1, 0),
    INT_RANGE(out_jsoninfo, 0, 1, 0),
    INT_RANGE(derivcheck, 0, 3, 0),
    INT_RANGE(derivcheck_terminate, 1, 2, 1),
    INT_RANGE(derivcheck_type, 1, 2, 1),
    DBL_AT_LEAST(derivcheck_tol, 0, 0),
    INT_AT_LEAST(bar_directinterval, -1, -1),
    INT_AT_LEAST(bar_maxrefactor, -1, -1),
    INT_AT_LEAST(linesearch_maxtrials, 0, 3),
    INT_RANGE(bar_penaltyrule, 0, 2, 0),
    INT_RANGE(bar_penaltycons, -1, 3, -1),
    INT_RANGE(bar_switchrule, -1, 3, -1),
    INT_RANGE(bar_switchobj, 0, 2, 1),
    INT_RANGE(act_parametric, 0, 2, 1),
    INT_RANGE(act_lpdumpmps, 0, 1, 0),
    INT_RANGE(act_lpalg, 0, 3, 0),
    INT_RANGE(act_lppresolve, 0, 1, 0),
    INT_RANGE(act_lppenalty, 0, 3, 1),
    INT_RANGE(act_qppenalty, -1, 1, -1),
    INT_RANGE(bar_conic_enable, -1, 1, -1),
    INT_RANGE(convex, -1, 1, -1),
    INT_RANGE(out_hints, 0, 1, 1),
    INT_RANGE(eval_fcga, 0, 1, 0),
    INT_RANGE(strat_warm_start, 0, 1, 0),
    INT_RANGE(cpuplatform, -1, 5, -1),
    INT_RANGE(bar_watchdog, 0, 1, 0),
    INT_AT_LEAST(simplex_maxit, 0, 0),
    INT_RANGE(cg_precond, 0, 1, 0),
    INT_RANGE(debug, 0, 2, 0),
    INT_RANGE(tuner, 0, 1, 0),
    INT_RANGE(tuner_outsub, 0, 2, 0),
    INT_RANGE(tuner_terminate, 0, 3, 0),
    INT_RANGE(bar_refinement, 0, 1, 0),
    INT_RANGE(bar_relaxcons, 0, 3, 2),
    INT_RANGE(mip_method, 0, 4, 0),
    INT_RANGE(mip_nodealg, 0, 5, 0),
    INT_RANGE(mip_rootalg, 0, 5, 0),
    INT_RANGE(mip_heuristic, -1, 4, -1),
    INT_AT_LEAST(mip_heuristic_maxit, 0, 0),
    INT_RANGE(mip_heuristic_terminate, 1, 2, 1),
    INT_RANGE(mip_heuristic_strategy, -1, 3, -1),
    INT_RANGE(mip_heuristic_feaspump, -1, 1, -1),
    INT_RANGE(mip_heuristic_mpec, -1, 1, -1),
    INT_RANGE(mip_heuristic_misqp, -1, 1, -1),
    INT_RANGE(mip_heuristic_diving, -1, 31, -1),
    INT_RANGE(mip_heuristic_lns, -1, 31, -1),
    INT_RANGE(mip_lpalg, 0, 3, 0),
    INT_RANGE(mip_branchrule, 0, 8, 0),
    INT_RANGE(mip_selectrule, 0, 3, 0),
    INT_AT_LEAST(mip_skipfactor, -1, -1),
    INT_RANGE(mip_selectdir, 0, 1, 0),
    INT_RANGE(mip_rounding, -1, 4, -1),
    INT_AT_LEAST(mip_maxsepcons, 0, 10000),
    DBL_AT_LEAST(mip_maxtime_cpu, 0, 1e8),
    DBL_AT_LEAST(mip_maxtime_real, 0, 1e8),
    INT_AT_LEAST(mip_maxnodes, 0, 0),
    INT_AT_LEAST(mip_maxsolves, 0, 0),
    DBL_RANGE(mip_integer_tol, 0, 1, 1e-8, 1e-8),
    DBL_AT_LEAST(mip_opt_gap_abs, -1, 1e-6),
    DBL_AT_LEAST(mip_opt_gap_rel, -1, 1e-4),
    INT_AT_LEAST(mip_outinterval, 0, 0),
    INT_RANGE(mip_outlevel, 0, 3, 2),
    INT_RANGE(mip_outsub, 0, 2, 0),
    INT_RANGE(mip_debug, 0, 1, 0),
    INT_RANGE(mip_implications, 0, 1, 1),
    INT_RANGE(mip_gub_branch, 0, 1, 0),
    INT_RANGE(mip_knapsack, 0, 3, 1),
    INT_RANGE(mip_zerohalf, 0, 3, 0),
    INT_RANGE(mip_mir, -1, 2, -1),
    INT_RANGE(mip_clique, 0, 3, 0),
    INT_RANGE(mip_multistart, 0, 1, 0),
    INT_RANGE(mip_restart, 0, 1, 1),
    INT_RANGE(mip_liftproject, 0, 1, 0),
    INT_RANGE(mip_cutting_plane, 0, kMipCuttingPlaneMax, 0),
    DBL_AT_LEAST(mip_cutfactor, 0, 1),
    INT_RANGE(mip_terminate, 0, 2, 0),
    INT_AT_LEAST(mip_strong_maxit, 0, 0),
    INT_AT_LEAST(mip_strong_candlim, 0, 0),
    INT_AT_LEAST(mip_strong_level, 0, 0),
    INT_RANGE(mip_pseudoinit, 0, 2, 0),
    INT_RANGE(mip_intvar_strategy, 0, 2, 0),
    INT_RANGE(mip_relaxable, 0, 1, 1),
    INT_RANGE_AS(concurrent_evals, "par_concurrent_evals", 0, 1, 1),
    INT_AT_LEAST_AS(numthreads, "par_numthreads", -1, -1),
    INT_AT_LEAST_AS(blas_numthreads, "par_blasnumthreads", 0, 0),
    INT_AT_LEAST_AS(linsolver_numthreads, "par_lsnumthreads", 0, 0),
    INT_AT_LEAST_AS(ms_numthreads, "par_msnumthreads", 0, 0),
    INT_AT_LEAST_AS(conic_numthreads, "par_conicnumthreads", 0, 0),
    INT_AT_LEAST(mip_numthreads, 0, 0),
    INT_AT_LEAST(cg_pmem, 0, 10),
    INT_RANGE(pre_redundancylevel, 0, 3, 0),
    INT_RANGE(presolveop_tighten, -1, 1, -1),
    INT_RANGE(pre_improvecoefficients, 0, 1, 0),
    INT_RANGE(bar_linsys, -1, 3, -1),
    INT_RANGE(bar_linsys_storage, -1, 2, -1),
    INT_RANGE(bfgs_scaling, 0, 2, 0),
    INT_RANGE(ncvx_qcqp_init, -1, 4, -1),
};

void warnIllegal(OBX_context *ctx) {
  logPrintf(ctx, "WARNING:  Detected an illegal value for a user option.\n");
}

// The table's double is cast back to int32_t, so the reset of an integer option must be a whole
// number. The message is printed before the assignment because it shows the old value.
void resetInt(OBX_context *ctx, const RangeCheck &c, int32_t *value, double reset) {
  warnIllegal(ctx);
  logPrintf(ctx, "          Changing '%s' from %d to %d.\n", c.label, *value,
            static_cast<int32_t>(reset));
  *value = static_cast<int32_t>(reset);
}

void resetDouble(OBX_context *ctx, const RangeCheck &c, double *value, double reset) {
  warnIllegal(ctx);
  logPrintf(ctx, "          Changing '%s' from %g to %g.\n", c.label, *value, reset);
  *value = reset;
}

// The lower test first, then the upper one, each with its own reset value.
void applyCheck(OBX_context *ctx, const RangeCheck &c) {
  // The offset is in bytes, hence the char pointer. ctx + c.offset would step by whole contexts.
  char *field = reinterpret_cast<char *>(ctx) + c.offset;
  if (c.type == kParamInt) {
    int32_t *value = reinterpret_cast<int32_t *>(field);
    if (*value < c.low) resetInt(ctx, c, value, c.resetLow);
    // In these tables the low reset lies inside the range, so a value just raised passes this test
    // and gives one warning, not two.
    if (*value > c.high) resetInt(ctx, c, value, c.resetHigh);
  } else {
    double *value = reinterpret_cast<double *>(field);
    // NaN passes neither test but lies in no range: it becomes the option's default.
    if (isnan(*value)) {
      // The default is looked up by offset. Should no option be registered for the field, the low
      // reset takes its place.
      const OptionField *f = findOptionFieldAt(c.offset);
      resetDouble(ctx, c, value, f ? optionDefault(ctx, f) : c.resetLow);
    }
    // These tests also run on a value that has just replaced a NaN.
    if (*value < c.low) resetDouble(ctx, c, value, c.resetLow);
    if (*value > c.high) resetDouble(ctx, c, value, c.resetHigh);
  }
}

// Taking the array by reference lets the compiler deduce N, so tables can grow without a count to
// keep in step. Entries run in table order.
template <size_t N>
void applyChecks(OBX_context *ctx, const RangeCheck (&checks)[N]) {
  for (const RangeCheck &c : checks) applyCheck(ctx, c);
}

// The general time limits never exceed a meta-solver's own limits; lowered without a message.
void capTimeLimits(OBX_context *ctx, double cpuLimit, double realLimit) {
  // Only lowers. Over several calls the smallest limit wins: maxtime_cpu=1e8 with limits 500, 1e8
  // and 60 goes to 500, stays there, then ends at 60.
  if (ctx->maxtime_cpu > cpuLimit) ctx->maxtime_cpu = cpuLimit;
  if (ctx->maxtime_real > realLimit) ctx->maxtime_real = realLimit;
}

}  // namespace

// Looks the range up in the same tables validateOptions runs, so the two cannot drift apart.
// Returns false and leaves low and high untouched when no check covers the offset. A side without
// a bound comes back as HUGE_VAL.
bool optionCheckedRange(size_t offset, double *low, double *high) {
  // A generic lambda, because the tables have different lengths and so different array types.
  auto find = [&](const auto &checks) {
    for (const RangeCheck &c : checks) {
      if (c.offset != offset) continue;
      *low = c.low;
      *high = c.high;
      return true;
    }
    return false;
  };
  // The multistart tables are searched whatever ms_enable says, although validateOptions may skip
  // them. The search stops at the first table with a match.
  return find(generalChecks) || find(tunerTimeChecks) || find(checksThroughMultistart) ||
         find(multistartChecks) || find(multistartChecksAfterCap) || find(remainingChecks);
}

// Each cap follows the table that checks its limits, so a negative limit has become 1e8 before it
// is compared and cannot pull maxtime below zero.
void validateOptions(OBX_context *ctx) {
  applyChecks(ctx, generalChecks);
  capTimeLimits(ctx, ctx->ma_maxtime_cpu, ctx->ma_maxtime_real);
  applyChecks(ctx, tunerTimeChecks);
  // Does not depend on the tuner option: a low tuner time limit shortens maxtime_cpu and
  // maxtime_real in any case, as the limits of the algorithm runs above do.
  capTimeLimits(ctx, ctx->tuner_maxtime_cpu, ctx->tuner_maxtime_real);
  applyChecks(ctx, checksThroughMultistart);
  // With multistart off, out-of-range ms_ values stay as they are and draw no range warning.
  if (ctx->ms_enable == 1) {
    applyChecks(ctx, multistartChecks);
    capTimeLimits(ctx, ctx->ms_maxtime_cpu, ctx->ms_maxtime_real);
    applyChecks(ctx, multistartChecksAfterCap);
  }
  applyChecks(ctx, remainingChecks);
}

namespace {

constexpr int kHessoptProductFindiff = 4;
constexpr int kHessoptProduct = 5;
// The fallback value: the rules below that give up a Hessian choice end here through
// switchToLbfgs.
constexpr int kHessoptLbfgs = 6;

// Algorithm values 0 and 5, which the range check allows, match neither helper, so rules guarded
// by these two do not fire for them.
bool isInterior(int algorithm) { return algorithm == 1 || algorithm == 2; }
bool isActiveSet(int algorithm) { return algorithm == 3 || algorithm == 4; }

// Prints the second line of a message, so the caller must have logged its WARNING line first. Only
// hessoptUsed changes; the user's hessopt keeps its value.
void switchToLbfgs(OBX_context *ctx) {
  logPrintf(ctx, "         Changing hessopt to %d (LBFGS).\n", kHessoptLbfgs);
  ctx->hessoptUsed = kHessoptLbfgs;
}

}  // namespace

// Reads the fields ending in Used as they stand and does not fill them, so they must be set before
// the call. Rules run in sequence and later ones see what earlier ones changed, so moving a block
// can change the outcome. Some rules also overwrite user options themselves: bndrange,
// linsolver_ooc, derivcheck and debug.
void checkOptionConsistency(OBX_context *ctx) {
  // Gradient kinds: from gradopt on the older interface, from the model's callbacks otherwise.
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  // On the newer interface a missing model counts as having no exact gradients and no central
  // differences, so the finite difference rules below apply to it.
  const bool exactGradients = ctx->newApi ? model && model->haveExactGradients : ctx->gradopt == 1;
  // Only the bit of value 2 counts in fdModes; other bits may be set beside it.
  const bool centralDifferences = ctx->newApi ? model && (model->fdModes & 2)
                                              : ctx->gradopt == 3 || ctx->gradopt == 5;

  if (!ctx->newApi) {
    // The field is overwritten after the warning, so a second call stays quiet unless the option
    // is set again.
    if (ctx->bndrange != OBX_INFBOUND) {
      logPrintf(ctx, "WARNING: Option bndrange=%e is not valid for this Ombrix interface.\n",
                ctx->bndrange);
      logPrintf(ctx,
                "         Use OBX_INFBOUND=1e20 to set infinite bounds (bndrange value will be "
                "ignored).\n");
      ctx->bndrange = OBX_INFBOUND;
    }
  } else {
    // Only value 4 gives way here. Value 5 goes on to the rules below.
    if (ctx->eval_fcga == 1 && ctx->hessoptUsed == kHessoptProductFindiff) {
      logPrintf(ctx, "WARNING: Option hessopt=%d not valid when eval_fcga=%d.\n",
                kHessoptProductFindiff, 1);
      switchToLbfgs(ctx);
    }
    // Has to run before the product Hessian rule further down. With algorithm 4 and hessopt 5,
    // this block leaves algorithm 1 and hessopt 6, and the later rule has nothing to do. In the
    // other order the algorithm would go to 3 first, with an extra warning.
    if (model && model->numL2Blocks > 0) {
      if (isActiveSet(ctx->algorithmUsed)) {
        logPrintf(ctx, "WARNING: This model has L2 norm (e.g. conic) structure.\n");
        logPrintf(ctx, "         Switching to Interior/Direct algorithm.\n");
        ctx->algorithmUsed = 1;
      }
      if (ctx->hessoptUsed == kHessoptProductFindiff || ctx->hessoptUsed == kHessoptProduct) {
        logPrintf(ctx, "WARNING: Option hessopt=%d not valid for model with L2 norm structure.\n",
                  ctx->hessoptUsed);
        switchToLbfgs(ctx);
      }
    }
  }

  // Computed only now, because the rules above may already have replaced hessoptUsed by 6.
  const bool productHessian =
      ctx->hessoptUsed == kHessoptProductFindiff || ctx->hessoptUsed == kHessoptProduct;
  // The Hessian choice is kept and the algorithm gives way, within its family: 1 becomes 2 and 4
  // becomes 3. Algorithms 2 and 3 accept product Hessians and pass unchanged.
  if (ctx->algorithmUsed == 1 && productHessian) {
    logPrintf(ctx, "WARNING: Option hessopt=%d not valid for Interior/Direct algorithm.\n",
              ctx->hessoptUsed);
    logPrintf(ctx, "         Switching to Interior/CG algorithm.\n");
    ctx->algorithmUsed = 2;
  } else if (ctx->algorithmUsed == 4 && productHessian) {
    logPrintf(ctx, "WARNING: Option hessopt=%d not valid for Active-Set/SQP algorithm.\n",
              ctx->hessoptUsed);
    logPrintf(ctx, "         Switching to Active-Set/CG algorithm.\n");
    ctx->algorithmUsed = 3;
  }

  // Tests the algorithm as it is now, so an algorithm 4 just turned into 3 is covered, while one
  // moved to 1 for L2 structure is not.
  if (isActiveSet(ctx->algorithmUsed)) {
    // Clearing the option here also keeps the linsolver_ooc warning below from reporting it a
    // second time.
    if (ctx->linsolver_ooc != 0) {
      logPrintf(ctx, "WARNING: Option linsolver_ooc=%d not valid for Active-Set algorithms.\n",
                ctx->linsolver_ooc);
      logPrintf(ctx, "         Setting linsolver_ooc=%d.\n", 0);
      ctx->linsolver_ooc = 0;
    }
    // A warning only; the value stays. It has no effect on the later bar_feasible rules, which
    // also ask for an interior algorithm.
    if (ctx->barFeasibleUsed != 0)
      logPrintf(ctx, "WARNING: Option bar_feasible not valid for Active-Set algorithms.\n");
    // Comes before the two solver warnings below, which print linsolverUsed and should show the
    // solver after the switch.
    if (ctx->linsolverUsed == 7 || ctx->linsolverUsed == 8) {
      logPrintf(ctx, "WARNING: Option linsolver=%d not available for Active-Set algorithms.\n",
                ctx->linsolverUsed);
      logPrintf(ctx, "         Switching to linsolver=AUTO.\n");
      ctx->linsolverUsed = 0;
    }
  }

  // This rule and the next only inform. Both options keep their values, and solver 6 is the one
  // value that silences them.
  if (ctx->linsolver_inexact > 0 && ctx->linsolverUsed != 6)
    logPrintf(ctx, "WARNING: Option linsolver_inexact=%d is not active for linsolver=%d.\n",
              ctx->linsolver_inexact, ctx->linsolverUsed);
  if (ctx->linsolver_ooc > 0 && ctx->linsolverUsed != 6)
    logPrintf(ctx, "WARNING: Option linsolver_ooc=%d is not active for linsolver=%d.\n",
              ctx->linsolver_ooc, ctx->linsolverUsed);

  // Only bar_feasible 1 and 3 are reported, and nothing is changed: the user learns that
  // feasibility may be lost, and the solve goes on as set.
  if (!exactGradients && isInterior(ctx->algorithmUsed) &&
      (ctx->barFeasibleUsed == 1 || ctx->barFeasibleUsed == 3)) {
    logPrintf(ctx,
              "WARNING: Option bar_feasible=%d not guaranteed when using finite difference "
              "gradients.\n",
              ctx->barFeasibleUsed);
    logPrintf(ctx, "         Use exact gradients to ensure feasibility stays satisfied.\n");
  }
  // Fires for honorbnds 1 alone and changes nothing. On the older interface gradopt 3 and 5 lead
  // here.
  if (centralDifferences && ctx->honorbndsUsed == 1) {
    logPrintf(ctx,
              "WARNING: Option honorbnds not guaranteed when using central difference "
              "gradients.\n");
    logPrintf(ctx,
              "         Use exact gradients or forward differences to ensure feasibility.\n");
  }
  // Because the algorithm rule ran earlier, a switch it made stays: algorithm 1 with hessopt 4 and
  // inexact gradients ends as algorithm 2 with hessopt 6.
  if (!exactGradients && ctx->hessoptUsed == kHessoptProductFindiff) {
    logPrintf(ctx,
              "WARNING: Option hessopt=%d not valid when using finite difference gradients.\n",
              kHessoptProductFindiff);
    switchToLbfgs(ctx);
  }
  // Only derivcheck 1 is dropped; 2 and 3 are left alone.
  if (!exactGradients && ctx->derivcheck == 1) {
    logPrintf(ctx,
              "WARNING: Unable to perform a derivative check when using finite difference "
              "gradients.\n");
    logPrintf(ctx, "         No derivative check will be performed.\n");
    ctx->derivcheck = 0;
  }
  // Debugging output is dropped when nothing is printed (a warning here could not show).
  if (ctx->outlev == 0 && ctx->debug == 1) ctx->debug = 0;

  // There is no record of what the user set, so a value counts as set when it differs from the
  // constant here. Setting ms_maxbndrange to 1000 explicitly goes unnoticed. Since validateOptions
  // skips the multistart checks in this case, an illegal ms_seed=-5 shows up only through this
  // warning.
  if (ctx->ms_enable == 0) {
    if (ctx->ms_maxsolves != 0)
      logPrintf(ctx, "WARNING: Option ms_maxsolves was set, but option ms_enable='no'.\n");
    if (ctx->ms_maxbndrange != 1000.0)
      logPrintf(ctx, "WARNING: Option ms_maxbndrange was set, but option ms_enable='no'.\n");
    if (ctx->ms_startptrange != 1e20)
      logPrintf(ctx, "WARNING: Option ms_startptrange was set, but option ms_enable='no'.\n");
    if (ctx->ms_seed != 0)
      logPrintf(ctx, "WARNING: Option ms_seed was set, but option ms_enable='no'.\n");
  }

  // Overrides only an explicit 0. Other values, -1 included, are left as they are even though the
  // message asks for 2.
  if (ctx->barPenaltyconsUsed == 0 && isInterior(ctx->algorithmUsed) &&
      (ctx->barFeasibleUsed == 2 || ctx->barFeasibleUsed == 3)) {
    logPrintf(ctx, "WARNING: Option bar_feasible=%d requires bar_penaltycons=%d (all).\n",
              ctx->barFeasibleUsed, 2);
    logPrintf(ctx, "         Changing bar_penaltycons to %d.\n", 2);
    ctx->barPenaltyconsUsed = 2;
  }
}

void checkMipOptions(OBX_context *ctx) {
  // Root algorithms 2, 3 and 4 conflict with mip_mir=2; 0, 1 and 5 do not.
  const bool rootalgNeedsChange = ctx->mip_rootalg >= 2 && ctx->mip_rootalg <= 4;
  // The cut option gives way, not the algorithm: mip_mir=2 with mip_rootalg=3 becomes mip_mir=1
  // and the root algorithm stays 3. mip_method 3 forces the same change whatever the root
  // algorithm is.
  if (ctx->mip_mir == 2 && (ctx->mip_method == 3 || rootalgNeedsChange)) {
    logPrintf(ctx, "WARNING: Option mip_mir=%d requires mip_rootalg=%d.\n", 2, 1);
    logPrintf(ctx, "         Changing mip_mir to %d.\n", 1);
    ctx->mip_mir = 1;
  }
}
