// The presolve record of a context: the reduction records of one analysis, the postsolve stack
// that orders them, the error report, and the bound initialisers of a solve start.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Kinds of the postsolve stack entries.
enum PostsolveKind : int32_t {
  kPostsolveFixedVar = 1,
  kPostsolveSingletonRow = 2,
  kPostsolveForcingRow = 3,
  kPostsolveSubstitution = 5,
  kPostsolveCompDoubleton = 7,
  kPostsolveImpliedBound = 9,
};

struct FixedVarRecord {
  int32_t var;
  double value;
  int32_t boundKind;  // 4 user bounds equal, 1 at the user lower bound, 2 at the upper, 0 other
  int32_t pass;       // -1 before the passes
};

struct SingletonRowRecord {
  int32_t row;
  int32_t var;  // -1 for an empty row
  double coef;
  int32_t lowerSet;
  int32_t upperSet;
  double newLower;
  double newUpper;
  int32_t mayMoveStart;
};

struct ForcingRowRecord {
  int32_t row;
  int32_t side;  // 2 maximum activity, 3 minimum activity, 4 redundant, 5 left empty
};

struct EliminationRecord {
  int32_t row;
  int32_t var;
  double objCoef;
  double coef;
  int32_t transferIndex;  // into boundTransfers, -1 none
  int32_t numJacPos;
  int64_t *jacPos;  // every user Jacobian position of var
};

struct BoundTransferRecord {
  int32_t row;
  int32_t var;
  int32_t partner;
  int32_t changed;  // bit 0 partner lower bound tightened, bit 1 upper
  double partnerLower;
  double partnerUpper;
};

struct ImpliedBoundRecord {
  int32_t var;
  int32_t side;  // -1 lower, +1 upper
  int32_t row;
  double coef;
  double bound;
};

struct CoefChangeRecord {
  int32_t jacPos;
  double dCoef;
  double dUpper;
  double dLower;
};

struct RedundantRowEntry {
  int32_t row;
  int32_t sideFlag;
};

struct PostsolveOp {
  int32_t position;
  int32_t kind;
  int32_t recordIndex;
  void *record;
};

struct PostsolveStack {
  OBX_context *context;
  PostsolveOp **items;
  int32_t capacity;
  int32_t top;  // -1 when empty
};

struct PresolveData {
  FixedVarRecord *fixedVars;
  SingletonRowRecord *singletonRows;
  ForcingRowRecord *forcingRows;
  BoundTransferRecord *boundTransfers;
  EliminationRecord *eliminations;
  ImpliedBoundRecord *impliedBounds;
  CoefChangeRecord *coefChanges;
  RedundantRowEntry *redundantRows;
  PostsolveStack *stack;
  int32_t numFixedVars;
  int32_t numSingletonRows;
  int32_t numForcingRows;
  int32_t numBoundTransfers;
  int32_t numEliminations;
  int32_t numImpliedBounds;
  int32_t numCoefChanges;
  int32_t numRedundantRows;
  int32_t numRecords;
  // What presolve found infeasible or unbounded: the component (0 none, 1 variable,
  // 3 constraint), its index, the code (-204, -205, -300, -301) and the violation.
  int32_t errorComponent;
  int32_t errorIndex;
  int32_t errorCode;
  double errorViolation;
  double *objGrad;  // working copy of app_objGrad, changed by substitutions
};

// A new record with zeroed record arrays sized for their largest use, an empty stack, error
// index -1 and a copy of app_objGrad.
PresolveData *newPresolveData(OBX_context *ctx);

// Releases the record with everything it holds; a NULL pointer does nothing. The caller
// clears its own pointer.
void freePresolveData(OBX_context *ctx, PresolveData *data);

// Copies the record into the next slot of its array and pushes it on the stack with its kind.
// Returns the record's index in its array.
int32_t pushFixedVar(OBX_context *ctx, PresolveData *data, const FixedVarRecord &rec);
int32_t pushSingletonRow(OBX_context *ctx, PresolveData *data, const SingletonRowRecord &rec);
int32_t pushForcingRow(OBX_context *ctx, PresolveData *data, const ForcingRowRecord &rec);
int32_t pushElimination(OBX_context *ctx, PresolveData *data, int32_t kind,
                        const EliminationRecord &rec);
int32_t pushImpliedBound(OBX_context *ctx, PresolveData *data, const ImpliedBoundRecord &rec);

// Stack entry at index k (0 .. top).
PostsolveOp *postsolveEntry(const PresolveData *data, int32_t k);

// Tight bounds := user bounds (reallocated to app_n).
void initPresolveBounds(OBX_context *ctx);

// Sign bounds on the tight bounds of variables with a linear term in a conic constraint, where
// the constraint implies them (the norm is never negative).
void presolveConicBounds(OBX_context *ctx);

// Debug dump of the user problem through the log writer.
void printProblemDefinition(OBX_context *ctx);
