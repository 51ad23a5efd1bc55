// Printing option settings: a label of fixed width (the name and a colon), then the value.
#include "options/option_print.h"

#include <stddef.h>
#include <stdio.h>

#include "core/log.h"
#include "options/option_fields.h"

namespace {

// Writes log lines for options moved away from their defaults, with one exception for
// ms_maxsolves. Tables of PrintItem entries fix the order and the format. printItems finds the
// OptionField of each entry by its offset, reads the value through a ValueSource, filters it with
// considered and differsFromDefault, and hands what is left to printLine. The ValueSource reads
// either the live context or an OptionRecord, so both kinds of listing share one path. The styles
// are bits tested with &, so an entry can combine several.
enum PrintStyle : int32_t {
  kPlain = 0,
  kTwoDigits = 1,   // options whose values start at -1: "%2d" in a field one column narrower
  kNoColon = 2,     // in printNonDefaultOptions and printNonDefaultMipOptions
  kFixed5 = 4,      // "%.5f" in printOptionRecord
  kNotInRecord = 8, // left out by printOptionRecord
};

// The offset is the key that ties an entry to its OptionField, which supplies the type, the id and
// the default; the entry itself adds only how the line looks.
struct PrintItem {
  size_t offset;
  const char *name;
  int32_t style;
  const char *label;  // printNonDefaultOptions' own label, or NULL for the name
};

// Offset and name both come from the one field token, so they cannot disagree. An entry whose
// printed label differs from the field name has to be written out by hand, as bar_initshifttol is.
#define ITEM(field, style) {offsetof(OBX_context, field), #field, style, nullptr}
#define PLAIN(field) ITEM(field, kPlain)
#define TWO_DIGITS(field) ITEM(field, kTwoDigits)

// In printing order; the multistart and tuner options follow their switches.
const PrintItem generalItems[] = {
    PLAIN(algorithm), PLAIN(act_lpalg), ITEM(act_lpdumpmps, kNotInRecord),
    ITEM(act_lpfeastol, kNoColon), PLAIN(act_lppenalty), PLAIN(act_lppresolve),
    PLAIN(act_lpsolver), PLAIN(act_parametric), ITEM(act_qpalg, kNotInRecord),
    TWO_DIGITS(act_qppenalty), TWO_DIGITS(bar_conic_enable), TWO_DIGITS(bar_directinterval),
    PLAIN(bar_feasible), PLAIN(bar_feasmodetol), PLAIN(bar_initmu), PLAIN(bar_initpi_mpec),
    PLAIN(bar_initpt),
    {offsetof(OBX_context, bar_initshifttol), "bar_initshifttol", kPlain, "bar_initshiftol"},
    TWO_DIGITS(bar_linsys), TWO_DIGITS(bar_linsys_storage), TWO_DIGITS(bar_maxcorrectors),
    PLAIN(bar_maxcrossit), TWO_DIGITS(bar_maxrefactor), PLAIN(bar_mpec_heuristic),
    PLAIN(bar_murule), TWO_DIGITS(bar_penaltycons), PLAIN(bar_penaltyrule),
    PLAIN(bar_refinement), PLAIN(bar_relaxcons), ITEM(bar_slackboundpush, kNoColon),
    PLAIN(bar_switchobj), TWO_DIGITS(bar_switchrule), ITEM(bar_watchdog, kNotInRecord),
    PLAIN(bfgs_scaling), PLAIN(blas_numthreads), PLAIN(blasoption), PLAIN(blasoptionlib),
    PLAIN(bndrange), TWO_DIGITS(cg_maxit), PLAIN(cg_pmem), PLAIN(cg_precond), PLAIN(cg_stoptol),
    PLAIN(concurrent_evals), PLAIN(conic_numthreads), TWO_DIGITS(convex), PLAIN(cplexlibname),
    TWO_DIGITS(cpuplatform), ITEM(datacheck, kNotInRecord), PLAIN(debug), PLAIN(delta),
    ITEM(derivcheck, kNotInRecord), ITEM(derivcheck_terminate, kNotInRecord),
    ITEM(derivcheck_type, kNotInRecord), ITEM(derivcheck_tol, kNotInRecord), PLAIN(eval_fcga),
    PLAIN(feastol), PLAIN(feastol_abs), PLAIN(findiff_estnoise), PLAIN(findiff_numthreads),
    PLAIN(findiff_relstepsize), PLAIN(findiff_terminate), ITEM(fstopval, kNotInRecord),
    ITEM(ftol, kNotInRecord), ITEM(ftol_iters, kNotInRecord), PLAIN(gradopt), PLAIN(hessopt),
    PLAIN(hessian_no_f), TWO_DIGITS(honorbnds), PLAIN(infeastol), PLAIN(infeastol_iters),
    ITEM(initpenalty, kNoColon), PLAIN(linesearch), PLAIN(linesearch_maxtrials),
    PLAIN(linsolver), PLAIN(linsolver_inexact), PLAIN(linsolver_inexacttol),
    PLAIN(linsolver_maxitref), PLAIN(linsolver_numthreads), PLAIN(linsolver_ooc),
    PLAIN(linsolver_pivottol), PLAIN(lmsize), PLAIN(ma_maxtime_cpu), PLAIN(ma_maxtime_real),
    PLAIN(ma_outsub), PLAIN(ma_terminate), PLAIN(maxfevals), PLAIN(maxit),
    ITEM(maxtime_cpu, kNotInRecord), ITEM(maxtime_real, kNotInRecord), PLAIN(ms_enable),
    PLAIN(ms_deterministic), PLAIN(ms_maxbndrange), PLAIN(ms_startptrange), PLAIN(ms_seed),
    PLAIN(ms_maxsolves), PLAIN(ms_maxtime_cpu), PLAIN(ms_maxtime_real), PLAIN(ms_num_to_save),
    PLAIN(ms_outsub), PLAIN(ms_savetol), PLAIN(ms_terminate), PLAIN(ms_numthreads),
    TWO_DIGITS(ncvx_qcqp_init), PLAIN(newpoint), TWO_DIGITS(numthreads), PLAIN(objrange),
    PLAIN(opttol), PLAIN(opttol_abs), ITEM(out_csvinfo, kNotInRecord),
    ITEM(out_csvname, kNotInRecord), PLAIN(out_hints), ITEM(out_jsoninfo, kNotInRecord),
    ITEM(out_jsonname, kNotInRecord), PLAIN(outappend), PLAIN(outdir), PLAIN(outlev),
    PLAIN(outmode), PLAIN(outname), PLAIN(pre_redundancylevel), PLAIN(pre_improvecoefficients),
    PLAIN(presolve), PLAIN(presolve_dbg), TWO_DIGITS(presolve_initpt),
    TWO_DIGITS(presolve_level), PLAIN(presolve_passes), PLAIN(presolve_tol),
    TWO_DIGITS(presolveop_tighten), TWO_DIGITS(restarts), PLAIN(restarts_maxit), PLAIN(scale),
    PLAIN(soc), PLAIN(strat_warm_start), PLAIN(tuner), ITEM(tuner_optionsfile, kNotInRecord),
    PLAIN(tuner_maxtime_cpu), PLAIN(tuner_maxtime_real), PLAIN(tuner_outsub),
    PLAIN(tuner_terminate), PLAIN(xpresslibname), PLAIN(xtol), ITEM(xtol_iters, kNotInRecord),
};

// Used only when the values come from the context, so it may name fields that an OptionRecord
// omits, such as mip_intvar_strategy and mip_relaxable.
const PrintItem mipItems[] = {
    PLAIN(mip_branchrule), PLAIN(mip_clique), PLAIN(mip_cutting_plane),
    ITEM(mip_cutfactor, kNoColon), ITEM(mip_cutoff, kNoColon), PLAIN(mip_debug),
    PLAIN(mip_gub_branch), TWO_DIGITS(mip_heuristic), TWO_DIGITS(mip_heuristic_diving),
    TWO_DIGITS(mip_heuristic_feaspump), PLAIN(mip_heuristic_maxit),
    TWO_DIGITS(mip_heuristic_misqp), TWO_DIGITS(mip_heuristic_mpec),
    TWO_DIGITS(mip_heuristic_lns), TWO_DIGITS(mip_heuristic_strategy),
    PLAIN(mip_heuristic_terminate), PLAIN(mip_implications), PLAIN(mip_integer_tol),
    PLAIN(mip_intvar_strategy), PLAIN(mip_knapsack), ITEM(mip_liftproject, kNoColon),
    PLAIN(mip_lpalg), PLAIN(mip_maxnodes), PLAIN(mip_maxsolves), PLAIN(mip_maxtime_cpu),
    PLAIN(mip_maxtime_real), PLAIN(mip_method),
    PLAIN(mip_mir),  // printed with "%d" in the full-width field
    ITEM(mip_multistart, kNoColon), PLAIN(mip_nodealg), PLAIN(mip_numthreads),
    PLAIN(mip_opt_gap_abs), PLAIN(mip_opt_gap_rel), PLAIN(mip_outinterval), PLAIN(mip_outlevel),
    PLAIN(mip_outsub), PLAIN(mip_pseudoinit), PLAIN(mip_relaxable), ITEM(mip_restart, kNoColon),
    PLAIN(mip_rootalg), TWO_DIGITS(mip_rounding), PLAIN(mip_selectdir), PLAIN(mip_selectrule),
    PLAIN(mip_strong_candlim), PLAIN(mip_strong_level), PLAIN(mip_strong_maxit),
    PLAIN(mip_terminate), PLAIN(mip_zerohalf),
};

// Kept apart from mipItems because both the choice and the format differ: time limits, optimality
// gaps, output and strong-branching settings are left out, three doubles use kFixed5, and mip_mir
// takes the two-digit form. A new mip_ option that should show in both listings needs an entry in
// each table.
const PrintItem recordMipItems[] = {
    PLAIN(mip_branchrule), PLAIN(mip_clique), PLAIN(mip_cutting_plane),
    ITEM(mip_cutfactor, kFixed5), ITEM(mip_cutoff, kFixed5), PLAIN(mip_gub_branch),
    TWO_DIGITS(mip_heuristic), TWO_DIGITS(mip_heuristic_diving),
    TWO_DIGITS(mip_heuristic_feaspump), PLAIN(mip_heuristic_maxit),
    TWO_DIGITS(mip_heuristic_misqp), TWO_DIGITS(mip_heuristic_mpec),
    TWO_DIGITS(mip_heuristic_lns), TWO_DIGITS(mip_heuristic_strategy),
    PLAIN(mip_heuristic_terminate), PLAIN(mip_implications), ITEM(mip_integer_tol, kFixed5),
    PLAIN(mip_knapsack), PLAIN(mip_liftproject), PLAIN(mip_lpalg), PLAIN(mip_maxnodes),
    PLAIN(mip_maxsolves), PLAIN(mip_method), TWO_DIGITS(mip_mir), PLAIN(mip_multistart),
    PLAIN(mip_nodealg), PLAIN(mip_numthreads), PLAIN(mip_pseudoinit), PLAIN(mip_restart),
    PLAIN(mip_rootalg), TWO_DIGITS(mip_rounding), PLAIN(mip_selectdir), PLAIN(mip_selectrule),
    PLAIN(mip_zerohalf),
};

#undef TWO_DIGITS
#undef PLAIN
#undef ITEM

// Column widths of the padded label, colon included. With 25, the value of a plain option starts
// in column 26. Padding does not cut a longer label; it only pushes the value to the right.
constexpr int kWideLabel = 25;
constexpr int kRecordLabel = 22;
// printOptionRecord prints mip_numthreads in the narrow field of the general options.
constexpr size_t kMipNumthreadsOffset = offsetof(OBX_context, mip_numthreads);

// The option values a printer reads: a context's fields or a record's members.
struct ValueSource {
  // Needed even when record is set: printLine logs through it and referenceValue reads isMip from
  // it.
  OBX_context *ctx;
  const OptionRecord *record;

  // The record wins when it is present. The result is NULL for an option that the record omits, so
  // callers must test it before reading; from a context it is the address of the field.
  const void *value(const OptionField *f) const {
    if (record) return optionRecordMember(record, f);
    return reinterpret_cast<const char *>(ctx) + f->offset;
  }
  // Reads without a NULL test, so it may be used only for int32_t options that OptionRecord holds
  // too. The four switches read through it, act_lpsolver, gradopt, ms_enable and tuner, all
  // qualify.
  int32_t intValue(size_t offset) const {
    return *static_cast<const int32_t *>(value(findOptionFieldAt(offset)));
  }
};

// These ids pick out the three options whose comparison or listing departs from the general rule.
constexpr int kFeastolAbsId = 1023;
constexpr int kBarInitmuId = 1025;
constexpr int kMsMaxsolvesId = 1034;

// The default that feastol_abs is compared with depends on the problem of the context.
double referenceValue(const ValueSource &src, const OptionField *f) {
  // On a mixed-integer problem a value of 1e-3 is compared with 1e-6, on any other problem with
  // 1e-3. The problem type comes from the context even when the value comes from a record.
  if (f->id == kFeastolAbsId) return src.ctx->isMip ? 1e-6 : 1e-3;
  return f->defaultValue;
}

// The value pointer is read according to f->type, so it must point at a member of exactly that
// type. A string has no default text to compare with: a set pointer counts as different, even when
// the string is empty.
bool differsFromDefault(const ValueSource &src, const OptionField *f, const void *value) {
  switch (f->type) {
    case kParamInt:
      return *static_cast<const int32_t *>(value) != static_cast<int32_t>(f->defaultValue);
    case kParamDouble:
      // bar_initmu's default is negative (automatic): every positive value was chosen.
      if (f->id == kBarInitmuId) return *static_cast<const double *>(value) > 0;
      return doubleDiffersFromDefault(*static_cast<const double *>(value), referenceValue(src, f));
    default: return *static_cast<char *const *>(value) != nullptr;
  }
}

// Listed only when multistart is on (ms_enable 1) or the tuner is on (tuner 1).
constexpr int kMultistartIds[] = {1078, 1035, 1055, 1066, 1034, 1036,
                                  1037, 1051, 1068, 1052, 1054, 1137};
constexpr int kTunerIds[] = {1070, 1071, 1072, 1073, 1074, 1075};
// Listed only while finite differences compute the gradients (gradopt 2 or 3).
constexpr int kFindiffIds[] = {1140, 1141, 1123, 1119};

// The array length is deduced from the argument, so an id can be added to one of the lists without
// changing a count.
template <size_t N>
bool listed(const int (&ids)[N], int id) {
  for (int listedId : ids)
    if (listedId == id) return true;
  return false;
}

// Whether an option is considered at all, from the switches it depends on.
bool considered(const ValueSource &src, const OptionField *f) {
  // Switches are read from the same source as the value. A record with ms_enable 1 therefore lists
  // its multistart options even while the context has ms_enable 0.
  const int32_t lpsolver = src.intValue(offsetof(OBX_context, act_lpsolver));
  if (f->id == 1048) return lpsolver == 2;  // cplexlibname
  if (f->id == 1069) return lpsolver == 3;  // xpresslibname
  if (listed(kFindiffIds, f->id)) {
    const int32_t gradopt = src.intValue(offsetof(OBX_context, gradopt));
    return gradopt == 2 || gradopt == 3;
  }
  if (listed(kMultistartIds, f->id)) return src.intValue(offsetof(OBX_context, ms_enable)) == 1;
  if (listed(kTunerIds, f->id)) return src.intValue(offsetof(OBX_context, tuner)) == 1;
  // An option tied to no switch is always considered; whether it is printed then rests on its
  // value.
  return true;
}

// The width is the full label column in every case; the narrowing for kTwoDigits happens inside.
// The value must be non-NULL, and for a string option so must the pointer it holds.
void printLine(OBX_context *ctx, const OptionField *f, const void *value, const char *label,
               bool colon, int width, int32_t style) {
  char text[64];
  snprintf(text, sizeof text, "%s%s", label, colon ? ":" : "");
  switch (f->type) {
    case kParamInt:
      // One column is taken from the label and given to the number, so units line up with plain
      // options. At width 25, a 3 is padded to 24 columns plus " 3" and lands in column 26, where
      // "%d" would put it; a -1 has its minus sign in column 25 and its digit in column 26.
      if (style & kTwoDigits)
        logPrintf(ctx, "%-*s%2d\n", width - 1, text, *static_cast<const int32_t *>(value));
      else
        logPrintf(ctx, "%-*s%d\n", width, text, *static_cast<const int32_t *>(value));
      break;
    case kParamDouble:
      if (style & kFixed5)
        logPrintf(ctx, "%-*s%.5f\n", width, text, *static_cast<const double *>(value));
      else
        logPrintf(ctx, "%-*s%g\n", width, text, *static_cast<const double *>(value));
      break;
    default: logPrintf(ctx, "%-*s%s\n", width, text, *static_cast<char *const *>(value)); break;
  }
}

// The tests run from cheap and structural to value-dependent: style, presence in the source,
// switches, then the default. Entries are printed in table order, with no sorting.
template <size_t N>
void printItems(const ValueSource &src, const PrintItem (&items)[N], int width) {
  const bool record = src.record != nullptr;
  for (const PrintItem &item : items) {
    if (record && (item.style & kNotInRecord)) continue;
    const OptionField *f = findOptionFieldAt(item.offset);
    const void *value = src.value(f);
    // The NULL test has to come before differsFromDefault, which reads through the pointer. It is
    // what drops infeastol_iters from a record listing, since that entry carries no kNotInRecord
    // although OptionRecord omits it.
    if (value == nullptr || !considered(src, f)) continue;
    // ms_maxsolves is listed whenever multistart is on.
    const bool always = f->id == kMsMaxsolvesId;
    // The exception for ms_maxsolves lifts only this test. It has already passed considered, so
    // with ms_enable other than 1 it is not printed.
    if (!always && !differsFromDefault(src, f, value)) continue;
    const char *label = !record && item.label ? item.label : item.name;
    // A record listing puts a colon after every label and uses the field name, so kNoColon and the
    // label of an entry act only on context listings.
    const bool colon = record || !(item.style & kNoColon);
    // In a record listing the MIP table is printed at width 25, but this one entry at 22, so its
    // value starts three columns further left than its neighbours'.
    const int itemWidth = record && item.offset == kMipNumthreadsOffset ? kRecordLabel : width;
    printLine(src.ctx, f, value, label, colon, itemWidth, item.style);
  }
}

}  // namespace

// Covers the general table only; the mip_ options have their own call, so a caller decides whether
// to list them.
void printNonDefaultOptions(OBX_context *ctx) {
  printItems(ValueSource{ctx, nullptr}, generalItems, kWideLabel);
}

void printNonDefaultMipOptions(OBX_context *ctx) {
  printItems(ValueSource{ctx, nullptr}, mipItems, kWideLabel);
}

// Prints the general options first, then the MIP ones, in two different label widths. The context
// supplies the log and the problem type, while each value and switch comes from the record.
void printOptionRecord(OBX_context *ctx, const OptionRecord *record) {
  const ValueSource src{ctx, record};
  printItems(src, generalItems, kRecordLabel);
  printItems(src, recordMipItems, kWideLabel);
}
