// The parallel branch and bound on small MIPs: wall time per solve by thread count (what the
// automatic thread count rests on), and whether every solve of a case repeats the first one in
// full (code, objective and point to the last bit, node count, last node objective, output but
// its times), alone and while busy threads load every processor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ombrix.h"
#include "support/repeat_support.h"

namespace {

int collect(const char *text, void *user) {
  static_cast<std::string *>(user)->append(text);
  return 0;
}

// Binary knapsack over two rows with k items (seeded by k).
void knapsack(OB_context *h, int k) {
  std::mt19937 g(7 + k);
  std::uniform_int_distribution<int> d(5, 40);
  OB_add_vars(h, k, nullptr);
  OB_add_cons(h, 2, nullptr);
  std::vector<int> index(k);
  std::vector<double> value(k), w1(k), w2(k);
  double s1 = 0, s2 = 0;
  for (int i = 0; i < k; ++i) {
    index[i] = i;
    value[i] = -d(g);
    w1[i] = d(g);
    w2[i] = d(g);
    s1 += w1[i];
    s2 += w2[i];
    OB_set_var_type(h, i, OBX_VARTYPE_BINARY);
  }
  OB_add_obj_linear_struct(h, k, index.data(), value.data());
  OB_add_con_linear_struct_one(h, k, 0, index.data(), w1.data());
  OB_add_con_linear_struct_one(h, k, 1, index.data(), w2.data());
  OB_set_con_upbnd(h, 0, s1 / 2.3);
  OB_set_con_upbnd(h, 1, s2 / 2.1);
}

// Models by number: MPS files of the test data and of CoinUtils' samples, then knapsacks.
const char *const kFiles[] = {OMBRIX_BENCH_TEST_DATA "/p0033.mps", OMBRIX_BENCH_TEST_DATA "/lseu.mps",
                              "/usr/share/coin/Data/Sample/p0201.mps"};
const char *const kNames[] = {"p0033", "lseu", "p0201", "knapsack10", "knapsack20", "knapsack30"};
constexpr int kKnapsackSizes[] = {10, 20, 30};

struct Outcome {
  int code = 0;
  std::vector<double> values;  // objective, last node objective, point
  int nodes = 0;
  std::string output;
  bool operator==(const Outcome &o) const {
    return code == o.code && nodes == o.nodes && output == o.output &&
           values.size() == o.values.size() &&
           std::memcmp(values.data(), o.values.data(), values.size() * sizeof(double)) == 0;
  }
};

Outcome solve(int model, int threads) {
  OB_context *h = nullptr;
  OB_new(&h);
  std::string text;
  OB_set_puts_callback(h, collect, &text);
  if (model < 3)
    OB_load_mps_file(h, kFiles[model]);
  else
    knapsack(h, kKnapsackSizes[model - 3]);
  OB_set_int_param_by_name(h, "mip_method", 1);
  OB_set_int_param_by_name(h, "mip_numthreads", threads);
  OB_set_int_param_by_name(h, "mip_outlevel", 1);
  OB_set_int_param_by_name(h, "mip_outinterval", 1);
  Outcome o;
  o.code = OB_solve(h);
  o.nodes = OBX_get_mip_num_nodes(h);
  o.values.push_back(OBX_get_mip_lastnode_obj(h));
  double obj = 0.0;
  OB_get_obj_value(h, &obj);
  o.values.push_back(obj);
  int n = 0;
  OB_get_number_vars(h, &n);
  std::vector<double> x(static_cast<size_t>(n));
  if (n > 0) OB_get_var_primal_values_all(h, x.data());
  o.values.insert(o.values.end(), x.begin(), x.end());
  o.output = withoutTimes(text);
  OB_free(&h);
  return o;
}

// Arguments: model, threads, busy threads (0: none; -1: one per processor).
void BM_TreeSearch(benchmark::State &state) {
  const int model = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  int busy = static_cast<int>(state.range(2));
  if (busy < 0) busy = static_cast<int>(std::thread::hardware_concurrency());
  state.SetLabel(kNames[model]);
  BackgroundLoad load(busy);
  Outcome first;
  bool repeats = true;
  int64_t runs = 0;
  for (auto _ : state) {
    Outcome o = solve(model, threads);
    if (runs++ == 0)
      first = std::move(o);
    else
      repeats = repeats && o == first;
  }
  state.counters["nodes"] = first.nodes;
  state.counters["repeats"] = repeats ? 1 : 0;
  if (!repeats) state.SkipWithError("a solve differed from the first");
}

void Cases(benchmark::internal::Benchmark *b) {
  for (int model = 0; model < 6; ++model) {
    for (int threads : {1, 2, 4, 8}) b->Args({model, threads, 0});
    b->Args({model, 8, -1});
  }
}

BENCHMARK(BM_TreeSearch)->Apply(Cases)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
