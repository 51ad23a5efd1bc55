// The solver context record: everything one solver instance knows hangs off it.
// A plain, trivially copyable record allocated zero-filled; field order matters to the
// checksum and to clearSolveData (the solve-state region is the tail, checksum last).
#pragma once

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>

#include "ombrix.h"

struct TimerBlock;
struct BlasFunctionTable;
struct CpuInfo;
struct PresolveData;
struct ModelInstance;
struct BarrierDebugFiles;
struct WatchdogStore;
struct AugFactorRecord;
struct ActiveSetDebugFiles;
struct TunerTable;
struct SparseMatrix;
struct LinsolverWork;
struct ActiveSetState;
struct CplexFunctions;
struct XpressFunctions;
struct cJSON;
struct TunerRun;
struct MultiAlgRunData;
struct MultiStartRunData;
struct MINLPdata;
struct MINLPtransformed;
struct MINLPnode;
struct GUBset;
struct PrecondProjection;

constexpr int32_t kContextMagic = 0x4aec329a;

// Sizes of the barrier layout that a saved barrier point was written in.
struct BarrierPointLayout {
  int32_t numVars;    // barNumVars
  int32_t numSlacks;  // barNumSlacks
  int32_t coneDim;    // coneDimTotal
  int32_t length;     // barLength
};

// Owner kinds of internal contexts (one header flag each).
enum OwnerKind : int32_t {
  kOwnerMipNode = 1,
  kOwnerMultistart = 2,
  kOwnerMultiAlg = 3,
  kOwnerTuner = 4,
  kOwnerSqpQp = 5,
  kOwnerIntvar = 6,
  kOwnerQcqpInit = 7,
};

// Cut statistics of one cut family (src/cuts); the master context of a mixed-integer solve holds
// five, indexed knapsack cover, zero-half, clique, MIR, lift-and-project.
struct CUTSstats {
  int32_t rootCuts;      // cuts the root derivation put into the linear-constraint store
  int32_t nodeCuts;      // cuts that entered a pool in separation rounds
  int32_t calls;         // runs of the family's node separator on a non-empty relaxation
  int32_t skipped;       // rounds skipped since the separator last ran
  int32_t skipInterval;  // rounds to skip after a run
};
constexpr int32_t kNumCutStats = 5;

// Routines of the current interface, stored here and typed by the model-building interface.
typedef void (*OBX_generic_fn)(void);

// Called with (ctx, NULL, NULL, user pointer) before each Clp LP solve; the tree search installs
// one in its sub-contexts to attach its event handler to the active set's Clp model.
typedef int (*OBX_lp_solve_callback)(OBX_context *ctx, void *unused1, void *unused2,
                                     void *userParams);

struct OBX_context {
  // ---- Header ----
  int32_t magic;
  int32_t headerWord;  // -1 at creation; copied into a transformed mixed-integer model
  int32_t isUserContext;
  int32_t isMip;
  int32_t isMipNodeSub;
  int32_t isIntvarSub;
  int32_t isMultistartSub;
  int32_t isMultiAlgSub;
  int32_t isTunerSub;
  int32_t isSqpQpSub;
  int32_t isQcqpInitSub;
  int32_t initialized;
  int32_t isLsq;
  int32_t noInitialX;
  int32_t noInitialLambda;
  int32_t solving;
  // Set while an OB_solve call runs, from its entry to its return; read and written only
  // atomically (a second call and OB_free test it from other threads).
  int32_t solveCallActive;
  int32_t presolveDone;
  int32_t presolveOutdated;  // the problem changed since presolve last ran
  int32_t scalingDone;
  int32_t solvePhase;
  int32_t inputError;
  int32_t quietSetup;
  int32_t resolveMode;
  int32_t mipHasIntVars;
  int32_t fstopvalReached;
  int32_t modelState;  // current interface: 0 never solved, -1 solved, 1 solved and changed since

  // ---- Option fields (one per option, in id order) ----
  int32_t newpoint;
  int32_t honorbnds;
  int32_t algorithm;
  int32_t bar_murule;
  int32_t bar_feasible;
  int32_t gradopt;
  int32_t hessopt;
  int32_t bar_initpt;
  int32_t act_lpsolver;
  int32_t cg_maxit;
  int32_t maxit;
  int32_t outlev;
  int32_t outmode;
  int32_t scale;
  int32_t soc;
  double delta;
  double bar_feasmodetol;
  double feastol;
  double feastol_abs;
  double maxtime_cpu;
  double bar_initmu;
  double objrange;
  double opttol;
  double opttol_abs;
  double linsolver_pivottol;
  double xtol;
  int32_t ms_enable;
  int32_t ms_maxsolves;
  double ms_maxbndrange;
  double ms_maxtime_cpu;
  double ms_maxtime_real;
  int32_t lmsize;
  int32_t bar_maxcrossit;
  double maxtime_real;
  int32_t cg_precond;
  int32_t blasoption;
  int32_t bar_maxrefactor;
  int32_t linesearch_maxtrials;
  char *blasoptionlib;
  int32_t outappend;
  char *outdir;
  char *cplexlibname;
  int32_t bar_penaltyrule;
  int32_t bar_penaltycons;
  int32_t ms_num_to_save;
  double ms_savetol;
  int32_t presolve_dbg;
  int32_t ms_terminate;
  double ms_startptrange;
  double infeastol;
  int32_t linsolver;
  int32_t bar_directinterval;
  int32_t presolve;
  double presolve_tol;
  int32_t bar_switchrule;
  int32_t hessian_no_f;
  int32_t ma_terminate;
  double ma_maxtime_cpu;
  double ma_maxtime_real;
  int32_t ms_seed;
  int32_t ma_outsub;
  int32_t ms_outsub;
  char *xpresslibname;
  int32_t tuner;
  char *tuner_optionsfile;
  double tuner_maxtime_cpu;
  double tuner_maxtime_real;
  int32_t tuner_outsub;
  int32_t tuner_terminate;
  int32_t linsolver_ooc;
  int32_t bar_relaxcons;
  int32_t ms_deterministic;
  int32_t bar_refinement;
  int32_t derivcheck;
  int32_t derivcheck_type;
  double derivcheck_tol;
  int32_t linsolver_inexact;
  double linsolver_inexacttol;
  int32_t maxfevals;
  double fstopval;
  int32_t datacheck;
  int32_t derivcheck_terminate;
  int32_t bar_watchdog;
  double ftol;
  int32_t ftol_iters;
  int32_t act_qpalg;
  double bar_initpi_mpec;
  int32_t xtol_iters;
  int32_t linesearch;
  int32_t out_csvinfo;
  double initpenalty;
  double act_lpfeastol;
  double cg_stoptol;
  int32_t restarts;
  int32_t restarts_maxit;
  double bar_slackboundpush;
  int32_t cg_pmem;
  int32_t bar_switchobj;
  char *outname;
  char *out_csvname;
  int32_t act_parametric;
  int32_t act_lpdumpmps;
  int32_t act_lpalg;
  int32_t act_lppresolve;
  int32_t act_lppenalty;
  double bndrange;
  int32_t bar_conic_enable;
  int32_t convex;
  int32_t out_hints;
  int32_t eval_fcga;
  int32_t bar_maxcorrectors;
  int32_t strat_warm_start;
  int32_t findiff_terminate;
  int32_t cpuplatform;
  int32_t presolve_passes;
  int32_t presolve_level;
  double findiff_relstepsize;
  int32_t infeastol_iters;
  int32_t presolveop_tighten;
  int32_t bar_linsys;
  int32_t presolve_initpt;
  int32_t act_qppenalty;
  int32_t bar_linsys_storage;
  int32_t linsolver_maxitref;
  int32_t bfgs_scaling;
  double bar_initshifttol;
  int32_t numthreads;
  int32_t concurrent_evals;
  int32_t blas_numthreads;
  int32_t linsolver_numthreads;
  int32_t ms_numthreads;
  int32_t conic_numthreads;
  int32_t ncvx_qcqp_init;
  int32_t findiff_estnoise;
  int32_t findiff_numthreads;
  int32_t bar_mpec_heuristic;
  // mixed-integer options
  int32_t mip_method;
  int32_t mip_branchrule;
  int32_t mip_selectrule;
  double mip_opt_gap_abs;
  double mip_opt_gap_rel;
  double mip_maxtime_cpu;
  double mip_maxtime_real;
  int32_t mip_maxsolves;
  double mip_integer_tol;
  int32_t mip_outlevel;
  int32_t mip_outinterval;
  int32_t mip_outsub;
  int32_t mip_debug;
  int32_t mip_implications;
  int32_t mip_gub_branch;
  int32_t mip_knapsack;
  int32_t mip_rounding;
  int32_t mip_rootalg;
  int32_t mip_lpalg;
  int32_t mip_terminate;
  int32_t mip_maxnodes;
  int32_t mip_heuristic;
  int32_t mip_heuristic_maxit;
  int32_t mip_pseudoinit;
  int32_t mip_strong_maxit;
  int32_t mip_strong_candlim;
  int32_t mip_strong_level;
  int32_t mip_intvar_strategy;
  int32_t mip_relaxable;
  int32_t mip_nodealg;
  int32_t mip_heuristic_terminate;
  int32_t mip_selectdir;
  double mip_cutfactor;
  int32_t mip_zerohalf;
  int32_t mip_mir;
  int32_t mip_clique;
  int32_t mip_heuristic_strategy;
  int32_t mip_heuristic_feaspump;
  int32_t mip_heuristic_mpec;
  int32_t mip_heuristic_diving;
  int32_t mip_cutting_plane;
  double mip_cutoff;
  int32_t mip_heuristic_lns;
  int32_t mip_multistart;
  int32_t mip_liftproject;
  int32_t mip_numthreads;
  int32_t mip_heuristic_misqp;
  int32_t mip_restart;
  // newer and hidden options
  int32_t pre_redundancylevel;
  int32_t pre_improvecoefficients;
  int32_t out_jsoninfo;
  char *out_jsonname;
  int32_t simplex_maxit;
  int32_t mip_skipfactor;
  int32_t mip_maxsepcons;
  int32_t option999;  // hidden option without a name, read by the multistart driver

  // ---- Values in effect after AUTO resolution ----
  int32_t algorithmUsed;
  int32_t hessoptUsed;
  int32_t honorbndsUsed;
  int32_t maxitUsed;
  int32_t barMuruleUsed;
  int32_t barInitptUsed;
  int32_t barFeasibleUsed;
  int32_t barPenaltyruleUsed;
  int32_t barPenaltyconsUsed;
  int32_t linsolverUsed;
  int32_t barSwitchruleUsed;
  int32_t actQpalgUsed;
  int32_t linesearchUsed;
  double penaltyParam;  // merit penalty nu in effect
  int32_t ncvxQcqpInitUsed;

  pthread_mutex_t mutex;
  int32_t debug;

  // ---- Callbacks and user pointers ----
  OBX_callback *funcCallback;
  OBX_callback64 *funcCallback64;
  OBX_callback *gradCallback;
  OBX_callback64 *gradCallback64;
  OBX_callback *hessCallback;
  OBX_callback64 *hessCallback64;
  OBX_callback *newpointCallback;
  OBX_newpt_callback *newptCallback;
  OBX_newpt_callback64 *newptCallback64;
  OBX_callback *mipNodeCallback;
  OBX_callback64 *mipNodeCallback64;
  OBX_callback *msProcessCallback;
  OBX_callback64 *msProcessCallback64;
  OBX_ms_initpt_callback *msInitptCallback;
  OBX_lsq_callback_nvec *lsqResCallbackNvec;
  OBX_lsq_callback_nvec *lsqJacCallbackNvec;
  OBX_lsq_callback *lsqResCallback;
  OBX_lsq_callback *lsqJacCallback;
  OBX_lsq_callback64 *lsqResCallback64;
  OBX_lsq_callback64 *lsqJacCallback64;
  OBX_puts *putsCallback;
  void *putsUserParams;
  OBX_generic_fn newptCallbackNew;
  void *newptUserParams;
  OBX_generic_fn mipNodeCallbackNew;
  void *mipNodeUserParams;
  OBX_generic_fn msProcessCallbackNew;
  void *msProcessUserParams;
  OBX_generic_fn msInitptCallbackNew;
  void *msInitptUserParams;
  OBX_generic_fn linsolverCallback;
  void *linsolverUserParams;
  void *userParams;

  FILE *logFile;
  FILE *csvFile;
  cJSON *jsonSummary;  // JSON solve summary under construction (option out_jsoninfo)
  int32_t randomSeed;
  int32_t newApi;
  ModelInstance *modelInstance;

  // ---- The user's problem (user space) ----
  int32_t app_n;
  int32_t app_m;
  double app_obj;
  int32_t app_objGoal;
  int32_t app_objType;
  int32_t app_objFnType;
  int32_t numVarsLoOnly;
  int32_t numVarsUpOnly;
  int32_t numVarsBoxed;
  int32_t numVarsFixed;
  int32_t numVarsFree;
  int32_t numLinEq;
  int32_t numLinIneq;
  int32_t numQuadEq;
  int32_t numQuadIneq;
  int32_t numNonlinEq;
  int32_t numNonlinIneq;
  int32_t numAllNonlinEq;
  int32_t numAllNonlinIneq;
  int32_t numAllEq;
  int32_t numRangeCons;
  int32_t numNonlinRangeCons;
  int32_t numIntVars;
  int32_t numBinVars;
  int32_t lsqJtJSparse;
  int32_t app_lsqN;
  int32_t app_r;
  int32_t r;
  int64_t nnzRsdJac;
  int64_t app_nnzRsdJac;
  double *app_rsd;
  int32_t *app_rsdType;
  double *app_rsdConstants;
  double *app_rsdJac;
  int64_t *app_rsdJacIndexRsds;
  int64_t *app_rsdJacIndexVars;
  int64_t *app_rsdJacCsrMap;
  double *app_rsdJacCsrValues;
  int32_t *app_rsdJacCsrCols;
  int64_t *app_rsdJacCsrCols64;
  int64_t *app_rsdJacCsrRowStarts;
  double *rsdJacCsrValues;
  int64_t *rsdJacCsrRowStarts;
  int64_t *rsdJacCsrCols;
  SparseMatrix *rsdJacHandle;       // for J v
  SparseMatrix *rsdJacTransHandle;  // for Jᵀ v
  double *app_x;
  int32_t *app_varType;
  int32_t *app_xInitialSet;
  double *app_mipInitX;
  double *app_xLoBnds;
  double *app_xUpBnds;
  double *app_objGrad;
  double *app_c;
  double *app_cLoBnds;
  double *app_cUpBnds;
  int32_t *app_cType;
  int32_t *app_cFnType;
  int64_t app_nnzJ;
  double *app_jac;
  int32_t *app_jacIndexVars;
  int32_t *app_jacIndexCons;
  int64_t *app_jacConCount;
  int64_t *app_jacConStart;
  // Sizes when the last solve of the current interface ended.
  int32_t app_nAtSolve;
  int32_t app_mAtSolve;
  int64_t app_nnzJAtSolve;
  double *app_lambda;
  double *app_lambdaInitialSet;
  int64_t app_nnzH;
  double *app_hess;
  int32_t *app_hessIndexCols;
  int32_t *app_hessIndexRows;
  double *app_hessVector;
  int32_t app_numCompCons;
  int32_t *app_compConsIndex1;
  int32_t *app_compConsIndex2;
  int32_t *app_compConsType;
  int32_t *app_compPartner;  // n entries: the pair partner of each variable, -1 when unpaired
  int32_t *app_branchPriorities;
  int32_t app_branchPriorityCount;
  int32_t *app_intvarStrategies;
  int32_t app_intvarStrategyCount;
  int32_t app_relaxStrategyCount;
  int32_t app_mpecStrategyCount;
  int32_t *app_varAdded;
  int32_t *mipVarTypes;  // variable types kept on a sub-context whose app_varType is relaxed
  double *app_findiffRelStepSizes;
  double *app_cFeastols;
  double *app_xFeastols;
  double *app_ccFeastols;
  int32_t app_feastolsGiven;
  int32_t *app_cBndType;
  int32_t *app_xBndType;
  int32_t *app_cStatus;
  int32_t *app_xStatus;
  int32_t app_numLinCons;
  int32_t app_numRangedCons;
  int64_t app_nnzRangedCons;
  char *app_objName;
  char **app_varNames;
  char **app_conNames;
  char **app_compConNames;
  int32_t app_namesGiven;
  int32_t *app_varProperties;
  int32_t app_varPropertiesGiven;
  int32_t *app_honorBnds;
  int32_t app_honorBndsGiven;
  double *app_xLoBndsOrig;
  double *app_xUpBndsOrig;
  double *app_xScaleFactors;
  double *app_xScaleCenters;
  int32_t app_xScalingsGiven;
  double *app_cScaleFactors;
  double *app_ccScaleFactors;
  int32_t app_cScalingsGiven;
  double app_objScaleFactor;
  int32_t app_objScalingGiven;

  // ---- The internal (presolved, scaled) problem ----
  int32_t n;
  int32_t m;
  double obj;
  int32_t objType;
  double *xLoBnds;  // the internal primal point read by the checksum
  double *hess;  // internal Hessian values (the quasi-Newton matrix with hessopt 2 or 3)
  int32_t numCompPairs;
  int32_t *compVars1;
  int32_t *compVars2;
  int32_t *conType;
  int32_t numEqCons;
  int32_t numIneqCons;
  int32_t problemClass;
  int32_t isQP;
  int32_t isQCQP;
  int32_t hasCompCons;
  int32_t isConvex;
  // Internal bounds, constraint kinds (copy of app_cType) and nonzero counts, and the scale
  // factors of the constraints (entry m is the objective's); kept by presolve and scaling.
  double *xUpBnds;
  double *cLoBnds;
  double *cUpBnds;
  int32_t *cType;
  int64_t nnzJ;
  int64_t nnzH;
  double *cScaleFactors;

  // ---- Internal problem, its maps to the user problem and its classification (src/presolve) ----
  double *x;
  double *objGrad;
  double *c;
  double *lambda;  // m constraint entries, then n bound entries
  double *jac;
  int32_t *jacIndexVars;
  int32_t *jacIndexCons;
  int64_t *hessRowStart;   // n + 1
  int32_t *hessIndexRows;
  int32_t *hessIndexCols;
  // 1: hessIndexRows/Cols are the user pattern's arrays, read in place (nothing removed and the
  // user entries already grouped by rows); ownInternalHessianPattern copies them before the user
  // pattern changes.
  int32_t hessPatternBorrowed;
  double *hessVector;
  int32_t *varType;
  int32_t numContVars;  // with numIntVars and numBinVars: the internal type counts
  int32_t firstSplitCon;
  int64_t firstSplitNz;
  int32_t *splitPartner;  // m: the other half of a split ranged constraint, -1 otherwise
  int32_t *conSplit;      // app_m: 1 when the user constraint is carried as two
  int32_t *compPartner;
  int32_t *varHonorBnds;
  int32_t *varProperties;
  double *xScaleFactors;
  double *xScaleCenters;
  double *cScaleUser;
  double *ccScaleUser;
  int32_t *varMapInternal;  // app_n: internal index, -1 when removed
  int32_t *conMapInternal;  // app_m
  int64_t *nzMapInternal;   // app_nnzJ
  int32_t *varShift;        // app_n: removed variables up to and including the index
  int32_t *conShift;        // app_m
  int32_t *varBndType;  // 0 free, 1 lower only, 2 upper only, 3 both, 4 fixed
  int32_t numFixedVars;
  int32_t numVarBounds;
  int32_t numFreeVars;
  int32_t numRangedCons;  // internal constraints of kind 3
  int32_t numSplitRangeCons;  // ranged constraints carried as two internal rows
  int32_t numLinEqCons;
  int32_t numNonlinEqCons;
  int32_t numLinIneqCons;
  int32_t numNonlinIneqCons;
  int32_t allConsLinear;
  int64_t nnzJEq;
  int64_t nnzJIneq;
  int32_t isUnconstrained;
  int32_t isBoundConstrained;
  int32_t moreEqThanVars;
  int32_t isLinearLsq;
  int32_t convexityProved;
  int32_t objConvexity;    // -1 undecided, 1 positive semidefinite, 0 not
  int32_t *conConvexity;   // app_m: -1 not tested, 1 passed, 0 failed
  int32_t qpLinearCons;
  double bigBound;  // infinity of the presolve sums: DBL_MAX, or 1e20 under the older interface
  // Presolve marks and work fields, user-indexed.
  int32_t *varElimKind;
  int32_t *conEliminated;
  int32_t *conElimKind;
  int32_t *compPairRemoved;
  int32_t *linearOnlyVar;
  int32_t *varMaxConType;
  double *cLoActivity;
  double *cUpActivity;
  int32_t rowAnalysisDone;
  int32_t presolveConCount;  // app_m at the last analysis (re-solve mode 2 resets marks from it)
  // Row-wise view of the user Jacobian: the model's own arrays under the current interface
  // (jacRowViewOwned 0), an owned copy under the older one.
  double *jacRowValues;
  int32_t *jacRowCols;
  int64_t *jacRowStart;  // app_m + 1
  int64_t *jacRowFill;   // app_m
  int64_t *jacRowUserPos;  // older interface: user Jacobian position of each view entry
  int32_t jacRowViewOwned;
  // Presolve settings in effect (resolved by the solve driver) and the node-subproblem flags.
  int32_t presolveLevelUsed;
  int32_t presolveTightenUsed;
  int32_t presolveInitptUsed;
  int32_t nodePresolveLimited;
  int32_t nodeFixIntegers;
  int32_t coefShiftsDone;  // the bound shifts of presolve coefficient changes were applied
  double feasScale;  // feasibility scale of the solve (set by the solve driver; 0 reads as unset)

  // ---- Sub-context copies (api/internal_copy): the user sizes the internal problem was last built
  // from, recorded by presolve, so that a copy of it reads each array at its allocated length ----
  int32_t internalBuiltN;      // app_n: variable arrays and user-indexed variable maps
  int32_t internalBuiltM;      // app_m: user-indexed constraint maps
  int32_t internalBuiltRows;   // internal rows with the second halves of ranged constraints
  int32_t internalBuiltPairs;  // app_numCompCons
  int64_t internalBuiltNnzJ;   // app_nnzJ: the Jacobian position map
  int32_t internalBuiltScales; // entries of cScaleFactors made by the build, 0 when none
  int32_t presolveBoundsN;     // entries of app_xLoPresolve and app_xUpPresolve

  // ---- Presolve and solve-time data ----
  double *app_xLoTight;
  double *app_xUpTight;
  double *app_xLoPresolve;
  double *app_xUpPresolve;
  double *app_cConstants;
  PresolveData *presolveData;
  int32_t *varEliminated;  // per user variable: 0 kept by presolve, else eliminated
  double *findiffWork;
  double *app_findiffConWork;   // per constraint (or residual) with gradopt 2 or 3
  int32_t *app_findiffConFlags;
  int32_t findiffErrorStop;
  double *fcgaObjGrad;  // n: gradient buffer of the combined evaluation (option eval_fcga)
  double *fcgaJac;      // app_nnzJ: its Jacobian twin
  // Evaluation state: definedness of the last function values and the finite-difference step
  // data of the solve.
  int32_t evalDefined;
  double findiffErrBound;    // relative noise of the objective
  double findiffCurvFactor;  // curvature factor of the forward step
  int32_t findiffErrEstActive;
  double *findiffErrEstX;
  double *findiffErrEstLambda;
  double *findiffErrBounds;
  double *findiffLagValues;  // n + 1 per differenced callback
  double *findiffSteps;      // n per differenced callback
  int32_t findiffThreadsReported;  // the thread line was printed (once per context)
  double *bestX;
  double *bestLambda;
  double *bestC;
  double *bestObjGrad;
  double *bestJac;
  double bestObj;
  double bestFeasError;
  double bestOptError;
  // The interior-point run's best point among those that met the feasibility target (lowest
  // optimality error; LP and QP with linear rows), the same arrays as above, made at its first
  // save: a run that drifts away from the feasible region after reaching it ends on that point.
  double *feasBestX;
  double *feasBestLambda;
  double *feasBestC;
  double *feasBestObjGrad;
  double *feasBestJac;
  double feasBestObj;
  double feasBestFeasError;
  double feasBestOptError;
  int32_t feasBestSaved;  // set by a save in the current run
  int32_t feasBestN, feasBestM;  // the sizes the arrays were made for
  int64_t feasBestNnzJ;
  int32_t msFeasibleFound;
  int32_t tunerFeasibleFound;
  int32_t maFeasibleFound;
  int32_t stopSubSolves;  // tells every sub-instance of the running meta-solver to stop

  // ---- Mixed-integer results ----
  int32_t mipHaveIncumbent;
  double mipAbsGap;
  double mipRelGap;
  double mipIncumbentObj;
  double mipRelaxationBnd;
  double mipLastNodeObj;
  double *mipIncumbentX;
  double **mipNodeArrays;  // per-node arrays used by branching
  int32_t mipNumNodeArrays;

  // ---- Mixed-integer solve in progress (src/mip) ----
  MINLPdata *minlp;             // run record of the running solve; NULL outside OBX_mip_solve
  double mipIncumbentAbsTol;    // incumbent rule tolerances, from opttol_abs and opttol
  double mipIncumbentRelTol;
  int32_t nlpMirRequested;      // store nonlinear MIR root cuts (mip_mir 2 after resolution)
  int32_t liftProjectRequested; // store lift-and-project root cuts (mip_liftproject 1)
  // ---- Root cuts stored by an interior-point solve of a relaxation (src/cuts): user space, one
  // dense row of app_n coefficients per cut (cut · x <= rhs); the status is the result code of the
  // last computation (nlpMirStatus, liftProjectStatus, with the cutting planes below), 1 once
  // the cuts were moved into a pool ----
  int32_t nlpMirCount;
  double *nlpMirRhs;
  double *nlpMirCoefs;
  int32_t liftProjectCount;
  double *liftProjectRhs;
  double *liftProjectCoefs;
  // The caller's values of the mixed-integer options that AUTO resolution rewrites.
  struct MipSavedOptions {
    int32_t mip_method;
    int32_t mip_branchrule;
    int32_t mip_selectrule;
    int32_t mip_rounding;
    int32_t mip_rootalg;
    int32_t mip_lpalg;
    int32_t mip_nodealg;
    int32_t mip_heuristic;
    int32_t mip_pseudoinit;
    int32_t mip_mir;
    int32_t mip_heuristic_strategy;
    int32_t mip_heuristic_feaspump;
    int32_t mip_heuristic_mpec;
    int32_t mip_heuristic_misqp;
    int32_t mip_heuristic_diving;
    int32_t mip_heuristic_lns;
    int32_t mip_outinterval;
  } mipSavedOptions;

  // ---- Cutting planes of a mixed-integer solve (src/cuts) ----
  CUTSstats cutStats[kNumCutStats];  // per family; shared by concurrent separation rounds
  int32_t nlpMirStatus;       // result of storing the nonlinear MIR root cuts (0 stored)
  int32_t liftProjectStatus;  // result of storing the lift-and-project root cuts (0 stored)

  // ---- Transformed model of the integer-variable strategies (src/mip) ----
  MINLPtransformed *transformed;  // set only while OBX_mip_solve runs the transformed model

  // ---- Node sub-contexts of the serial mixed-integer methods (src/mip) ----
  MINLPnode *mipOwnerNode;  // the node whose subproblem this sub-context solves (not owned)

  // ---- GUB constraints of the running mixed-integer solve (src/mip) ----
  GUBset *gubSet;  // detected by MINLPrun; freed with the run record

  // ---- Tuner table, filled from a tuner options file (made at the first load) ----
  TunerTable *tunerTable;

  // ---- Counters (per solve) ----
  int32_t numIters;
  int32_t numFCEvals;
  int32_t numGAEvals;
  int32_t numHEvals;
  int32_t numHVEvals;
  int32_t numFCEvalsIter;  // function evaluations of the current iteration
  int32_t numGNEvals;      // Gauss-Newton Hessians formed
  int32_t numMinorIters;
  int32_t numCGIters;
  int32_t numMajorFixedIters;
  int32_t numMinorFixedIters;
  int32_t numLpSolves;
  int32_t numLpIters;
  int32_t numPenaltyLpSolves;
  int32_t numPenaltyLpIters;
  int32_t numCauchyLpSolves;
  int32_t numCauchyLpIters;
  int32_t numAugAnalyses;
  int32_t numAugFactors;
  int32_t numAugSolves;
  int32_t numKktAnalyses;
  int32_t numKktFactors;
  int32_t numKktSolves;
  int32_t numHvProducts;
  int32_t blasCallCount;
  int32_t linpackCallCount;
  int32_t mipNumNodes;
  int32_t mipNumSolves;
  int32_t numAvProducts;
  int32_t numATvProducts;
  int32_t numEqpSolves;
  int32_t numIqpSolves;
  int32_t numATAProducts;
  int32_t numATAStructures;
  int32_t numIqpIters;
  int32_t numRestorationIters;
  int32_t numAugForms;
  int32_t numKktForms;
  int32_t numHessPerturbations;

  // ---- Solve driver (src/driver): start-point bookkeeping of a continuous solve ----
  int32_t evalState;         // known at the start point: 0 nothing, 1 values, 3 first derivatives
  int32_t firstEvalResult;   // evaluation of the first start point
  int32_t secondEvalResult;  // evaluation of the start point recomputed after presolve
  double firstObj;
  double firstFeasError;
  double feasTarget;         // min(feastol * feasScale, feastol_abs)
  int32_t barDone;           // the solve ended as finished (optimal or satisfactory)
  int32_t algorithmStarted;  // an algorithm ran in this solve (the final statistics are due)
  // Values in effect resolved by the set-up, the loop state and the crossover hand-over.
  int32_t barMaxcorrectorsUsed;
  int32_t barDirectintervalUsed;
  double barInitmuUsed;
  double barSlackboundpushUsed;
  int32_t barLinsysUsed;
  int32_t restartsUsed;
  int32_t xtolItersUsed;
  int32_t barConicEnableUsed;
  int32_t mipRootSub;       // sub-context of the root relaxation of a mixed-integer solve
  // ---- Tree search: sub-contexts made by create_sub_context ----
  int32_t mipLinearSub;     // sub-context of a linear problem
  int32_t barPhase;         // 1 at every set-up
  double feasErrInternal;   // feasibility error of the internal problem (DBL_MAX at set-up)
  int32_t quasiNewtonOn;    // hessoptUsed 2, 3 or 6: the update arrays exist (src/eval)
  int32_t qnHistDim1;       // history dimensions: n and 2 lmsize for L-BFGS, else 1 and 1
  int32_t qnHistDim2;
  int32_t barRerun;           // the barrier run ended only to be started again
  int32_t itersSinceRestart;
  int32_t barrierReturnCode;  // return code of the barrier run before crossover
  double crossoverStepSize;   // largest component of the barrier's last primal step
  double lpResidualShare;     // |r·x| of an LP's optimal interior-point stop, user units
  double *barDx;              // the barrier's last primal step (barLength entries)
  TunerRun *tunerRun;        // run records of the meta-solvers while they run
  MultiAlgRunData *maRunData;
  MultiStartRunData *msRunData;

  // ---- Tree search: guide points of the guided and line-search branching rules, set by a
  // dive on its sub-search; mipNumGuidePoints owned arrays of app_n doubles ----
  double **mipGuidePoints;
  int32_t mipNumGuidePoints;

  // ---- Run-time services ----
  TimerBlock *timers;
  int32_t blasLoaded;
  BlasFunctionTable *blasTable;
  CpuInfo *cpuInfo;
  int32_t threadsInitialized;
  int32_t numThreadsUsed;

  // ---- Sparse linear systems: solver state of each system (owned records) ----
  LinsolverWork *augLinsolverWork;
  LinsolverWork *kktLinsolverWork;
  LinsolverWork *asAugLinsolverWork;
  LinsolverWork *asKktLinsolverWork;

  // ---- Active set and its LP layer ----
  ActiveSetState *activeSet;  // owned record of the active-set algorithm (activeset/)
  OBX_lp_solve_callback lpSolveCallback;
  void *lpSolveUserParams;
  int32_t inCrossover;  // the active set runs as the crossover of an interior-point run
  // Entry points of the LP engines loaded at run time (owned records of activeset/, kept for
  // the life of the context; the libraries stay open).
  CplexFunctions *cplexFns;
  XpressFunctions *xpressFns;

  // ---- Derivative check (src/eval): work arrays of a running check and the state of a
  // reverse-communication check, kept across its calls (not solve state) ----
  double *derivCheckCBase;   // m: base constraint values
  double *derivCheckCPert;   // m: constraint values at the perturbed point
  double *derivCheckGrad;    // n
  double *derivCheckJac;     // nnzJ
  int64_t *derivCheckColStart;  // n + 1: the Jacobian entries of each variable
  int64_t *derivCheckColPos;    // nnzJ
  int32_t *derivCheckMarks;     // m: constraints met in the variable's Jacobian entries
  int32_t derivCheckState;   // 0 idle, 1 base values due, 2 second base or first perturbed, 3 perturbed
  int32_t derivCheckMethod;  // difference method of the running check
  int32_t derivCheckVar;
  double derivCheckSaved;
  double derivCheckDivisor;
  double derivCheckObj;

  // ---- Solve state: cleared by clearSolveData from here to the end ----
  int32_t solutionFeasible;
  double absFeasError;
  double absFeasErrorScale;
  double absOptError;
  double absOptErrorScale;
  int32_t returnCode;
  int32_t status;
  // Work areas of the algorithms.
  int32_t augLinsolverId;
  int32_t kktLinsolverId;
  int32_t singleSysStorage;  // the two interior-point systems share one storage
  int32_t maxNegPivots;      // negative pivots the next MA57 factorization accepts before stopping
  int32_t workGrowthDivisor;  // a too-small linear-solver array grows to needed + needed / this
  // Barrier layout: primal vectors of barLength entries (variables, added variables, slacks),
  // multiplier vectors of lambdaLength entries (equality, slack, cone, auxiliary, fixed and
  // bound rows).
  int32_t barLength;
  int32_t barNumVars;
  int32_t barNumSlacks;
  int32_t barNumBounds;
  int32_t barNumTerms;  // slack-row and bound slacks: the non-negative multipliers
  int32_t barNumRows;
  int32_t lambdaLength;
  int32_t barNumFixed;
  int32_t barNumEqRows;
  int32_t numElasticVars;  // columns n .. n + numElasticVars - 1 of a barrier vector
  double *barX;
  double *normalCauchy;  // barrier work vector read by the checksum
  double compPenaltyError;  // complementarity penalty error of the barrier point
  // Second-order cones: cone sizes, and the cone map A (variable, cone-vector position, value)
  // that couples the variables with the cone multipliers after entry m + n.
  int32_t numCones;
  int32_t numSOCones;
  int32_t coneDimTotal;
  int32_t *coneSize;
  int64_t coneNnz;
  int32_t *coneMapCol;
  int32_t *coneMapRow;
  double *coneMapVal;
  // Reformulated L2-norm terms: definition map of the auxiliary variables (variable, auxiliary
  // row, value), coupling the variables with the auxiliary multipliers after entry m + n.
  int32_t numL2Cones;
  int32_t l2ConeVarTotal;
  int64_t l2ConeNnz;
  int32_t *l2MapCol;
  int32_t *l2MapRow;
  double *l2MapVal;
  BarrierDebugFiles *barDebugFiles;
  ActiveSetDebugFiles *asDebugFiles;
  int32_t asMisqp;  // the active set runs in the MISQP mode of the mixed-integer code
  // Set by the mixed-integer code on the sub-solves it marks as second sub-solves: crossover
  // then keeps solving LPs and the final LP of the multipliers is not tried (0 otherwise).
  int32_t mipSecondSubSolve;
  FILE *cgTraceFile;  // projected-CG trace; written only when a handle is set

  // ---- Barrier layout, forms and run state (src/barrier) ----
  // Index maps and bounds of the barrier problem (built at every entry of the algorithm).
  int32_t *barRowOfCon;      // m: barrier row of each internal constraint
  int32_t *barIsUpper;       // lambdaLength: row measured against its upper bound
  int32_t *barFixedVar;      // barNumFixed
  double *barFixedValue;     // barNumFixed
  int32_t *barBoundIsLower;  // barNumBounds (barBoundVar holds the columns)
  double *barBoundValue;     // barNumBounds
  double *barVarLo;          // barNumVars
  double *barVarUp;
  double *barRowLo;          // barNumRows
  double *barRowUp;
  int64_t *barJacColStart;   // barLength + 1 (barColCount holds the counts)
  int64_t barEqJacNnz;
  int64_t barIneqJacNnz;
  int64_t barLinEqJacNnz;
  int64_t barLinIneqJacNnz;
  int32_t *barHessColCount;  // barLength: upper-triangle Hessian entries per smaller index
  int32_t *hessMissingDiag;  // barNumVars
  int32_t numMissingDiag;
  int32_t *penalizedCons;    // m, the first numPenalizedCons used
  int32_t numPenalizedCons;
  int32_t numPenalizedEq;
  int32_t numPenalizedIneq;
  int32_t penaltyActive;
  int32_t barRelaxColStart;
  int32_t barNumOrigTerms;
  int64_t kktElimNnz;        // entries of the rows form 3 eliminates
  double *coneConst;         // coneDimTotal: constants b of the cone rows A x + b
  int32_t *l2ConeCon;        // numL2Cones: constraint of each reformulated L2-norm term
  int32_t *l2ConeSize;       // its number of auxiliary variables (head first)
  int32_t *l2ConeStart;      // its first auxiliary variable within the auxiliary block
  double *l2MapConst;        // l2ConeVarTotal
  double eqRelax;
  double ineqRelax;
  double varBndRelax;
  // Barrier vectors and forms.
  double *barXTrial;         // barLength
  double *barGrad;           // barLength
  double *barCons;           // lambdaLength
  double *barConsTrial;
  double *barRowGap;
  double *barLambdaLS;
  double *barDlambda;
  double *rowNormSq;
  double *trialResSq;        // lambdaLength (when barNumTerms + coneDimTotal > 0)
  double *barSigma;          // barNumTerms
  double *barSlackAlpha;
  double *barSlackOverLambda;
  double *kktRhs;            // barLength + lambdaLength
  double barPhi;
  double barPhiTrial;
  double barObjPart;
  double barObjPartTrial;
  double trialResNormSq;
  double meritPenalty;
  double meritPenaltyLow;
  double meritPenaltyHigh;
  double refResidual;
  double penaltyNeeded;  // lower penalty candidate of the flexible rule, -1 none
  int32_t numViolatedRows;
  int32_t honoredInterior;
  int32_t strictlyFeasible;
  int32_t strictlyInsideBounds;
  int32_t feasPhaseActive;
  int32_t barFeasible;
  int32_t numPhaseSwitches;
  // Penalty formulation and complementarity term.
  double penaltyWeight;
  double penaltyObjWeight;
  double penaltyWeightMax;
  double penaltyWeightMaxMip;
  double compProductValue;
  double compPenaltyTerm;
  double proxWeight;
  double proxScale;
  double *proxCenter;        // n
  double *proxDiag;          // n
  double *proxWork;          // n
  // Run state of one entry.
  int32_t savedAugForm;
  int32_t savedKktForm;
  int32_t switchEnabled;
  int32_t switchCountLimit;
  int32_t filterCap;
  int32_t lbfgsDim;   // 2 lmsize under the direct algorithm, else 1
  int32_t lbfgsRows;  // rows of the Woodbury Z: barLength + lambdaLength, else 1
  int32_t proxOn;
  int32_t isSOCP;
  int32_t slackShiftMode;
  int32_t restartRequested;
  int32_t restartCount;
  int32_t barStepKind;
  int32_t altNormalStep;
  int32_t barIterMode;
  int32_t barPrevIterMode;
  int32_t feasGetMode;
  int32_t penaltyUpdateDue;
  int32_t feasModeMessageDone;
  double tau;
  double muMin;
  double slackFloor;
  double trustRadius;
  double prevTrustRadius;
  double initFeasError;
  double gradNormInf;
  double gradNormInfStart;   // gradNormInf at the start point (the optimality scale)
  double resInfNorm;
  double barXNorm;
  double barConsNorm;
  double barConsNormPrev;
  double sumBoundViol;
  double qrRankTol;
  // Dense QR path (linear solver 3): the transposed barrier Jacobian (barLength rows, one
  // column per barrier row) with its factors, Q (barLength²), pivots, reflectors and work.
  double *qrJac;
  double *qrQ;
  int32_t *qrJpvt;
  int32_t *qrJpvtInv;
  double *qrTau;
  double *qrWork;
  int32_t qrWorkSize;
  int32_t qrRank;
  double muPrev;
  double muMerit;
  double muPow04;

  // ---- Interior-point merit function, line search, restarts and second-order corrections ----
  // Merit model and actual reduction of a trial point.
  double predObj;
  double cred;
  double predRed;
  double meritSlope;
  double consNormTrial;  // ||barConsTrial||
  double meritCurrent;
  double meritTrial;
  double actualRedObj;
  double actualRedCons;
  double actualRed;
  double actualRedNu;
  double actualRedLow;
  double actualRedHigh;
  double meritReductionRatio;
  double redRatioNu;
  double redRatioLow;
  double redRatioHigh;
  double normalStepNormSq;  // squared norm of the normal step of the CG step
  double consIncreaseSum;
  int32_t consIncreaseCount;
  int32_t tinyRatioCount;      // ratios of two negligible reductions set to 1 in the solve
  int32_t lsTinyAcceptCount;   // negligible-step acceptances in the solve (active set too)
  int32_t descentOk;
  // Step and line-search state.
  double stepLength;
  double alphaP;
  double stepNorm;
  double primalStepNorm;
  double errMax;
  double *barWork;           // barLength: the scaled trial step
  double *barConsTrialCopy;  // lambdaLength: trial residuals before the slack reset
  double *barDxSoc;          // barLength: the corrected step of the last correction
  double *cgHvWork;          // barLength: Hessian times the trial step
  double *cgTangentialStep;  // barLength
  double *barDx2;            // barLength: second-system step, gradient work of the Wolfe search
  double *meritSaveWork;     // barLength + lambdaLength: trial slacks and gaps of the merit
  int32_t barAction;
  int32_t lsTrials;
  int32_t lsTinyAccept;
  int32_t socWanted;
  int32_t socTried;
  int32_t socFailed;
  int32_t directStepOk;
  int32_t directCorrections;
  int32_t directStepForCG;
  int32_t sysFactored;
  int32_t subproblemPasses;
  int32_t numConsecCG;
  int32_t refinementCount;
  int32_t coneSetupFlag;
  // A pure SOCP run again with its cones under the monotone barrier rule: 1 asked for the next
  // barrier run, 2 taken.
  int32_t coneMonotoneRerun;
  int32_t runAcceptedIters;  // accepted iterations of the current barrier run
  // Watchdog reference of the merit and restart triggers.
  int32_t watchdogState;
  int32_t watchdogRestored;
  double watchdogPhi;
  double watchdogConsNorm;
  double dualInfNorm;
  double compInfNorm;
  int32_t stagnationCount;
  int32_t feasPhaseIters;
  int32_t feasExitStall;
  int32_t everFeasible;
  int32_t nonlinConsCount;  // quadratic and general nonlinear constraints, counted at set-up

  // ---- Interior-point direct step, barrier-parameter rules and Hessian (src/barrier) ----
  // Step vectors (allocated with the run arrays): affine step, latest second-system solution,
  // centering direction, J^T lambda, trial point and multipliers of the quality rating.
  double *barDxAff;          // barLength
  double *barDlambdaAff;     // lambdaLength
  double *barDlambda2;
  double *barDxCen;
  double *barDlambdaCen;
  double *barJtLambda;       // barLength
  double *barTrialLambda;    // lambdaLength
  double *barFdGradPerturbed;  // n
  double *barFdGradSaved;      // n
  double pertHLast;
  int32_t lastInertiaOk;
  double regKKTForCG;
  int32_t coneLowRank;
  int32_t predictorStep;
  int32_t directStepUsedByCG;
  double alphaD;
  double alphaPD;
  double muDyn;
  // Loop state read by the step and the rules.
  double compOptError;
  double optScale;
  double dualInfeas;
  int32_t muResetCount;
  int32_t stallFlag;
  int32_t stallCount;
  int32_t subproblemIters;
  int32_t shortStepCount;
  double feasEntryMu;  // mu when the feasibility phase was entered
  double feasExitMu;   // mu when the last feasibility phase was left
  int32_t coneParallel;    // run the per-cone loops in parallel
  int32_t coneNumThreads;

  // ---- Second-order cones and reformulated L2-norm terms (src/barrier, src/linalg/socone) ----
  int32_t *coneStart;        // numSOCones + 1: first position of each cone in a cone vector
  int32_t *coneKind;         // numSOCones: 0 unit quadratic, 1 scaled quadratic, 2 rotated, 3 L2
  int32_t *coneCon;          // numSOCones: internal constraint of each cone
  int32_t *coneOfCon;        // m: cone of each internal constraint, -1 when none
  int32_t *coneBndReplaced;  // n: 1 where a head variable's zero lower bound was lifted
  int32_t coneBndReplacedN;  // entries of coneBndReplaced (the n of the run that made them)
  double *coneIdentity;      // coneDimTotal: e in every cone
  double *coneXSqrt;         // coneDimTotal: square root of the cone slacks
  double *coneW;             // coneDimTotal: scaling point of every cone
  double *coneWSqrt;         // coneDimTotal
  double *coneDetW;          // numSOCones
  double *coneX;             // view: cone slacks inside barX
  double *coneZ;             // view: cone multipliers inside barLambda
  int64_t coneKktNnz;
  int32_t coneMklThreads;
  int32_t *l2ConeOfCon;      // m: L2-norm term of each internal constraint, -1 when none
  int32_t *l2ConeUserCon;    // numL2Cones: user constraint of each term

  // ---- Interior-point linear systems ----
  // Inputs the barrier supplies (read, never written, by the systems): the constraint block as
  // triplets (Jacobian-type entries first, bound rows' entries last among them, then one slack
  // entry per slack, cone and bound row), entries per primal column, the primal component of
  // each bound row, the rows form 3 eliminates, multipliers, barrier parameter, the barrier term
  // of each row, the bound rows that take no regularization, the Hessian of the Lagrangian in
  // the primal space (upper triangle, 0-based coordinates) and the feasible-mode flags; the cone
  // scalings (coneW, coneDetW, coneLowRank) sit with the cone fields.
  int64_t barJacNnz;
  int32_t *barJacRow;
  int32_t *barJacCol;
  double *barJacVal;
  int32_t *barColCount;
  int32_t *barBoundVar;
  int32_t *barElimRow;
  int32_t *barElimBefore;
  int32_t kktElimRows;
  double *barLambda;
  double mu;
  double *barRowTerm;
  int32_t barNegCurvature;        // the projected CG met negative curvature
  int32_t barConvexWrongInertia;  // a model marked convex showed wrong inertia
  int32_t *barBoundExempt;
  int64_t barHessNnz;
  int32_t *barHessRow;
  int32_t *barHessCol;
  double *barHessVal;
  int32_t barHessPatternShared;  // barHessRow/Col are hessIndexRows/Cols, not owned
  int32_t barHessValShared;  // the barrier Hessian values are hess itself (barHessVal unused)
  int32_t feasModeOn;
  int32_t feasModeActive;
  double lbfgsGamma;  // scale of the initial L-BFGS matrix
  int32_t numRelaxedEqRows;
  int32_t relaxEqualities;
  // The KKT system: form, mode, dimension, stored upper triangle and its aids.
  int32_t kktForm;
  int32_t augInKkt;
  int32_t kktDim;
  int64_t kktNnz;
  int64_t *kktRowStart;
  int32_t *kktColInd;
  int64_t *kktColInd64;
  int32_t *kktRowInd;
  double *kktValues;
  int32_t *kktFill;
  int64_t *kktRowPerm;
  double *kktElimWeight;
  double *kktElimRhs;
  double *kktRowReg;
  double *kktGather;  // N values gathered through the row permutation
  double *kktSolveWork;  // the KKT solve's work vectors, kept for the structure's later solves
  int64_t kktSolveWorkLength;
  double *kktStepWork;  // the direct step's reduced, best and correction vectors (3 kktDim)
  int64_t kktStepWorkLength;
  // Form 3: G (eliminated rows, compressed), the pattern of GᵀG, and the merged W + GᵀG.
  int64_t *kktGRowStart;
  int64_t *kktGCols;
  int64_t *kktGEntry;  // the triplet behind each entry of G
  double *kktGValues;
  int64_t kktProdNnz;
  int32_t *kktProdRows;
  int32_t *kktProdCols;
  double *kktProdValues;
  int64_t *kktHessOrder;  // Hessian entries grouped by primal row
  int32_t *kktHessRowsSorted;
  int32_t *kktHessColsSorted;
  double *kktHessValsSorted;
  int64_t kktMergedNnz;
  int32_t *kktMergedRows;
  int32_t *kktMergedCols;
  double *kktMergedValues;
  double kktPivotFloor;
  double dualRegDelta;
  double regKKT;
  double augEqDelta;
  double pertH;
  int32_t regularize_kkt;
  int32_t regularize_aug;
  int32_t kktRegRepeat;
  int32_t kktRegularizing;
  int32_t augRegularizing;
  int32_t augFactored;
  int32_t kktNeedsAnalysis;
  int32_t kktSwitchRequest;
  int64_t kktNegEig;
  int32_t kktFactored;  // the engine holds a complete factorization of the current matrix
  int64_t peakFactorStorage;  // largest MA27 factor storage of the solve
  // The augmented system: form, dimension, stored upper triangle and its aids (nothing while it
  // shares the KKT storage or the dense QR path serves).
  int32_t augForm;
  int32_t augDim;
  int64_t augNnz;
  int64_t *augRowStart;
  int32_t *augColInd;
  int64_t *augColInd64;
  int64_t *augRowPerm;
  int32_t *augRowInd;
  int32_t *augFill;
  double *augValues;
  double *augElimWeight;
  double *augElimRhs;
  double *augGather;
  int64_t *augGRowStart;
  int64_t *augGCols;
  int64_t *augGEntry;
  double *augGValues;
  int64_t augProdNnz;
  int32_t *augProdRows;
  int32_t *augProdCols;
  double *augProdValues;
  int32_t augNeedsAnalysis;
  int32_t augEngineFactored;  // the engine holds a complete factorization of the current values
  AugFactorRecord *augRecord;  // MA57: what makes the held factorization again once released
  int32_t augSwitchRequest;
  int32_t cgInaccurate;

  // ---- Projected CG and its preconditioner (src/kkt) ----
  PrecondProjection *cgPrecond;  // incomplete-Cholesky preconditioner (option cg_precond 1)
  double cgStopTol;  // stopping tolerance of the last projected-CG run
  double cgRho;      // rᵀg of the running projected CG and its previous value (kept for resuming)
  double cgRhoOld;
  int32_t cgExactMode;   // accurate solve: tight tolerance, no boundary step, no residual shift
  int32_t cgSingleStep;  // with the direct algorithm: return after the first step

  // ---- Quasi-Newton approximations (src/eval) and the interior-point state they read ----
  // Dense BFGS/SR1 work vectors of n values: new and old Lagrangian gradients, y, B·s, y − B·s.
  double *qnGradNew;
  double *qnGradOld;
  double *qnY;
  double *qnBs;
  double *qnYmBs;
  // L-BFGS: S and Y (n rows of lmsize ring slots), the factor U of the middle matrix in W
  // (column-major, leading dimension 2·lmsize), D, SᵀS and L by age (fixed 100-pair room).
  double *lbfgsS;
  double *lbfgsY;
  double *lbfgsW;
  double *lbfgsD;
  double *lbfgsSS;
  double *lbfgsL;
  int32_t lbfgsNumUpdates;
  int32_t lbfgsNumPairs;
  int32_t lbfgsFirst;  // 1-based ring slot of the oldest pair
  int32_t lbfgsLast;   // 1-based ring slot of the newest pair
  // Woodbury data of the direct interior-point step: Z = K0⁻¹Û, X = −ÛM⁻¹ (variable rows),
  // the LU-factored capacitance matrix C = I + XᵀZ with its pivots, and a solve work vector.
  int32_t lbfgsLd;
  double *lbfgsZ;
  double *lbfgsX;
  double *lbfgsCap;
  int32_t *lbfgsPivots;
  double *lbfgsWork;
  // Kept by the algorithms for the update: objective gradient and Jacobian of the previous
  // iterate and the objective weight with its two flags (weight in force, objective switched
  // off); the update also reads the interior-point phase (barPhase) with the accepted iterations
  // of its run (optPhaseIters, feasPhaseIters).
  double *prevObjGrad;
  double *prevJac;
  double barObjWeight;
  int32_t barObjWeightOn;
  int32_t barObjOff;

  // ---- Complementarity pairs in the interior-point algorithm (src/eval) ----
  double compPenalty;  // rho of the pair products
  int32_t compPenaltyCount;
  double compPenaltyRef;
  double compPenaltyRefMin;
  double compProductSum;
  double compProductSumPrev;
  double compErr;
  double feasErrNoComp;
  double barProgressMeasure;
  int32_t compPenaltyMode;
  int32_t compUnitWeight;
  int32_t numMultipliers;  // the last numCompPairs entries are the pair multipliers
  int64_t *compPairHessPos;  // per pair: its Hessian position, -1 none
  int32_t *hessPosCompPair;  // per internal Hessian nonzero: its pair, -1 none
  int64_t compHessExtra;     // positions appended for pairs
  int64_t hessExtraBase;     // offset after which appended positions are numbered

  // ---- Noise estimation and the finite-difference error test (src/eval) ----
  int32_t findiffEstIter;        // iteration of the last noise estimate
  int32_t findiffErrBoundsDone;  // findiffErrBounds hold every variable's bound
  int32_t xtolStallCount;        // consecutive iterations with a very small step
  int32_t ftolStallCount;        // consecutive iterations with a very small objective change

  // ---- Interior-point main loop, termination tests, best iterate, multipliers (src/barrier) ----
  // Loop state (actions, pass outcome, step bookkeeping).
  int32_t directRetry;
  int32_t prevDirectCorrections;
  int32_t normalStepReused;
  int32_t stepRejected;
  int32_t numConsecRejects;
  int32_t cgArraysReady;
  int32_t cgPrecondBuilt;
  int32_t watchdogCount;
  int32_t newPointDone;
  int32_t iterLinePending;
  int32_t muUpdateDue;
  int32_t refactorRequested;
  int32_t feasExitDecided;
  int32_t lastStepType;      // 1 CG, 2 direct, 5 direct after the one retry
  int32_t sinceCleanDirect;
  int32_t cgIterations;
  int32_t numCGItersIter;
  int32_t numFactorsIter;
  int32_t optPhaseIters;
  int32_t hasCompPairs;
  int32_t augIllConditioned;  // the augmented factorization of the CG step met a tiny pivot
  double augIllPivot;
  double *origConsRes;  // origConsResLength: rows of the problem without the elastic variables
  double linOrigResNorm;
  double scaledStepNorm;
  double dualStepNorm;
  double *qnStep;  // n: the accepted primal step kept for the quasi-Newton update
  // Points kept across a phase switch, each with the layout of the run it came from: the
  // optimality-run point (proxCenter) and the end of the feasibility run (feasSavedPoint).
  BarrierPointLayout proxCenterLayout;
  BarrierPointLayout feasSavedLayout;
  double *feasSavedPoint;
  // Termination measures and counters.
  int32_t multChoice;
  int32_t prevFeasible;
  int32_t feasStreak;
  int32_t xtolCount;
  int32_t ftolCount;
  int32_t infeasStall;
  int32_t infeasStatCount;
  int32_t satisfactoryStop;
  int32_t filterCount;
  int32_t noProgressCount;
  int32_t reduceMuFlag;
  int32_t radiusKept;
  int32_t objHistCount;
  int32_t checkCount;  // checks of the current run that measured the point
  double minFeasErrOpt;
  double compViolation;
  double initDualInfeas;
  double barKktError;
  double maxLambdaValue;
  double feasPhaseStat;
  double feasPhaseRes;
  double normJtc;
  double maxRowRes;
  double objCur;
  double objPrev;
  double objHistMaxAbs;
  double prevFeasErr;
  double prevOptError;
  double errMaxPrev;
  double barErrMax;
  double *objHistory;   // 100, newest first
  double *filterObj;    // filterCap
  double *filterFeas;
  // Multiplier vectors and work of the multiplier estimates and the optimality measure.
  double *barLambdaLSRaw;  // lambdaLength
  double *barLambdaBest;
  // barLength + lambdaLength: the dual residual of a check, and between checks the step that
  // the direct step's correctors add to.
  double *checkResid;
  // 4 (barLength + lambdaLength): work of the least-squares solves, and of the direct step's
  // KKT solves.
  double *barSolveWork;
  double *checkCandA;      // lambdaLength
  double *checkCandB;
  double *checkIntLambda;  // 2 (m + n): internal multipliers of two candidates
  double *checkWorkN;      // 3 n: objective gradient with pair terms, Lagrangian gradient, ray step
  // CG step vectors (barLength each, allocated on first use) and pair-term gradients (n).
  double *cgNormalStep;
  double *savedNewtonStep;
  double *cgDirectTangStep;
  double *cgTangentialGrad;
  double *normalNewton;
  double *normalDogleg;
  double *cgCauchyStep;
  double *compPenaltyGrad;
  double *compPenaltyGradPrev;
  double *compGrad;
  WatchdogStore *watchdog;  // owned copy of an iterate for the nonmonotone step

  // ---- Interior-point CG step: normal and tangential steps (src/barrier) ----
  int32_t cgStatus;        // outcome of the last projected-CG run
  int32_t normalStepKind;  // kind of the last normal step (debug labels)
  double tangRadiusSq;     // radius squared left to the tangential step
  double linConsResNorm;   // ||c + A v|| of the chosen normal step
  double *cgStepWork;      // work of the CG step (allocated with the CG step vectors)
  // Dense QR path: the reduced Hessian Zᵀ W Z with the perturbations of the factorization loop,
  // its Cholesky factor (both capacity² doubles, by columns with leading dimension nD).
  double *reducedHess;
  double *reducedHessFactor;
  int32_t reducedHessCap;
  // Elastic mode: the newest sums of the elastic variables (newest first), the updates spent in
  // the infeasibility mode, and the merit penalty and barrier parameter saved on its entry.
  double elasticSumHistory[100];
  int32_t infeasModeCount;
  double savedPenaltyParam;
  double savedMu;
  // Feasibility-phase switching: positive switch tests in a row, residual norms of the exit test,
  // the error at the switch, the linearized-residual work, the point kept for the return and the
  // settings saved at the switch.
  int32_t feasSwitchCount;
  int32_t origConsResLength;
  double origResNorm;
  double prevOrigResNorm;
  double feasErrAtSwitch;
  double *linOrigWork;
  int32_t savedBarFeasibleUsed;
  int32_t savedPenaltyconsUsed;
  int32_t savedRelaxcons;
  int32_t savedHonorbndsUsed;
  int32_t savedMuruleUsed;
  double savedSwitchPenaltyParam;
  // Complementarity pairs as one more row of the linearized violation (switching enabled): the
  // pair-product sum at the current point (its gradient is compGrad), the combined violation
  // norms before and after the complementarity-mode normal step, and the pair measure with its
  // linearization that the exit test of the feasibility phase adds to the row residuals.
  double compValue;
  double compViolRef;
  double compViolNew;
  double origCompRes;
  double linOrigCompRes;

  int32_t checksum;
};

// Start of the region that clearSolveData zero-fills.
#define OBX_SOLVE_STATE_FIRST_FIELD solutionFeasible
