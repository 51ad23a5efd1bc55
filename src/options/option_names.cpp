// The names that options files and the by-name calls accept.
#include "options/option_names.h"

#include <strings.h>

#include "core/log.h"
#include "options/option_values.h"

// Fills the three members values, numValues and first of an entry in one go. With values NULL,
// readIntValue accepts a number and answers any word with kReadNotNumber. The member after the
// macro is the maximum: {"lmsize", 1038, NUMBERS, 100, 0} takes 100 and refuses 101, while "maxit"
// with 0 there has no upper limit.
#define NUMBERS nullptr, 0, 0
// Value names that count from 0, so entry k stands for the value k. The sizeof division gives the
// right count only for a real array whose size is visible here; a pointer would give a wrong count
// without any error. The maximum is written separately in each entry and limits numbers only: a
// matching name is taken as first + k without being compared with it.
#define NAMED(list) list, static_cast<int32_t>(sizeof(list) / sizeof(list[0])), 0
// Same, for lists whose first name stands for -1: index 0 gives -1, index 1 gives 0, index 2 gives
// 1. Using NAMED for such a list would shift each name up by one value, while plain numbers would
// still be read correctly.
#define NAMED_FROM_AUTO(list) list, static_cast<int32_t>(sizeof(list) / sizeof(list[0])), -1
// The first count names of a list that stores more.
#define NAMED_FIRST(list, count) list, count, 0

// In matching order; a name occurs once.
const IntOptionSyntax intOptionSyntax[] = {
    {"hessopt", 1008, NAMED(kHessoptValues), 7, 0},
    {"gradopt", 1007, NAMED(kGradoptValues), 5, 0},
    {"outmode", 1016, NAMED(kOutmodeValues), 90, 0},
    {"outlev", 1015, NAMED(kOutlevValues), 6, 0},
    {"lmsize", 1038, NUMBERS, 100, 0},
    {"maxit", 1014, NUMBERS, 0, 0},
    {"cg_maxit", 1013, NUMBERS, 0, 0},
    {"maxcgit", 1013, NUMBERS, 0, kSyntaxDeprecatedAlias},
    {"restarts", 1100, NUMBERS, 0, 0},
    {"restarts_maxit", 1101, NUMBERS, 0, 0},
    {"maxfevals", 1085, NUMBERS, 0, 0},
    {"ftol_iters", 1091, NUMBERS, 0, 0},
    {"xtol_iters", 1094, NUMBERS, 0, 0},
    {"infeastol_iters", 1124, NUMBERS, 0, 0},
    {"linesearch", 1095, NAMED(kLinesearchValues), 3, 0},
    {"findiff_estnoise", 1140, NAMED(kFindiffEstnoiseValues), 2, 0},
    {"findiff_numthreads", 1141, NUMBERS, 0, 0},
    {"findiff_terminate", 1119, NAMED(kFindiffTerminateValues), 1, 0},
    {"bar_mpec_heuristic", 1142, NAMED(kNoYesValues), 1, 0},
    {"bar_maxcorrectors", 1117, NUMBERS, 0, 0},
    {"bar_maxcrossit", 1039, NUMBERS, 0, 0},
    {"maxcrossit", 1039, NUMBERS, 0, 0},
    {"bar_initpt", 1009, NAMED(kBarInitptValues), 3, 0},
    {"soc", 1019, NAMED(kNoMaybeYesValues), 2, 0},
    {"tuner", 1070, NAMED(kOffOnValues), 1, 0},
    {"tuner_outsub", 1074, NUMBERS, 2, 0},
    {"tuner_terminate", 1075, NAMED(kTerminateValues), 3, 0},
    {"bar_refinement", 1079, NAMED(kNoYesValues), 1, 0},
    {"bar_relaxcons", 1077, NAMED(kBarRelaxconsValues), 3, 0},
    {"bar_feasible", 1006, NAMED(kBarFeasibleValues), 3, 0},
    {"feasible", 1006, NAMED(kNoYesValues), 1, 0},
    {"algorithm", 1003, NAMED(kAlgorithmValues), 5, 0},
    {"ma_outsub", 1067, NUMBERS, 1, 0},
    {"ma_terminate", 1063, NAMED(kTerminateValues), 3, 0},
    {"honorbnds", 1002, NAMED_FROM_AUTO(kHonorbndsValues), 2, 0},
    {"bar_murule", 1004, NAMED(kBarMuruleValues), 6, 0},
    {"barrule", 1004, NAMED(kBarMuruleValues), 6, 0},
    {"scale", 1017, NAMED(kScaleValues), 3, 0},
    {"newpoint", 1001, NAMED(kNewpointValues), 3, 0},
    {"linsolver", 1057, NAMED(kLinsolverValues), 8, 0},
    {"linsolver_inexact", 1083, NAMED(kNoYesValues), 1, kSyntaxNotByName},
    {"linsolver_ooc", 1076, NAMED(kNoMaybeYesValues), 2, 0},
    {"linsolver_maxitref", 1130, NUMBERS, 0, 0},
    {"act_lpsolver", 1012, NAMED(kActLpsolverValues), 3, 0},
    {"lpsolver", 1012, NAMED(kActLpsolverValues), 3, kSyntaxNotByName},
    {"act_qpalg", 1092, NAMED(kAlgorithmValues), 3, 0},
    {"blasoption", 1042, NAMED(kBlasoptionValues), 4, 0},
    {"debug", 1031, NAMED(kDebugValues), 999, 0},
    {"ms_enable", 1033, NAMED(kNoYesValues), 1, 0},
    {"multistart", 1033, NAMED(kNoYesValues), 1, 0},
    {"ms_maxsolves", 1034, NUMBERS, 0, 0},
    {"ms_seed", 1066, NUMBERS, 0, 0},
    {"ms_num_to_save", 1051, NUMBERS, 0, 0},
    {"ms_outsub", 1068, NUMBERS, 1, 0},
    {"ms_terminate", 1054, NAMED(kMsTerminateValues), 3, 0},
    {"ms_deterministic", 1078, NAMED(kNoYesValues), 1, 0},
    {"presolve", 1059, NAMED(kNoYesValues), 1, 0},
    {"pre_redundancylevel", 4006, NAMED(kPreRedundancylevelValues), 3, 0},
    {"presolveop_tighten", 1125, NAMED_FROM_AUTO(kPresolveopTightenValues), 1, 0},
    {"pre_improvecoefficients", 4007, NAMED(kOffOnValues), 1, 0},
    {"presolve_dbg", 1053, NUMBERS, 2, 0},
    {"presolve_initpt", 1127, NAMED_FROM_AUTO(kPresolveInitptValues), 2, 0},
    {"presolve_level", 1122, NAMED_FROM_AUTO(kPresolveLevelValues), 2, 0},
    {"presolve_passes", 1121, NUMBERS, 0, 0},
    {"out_csvinfo", 1096, NAMED(kNoYesValues), 1, 0},
    {"out_jsoninfo", 4008, NAMED(kNoYesValues), 1, 0},
    {"datacheck", 1087, NAMED(kNoYesValues), 1, 0},
    {"derivcheck", 1080, NAMED(kDerivcheckValues), 3, 0},
    {"derivcheck_terminate", 1088, NAMED(kDerivcheckTerminateValues), 2, 0},
    {"derivcheck_type", 1081, NAMED(kDerivcheckTypeValues), 2, 0},
    {"bar_directinterval", 1058, NUMBERS, 0, 0},
    {"bar_maxrefactor", 1043, NUMBERS, 0, 0},
    {"linesearch_maxtrials", 1044, NUMBERS, 0, 0},
    {"bar_penaltyrule", 1049, NAMED(kBarPenaltyruleValues), 2, 0},
    {"bar_penaltycons", 1050, NAMED_FROM_AUTO(kBarPenaltyconsValues), 3, 0},
    {"bar_switchrule", 1061, NAMED_FROM_AUTO(kBarSwitchruleValues), 3, 0},
    {"bar_switchobj", 1104, NAMED(kBarSwitchobjValues), 2, 0},
    {"act_parametric", 1107, NAMED(kNoMaybeYesValues), 2, 0},
    {"act_lpdumpmps", 1108, NAMED(kNoYesValues), 1, 0},
    {"act_lpalg", 1109, NAMED(kActLpalgValues), 3, 0},
    {"act_lppresolve", 1110, NAMED(kOffOnValues), 1, 0},
    {"act_lppenalty", 1111, NAMED(kActLppenaltyValues), 3, 0},
    {"act_qppenalty", 1128, NAMED_FROM_AUTO(kActQppenaltyValues), 1, 0},
    {"bar_conic_enable", 1113, NAMED_FROM_AUTO(kAutoNoneSocValues), 1, 0},
    {"convex", 1114, NAMED_FROM_AUTO(kAutoNoYesValues), 1, 0},
    {"cpuplatform", 1120, NAMED_FROM_AUTO(kCpuplatformValues), 5, 0},
    {"out_hints", 1115, NAMED(kNoYesValues), 1, 0},
    {"eval_fcga", 1116, NAMED(kNoYesValues), 1, 0},
    {"strat_warm_start", 1118, NAMED(kNoYesValues), 1, 0},
    {"bar_watchdog", 1089, NAMED(kNoYesValues), 1, 0},
    {"simplex_maxit", 4001, NUMBERS, 0, 0},
    {"cg_pmem", 1103, NUMBERS, 0, 0},
    {"cg_precond", 1041, NAMED(kCgPrecondValues), 1, 0},
    {"outappend", 1046, NAMED(kNoYesValues), 1, 0},
    {"mip_method", 2001, NAMED(kMipMethodValues), 4, 0},
    {"mip_pseudoinit", 2026, NAMED(kMipPseudoinitValues), 2, 0},
    {"mip_rootalg", 2018, NAMED(kAlgorithmValues), 5, 0},
    {"mip_heuristic", 2022, NAMED_FROM_AUTO(kMipHeuristicValues), 4, 0},
    {"mip_heuristic_maxit", 2023, NUMBERS, 0, 0},
    {"mip_heuristic_terminate", 2033, NAMED(kMipHeuristicTerminateValues), 2, 0},
    {"mip_heuristic_strategy", 2039, NAMED_FROM_AUTO(kMipHeuristicStrategyValues), 3, 0},
    {"mip_heuristic_feaspump", 2040, NAMED_FROM_AUTO(kAutoOffOnValues), 1, 0},
    {"mip_heuristic_mpec", 2041, NAMED_FROM_AUTO(kAutoOffOnValues), 1, 0},
    {"mip_heuristic_misqp", 2049, NAMED_FROM_AUTO(kAutoOffOnValues), 1, 0},
    {"mip_heuristic_diving", 2042, NUMBERS, 31, 0},
    {"mip_heuristic_lns", 2045, NUMBERS, 3, 0},
    {"mip_lpalg", 2019, NAMED(kAlgorithmValues), 3, 0},
    {"mip_branchrule", 2002, NAMED(kMipBranchruleValues), 3, 0},
    {"mip_rounding", 2017, NAMED_FROM_AUTO(kMipRoundingValues), 4, 0},
    {"mip_selectrule", 2003, NAMED(kMipSelectruleValues), 3, 0},
    {"mip_selectdir", 2034, NAMED(kMipSelectdirValues), 1, 0},
    {"mip_maxnodes", 2021, NUMBERS, 0, 0},
    {"mip_maxsolves", 2008, NUMBERS, 0, 0},
    {"mip_outinterval", 2011, NUMBERS, 0, 0},
    {"mip_outlevel", 2010, NAMED_FIRST(kMipOutlevelValues, 3), 3, 0},
    {"mip_outsub", 2012, NUMBERS, 2, 0},
    {"mip_debug", 2013, NAMED(kNoneAllValues), 1, 0},
    {"mip_implications", 2014, NAMED(kNoYesValues), 1, 0},
    {"mip_gub_branch", 2015, NAMED(kNoYesValues), 1, 0},
    {"mip_knapsack", 2016, NAMED(kMipKnapsackValues), 3, 0},
    {"mip_zerohalf", 2036, NAMED(kNoneRootTreeAllValues), 3, 0},
    {"mip_clique", 2038, NAMED(kNoneRootTreeAllValues), 3, 0},
    {"mip_mir", 2037, NAMED_FROM_AUTO(kMipMirValues), 2, 0},
    {"mip_multistart", 2046, NAMED(kOffOnValues), 1, 0},
    {"mip_restart", 2050, NAMED(kOffOnValues), 1, 0},
    {"mip_liftproject", 2047, NAMED(kNoneRootValues), 1, 0},
    {"mip_cutting_plane", 2043, NAMED(kMipCuttingPlaneValues), kMipCuttingPlaneMax, 0},
    {"mip_skipfactor", 4004, NUMBERS, 0, kSyntaxNotByName},
    {"mip_maxsepcons", 4005, NUMBERS, 0, kSyntaxNotByName},
    {"mip_terminate", 2020, NAMED(kMipTerminateValues), 1, 0},
    {"mip_strong_maxit", 2027, NUMBERS, 0, 0},
    {"mip_strong_candlim", 2028, NUMBERS, 0, 0},
    {"mip_strong_level", 2029, NUMBERS, 0, 0},
    {"mip_intvar_strategy", 2030, NAMED(kMipIntvarStrategyValues), 2, 0},
    {"mip_relaxable", 2031, NAMED(kNoneAllValues), 1, 0},
    {"mip_nodealg", 2032, NAMED(kAlgorithmValues), 5, 0},
    {"mip_numthreads", 2048, NUMBERS, 0, 0},
    {"numthreads", 1133, NUMBERS, 0, 0},
    {"blas_numthreads", 1135, NUMBERS, 0, 0},
    {"linsolver_numthreads", 1136, NUMBERS, 0, 0},
    {"conic_numthreads", 1138, NUMBERS, 0, 0},
    {"ms_numthreads", 1137, NUMBERS, 0, 0},
    {"concurrent_evals", 1134, NAMED(kNoYesValues), 1, 0},
    {"par_numthreads", 3001, NUMBERS, 0, kSyntaxDeprecatedAlias},
    {"par_blasnumthreads", 3003, NUMBERS, 0, kSyntaxDeprecatedAlias},
    {"par_lsnumthreads", 3004, NUMBERS, 0, kSyntaxDeprecatedAlias},
    {"par_conicnumthreads", 3006, NUMBERS, 0, kSyntaxDeprecatedAlias},
    {"par_msnumthreads", 3005, NUMBERS, 0, kSyntaxDeprecatedAlias},
    {"par_concurrent_evals", 3002, NAMED(kNoYesValues), 1, kSyntaxDeprecatedAlias},
    {"hessian_no_f", 1062, NAMED(kHessianNoFValues), 1, 0},
    {"bar_linsys", 1126, NAMED_FROM_AUTO(kBarLinsysValues), 3, 0},
    {"bar_linsys_storage", 1129, NAMED_FROM_AUTO(kBarLinsysStorageValues), 2, 0},
    {"bfgs_scaling", 1131, NAMED(kBfgsScalingValues), 2, 0},
    {"ncvx_qcqp_init", 1139, NAMED_FROM_AUTO(kNcvxQcqpInitValues), 4, 0},
};
// The header declares the table without a bound, so code elsewhere cannot take its size;
// setOptionFromTokens loops up to this count. It counts spellings, not options, because several
// entries may share an id. Such entries can differ in what they accept: "bar_feasible 2" is within
// its maximum of 3, but "feasible 2" sets the same option 1006 and is refused, since its maximum
// is 1.
const size_t numIntOptionSyntax = sizeof(intOptionSyntax) / sizeof(intOptionSyntax[0]);

// Kept out of intOptionSyntax, so a lookup of "presolve" finds the no/yes entry first and
// parseIntOptionValue turns to this one only after that entry has refused the value. The parser
// recognises the case by the shared id 1059, so the two ids must stay equal. The maximum is 1 here
// too: "presolve 2" fails both readings and is reported with maximum 1.
const IntOptionSyntax presolveFallbackSyntax = {"presolve", 1059, NAMED(kPresolveFallbackValues),
                                                1, 0};

// Several spellings may lead to one id, and so to one field: "feastol_abs" and "feastolabs" both
// set 1023 without a message. Only a non-NULL third member brings a warning, as for
// "mip_integral_gap_abs", which still sets 2004 but points the user to "mip_opt_gap_abs". Each id
// needs a record in optionFields of type double, because parseDoubleOptionValue writes through
// that record without testing it for NULL.
const DoubleOptionName doubleOptionNames[] = {
    {"feastol", 1022, nullptr},
    {"opttol", 1027, nullptr},
    {"feastol_abs", 1023, nullptr},
    {"feastolabs", 1023, nullptr},
    {"opttol_abs", 1028, nullptr},
    {"opttolabs", 1028, nullptr},
    {"infeastol", 1056, nullptr},
    {"delta", 1020, nullptr},
    {"linsolver_pivottol", 1029, nullptr},
    {"pivot", 1029, nullptr},
    {"bar_initmu", 1025, nullptr},
    {"mu", 1025, nullptr},
    {"bar_initpi_mpec", 1093, nullptr},
    {"initpenalty", 1097, nullptr},
    {"act_lpfeastol", 1098, nullptr},
    {"cg_stoptol", 1099, nullptr},
    {"bar_slackboundpush", 1102, nullptr},
    {"xtol", 1030, nullptr},
    {"objrange", 1026, nullptr},
    {"bndrange", 1112, nullptr},
    {"findiff_relstepsize", 1123, nullptr},
    {"bar_initshifttol", 1132, nullptr},
    {"feasmodetol", 1021, nullptr},
    {"bar_feasmodetol", 1021, nullptr},
    {"ma_maxtime_cpu", 1064, nullptr},
    {"ma_maxtime_real", 1065, nullptr},
    {"maxtime_cpu", 1024, nullptr},
    {"maxtime_real", 1040, nullptr},
    {"mip_maxtime_cpu", 2006, nullptr},
    {"mip_maxtime_real", 2007, nullptr},
    {"mip_integer_tol", 2009, nullptr},
    {"mip_opt_gap_abs", 2004, nullptr},
    {"mip_opt_gap_rel", 2005, nullptr},
    {"mip_integral_gap_abs", 2004, "mip_opt_gap_abs"},
    {"mip_integral_gap_rel", 2005, "mip_opt_gap_rel"},
    {"ms_maxbndrange", 1035, nullptr},
    {"ms_startptrange", 1055, nullptr},
    {"ms_maxtime_cpu", 1036, nullptr},
    {"ms_maxtime_real", 1037, nullptr},
    {"ms_savetol", 1052, nullptr},
    {"presolve_tol", 1060, nullptr},
    {"derivcheck_tol", 1082, nullptr},
    {"fstopval", 1086, nullptr},
    {"ftol", 1090, nullptr},
    {"tuner_maxtime_cpu", 1072, nullptr},
    {"tuner_maxtime_real", 1073, nullptr},
    {"mip_cutfactor", 2035, nullptr},
    {"mip_cutoff", 2044, nullptr},
};
// Needed by users that see only the unbounded declaration in the header; the lookup below takes
// the bound from the array itself. Aliases are counted as well, so this is larger than the number
// of distinct double options.
const size_t numDoubleOptionNames = sizeof(doubleOptionNames) / sizeof(doubleOptionNames[0]);

namespace {

// Names that are recognised but no longer set anything. An entry has no id, so setOptionFromTokens
// can only print the warning and return 1: "iprint 3" leaves outlev as it was. A name listed here
// must not also be in intOptionSyntax, because the integer table is searched first and would hide
// it.
const RetiredName retiredNames[] = {
    {"direct", "algorithm"}, {"iprint", "outlev"},   {"nout", "outmode"},
    {"shiftinit", "honorbnds"}, {"initpt", "bar_initpt"},
};

}  // namespace

// Linear search for the whole name: "MAXIT" finds "maxit", but "maxi" finds nothing. The flags are
// not looked at, so entries marked kSyntaxNotByName, such as "lpsolver", are returned too and the
// caller has to test for them. The result points into the static table, so it stays valid and must
// not be freed. The name must not be NULL, since strcasecmp reads it.
const IntOptionSyntax *findIntOptionSyntax(const char *name) {
  for (const IntOptionSyntax &s : intOptionSyntax)
    if (strcasecmp(s.name, name) == 0) return &s;
  return nullptr;
}

// Returns the entry for the spelling that was used, not for the main one, so the caller can see
// from deprecatedFor whether this spelling needs a warning. No warning is printed here.
const DoubleOptionName *findDoubleOptionName(const char *name) {
  for (const DoubleOptionName &d : doubleOptionNames)
    if (strcasecmp(d.name, name) == 0) return &d;
  return nullptr;
}

// String options have no table of their own and no aliases: the public name in optionFields is the
// only spelling. The result is therefore the field record itself, ready for optionStringField,
// with no further step from id to field.
const OptionField *findStringOption(const char *name) {
  // Indexed with the separate count because optionFields is declared without a bound, which rules
  // out the range loop used by the other lookups.
  for (size_t i = 0; i < numOptionFields; i++) {
    const OptionField *f = &optionFields[i];
    // The type is tested first, so the names of integer and double records are never passed to
    // strcasecmp. The order matters because a record's name can be NULL, and strcasecmp may not be
    // given a null pointer.
    if (f->type == kParamString && strcasecmp(f->name, name) == 0) return f;
  }
  return nullptr;
}

// The table is private to this file, so this is the only way to reach it. Finding a name here says
// nothing about its value; the caller decides what to do with the remaining tokens.
const RetiredName *findRetiredName(const char *name) {
  for (const RetiredName &r : retiredNames)
    if (strcasecmp(r.name, name) == 0) return &r;
  return nullptr;
}

// Only logs: it changes no option and keeps no record of earlier warnings, so the message appears
// again on each use. Both strings go to %s and must not be NULL. For integer aliases the parser
// passes the option's own field name as replacement; for doubles it passes deprecatedFor.
void warnDeprecated(OBX_context *ctx, const char *name, const char *replacement) {
  logPrintf(ctx, "WARNING:  Option '%s' deprecated, please use '%s'.\n", name, replacement);
}

// Only logs as well; refusing the change is up to the caller. storeParsedInt returns straight
// after this call, so the old value stays in the context.
void warnCannotChangeAfterInit(OBX_context *ctx, const char *name) {
  logPrintf(ctx, "WARNING:  Cannot change '%s' after calling OBX_init_problem.\n", name);
}
