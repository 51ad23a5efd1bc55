// Whole multistart runs through the current interface on small problems with several local
// minima and known optima (exact derivatives through callbacks).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "support/model_support.h"

namespace {
using ::testing::HasSubstr;

// Unconstrained problems with a dense Hessian: f, gradient and the upper triangle by rows.
struct Landscape {
  int n;
  std::vector<double> lo, up, x0;
  double (*f)(const double *);
  void (*grad)(const double *, double *);
  void (*hess)(const double *, double *);  // n x n
};

// Six-hump camel: six local minima, global value -1.0316284535 at (±0.0898, ∓0.7126).
double camelF(const double *x) {
  const double a = x[0], b = x[1];
  return (4 - 2.1 * a * a + a * a * a * a / 3) * a * a + a * b + (-4 + 4 * b * b) * b * b;
}
void camelG(const double *x, double *g) {
  const double a = x[0], b = x[1];
  g[0] = 8 * a - 8.4 * a * a * a + 2 * pow(a, 5) + b;
  g[1] = a - 8 * b + 16 * b * b * b;
}
void camelH(const double *x, double *H) {
  H[0] = 8 - 25.2 * x[0] * x[0] + 10 * pow(x[0], 4);
  H[1] = H[2] = 1;
  H[3] = -8 + 48 * x[1] * x[1];
}

// Sum of double wells (x_i^2 - 1)^2 + 0.1 x_i: minima near ±1, the global one near -1.
double wellsF(const double *x) {
  double s = 0;
  for (int i = 0; i < 3; i++) s += (x[i] * x[i] - 1) * (x[i] * x[i] - 1) + 0.1 * x[i];
  return s;
}
void wellsG(const double *x, double *g) {
  for (int i = 0; i < 3; i++) g[i] = 4 * x[i] * (x[i] * x[i] - 1) + 0.1;
}
void wellsH(const double *x, double *H) {
  for (int i = 0; i < 9; i++) H[i] = 0;
  for (int i = 0; i < 3; i++) H[i * 4] = 12 * x[i] * x[i] - 4;
}

Landscape camel() { return {2, {-3, -2}, {3, 2}, {2.5, 1.5}, camelF, camelG, camelH}; }
Landscape wells() { return {3, {-2, -2, 0.5}, {2, 2, 0.5}, {1, 1, 0.5}, wellsF, wellsG, wellsH}; }

int landscapeFC(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const Landscape *p = static_cast<const Landscape *>(user);
  *res->obj = p->f(req->x);
  if (req->type == EVALFCGA) p->grad(req->x, res->objGrad);
  return 0;
}
int landscapeGA(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  static_cast<const Landscape *>(user)->grad(req->x, res->objGrad);
  return 0;
}
int landscapeH(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const Landscape *p = static_cast<const Landscape *>(user);
  std::vector<double> H(static_cast<size_t>(p->n * p->n));
  p->hess(req->x, H.data());
  const double s = *req->sigma;
  if (res->hess) {
    int k = 0;
    for (int i = 0; i < p->n; i++)
      for (int j = i; j < p->n; j++) res->hess[k++] = s * H[i * p->n + j];
  } else {
    for (int i = 0; i < p->n; i++) {
      res->hessVec[i] = 0;
      for (int j = 0; j < p->n; j++) res->hessVec[i] += s * H[i * p->n + j] * req->vec[j];
    }
  }
  return 0;
}

void defineLandscape(OB_context *h, Landscape &p) {
  ASSERT_EQ(OB_add_vars(h, p.n, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, p.lo.data()), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, p.up.data()), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, p.x0.data()), 0);
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, landscapeFC, &cb), 0);
  ASSERT_EQ(OB_set_cb_user_params(h, cb, &p), 0);
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, 0, nullptr, nullptr, landscapeGA), 0);
  std::vector<int> r, c;
  for (int i = 0; i < p.n; i++)
    for (int j = i; j < p.n; j++) {
      r.push_back(i);
      c.push_back(j);
    }
  ASSERT_EQ(
      OB_set_cb_hess(h, cb, static_cast<int64_t>(r.size()), r.data(), c.data(), landscapeH), 0);
}

struct MultistartOutcome {
  int rc = 0;
  std::vector<double> x;
  double obj = 0;
  std::string log;
};

MultistartOutcome solveLandscape(OB_context *h) {
  MultistartOutcome r;
  r.rc = OB_solve(h);
  int status = 0;
  r.x.resize(static_cast<size_t>(h->app_n));
  std::vector<double> lambda(static_cast<size_t>(h->app_n + h->app_m));
  OB_get_solution(h, &status, &r.obj, r.x.data(), lambda.data());
  return r;
}

// Start points handed to the initial-point routine, in the order they were made.
struct PointLog {
  std::mutex lock;
  std::vector<std::vector<double>> points;
  int n = 0;
};
int recordPoint(OB_context *, int, double *x, double *, void *user) {
  PointLog *log = static_cast<PointLog *>(user);
  std::lock_guard<std::mutex> g(log->lock);
  log->points.emplace_back(x, x + log->n);
  return 0;
}

TEST(Multistart, SixHumpCamelReachesTheGlobalMinimum) {
  Landscape p = camel();
  ModelContext h;
  defineLandscape(h, p);
  OB_set_int_param_by_name(h, "ms_enable", 1);
  OB_set_int_param_by_name(h, "ms_maxsolves", 20);
  OB_set_int_param_by_name(h, "ms_deterministic", 1);
  OB_set_int_param_by_name(h, "outlev", 2);
  const MultistartOutcome r = solveLandscape(h);
  EXPECT_EQ(r.rc, 0);
  EXPECT_NEAR(r.obj, -1.0316284535, 1e-7);
  EXPECT_NEAR(fabs(r.x[0]), 0.0898420, 1e-4);
  const std::string log = h.takeOutput();
  EXPECT_THAT(log, HasSubstr(" Solve #  ThreadID  Status     Objective     FeasError   OptError   "
                             "Real Time \n"));
  EXPECT_THAT(log, HasSubstr("Multistart stopping, reached ms_maxsolves limit.\n"));
}

TEST(Multistart, AutomaticSolveCountIsWrittenBack) {
  Landscape p = wells();
  ModelContext h;
  defineLandscape(h, p);
  OB_set_int_param_by_name(h, "ms_enable", 1);
  OB_set_int_param_by_name(h, "ms_deterministic", 1);
  OB_set_int_param_by_name(h, "outlev", 2);
  const MultistartOutcome r = solveLandscape(h);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(h->ms_maxsolves, 30);
  EXPECT_NEAR(r.x[0], -1.0124, 1e-3);
  EXPECT_EQ(r.x[2], 0.5);
  const std::string log = h.takeOutput();
  EXPECT_THAT(log, HasSubstr("\nMultistart will generate 30 start points as follows:\n"));
  EXPECT_THAT(log, HasSubstr("Multistart stopping, reached ms_maxsolves limit.\n"));
}

// The same start points and the same best value with one and with four threads.
TEST(Multistart, DeterministicRunsAgreeAcrossThreadCounts) {
  std::vector<std::vector<double>> points[2];
  double best[2] = {0, 0};
  const int threads[2] = {1, 4};
  for (int k = 0; k < 2; k++) {
    Landscape p = wells();
    ModelContext h;
    defineLandscape(h, p);
    PointLog log;
    log.n = p.n;
    OB_set_int_param_by_name(h, "ms_enable", 1);
    OB_set_int_param_by_name(h, "ms_maxsolves", 12);
    OB_set_int_param_by_name(h, "ms_deterministic", 1);
    OB_set_int_param_by_name(h, "ms_numthreads", threads[k]);
    OB_set_int_param_by_name(h, "outlev", 0);
    ASSERT_EQ(OB_set_ms_initpt_callback(h, recordPoint, &log), 0);
    const MultistartOutcome r = solveLandscape(h);
    EXPECT_EQ(r.rc, 0);
    best[k] = r.obj;
    points[k] = log.points;
    for (const auto &pt : log.points) EXPECT_EQ(pt[2], 0.5);  // the fixed variable
    std::sort(points[k].begin(), points[k].end());
  }
  ASSERT_EQ(points[0].size(), 12u);  // the master's call and eleven generated points
  EXPECT_EQ(points[0], points[1]);
  EXPECT_NEAR(best[0], best[1], 1e-9);
}

TEST(Multistart, PointsFileListsTheBestPointFirst) {
  TempDir dir;
  for (int save : {0, 3}) {
    Landscape p = camel();
    ModelContext h;
    defineLandscape(h, p);
    OB_set_char_param_by_name(h, "outdir", dir.path().c_str());
    OB_set_int_param_by_name(h, "ms_enable", 1);
    OB_set_int_param_by_name(h, "ms_maxsolves", 10);
    OB_set_int_param_by_name(h, "ms_num_to_save", save);
    OB_set_int_param_by_name(h, "outlev", 0);
    const MultistartOutcome r = solveLandscape(h);
    const std::string path = dir.file("ombrix_mspoints.log");
    if (save == 0) {
      EXPECT_TRUE(readFile(path).empty());
      continue;
    }
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("// Ombrix 13.1.0 Multi-start Repository for feasible points.\n", 0), 0u);
    char first[64];
    snprintf(first, sizeof(first), "obj = %24.16e\n", r.obj);
    EXPECT_EQ(text.find("obj = "), text.find(first));
    EXPECT_THAT(text, HasSubstr("x[1] = "));
    EXPECT_THAT(text, HasSubstr("lambda[1] = "));
    EXPECT_EQ(text.find("lambda[2] = "), std::string::npos);
  }
}

TEST(Multistart, RunLogsStartWithTheirHeadline) {
  TempDir dir;
  Landscape p = camel();
  ModelContext h;
  defineLandscape(h, p);
  OB_set_char_param_by_name(h, "outdir", dir.path().c_str());
  OB_set_int_param_by_name(h, "ms_enable", 1);
  OB_set_int_param_by_name(h, "ms_maxsolves", 3);
  OB_set_int_param_by_name(h, "ms_outsub", 1);
  OB_set_int_param_by_name(h, "outlev", 2);
  solveLandscape(h);
  const std::string text = readFile(dir.file("ombrix_ms_1.log"));
  EXPECT_EQ(text.rfind("\nSolving from new start point (number 1 of 3) <multistart>.\n\n", 0), 0u);
  EXPECT_THAT(text, HasSubstr("EXIT"));
}

TEST(Multistart, UnopenableRunLogTurnsTheOptionOff) {
  TempDir dir;
  Landscape p = camel();
  ModelContext h;
  defineLandscape(h, p);
  // Directories in the way of the run logs: the files cannot be opened.
  for (const char *name : {"ombrix_ms_1.log", "ombrix_ms_2.log"})
    ASSERT_EQ(mkdir(dir.file(name).c_str(), 0700), 0);
  OB_set_char_param_by_name(h, "outdir", dir.path().c_str());
  OB_set_int_param_by_name(h, "ms_enable", 1);
  OB_set_int_param_by_name(h, "ms_maxsolves", 2);
  OB_set_int_param_by_name(h, "ms_outsub", 1);
  OB_set_int_param_by_name(h, "outlev", 1);
  EXPECT_EQ(solveLandscape(h).rc, 0);
  EXPECT_THAT(h.takeOutput(), HasSubstr("*** Could not open 'ombrix_ms.log' for output.\n"));
  EXPECT_EQ(h->ms_outsub, 0);
}

// A run whose time is up before any solve hands back the caller's start point.
TEST(Multistart, TimeUpBeforeAnySolveKeepsTheStartPoint) {
  Landscape p = camel();
  ModelContext h;
  defineLandscape(h, p);
  OB_set_int_param_by_name(h, "ms_enable", 1);
  OB_set_double_param_by_name(h, "ms_maxtime_real", 0.0);
  OB_set_int_param_by_name(h, "outlev", 2);
  const MultistartOutcome r = solveLandscape(h);
  EXPECT_EQ(r.rc, -411);
  EXPECT_EQ(r.x, p.x0);
  EXPECT_THAT(h.takeOutput(), HasSubstr("Multistart stopping, reached time limit.\n"));
}

int stopAfterFirst(OB_context *, const double *, const double *, void *) { return -504; }
int failProcess(OB_context *, const double *, const double *, void *) { return -7; }

TEST(Multistart, ProcessRoutineStopsTheRun) {
  for (auto routine : {stopAfterFirst, failProcess}) {
    Landscape p = camel();
    ModelContext h;
    defineLandscape(h, p);
    OB_set_int_param_by_name(h, "ms_enable", 1);
    OB_set_int_param_by_name(h, "ms_maxsolves", 8);
    OB_set_int_param_by_name(h, "ms_numthreads", 1);
    OB_set_int_param_by_name(h, "outlev", 2);
    ASSERT_EQ(OB_set_ms_process_callback(h, routine, nullptr), 0);
    const MultistartOutcome r = solveLandscape(h);
    const std::string log = h.takeOutput();
    if (routine == stopAfterFirst) {
      EXPECT_EQ(r.rc, -504);  // the application's stop, with the best result kept
      EXPECT_LT(r.obj, camelF(p.x0.data()));
      EXPECT_THAT(log, HasSubstr("Multistart stopping, user callback termination.\n"));
    } else {
      EXPECT_EQ(r.rc, -500);
      EXPECT_THAT(log, HasSubstr("User's operation apparently failed.\n"));
    }
  }
}

}  // namespace
