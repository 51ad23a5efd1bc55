// MA27 factorization: checks, the values sorted into pivot rows at the back of A and IW, the
// elimination, and the reports.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "kkt/linsolver_work.h"
#include "sparse/ma27.h"
#include "sparse/ma27_internal.h"
#include "sparse/ma27_kernel.h"

namespace {

// Factorizes matrix values with the pivot order and tree of an earlier analysis. MA27BD checks
// sizes and tree, has the values sorted into pivot rows, and hands both arrays to the elimination
// kernel, whose start positions depend on the row store length that the sort returns. INFO carries
// the outcome through the stages: a negative code ends the call, while ignored entries only leave
// a positive warning code and the work goes on.
constexpr int64_t kMaxWarnings = 10;
constexpr int64_t kShortListing = 1;

long long ll(int64_t v) { return static_cast<long long>(v); }

// Places the values into pivot-row order at the back of A and IW: each row starts with
// -(variable) in IW and the summed diagonal in A, followed by its off-diagonal entries (the
// entries whose earlier pivot is the row's). Returns NZ1, the words of the rows, or -1 on -3/-4.
int64_t MA27sortValues(int64_t n, int64_t nz, const int32_t *irnp, const int32_t *icnp, double *ap,
                       int64_t la, int64_t *iwp, int64_t liw, const int64_t *posp, int64_t *countp,
                       int64_t *basep, int64_t *info, bool warn) {
  Vec1<const int32_t> irn{irnp}, icn{icnp};
  Vec1<const int64_t> pos{posp};
  Vec1<double> a{ap};
  Vec1<int64_t> iw{iwp}, count{countp}, base{basep};
  info[0] = 0;
  info[1] = 0;
  auto inRange = [&](int64_t i, int64_t j) { return i >= 1 && i <= n && j >= 1 && j <= n; };
  std::fill(countp, countp + n, 0);
  int64_t kept = 0;
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (!inRange(i, j)) {
      info[0] = 1;
      // Every ignored entry is counted in INFO(2), but only the first kMaxWarnings of them are
      // listed.
      info[1]++;
      if (warn && info[1] == 1)
        printf("*** WARNING MESSAGE FROM SUBROUTINE MA27BD  *** INFO(1) = %lld", ll(info[0]));
      if (warn && info[1] <= kMaxWarnings)
        printf("%lldTH NON-ZERO (IN ROW %d AND COLUMN %d) IGNORED\n", ll(k), irn(k), icn(k));
      continue;
    }
    if (i == j) continue;
    count(std::min(pos(i), pos(j)))++;
    kept++;
  }
  const int64_t nz1 = n + kept;
  if (liw < nz1) {
    info[0] = -3;
    info[1] = nz1;
    return -1;
  }
  // The diagonal sums need A(1..N) in front of the row store, hence N words more than the rows
  // themselves.
  if (la < n + nz1) {
    info[0] = -4;
    info[1] = n + nz1;
    return -1;
  }
  // Each row takes one header slot plus its entries: counts 2, 0, 1 give starts 1, 4, 5 and a
  // store of 6 words.
  int64_t next = 1;
  for (int64_t p = 1; p <= n; p++) {
    base(p) = next;
    next += count(p) + 1;
  }
  // The values move to the top of A; the diagonal sums collect in A(1..N) by pivot position.
  const int64_t valueBase = la - nz;
  // Source and target overlap when LA < 2 NZ, so this has to be memmove.
  memmove(ap + valueBase, ap, sizeof(double) * nz);
  std::fill(ap, ap + n, 0.0);
  // IW(k) = slot of entry k inside the row store (0 for entries that are not moved).
  auto slotsInOrder = [&](auto &&use) {
    // Both passes restart the counters and therefore hand out the same slots. The first entry
    // takes base(p) + 1, which leaves base(p) free for the row header.
    std::fill(countp, countp + n, 0);
    for (int64_t k = 1; k <= nz; k++) {
      const int64_t i = irn(k), j = icn(k);
      if (!inRange(i, j) || i == j) {
        use(k, 0, 0);
        continue;
      }
      const bool iFirst = pos(i) < pos(j);
      const int64_t p = iFirst ? pos(i) : pos(j);
      use(k, base(p) + ++count(p), iFirst ? j : i);
    }
  };
  // Repeated diagonal entries are summed and missing ones stay 0. This must come before the moves
  // below, which may overwrite the diagonal values.
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (inRange(i, j) && i == j) a(pos(i)) += a(valueBase + k);
  }
  slotsInOrder([&](int64_t k, int64_t slot, int64_t) { iw(k) = slot; });
  // Follow the cycles of the permutation: an entry whose slot holds an unmoved entry displaces it.
  const int64_t rowBase = la - nz1;
  // An entry's IW word is zeroed when it is picked up, so each entry moves once. With N = 3, LA =
  // 9 and entries (2,3), (1,3), (1,2) in natural order, the slots are 5, 2, 3. Entry 1 goes to
  // A(8), where entry 2 still waits; entry 2 is lifted out and goes to A(5), which holds no
  // waiting entry, and the chain ends. Entry 3 then goes to A(6).
  for (int64_t k = 1; k <= nz; k++) {
    if (iw(k) == 0) continue;
    double value = a(valueBase + k);
    int64_t slot = iw(k);
    iw(k) = 0;
    for (;;) {
      const int64_t dest = rowBase + slot;
      const int64_t q = dest - valueBase;
      // Outside 1..NZ, or with a zero IW word, the target holds nothing that is still needed and
      // can be overwritten.
      if (q >= 1 && q <= nz && iw(q) != 0) {
        std::swap(value, a(dest));
        slot = iw(q);
        iw(q) = 0;
        continue;
      }
      a(dest) = value;
      break;
    }
  }
  // The column indices can be written only now, because their rows may overlap the slots in
  // IW(1..NZ) that steered the moves.
  const int64_t rowBaseIw = liw - nz1;
  slotsInOrder([&](int64_t, int64_t slot, int64_t column) {
    if (slot != 0) iw(rowBaseIw + slot) = column;
  });
  // Row headers; COUNT now holds the variable of each position.
  for (int64_t i = 1; i <= n; i++) count(pos(i)) = i;
  // Header places may have held unmoved values, so they are filled last. The sums in A(1..N) lie
  // in front of the row store and are still intact.
  for (int64_t p = 1; p <= n; p++) {
    iw(rowBaseIw + base(p)) = -count(p);
    a(rowBase + base(p)) = a(p);
  }
  return nz1;
}

// The factor blocks as the diagnostics list them.
void printFactors(const double *a, const int64_t *iw, bool firstOnly) {
  const int64_t nblk = std::abs(iw[0]);
  int64_t ip = 1, ap = 0;
  for (int64_t b = 1; b <= (firstOnly ? std::min<int64_t>(nblk, 1) : nblk); b++) {
    // A negative column count marks a one-row block with a single header word; otherwise the row
    // count follows in a second word.
    int64_t ncols = iw[ip], nrows = 1;
    if (ncols < 0) {
      ncols = -ncols;
      ip += 1;
    } else {
      nrows = iw[ip + 1];
      ip += 2;
    }
    printf("BLOCK PIVOT = %lld NROWS = %lld NCOLS = %lld\n", ll(b), ll(nrows), ll(ncols));
    printf("COLUMN INDICES\n");
    for (int64_t k = 0; k < ncols; k++) printf(" %lld", ll(iw[ip + k]));
    printf("\n");
    printf("REAL ENTRIES .. EACH ROW STARTS ON A NEW LINE\n");
    // Only the upper trapezoid of a block is stored: 2 rows by 4 columns take 4 + 3 = 7 reals.
    for (int64_t r = 0; r < nrows; r++) {
      for (int64_t k = r; k < ncols; k++) printf("%e ", a[ap++]);
      printf("\n");
    }
    ip += ncols;
  }
}

void printValues(const char *title, const int64_t *v, int64_t count) {
  printf("%s", title);
  for (int64_t k = 0; k < count; k++) printf(" %lld", ll(v[k]));
  printf("\n");
}

}  // namespace

void MA27BD(const int64_t *N, const int64_t *NZ, const int32_t *IRN, const int32_t *ICN, double *A,
            const int64_t *LA, int64_t *IW, const int64_t *LIW, const int64_t *IKEEP,
            const int64_t *NSTEPS, int64_t *MAXFRT, int64_t *IW1, int64_t *ICNTL,
            const double *CNTL, int64_t *INFO, OBX_context *ctx, int32_t systemNumber) {
  const int64_t n = *N, nz = *NZ, la = *LA, liw = *LIW, nsteps = *NSTEPS;
  const bool errors = ICNTL[0] > 0, warnings = ICNTL[1] > 0;
  const bool diagnostics = ICNTL[2] > 0 && warnings;
  const bool shortListing = ICNTL[2] == kShortListing;
  INFO[0] = 0;
  if (diagnostics) {
    printf("\n\n Entering ma27bd() n=%lld nz=%lld la=%lld liw=%lld nsteps=%lld u=%e\n", ll(n),
           ll(nz), ll(la), ll(liw), ll(nsteps), CNTL[0]);
    if (nz > 0) {
      printf("matrix non-zeros\n");
      for (int64_t k = 0; k < (shortListing ? std::min<int64_t>(nz, 6) : nz); k++)
        printf("%e %d %d\n", A[k], IRN[k], ICN[k]);
    }
    int64_t k = shortListing ? std::min<int64_t>(n, 9) : n;
    if (k > 0) printValues("ikeep(.,1)", IKEEP, k);
    k = std::min(k, nsteps);
    if (k > 0) {
      printValues("ikeep(.,2)", IKEEP + n, k);
      printValues("ikeep(.,3)", IKEEP + 2 * n, k);
    }
  }
  // Stores the code and returns whether error output is on, so that callers print details only
  // then; INFO is set either way.
  auto fail = [&](int64_t code) {
    INFO[0] = code;
    if (errors) printf("**** ERROR return from ma27bd() **** INFO(1)=%lld\n", ll(code));
    return errors;
  };
  if (n < 1 || n > ICNTL[3]) {
    if (fail(-1)) printf("VALUE OF N OUT OF RANGE ... = %lld\n", ll(n));
    return;
  }
  if (nz < 0) {
    if (fail(-2)) printf("VALUE OF NZ OUT OF RANGE .. = %lld\n", ll(nz));
    return;
  }
  // The sort keeps one slot number per entry in IW(1..NZ), and the next check leaves room for N
  // diagonal sums in front of the moved values.
  if (liw < nz) {
    INFO[1] = nz;
    if (fail(-3))
      printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(liw), ll(INFO[1]));
    return;
  }
  if (la < n + nz) {
    INFO[1] = n + nz;
    if (fail(-4))
      printf("LA TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(la), ll(INFO[1]));
    return;
  }
  if (nsteps < 1 || nsteps > n) {
    if (fail(-7)) printf("NSTEPS is out of range\n");
    return;
  }
  // The tree must be what an analysis of order N leaves: positions a permutation, every node's
  // counts in range and the eliminations summing to N.
  bool treeValid = true;
  // IW1 marks the positions seen here. The sort then uses it for N counts and N row starts, so it
  // must hold 2N words.
  std::fill(IW1, IW1 + n, 0);
  for (int64_t i = 0; i < n && treeValid; i++) {
    const int64_t p = IKEEP[i];
    treeValid = p >= 1 && p <= n && IW1[p - 1] == 0;
    if (treeValid) IW1[p - 1] = 1;
  }
  int64_t total = 0;
  // The loop stops at the first bad node, leaving the total incomplete; the test below therefore
  // keeps the earlier result as well as comparing the sum.
  for (int64_t s = 0; s < nsteps && treeValid; s++) {
    treeValid = IKEEP[n + s] >= 0 && IKEEP[n + s] <= n && IKEEP[2 * n + s] >= 0;
    total += IKEEP[n + s];
  }
  treeValid = treeValid && total == n;
  if (!treeValid) {
    if (fail(-7)) printf("ASSEMBLY TREE IN IKEEP IS INVALID\n");
    return;
  }
  // A factorization always starts afresh; a marker left by an interrupted call means nothing.
  ICNTL[28] = 0;
  ICNTL[29] = 0;

  const int64_t nz1 =
      MA27sortValues(n, nz, IRN, ICN, A, la, IW, liw, IKEEP, IW1, IW1 + n, INFO, warnings);
  if (nz1 < 0) {
    // The sort has already set the code and the required size in INFO(2); only the message is
    // added.
    if (!fail(INFO[0])) return;
    if (INFO[0] == -3)
      printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(liw), ll(INFO[1]));
    else
      printf("LA TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(la), ll(INFO[1]));
    return;
  }

  Ma27Kernel kn{};
  kn.ctx = ctx;
  kn.work = ctx ? linsolverWorkOfSystem(ctx, systemNumber) : nullptr;
  kn.n = n;
  kn.a = A;
  kn.la = la;
  kn.iw = IW;
  kn.liw = liw;
  kn.icntl = ICNTL;
  kn.info = INFO;
  // The kernel starts at the front of A, whose diagonal sums have been copied into the row
  // headers, while the input rows wait at the back.
  kn.apos = 1;
  kn.astk = kn.abot = kn.arow = la - nz1 + 1;
  // IW(1) is left free for the number of factor blocks, which the listing reads from there.
  kn.iwpos = 2;
  kn.istk = kn.ibot = kn.irow = liw - nz1 + 1;
  MA27factorKernel(kn, IKEEP, IKEEP + n, IKEEP + 2 * n, nsteps, IW1, CNTL, MAXFRT);

  // The kernel may have enlarged the arrays, so the messages and the listing below use the sizes
  // and pointers in kn instead of the arguments.
  switch (INFO[0]) {
    case -3:
      if (fail(-3))
        printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(kn.liw),
               ll(INFO[1]));
      break;
    case -4:
      if (fail(-4))
        printf("LA TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(kn.la),
               ll(INFO[1]));
      break;
    case -5:
      if (fail(-5))
        printf("ZERO PIVOT AT STAGE %lld WHEN INPUT MATRIX DECLARED DEFINITE\n", ll(INFO[1]));
      break;
    case -6:
      if (fail(-6))
        printf("CHANGE IN SIGN OF PIVOT ENCOUNTERED WHEN FACTORING ALLEGEDLY DEFINITE MATRIX\n");
      break;
    case -7:
      if (fail(-7)) printf("ASSEMBLY TREE IN IKEEP IS INVALID\n");
      break;
    // Code 3 is a warning, so fail is not called and INFO stays as the kernel set it, with the
    // rank in INFO(2).
    case 3:
      if (ICNTL[2] > 0)
        printf("*** warning message from ma27b() ***\ninfo(1) = %lld matrix is singular rank=%lld ",
               ll(INFO[0]), ll(INFO[1]));
      break;
    default:
      break;
  }
  // After a negative code the factors may be incomplete, so they are not listed.
  if (diagnostics && INFO[0] >= 0) {
    printf(
        "\n LEAVING MA27BD WITH MAXFRT=%lld INFO(1)=%lld NRLBDU=%lld NIRBDU=%lld NCMPBR=%lld "
        "NCMPBI=%lld NTWO=%lld IERROR=%lld\n",
        ll(*MAXFRT), ll(INFO[0]), ll(INFO[8]), ll(INFO[9]), ll(INFO[11]), ll(INFO[12]),
        ll(INFO[13]), ll(INFO[1]));
    printFactors(kn.a, kn.iw, shortListing || std::abs(kn.iw[0]) == 1);
  }
}
