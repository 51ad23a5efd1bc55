// Symmetric scaling of the MA57 factorization (ICNTL(15) = 1): factors from a weighted matching
// on the logarithms of the magnitudes, so that the scaled matrix has entries of magnitude at most
// 1 and its matched entries of magnitude 1. Arguments by address, 1-based in the comments.
#pragma once

#include <stdint.h>

// Scales the values of the permuted row store in place. Called by MA57BD at a fresh start, after
// the values (FACT(LA-NZ+1..LA)) and their column variables (IFACT(LIFACT-NZ+1..)) are placed and
// PPOS is built; FACT and IFACT below them are work. Leaves the factor of variable v at
// FACT(LFACT-N-1+v), RINFO(16) and RINFO(17) the smallest and largest factor, and *BIGA the
// largest scaled magnitude. KEEP(1..N) is work and holds the positions again on return.
void ma57ScaleMatrix(int64_t n, int64_t nz, double *FACT, int64_t lfact, int64_t la,
                     int64_t *IFACT, int64_t lifact, int64_t *KEEP, int64_t *PPOS,
                     const int64_t *LROW, double *RINFO, double *BIGA);

// Makes a column store of the lower triangle (every row index at or below its column) hold both
// triangles, in place: each column gets its mirrored entries first, by increasing source column,
// then its own entries. JCOLST(N+1) - 1 is the new entry count; IW(N) is work.
void MA57expandSymmetric(const int64_t *N, int64_t *IRN, int64_t *JCOLST, const int64_t *YESA,
                         double *A, int64_t *IW);

// Minimum-cost matching of largest cardinality on the N x N column store IP(N+1), IRN, with costs
// A >= 0 (possibly +inf, never matched), by shortest augmenting paths. IPERM(i) is the column
// matched to row i (an unmatched row holds -j of an unmatched column j), NUM the number matched,
// U and D the row and column duals. JPERM, OUT, PR, Q and L are work of N entries.
void MA57weightedMatching(const int64_t *N, const int64_t *NE, const int64_t *IP,
                          const int64_t *IRN, const double *A, int64_t *IPERM, int64_t *NUM,
                          int64_t *JPERM, int64_t *OUT, int64_t *PR, int64_t *Q, int64_t *L,
                          double *U, double *D);

// Removes the row at position POS of the binary heap Q(1..QLEN) keyed by D, with L(i) the heap
// position of row i; IWAY = 1 keeps the largest key on top, any other value the smallest.
void MA57heapRemove(const int64_t *POS, int64_t *QLEN, const int64_t *N, int64_t *Q,
                    const double *D, int64_t *L, const int64_t *IWAY);
