// Linear-solver dispatch: the engine code of each sparse symmetric system, the controls each
// engine gets, and one call sequence (analysis, factorization, solve, release) with the
// engine's report on inertia and rank, for every system of the solver.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/linsolver_work.h"
#include "sparse/ma57_factor.h"

using LinsolverId = int32_t;

enum LinsolverCode : int32_t {
  kLinsolverCallback = -1,
  kLinsolverAuto = 0,
  kLinsolverInternal = 1,
  kLinsolverHybrid = 2,
  kLinsolverQr = 3,
  kLinsolverMa27 = 4,
  kLinsolverMa57 = 5,
  kLinsolverPardiso = 6,
  kLinsolverMa97 = 7,
  kLinsolverMa86 = 8,
};

// Callback system identifiers.
constexpr int32_t kLinsysAug = 0;
constexpr int32_t kLinsysKkt = 1;

// Above this many variables plus constraints the hybrid choice puts the augmented system on
// MA57 too.
constexpr int64_t kHybridMa27Limit = 9999;
// MA27 never runs with a pivot threshold below the double epsilon.
constexpr double kMa27MinPivotTol = 2.220446049250313e-16;
// Static pivot value of MA57 once its real workspace stops growing: 2^-53.
constexpr double kMa57StaticPivot = 1.1102230246251565e-16;
// Outcome of an analysis that the application's routine declined.
constexpr int64_t kLinsolverDeclined = -522;

inline bool isMa27(LinsolverId id) { return id == kLinsolverInternal || id == kLinsolverMa27; }
inline bool isOutsideEngine(LinsolverId id) { return id >= kLinsolverPardiso && id <= kLinsolverMa86; }

// The code a system gets without the callback (hybrid: KKT MA57, augmented by size); also the
// fallback when the callback declines a system.
LinsolverId builtinLinsolverId(const OBX_context *ctx, bool kktSystem);
// Sets kktLinsolverId and augLinsolverId (-1 both when a linear-solver callback is registered).
void chooseLinsolverIds(OBX_context *ctx);

// Engine controls on top of the engine defaults, set each time a system's structure is built;
// allocates the MA27/MA57 control and information arrays when missing.
void setLinsolverControls(OBX_context *ctx, LinsolverWork *w, LinsolverId id, bool kktSystem);
// iparm[3] of the inexact mode for tolerance t: 10·ceil(-log10 t) + 2 for 0 < t < 1, 32 for
// t <= 0 and 12 for t >= 1.
int64_t pardisoInexactIparm3(double t);
// iparm[9] for a pivot floor p: ceil(-log10 p); a floor that is not positive (or not finite)
// takes the exponent of 1e-8.
int64_t pardisoPivotExponent(double p);

// Initial MA27/MA57 array lengths of a system of dimension n with nnz stored entries (and the
// allocation of KEEP, IWORK, FACT and IFACT at those lengths).
void dimensionLinsolverArrays(OBX_context *ctx, LinsolverWork *w, LinsolverId id, int64_t n,
                              int64_t nnz);
// The same for the interior-point systems, except that for MA57 only the length of KEEP is set
// here: KEEP and IWORK are made by the analysis, FACT and IFACT sized from its forecasts (a
// system that is never analysed holds none of them).
void dimensionBarrierLinsolverArrays(OBX_context *ctx, LinsolverWork *w, LinsolverId id,
                                     int64_t n, int64_t nnz);

// One stored sparse system as the engines see it: row-compressed upper triangle, 1-based, the
// diagonal first in every row (PARDISO: ascending columns in cols64).
struct LinsysView {
  LinsolverId id;
  int32_t linsysID;      // 0 augmented, 1 KKT (what the callback is told)
  int32_t systemNumber;  // LinsolverSystem (MA27 enlarges that record's arrays)
  LinsolverWork *work;
  int32_t n;
  int64_t nnz;
  int64_t *rowStart;
  int32_t *cols;    // every engine but PARDISO (IRN of MA27/MA57)
  int64_t *cols64;  // PARDISO
  int32_t *rows;    // MA27/MA57 only (JCN)
  double *values;
  double pivotFloor;  // PARDISO: sets iparm[9] before each factorization (KKT system)
};

// What an engine reports after a factorization.
struct LinsolverReport {
  int64_t status;        // INFO(1), flag or error of the engine; 0 for the callback
  int64_t negEig;        // negative eigenvalues
  int32_t rankDeficient; // the engine saw a rank-deficient matrix
  int32_t wrongInertia;  // the engine's wrong-inertia signal
};

// The analysis phase; returns INFO(1) (MA27, MA57), the flag (codes 7, 8), the error (code 6),
// or for the callback 0 or kLinsolverDeclined. Fatal outcomes leave by the error exit.
int64_t linsolverAnalyse(OBX_context *ctx, const LinsysView &s);
// The factorization (for MA57 with its workspace growth loop).
LinsolverReport linsolverFactor(OBX_context *ctx, LinsysView &s);
// Solves in place with the last factorization.
void linsolverSolve(OBX_context *ctx, const LinsysView &s, double *rhs);
// The MA57 numerical factorization; tests replace it to script the engine's answers.
using Ma57FactorRoutine = decltype(&MA57BD);
// How the growth loop treats real-space shortages (INFO(1) -3 and 10).
struct Ma57GrowthRules {
  // true: the restart counter lowers CNTL(1) at 2 and 5 and ends growth at 10 (code 10) or 11
  // (code -3); false: every shortage grows FACT and nothing is counted.
  bool countRestarts;
  // Told every nonzero INFO(1) that a factorization call returns (NULL: nobody).
  void (*onInfo)(OBX_context *ctx, int64_t info, void *user);
  void *user;
};
inline constexpr Ma57GrowthRules kMa57CountedGrowth = {true, nullptr, nullptr};
// Runs the factorization until INFO(1) is none of -3, 10, -4, 11, growing FACT and IFACT by a
// quarter and (counted rules) lowering the pivot thresholds on repeated real-space restarts.
void ma57FactorLoop(OBX_context *ctx, LinsolverWork *w, int64_t n, int64_t nnz,
                    const double *values, Ma57FactorRoutine factor,
                    const Ma57GrowthRules &rules = kMa57CountedGrowth);
