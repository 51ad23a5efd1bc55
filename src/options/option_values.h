// Names of option values, shared by the option table (catalogue readers) and the options-file
// parser. Entry k names the value first + k of its option; "" is a value without a name.
// Where the catalogue and the parser differ, each has its own list.
#pragma once

// Sentence stored at index 0 of the lists whose values start at 1.
#define OPTION_VALUES_FROM_ONE(range) "valid option values are " range ", option 0 is invalid."

// The lists are inline constexpr, so the source files that include this header share one array of
// each, and its length is visible to sizeof. Where the option table uses VALUES, it takes both the
// reported and the stored count from that length, so adding or dropping a name here changes what
// the option reports.
inline constexpr const char *kNoYesValues[] = {"no", "yes"};
inline constexpr const char *kOffOnValues[] = {"off", "on"};
// The position carries the meaning: "yes" is entry 1 in kNoYesValues but entry 2 here, and "no" is
// entry 0 here but entry 1 in kAutoNoYesValues. Putting one list in place of another keeps the
// words and silently changes the numbers.
inline constexpr const char *kNoMaybeYesValues[] = {"no", "maybe", "yes"};
inline constexpr const char *kAutoNoYesValues[] = {"auto", "no", "yes"};
inline constexpr const char *kAutoOffOnValues[] = {"auto", "off", "on"};
inline constexpr const char *kNoneRootValues[] = {"none", "root"};
inline constexpr const char *kNoneAllValues[] = {"none", "all"};
// "all" is entry 3 here, entry 1 in kNoneAllValues and entry 2 in kMipCuttingPlaneValues, so these
// lists cannot stand in for one another.
inline constexpr const char *kNoneRootTreeAllValues[] = {"none", "root", "tree", "all"};
// Separate from kMsTerminateValues, which agrees on entries 1 to 3 but has "maxsolves" in place of
// "all" at entry 0.
inline constexpr const char *kTerminateValues[] = {"all", "optimal", "feasible", "any"};
inline constexpr const char *kAlgorithmValues[] = {"auto",   "direct", "cg",
                                                   "active", "sqp",    "multi"};
inline constexpr const char *kZeroOneValues[] = {"0", "1"};
inline constexpr const char *kZeroOneTwoValues[] = {"0", "1", "2"};

inline constexpr const char *kNewpointValues[] = {"none", "saveone", "saveall", "user"};
inline constexpr const char *kHonorbndsValues[] = {"auto", "no", "always", "initpt"};
inline constexpr const char *kBarMuruleValues[] = {"auto",    "monotone", "adaptive", "probing",
                                                   "dampmpc", "fullmpc",  "quality"};
inline constexpr const char *kBarFeasibleValues[] = {"no", "stay", "get", "get_stay"};
// The sentence fills entry 0 so that the index of a name equals its value: "exact" is 1 and
// "user_central" is 5. A caller that asks the catalogue for the text of entry 0 gets the sentence.
inline constexpr const char *kGradoptTableValues[] = {
    OPTION_VALUES_FROM_ONE("1-5"), "exact", "forward", "central", "user_forward", "user_central"};
// Same positions as the table list, but with "" at entry 0, because a sentence must not pass for a
// name here. The options-file writer takes "" as having no name and writes the number.
inline constexpr const char *kGradoptValues[] = {"",        "exact",        "forward",
                                                 "central", "user_forward", "user_central"};
// The catalogue stores the first seven names (value 7 has none there).
inline constexpr const char *kHessoptValues[] = {"auto",    "exact",   "bfgs",  "sr1",
                                                 "product_findiff", "product", "lbfgs",
                                                 "gauss_newton"};
inline constexpr const char *kBarInitptValues[] = {"auto", "convex", "nearbnd", "central"};
// Built like the gradopt pair: the sentence, or "" in the list below, holds entry 0 so that
// "internal" stays at 1, "cplex" at 2 and "xpress" at 3. A new solver goes at the end of both
// lists, and the "1-3" in the sentence has to follow.
inline constexpr const char *kActLpsolverTableValues[] = {OPTION_VALUES_FROM_ONE("1-3"),
                                                          "internal", "cplex", "xpress"};
inline constexpr const char *kActLpsolverValues[] = {"", "internal", "cplex", "xpress"};
inline constexpr const char *kOutlevValues[] = {"none", "summary", "iter_10", "iter",
                                                "iter_verbose", "iter_x", "all"};
inline constexpr const char *kOutmodeValues[] = {"screen", "file", "both"};
inline constexpr const char *kScaleValues[] = {"no", "user_internal", "user_none", "internal"};
inline constexpr const char *kDebugValues[] = {"none", "problem", "execution"};
// Differs from the list below in the word at entry 0 alone: "none" here, "no" there.
inline constexpr const char *kCgPrecondTableValues[] = {"none", "chol"};
inline constexpr const char *kCgPrecondValues[] = {"no", "chol"};
// The catalogue counts four values and also stores "apple".
inline constexpr const char *kBlasoptionValues[] = {"ombrix", "intel", "dynamic", "blis", "apple"};
inline constexpr const char *kBarPenaltyruleValues[] = {"auto", "single", "flex"};
// Value 1 carries the name of value 0; reading the name gives 0.
inline constexpr const char *kBarPenaltyconsValues[] = {"auto", "none", "none", "all",
                                                        "equalities"};
inline constexpr const char *kMsTerminateValues[] = {"maxsolves", "optimal", "feasible", "any"};
// The catalogue counts eight values and also stores "ma86"; the parser also knows "klu".
inline constexpr const char *kLinsolverValues[] = {"auto", "internal",   "hybrid", "qr",
                                                   "ma27", "ma57",       "mklpardiso",
                                                   "ma97", "ma86",       "klu"};
inline constexpr const char *kPresolveFallbackValues[] = {"none", "basic", "expanded"};
// "never" is stored twice on purpose of position: the second copy keeps "moderate" at entry 3 and
// "aggressive" at entry 4. Removing it as a duplicate would move both down by one.
inline constexpr const char *kBarSwitchruleValues[] = {"auto", "never", "never", "moderate",
                                                       "aggressive"};
inline constexpr const char *kHessianNoFValues[] = {"forbid", "allow"};
inline constexpr const char *kBarRelaxconsValues[] = {"none", "eqs", "ineqs", "all"};
inline constexpr const char *kDerivcheckValues[] = {"none", "first", "second", "all"};
// Starts directly with "forward" at entry 0, while the list below has it at entry 1. For this
// option the index into the catalogue's names is therefore one less than the index into the other
// list, and the two must not be exchanged.
inline constexpr const char *kDerivcheckTypeTableValues[] = {"forward", "central"};
inline constexpr const char *kDerivcheckTypeValues[] = {"", "forward", "central"};
// Here the catalogue does hold entry 0 with the sentence, so "error" is at 1 and "always" at 2 in
// both lists of this option.
inline constexpr const char *kDerivcheckTerminateTableValues[] = {OPTION_VALUES_FROM_ONE("1-2"),
                                                                  "error", "always"};
inline constexpr const char *kDerivcheckTerminateValues[] = {"", "error", "always"};
// The "" at entry 4 keeps "multi" at 5, the place it has in kAlgorithmValues, where entry 4 is
// "sqp". Closing the gap would give "multi" the number 4.
inline constexpr const char *kActQpalgTableValues[] = {"auto", "direct", "cg", "active", "",
                                                       "multi"};
inline constexpr const char *kLinesearchValues[] = {"auto", "backtrack", "interpolate",
                                                    "weakwolfe"};
inline constexpr const char *kBarSwitchobjValues[] = {"none", "scalarprox", "diagprox"};
inline constexpr const char *kActLpalgValues[] = {"default", "primal", "dual", "barrier"};
inline constexpr const char *kActLppenaltyValues[] = {"auto", "all", "nonlinear", "dynamic"};
inline constexpr const char *kAutoNoneSocValues[] = {"auto", "none", "soc"};
inline constexpr const char *kFindiffTerminateTableValues[] = {"none, errest"};
inline constexpr const char *kFindiffTerminateValues[] = {"none", "errest"};
// Entry 2 is spelled "compatible" here and "compat" in the list below; the other entries agree,
// including the "" at entry 1. A new platform must be added to both lists at the same index.
inline constexpr const char *kCpuplatformTableValues[] = {"auto", "", "compatible", "sse2",
                                                          "avx",  "avx2", "avx512"};
inline constexpr const char *kCpuplatformValues[] = {"auto", "", "compat", "sse2",
                                                     "avx",  "avx2", "avx512"};
// The "" holds the place of a value without a name, so that "level1" stays at entry 2. When the
// option has the value of entry 1, the options-file writer puts out a number.
inline constexpr const char *kPresolveLevelValues[] = {"auto", "", "level1", "level2"};
inline constexpr const char *kPresolveopTightenValues[] = {"auto", "none", "varbnd"};
inline constexpr const char *kBarLinsysValues[] = {"auto", "full", "slacks", "bounds", "ineqs"};
inline constexpr const char *kPresolveInitptValues[] = {"auto", "noshift", "linshift",
                                                        "anyshift"};
inline constexpr const char *kActQppenaltyValues[] = {"auto", "none", "all"};
// Same layout as kPresolveLevelValues: entry 1 is a nameless value, and "lowmem" and "normal" keep
// entries 2 and 3 because of it.
inline constexpr const char *kBarLinsysStorageValues[] = {"auto", "", "lowmem", "normal"};
inline constexpr const char *kBfgsScalingValues[] = {"dynamic", "invhess", "hess"};
inline constexpr const char *kNcvxQcqpInitValues[] = {"auto",    "none",   "linear",
                                                      "hybrid",  "penalty", "cvxquad"};
inline constexpr const char *kFindiffEstnoiseValues[] = {"no", "yes", "withcurv"};

inline constexpr const char *kMipMethodValues[] = {"auto", "BB", "HQG", "MISQP"};
// The catalogue counts five values (value 4 has no name).
inline constexpr const char *kMipBranchruleValues[] = {"auto", "most_frac", "pseudocost",
                                                       "strong"};
inline constexpr const char *kMipSelectruleValues[] = {"auto", "depth_first", "best_bound",
                                                       "combo_1"};
// The parser knows the first three names only.
inline constexpr const char *kMipOutlevelValues[] = {"none", "iters", "iterstime", "root"};
inline constexpr const char *kMipKnapsackValues[] = {"none", "ineqs", "lifted", "all"};
// The repeated "none" takes up entry 2, so "heur_only", "nlp_sometimes" and "nlp_always" stay at
// 3, 4 and 5. The text "none" alone cannot tell entries 1 and 2 apart; the number can.
inline constexpr const char *kMipRoundingValues[] = {"auto",      "none",          "none",
                                                     "heur_only", "nlp_sometimes", "nlp_always"};
inline constexpr const char *kMipTerminateValues[] = {"optimal", "feasible"};
// The catalogue counts five values and also stores "diving".
inline constexpr const char *kMipHeuristicValues[] = {"auto", "none", "none", "feaspump", "mpec",
                                                      "diving"};
inline constexpr const char *kMipPseudoinitValues[] = {"auto", "ave", "strong"};
inline constexpr const char *kMipIntvarStrategyValues[] = {"none", "relax", "mpec"};
// Both lists of this option put "feasible" at 1 and "limit" at 2; they differ in entry 0, which is
// explanatory text here and "" below.
inline constexpr const char *kMipHeuristicTerminateTableValues[] = {
    OPTION_VALUES_FROM_ONE("1-2"), "feasible", "limit"};
inline constexpr const char *kMipHeuristicTerminateValues[] = {"", "feasible", "limit"};
inline constexpr const char *kMipSelectdirValues[] = {"down", "up"};
// The catalogue counts three values and also stores "nlp".
inline constexpr const char *kMipMirValues[] = {"auto", "none", "tree", "nlp"};
inline constexpr const char *kMipHeuristicStrategyValues[] = {"auto",     "none",     "basic",
                                                              "advanced", "extensive"};
inline constexpr const char *kMipCuttingPlaneValues[] = {"none", "root", "all"};
// The one range of mip_cutting_plane, for the validation, the parsers and the files alike.
inline constexpr int kMipCuttingPlaneMax = 2;
// Ties the list to the range: three names need a maximum of 2, since the values start at 0. A
// fourth name without raising kMipCuttingPlaneMax to 3, or the reverse, stops the build, so the
// writer's named range cannot run past the end of the array.
static_assert(sizeof(kMipCuttingPlaneValues) / sizeof(kMipCuttingPlaneValues[0]) ==
              kMipCuttingPlaneMax + 1);
inline constexpr const char *kPreRedundancylevelValues[] = {"none", "soft", "medium",
                                                            "aggressive"};
