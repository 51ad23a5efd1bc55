// Basic separation of the zero-half separator: rows and column bounds with at most two odd
// columns after weakening become edges of a graph over the free columns and a root; short odd
// cycles of that graph, found as shortest paths in a doubled graph (two-level bucket Dijkstra),
// give row combinations whose zero-half cuts are built and checked.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"
#include "cuts/zerohalf.h"

namespace {

constexpr int64_t kArcScale = 10000;         // weights become integer arc lengths
constexpr int64_t kNoDist = 1073741823;      // 2^30 - 1: not labelled
constexpr int64_t kUnreachedDist = 1000000000;
constexpr double kMaxCycleWeight = 1.0001;
constexpr int64_t kCycleReach = 10001;
// Work one call may spend: node labels of the shortest-path runs plus the edges of the cycles
// turned into cuts. Each source reaches every node within weight 1, which near a hub (the root
// joins every column close to a bound) is the whole graph, so the runs cost the square of the
// node count; past this budget the search ends as it does at the cut limit, and the entry goes
// on with what it has.
constexpr int64_t kWorkBudget = 3000000;
constexpr double kPredictionTol = 1e-4;
// Pairs whose cheapest weakening is bounded below by more than this give no edge (a margin
// over kZHmaxSlack that sums taken in another order cannot cross).
constexpr double kPruneSlack = kZHmaxSlack + 1e-9;

uint64_t mixKey(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

int64_t edgeKey(const ZHsepGraph *g, int32_t a, int32_t b, int odd) {
  if (a > b) std::swap(a, b);
  return (static_cast<int64_t>(a) * g->nodeCount + b) * 2 + (odd ? 1 : 0);
}

int64_t findSlot(const ZHsepGraph *g, int64_t key) {
  const uint64_t mask = static_cast<uint64_t>(g->slotCount) - 1;
  uint64_t s = mixKey(static_cast<uint64_t>(key)) & mask;
  while (g->slotKeys[s] != -1 && g->slotKeys[s] != key) s = (s + 1) & mask;
  return static_cast<int64_t>(s);
}

void rehash(OBX_context *ctx, ZHsepGraph *g, int64_t slots) {
  int64_t *keys = nullptr;
  int32_t *slotEdges = nullptr;
  ZHallocArray(ctx, &keys, slots);
  try {
    ZHallocArray(ctx, &slotEdges, slots);
  } catch (...) {
    freeMemory(&keys);
    throw;
  }
  freeMemory(&g->slotKeys);
  freeMemory(&g->slotEdges);
  g->slotKeys = keys;
  g->slotEdges = slotEdges;
  g->slotCount = slots;
  for (int64_t s = 0; s < slots; s++) g->slotKeys[s] = -1;
  for (int32_t e = 0; e < g->edgeCount; e++) {
    const ZHedge &ed = g->edges[e];
    const int64_t key = edgeKey(g, ed.node1, ed.node2, ed.odd);
    const int64_t s = findSlot(g, key);
    g->slotKeys[s] = key;
    g->slotEdges[s] = e;
  }
}

// One edge per node pair and parity; a later row or bound with strictly less slack takes it.
void addEdge(OBX_context *ctx, ZHsepGraph *g, int32_t a, int32_t b, int odd, double weight,
             int32_t row) {
  const int64_t key = edgeKey(g, a, b, odd);
  int64_t s = findSlot(g, key);
  if (g->slotKeys[s] == key) {
    ZHedge &ed = g->edges[g->slotEdges[s]];
    if (ed.weight > weight) {
      ed.weight = weight;
      ed.row = row;
    }
    return;
  }
  if (2 * (static_cast<int64_t>(g->edgeCount) + 1) > g->slotCount) {
    rehash(ctx, g, 2 * g->slotCount);
    s = findSlot(g, key);
  }
  if (g->edgeCount == g->edgeCapacity) {
    const int64_t cap = 2 * g->edgeCapacity;
    allocTyped(ctx, &g->edges, static_cast<uint64_t>(cap), sizeof(ZHedge));
    g->edgeCapacity = cap;
  }
  ZHedge &ed = g->edges[g->edgeCount];
  ed.node1 = std::min(a, b);
  ed.node2 = std::max(a, b);
  ed.weight = weight;
  ed.odd = static_cast<int16_t>(odd ? 1 : 0);
  ed.row = row;
  g->slotKeys[s] = key;
  g->slotEdges[s] = g->edgeCount++;
}

// Edges of a row with three or more odd columns: for each pair of them, the cheapest weakening
// of the others decides an even and an odd edge between the pair.
void addRowPairEdges(OBX_context *ctx, ZHsepGraph *g, const ZHparity *p, int32_t row) {
  const int32_t len = p->rowLengths[row];
  const int32_t *cols = p->colIndices + p->rowStarts[row];
  const double s = p->slack[row];
  // Every weakened column adds at least its least loss to both totals: a pair whose other
  // columns already cost too much cannot give an edge.
  double total = s, big1 = 0.0, big2 = 0.0;
  for (int32_t k = 0; k < len; k++) {
    const double l = p->minWeakLoss[cols[k]];
    total += l;
    if (l > big1) {
      big2 = big1;
      big1 = l;
    } else if (l > big2) {
      big2 = l;
    }
  }
  if (total - big1 - big2 > kPruneSlack) return;
  TempArray<int32_t> others(ctx, static_cast<uint64_t>(len));
  for (int32_t q = 0; q < len; q++) {
    for (int32_t r = q + 1; r < len; r++) {
      if (total - p->minWeakLoss[cols[q]] - p->minWeakLoss[cols[r]] > kPruneSlack) continue;
      int32_t count = 0;
      for (int32_t k = 0; k < len; k++)
        if (k != q && k != r) others[count++] = cols[k];
      double evenTotal, oddTotal;
      const int res = ZHbestWeakening(ctx, count, others.get(), p->rhsOdd[row], &evenTotal,
                                      &oddTotal, s, nullptr, nullptr, 0, 1, p);
      const int32_t a = g->colNode[cols[q]], b = g->colNode[cols[r]];
      if ((res == 0 || res == 2) && evenTotal < kZHmaxSlack)
        addEdge(ctx, g, a, b, 0, evenTotal, row);
      if ((res == 1 || res == 2) && oddTotal < kZHmaxSlack) addEdge(ctx, g, a, b, 1, oddTotal, row);
    }
  }
}

// Releases the records of the basic separation when the scope ends.
struct SeparationOwner {
  ZHsepGraph *graph;
  ZHauxGraph *aux;
  ZHcycleList *cycles;
  ZHcycleWork *work;
  ~SeparationOwner() {
    freeMemory(&work->coef);
    freeMemory(&work->mark);
    freeMemory(&work->support);
    ZHfreeCycleList(cycles);
    ZHfreeAuxGraph(aux);
    ZHfreeSepGraph(graph);
  }
};

}  // namespace

void ZHbuildSepGraph(OBX_context *ctx, const ZHparity *p, const ZHinput *in, ZHsepGraph *g) {
  const int32_t n = p->numCols;
  int32_t freeCols = 0;
  for (int32_t j = 0; j < n; j++)
    if (!p->colDeleted[j]) freeCols++;
  g->nodeCount = freeCols + 1;
  g->edgeCount = 0;
  ZHallocArray(ctx, &g->nodeCols, g->nodeCount);
  ZHallocArray(ctx, &g->colNode, static_cast<int64_t>(n) + 1);
  int32_t node = 0;
  for (int32_t j = 0; j < n; j++) {
    g->colNode[j] = -1;
    if (p->colDeleted[j]) continue;
    g->nodeCols[node] = j;
    g->colNode[j] = node++;
  }
  const int32_t root = node;
  g->nodeCols[root] = n;
  g->colNode[n] = root;
  g->edgeCapacity = 16;
  ZHallocArray(ctx, &g->edges, g->edgeCapacity);
  rehash(ctx, g, 64);

  for (int32_t i = 0; i < p->numRows; i++) {
    if (p->rowDeleted[i]) continue;
    const double s = p->slack[i];
    const int32_t *cols = p->colIndices + p->rowStarts[i];
    const int odd = p->rhsOdd[i];
    if (p->rowLengths[i] == 1) {
      if (s < kZHmaxSlack) addEdge(ctx, g, g->colNode[cols[0]], root, odd, s, i);
    } else if (p->rowLengths[i] == 2) {
      if (s < kZHmaxSlack) addEdge(ctx, g, g->colNode[cols[0]], g->colNode[cols[1]], odd, s, i);
    } else {
      addRowPairEdges(ctx, g, p, i);
    }
  }
  for (int32_t j = 0; j < n; j++) {
    if (p->colDeleted[j]) continue;
    const double lo = p->x[j] - in->colLower[j];
    if (lo < kZHmaxSlack) addEdge(ctx, g, g->colNode[j], root, in->colLower[j] % 2 != 0, lo, -1);
    const double up = in->colUpper[j] - p->x[j];
    if (up < kZHmaxSlack) addEdge(ctx, g, g->colNode[j], root, in->colUpper[j] % 2 != 0, up, -1);
  }
}

void ZHfreeSepGraph(ZHsepGraph *g) {
  if (!g) return;
  freeMemory(&g->nodeCols);
  freeMemory(&g->colNode);
  freeMemory(&g->edges);
  freeMemory(&g->slotKeys);
  freeMemory(&g->slotEdges);
  *g = ZHsepGraph{};
}

int32_t ZHfindEdge(const ZHsepGraph *g, int32_t a, int32_t b, int odd) {
  const int64_t key = edgeKey(g, a, b, odd);
  const int64_t s = findSlot(g, key);
  return g->slotKeys[s] == key ? g->slotEdges[s] : -1;
}

void ZHbuildAuxGraph(OBX_context *ctx, const ZHsepGraph *g, ZHauxGraph *aux) {
  const int32_t sepNodes = g->nodeCount;
  aux->nodeCount = 2 * sepNodes;
  aux->arcCount = 4 * static_cast<int64_t>(g->edgeCount);
  ZHallocArray(ctx, &aux->nodes, static_cast<int64_t>(aux->nodeCount) + 1);
  ZHallocArray(ctx, &aux->arcs, aux->arcCount + 1);
  ZHallocArray(ctx, &aux->arcEdges, aux->arcCount);
  ZHallocArray(ctx, &aux->touched, aux->nodeCount);
  ZHallocArray(ctx, &aux->pathEdges, 2 * static_cast<int64_t>(aux->nodeCount));
  ZHallocArray(ctx, &aux->endCount, sepNodes);
  aux->touchedCount = 0;

  // Neighbours of each separation node, by neighbour and then even before odd.
  TempArray<int64_t> start(ctx, static_cast<uint64_t>(sepNodes) + 1);
  TempArray<int64_t> fill(ctx, static_cast<uint64_t>(sepNodes) + 1);
  TempArray<int64_t> adj(ctx, static_cast<uint64_t>(std::max<int64_t>(2 * g->edgeCount, 1)));
  for (int32_t e = 0; e < g->edgeCount; e++) {
    start[g->edges[e].node1 + 1]++;
    start[g->edges[e].node2 + 1]++;
  }
  for (int32_t k = 0; k < sepNodes; k++) start[k + 1] += start[k];
  for (int32_t k = 0; k <= sepNodes; k++) fill[k] = start[k];
  // An entry packs (neighbour, parity) above the edge index so that sorting orders both.
  for (int32_t e = 0; e < g->edgeCount; e++) {
    const ZHedge &ed = g->edges[e];
    const int64_t low = static_cast<int64_t>(e);
    adj[fill[ed.node1]++] = ((static_cast<int64_t>(ed.node2) * 2 + ed.odd) << 31) | low;
    adj[fill[ed.node2]++] = ((static_cast<int64_t>(ed.node1) * 2 + ed.odd) << 31) | low;
  }
  int64_t arc = 0;
  for (int32_t k = 0; k < sepNodes; k++) {
    std::sort(adj.get() + start[k], adj.get() + start[k + 1]);
    for (int copy = 0; copy < 2; copy++) {
      ZHauxNode &nd = aux->nodes[2 * k + copy];
      nd.firstArc = arc;
      for (int64_t q = start[k]; q < start[k + 1]; q++) {
        const int32_t e = static_cast<int32_t>(adj[q] & 0x7fffffff);
        const ZHedge &ed = g->edges[e];
        const int32_t l = ed.node1 == k ? ed.node2 : ed.node1;
        // An even edge keeps the copy, an odd one changes it.
        aux->arcs[arc].head = 2 * l + (copy ^ ed.odd);
        aux->arcs[arc].length =
            std::max<int64_t>(0, static_cast<int64_t>(ed.weight * kArcScale));
        aux->arcEdges[arc] = e;
        arc++;
      }
    }
  }
  aux->nodes[aux->nodeCount].firstArc = arc;
  for (int32_t v = 0; v < aux->nodeCount; v++) {
    ZHauxNode &nd = aux->nodes[v];
    nd.dist = kNoDist;
    nd.parent = -1;
    nd.free = 1;
    nd.index = v;
    nd.bucket = -1;
  }
}

void ZHfreeAuxGraph(ZHauxGraph *aux) {
  if (!aux) return;
  freeMemory(&aux->nodes);
  freeMemory(&aux->arcs);
  freeMemory(&aux->arcEdges);
  freeMemory(&aux->touched);
  freeMemory(&aux->pathEdges);
  freeMemory(&aux->endCount);
  *aux = ZHauxGraph{};
}

namespace {

// Buckets of the shortest-path search: circular doubly linked lists of nodes.
struct BucketSet {
  ZHauxNode *nodes;
  int32_t *head;

  void insert(int32_t v, int32_t b) {
    ZHauxNode &nd = nodes[v];
    nd.bucket = b;
    nd.free = 0;
    if (head[b] < 0) {
      head[b] = v;
      nd.next = nd.prev = v;
      return;
    }
    const int32_t h = head[b], t = nodes[h].prev;
    nodes[t].next = v;
    nd.prev = t;
    nd.next = h;
    nodes[h].prev = v;
  }
  void remove(int32_t v) {
    ZHauxNode &nd = nodes[v];
    const int32_t b = nd.bucket;
    if (nd.next == v) {
      head[b] = -1;
    } else {
      nodes[nd.prev].next = nd.next;
      nodes[nd.next].prev = nd.prev;
      if (head[b] == v) head[b] = nd.next;
    }
    nd.free = 1;
    nd.bucket = -1;
  }
};

}  // namespace

void ZHshortestPaths(OBX_context *ctx, ZHauxGraph *aux, int32_t source, int64_t maxArcLength,
                     int64_t maxDist) {
  ZHauxNode *nodes = aux->nodes;
  for (int32_t t = 0; t < aux->touchedCount; t++) {
    ZHauxNode &nd = nodes[aux->touched[t]];
    nd.dist = kNoDist;
    nd.parent = -1;
    nd.free = 1;
    nd.bucket = -1;
  }
  aux->touchedCount = 0;

  // Low buckets of width 1 cover base .. base + F - 1; high buckets of width F form a ring.
  int d = 1;
  while ((int64_t{1} << d) < maxArcLength) d++;
  const int e = std::max(d / 2 - 1, 4);
  const int32_t F = int32_t{1} << e;
  const int32_t H = static_cast<int32_t>(maxArcLength >> e) + 3;
  TempArray<int32_t> head(ctx, static_cast<uint64_t>(F + H));
  for (int32_t b = 0; b < F + H; b++) head[b] = -1;
  BucketSet buckets{nodes, head.get()};

  int64_t base = 0, offset = 0;
  int32_t highPos = 0, cur = 0;
  auto bucketOf = [&](int64_t E, int32_t lowest) -> int32_t {
    const int64_t dl = E - base;
    if (dl < F) return static_cast<int32_t>(std::max<int64_t>(dl, lowest));
    int64_t b = F + ((E - offset) >> e);
    if (b >= F + H) b -= H;
    return static_cast<int32_t>(b);
  };

  nodes[source].dist = 0;
  nodes[source].parent = source;
  aux->touched[aux->touchedCount++] = source;
  buckets.insert(source, 0);
  for (;;) {
    while (cur < F) {
      if (head[cur] < 0) {
        cur++;
        continue;
      }
      const int32_t u = head[cur];
      const int64_t du = nodes[u].dist;
      // Nodes leave the buckets in order of distance: all that is left lies farther.
      if (du > maxDist) return;
      buckets.remove(u);
      for (int64_t a = nodes[u].firstArc; a < nodes[u + 1].firstArc; a++) {
        const int32_t h = aux->arcs[a].head;
        const int64_t E = du + aux->arcs[a].length;
        ZHauxNode &nh = nodes[h];
        if (E >= nh.dist) continue;
        const int32_t nb = bucketOf(E, cur);
        if (nh.free) {
          buckets.insert(h, nb);
        } else if (nh.bucket != nb) {
          buckets.remove(h);
          buckets.insert(h, nb);
        }
        if (nh.dist == kNoDist) aux->touched[aux->touchedCount++] = h;
        nh.dist = E;
        nh.parent = u;
      }
    }
    // Low buckets empty: redistribute the next non-empty high bucket in ring order.
    bool found = false;
    for (int32_t step = 0; step < H && !found; step++) {
      if (++highPos == H) {
        highPos = 0;
        offset += static_cast<int64_t>(H) * F;
      }
      found = head[F + highPos] >= 0;
    }
    if (!found) break;
    base = offset + static_cast<int64_t>(highPos) * F;
    while (head[F + highPos] >= 0) {
      const int32_t v = head[F + highPos];
      buckets.remove(v);
      buckets.insert(v, bucketOf(nodes[v].dist, 0));
    }
    cur = 0;
  }
}

void ZHfreeCycleList(ZHcycleList *list) {
  if (!list) return;
  for (int32_t c = 0; c < list->count; c++) {
    freeMemory(&list->cycles[c]->edges);
    freeMemory(&list->cycles[c]);
  }
  freeMemory(&list->cycles);
  *list = ZHcycleList{};
}

namespace {

bool sameCycle(const ZHcycle *c, const int32_t *edges, int32_t count) {
  if (c->edgeCount != count) return false;
  bool forward = true, backward = true;
  for (int32_t k = 0; k < count && (forward || backward); k++) {
    if (c->edges[k] != edges[k]) forward = false;
    if (c->edges[k] != edges[count - 1 - k]) backward = false;
  }
  return forward || backward;
}

}  // namespace

void ZHoddCycles(OBX_context *ctx, int32_t a, const ZHsepGraph *g, ZHauxGraph *aux,
                 ZHcycleList *list) {
  const int32_t src = 2 * a;
  // A cycle of weight below kMaxCycleWeight uses only paths of at most kCycleReach.
  ZHshortestPaths(ctx, aux, src, kArcScale, kCycleReach);
  const ZHauxNode *nodes = aux->nodes;
  // The tree from 2a + 1 is the mirror of the tree from 2a: n's twin has n's distance and the
  // twin of n's parent.
  auto dist1 = [&](int32_t v) { return nodes[v].parent >= 0 ? nodes[v].dist : kUnreachedDist; };
  auto parent1 = [&](int32_t v) { return nodes[v].parent; };
  auto parent2 = [&](int32_t v) {
    const int32_t p = nodes[v ^ 1].parent;
    return p >= 0 ? (p ^ 1) : -1;
  };

  // Separation nodes whose copies were reached, in increasing order.
  TempArray<int32_t> reached(ctx, static_cast<uint64_t>(std::max(aux->touchedCount, 1)));
  int32_t count = 0;
  for (int32_t t = 0; t < aux->touchedCount; t++) {
    const int32_t v = aux->touched[t];
    const int32_t i = v / 2;
    // Keep one entry per separation node: the even copy, or the odd one when the even copy
    // was not reached.
    if (i == a || ((v & 1) && nodes[v ^ 1].parent >= 0)) continue;
    reached[count++] = i;
  }
  std::sort(reached.get(), reached.get() + count);

  int32_t *path = aux->pathEdges;
  for (int32_t r = 0; r < count; r++) {
    const int32_t i = reached[r];
    for (int copy = 0; copy < 2; copy++) {
      const int32_t h = 2 * i + copy;
      const int64_t total = dist1(h) + dist1(h ^ 1);
      if (static_cast<double>(total) / kArcScale >= kMaxCycleWeight) continue;
      int32_t len = 0;
      bool broken = false;
      for (int pass = 0; pass < 2 && !broken; pass++) {
        const int32_t target = src + pass;
        int32_t u = h;
        for (int32_t steps = 0; u != target; steps++) {
          const int32_t v = pass == 0 ? parent1(u) : parent2(u);
          if (v < 0 || steps >= aux->nodeCount) {
            broken = true;
            break;
          }
          const int32_t e = ZHfindEdge(g, u / 2, v / 2, (u & 1) != (v & 1));
          if (e < 0) {
            broken = true;
            break;
          }
          path[len++] = e;
          u = v;
        }
      }
      if (broken) continue;
      // A simple cycle: no separation node is an end of more than two of its edges.
      bool simple = true;
      for (int32_t k = 0; k < len; k++) {
        const ZHedge &ed = g->edges[path[k]];
        if (++aux->endCount[ed.node1] > 2 || ++aux->endCount[ed.node2] > 2) simple = false;
      }
      for (int32_t k = 0; k < len; k++) {
        aux->endCount[g->edges[path[k]].node1] = 0;
        aux->endCount[g->edges[path[k]].node2] = 0;
      }
      if (!simple) continue;
      bool duplicate = false;
      for (int32_t c = 0; c < list->count && !duplicate; c++)
        duplicate = sameCycle(list->cycles[c], path, len);
      if (duplicate) continue;

      if (list->count == list->capacity) {
        // A new block, so that a refused request leaves the listed cycles to be released.
        const int32_t cap = std::max(2 * list->capacity, 8);
        ZHcycle **grown = nullptr;
        allocTyped(ctx, &grown, static_cast<uint64_t>(cap), sizeof(ZHcycle *));
        if (list->count > 0)
          memcpy(grown, list->cycles, sizeof(ZHcycle *) * static_cast<size_t>(list->count));
        freeMemory(&list->cycles);
        list->cycles = grown;
        list->capacity = cap;
      }
      ZHcycle *cycle = nullptr;
      allocMemory(ctx, &cycle, sizeof(ZHcycle));
      list->cycles[list->count++] = cycle;
      allocIntArray(ctx, &cycle->edges, static_cast<uint64_t>(std::max(len, 1)));
      memcpy(cycle->edges, path, sizeof(int32_t) * static_cast<size_t>(len));
      cycle->edgeCount = len;
      cycle->weight = static_cast<double>(total) / kArcScale;
    }
  }
}

ZHcut *ZHcutFromCycle(OBX_context *ctx, const ZHcycle *cycle, const ZHsepGraph *g,
                      const ZHparity *parity, const ZHinput *input, ZHcycleWork *work) {
  TempArray<int32_t> rows(ctx, static_cast<uint64_t>(std::max(cycle->edgeCount, 1)));
  int32_t rowCount = 0;
  for (int32_t k = 0; k < cycle->edgeCount; k++) {
    const int32_t r = g->edges[cycle->edges[k]].row;
    if (r < 0) continue;  // a bound: the weakening of the combination takes care of it
    bool seen = false;
    for (int32_t q = 0; q < rowCount && !seen; q++) seen = rows[q] == r;
    if (!seen) rows[rowCount++] = r;
  }
  // The combination lives on the columns of its rows.
  int32_t count = 0;
  for (int32_t k = 0; k < rowCount; k++) {
    const int32_t r = rows[k];
    for (int32_t q = input->rowStarts[r]; q < input->rowStarts[r] + input->rowLengths[r]; q++) {
      const int32_t c = input->colIndices[q];
      if (!work->mark[c]) {
        work->mark[c] = 1;
        work->support[count++] = c;
      }
    }
  }
  for (int32_t k = 0; k < count; k++) work->mark[work->support[k]] = 0;
  std::sort(work->support, work->support + count);
  const ZHsupport support{count, work->support};
  int64_t *coef = work->coef;
  int64_t rhs = 0;
  if (!ZHcombineRows(rowCount, rows.get(), coef, &rhs, 1, parity, input, &support))
    return nullptr;
  double predicted = 0.0;
  int error = 0;
  if (ZHweakenAndHalve(ctx, coef, &rhs, &predicted, 1, &error, parity, input, &support) != 1)
    return nullptr;
  double activity = 0.0;
  for (int32_t k = 0; k < count; k++) {
    const int32_t j = support.cols[k];
    if (coef[j] != 0) activity += static_cast<double>(coef[j]) * input->x[j];
  }
  ZHcut *cut = ZHmakeCut(ctx, input->numCols, coef, rhs, activity - static_cast<double>(rhs),
                         &support);
  if (cut && fabs(cut->violation - predicted) > kPredictionTol) ZHfreeCut(&cut);
  return cut;
}

ZHcutList *ZHbasicSeparation(OBX_context *ctx, const ZHparity *parity, const ZHinput *input) {
  ZHsepGraph graph{};
  ZHauxGraph aux{};
  ZHcycleList cycles{};
  ZHcycleWork work{};
  SeparationOwner owner{&graph, &aux, &cycles, &work};
  ZHbuildSepGraph(ctx, parity, input, &graph);
  ZHbuildAuxGraph(ctx, &graph, &aux);
  ZHallocArray(ctx, &work.coef, input->numCols);
  ZHallocArray(ctx, &work.mark, input->numCols);
  ZHallocArray(ctx, &work.support, input->numCols);
  ZHcutListOwner list(ZHnewCutList(ctx));

  int64_t spent = 0;
  for (int32_t a = 0;
       a < graph.nodeCount && list.get()->count < kZHmaxCuts && spent <= kWorkBudget; a++) {
    ZHauxNode *nodes = aux.nodes;
    // Without an edge at a there is no cycle through it.
    if (nodes[2 * a].firstArc == nodes[2 * a + 1].firstArc) continue;
    ZHfreeCycleList(&cycles);
    ZHoddCycles(ctx, a, &graph, &aux, &cycles);
    spent += aux.touchedCount;
    for (int32_t c = 0; c < cycles.count && list.get()->count < kZHmaxCuts; c++) {
      spent += cycles.cycles[c]->edgeCount;
      ZHcut *cut = ZHcutFromCycle(ctx, cycles.cycles[c], &graph, parity, input, &work);
      if (!cut) continue;
      if (cut->violation > kZHminViolation)
        ZHaddCut(list.get(), cut);
      else
        ZHfreeCut(&cut);
    }
    // Later sources do not route through a again cheaply.
    for (int64_t arc = nodes[2 * a].firstArc; arc < nodes[2 * a + 2].firstArc; arc++)
      aux.arcs[arc].length = kArcScale;
  }
  return list.release();
}
