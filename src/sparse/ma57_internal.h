// Orderings of the MA57 analysis: the graph of the approximate minimum degree and the ordering
// itself. Arrays are the caller's (regions of KEEP and IWORK); 1-based in the comments.
#pragma once

#include <stdint.h>

// Marker limit of the orderings (W and the flags restart below it).
constexpr int64_t kMa57MarkerLimit = 2139062143;

// Adjacency lists of the off-diagonal entries, both directions, without repeats: IW(IPE(i)..)
// holds LEN(i) neighbours of i. Out-of-range entries count in INFO(3) and set INFO(1) = 1;
// repeated pairs count once in INFO(4) and raise INFO(1) by 2. MARK is N words of work.
void MA57buildGraph(int64_t n, int64_t ne, const int32_t *irn, const int32_t *jcn, int64_t *iw,
                    int64_t *ipe, int64_t *len, int64_t *iwfr, int64_t *mark, int64_t *info);

// Quasi-dense threshold from the mean and the (population) standard deviation of the row
// lengths; -1 for none.
int64_t MA57denseThreshold(double mu, double sigma);

struct Ma57AmdWork {
  int64_t *nv, *degree, *head, *next, *last, *w, *elen;  // N words each
};

struct Ma57AmdCounts {
  int64_t compressions = 0;
  int64_t restarts = 0;
};

// Approximate minimum degree with quasi-dense row detection (when detectDense) on the lists of
// MA57buildGraph in IW(1..LW). Leaves IPE(i) = -(father) or 0 for a node head and NV(i) = its
// front size; a variable eliminated with another has NV(i) = 0 and IPE(i) = -(that node's head).
void MA57approxMinDegree(int64_t n, int64_t lw, int64_t *ipe, int64_t iwfr, int64_t *len,
                         int64_t *iw, const Ma57AmdWork &work, bool detectDense,
                         Ma57AmdCounts *counts);
