// Steps of the MA27 analysis that the MA57 analysis shares: graph building, the minimum-degree
// ordering, the given-order tree and in-place list compression.
#pragma once

#include <stdint.h>

// A 1-based view of a caller's array: v(k) is element k.
template <class T>
struct Vec1 {
  T *p;
  T &operator()(int64_t k) const { return p[k - 1]; }
};

// Settings of the minimum-degree ordering.
struct MinDegreeSettings {
  int64_t iovflo;      // marker start and reset value
  double fratio;       // dense-row fraction
  bool roundNearest;   // dense limit rounded to nearest (else truncated after adding 0.49)
  int64_t roomMargin;  // compress when fewer than this many words beyond the list would be free
};

// Builds the adjacency lists (length word first, no repeats, no diagonal) of the entries in IW,
// which holds 2NZ + N words at least; IPE(i) is the list start or 0. Out-of-range entries are
// counted in INFO(2) and set INFO(1) = 1; warnings go to standard output when warn is set. CNT and
// FLAG are N words of work.
void MA27buildGraph(int64_t n, int64_t nz, const int32_t *irn, const int32_t *icn, int64_t *iw,
                    int64_t *ipe, int64_t *iwfr, int64_t *cnt, int64_t *flag, int64_t *info,
                    bool warn);

// Minimum degree with generalized elements on the lists in IW; leaves IPE(i) = -(father) or 0 and
// NV(i) = front size of the node headed by i, 0 for a variable merged into another. HEAD, NEXT,
// LAST, SCRATCH and FLAG are N words of work each.
void MA27minDegree(int64_t n, int64_t *iw, int64_t lw, int64_t *ipe, int64_t iwfr, int64_t *nv,
                   int64_t *flag, int64_t *head, int64_t *next, int64_t *last, int64_t *scratch,
                   const MinDegreeSettings &settings, int64_t *ncmpa);

// Assembly tree of the pivot order ORDER (positions) by element absorption: lists in IW as
// (length word, entries), IPE(i) their starts or 0; leaves IPE and NV as MA27minDegree does.
// INVP, NV, CHAINNEXT, FLAG and SCRATCH are N words of work (NV must be zero on entry).
void MA27givenOrderTree(int64_t n, const int64_t *order, int64_t *iw, int64_t lw, int64_t *ipe,
                        int64_t iwfr, int64_t *invp, int64_t *nv, int64_t *chainNext, int64_t *flag,
                        int64_t *scratch, int64_t roomMargin, int64_t *ncmpa);

// Moves the live lists (IPE(i) > 0, length word first) together at the front of IW; *iwfr
// becomes the first free word.
void MA27compressLists(int64_t n, int64_t *iw, int64_t *ipe, int64_t *iwfr);

// Lists of the given pivot order ORDER in IW (NZ + N words at least): each off-diagonal entry in
// the list of its earlier variable (length word first, repeats kept unless a list reaches IOVFLO
// words); IPE(i) the list start or 0. Out-of-range entries as in MA27buildGraph. CNT and FLAG are N
// words.
void MA27givenOrderSort(int64_t n, int64_t nz, const int32_t *irn, const int32_t *icn,
                        const int64_t *order, int64_t *iw, int64_t *ipe, int64_t *iwfr,
                        int64_t *cnt, int64_t *flag, int64_t iovflo, int64_t *info, bool warn);
