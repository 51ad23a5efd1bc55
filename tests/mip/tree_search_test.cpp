// The parallel branch and bound (mip_method 1) end to end through the public interface: optima
// with one and three threads, the return codes and their rule order, the EXIT texts, limits,
// selection and branching rules, p0033 from its MPS file with the cut statistics and the JSON
// record, and logs that are the same from run to run.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "mip/tree_search.h"
#include "ombrix.h"
#include "support/model_support.h"
#include "support/repeat_support.h"
#include "support/test_support.h"
#include "small_ip_model.h"
#include "synthesis_model.h"

namespace {

void treeSearchOptions(OB_context *ctx, int threads) {
  setInt(ctx, "mip_method", 1);
  setInt(ctx, "mip_branchrule", 1);
  setInt(ctx, "mip_rounding", 0);
  setInt(ctx, "mip_heuristic_strategy", 0);
  setInt(ctx, "mip_heuristic", 0);
  setInt(ctx, "mip_numthreads", threads);
}

using small_ip::defineSmallIp;

class ConvexTreeSearch : public ::testing::TestWithParam<int> {};

TEST_P(ConvexTreeSearch, FindsTheOptimumAndReportsIt) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, GetParam());
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-6);
  EXPECT_NEAR(h->app_x[1], 0.0, 1e-6);
  EXPECT_NEAR(h->app_x[2], 1.0, 1e-6);
  const std::string threads =
      GetParam() == 1 ? "with 1 thread." : "with " + std::to_string(GetParam()) + " threads.";
  EXPECT_NE(out.find("Ombrix using Branch and Bound method " + threads), std::string::npos);
  EXPECT_NE(out.find("EXIT: Optimal solution found"), std::string::npos) << out;
  EXPECT_NE(out.find("Final Statistics for MIP"), std::string::npos);
  EXPECT_NE(out.find(std::string(75, '=') + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Threads, ConvexTreeSearch, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "Threads" + std::to_string(info.param);
                         });

// x, y binary with x + y = 1.5.
TEST(TreeSearch, InfeasibleModel) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_set_var_type(h, 1, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, 1.5), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 1.5), 0);
  const int cons[2] = {0, 0};
  const int vars[2] = {0, 1};
  const double coefs[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(h, 2, cons, vars, coefs), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, vars, coefs), 0);
  treeSearchOptions(h, 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, -200) << out;
  EXPECT_NE(out.find("EXIT: Problem appears to be infeasible."), std::string::npos) << out;
  EXPECT_NE(out.find("Final objective value               =\n"), std::string::npos);
  EXPECT_NE(out.find("Final optimality gap (abs / rel)    =  Infinity\n"), std::string::npos);
}

// mip_maxnodes 1 on a model that needs branching: with an integral start point the search
// has its first incumbent (INIT) before any node, without one it has none.
struct NodeLimitCase {
  const char *name;
  bool startPoint;
  int code;
  const char *text;
};

class NodeLimit : public ::testing::TestWithParam<NodeLimitCase> {};

TEST_P(NodeLimit, StopsWithOrWithoutIncumbent) {
  const NodeLimitCase &c = GetParam();
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 1);
  setInt(h, "mip_maxnodes", 1);
  if (c.startPoint) {
    const double x[3] = {1.0, 0.0, 0.0};
    ASSERT_EQ(OB_set_var_primal_init_values_all(h, x), 0);
  }
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, c.code) << out;
  EXPECT_NE(out.find(c.text), std::string::npos) << out;
  EXPECT_EQ(OBX_get_mip_num_nodes(h), 1);
  if (c.startPoint) {
    EXPECT_NEAR(h->app_obj, 5.0, 1e-9);
    EXPECT_NE(out.find("Final objective value               =  5.00000000000000e+00\n"),
              std::string::npos);
  } else {
    EXPECT_NE(out.find("Final objective value               =\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Start, NodeLimit,
    ::testing::Values(
        NodeLimitCase{"IntegralStartPoint", true, -406,
                      "\nEXIT: Node limit reached. Integer feasible point found.\n"},
        NodeLimitCase{"NoStartPoint", false, -416,
                      "\nEXIT: Node limit reached. No integer feasible point found.\n"}),
    [](const ::testing::TestParamInfo<NodeLimitCase> &info) { return info.param.name; });

int stopAtOnce(OB_context *, const double *, const double *, void *) { return -504; }

TEST(TreeSearch, NodeCallbackStops) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 1);
  ASSERT_EQ(OB_set_mip_node_callback(h, stopAtOnce, nullptr), 0);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  EXPECT_EQ(rc, -504) << out;
  EXPECT_NE(out.find("EXIT: Termination by user."), std::string::npos);
}

// Every rule that the option allows splits the tree and reaches the optimum.
class SelectRule : public ::testing::TestWithParam<int> {};

TEST_P(SelectRule, ReachesTheOptimum) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 3);
  setInt(h, "mip_selectrule", GetParam());
  ASSERT_EQ(OB_solve(h), 0) << h.takeOutput();
  EXPECT_NEAR(h->app_obj, 13.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rules, SelectRule, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 1   ? "DepthFirst"
                                  : info.param == 2 ? "BestBound"
                                                    : "Combination";
                         });

// The automatic count gives one thread to a model with at most 20 integer variables.
TEST(TreeSearchThreads, CountFromTheOptionsThenTheProcessorsAndTheModel) {
  EXPECT_EQ(tree_search_thread_count(3, 0, 16, 5), 3);
  EXPECT_EQ(tree_search_thread_count(0, 16, 16, 5), 16);
  EXPECT_EQ(tree_search_thread_count(0, 0, 16, 21), 4);
  EXPECT_EQ(tree_search_thread_count(0, 0, 2, 21), 2);
  EXPECT_EQ(tree_search_thread_count(0, 0, 0, 21), 1);
  EXPECT_EQ(tree_search_thread_count(0, 0, 16, 20), 1);
  EXPECT_EQ(tree_search_thread_count(0, 0, 16, 0), 1);
}

// With the automatic count a model of three integer variables is searched on one thread.
TEST(TreeSearchThreads, AutomaticCountGivesASmallModelOneThread) {
  ModelContext h;
  defineSmallIp(h);
  treeSearchOptions(h, 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_NE(h.takeOutput().find("Ombrix using Branch and Bound method with 1 thread.\n"),
            std::string::npos);
}

// The order of the end rules; an incumbent (a non-empty final pool) is never reported as
// infeasibility or as "no integer feasible point", and only a search stopped at its first
// integer point says so.
struct EndCase {
  const char *name;
  TreeSearchEnd end;
  int code;
};

TreeSearchEnd with(void (*change)(TreeSearchEnd &)) {
  TreeSearchEnd end;
  change(end);
  return end;
}

class ExitCode : public ::testing::TestWithParam<EndCase> {};

TEST_P(ExitCode, FirstRuleThatHolds) {
  EXPECT_EQ(tree_search_exit_code(GetParam().end), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ExitCode,
    ::testing::Values(
        EndCase{"InterruptBeforeMemory", with([](TreeSearchEnd &e) {
                  e.interrupted = true;
                  e.out_of_memory = true;
                }), -504},
        EndCase{"NodeCallback", with([](TreeSearchEnd &e) { e.termination_code = -504; }), -504},
        EndCase{"MemoryBeforeIncumbent", with([](TreeSearchEnd &e) {
                  e.out_of_memory = true;
                  e.incumbent = true;
                  e.gap_closed = true;
                }), -503},
        EndCase{"UnboundedBeforeIncumbent", with([](TreeSearchEnd &e) {
                  e.unbounded_code = -300;
                  e.incumbent = true;
                  e.gap_closed = true;
                }), -300},
        EndCase{"UnboundedOrInfeasible", with([](TreeSearchEnd &e) {
                  e.unbounded_code = -301;
                  e.bound_infinite = true;
                }), -301},
        EndCase{"InfeasibleWithoutIncumbent",
                with([](TreeSearchEnd &e) { e.bound_infinite = true; }), -200},
        EndCase{"IncumbentWithInfiniteBound", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.bound_infinite = true;
                  e.gap_closed = true;
                }), 0},
        EndCase{"IncumbentTreeSearchedGapOpen", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.bound_infinite = true;
                }), -403},
        EndCase{"GapClosedBeforeLimits", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.gap_closed = true;
                  e.node_limit = true;
                  e.time_limit = true;
                }), 0},
        EndCase{"BoundBeyondIncumbentIsAFault", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.gap_closed = true;
                  e.bound_crossed = true;
                }), OBX_RC_INTERNAL_ERROR},
        EndCase{"NodeLimitWithIncumbent", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.node_limit = true;
                  e.time_limit = true;
                }), -406},
        EndCase{"TimeLimitWithIncumbent", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.time_limit = true;
                }), -401},
        EndCase{"StoppedAtFirstPoint", with([](TreeSearchEnd &e) {
                  e.incumbent = true;
                  e.first_point_stop = true;
                }), -404},
        EndCase{"NodeLimitWithoutIncumbent", with([](TreeSearchEnd &e) {
                  e.node_limit = true;
                  e.time_limit = true;
                }), -416},
        EndCase{"TimeLimitWithoutIncumbent", with([](TreeSearchEnd &e) { e.time_limit = true; }),
                -411},
        EndCase{"ExploredWithoutIncumbent", TreeSearchEnd{}, -413}),
    [](const ::testing::TestParamInfo<EndCase> &info) { return info.param.name; });

// The convex synthesis model with one and three threads: the optimum, and the EXIT text by the
// convexity the model was given (option convex 1) or assumed.
struct SynthesisCase {
  const char *name;
  int threads;
  bool declaredConvex;
};

class SynthesisTreeSearch : public ::testing::TestWithParam<SynthesisCase> {};

TEST_P(SynthesisTreeSearch, OptimumAndExitText) {
  const SynthesisCase &c = GetParam();
  ModelContext h;
  synthesis::defineModel(h);
  treeSearchOptions(h, c.threads);
  if (c.declaredConvex) setInt(h, "convex", 1);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, synthesis::kOptimum, 1e-4 * synthesis::kOptimum);
  const std::string exit = c.declaredConvex
                               ? "\nEXIT: Optimal solution found.\n"
                               : "\nEXIT: Optimal solution found (assuming convexity).\n";
  const size_t at = out.find(exit);
  EXPECT_NE(at, std::string::npos) << out;
  EXPECT_NE(out.find("\nFinal Statistics for MIP\n------------------------\n", at),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, SynthesisTreeSearch,
    ::testing::Values(SynthesisCase{"OneThreadConvex", 1, true},
                      SynthesisCase{"OneThreadAssumed", 1, false},
                      SynthesisCase{"ThreeThreadsConvex", 3, true},
                      SynthesisCase{"ThreeThreadsAssumed", 3, false}),
    [](const ::testing::TestParamInfo<SynthesisCase> &info) { return info.param.name; });

// p0033 read from its MPS file: the optimum, the knapsack line (root rows and node cuts computed,
// cuts applied at nodes added) and the NLPBB record of the JSON summary.
class P0033 : public ::testing::Test {
 protected:
  void load(OB_context *h, int threads) {
    ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/p0033.mps"), 0);
    treeSearchOptions(h, threads);
  }
};

// mip_knapsack 1 derives covers at the root, 2 separates lifted covers at the nodes.
class P0033Knapsack : public P0033, public ::testing::WithParamInterface<int> {};

TEST_P(P0033Knapsack, OptimumKnapsackLineAndJsonRecord) {
  const int knapsack = GetParam();
  TempDir dir;
  ModelContext h;
  load(h, 1);
  setInt(h, "mip_knapsack", knapsack);
  setInt(h, "out_jsoninfo", 1);
  const std::string path = dir.file("p0033.json");
  ASSERT_EQ(OB_set_char_param_by_name(h, "out_jsonname", path.c_str()), 0);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 3089.0, 1e-6);

  std::smatch line;
  ASSERT_TRUE(std::regex_search(
      out, line, std::regex("\nKnapsack cuts                       =  ([0-9]+) / ([0-9]+)\n")))
      << out;
  const int computed = std::stoi(line[1]);
  const int added = std::stoi(line[2]);
  // mip_knapsack 1: the root covers, which count as computed, are all there is; 2: lifted covers
  // separated at the nodes only. A cut counts as added once, however many nodes apply it.
  std::smatch derived;
  const bool rootCovers =
      std::regex_search(out, derived, std::regex("Ombrix derived ([0-9]+) knapsack covers"));
  EXPECT_EQ(rootCovers, knapsack == 1);
  if (rootCovers) {
    EXPECT_EQ(computed, std::stoi(derived[1]));
  }
  EXPECT_GT(computed, 0);
  EXPECT_GT(added, 0);
  EXPECT_LE(added, computed);

  cJSON *tree = cJSON_Parse(readFile(path).c_str());
  ASSERT_NE(tree, nullptr);
  const cJSON *record = cJSON_GetObjectItem(tree, "NLPBB");
  ASSERT_NE(record, nullptr);
  const cJSON *nodes = cJSON_GetObjectItem(record, "NumberOfNodes");
  ASSERT_TRUE(cJSON_IsNumber(nodes));
  EXPECT_EQ(nodes->valuedouble, OBX_get_mip_num_nodes(h));
  EXPECT_TRUE(cJSON_IsNumber(cJSON_GetObjectItem(record, "HighestNodeDepth")));
  // mip_restart is 1 by default.
  const cJSON *restarted = cJSON_GetObjectItem(record, "HasRestarted");
  ASSERT_TRUE(cJSON_IsNumber(restarted));
  EXPECT_TRUE(restarted->valuedouble == 0 || restarted->valuedouble == 1);
  const cJSON *member = cJSON_GetObjectItem(cJSON_GetObjectItem(record, "Cuts"), "Knapsack");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(cJSON_GetObjectItem(member, "Computed")->valuedouble, computed);
  EXPECT_EQ(cJSON_GetObjectItem(member, "Added")->valuedouble, added);
  cJSON_Delete(tree);
}

INSTANTIATE_TEST_SUITE_P(Separation, P0033Knapsack, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 1 ? "RootCovers" : "LiftedAtNodes";
                         });

// The log of a search with three threads is the same, byte for byte, run after run, and so are
// the final statistics but for their times.
TEST_F(P0033, ThreeThreadsGiveTheSameLogEveryRun) {
  std::string first;
  for (int run = 0; run < 10; ++run) {
    ModelContext h;
    load(h, 3);
    setInt(h, "mip_outlevel", 1);
    setInt(h, "mip_outinterval", 1);
    ASSERT_EQ(OB_solve(h), 0);
    EXPECT_NEAR(h->app_obj, 3089.0, 1e-6);
    const std::string out = withoutTimes(h.takeOutput());
    ASSERT_NE(out.find("\nFinal Statistics for MIP\n"), std::string::npos);
    if (run == 0) {
      first = out;
      EXPECT_NE(first.find("Ombrix using Branch and Bound method with 3 threads.\n"),
                std::string::npos)
          << first;
    } else {
      ASSERT_EQ(out, first) << "run " << run;
    }
  }
}

// Interior-point node LPs: the node contexts are solved again after cut rounds added rows, and
// the barrier's work arrays must follow the larger problem.
TEST_F(P0033, InteriorPointNodeLpsSolveTheCutNodes) {
  ModelContext h;
  load(h, 1);
  setInt(h, "mip_lpalg", 1);
  setInt(h, "mip_maxnodes", 3);
  ASSERT_EQ(OB_solve(h), -416) << h.takeOutput();
  // Between the LP relaxation's value (2520.57) and the optimum 3089.
  double bound = 0.0;
  ASSERT_EQ(OB_get_mip_relaxation_bnd(h, &bound), 0);
  EXPECT_GT(bound, 2520.0);
  EXPECT_LT(bound, 3089.0);
}

int interruptAtFifthCall(OB_context *, const double *, const double *, void *calls) {
  if (++*static_cast<int *>(calls) == 5) std::raise(SIGINT);
  return 0;
}

// A Ctrl-C while other threads solve node LPs on Clp stops the search. Run in a child process:
// a lost interrupt must not take the test program with it.
TEST_F(P0033, SigintDuringNodeLpsStopsTheSearch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ModelContext h;
        load(h, 3);
        int calls = 0;
        OB_set_mip_node_callback(h, interruptAtFifthCall, &calls);
        const int rc = OB_solve(h);
        std::fprintf(stderr, "rc=%d\n", rc);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "rc=-504\n");
}

// A failure of the search's own steps (here the Gantt trace, written when the search has ended,
// cannot be opened) ends the solve with the internal-error code; nothing is thrown out of it.
TEST(TreeSearch, FailureOfItsOwnStepsIsAnErrorCode) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("odbg_mip_gantt_tasks.csv").c_str(), 0700), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  int rc = 0;
  {
    ModelContext h;
    defineSmallIp(h);
    treeSearchOptions(h, 1);
    setInt(h, "mip_debug", 1);
    rc = OB_solve(h);
  }
  EXPECT_EQ(chdir(previous), 0);
  EXPECT_EQ(rc, OBX_RC_INTERNAL_ERROR);
}

// The small integer program with three binaries y0..y2 of an equality GUB y0 + y1 + y2 = 1:
// maximise 5 x0 + 4 x1 + 3 x2 + y0 + 3 y1 + y2 with the rows of defineSmallIp, y entering them
// as 2 y0 + y1 + 3 y2 (first, right-hand side 6.5) and y1 + 2 y2 (third). The optimum 14 is
// x = (1, 0, 2), y1 = 1.
void defineGubIp(OB_context *ctx) {
  defineSmallIp(ctx);
  ASSERT_EQ(OB_set_con_upbnd(ctx, 0, 6.5), 0);
  ASSERT_EQ(OB_add_vars(ctx, 3, nullptr), 0);
  for (int j = 3; j < 6; ++j) ASSERT_EQ(OB_set_var_type(ctx, j, OBX_VARTYPE_BINARY), 0);
  int gub = -1;
  ASSERT_EQ(OB_add_con(ctx, &gub), 0);
  ASSERT_EQ(OB_set_con_eqbnd(ctx, gub, 1.0), 0);
  const int cons[8] = {0, 0, 0, 2, 2, gub, gub, gub};
  const int vars[8] = {3, 4, 5, 4, 5, 3, 4, 5};
  const double coefs[8] = {2, 1, 3, 1, 2, 1, 1, 1};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 8, cons, vars, coefs), 0);
  const int objVars[3] = {3, 4, 5};
  const double obj[3] = {1, 3, 1};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 3, objVars, obj), 0);
}

// Without the restart phase the rule of option mip_branchrule is the one in use (GUB branching
// first when asked), and each reaches the optimum.
struct BranchCase {
  const char *name;
  int rule;
  int gub;
};

class BranchingRule : public ::testing::TestWithParam<BranchCase> {};

TEST_P(BranchingRule, ReachesTheOptimum) {
  const BranchCase &c = GetParam();
  ModelContext h;
  defineGubIp(h);
  treeSearchOptions(h, 1);
  setInt(h, "mip_restart", 0);
  setInt(h, "mip_branchrule", c.rule);
  setInt(h, "mip_gub_branch", c.gub);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 14.0, 1e-6);
  EXPECT_NEAR(h->app_x[0], 1.0, 1e-6);
  EXPECT_NEAR(h->app_x[2], 2.0, 1e-6);
  EXPECT_NEAR(h->app_x[4], 1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BranchingRule,
    ::testing::Values(BranchCase{"MostFractional", 1, 0}, BranchCase{"GubFirst", 1, 1},
                      BranchCase{"PseudoCostGubFirst", 2, 1}),
    [](const ::testing::TestParamInfo<BranchCase> &info) { return info.param.name; });

// The EXIT text of every code of the search; code 0 by the convexity indicator.
struct ExitTextCase {
  const char *name;
  int code;
  int isConvex;
  const char *text;
};

class ExitText : public ::testing::TestWithParam<ExitTextCase> {};

TEST_P(ExitText, PrintedAfterAnEmptyLine) {
  const ExitTextCase &c = GetParam();
  ModelContext h;
  h->isConvex = c.isConvex;
  print_tree_search_exit(h, c.code);
  EXPECT_EQ(h.takeOutput(), std::string("\n") + c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExitText,
    ::testing::Values(
        ExitTextCase{"OptimalConvex", 0, 1, "EXIT: Optimal solution found.\n"},
        ExitTextCase{"OptimalAssumed", 0, 0,
                     "EXIT: Optimal solution found (assuming convexity).\n"},
        ExitTextCase{"OptimalNonConvex", 0, 2,
                     "EXIT: Satisfactory solution found.\n"
                     "      The solution estimate is feasible and satisfies the optimality gap\n"
                     "      tolerance. Optimality not verified since model is non-convex.\n"},
        ExitTextCase{"Infeasible", -200, 1, "EXIT: Problem appears to be infeasible.\n"},
        ExitTextCase{"TimeWithPoint", -401, 1,
                     "EXIT: Time limit reached. Integer feasible point found.\n"},
        ExitTextCase{"ExploredWithPoint", -403, 1,
                     "EXIT: All nodes have been explored. Integer feasible point found.\n"},
        ExitTextCase{"FirstPoint", -404, 1, "EXIT: Terminating at first integer feasible point.\n"},
        ExitTextCase{"NodesWithPoint", -406, 1,
                     "EXIT: Node limit reached. Integer feasible point found.\n"},
        ExitTextCase{"TimeWithoutPoint", -411, 1,
                     "EXIT: Time limit reached. No integer feasible point found.\n"},
        ExitTextCase{"ExploredWithoutPoint", -413, 1,
                     "EXIT: All nodes have been explored. No integer feasible point found.\n"},
        ExitTextCase{"NodesWithoutPoint", -416, 1,
                     "EXIT: Node limit reached. No integer feasible point found.\n"},
        ExitTextCase{"Memory", -503, 1, "EXIT: Not enough memory available to solve problem.\n"},
        ExitTextCase{"User", -504, 1, "EXIT: Termination by user.\n"},
        ExitTextCase{"InternalError", OBX_RC_INTERNAL_ERROR, 1, ""}),
    [](const ::testing::TestParamInfo<ExitTextCase> &info) { return info.param.name; });

// A least-squares model with an integer variable: the initial point and the rounding heuristics
// of the search evaluate its residuals (none of its values are constraints). Residuals
// r = (x0 - 0.5, x1 - 1.2, 2 x0 + 0.3), x0 integer in [-3, 3]: the optimum 0.17 at x0 = 0,
// x1 = 1.2, given by linear residual terms or by a residual callback with finite differences.
int affineResiduals(OB_context *, EvalCallback *, const EvalRequest *request, EvalResult *result,
                    void *) {
  const double *x = request->x;
  if (request->type == 10) {
    result->rsd[0] = x[0] - 0.5;
    result->rsd[1] = x[1] - 1.2;
    result->rsd[2] = 2.0 * x[0] + 0.3;
  }
  return 0;
}

struct LeastSquaresCase {
  const char *name;
  bool byCallback;
  int rounding;
};

class LeastSquaresTreeSearch : public ::testing::TestWithParam<LeastSquaresCase> {};

TEST_P(LeastSquaresTreeSearch, EvaluatesResidualsIntoArraysOfTheirSize) {
  const LeastSquaresCase &c = GetParam();
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const int vars[3] = {0, 1, 0};
  const double lo[2] = {-3, -3}, up[2] = {3, 3};
  ASSERT_EQ(OB_set_var_lobnds(h, 2, vars, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds(h, 2, vars, up), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_add_rsds(h, 3, nullptr), 0);
  const int rsds[3] = {0, 1, 2};
  if (c.byCallback) {
    EvalCallback *cb = nullptr;
    ASSERT_EQ(OB_add_lsq_eval_callback_all(h, affineResiduals, &cb), 0);
    ASSERT_EQ(OB_set_cb_rsd_jac(h, cb, -2, nullptr, nullptr, nullptr), 0);
    setInt(h, "gradopt", 2);
  } else {
    const double coefs[3] = {1, 1, 2}, constants[3] = {-0.5, -1.2, 0.3};
    ASSERT_EQ(OB_add_rsd_linear_struct(h, 3, rsds, vars, coefs), 0);
    ASSERT_EQ(OB_add_rsd_constants(h, 3, rsds, constants), 0);
  }
  setInt(h, "mip_method", 1);
  setInt(h, "mip_rounding", c.rounding);
  const int rc = OB_solve(h);
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NEAR(h->app_obj, 0.17, 1e-6);
  EXPECT_NEAR(h->app_x[0], 0.0, 1e-6);
  EXPECT_NEAR(h->app_x[1], 1.2, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    TreeSearch, LeastSquaresTreeSearch,
    ::testing::Values(LeastSquaresCase{"LinearTerms", false, 0},
                      LeastSquaresCase{"LinearTermsRounding", false, 2},
                      LeastSquaresCase{"CallbackRounding", true, 3}),
    [](const ::testing::TestParamInfo<LeastSquaresCase> &info) { return info.param.name; });

}  // namespace
