// Seeded small LPs and convex QPs built to exercise every presolve pass, solved through the
// public interface with presolve on and off, and a check of the multipliers against the
// optimality conditions of the user problem. Shared by the presolve tests and a bench program.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A model in the form OB_load_qp takes: objective cost·x + sum of q·x_i·x_j, rows
// cLo <= A x <= cUp, bounds xLo <= x <= xUp (magnitude 1e20 is infinite).
struct SmallQpModel {
  int n = 0;
  int m = 0;
  int maximize = 0;
  std::vector<double> cost, xLo, xUp, cLo, cUp;
  std::vector<int> jacCons, jacVars;
  std::vector<double> jacCoefs;
  std::vector<int> hessVars1, hessVars2;
  std::vector<double> hessCoefs;
};

// Variables fixed, free, one-sided and boxed; rows <=, >=, =, ranged, free, forcing and
// redundant, of 1 to 3 entries, around a feasible integral point; integral coefficients and
// bounds (so that activities meet bounds exactly), real costs. quadratic adds a convex objective
// term over some of the variables; a quarter of the models maximise the negated objective.
SmallQpModel makeSmallQpModel(uint64_t seed, bool quadratic);

// An unbounded model by construction: a feasible integral point p and an integral recession
// direction d (every bound and row side that d moves towards is infinite, or the row is flat along
// d) along which the objective falls (cost·d < 0, and the quadratic term, convex, is flat along
// d). Variables free, one-sided and boxed, rows <=, >=, =, ranged of 1 to 3 entries, 2 to 7
// variables and 0 to 5 rows; a quarter of the models maximise the negated objective.
SmallQpModel makeSmallUnboundedModel(uint64_t seed, bool quadratic);

struct SmallQpSolution {
  int returnCode = 0;
  double obj = 0.0;
  std::vector<double> x, conDuals, varDuals;
};

// Solves through OB_load_qp and OB_solve with option presolve, the given algorithm (0 auto),
// option bar_maxcrossit (crossover after the interior point when at least 1) and no output.
SmallQpSolution solveSmallQp(const SmallQpModel &model, int presolve, int algorithm,
                             int maxCrossIt = 0);

// Empty when x holds every bound and row of the model within tol relative to the data;
// otherwise the first violation found.
std::string checkSmallQpPoint(const SmallQpModel &model, const SmallQpSolution &s, double tol);

// Empty when the multipliers satisfy the optimality conditions at x in the library's convention
// (r = objective gradient + Aᵀλ + μ vanishes; with σ = -1 when maximising and 1 otherwise, σ·λ
// is at least 0 only at an active upper side, at most 0 only at an active lower side, and 0 on
// an inactive one); otherwise the first fault found. tol is relative to the data.
std::string checkSmallQpDuals(const SmallQpModel &model, const SmallQpSolution &s, double tol);

// Empty when x and the objective of the two solutions agree within tol relative to the data.
std::string compareSmallQpPrimals(const SmallQpModel &model, const SmallQpSolution &a,
                                  const SmallQpSolution &b, double tol);

struct SmallQpDualTally {
  int models = 0;
  int onFailures = 0;        // not solved with presolve on, but solved with presolve off
  int optimal = 0;           // solved to optimality with presolve on
  int offNotOptimal = 0;     // of those, not optimal with presolve off (no fault of theirs)
  int primalMismatches = 0;  // of the rest, x or objective differ from presolve off
  int infeasiblePoints = 0;  // optimal with presolve on or off at a point outside a bound or row
  int wrongDuals = 0;        // of those, multipliers that break the optimality conditions
  int wrongDualsOff = 0;     // the same with presolve off (a fault of the check or the solver)
  std::vector<std::string> faults;  // one line per mismatch, wrong multiplier or failed solve
};

struct UnboundedTally {
  int models = 0;
  int unbounded = 0;         // -300
  // -301, unbounded or infeasible: from presolve (unbounded if feasible), or a solve whose
  // iterates went out along a ray before any of them met the feasibility target
  int unboundedOrInfeasible = 0;
  std::vector<std::string> faults;  // one line per other code, with its seed and settings
};

// Infeasible models by construction: the model of makeSmallQpModel with the rows x0 + x1 >= 10
// and x0 + x1 <= 9 (withRay false), or that of makeSmallUnboundedModel with a new free variable
// y and the rows y >= 10 and y <= 9, its recession direction kept (withRay true).
SmallQpModel makeSmallInfeasibleModel(uint64_t seed, bool quadratic, bool withRay);

// Models of seeds first .. first+count-1 by makeSmallUnboundedModel, each solved with the given
// algorithm and presolve.
UnboundedTally runUnboundedCheck(uint64_t first, int count, bool quadratic, int algorithm,
                                 int presolve);

struct InfeasibleTally {
  int models = 0;
  int infeasible = 0;  // -200 to -205
  int unboundedOrInfeasible = 0;  // -301
  std::vector<std::string> faults;  // one line per other code, with its seed and settings
};

// Models of seeds first .. first+count-1 by makeSmallInfeasibleModel, each solved with the given
// algorithm and presolve.
InfeasibleTally runInfeasibleCheck(uint64_t first, int count, bool quadratic, bool withRay,
                                   int algorithm, int presolve);

// Models of seeds first .. first+count-1, each solved with presolve 1 and 0 (and option
// bar_maxcrossit maxCrossIt).
SmallQpDualTally runSmallQpDualCheck(uint64_t first, int count, bool quadratic, int algorithm,
                                     int maxCrossIt = 0);
