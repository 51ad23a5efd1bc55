// The option fields table and the reset of options to their defaults.
#include "options/option_fields.h"

#include <float.h>

#include <algorithm>
#include <vector>

#include "core/context_lock.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/vector.h"

// Describes the user options of a context in one table and builds lookup and reset on it. A row
// ties an id and a name to a type, a default and the byte offset of a field in OBX_context, so the
// same table serves every context. Lookups by id go through an index made once from the table,
// while lookups by offset walk the rows. The reset also walks the rows, writing defaults straight
// into the fields, and its public entry point first checks the context and takes its lock.
#define OPT(field) offsetof(OBX_context, field)

// The columns are id, name, type, offset, numeric default and the kept-on-reset flag. Defaults are
// held as one numeric type and converted when an integer field is written; text rows carry 0
// because their default is no text at all. The type must match the real type of the field, since
// it decides how the memory at the offset is read and written. Rows are not sorted by id: 999 and
// 1053 come after 4009, so a search must not rely on order. Row 999 has a null name, which code
// comparing names has to expect.
const OptionField optionFields[] = {
    {1001, "newpoint", kParamInt, OPT(newpoint), 0, 0},
    {1002, "honorbnds", kParamInt, OPT(honorbnds), -1, 0},
    {1003, "algorithm", kParamInt, OPT(algorithm), 0, 0},
    {1004, "bar_murule", kParamInt, OPT(bar_murule), 0, 0},
    {1006, "bar_feasible", kParamInt, OPT(bar_feasible), 0, 0},
    {1007, "gradopt", kParamInt, OPT(gradopt), 1, 0},
    {1008, "hessopt", kParamInt, OPT(hessopt), 0, 0},
    {1009, "bar_initpt", kParamInt, OPT(bar_initpt), 0, 0},
    {1012, "act_lpsolver", kParamInt, OPT(act_lpsolver), 1, 0},
    {1013, "cg_maxit", kParamInt, OPT(cg_maxit), -1, 0},
    {1014, "maxit", kParamInt, OPT(maxit), 0, 0},
    {1015, "outlev", kParamInt, OPT(outlev), 2, 0},
    {1016, "outmode", kParamInt, OPT(outmode), 0, 0},
    {1017, "scale", kParamInt, OPT(scale), 1, 0},
    {1019, "soc", kParamInt, OPT(soc), 1, 0},
    {1020, "delta", kParamDouble, OPT(delta), 1, 0},
    {1021, "bar_feasmodetol", kParamDouble, OPT(bar_feasmodetol), 0.0001, 0},
    {1022, "feastol", kParamDouble, OPT(feastol), 1e-6, 0},
    {1023, "feastol_abs", kParamDouble, OPT(feastol_abs), 0.001, 0},
    {1024, "maxtime_cpu", kParamDouble, OPT(maxtime_cpu), 1e8, 0},
    {1025, "bar_initmu", kParamDouble, OPT(bar_initmu), -1, 0},
    {1026, "objrange", kParamDouble, OPT(objrange), 1e20, 0},
    {1027, "opttol", kParamDouble, OPT(opttol), 1e-6, 0},
    {1028, "opttol_abs", kParamDouble, OPT(opttol_abs), 0.001, 0},
    {1029, "linsolver_pivottol", kParamDouble, OPT(linsolver_pivottol), 1e-8, 0},
    {1030, "xtol", kParamDouble, OPT(xtol), 1e-12, 0},
    {1031, "debug", kParamInt, OPT(debug), 0, 0},
    {1033, "ms_enable", kParamInt, OPT(ms_enable), 0, 0},
    {1034, "ms_maxsolves", kParamInt, OPT(ms_maxsolves), 0, 0},
    {1035, "ms_maxbndrange", kParamDouble, OPT(ms_maxbndrange), 1000, 0},
    {1036, "ms_maxtime_cpu", kParamDouble, OPT(ms_maxtime_cpu), 1e8, 0},
    {1037, "ms_maxtime_real", kParamDouble, OPT(ms_maxtime_real), 1e8, 0},
    {1038, "lmsize", kParamInt, OPT(lmsize), 10, 0},
    {1039, "bar_maxcrossit", kParamInt, OPT(bar_maxcrossit), 0, 0},
    {1040, "maxtime_real", kParamDouble, OPT(maxtime_real), 1e8, 0},
    {1041, "cg_precond", kParamInt, OPT(cg_precond), 0, 0},
    {1042, "blasoption", kParamInt, OPT(blasoption), 1, 0},
    {1043, "bar_maxrefactor", kParamInt, OPT(bar_maxrefactor), -1, 0},
    {1044, "linesearch_maxtrials", kParamInt, OPT(linesearch_maxtrials), 3, 0},
    {1045, "blasoptionlib", kParamString, OPT(blasoptionlib), 0, 0},
    {1046, "outappend", kParamInt, OPT(outappend), 0, 0},
    {1047, "outdir", kParamString, OPT(outdir), 0, 0},
    {1048, "cplexlibname", kParamString, OPT(cplexlibname), 0, 0},
    {1049, "bar_penaltyrule", kParamInt, OPT(bar_penaltyrule), 0, 0},
    {1050, "bar_penaltycons", kParamInt, OPT(bar_penaltycons), -1, 0},
    {1051, "ms_num_to_save", kParamInt, OPT(ms_num_to_save), 0, 0},
    {1052, "ms_savetol", kParamDouble, OPT(ms_savetol), 1e-6, 0},
    {1054, "ms_terminate", kParamInt, OPT(ms_terminate), 0, 0},
    {1055, "ms_startptrange", kParamDouble, OPT(ms_startptrange), 1e20, 0},
    {1056, "infeastol", kParamDouble, OPT(infeastol), 1e-8, 0},
    {1057, "linsolver", kParamInt, OPT(linsolver), 0, 0},
    {1058, "bar_directinterval", kParamInt, OPT(bar_directinterval), -1, 0},
    {1059, "presolve", kParamInt, OPT(presolve), 1, 0},
    {1060, "presolve_tol", kParamDouble, OPT(presolve_tol), 1e-6, 0},
    {1061, "bar_switchrule", kParamInt, OPT(bar_switchrule), -1, 0},
    {1062, "hessian_no_f", kParamInt, OPT(hessian_no_f), 0, 0},
    {1063, "ma_terminate", kParamInt, OPT(ma_terminate), 1, 0},
    {1064, "ma_maxtime_cpu", kParamDouble, OPT(ma_maxtime_cpu), 1e8, 0},
    {1065, "ma_maxtime_real", kParamDouble, OPT(ma_maxtime_real), 1e8, 0},
    {1066, "ms_seed", kParamInt, OPT(ms_seed), 0, 0},
    {1067, "ma_outsub", kParamInt, OPT(ma_outsub), 0, 0},
    {1068, "ms_outsub", kParamInt, OPT(ms_outsub), 0, 0},
    {1069, "xpresslibname", kParamString, OPT(xpresslibname), 0, 0},
    {1070, "tuner", kParamInt, OPT(tuner), 0, 0},
    {1071, "tuner_optionsfile", kParamString, OPT(tuner_optionsfile), 0, 0},
    {1072, "tuner_maxtime_cpu", kParamDouble, OPT(tuner_maxtime_cpu), 1e8, 0},
    {1073, "tuner_maxtime_real", kParamDouble, OPT(tuner_maxtime_real), 1e8, 0},
    {1074, "tuner_outsub", kParamInt, OPT(tuner_outsub), 0, 0},
    {1075, "tuner_terminate", kParamInt, OPT(tuner_terminate), 0, 0},
    {1076, "linsolver_ooc", kParamInt, OPT(linsolver_ooc), 0, 0},
    {1077, "bar_relaxcons", kParamInt, OPT(bar_relaxcons), 2, 0},
    {1078, "ms_deterministic", kParamInt, OPT(ms_deterministic), 1, 0},
    {1079, "bar_refinement", kParamInt, OPT(bar_refinement), 0, 0},
    {1080, "derivcheck", kParamInt, OPT(derivcheck), 0, 0},
    {1081, "derivcheck_type", kParamInt, OPT(derivcheck_type), 1, 0},
    {1082, "derivcheck_tol", kParamDouble, OPT(derivcheck_tol), 1e-6, 0},
    {1085, "maxfevals", kParamInt, OPT(maxfevals), -1, 0},
    {1086, "fstopval", kParamDouble, OPT(fstopval), DBL_MAX, 0},
    {1087, "datacheck", kParamInt, OPT(datacheck), 1, 0},
    {1088, "derivcheck_terminate", kParamInt, OPT(derivcheck_terminate), 1, 0},
    {1089, "bar_watchdog", kParamInt, OPT(bar_watchdog), 0, 0},
    {1090, "ftol", kParamDouble, OPT(ftol), 1e-15, 0},
    {1091, "ftol_iters", kParamInt, OPT(ftol_iters), 5, 0},
    {1092, "act_qpalg", kParamInt, OPT(act_qpalg), 0, 1},
    {1093, "bar_initpi_mpec", kParamDouble, OPT(bar_initpi_mpec), 0, 0},
    {1094, "xtol_iters", kParamInt, OPT(xtol_iters), 0, 0},
    {1095, "linesearch", kParamInt, OPT(linesearch), 0, 0},
    {1096, "out_csvinfo", kParamInt, OPT(out_csvinfo), 0, 0},
    {1097, "initpenalty", kParamDouble, OPT(initpenalty), 10, 0},
    {1098, "act_lpfeastol", kParamDouble, OPT(act_lpfeastol), 1e-8, 0},
    {1099, "cg_stoptol", kParamDouble, OPT(cg_stoptol), 0.01, 0},
    {1100, "restarts", kParamInt, OPT(restarts), -1, 0},
    {1101, "restarts_maxit", kParamInt, OPT(restarts_maxit), 0, 0},
    {1102, "bar_slackboundpush", kParamDouble, OPT(bar_slackboundpush), -1, 0},
    {1103, "cg_pmem", kParamInt, OPT(cg_pmem), 10, 0},
    {1104, "bar_switchobj", kParamInt, OPT(bar_switchobj), 1, 0},
    {1105, "outname", kParamString, OPT(outname), 0, 0},
    {1106, "out_csvname", kParamString, OPT(out_csvname), 0, 0},
    {1107, "act_parametric", kParamInt, OPT(act_parametric), 1, 0},
    {1108, "act_lpdumpmps", kParamInt, OPT(act_lpdumpmps), 0, 0},
    {1109, "act_lpalg", kParamInt, OPT(act_lpalg), 0, 0},
    {1110, "act_lppresolve", kParamInt, OPT(act_lppresolve), 0, 0},
    {1111, "act_lppenalty", kParamInt, OPT(act_lppenalty), 1, 0},
    {1112, "bndrange", kParamDouble, OPT(bndrange), 1e20, 0},
    {1113, "bar_conic_enable", kParamInt, OPT(bar_conic_enable), -1, 0},
    {1114, "convex", kParamInt, OPT(convex), -1, 0},
    {1115, "out_hints", kParamInt, OPT(out_hints), 1, 0},
    {1116, "eval_fcga", kParamInt, OPT(eval_fcga), 0, 0},
    {1117, "bar_maxcorrectors", kParamInt, OPT(bar_maxcorrectors), -1, 0},
    {1118, "strat_warm_start", kParamInt, OPT(strat_warm_start), 0, 0},
    {1119, "findiff_terminate", kParamInt, OPT(findiff_terminate), 1, 0},
    {1120, "cpuplatform", kParamInt, OPT(cpuplatform), -1, 0},
    {1121, "presolve_passes", kParamInt, OPT(presolve_passes), 10, 0},
    {1122, "presolve_level", kParamInt, OPT(presolve_level), -1, 0},
    {1123, "findiff_relstepsize", kParamDouble, OPT(findiff_relstepsize), 0, 0},
    {1124, "infeastol_iters", kParamInt, OPT(infeastol_iters), 50, 0},
    {1125, "presolveop_tighten", kParamInt, OPT(presolveop_tighten), -1, 0},
    {1126, "bar_linsys", kParamInt, OPT(bar_linsys), -1, 0},
    {1127, "presolve_initpt", kParamInt, OPT(presolve_initpt), -1, 0},
    {1128, "act_qppenalty", kParamInt, OPT(act_qppenalty), -1, 0},
    {1129, "bar_linsys_storage", kParamInt, OPT(bar_linsys_storage), -1, 0},
    {1130, "linsolver_maxitref", kParamInt, OPT(linsolver_maxitref), 2, 0},
    {1131, "bfgs_scaling", kParamInt, OPT(bfgs_scaling), 0, 0},
    {1132, "bar_initshifttol", kParamDouble, OPT(bar_initshifttol), 0.0001, 0},
    {1133, "numthreads", kParamInt, OPT(numthreads), -1, 0},
    {1134, "concurrent_evals", kParamInt, OPT(concurrent_evals), 1, 0},
    {1135, "blas_numthreads", kParamInt, OPT(blas_numthreads), 0, 0},
    {1136, "linsolver_numthreads", kParamInt, OPT(linsolver_numthreads), 0, 0},
    {1137, "ms_numthreads", kParamInt, OPT(ms_numthreads), 0, 0},
    {1138, "conic_numthreads", kParamInt, OPT(conic_numthreads), 0, 0},
    {1139, "ncvx_qcqp_init", kParamInt, OPT(ncvx_qcqp_init), -1, 0},
    {1140, "findiff_estnoise", kParamInt, OPT(findiff_estnoise), 0, 0},
    {1141, "findiff_numthreads", kParamInt, OPT(findiff_numthreads), 0, 0},
    {1142, "bar_mpec_heuristic", kParamInt, OPT(bar_mpec_heuristic), 0, 0},
    {2001, "mip_method", kParamInt, OPT(mip_method), 0, 0},
    {2002, "mip_branchrule", kParamInt, OPT(mip_branchrule), 0, 0},
    {2003, "mip_selectrule", kParamInt, OPT(mip_selectrule), 0, 0},
    {2004, "mip_opt_gap_abs", kParamDouble, OPT(mip_opt_gap_abs), 1e-6, 0},
    {2005, "mip_opt_gap_rel", kParamDouble, OPT(mip_opt_gap_rel), 0.0001, 0},
    {2006, "mip_maxtime_cpu", kParamDouble, OPT(mip_maxtime_cpu), 1e8, 0},
    {2007, "mip_maxtime_real", kParamDouble, OPT(mip_maxtime_real), 1e8, 0},
    {2008, "mip_maxsolves", kParamInt, OPT(mip_maxsolves), 0, 0},
    {2009, "mip_integer_tol", kParamDouble, OPT(mip_integer_tol), 1e-8, 0},
    {2010, "mip_outlevel", kParamInt, OPT(mip_outlevel), 2, 0},
    {2011, "mip_outinterval", kParamInt, OPT(mip_outinterval), 0, 0},
    {2012, "mip_outsub", kParamInt, OPT(mip_outsub), 0, 0},
    {2013, "mip_debug", kParamInt, OPT(mip_debug), 0, 0},
    {2014, "mip_implications", kParamInt, OPT(mip_implications), 1, 0},
    {2015, "mip_gub_branch", kParamInt, OPT(mip_gub_branch), 0, 0},
    {2016, "mip_knapsack", kParamInt, OPT(mip_knapsack), 1, 0},
    {2017, "mip_rounding", kParamInt, OPT(mip_rounding), -1, 0},
    {2018, "mip_rootalg", kParamInt, OPT(mip_rootalg), 0, 0},
    {2019, "mip_lpalg", kParamInt, OPT(mip_lpalg), 0, 0},
    {2020, "mip_terminate", kParamInt, OPT(mip_terminate), 0, 0},
    {2021, "mip_maxnodes", kParamInt, OPT(mip_maxnodes), 0, 0},
    {2022, "mip_heuristic", kParamInt, OPT(mip_heuristic), -1, 0},
    {2023, "mip_heuristic_maxit", kParamInt, OPT(mip_heuristic_maxit), 100, 0},
    {2026, "mip_pseudoinit", kParamInt, OPT(mip_pseudoinit), 0, 0},
    {2027, "mip_strong_maxit", kParamInt, OPT(mip_strong_maxit), 1000, 0},
    {2028, "mip_strong_candlim", kParamInt, OPT(mip_strong_candlim), 128, 0},
    {2029, "mip_strong_level", kParamInt, OPT(mip_strong_level), 10, 0},
    {2030, "mip_intvar_strategy", kParamInt, OPT(mip_intvar_strategy), 0, 0},
    {2031, "mip_relaxable", kParamInt, OPT(mip_relaxable), 1, 0},
    {2032, "mip_nodealg", kParamInt, OPT(mip_nodealg), 0, 0},
    {2033, "mip_heuristic_terminate", kParamInt, OPT(mip_heuristic_terminate), 1, 0},
    {2034, "mip_selectdir", kParamInt, OPT(mip_selectdir), 0, 0},
    {2035, "mip_cutfactor", kParamDouble, OPT(mip_cutfactor), 1, 0},
    {2036, "mip_zerohalf", kParamInt, OPT(mip_zerohalf), 0, 0},
    {2037, "mip_mir", kParamInt, OPT(mip_mir), -1, 0},
    {2038, "mip_clique", kParamInt, OPT(mip_clique), 0, 0},
    {2039, "mip_heuristic_strategy", kParamInt, OPT(mip_heuristic_strategy), -1, 0},
    {2040, "mip_heuristic_feaspump", kParamInt, OPT(mip_heuristic_feaspump), -1, 0},
    {2041, "mip_heuristic_mpec", kParamInt, OPT(mip_heuristic_mpec), -1, 0},
    {2042, "mip_heuristic_diving", kParamInt, OPT(mip_heuristic_diving), -1, 0},
    {2043, "mip_cutting_plane", kParamInt, OPT(mip_cutting_plane), 0, 0},
    {2044, "mip_cutoff", kParamDouble, OPT(mip_cutoff), DBL_MAX, 0},
    {2045, "mip_heuristic_lns", kParamInt, OPT(mip_heuristic_lns), -1, 0},
    {2046, "mip_multistart", kParamInt, OPT(mip_multistart), 0, 0},
    {2047, "mip_liftproject", kParamInt, OPT(mip_liftproject), 0, 0},
    {2048, "mip_numthreads", kParamInt, OPT(mip_numthreads), 0, 0},
    {2049, "mip_heuristic_misqp", kParamInt, OPT(mip_heuristic_misqp), -1, 0},
    {2050, "mip_restart", kParamInt, OPT(mip_restart), 1, 0},
    {4006, "pre_redundancylevel", kParamInt, OPT(pre_redundancylevel), 0, 0},
    {4007, "pre_improvecoefficients", kParamInt, OPT(pre_improvecoefficients), 0, 0},
    {4008, "out_jsoninfo", kParamInt, OPT(out_jsoninfo), 0, 0},
    {4009, "out_jsonname", kParamString, OPT(out_jsonname), 0, 0},
    {999, nullptr, kParamInt, OPT(option999), 0, 1},
    {1053, "presolve_dbg", kParamInt, OPT(presolve_dbg), 0, 0},
    {1083, "linsolver_inexact", kParamInt, OPT(linsolver_inexact), 0, 0},
    {1084, "linsolver_inexacttol", kParamDouble, OPT(linsolver_inexacttol), 0.001, 0},
    {4001, "simplex_maxit", kParamInt, OPT(simplex_maxit), 0, 0},
    {4004, "mip_skipfactor", kParamInt, OPT(mip_skipfactor), -1, 0},
    {4005, "mip_maxsepcons", kParamInt, OPT(mip_maxsepcons), 10000, 0},
};
// Derived from the array itself, so a new row is picked up by the loops and by the id index
// without a count to update.
const size_t numOptionFields = sizeof(optionFields) / sizeof(optionFields[0]);

namespace {

// A table from id to the first field of that id, made once from the field list, serves the
// setters' lookups of every sub-context without a walk of the whole list.
struct OptionIdIndex {
  // The smallest id in the table, which owns slot 0 of position; with the rows above it is 999.
  int32_t first = 0;
  // Row number for each id from first to the largest one, or -1 for an id in that range without a
  // row.
  std::vector<int32_t> position;
  // Works in two steps: one pass finds the id range, then the slots are sized from it and filled.
  // The memory grows with the spread of the ids, not with the number of rows, so a new id far from
  // the others makes the table much larger.
  OptionIdIndex() {
    // With no rows position stays empty, every lookup then falls outside it, and row 0 is never
    // read.
    if (numOptionFields == 0) return;
    // Both ends of the range start from a real id, so neither needs an artificial starting value.
    int32_t last = optionFields[0].id;
    first = last;
    for (size_t i = 0; i < numOptionFields; i++) {
      // The whole list is scanned because the extremes are not at its ends: the first row is 1001,
      // while the smallest id, 999, stands near the end.
      first = std::min(first, optionFields[i].id);
      last = std::max(last, optionFields[i].id);
    }
    // The added 1 makes room for both end ids: 999 to 4009 needs 4009 - 999 + 1 = 3011 slots.
    // Filling with -1 marks the gaps, since 0 is a valid row number.
    position.assign(static_cast<size_t>(last - first) + 1, -1);
    // Walking backwards lets the earliest row win if an id occurs twice, because it is written
    // last. The test decrements after comparing, so the unsigned counter visits row 0 and stops
    // without entering the body with a wrapped value.
    for (size_t i = numOptionFields; i-- > 0;)
      position[static_cast<size_t>(optionFields[i].id - first)] = static_cast<int32_t>(i);
  }
};

}  // namespace

// Returns the row of an option id in constant time, or null for an id without one, so callers
// passing ids from outside must test the result. The pointer refers to the static table and must
// not be freed.
const OptionField *findOptionField(int32_t id) {
  // Built on the first call; the language guarantees that concurrent first calls construct it once
  // and wait for it. Later calls only read it, so they need no lock.
  static const OptionIdIndex index;
  // The second ids of the thread options share the fields of the first ones: 3001 becomes 1133
  // (numthreads) and 3006 becomes 1138 (conic_numthreads). The six target ids must stay
  // consecutive and in this order for the shift to hold. The returned row carries the first id,
  // not the one passed in.
  if (id >= 3001 && id <= 3006) id = id - 3001 + 1133;
  // Computed in 64 bits so that an extreme negative id cannot overflow the subtraction. For id
  // 1008 the slot is 1008 - 999 = 9.
  const int64_t slot = int64_t{id} - index.first;
  // Rejects ids below the smallest and above the largest; the negative test must come before the
  // cast to an unsigned index further down.
  if (slot < 0 || slot >= static_cast<int64_t>(index.position.size())) return nullptr;
  const int32_t p = index.position[static_cast<size_t>(slot)];
  // An id inside the range can still be a gap: 1005 has slot 6, which holds -1, and so gives null.
  return p < 0 ? nullptr : &optionFields[p];
}

// Finds the row whose field lies at a byte offset in OBX_context, as OPT produces it. This is a
// walk over the whole table, so its cost grows with the number of rows, unlike the lookup by id.
const OptionField *findOptionFieldAt(size_t offset) {
  for (size_t i = 0; i < numOptionFields; i++)
    if (optionFields[i].offset == offset) return &optionFields[i];
  // Reached for an offset that belongs to no option, such as that of another context member.
  return nullptr;
}

// The default depends on the context for one option only: feastol_abs (1023) gets its own value in
// a context marked isMipNodeSub. That mark must be set before the defaults are written, or the
// field receives the table value of 0.001.
double optionDefault(const OBX_context *ctx, const OptionField *f) {
  if (f->id == 1023 && ctx->isMipNodeSub) return kFeastolAbsNodeDefault;
  return f->defaultValue;
}

// Tells whether a double option counts as changed by the user. The option copy uses it to decide
// which values to pass on.
bool doubleDiffersFromDefault(double value, double defaultValue) {
  // This is 2 to the power -52, the spacing of doubles just above 1, so a difference of rounding
  // size does not count as a change.
  constexpr double kDefaultTolerance = 0x1p-52;
  return nearlyEqual(value, defaultValue, kDefaultTolerance) == 0;
}

// Writes the fields directly instead of calling the setters, so no setter checks or side effects
// run. It takes no lock itself; that is left to the caller. Text fields must hold valid contents
// beforehand, because the old text is freed.
void writeOptionDefaults(OBX_context *ctx) {
  for (size_t i = 0; i < numOptionFields; i++) {
    const OptionField *f = &optionFields[i];
    // Rows flagged in the last column, act_qpalg and option 999, keep their current value through
    // a reset.
    if (f->keptOnReset) continue;
    switch (f->type) {
      // The integer defaults in the table are whole numbers within the 32-bit range, so the cast
      // loses nothing.
      case kParamInt: *optionIntField(ctx, f) = static_cast<int32_t>(f->defaultValue); break;
      // Goes through optionDefault rather than the row's own value so that a node context keeps
      // its special feastol_abs.
      case kParamDouble: *optionDoubleField(ctx, f) = optionDefault(ctx, f); break;
      // Text options have no default text, so resetting one means releasing its string. A pointer
      // to the old text taken earlier must not be used after this.
      default: freeCharArray(optionStringField(ctx, f)); break;
    }
  }
}

// Public entry for the reset. The pointer check precedes the read of ctx->solving, and a refused
// call changes no option.
extern "C" int OBX_reset_params_to_defaults(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_reset_params_to_defaults")) return OBX_RC_BAD_CONTEXT;
  // A running solve must not see its options change, so the call is refused; unlike the setters by
  // name, no warning is logged.
  if (ctx->solving) return OBX_RC_CALL_REFUSED;
  // Held until the function returns, so the rows are reset as one step for other code that takes
  // the same lock.
  ContextLock lock(ctx);
  writeOptionDefaults(ctx);
  return 0;
}
