// Subjects and notes of the options reference page.
#include "options/option_reference_notes.h"

#include <string.h>

// Sorts options into the chapters of the reference page and supplies extra text for some of them.
// optionSubjectOf maps an option name to an index into this array by testing whole names and
// prefixes; optionsReferenceMarkdown groups the options by that index and prints title and summary
// in array order. optionReferenceNote then gives the text that is appended to an option's own
// section. The order of this array must match the Subject enum, because the index is the only link
// between the two.
const OptionSubject optionSubjects[] = {
    {"Algorithm and problem", "which algorithm runs and what it may assume about the model"},
    {"Termination", "tolerances and limits that end a continuous solve"},
    {"Derivatives", "exact, finite-difference and quasi-Newton derivatives, derivative checks"},
    {"Interior point (barrier)", "the barrier algorithms (`algorithm` 1 and 2)"},
    {"Active set and SQP", "the active-set algorithms (`algorithm` 3 and 4) and their LP engines"},
    {"Linear algebra", "linear solvers, BLAS and processor branch"},
    {"Presolve", "reductions before the solve"},
    {"Mixed integer", "branch and bound, cuts, heuristics and their limits"},
    {"Multistart", "several start points (`ms_enable`)"},
    {"Multiple algorithms", "several algorithms at once (`algorithm` 5)"},
    {"Tuner", "searching for good option values (`tuner`)"},
    {"Threads", "how many threads each part uses"},
    {"Output", "the log, its destinations and the summary files"},
};
// The page builder sizes its groups with this count and then indexes them with the result of
// optionSubjectOf, so every Subject value must stay below it. With 13 entries the last valid index
// is 12, which is kOutput.
const size_t numOptionSubjects = sizeof(optionSubjects) / sizeof(optionSubjects[0]);

namespace {

// Each value is the position of its entry in optionSubjects: kPresolve is 6 and the seventh entry
// is "Presolve". Inserting a subject in only one of the two places would put options under the
// wrong heading without any compile error.
enum Subject : size_t {
  kGeneral,
  kTermination,
  kDerivatives,
  kBarrier,
  kActiveSet,
  kLinearAlgebra,
  kPresolve,
  kMip,
  kMultistart,
  kMultiAlgorithm,
  kTuner,
  kThreads,
  kOutput,
};

// A name shorter than the prefix is handled too, since strncmp stops at the terminator: "ms" does
// not start with "ms_".
bool startsWith(const char *s, const char *prefix) {
  return strncmp(s, prefix, strlen(prefix)) == 0;
}

// The list must end with nullptr, as that is the only thing that stops the loop. Names are
// compared whole and with regard to case.
bool oneOf(const char *s, const char *const *names) {
  for (; *names != nullptr; names++)
    if (strcmp(s, *names) == 0) return true;
  return false;
}

// Whole names, so the limits of single parts stay with their part: "ms_maxtime_cpu" does not match
// "maxtime_cpu" and goes on to the multistart test. Spellings with and without the underscore are
// listed separately.
const char *const kTerminationNames[] = {
    "opttol", "opttol_abs", "opttolabs", "feastol", "feastol_abs", "feastolabs", "infeastol",
    "infeastol_iters", "xtol", "xtol_iters", "ftol", "ftol_iters", "fstopval", "objrange", "maxit",
    "maxtime_cpu", "maxtimecpu", "maxtime_real", "maxfevals", nullptr};
const char *const kDerivativeNames[] = {"gradopt", "hessopt", "lmsize", "bfgs_scaling",
                                        "hessian_no_f", "eval_fcga", nullptr};
// Options that belong with the barrier algorithms but carry neither the bar_ nor the cg_ prefix.
const char *const kBarrierNames[] = {"linesearch", "linesearch_maxtrials", "soc", "initpenalty",
                                     "ncvx_qcqp_init", nullptr};
const char *const kActiveSetNames[] = {"delta", "simplex_maxit", "cplexlibname", "xpresslibname",
                                       nullptr};
// blas_numthreads is not needed here, because the thread test at the top of optionSubjectOf takes
// it first.
const char *const kLinearAlgebraNames[] = {"blasoption", "blasoptionlib", "cpuplatform", nullptr};
// The prefix test for output uses "out_" with the underscore, so outlev, outdir and similar names
// would miss it and have to be listed.
const char *const kOutputNames[] = {"outlev", "outmode", "outdir", "outname", "outappend",
                                    "newpoint", "debug", nullptr};

}  // namespace

// The first matching test wins, so the order of the tests is part of the result. The name must be
// non-NULL and in the lower-case spelling used by the option fields.
size_t optionSubjectOf(const char *name) {
  // Has to come first: mip_numthreads, ms_numthreads, linsolver_numthreads and findiff_numthreads
  // would otherwise be claimed by the prefix tests further down.
  if (strstr(name, "numthreads") != nullptr || strcmp(name, "concurrent_evals") == 0 ||
      startsWith(name, "par_"))
    return kThreads;
  if (oneOf(name, kTerminationNames)) return kTermination;
  // "derivcheck" has no trailing underscore so that the option derivcheck itself is matched along
  // with derivcheck_type and the others; "linsolver", "presolve" and "tuner" below work the same
  // way.
  if (oneOf(name, kDerivativeNames) || startsWith(name, "derivcheck") ||
      startsWith(name, "findiff_"))
    return kDerivatives;
  if (startsWith(name, "bar_") || startsWith(name, "cg_") || oneOf(name, kBarrierNames))
    return kBarrier;
  if (startsWith(name, "act_") || oneOf(name, kActiveSetNames)) return kActiveSet;
  if (startsWith(name, "linsolver") || oneOf(name, kLinearAlgebraNames)) return kLinearAlgebra;
  // Two prefixes are needed, as "presolve_level" does not start with "pre_" and
  // "pre_redundancylevel" does not start with "presolve".
  if (startsWith(name, "presolve") || startsWith(name, "pre_")) return kPresolve;
  if (startsWith(name, "mip_")) return kMip;
  if (startsWith(name, "ms_")) return kMultistart;
  if (startsWith(name, "ma_")) return kMultiAlgorithm;
  if (startsWith(name, "tuner")) return kTuner;
  if (startsWith(name, "out_") || oneOf(name, kOutputNames)) return kOutput;
  // The catch-all for names such as algorithm, scale or convex. A new option that fits no prefix
  // or list also lands here silently, so it needs an entry above if it belongs elsewhere.
  return kGeneral;
}

namespace {

// The name must equal the OptionField name exactly, or the text is never found. The text is
// Markdown and goes into the page as it stands: a blank line must separate a paragraph from a
// list, while the line breaks around the whole note are added by optionSection.
struct Note {
  const char *name;
  const char *text;
};

// Options without catalogue text, values in range the catalogue does not list, and values that
// name platform pieces this build serves otherwise.
const Note kNotes[] = {
    {"presolve_dbg",
     "Presolve debugging output. With 2, the problem definition is printed when presolve ends; "
     "0 and 1 print nothing more. Also named `presolve_debug`."},
    {"linsolver_inexact",
     "With `linsolver` 6 only: 1 factors the augmented system together with each solve and skips "
     "the iterative refinement of its solutions. With any other linear solver it is not active "
     "(a warning says so). Set by id or in an options file; the by-name integer calls do not "
     "know it."},
    {"linsolver_inexacttol",
     "The relative tolerance handed to the inexact mode of `linsolver_inexact`. In this build, "
     "where MUMPS serves `linsolver` 6, it has no effect on the solves."},
    {"simplex_maxit",
     "Iteration limit of each LP solve of the active-set algorithms (the LP engine's simplex "
     "iterations); 0 lets the algorithm choose. The mixed-integer search sets it for its strong "
     "branching solves."},
    {"mip_skipfactor",
     "How often the cut separators run at the nodes of the branch and bound: a separator runs, "
     "then is skipped for this many nodes. -1 adapts the interval to how far the node's point is "
     "from the cut pool and how many integers are fractional. Set by id or in an options file "
     "only."},
    {"mip_maxsepcons",
     "The largest number of constraint rows the cut separators read from the relaxation, the rows "
     "nearest to a bound at the point first; rows beyond it take no part in separation. Set by id "
     "or in an options file only."},
    {"pre_redundancylevel",
     "How hard presolve looks for redundant linear rows: rows are grouped by the columns they "
     "share, and parallel or dominated rows of a group are removed. Continuous problems with full "
     "presolve (`presolve_level` 2) only.\n\n"
     "- `0` (`none`): no search\n"
     "- `1` (`soft`): parallel rows in small groups\n"
     "- `2` (`medium`): as 1, and dominated rows\n"
     "- `3` (`aggressive`): larger groups and longer signatures, more rows compared"},
    {"pre_improvecoefficients",
     "Whether presolve improves the coefficients of linear rows. Continuous problems with full "
     "presolve (`presolve_level` 2) only.\n\n"
     "- `0` (`off`): no\n"
     "- `1` (`on`): yes"},
    {"out_jsoninfo",
     "Whether to write a JSON summary of each solve to \"ombrix_solve.json\" in the current "
     "folder, or to the file `out_jsonname` names.\n\n"
     "- `0` (`no`): no summary\n"
     "- `1` (`yes`): write the summary"},
    {"out_jsonname",
     "The file name of the JSON summary that `out_jsoninfo` 1 writes (default "
     "\"ombrix_solve.json\")."},
    {"bar_feasible",
     "- `4`: like 1, softer: once a feasible point is met the switch to the feasibility phase is "
     "off, and the penalty of the merit function rises whenever an iterate would leave the "
     "feasible region."},
    {"blasoption",
     "In this build: `1` is served by the 64-bit OpenBLAS linked into the library; `3` by the "
     "64-bit BLIS linked into it; `2` loads the library `blasoptionlib` names; `4` (the Apple "
     "Accelerate framework) is not available on Linux: a warning says so and 1 is used."},
    {"bar_penaltycons", "- `1`: as 0, no constraints are penalized."},
    {"bar_switchrule", "- `1`: as 0, switching is disabled."},
    {"cpuplatform",
     "- `0`: the branch the processor reports, without the adjustment that -1 makes on AMD "
     "processors.\n\n"
     "In this build the choice is reported (the CSV summary and the log) and does not change the "
     "results."},
    {"presolve_level", "- `0`: as 1, basic reductions only."},
    {"bar_linsys_storage", "- `0`: as 2, normal storage."},
    {"mip_method",
     "- `4`: the serial branch and bound, one node at a time on one thread, with its own node "
     "log."},
    {"mip_branchrule",
     "Values 4 to 8 are the dive choices that the heuristics' sub-searches use; they can be set by "
     "hand:\n\n"
     "- `4`: branch guided by the node's relaxation point\n"
     "- `5`: vector-length branching: objective change per row the variable appears in (parallel "
     "search only)\n"
     "- `6`: branching on the rows' normalized coefficients that limit each direction (parallel "
     "search only)\n"
     "- `7`: branch guided by the guide point of the dive (the node's point when there is none)\n"
     "- `8`: a line search towards the guide point (the node's point when there is none)"},
    {"mip_outlevel",
     "- `3`: as 2, and the root relaxation's own log is printed (with `mip_outsub` 0)."},
    {"mip_rounding",
     "- `1`: round, and solve the subproblem with the rounded integers fixed without accepting the "
     "rounded point itself; the serial search does so only when the rounded point nearly "
     "satisfies the rows (as 3)."},
    {"mip_terminate",
     "- `2`: dive mode, used by the serial search's diving heuristic: the search stops with the "
     "node-limit codes when the node count reaches twice the count at which the first node was "
     "found infeasible or integral."},
    {"mip_heuristic",
     "Every value, 1 included, is kept for old options files only: the heuristics are chosen by "
     "`mip_heuristic_strategy` and the `mip_heuristic_*` options whatever its value."},
    {"mip_numthreads",
     "The automatic count (0) was measured on generated market-split and knapsack models of 12 to "
     "30 binaries (least of three runs, load average 10 to 16 on 16 cores): up to 20 integers "
     "one thread was never slower than 2 or 4 beyond noise; above 20 the gain depends on when the "
     "incumbent appears, from 7.8 times faster at 4 threads (a 30-binary market split) to 3 times "
     "slower (a 24-binary knapsack of a few milliseconds). Answers and node counts repeat exactly "
     "at each count; the node count grows with the count of threads, since each time stamp "
     "releases twice as many tasks as there are threads (bench/README.md)."},
    {"linsolver",
     "In this build `6` (PARDISO), `7` (MA97) and `8` (MA86) are served by one interface to the "
     "sequential MUMPS solver (symmetric indefinite), with the same inertia reports."},
};

}  // namespace

// Scans kNotes from the start, so only the first of two entries with the same name would be used.
// The result points at a string literal, which stays valid for the whole run and must not be
// freed.
const char *optionReferenceNote(const char *name) {
  for (const Note &n : kNotes)
    if (strcmp(n.name, name) == 0) return n.text;
  // Having no note is normal; optionSection tests for NULL and leaves the paragraph out.
  return nullptr;
}
