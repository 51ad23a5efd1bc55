// The mixed-integer benchmark program: writes the generated families as MPS files, and solves
// one MPS file with Ombrix, printing one CSV line (status, objective, nodes, wall time).
//
//   mip_bench generate DIR          the generated families, sizes S, M and L
//   mip_bench generate-threads DIR  the market split and the models of 12 to 30 integers that
//                                   bench/run-mip-threads.sh adds
//   mip_bench solve FILE THREADS [MAXTIME] [NAME=VALUE ...]
//                                   solve with Ombrix on THREADS threads (0: the automatic
//                                   count; MAXTIME seconds of wall-clock time at most), with
//                                   further integer or real options by name; the line adds the
//                                   final bound, the relative gap, when the first incumbent
//                                   came (seconds, node; -1 without one) and the root's bound
//                                   (after its cut rounds, as the first node report shows it)
//   mip_bench relax FILE            the objective of the plain LP relaxation (every variable
//                                   continuous), for the root gap closed
#include <stdio.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ombrix.h"

namespace {

// A model in coordinate form, written as fixed MPS (objective minimised).
struct Model {
  std::string name;
  int n = 0;
  std::vector<double> cost, lo, up;
  std::vector<char> integer;
  struct Row {
    char type;  // 'L', 'G' or 'E'
    double rhs;
    std::vector<std::pair<int, double>> terms;
  };
  std::vector<Row> rows;

  int addVar(double c, double l, double u, bool isInt) {
    cost.push_back(c);
    lo.push_back(l);
    up.push_back(u);
    integer.push_back(isInt ? 1 : 0);
    return n++;
  }
};

const char *const kIntStart = "    MARKER                 'MARKER'                 'INTORG'\n";
const char *const kIntEnd = "    MARKER                 'MARKER'                 'INTEND'\n";

bool writeMps(const Model &m, const std::string &path) {
  FILE *f = fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  fprintf(f, "NAME          %s\nROWS\n N  COST\n", m.name.c_str());
  for (size_t i = 0; i < m.rows.size(); i++) fprintf(f, " %c  R%07zu\n", m.rows[i].type, i);
  // Columns: the row terms gathered by column.
  std::vector<std::vector<std::pair<size_t, double>>> cols(m.n);
  for (size_t i = 0; i < m.rows.size(); i++)
    for (const auto &t : m.rows[i].terms) cols[t.first].push_back({i, t.second});
  fprintf(f, "COLUMNS\n");
  bool inInt = false;
  for (int j = 0; j < m.n; j++) {
    if ((m.integer[j] != 0) != inInt) fputs(m.integer[j] ? kIntStart : kIntEnd, f);
    inInt = m.integer[j] != 0;
    if (m.cost[j] != 0.0) fprintf(f, "    C%07d  COST      %.10g\n", j, m.cost[j]);
    for (const auto &e : cols[j]) fprintf(f, "    C%07d  R%07zu  %.10g\n", j, e.first, e.second);
    if (m.cost[j] == 0.0 && cols[j].empty()) fprintf(f, "    C%07d  COST      0\n", j);
  }
  if (inInt) fputs(kIntEnd, f);
  fprintf(f, "RHS\n");
  for (size_t i = 0; i < m.rows.size(); i++)
    if (m.rows[i].rhs != 0.0) fprintf(f, "    RHS       R%07zu  %.10g\n", i, m.rows[i].rhs);
  fprintf(f, "BOUNDS\n");
  for (int j = 0; j < m.n; j++) {
    if (m.integer[j] && m.lo[j] == 0.0 && m.up[j] == 1.0) {
      fprintf(f, " BV BND       C%07d\n", j);
      continue;
    }
    if (m.lo[j] != 0.0) fprintf(f, " LO BND       C%07d  %.10g\n", j, m.lo[j]);
    if (m.up[j] < 1e20) fprintf(f, " UP BND       C%07d  %.10g\n", j, m.up[j]);
  }
  fprintf(f, "ENDATA\n");
  return fclose(f) == 0;
}

// Multi-dimensional knapsack: maximise profit under k capacity rows (half the total weight).
Model knapsack(const char *name, int n, int k, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> w(5, 60), p(10, 80);
  Model m;
  m.name = name;
  for (int j = 0; j < n; j++) m.addVar(-p(rng), 0, 1, true);
  for (int i = 0; i < k; i++) {
    Model::Row r{'L', 0.0, {}};
    double total = 0;
    for (int j = 0; j < n; j++) {
      const double a = w(rng);
      r.terms.push_back({j, a});
      total += a;
    }
    r.rhs = floor(total / 2);
    m.rows.push_back(r);
  }
  return m;
}

// Set covering: every element covered by at least one chosen set; each set covers about 6% of
// the elements, each element at least two sets.
Model setCover(const char *name, int elements, int sets, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> c(1, 100), pick(0, sets - 1);
  std::uniform_real_distribution<double> u(0, 1);
  Model m;
  m.name = name;
  for (int j = 0; j < sets; j++) m.addVar(c(rng), 0, 1, true);
  for (int i = 0; i < elements; i++) {
    Model::Row r{'G', 1.0, {}};
    std::vector<char> in(sets, 0);
    for (int j = 0; j < sets; j++)
      if (u(rng) < 0.06) in[j] = 1;
    for (int extra = 0; extra < 2; extra++) in[pick(rng)] = 1;
    for (int j = 0; j < sets; j++)
      if (in[j]) r.terms.push_back({j, 1.0});
    m.rows.push_back(r);
  }
  return m;
}

// Fixed-charge transportation: s sources, d sinks, flow x_ij <= u_ij y_ij with a fixed cost for
// opening each arc; supplies exceed demands by a quarter.
Model fixedCharge(const char *name, int s, int d, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dem(10, 40), var(2, 12), fix(40, 160);
  Model m;
  m.name = name;
  std::vector<int> demand(d);
  int total = 0;
  for (int j = 0; j < d; j++) total += demand[j] = dem(rng);
  const double supply = ceil(1.25 * total / s);
  std::vector<int> x(s * d), y(s * d);
  for (int i = 0; i < s; i++)
    for (int j = 0; j < d; j++) x[i * d + j] = m.addVar(var(rng), 0, 1e30, false);
  for (int i = 0; i < s; i++)
    for (int j = 0; j < d; j++) y[i * d + j] = m.addVar(fix(rng), 0, 1, true);
  for (int i = 0; i < s; i++) {
    Model::Row r{'L', supply, {}};
    for (int j = 0; j < d; j++) r.terms.push_back({x[i * d + j], 1.0});
    m.rows.push_back(r);
  }
  for (int j = 0; j < d; j++) {
    Model::Row r{'E', static_cast<double>(demand[j]), {}};
    for (int i = 0; i < s; i++) r.terms.push_back({x[i * d + j], 1.0});
    m.rows.push_back(r);
  }
  for (int i = 0; i < s; i++)
    for (int j = 0; j < d; j++) {
      const double cap = std::min<double>(supply, demand[j]);
      m.rows.push_back({'L', 0.0, {{x[i * d + j], 1.0}, {y[i * d + j], -cap}}});
    }
  return m;
}

// Market split: m rows sum_j a_ij x_j + p_i - q_i = d_i over n binaries, a_ij uniform in 0..99,
// d_i half the row's total, minimising the total deviation p + q. The LP bound is 0 and stays
// near 0 deep into the tree, so the search enumerates most of it whatever it prunes by.
Model marketSplit(const char *name, int rows, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> a(0, 99);
  Model m;
  m.name = name;
  for (int j = 0; j < n; j++) m.addVar(0.0, 0, 1, true);
  for (int i = 0; i < rows; i++) {
    Model::Row r{'E', 0.0, {}};
    double total = 0;
    for (int j = 0; j < n; j++) {
      const double c = a(rng);
      if (c != 0.0) r.terms.push_back({j, c});
      total += c;
    }
    r.rhs = floor(total / 2);
    r.terms.push_back({m.addVar(1.0, 0, 1e30, false), 1.0});
    r.terms.push_back({m.addVar(1.0, 0, 1e30, false), -1.0});
    m.rows.push_back(r);
  }
  return m;
}

// Writes each model to DIR/NAME.mps and prints its path; 1 when a file cannot be written.
int writeModels(const std::vector<Model> &models, const std::string &dir) {
  for (const Model &m : models) {
    const std::string path = dir + "/" + m.name + ".mps";
    if (!writeMps(m, path)) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    printf("%s\n", path.c_str());
  }
  return 0;
}

int generate(const std::string &dir) {
  const std::vector<Model> models = {
      knapsack("knap_S", 30, 3, 11),      knapsack("knap_M", 50, 5, 12),
      knapsack("knap_L", 80, 5, 13),      setCover("cover_S", 60, 120, 21),
      setCover("cover_M", 120, 300, 22),  setCover("cover_L", 200, 600, 23),
      fixedCharge("fcnf_S", 4, 8, 31),    fixedCharge("fcnf_M", 6, 12, 32),
      fixedCharge("fcnf_L", 8, 20, 33),
  };
  return writeModels(models, dir);
}

// The models of the thread measurements: a market split of 4 rows over 26 binaries, whose search
// is mostly enumeration, and, around the automatic thread count's limit of 20 integer variables,
// two-row knapsacks and three-row market splits of 12 to 30 binaries.
int generateThreads(const std::string &dir) {
  std::vector<Model> models = {marketSplit("market_4x26", 4, 26, 41)};
  for (int n : {12, 16, 20, 24, 30}) {
    const std::string k = "knap2_" + std::to_string(n), m = "market3_" + std::to_string(n);
    models.push_back(knapsack(k.c_str(), n, 2, 50 + n));
    models.push_back(marketSplit(m.c_str(), 3, n, 60 + n));
  }
  return writeModels(models, dir);
}

// When the search first holds an incumbent: seconds since the solve began, and the node count;
// and the first finite bound a node report shows, which comes once the root is done with its cuts.
struct FirstIncumbent {
  std::chrono::steady_clock::time_point start;
  double seconds = -1.0;
  int node = -1;
  bool rootSeen = false;
  double rootBound = NAN;
};

int onNode(OB_context *ctx, const double *, const double *, void *user) {
  auto *first = static_cast<FirstIncumbent *>(user);
  double bound = 0.0;
  if (!first->rootSeen && OB_get_mip_relaxation_bnd(ctx, &bound) == 0 && fabs(bound) < 1e300) {
    first->rootSeen = true;
    first->rootBound = bound;
  }
  double obj = 0.0;
  if (first->node >= 0 || OB_get_mip_incumbent_obj(ctx, &obj) != 0) return 0;
  first->seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - first->start).count();
  OB_get_mip_number_nodes(ctx, &first->node);
  return 0;
}

int solve(const char *file, int threads, double maxtime, int nopts, char **opts) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return 1;
  if (OB_load_mps_file(ctx, file) != 0) {
    fprintf(stderr, "cannot read %s\n", file);
    OB_free(&ctx);
    return 1;
  }
  OB_set_int_param_by_name(ctx, "numthreads", threads);
  OB_set_int_param_by_name(ctx, "mip_numthreads", threads);
  OB_set_int_param_by_name(ctx, "outlev", 0);
  OB_set_int_param_by_name(ctx, "mip_outlevel", 1);
  for (int k = 0; k < nopts; k++) {
    const char *eq = strchr(opts[k], '=');
    if (eq == nullptr) {
      fprintf(stderr, "option %s: expected NAME=VALUE\n", opts[k]);
      OB_free(&ctx);
      return 1;
    }
    const std::string name(opts[k], eq - opts[k]);
    const char *value = eq + 1;
    if (strpbrk(value, ".eE") != nullptr) {
      OB_set_double_param_by_name(ctx, name.c_str(), atof(value));
    } else {
      OB_set_int_param_by_name(ctx, name.c_str(), atoi(value));
    }
  }
  if (maxtime > 0.0) OB_set_double_param_by_name(ctx, "mip_maxtime_real", maxtime);
  FirstIncumbent first;
  OB_set_mip_node_callback(ctx, onNode, &first);
  const auto start = std::chrono::steady_clock::now();
  first.start = start;
  const int rc = OB_solve(ctx);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double obj = 0.0;
  int nodes = 0;
  OB_get_obj_value(ctx, &obj);
  OB_get_mip_number_nodes(ctx, &nodes);
  double bound = 0.0, gap = 0.0, incumbent = 0.0;
  OB_get_mip_relaxation_bnd(ctx, &bound);
  OB_get_mip_rel_gap(ctx, &gap);
  // An incumbent that only the final copy shows (found at the last node, or by the root).
  if (first.node < 0 && OB_get_mip_incumbent_obj(ctx, &incumbent) == 0) {
    first.seconds = wall;
    first.node = nodes;
  }
  // Solved before any node report: the root's bound is the final one.
  if (!first.rootSeen) first.rootBound = bound;
  printf("%d,%.10g,%d,%.4f,%.10g,%.6g,%.4f,%d,%.10g\n", rc, obj, nodes, wall, bound, gap,
         first.seconds, first.node, first.rootBound);
  OB_free(&ctx);
  return 0;
}

// The plain LP relaxation: the same file with every variable continuous.
int relax(const char *file) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return 1;
  if (OB_load_mps_file(ctx, file) != 0) {
    fprintf(stderr, "cannot read %s\n", file);
    OB_free(&ctx);
    return 1;
  }
  int n = 0;
  OB_get_number_vars(ctx, &n);
  const std::vector<int> continuous(static_cast<size_t>(std::max(n, 1)), 0);
  OB_set_var_types_all(ctx, continuous.data());
  OB_set_int_param_by_name(ctx, "numthreads", 1);
  OB_set_int_param_by_name(ctx, "outlev", 0);
  // The active set ends at a vertex; the interior point's stop tolerance would show on models
  // whose relaxation is already integral.
  OB_set_int_param_by_name(ctx, "algorithm", 3);
  const int rc = OB_solve(ctx);
  double obj = NAN;
  if (rc == 0) OB_get_obj_value(ctx, &obj);
  printf("%d,%.10g\n", rc, obj);
  OB_free(&ctx);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "generate") == 0) return generate(argv[2]);
  if (argc == 3 && strcmp(argv[1], "generate-threads") == 0) return generateThreads(argv[2]);
  if (argc == 3 && strcmp(argv[1], "relax") == 0) return relax(argv[2]);
  if (argc >= 4 && strcmp(argv[1], "solve") == 0) {
    // An optional MAXTIME comes first; NAME=VALUE options follow.
    int first = 4;
    double maxtime = 0.0;
    if (argc > 4 && strchr(argv[4], '=') == nullptr) maxtime = atof(argv[first++]);
    return solve(argv[2], atoi(argv[3]), maxtime, argc - first, argv + first);
  }
  fprintf(stderr,
          "usage: mip_bench generate DIR | mip_bench generate-threads DIR | mip_bench relax FILE |\n"
          "       mip_bench solve FILE THREADS [MAXTIME] [NAME=VALUE ...]\n");
  return 2;
}
