// The options file writer: every option with its documentation comment ahead of its setting,
// in a form the reader reads back.
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include "core/lifecycle.h"
#include "core/log.h"
#include "options/option_fields.h"
#include "options/option_names.h"
#include "options/option_values.h"
#include "options/param_file.h"
#include "options/param_table.h"

namespace {

// Options are listed by their offset in the context rather than by name text or id, so a
// misspelled field fails to compile. OBX_save_param_filep turns each offset back into a field
// description with findOptionFieldAt and does not test the result, so a field added to the list
// must also be known there.
#define W(field) offsetof(OBX_context, field)

// Writing order. The four library and file names without documentation of their own follow
// the options they belong with (blasoption, convex, tuner, tuner_terminate).
const size_t writtenOptions[] = {
    W(algorithm), W(act_lpalg), W(act_lpdumpmps), W(act_lpfeastol), W(act_lppenalty),
    W(act_lppresolve), W(act_lpsolver), W(act_parametric), W(act_qpalg), W(act_qppenalty),
    W(bar_conic_enable), W(bar_directinterval), W(bar_feasible), W(bar_feasmodetol),
    W(bar_initmu), W(bar_initpi_mpec), W(bar_initpt), W(bar_initshifttol), W(bar_linsys),
    W(bar_linsys_storage), W(bar_maxcorrectors), W(bar_maxcrossit), W(bar_maxrefactor),
    W(bar_mpec_heuristic), W(bar_murule), W(bar_penaltycons), W(bar_penaltyrule),
    W(bar_refinement), W(bar_relaxcons), W(bar_slackboundpush), W(bar_switchobj),
    W(bar_switchrule), W(bar_watchdog), W(bfgs_scaling), W(blas_numthreads), W(blasoption),
    W(blasoptionlib), W(bndrange), W(cg_maxit), W(cg_pmem), W(cg_precond), W(cg_stoptol),
    W(concurrent_evals), W(conic_numthreads), W(convex), W(cplexlibname), W(cpuplatform),
    W(datacheck), W(debug), W(delta), W(derivcheck), W(derivcheck_terminate), W(derivcheck_tol),
    W(derivcheck_type), W(eval_fcga), W(feastol), W(feastol_abs), W(findiff_estnoise),
    W(findiff_numthreads), W(findiff_relstepsize), W(findiff_terminate), W(fstopval), W(ftol),
    W(ftol_iters), W(gradopt), W(hessian_no_f), W(hessopt), W(honorbnds), W(infeastol),
    W(infeastol_iters), W(initpenalty), W(linesearch), W(linesearch_maxtrials), W(linsolver),
    W(linsolver_maxitref), W(linsolver_numthreads), W(linsolver_ooc), W(linsolver_pivottol),
    W(lmsize), W(ma_maxtime_cpu), W(ma_maxtime_real), W(ma_outsub), W(ma_terminate),
    W(maxfevals), W(maxit), W(maxtime_cpu), W(maxtime_real), W(mip_branchrule), W(mip_clique),
    W(mip_cutfactor), W(mip_cutoff), W(mip_cutting_plane), W(mip_debug), W(mip_gub_branch),
    W(mip_heuristic), W(mip_heuristic_diving), W(mip_heuristic_feaspump), W(mip_heuristic_lns),
    W(mip_heuristic_maxit), W(mip_heuristic_misqp), W(mip_heuristic_mpec),
    W(mip_heuristic_strategy), W(mip_heuristic_terminate), W(mip_implications),
    W(mip_integer_tol), W(mip_intvar_strategy), W(mip_knapsack), W(mip_liftproject),
    W(mip_lpalg), W(mip_maxnodes), W(mip_maxsolves), W(mip_maxtime_cpu), W(mip_maxtime_real),
    W(mip_method), W(mip_mir), W(mip_multistart), W(mip_nodealg), W(mip_numthreads),
    W(mip_opt_gap_abs), W(mip_opt_gap_rel), W(mip_outinterval), W(mip_outlevel), W(mip_outsub),
    W(mip_pseudoinit), W(mip_relaxable), W(mip_restart), W(mip_rootalg), W(mip_rounding),
    W(mip_selectdir), W(mip_selectrule), W(mip_strong_candlim), W(mip_strong_level),
    W(mip_strong_maxit), W(mip_terminate), W(mip_zerohalf), W(ms_deterministic), W(ms_enable),
    W(ms_maxbndrange), W(ms_maxsolves), W(ms_maxtime_cpu), W(ms_maxtime_real),
    W(ms_num_to_save), W(ms_numthreads), W(ms_outsub), W(ms_savetol), W(ms_seed),
    W(ms_startptrange), W(ms_terminate), W(ncvx_qcqp_init), W(newpoint), W(numthreads),
    W(objrange), W(opttol), W(opttol_abs), W(out_csvinfo), W(out_csvname), W(out_hints),
    W(outappend), W(outdir), W(outlev), W(outmode), W(outname), W(presolve), W(presolve_initpt),
    W(presolve_level), W(presolve_passes), W(presolve_tol), W(presolveop_tighten), W(restarts),
    W(restarts_maxit), W(scale), W(soc), W(strat_warm_start), W(tuner), W(tuner_optionsfile),
    W(tuner_maxtime_cpu), W(tuner_maxtime_real), W(tuner_outsub), W(tuner_terminate),
    W(xpresslibname), W(xtol), W(xtol_iters),
};

#undef W

// Values written by name lie in this range of the reader's names; others as numbers.
struct NamedRange {
  // Option id, compared with the id of the field being written.
  int32_t id;
  // Lowest option value written by name. It is a value, not an index into the names; intValueText
  // subtracts the option's first value later.
  int32_t low;
  // Highest option value written by name, itself included.
  int32_t high;
};
// Replaces the full extent of the names for these options. For example, act_qpalg 5 lies above 3
// and is written as "5", and mip_outlevel 3 is written as "3" because the parser does not know the
// name "root". An option without a row here uses its whole list.
const NamedRange namedRanges[] = {
    {1008, 0, 6} /* hessopt */,        {1092, 0, 3} /* act_qpalg */,
    {2019, 0, 3} /* mip_lpalg */,      {2001, 0, 3} /* mip_method */,
    {2002, 0, 2} /* mip_branchrule */, {2010, 0, 2} /* mip_outlevel */,
    {1080, 0, 1} /* derivcheck */,     {2043, 0, kMipCuttingPlaneMax} /* mip_cutting_plane */,
    {1057, 0, 8} /* linsolver */,
};

// Written as numbers with "%2d".
constexpr int kTwoDigitIds[] = {1013 /* cg_maxit */,   1100 /* restarts */,
                                1126 /* bar_linsys */, 1120 /* cpuplatform */,
                                1127 /* presolve_initpt */, 1122 /* presolve_level */};

// Names without documentation of their own: a comment line and the setting, written when set.
struct PlainString {
  // Id of a string option that writeOption handles before the general path.
  int32_t id;
  // A printf format with exactly one %s for the value. It brings its own leading blank line,
  // comment line and final newline, since nothing else is written for these options.
  const char *block;
};
const PlainString plainStrings[] = {
    {1045, "\n# Location of the dynamic BLAS/LAPACK library.\nblasoptionlib  %s\n"},
    {1048, "\n# Location of the CPLEX library used as the LP solver.\ncplexlibname %s\n"},
    {1071, "\n# Location of the Tuner options file.\ntuner_optionsfile %s\n"},
    {1069, "\n# Location of the XPRESS library used as the LP solver.\nxpresslibname %s\n"},
};

// The line written in place of an unset output name.
const char *unsetNameLine(int32_t id) {
  // The lines begin with "#", so the reader skips them and the name stays unset on reading back.
  // Other ids give NULL, which fputs in writeOption cannot take: a new string option that may be
  // unset needs a case here or a row in plainStrings.
  switch (id) {
    case 1047: return "#outdir       .\n";
    case 1105: return "#outname      .\n";
    case 1106: return "#out_csvname  .\n";
    default: return nullptr;
  }
}

// Prefers the name of the value and falls back to the number when the option has no names, the
// value is outside the named range or its entry is "".
void intValueText(const OptionField *f, int32_t value, char *text, size_t size) {
  const IntOptionSyntax *s = findIntOptionSyntax(f->name);
  if (s && s->values) {
    int32_t low = s->first;
    // With first 0 and three names, the values 0 to 2 have entries.
    int32_t high = s->first + s->numValues - 1;
    for (const NamedRange &r : namedRanges)
      if (r.id == f->id) low = r.low, high = r.high;
    // The range test must come first, because it keeps the index within the list. A row in
    // namedRanges therefore has to stay inside the names of its option.
    if (value >= low && value <= high && s->values[value - s->first][0] != '\0') {
      snprintf(text, size, "%s", s->values[value - s->first]);
      return;
    }
  }
  bool twoDigits = false;
  // Pads to two characters, so 1 becomes " 1" and lines up with "-1". The reader skips the extra
  // blank.
  for (int id : kTwoDigitIds) twoDigits = twoDigits || id == f->id;
  snprintf(text, size, twoDigits ? "%2d" : "%d", value);
}

// "%g", or the fewest further significant digits that read back as the same value.
void doubleValueText(double value, char *text, size_t size) {
  // Six significant digits is what "%g" prints, so ordinary settings such as 0.1 or 1e-06 keep
  // their short form.
  constexpr int kDefaultDigits = 6;
  // Seventeen significant digits identify any IEEE double, so the loop finds an exact text for
  // every finite value by then.
  constexpr int kRoundTripDigits = 17;
  for (int digits = kDefaultDigits; digits <= kRoundTripDigits; digits++) {
    snprintf(text, size, "%.*g", digits, value);
    // One third fails at 6 digits and passes at 16, as 0.3333333333333333. A NaN equals nothing,
    // so the loop runs out and leaves its last text.
    if (strtod(text, nullptr) == value) return;
  }
}

void writeOption(OBX_context *ctx, FILE *file, const OptionField *f) {
  for (const PlainString &p : plainStrings) {
    if (p.id != f->id) continue;
    if (const char *value = *optionStringField(ctx, f)) fprintf(file, p.block, value);
    // Returns even when the value is unset, so such an option leaves no trace in the file, not
    // even its comment.
    return;
  }
  fputc('\n', file);
  const ParamTableRow *row = findParamRow(f->id);
  // fputs adds nothing, so the documentation text must carry its own "#" marks and end in a
  // newline; otherwise the setting below would join the comment.
  if (row && row->doc) fputs(row->doc, file);
  char text[64];
  switch (f->type) {
    case kParamInt: intValueText(f, *optionIntField(ctx, f), text, sizeof text); break;
    case kParamDouble: doubleValueText(*optionDoubleField(ctx, f), text, sizeof text); break;
    default:
      if (const char *value = *optionStringField(ctx, f))
        fprintf(file, "%-13s %s\n", f->name, value);
      else
        fputs(unsetNameLine(f->id), file);
      // The string case has written its whole line already and must not reach the shared print
      // below, where text is still unset.
      return;
  }
  // The width pads short names to 13 characters and never cuts long ones; the blank after it keeps
  // name and value apart as two tokens.
  fprintf(file, "%-13s %s\n", f->name, text);
}

}  // namespace

int OBX_save_param_filep(OBX_context *ctx, FILE *file) {
  if (checkContextPointer(ctx, 0, "OBX_save_param_filep")) return OBX_RC_BAD_CONTEXT;
  // Length passed for the release text; the buffer has one more byte for the NUL.
  constexpr int kReleaseLength = 14;
  char release[kReleaseLength + 1];
  OBX_get_release(kReleaseLength, release);
  fprintf(file, "\n# %s Options file\n", release);
  for (size_t offset : writtenOptions) writeOption(ctx, file, findOptionFieldAt(offset));
  fputc('\n', file);
  return 0;
}

extern "C" int OBX_save_param_file(OBX_context *ctx, const char *filename) {
  if (checkContextPointer(ctx, 0, "OBX_save_param_file")) return OBX_RC_BAD_CONTEXT;
  // Mode "w" empties an existing file at once. A NULL name skips fopen and takes the same path as
  // a failed open.
  FileHandle file(filename ? fopen(filename, "w") : nullptr);
  if (!file) {
    logPrintf(ctx, "WARNING: Ombrix could not open file '%s' for output.\n",
              filename ? filename : "");
    return OBX_RC_FILE_ERROR;
  }
  // The handle closes the file on return, after the last option is written.
  return OBX_save_param_filep(ctx, file.get());
}
