// Cut generation of a mixed-integer solve: the root derivation of cuts into the linear-constraint
// store (CUTSaddAtRoot), the separation round at a point whose violated cuts enter a pool
// (CUTSaddToNode), the per-family statistics with the rule by which a node separator skips
// rounds, and CUTSaddToPool, the one entry through which separated cuts enter a pool.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "cuts/cut_list.h"
#include "cuts/cut_pool.h"
#include "cuts/relaxation.h"
#include "mip/lincons_store.h"

// Statistics records of the families, in the master's cutStats.
enum CutStatsIndex : int32_t {
  kCutStatsKnapsack = 0,
  kCutStatsZeroHalf = 1,
  kCutStatsClique = 2,
  kCutStatsMir = 3,
  kCutStatsLiftProject = 4,
};

// Option mip_skipfactor -1: the skip interval adapts after each run.
constexpr int32_t kCutSkipAdaptive = -1;
// Interval after a separator run that found nothing, and the cap of the adaptive interval.
constexpr int32_t kCutMaxSkipInterval = 32;
// A separated cut enters a pool only when x violates it by more than this.
constexpr double kCutMinViolation = 0.001;

// Values of the family options mip_knapsack, mip_zerohalf and mip_clique: 1 root, 2 nodes,
// 3 both.
inline bool CUTSatRoot(int32_t option) { return option == 1 || option == 3; }
inline bool CUTSatNodes(int32_t option) { return option == 2 || option == 3; }

// Record index of a family code (2, 3, 5, 6, 7), -1 for any other code.
int32_t CUTSstatsIndex(int32_t family);
// The master's record of a family; NULL for a code without one.
CUTSstats *CUTSstatsOf(OBX_context *master, int32_t family);

// Clears the counters; skipInterval = option mip_skipfactor, or 0 when it is -1.
void CUTSinitStats(const OBX_context *master, CUTSstats *record);

// Skip rule of a node separator, at the start of its call: with force 0 and skipped below
// skipInterval it adds 1 to skipped and returns 1 (sit the round out); otherwise it sets skipped
// to 0 and returns 0 (separate).
int32_t CUTSskipRound(CUTSstats *record, int32_t force);
// Skip rule after a separator ran, with option mip_skipfactor -1 only: skipInterval becomes
// CUTSadaptiveSkip when the separator handed the pool at least one cut (foundCuts non-zero),
// else 32. Other values of mip_skipfactor leave the interval alone.
void CUTSupdateSkipInterval(OBX_context *master, CUTSstats *record, const CUTSpool *pool,
                            const double *x, int32_t foundCuts);
// Adaptive skip interval in 0..32 from the mean distance of the pool's cuts at x and the number
// of integer variables that x leaves fractional.
int32_t CUTSadaptiveSkip(OBX_context *master, const CUTSpool *pool, const double *x);

// Appends the cuts of list (each a·x <= rhs) that x violates by more than 0.001 to pool, with
// scope 1, the family and lower bound -DBL_MAX, counting them in the family's nodeCuts.
void CUTSaddToPool(OBX_context *master, OBX_context *relaxCtx, CUTSpool *pool, int32_t family,
                   const CUTScutList *list, const double *x);

// Appends the cut sum values·x <= rhs as one row of the store (rows of zeros are dropped);
// rowValue is the row index of its entries, counted from the new row (callers pass 0).
void CUTSlinConsAddCut(OBX_context *master, MINLPlinCons *store, int32_t family, int32_t nnz,
                       int32_t rowValue, const int32_t *columns, double rhs,
                       const double *values);
// The same for every cut of a list.
void CUTSlinConsAddCuts(OBX_context *master, MINLPlinCons *store, int32_t family,
                        const CUTScutList *list);

// The separators and root generators a round and the root derivation run, each NULL while it is
// not part of the build. kCutSeparators lists those of this build; a separator joins the rounds
// by being named there.
struct CUTSseparators {
  // Root generators: (master, Jacobian values, debug flag, debug file, store, out number of
  // constraints examined, out number of cuts derived).
  void (*addKnapsack)(OBX_context *, const double *, int32_t, FILE *, MINLPlinCons *, int32_t *,
                      int32_t *);
  int (*addClique)(OBX_context *, const double *, int32_t, FILE *, MINLPlinCons *, int32_t *,
                   int32_t *);
  int (*addZeroHalf)(OBX_context *, const double *, int32_t, FILE *, MINLPlinCons *, int32_t *,
                     int32_t *);
  // Node separators: (master, relaxation context, x, pool, force).
  int (*sepKnapsack)(OBX_context *, OBX_context *, const double *, CUTSpool *, int32_t);
  // (master, relaxation context, x, multipliers, extra, pool, relaxation, force).
  int (*sepMir)(OBX_context *, OBX_context *, const double *, const double *, void *, CUTSpool *,
                CUTSrelaxation *, int32_t);
  // The same with the engine selector before the relaxation (0: the own separator).
  int (*sepZeroHalf)(OBX_context *, OBX_context *, const double *, const double *, void *,
                     CUTSpool *, int32_t, CUTSrelaxation *, int32_t);
  int (*sepClique)(OBX_context *, OBX_context *, const double *, const double *, void *,
                   CUTSpool *, CUTSrelaxation *, int32_t);
  // Moves of the stored nonlinear MIR and lift-and-project root cuts: (master, relaxation
  // context, pool).
  int (*addStoredMir)(OBX_context *, OBX_context *, CUTSpool *);
  int (*addStoredLiftProject)(OBX_context *, OBX_context *, CUTSpool *);
};
extern const CUTSseparators kCutSeparators;

// Root derivation with the generators of the build: one summary line per enabled family, and
// *cutsInUse set to 1 when the tree needs cut pools. n and m are not read. Returns 0.
int CUTSaddAtRoot(int32_t n, int32_t m, OBX_context *master, const double *jacValues,
                  MINLPlinCons *store, int32_t debug, FILE *debugFile, int32_t *cutsInUse);
// One separation round at x: returns 0 after a round, -1 when it did nothing (nothing enabled,
// the round skipped, or a time limit hit while building the relaxation).
int CUTSaddToNode(OBX_context *master, OBX_context *relaxCtx, int32_t isRoot, CUTSpool *pool,
                  const double *x, const double *lambda, void *extra, int32_t force);

// The same two with a given table of separators.
int CUTSaddAtRootWith(const CUTSseparators &separators, OBX_context *master,
                      const double *jacValues, MINLPlinCons *store, int32_t debug,
                      FILE *debugFile, int32_t *cutsInUse);
int CUTSaddToNodeWith(const CUTSseparators &separators, OBX_context *master,
                      OBX_context *relaxCtx, int32_t isRoot, CUTSpool *pool, const double *x,
                      const double *lambda, void *extra, int32_t force);
