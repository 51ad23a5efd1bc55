// MA57 sparse symmetric indefinite solver: controls, analysis and the KEEP layout that the
// analysis leaves for the factorization and the solve. Arguments by address, 1-based arrays in
// the comments (KEEP(k) is KEEP[k-1]), 64-bit integers except the 32-bit entry indices.
#pragma once

#include <stdint.h>

constexpr int64_t kMa57IcntlLength = 20;
constexpr int64_t kMa57CntlLength = 5;
constexpr int64_t kMa57InfoLength = 40;
constexpr int64_t kMa57RinfoLength = 20;

// Words of the factorization's saved state, KEEP(N+3..N+42).
constexpr int64_t kMa57KeepStateWords = 40;

// 0-based offsets into KEEP for a system of order n with ne entries.
//   KEEP(1..N)                   position of each variable in the pivot order (a tree postorder)
//   KEEP(N+1)                    NSTEPS, nodes of the assembly tree
//   KEEP(N+2)                    NZ', slots of the permuted row store
//   KEEP(N+3..N+42)              state area of the factorization (KEEP(N+3) = 0 after analysis)
//   KEEP(N+43..2N+42)            LROW(p): slots of row p of the permuted row store
//   KEEP(2N+43..3N+42)           NODE(i): node at which variable i is eliminated
//   KEEP(3N+43..3N+42+NSTEPS)    NSTK(s): children (contribution blocks) of node s
//   KEEP(4N+43..4N+42+NE)        MAP(k): slot of entry k, 0 when out of range
//   KEEP(4N+43+max(N,NE)) on     ICOL(t): column variable of slot t, NZ' words
// Row p of the store occupies slots S(p-1)+1..S(p), S(p) = LROW(1)+...+LROW(p): its diagonal
// slots first (at least one), then its off-diagonal entries, a later entry in a lower slot.
inline int64_t ma57KeepNsteps(int64_t n) { return n; }
inline int64_t ma57KeepNzSlots(int64_t n) { return n + 1; }
inline int64_t ma57KeepState(int64_t n) { return n + 2; }
inline int64_t ma57KeepLrow(int64_t n) { return n + 42; }
inline int64_t ma57KeepNode(int64_t n) { return 2 * n + 42; }
inline int64_t ma57KeepNstk(int64_t n) { return 3 * n + 42; }
inline int64_t ma57KeepMap(int64_t n) { return 4 * n + 42; }
inline int64_t ma57KeepIcol(int64_t n, int64_t ne) { return 4 * n + 42 + (n > ne ? n : ne); }

// Smallest LKEEP the analysis accepts: 5N + NE + max(N, NE) + 42.
inline int64_t ma57KeepLength(int64_t n, int64_t ne) { return 5 * n + ne + (n > ne ? n : ne) + 42; }

// Writes the default controls: CNTL(1..5) and ICNTL(1..20).
void MA57setControls(double *CNTL, int64_t *ICNTL);

// Analysis: checks the entries, orders (ICNTL(6)), builds the assembly tree, maps the entries to
// the permuted row store and forecasts storage. IWORK holds 5N words of work. With ICNTL(6) = 1
// KEEP(1..N) holds the caller's order on entry and out-of-range entries are zeroed in IRN/JCN.
// The order, entry-count and KEEP-length checks shared by the analysis and the factorization:
// false after storing INFO(1) = -1, -2 or -15 and INFO(2).
bool MA57checkSizes(int64_t n, int64_t ne, int64_t lkeep, int64_t *INFO);

void MA57AD(const int64_t *N, const int64_t *NE, int32_t *IRN, int32_t *JCN, const int64_t *LKEEP,
            int64_t *KEEP, int64_t *IWORK, const int64_t *ICNTL, int64_t *INFO, double *RINFO);
