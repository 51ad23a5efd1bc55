// Basic separation of the zero-half separator: the separation graph, the bucket shortest
// paths, odd cycles and the cut limit.
#include <gtest/gtest.h>

#include <queue>

#include "core/memory.h"
#include "cuts/zerohalf.h"
#include "cuts/zerohalf_systems.h"
#include "support/context_fixture.h"

namespace {

using ZeroHalfCyclesTest = ContextTest;

// Parity image and separation graph of a system at x, released at the end.
struct Graph {
  // The system and the point are kept as members because the input is made from them and is still
  // used after construction, when tests pass gr.in to ZHbasicSeparation.
  IntSystem sys;
  std::vector<double> x;
  ZHinput in{};
  ZHparity p{};
  ZHsepGraph g{};
  Graph(OBX_context *ctx, IntSystem s, std::vector<double> point)
      : sys(std::move(s)), x(std::move(point)) {
    in = sys.input(x);
    // EXPECT is used because googletest's ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_EQ(ZHbuildParity(ctx, &in, &p), 0);
    ZHbuildSepGraph(ctx, &p, &in, &g);
  }
  // Released in reverse order of building: the graph was made from the parity image.
  ~Graph() {
    ZHfreeSepGraph(&g);
    ZHfreeParity(&p);
  }
  // Parity is part of the key: one pair of nodes can carry an even and an odd edge side by side. A
  // negative index from ZHfindEdge means no such edge and becomes null.
  const ZHedge *edge(int32_t a, int32_t b, int odd) const {
    const int32_t e = ZHfindEdge(&g, a, b, odd);
    return e < 0 ? nullptr : &g.edges[e];
  }
};

TEST_F(ZeroHalfCyclesTest, BoundsGiveEdgesToTheRoot) {
  IntSystem sys;
  sys.numCols = 2;
  sys.lower = {0, 0};
  sys.upper = {1, 3};
  Graph gr(ctx, sys, {0.4, 1.5});  // the second column is farther than 0.9999 from its bounds
  // Column 1 lies 1.5 from both bounds and gets no edge, yet it keeps its node. Column 0 at 0.4
  // gets two edges: lower bound 0 is even at distance 0.4, upper bound 1 is odd at distance 0.6.
  // Row -1 marks an edge that comes from a bound.
  ASSERT_EQ(gr.g.nodeCount, 3);
  EXPECT_EQ(gr.g.nodeCols[2], 2);  // the root carries numCols
  EXPECT_EQ(gr.g.edgeCount, 2);
  const ZHedge *lower = gr.edge(0, 2, 0), *upper = gr.edge(0, 2, 1);
  ASSERT_TRUE(lower && upper);
  EXPECT_DOUBLE_EQ(lower->weight, 0.4);
  EXPECT_DOUBLE_EQ(upper->weight, 0.6);
  EXPECT_EQ(lower->row, -1);
  EXPECT_EQ(upper->row, -1);
}

TEST_F(ZeroHalfCyclesTest, AnEdgeKeepsTheLeastSlack) {
  // At x = (0.5, 0.25, 0.05, 0.1): A = x0 + x1 <= 1 gives an odd (x0, x1) edge of weight 0.25;
  // B = x0 + x1 + 3 x2 <= 1 gives one of weight 0.1 + 0.05; D = x0 + x1 + x3 <= 1 gives one of
  // weight 0.25 again.
  const IntRow A{{0, 1}, {1, 1}, 'L', 1}, B{{0, 1, 2}, {1, 1, 3}, 'L', 1},
      D{{0, 1, 3}, {1, 1, 1}, 'L', 1};
  struct Case {
    std::vector<IntRow> rows;
    int32_t row;
    double weight;
  };
  // Both insertion orders are tried. B wins from either position, while A and D tie at 0.25, where
  // the row inserted first stays, hence row 0 both times. D reaches 0.25 as its slack 0.15 plus
  // 0.1 for weakening x3 to its lower bound.
  const Case cases[] = {{{A, B}, 1, 0.15}, {{B, A}, 0, 0.15}, {{A, D}, 0, 0.25},
                        {{D, A}, 0, 0.25}};
  for (const Case &c : cases) {
    IntSystem sys;
    sys.numCols = 4;
    sys.lower = {0, 0, 0, 0};
    sys.upper = {1, 1, 1, 1};
    sys.rows = c.rows;
    Graph gr(ctx, sys, {0.5, 0.25, 0.05, 0.1});
    const ZHedge *e = gr.edge(0, 1, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->row, c.row);
    EXPECT_NEAR(e->weight, c.weight, 1e-12);
  }
}

TEST_F(ZeroHalfCyclesTest, NoEdgeNoCut) {
  IntSystem sys;
  sys.numCols = 2;
  sys.lower = {0, 0};
  sys.upper = {3, 3};
  sys.rows = {{{0, 1}, {1, 1}, 'L', 4}};  // slack 1: deleted
  Graph gr(ctx, sys, {1.5, 1.5});
  EXPECT_EQ(gr.g.edgeCount, 0);
  // Both columns lie 1.5 from their bounds, so no root edges arise either. The separation must
  // then return an empty list, not null, as count is read directly.
  ZHcutListOwner list(ZHbasicSeparation(ctx, &gr.p, &gr.in));
  EXPECT_EQ(list.get()->count, 0);
}

// Reference distances by a plain Dijkstra.
using Adjacency = std::vector<std::vector<std::pair<int, int64_t>>>;

// Unreached nodes keep INT64_MAX. Adding an arc length to that cannot happen, because a node is
// queued only once it has a finite distance.
std::vector<int64_t> referenceDistances(const Adjacency &adj, int source) {
  std::vector<int64_t> dist(adj.size(), INT64_MAX);
  using Item = std::pair<int64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  dist[source] = 0;
  queue.push({0, source});
  while (!queue.empty()) {
    auto [d, u] = queue.top();
    queue.pop();
    // A node is queued again whenever its distance improves; entries with an older, larger
    // distance are skipped here.
    if (d > dist[u]) continue;
    for (auto [v, len] : adj[u])
      if (d + len < dist[v]) {
        dist[v] = d + len;
        queue.push({dist[v], v});
      }
  }
  return dist;
}

TEST_F(ZeroHalfCyclesTest, BucketShortestPathsMatchDijkstra) {
  // Random graphs with lengths up to 10000, chained so that distances run over many laps of
  // the high-bucket ring; several sources in a row on the same graph.
  uint64_t state = 99;
  // A fixed seed makes the graphs repeatable. The shift drops the low bits, which have short
  // periods in a generator that wraps modulo a power of two.
  auto next = [&](int64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(n));
  };
  for (int trial = 0; trial < 20; trial++) {
    const int32_t n = 40 + static_cast<int32_t>(next(60));
    Adjacency adj(n);
    for (int32_t v = 0; v + 1 < n; v++) adj[v].push_back({v + 1, 5000 + next(5001)});
    const int64_t extra = 3 * n;
    for (int64_t k = 0; k < extra; k++) {
      // About a quarter of the extra arcs get length 0 to 2, so zero lengths and ties within a
      // bucket occur beside long arcs.
      const int64_t len = next(4) == 0 ? next(3) : next(10001);
      adj[next(n)].push_back({static_cast<int>(next(n)), len});
    }
    ZHauxGraph aux{};
    aux.nodeCount = n;
    int64_t arcs = 0;
    for (auto &a : adj) arcs += static_cast<int64_t>(a.size());
    aux.arcCount = arcs;
    // One node more than n: its firstArc closes the arc range of the last real node, as node v
    // owns the arcs from its firstArc up to that of v + 1.
    allocTyped(ctx, &aux.nodes, static_cast<uint64_t>(n) + 1, sizeof(ZHauxNode));
    allocTyped(ctx, &aux.arcs, static_cast<uint64_t>(arcs) + 1, sizeof(ZHauxArc));
    allocIntArray(ctx, &aux.touched, static_cast<uint64_t>(n));
    int64_t pos = 0;
    for (int32_t v = 0; v < n; v++) {
      aux.nodes[v] = ZHauxNode{pos, 1073741823, -1, 0, 0, 1, v, -1};
      for (auto [h, len] : adj[v]) aux.arcs[pos++] = ZHauxArc{len, h};
    }
    aux.nodes[n].firstArc = pos;
    // Full runs, and runs that stop beyond a distance (labels up to it must be final).
    for (int32_t source : {0, n / 2, n - 1, 1, n / 3}) {
      // Sources 0, 1 and n/3 run with a reach of 15000, the other two without a limit. Mixing them
      // on one graph also checks that labels of an earlier run do not leak into the next.
      const int64_t reach = source < 2 || source == n / 3 ? 15000 : INT64_MAX;
      ZHshortestPaths(ctx, &aux, source, 10000, reach);
      const std::vector<int64_t> ref = referenceDistances(adj, source);
      for (int32_t v = 0; v < n; v++) {
        const ZHauxNode &nd = aux.nodes[v];
        if (ref[v] > reach) continue;
        if (ref[v] == INT64_MAX || ref[v] >= 1073741823) {
          EXPECT_EQ(nd.parent, -1);
          continue;
        }
        ASSERT_EQ(nd.dist, ref[v]) << "trial " << trial << " source " << source << " node " << v;
        if (v == source) {
          EXPECT_EQ(nd.parent, source);
          continue;
        }
        // Shortest paths need not be unique, so the parent is not compared with a reference tree.
        // It is enough that some arc from the parent to v closes the distance exactly.
        bool tight = false;
        for (auto [h, len] : adj[nd.parent]) tight |= h == v && ref[nd.parent] + len == ref[v];
        EXPECT_TRUE(tight);
      }
    }
    ZHfreeAuxGraph(&aux);
  }
}

TEST_F(ZeroHalfCyclesTest, OddCyclesAreSimpleOddShortAndDistinct) {
  IntSystem sys = triangleSystem();
  sys.rows.push_back({{0, 1, 2}, {1, 1, 1}, 'L', 2});
  Graph gr(ctx, sys, {0.5, 0.5, 0.5});
  ZHauxGraph aux{};
  ZHbuildAuxGraph(ctx, &gr.g, &aux);
  bool triangleFound = false;
  for (int32_t a = 0; a < gr.g.nodeCount; a++) {
    ZHcycleList cycles{};
    ZHoddCycles(ctx, a, &gr.g, &aux, &cycles);
    for (int32_t c = 0; c < cycles.count; c++) {
      const ZHcycle *cy = cycles.cycles[c];
      EXPECT_LT(cy->weight, 1.0001);
      std::vector<int> ends(gr.g.nodeCount, 0);
      int odd = 0;
      std::vector<int32_t> rows;
      for (int32_t k = 0; k < cy->edgeCount; k++) {
        const ZHedge &e = gr.g.edges[cy->edges[k]];
        ends[e.node1]++;
        ends[e.node2]++;
        odd += e.odd;
        rows.push_back(e.row);
      }
      EXPECT_EQ(odd % 2, 1);
      // With at most two edge ends at a node, no node is passed twice, so the cycle is simple.
      for (int cnt : ends) EXPECT_LE(cnt, 2);
      std::sort(rows.begin(), rows.end());
      triangleFound |= rows == std::vector<int32_t>{0, 1, 2};
      // The same cycle walked backwards counts as a duplicate, so both directions are compared.
      // The check covers the list of one start node; other start nodes may find the cycle again.
      for (int32_t d = 0; d < c; d++) {
        const ZHcycle *other = cycles.cycles[d];
        if (other->edgeCount != cy->edgeCount) continue;
        std::vector<int32_t> fw(cy->edges, cy->edges + cy->edgeCount);
        std::vector<int32_t> ot(other->edges, other->edges + other->edgeCount);
        EXPECT_NE(fw, ot);
        std::reverse(fw.begin(), fw.end());
        EXPECT_NE(fw, ot);
      }
    }
    ZHfreeCycleList(&cycles);
  }
  EXPECT_TRUE(triangleFound);
  ZHfreeAuxGraph(&aux);
}

TEST_F(ZeroHalfCyclesTest, SearchStopsAtOneHundredCuts) {
  // 101 disjoint triangles at 0.5 give 101 distinct violated cuts.
  IntSystem sys;
  // One triangle more than the cut limit. Since they share no columns, each gives its own cut a +
  // b + c <= 1 from 2a + 2b + 2c <= 3, so the count can stop at the limit only by a cutoff, not by
  // merged duplicates.
  const int32_t triangles = 101;
  sys.numCols = 3 * triangles;
  sys.lower.assign(sys.numCols, 0);
  sys.upper.assign(sys.numCols, 1);
  for (int32_t t = 0; t < triangles; t++) {
    const int32_t a = 3 * t, b = a + 1, c = a + 2;
    sys.rows.push_back({{a, b}, {1, 1}, 'L', 1});
    sys.rows.push_back({{b, c}, {1, 1}, 'L', 1});
    sys.rows.push_back({{a, c}, {1, 1}, 'L', 1});
  }
  Graph gr(ctx, sys, std::vector<double>(sys.numCols, 0.5));
  ZHcutListOwner list(ZHbasicSeparation(ctx, &gr.p, &gr.in));
  ASSERT_EQ(list.get()->count, kZHmaxCuts);
  for (int32_t k = 0; k < list.get()->count; k++) {
    EXPECT_EQ(list.get()->cuts[k]->length, 3);
    EXPECT_EQ(list.get()->cuts[k]->rhs, 1);
  }
  // The complete separator has to respect the same limit as the basic separation called directly
  // above.
  SeparatorResult res = runSeparator(ctx, sys, gr.x);
  EXPECT_EQ(res.cuts.size(), static_cast<size_t>(kZHmaxCuts));
}

}  // namespace
