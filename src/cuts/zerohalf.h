// The system's own zero-half separator: {0,1/2}-Chvátal–Gomory cuts for a system of integer
// rows held in plain arrays. The entry builds the parity image of the rows, runs the basic
// separation by odd cycles and, when that finds nothing, a reactive tabu search over row
// combinations. Every record lives for one call and is released on every path, also when the
// out-of-memory exit unwinds through the separator.
#pragma once

#include <stdint.h>

#include <algorithm>

#include "core/context.h"
#include "core/memory.h"

// The separator's entry. Input: numRows integer rows in compressed row form (rowStarts,
// rowLengths, colIndices, values), integer column bounds, right-hand sides and senses ('L',
// 'G', 'E'), and the point x; aggressive is not read. Returns 1 with cutCount cuts
// sum value*x[index] <= cutRhs written into six fresh arrays from the context's helpers (the
// caller frees them), 0 when no cut was found (out-parameters untouched), -1 when x violates a
// row (out-parameters untouched). Malformed input (a negative count, an entry outside its
// arrays, a column index outside 0..numCols-1, an unknown sense) gives 0.
int separateZeroHalfCuts(OBX_context *ctx, int numRows, int numCols, int nnz,
                         const int *rowStarts, const int *rowLengths, const int *colIndices,
                         const int *values, const int *colLower, const int *colUpper,
                         const int *rhs, const char *sense, const double *x, int aggressive,
                         int *cutCount, int *nnzTotal, int **begin, int **length, int **index,
                         int **value, int **cutRhs, char **cutSense);

// ---- Records and helpers shared by the stages ------------------------------------------------

// A combination (or a row) with more slack than this cannot give a violated cut.
constexpr double kZHmaxSlack = 0.9999;
// Cuts violated by no more than this are not kept.
constexpr double kZHminViolation = 0.0011;

inline bool ZHisOdd(int64_t v) { return v % 2 != 0; }

// A zero-filled work array of at least one element from the context's helpers.
template <class T>
inline void ZHallocArray(OBX_context *ctx, T **p, int64_t count) {
  allocTyped(ctx, p, static_cast<uint64_t>(std::max<int64_t>(count, 1)), sizeof(T));
}

// The caller's arguments; the arrays stay the caller's and are only read.
struct ZHinput {
  int32_t numRows;
  int32_t numCols;
  int32_t nnz;
  const int32_t *rowStarts;
  const int32_t *rowLengths;
  const int32_t *colIndices;
  const int32_t *values;
  const int32_t *colLower;
  const int32_t *colUpper;
  const int32_t *rhs;
  const char *sense;
  const double *x;
};

// Parity image of the input, built once per call and read by both stages.
struct ZHparity {
  int32_t numRows;
  int32_t numCols;
  int32_t nnz;             // odd entries kept over all rows
  int32_t *rowStarts;      // numRows: first kept entry of row i in colIndices
  int32_t *rowLengths;     // numRows
  int32_t *colIndices;     // input nnz: column of each kept entry
  int16_t *rhsOdd;         // numRows
  double *x;               // numCols: copy of the point
  double *slack;           // numRows: rhs - a.x, negated for a 'G' row
  int16_t *rowDeleted;     // numRows
  int16_t *colDeleted;     // numCols: fixed at a bound
  int32_t *gcd;            // numRows: divisor of the row (1 for a row of zeros)
  int16_t *weakKind;       // numCols: -1 none, 0 even bound only, 1 odd bound only, 2 either
  int16_t *evenWeakBound;  // numCols: 0 lower, 1 upper
  int16_t *oddWeakBound;   // numCols
  double *evenWeakLoss;    // numCols
  double *oddWeakLoss;     // numCols
  double *minWeakLoss;     // numCols
};

// The weakening chosen for a list of odd columns: bound 0 lower, 1 upper per column.
struct ZHweakening {
  int32_t count;
  int32_t *cols;
  int16_t *bounds;
};

// One cut sum coefs*x[cols] <= rhs, columns increasing, sense always 'L'.
struct ZHcut {
  int32_t length;
  int32_t *cols;
  int32_t *coefs;
  int32_t rhs;
  char sense;
  double violation;
};

constexpr int kZHmaxCuts = 100;

// Cuts in the order of insertion; the stages never let count exceed kZHmaxCuts.
struct ZHcutList {
  int32_t count;
  ZHcut *cuts[kZHmaxCuts];
};

// ---- Parity image ----------------------------------------------------------------------------

// Builds the parity image into *parity (whose arrays must be null); 0 when built, 1 when the
// point violates a row (the arrays are then still set and must be released).
int ZHbuildParity(OBX_context *ctx, const ZHinput *input, ZHparity *parity);
// Frees every array of the parity image and zeroes the record.
void ZHfreeParity(ZHparity *parity);

// ---- Cut construction ------------------------------------------------------------------------

// Columns, increasing, outside which a coefficient vector is known to be zero: the operations
// below then touch only these entries of their numCols-long vectors. Null means every column.
struct ZHsupport {
  int32_t count;
  const int32_t *cols;
};

// Combination of the listed rows, each divided by its divisor and negated when 'G', into
// coef (numCols entries) and *rhs. With checkSlack set the raw row slacks are added first and a
// sum above 0.9999 rejects the rows (0, nothing written); else 1. A support must hold every
// column of the rows.
int ZHcombineRows(int32_t rowCount, const int32_t *rows, int64_t *coef, int64_t *rhs,
                  int checkSlack, const ZHparity *parity, const ZHinput *input,
                  const ZHsupport *support = nullptr);

// The cheapest weakening of the odd columns cols[0..count-1] so that the right-hand side ends
// even or odd; -1 none usable, 0 only the even one, 1 only the odd one, 2 both. A choice is
// written into *evenChoice / *oddChoice (fresh records) when the pointer is not null.
int ZHbestWeakening(OBX_context *ctx, int32_t count, const int32_t *cols, int rhsOdd,
                    double *evenTotal, double *oddTotal, double slack, ZHweakening **evenChoice,
                    ZHweakening **oddChoice, int oddOnly, int limited, const ZHparity *parity);
void ZHfreeWeakening(ZHweakening **weakening);

// Weakens the combination coef/rhs to an odd right-hand side and halves it: 1 cut formed,
// 0 no cut (coef and rhs unchanged), -1 error flag set.
int ZHweakenAndHalve(OBX_context *ctx, int64_t *coef, int64_t *rhs, double *violation,
                     int limited, int *error, const ZHparity *parity, const ZHinput *input,
                     const ZHsupport *support = nullptr);

// A cut from a dense coefficient vector of numCols entries; null when a coefficient or the
// right-hand side does not fit in 32 bits (such a cut cannot be handed back).
ZHcut *ZHmakeCut(OBX_context *ctx, int32_t numCols, const int64_t *coef, int64_t rhs,
                 double violation, const ZHsupport *support = nullptr);
int ZHsameCut(const ZHcut *a, const ZHcut *b);
// Appends cut unless an equal one is listed, in which case cut is released.
void ZHaddCut(ZHcutList *list, ZHcut *cut);
void ZHfreeCut(ZHcut **cut);
ZHcutList *ZHnewCutList(OBX_context *ctx);
void ZHfreeCutList(ZHcutList **list);

// Releases a cut list (with its cuts) when the scope ends, also on an error exit.
class ZHcutListOwner {
 public:
  explicit ZHcutListOwner(ZHcutList *list) : list_(list) {}
  ~ZHcutListOwner() { ZHfreeCutList(&list_); }
  ZHcutListOwner(const ZHcutListOwner &) = delete;
  ZHcutListOwner &operator=(const ZHcutListOwner &) = delete;
  ZHcutList *get() const { return list_; }
  ZHcutList *release() {
    ZHcutList *l = list_;
    list_ = nullptr;
    return l;
  }
  void reset(ZHcutList *list) {
    ZHfreeCutList(&list_);
    list_ = list;
  }

 private:
  ZHcutList *list_;
};

// ---- Basic separation by odd cycles ----------------------------------------------------------

// One edge of the separation graph: a row (or a column bound, row -1) with at most two odd
// columns after weakening.
struct ZHedge {
  int32_t node1, node2;
  double weight;
  int16_t odd;
  int32_t row;
};

// Separation graph. Edges are kept in one growing array and found through a hash table keyed
// by (node pair, parity), so storage grows with the edges, not with the square of the nodes.
struct ZHsepGraph {
  int32_t nodeCount;   // free columns + 1; the last node is the root
  int32_t edgeCount;
  int32_t *nodeCols;   // nodeCount: column of each node; the root carries numCols
  int32_t *colNode;    // numCols + 1: node of each free column (-1 for fixed ones), root last
  ZHedge *edges;       // edgeCapacity
  int64_t edgeCapacity;
  int64_t *slotKeys;   // slotCount: -1 empty
  int32_t *slotEdges;  // slotCount
  int64_t slotCount;   // a power of two
};

struct ZHauxArc {
  int64_t length;
  int32_t head;
};

// A node of the doubled graph: 2k is the even copy of separation node k, 2k + 1 the odd one.
struct ZHauxNode {
  int64_t firstArc;
  int64_t dist;
  int32_t parent;  // -1 none; the source is its own parent
  int32_t next, prev;
  int32_t free;    // 1 when in no bucket
  int32_t index;
  int32_t bucket;
};

struct ZHauxGraph {
  int32_t nodeCount;   // 2 * separation nodes
  int64_t arcCount;    // 4 * edgeCount
  ZHauxNode *nodes;    // nodeCount + 1; the last one's firstArc ends the arc array
  ZHauxArc *arcs;      // arcCount + 1
  int32_t *arcEdges;   // arcCount: the separation edge each arc stands for
  int32_t *touched;    // nodes labelled by the last shortest-path run
  int32_t touchedCount;
  int32_t *pathEdges;  // nodeCount: work list of a cycle's edges
  int32_t *endCount;   // nodeCount / 2: edge ends per separation node while testing a cycle
};

struct ZHcycle {
  double weight;
  int32_t edgeCount;
  int32_t *edges;  // indexes into the separation graph's edges
};

struct ZHcycleList {
  int32_t count;
  int32_t capacity;
  ZHcycle **cycles;
};

ZHcutList *ZHbasicSeparation(OBX_context *ctx, const ZHparity *parity, const ZHinput *input);
// Builds the separation graph into *graph (zeroed on entry).
void ZHbuildSepGraph(OBX_context *ctx, const ZHparity *parity, const ZHinput *input,
                     ZHsepGraph *graph);
void ZHfreeSepGraph(ZHsepGraph *graph);
// Edge index of the (a, b) edge of the given parity, -1 when absent.
int32_t ZHfindEdge(const ZHsepGraph *graph, int32_t a, int32_t b, int odd);
void ZHbuildAuxGraph(OBX_context *ctx, const ZHsepGraph *graph, ZHauxGraph *aux);
void ZHfreeAuxGraph(ZHauxGraph *aux);
// Labels the nodes with dist and parent from source (two-level bucket Dijkstra); nodes left
// labelled by the previous run are reset first. Nodes farther than maxDist are not scanned:
// every label up to maxDist is final, farther ones may be provisional.
void ZHshortestPaths(OBX_context *ctx, ZHauxGraph *aux, int32_t source, int64_t maxArcLength,
                     int64_t maxDist);
void ZHoddCycles(OBX_context *ctx, int32_t a, const ZHsepGraph *graph, ZHauxGraph *aux,
                 ZHcycleList *list);
void ZHfreeCycleList(ZHcycleList *list);
// Column work arrays of the cuts built from cycles (numCols entries each, zero on entry and
// left so): the combination, a mark per column and the support of the combined rows.
struct ZHcycleWork {
  int64_t *coef;
  int8_t *mark;
  int32_t *support;
};
ZHcut *ZHcutFromCycle(OBX_context *ctx, const ZHcycle *cycle, const ZHsepGraph *graph,
                      const ZHparity *parity, const ZHinput *input, ZHcycleWork *work);

// ---- Reactive tabu search --------------------------------------------------------------------

ZHcutList *ZHtabuSearch(OBX_context *ctx, const ZHparity *parity, const ZHinput *input);
// Prohibition period after a quick revisit (capped at numRows - 2) and after a long calm.
int32_t ZHlengthenProhibition(int32_t prohibition, int32_t numRows);
int32_t ZHshortenProhibition(int32_t prohibition);

// Iterations of one tabu search.
constexpr int kZHtabuIterations = 100;
