// Support of the MA57 factorization and solve tests (see the header).
#include "sparse/ma57_test_support.h"

#include <algorithm>

#include "sparse/ma57.h"
#include "sparse/ma57_factor.h"

namespace {

// Row and column numbers start at 1. An entry that fails this test gets no place in the row store,
// and its map entry in KEEP stays 0.
bool inRange(int64_t n, int32_t i) { return i >= 1 && i <= n; }

}  // namespace

std::vector<int64_t> ma57TestKeep(const CooMatrix &m, int64_t maxNode) {
  const int64_t n = m.n, ne = m.nz();
  std::vector<std::vector<int64_t>> adjacent(n + 1);
  for (int64_t k = 0; k < ne; k++) {
    if (!inRange(n, m.row[k]) || !inRange(n, m.col[k]) || m.row[k] == m.col[k]) continue;
    adjacent[m.row[k]].push_back(m.col[k]);
    adjacent[m.col[k]].push_back(m.row[k]);
  }
  // Elimination tree of the identity order, then a postorder of it as the pivot order.
  std::vector<int64_t> parent(n + 1, 0), ancestor(n + 1, 0);
  // Row i climbs from each smaller neighbour j to the root of its subtree, which gets i as parent.
  // Visited ancestors are redirected to i, so later climbs are short and a repeated entry changes
  // nothing. With entries 1-2 and 1-3, i = 2 sets parent[1] = 2; i = 3 then climbs from 1 to 2 and
  // sets parent[2] = 3, although 2-3 has no entry.
  for (int64_t i = 1; i <= n; i++) {
    for (int64_t j : adjacent[i]) {
      if (j >= i) continue;
      int64_t r = j;
      while (ancestor[r] != 0 && ancestor[r] != i) {
        int64_t next = ancestor[r];
        ancestor[r] = i;
        r = next;
      }
      if (ancestor[r] == 0) {
        ancestor[r] = i;
        parent[r] = i;
      }
    }
  }
  std::vector<std::vector<int64_t>> children(n + 1);
  for (int64_t v = 1; v <= n; v++) children[parent[v]].push_back(v);  // roots under 0
  std::vector<int64_t> order, position(n + 1);
  std::vector<std::pair<int64_t, size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    auto &[v, next] = stack.back();
    if (next < children[v].size()) {
      // next must advance before the push, because push_back may move the stack's storage and
      // leave v and next dangling.
      int64_t child = children[v][next++];
      stack.push_back({child, 0});
      continue;
    }
    if (v != 0) order.push_back(v);
    stack.pop_back();
  }
  for (int64_t p = 1; p <= n; p++) position[order[p - 1]] = p;
  auto parentPosition = [&](int64_t p) {
    int64_t up = parent[order[p - 1]];
    return up == 0 ? 0 : position[up];
  };
  // Nodes: a position joins the node of its last child (the position before it) while small.
  std::vector<int64_t> nodeOf(n + 1), nodeSize(1, 0);
  for (int64_t p = 1; p <= n; p++) {
    // In a postorder, p is the parent of p - 1 just when p - 1 is its last child, so nodes are
    // runs of consecutive positions. A full matrix of order 11 with maxNode 5 gives nodes of 5, 5
    // and 1 variables.
    if (p > 1 && parentPosition(p - 1) == p && nodeSize[nodeOf[p - 1]] < maxNode) {
      nodeOf[p] = nodeOf[p - 1];
    } else {
      nodeOf[p] = static_cast<int64_t>(nodeSize.size());
      nodeSize.push_back(0);
    }
    nodeSize[nodeOf[p]]++;
  }
  const int64_t nsteps = static_cast<int64_t>(nodeSize.size()) - 1;
  std::vector<int64_t> nstk(nsteps + 1, 0);
  for (int64_t p = 1; p <= n; p++) {
    int64_t up = parentPosition(p);
    // Only the last position of a node can have its parent in another node, so this counts each
    // child node once.
    if (up != 0 && nodeOf[up] != nodeOf[p]) nstk[nodeOf[up]]++;
  }
  // Permuted row store.
  std::vector<int64_t> diagonals(n + 1, 0), offDiagonals(n + 1, 0), rowOf(ne, 0);
  for (int64_t k = 0; k < ne; k++) {
    if (!inRange(n, m.row[k]) || !inRange(n, m.col[k])) continue;
    int64_t pi = position[m.row[k]], pj = position[m.col[k]];
    // An entry belongs to the row of whichever variable is eliminated first; 0 remains the mark of
    // a skipped entry.
    rowOf[k] = std::min(pi, pj);
    if (pi == pj) {
      diagonals[pi]++;
    } else {
      offDiagonals[rowOf[k]]++;
    }
  }
  std::vector<int64_t> lrow(n + 1), rowEnd(n + 1, 0);
  int64_t nz = 0;
  for (int64_t p = 1; p <= n; p++) {
    // A row without a diagonal entry still gets a diagonal slot, so nz is at most n + ne, the room
    // KEEP has for the column indices.
    lrow[p] = std::max<int64_t>(1, diagonals[p]) + offDiagonals[p];
    nz += lrow[p];
    rowEnd[p] = nz;
  }
  std::vector<int64_t> keep(static_cast<size_t>(5 * n + ne + std::max(n, ne) + 42), 0);
  const int64_t mapAt = 4 * n + 42, icolAt = 4 * n + 42 + std::max(n, ne);
  std::vector<int64_t> nextDiagonal(n + 1), nextOff(n + 1);
  // Diagonals fill a row from its front and off-diagonals from its back. A row with no diagonal
  // entry and two others has length 3: slot 1 names its own variable, and the others take slots 3
  // and 2.
  for (int64_t p = 1; p <= n; p++) {
    nextDiagonal[p] = rowEnd[p] - lrow[p] + 1;
    nextOff[p] = rowEnd[p];
    keep[icolAt + nextDiagonal[p] - 1] = order[p - 1];  // the (possibly empty) diagonal slot
  }
  for (int64_t k = 0; k < ne; k++) {
    if (rowOf[k] == 0) continue;
    int64_t p = rowOf[k], slot;
    int64_t other = position[m.row[k]] == p ? m.col[k] : m.row[k];
    if (other == order[p - 1]) {
      slot = nextDiagonal[p]++;
    } else {
      slot = nextOff[p]--;
    }
    keep[mapAt + k] = slot;
    keep[icolAt + slot - 1] = other;
  }
  // Positions and node numbers are stored by variable, but row lengths by pivot position and child
  // counts by node.
  for (int64_t v = 1; v <= n; v++) {
    keep[v - 1] = position[v];
    keep[2 * n + 42 + v - 1] = nodeOf[position[v]];
  }
  keep[n] = nsteps;
  keep[n + 1] = nz;
  for (int64_t p = 1; p <= n; p++) keep[n + 42 + p - 1] = lrow[p];
  for (int64_t s = 1; s <= nsteps; s++) keep[3 * n + 42 + s - 1] = nstk[s];
  return keep;
}

Ma57Factorization::Ma57Factorization(const CooMatrix &m, int64_t maxNode)
    : matrix(m), ppos(m.n), icntl(kMa57IcntlLength), info(kMa57InfoLength), iw1(m.n),
      cntl(kMa57CntlLength), rinfo(kMa57RinfoLength) {
  // The defaults go in first, since they would overwrite the ordering choice made below.
  MA57setControls(cntl.data(), icntl.data());
  if (maxNode > 0) {
    keep = ma57TestKeep(m, maxNode);
    return;
  }
  int64_t n = m.n, ne = m.nz(), lkeep = ma57KeepLength(n, ne);
  keep.assign(static_cast<size_t>(lkeep), 0);
  std::vector<int64_t> iwork(static_cast<size_t>(5 * n));
  icntl[5] = 2;
  MA57AD(&n, &ne, matrix.row.data(), matrix.col.data(), &lkeep, keep.data(), iwork.data(),
         icntl.data(), info.data(), rinfo.data());
  lfact = info[8];
  lifact = info[9];
}

// Reads the controls as they stand, so set them before factor() first picks a length. For n = 24
// with icntl[14] = 1 and icntl[6] other than 4 it gives 1 + 24 = 25.
int64_t Ma57Factorization::reserved() const {
  return (icntl[6] == 4 ? n() + 6 : 1) + (icntl[14] == 1 ? n() : 0);
}

// Lengths are chosen only while they are 0, so forecast, grown or caller-set ones are kept. The
// full matrix of order 11 has nz = 66, which gives lfact = 242 + 231 + 40 + reserved() and lifact
// = 425.
void Ma57Factorization::factor(OBX_context *ctx) {
  if (lfact == 0) lfact = 2 * n() * n() + 3 * (n() + nz()) + 40 + reserved();
  if (lifact == 0) lifact = n() * n() + 6 * n() + 3 * nz() + 40;
  fact.resize(static_cast<size_t>(lfact));
  ifact.resize(static_cast<size_t>(lifact));
  int64_t lkeep = static_cast<int64_t>(keep.size()), ne = matrix.nz();
  MA57BD(&matrix.n, &ne, matrix.val.data(), fact.data(), &lfact, ifact.data(), &lifact, &lkeep,
         keep.data(), ppos.data(), icntl.data(), cntl.data(), info.data(), rinfo.data(), ctx);
}

void Ma57Factorization::factorGrowing(OBX_context *ctx) {
  for (int round = 0; round < 8; round++) {
    factor(ctx);
    if (info[0] == -3) {
      // Growing from the larger of the two lengths guarantees progress even if the request is
      // below the current length: 1000 with a request of 1200 becomes 1500.
      lfact = std::max(lfact, info[16]) + std::max(lfact, info[16]) / 4;
    } else if (info[0] == -4) {
      lifact = std::max(lifact, info[17]) + std::max(lifact, info[17]) / 4;
    } else {
      return;
    }
  }
}

void Ma57Factorization::solve(OBX_context *ctx, int64_t job, std::vector<double> &rhs,
                              int64_t nrhs) {
  // The columns are packed without gaps, so rhs must hold n * nrhs values. info is the same array
  // that factor() fills, so read the factorization's results before solving.
  int64_t lw = n() * nrhs, lrhs = n();
  w.assign(static_cast<size_t>(lw), 0.0);
  MA57CD(&job, &matrix.n, fact.data(), &lfact, ifact.data(), &lifact, &nrhs, rhs.data(), &lrhs,
         w.data(), &lw, iw1.data(), icntl.data(), info.data(), ctx);
}

