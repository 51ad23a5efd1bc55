// OptionRecord: a plain snapshot of a context's option values, used by the tuner and its
// reports. String members share the context's strings and own nothing.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "options/option_fields.h"

// Every option field of the context except act_qpalg, mip_intvar_strategy, mip_relaxable,
// infeastol_iters and simplex_maxit; members carry the names of the context fields.
#define OPTION_RECORD_MEMBERS(X) \
    X(int32_t, newpoint) X(int32_t, honorbnds) X(int32_t, algorithm) X(int32_t, bar_murule) \
    X(int32_t, bar_feasible) X(int32_t, gradopt) X(int32_t, hessopt) X(int32_t, bar_initpt) \
    X(int32_t, act_lpsolver) X(int32_t, cg_maxit) X(int32_t, maxit) X(int32_t, outlev) \
    X(int32_t, outmode) X(int32_t, scale) X(int32_t, soc) X(double, delta) \
    X(double, bar_feasmodetol) X(double, feastol) X(double, feastol_abs) X(double, maxtime_cpu) \
    X(double, bar_initmu) X(double, objrange) X(double, opttol) X(double, opttol_abs) \
    X(double, linsolver_pivottol) X(double, xtol) X(int32_t, debug) X(int32_t, ms_enable) \
    X(int32_t, ms_maxsolves) X(double, ms_maxbndrange) X(double, ms_maxtime_cpu) \
    X(double, ms_maxtime_real) X(int32_t, lmsize) X(int32_t, bar_maxcrossit) \
    X(double, maxtime_real) X(int32_t, cg_precond) X(int32_t, blasoption) \
    X(int32_t, bar_maxrefactor) X(int32_t, linesearch_maxtrials) X(char *, blasoptionlib) \
    X(int32_t, outappend) X(char *, outdir) X(char *, cplexlibname) X(int32_t, bar_penaltyrule) \
    X(int32_t, bar_penaltycons) X(int32_t, ms_num_to_save) X(double, ms_savetol) \
    X(int32_t, ms_terminate) X(double, ms_startptrange) X(double, infeastol) \
    X(int32_t, linsolver) X(int32_t, bar_directinterval) X(int32_t, presolve) \
    X(double, presolve_tol) X(int32_t, bar_switchrule) X(int32_t, hessian_no_f) \
    X(int32_t, ma_terminate) X(double, ma_maxtime_cpu) X(double, ma_maxtime_real) \
    X(int32_t, ms_seed) X(int32_t, ma_outsub) X(int32_t, ms_outsub) X(char *, xpresslibname) \
    X(int32_t, tuner) X(char *, tuner_optionsfile) X(double, tuner_maxtime_cpu) \
    X(double, tuner_maxtime_real) X(int32_t, tuner_outsub) X(int32_t, tuner_terminate) \
    X(int32_t, linsolver_ooc) X(int32_t, bar_relaxcons) X(int32_t, ms_deterministic) \
    X(int32_t, bar_refinement) X(int32_t, derivcheck) X(int32_t, derivcheck_type) \
    X(double, derivcheck_tol) X(int32_t, maxfevals) X(double, fstopval) X(int32_t, datacheck) \
    X(int32_t, derivcheck_terminate) X(int32_t, bar_watchdog) X(double, ftol) \
    X(int32_t, ftol_iters) X(double, bar_initpi_mpec) X(int32_t, xtol_iters) \
    X(int32_t, linesearch) X(int32_t, out_csvinfo) X(double, initpenalty) \
    X(double, act_lpfeastol) X(double, cg_stoptol) X(int32_t, restarts) \
    X(int32_t, restarts_maxit) X(double, bar_slackboundpush) X(int32_t, cg_pmem) \
    X(int32_t, bar_switchobj) X(char *, outname) X(char *, out_csvname) \
    X(int32_t, act_parametric) X(int32_t, act_lpdumpmps) X(int32_t, act_lpalg) \
    X(int32_t, act_lppresolve) X(int32_t, act_lppenalty) X(double, bndrange) \
    X(int32_t, bar_conic_enable) X(int32_t, convex) X(int32_t, out_hints) X(int32_t, eval_fcga) \
    X(int32_t, bar_maxcorrectors) X(int32_t, strat_warm_start) X(int32_t, findiff_terminate) \
    X(int32_t, cpuplatform) X(int32_t, presolve_passes) X(int32_t, presolve_level) \
    X(double, findiff_relstepsize) X(int32_t, presolveop_tighten) X(int32_t, bar_linsys) \
    X(int32_t, presolve_initpt) X(int32_t, act_qppenalty) X(int32_t, bar_linsys_storage) \
    X(int32_t, linsolver_maxitref) X(int32_t, bfgs_scaling) X(double, bar_initshifttol) \
    X(int32_t, numthreads) X(int32_t, concurrent_evals) X(int32_t, blas_numthreads) \
    X(int32_t, linsolver_numthreads) X(int32_t, ms_numthreads) X(int32_t, conic_numthreads) \
    X(int32_t, ncvx_qcqp_init) X(int32_t, findiff_estnoise) X(int32_t, findiff_numthreads) \
    X(int32_t, bar_mpec_heuristic) X(int32_t, mip_method) X(int32_t, mip_branchrule) \
    X(int32_t, mip_selectrule) X(double, mip_opt_gap_abs) X(double, mip_opt_gap_rel) \
    X(double, mip_maxtime_cpu) X(double, mip_maxtime_real) X(int32_t, mip_maxsolves) \
    X(double, mip_integer_tol) X(int32_t, mip_outlevel) X(int32_t, mip_outinterval) \
    X(int32_t, mip_outsub) X(int32_t, mip_debug) X(int32_t, mip_implications) \
    X(int32_t, mip_gub_branch) X(int32_t, mip_knapsack) X(int32_t, mip_rounding) \
    X(int32_t, mip_rootalg) X(int32_t, mip_lpalg) X(int32_t, mip_terminate) \
    X(int32_t, mip_maxnodes) X(int32_t, mip_heuristic) X(int32_t, mip_heuristic_maxit) \
    X(int32_t, mip_pseudoinit) X(int32_t, mip_strong_maxit) X(int32_t, mip_strong_candlim) \
    X(int32_t, mip_strong_level) X(int32_t, mip_nodealg) X(int32_t, mip_heuristic_terminate) \
    X(int32_t, mip_selectdir) X(double, mip_cutfactor) X(int32_t, mip_zerohalf) \
    X(int32_t, mip_mir) X(int32_t, mip_clique) X(int32_t, mip_heuristic_strategy) \
    X(int32_t, mip_heuristic_feaspump) X(int32_t, mip_heuristic_mpec) \
    X(int32_t, mip_heuristic_diving) X(int32_t, mip_cutting_plane) X(double, mip_cutoff) \
    X(int32_t, mip_heuristic_lns) X(int32_t, mip_multistart) X(int32_t, mip_liftproject) \
    X(int32_t, mip_numthreads) X(int32_t, mip_heuristic_misqp) X(int32_t, mip_restart) \
    X(int32_t, pre_redundancylevel) X(int32_t, pre_improvecoefficients) X(int32_t, out_jsoninfo) \
    X(char *, out_jsonname) X(int32_t, option999) X(int32_t, presolve_dbg) \
    X(int32_t, linsolver_inexact) X(double, linsolver_inexacttol) X(int32_t, mip_skipfactor) \
    X(int32_t, mip_maxsepcons)

// Holds option values in a flat struct whose members are generated from OPTION_RECORD_MEMBERS. The
// same list generates the slot table behind the copy functions, so one new entry extends the
// struct, both copies and the lookup together. copyOptionsToRecord fills a record,
// copyRecordToOptions writes it back, and optionRecordMember gives access to a single value by its
// OptionField, which lets the printing code read a record as it reads a context. A record must be
// filled before it is read or written back, since the struct sets no initial values.
struct OptionRecord {
// Turns each list entry into a declaration: X(double, delta) becomes "double delta;" and X(char *,
// outdir) becomes "char * outdir;". The type must match that of the context field of the same
// name, because the slot table takes its copy size from this type. A wider type here would make
// the copies run into the neighbouring field, a narrower one would copy part of the value.
#define OPTION_RECORD_DECLARE(type, name) type name;
  // Members follow the order of the list, and the compiler may put padding between int32_t and
  // double members. Code therefore has to reach them by name or through the slot offsets, not by
  // counting entries.
  OPTION_RECORD_MEMBERS(OPTION_RECORD_DECLARE)
#undef OPTION_RECORD_DECLARE
};

// Overwrites every member, so the record needs no preparation and may be reused for a later
// snapshot. Numbers become independent of the context, but string members point at the same
// characters: if the context's string is freed or changed, the record sees it. A record must
// therefore not be used for its strings after those strings are gone.
void copyOptionsToRecord(OBX_context *ctx, OptionRecord *record);
// Writes back every member without comparing or checking ranges, so the context ends up with
// exactly what the record holds. The five options missing from the list keep the context's current
// values; infeastol_iters, for example, is not rolled back. String pointers in the context are
// replaced and the old ones are not freed here, so whoever owns the old strings must still be able
// to reach them.
void copyRecordToOptions(OBX_context *ctx, const OptionRecord *record);

// The member of the record that holds the option of field f; NULL for the five it omits.
const void *optionRecordMember(const OptionRecord *record, const OptionField *f);
