// Differential check of MIP solves on perturbed real models: each seed takes one MPS file,
// changes a few objective entries, right-hand sides, row senses or bounds of integer and
// continuous columns, fixes a few integers, and solves the result through OB_load_lp under
// several settings. The reference is Cbc (the `cbc` program) on the same model written to an MPS
// file that reads back bit for bit; its verdict is taken only when it proves optimality (with a
// point that is integral, within its bounds and rows to 1e-6 and has the value it reports) or
// infeasibility. Other seeds count as unsettled.
//
//   mip_perturbed_bench FIRST COUNT FILE.mps[.gz]...
//
// A result agrees when code 0 or -403 comes at the reference's optimum within 1e-6 (relative to
// the value's size, at least 1) with a point that is integral to 1e-6, within every bound and row
// to 1e-6 (relative to the bound and the row's terms) and has the value reported; or when a -2xx
// or -413 code meets an infeasible model. Other limits (-4xx) are "stalls"; anything else is
// wrong. Every result that does not agree is printed with the seed and file, so
// `mip_perturbed_bench SEED 1 FILES` repeats it. MPB_SEC sets the time limit of every solve
// (default 20 s), MPB_DIR the folder of the written models (default a new one in /tmp), and
// MPB_KEEP=1 keeps the model of each seed that was not agreed everywhere.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <CoinMpsIO.hpp>
#include <CoinPackedMatrix.hpp>

#include "ombrix.h"

namespace {

struct Mip {
  std::string name;
  int n = 0, m = 0;
  std::vector<double> obj, xLo, xUp, cLo, cUp;
  std::vector<char> integer;
  std::vector<int> rows, cols;  // coordinate form, column by column
  std::vector<double> vals;
};

bool isInf(double v) { return fabs(v) >= 1e30; }

bool fromIo(const CoinMpsIO &io, Mip &p) {
  p.n = io.getNumCols();
  p.m = io.getNumRows();
  const double inf = io.getInfinity();
  auto fin = [&](double v) { return v >= inf ? 1e30 : v <= -inf ? -1e30 : v; };
  p.obj.clear(), p.xLo.clear(), p.xUp.clear(), p.cLo.clear(), p.cUp.clear(), p.integer.clear();
  p.rows.clear(), p.cols.clear(), p.vals.clear();
  for (int j = 0; j < p.n; j++) {
    p.obj.push_back(io.getObjCoefficients()[j]);
    p.xLo.push_back(fin(io.getColLower()[j]));
    p.xUp.push_back(fin(io.getColUpper()[j]));
    p.integer.push_back(io.isInteger(j) ? 1 : 0);
  }
  for (int i = 0; i < p.m; i++) {
    p.cLo.push_back(fin(io.getRowLower()[i]));
    p.cUp.push_back(fin(io.getRowUpper()[i]));
  }
  const CoinPackedMatrix *a = io.getMatrixByCol();
  for (int j = 0; j < p.n; j++) {
    for (CoinBigIndex k = a->getVectorStarts()[j];
         k < a->getVectorStarts()[j] + a->getVectorLengths()[j]; k++) {
      p.rows.push_back(a->getIndices()[k]);
      p.cols.push_back(j);
      p.vals.push_back(a->getElements()[k]);
    }
  }
  return true;
}

bool readFile(const char *path, Mip &p) {
  CoinMpsIO io;
  io.messageHandler()->setLogLevel(0);
  if (io.readMps(path, "") != 0) return false;
  p.name = path;
  const size_t slash = p.name.find_last_of('/');
  if (slash != std::string::npos) p.name = p.name.substr(slash + 1);
  return fromIo(io, p);
}

// The shortest text that reads back as v.
std::string num(double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

bool near(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); k++)
    if (!(a[k] == b[k] || fabs(a[k] - b[k]) <= 1e-15 * std::max(fabs(a[k]), fabs(b[k]))))
      return false;
  return true;
}

// The model as a free MPS file with names C<j> and R<i>, replaced by what the reference's reader
// makes of the file (its reader rounds some texts an ulp off, so both solvers see the same
// numbers); false unless that is the model within an ulp or so.
bool writeFile(Mip &p, const std::string &path) {
  FILE *f = fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  fprintf(f, "NAME          PERTURBED FREE\nROWS\n N OBJ\n");
  std::vector<char> ranged(p.m, 0);
  for (int i = 0; i < p.m; i++) {
    const bool lo = !isInf(p.cLo[i]), up = !isInf(p.cUp[i]);
    const char type = lo && up ? (p.cLo[i] == p.cUp[i] ? 'E' : 'G') : lo ? 'G' : up ? 'L' : 'N';
    ranged[i] = lo && up && p.cLo[i] != p.cUp[i];
    fprintf(f, " %c R%d\n", type, i);
  }
  fprintf(f, "COLUMNS\n");
  size_t k = 0;
  bool inInt = false;
  for (int j = 0; j < p.n; j++) {
    if ((p.integer[j] != 0) != inInt)
      fprintf(f, " M%d 'MARKER' '%s'\n", j, p.integer[j] ? "INTORG" : "INTEND");
    inInt = p.integer[j] != 0;
    fprintf(f, " C%d OBJ %s\n", j, num(p.obj[j]).c_str());
    for (; k < p.vals.size() && p.cols[k] == j; k++)
      fprintf(f, " C%d R%d %s\n", j, p.rows[k], num(p.vals[k]).c_str());
  }
  if (inInt) fprintf(f, " MEND 'MARKER' 'INTEND'\n");
  fprintf(f, "RHS\n");
  for (int i = 0; i < p.m; i++) {
    const double rhs = !isInf(p.cLo[i]) ? p.cLo[i] : !isInf(p.cUp[i]) ? p.cUp[i] : 0.0;
    if (rhs != 0.0) fprintf(f, " RHS R%d %s\n", i, num(rhs).c_str());
  }
  fprintf(f, "RANGES\n");
  for (int i = 0; i < p.m; i++)
    if (ranged[i]) fprintf(f, " RNG R%d %s\n", i, num(p.cUp[i] - p.cLo[i]).c_str());
  fprintf(f, "BOUNDS\n");
  for (int j = 0; j < p.n; j++) {
    const bool lo = !isInf(p.xLo[j]), up = !isInf(p.xUp[j]);
    if (lo && up && p.xLo[j] == p.xUp[j]) {
      fprintf(f, " FX BND C%d %s\n", j, num(p.xLo[j]).c_str());
      continue;
    }
    if (!lo && !up) {
      fprintf(f, " FR BND C%d\n", j);
      continue;
    }
    if (!lo) fprintf(f, " MI BND C%d\n", j);
    else fprintf(f, " LO BND C%d %s\n", j, num(p.xLo[j]).c_str());
    if (up) fprintf(f, " UP BND C%d %s\n", j, num(p.xUp[j]).c_str());
    else fprintf(f, " PL BND C%d\n", j);
  }
  fprintf(f, "ENDATA\n");
  if (fclose(f) != 0) return false;
  CoinMpsIO back;
  back.messageHandler()->setLogLevel(0);
  if (back.readMps(path.c_str(), "") != 0) return false;
  Mip q;
  fromIo(back, q);
  if (!(q.n == p.n && q.m == p.m && near(q.obj, p.obj) && near(q.xLo, p.xLo) &&
        near(q.xUp, p.xUp) && near(q.cLo, p.cLo) && near(q.cUp, p.cUp) &&
        q.integer == p.integer && q.rows == p.rows && q.cols == p.cols && near(q.vals, p.vals)))
    return false;
  q.name = p.name;
  p = std::move(q);
  return true;
}

// A few changes of the kinds a modeller makes between two runs of one model.
std::string perturb(Mip &p, std::mt19937_64 &rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  std::vector<int> ints, conts;
  for (int j = 0; j < p.n; j++) (p.integer[j] ? ints : conts).push_back(j);
  std::string what;
  const int changes = 1 + pick(3);
  for (int c = 0; c < changes; c++) {
    switch (pick(6)) {
      case 0: {  // objective entries
        const int k = 1 + pick(std::max(1, p.n / 20));
        for (int t = 0; t < k; t++) {
          const int j = pick(p.n);
          const double r = u(rng);
          if (r < 0.15) p.obj[j] = -p.obj[j];
          else if (r < 0.3 || p.obj[j] == 0.0) p.obj[j] = p.obj[j] == 0.0 ? pick(21) - 10 : round(p.obj[j] * 2.0);
          else p.obj[j] *= exp(1.0 * u(rng) - 0.5);
        }
        what += " obj";
        break;
      }
      case 1: {  // shift right-hand sides, whole numbers for whole ones
        const int k = 1 + pick(std::max(1, p.m / 20));
        for (int t = 0; t < k; t++) {
          const int i = pick(p.m);
          const double d = 0.3 * u(rng) - 0.15;
          auto shift = [&](double v) {
            const double w = v + d * (fabs(v) + 1.0);
            return v == round(v) ? round(w) : w;
          };
          if (!isInf(p.cLo[i])) p.cLo[i] = shift(p.cLo[i]);
          if (!isInf(p.cUp[i])) p.cUp[i] = std::max(shift(p.cUp[i]), p.cLo[i]);
        }
        what += " rhs";
        break;
      }
      case 2: {  // change the sense of rows
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int i = pick(p.m);
          if (isInf(p.cLo[i]) && !isInf(p.cUp[i])) {
            p.cLo[i] = p.cUp[i];
            p.cUp[i] = 1e30;
          } else if (!isInf(p.cLo[i]) && isInf(p.cUp[i])) {
            p.cUp[i] = p.cLo[i];
            p.cLo[i] = -1e30;
          } else if (!isInf(p.cLo[i]) && p.cLo[i] == p.cUp[i]) {
            if (u(rng) < 0.5) p.cLo[i] = -1e30; else p.cUp[i] = 1e30;
          }
        }
        what += " sense";
        break;
      }
      case 3: {  // bounds of integer columns: tighten a side, or widen the upper one
        if (ints.empty()) break;
        const int k = 1 + pick(std::max(1, static_cast<int>(ints.size()) / 20));
        for (int t = 0; t < k; t++) {
          const int j = ints[pick(static_cast<int>(ints.size()))];
          const double lo = isInf(p.xLo[j]) ? -10.0 : p.xLo[j];
          const double up = isInf(p.xUp[j]) ? lo + 20.0 : p.xUp[j];
          const double r = u(rng);
          if (up - lo >= 2.0 && r < 0.4) p.xUp[j] = floor(lo + (up - lo) * u(rng));
          else if (up - lo >= 2.0 && r < 0.8) p.xLo[j] = ceil(lo + (up - lo) * u(rng));
          else if (!isInf(p.xUp[j])) p.xUp[j] = up + 1.0 + pick(3);
        }
        what += " intbounds";
        break;
      }
      case 4: {  // bounds of continuous columns
        if (conts.empty()) break;
        const int k = 1 + pick(std::max(1, static_cast<int>(conts.size()) / 20));
        for (int t = 0; t < k; t++) {
          const int j = conts[pick(static_cast<int>(conts.size()))];
          if (isInf(p.xUp[j])) {
            const double base = isInf(p.xLo[j]) ? 0.0 : p.xLo[j];
            p.xUp[j] = base + pow(10.0, 3.0 * u(rng));
          } else if (!isInf(p.xLo[j]) && u(rng) < 0.5) {
            p.xUp[j] = p.xLo[j] + (p.xUp[j] - p.xLo[j]) * (0.3 + 0.7 * u(rng));
          } else {
            p.xUp[j] = 1e30;
          }
        }
        what += " contbounds";
        break;
      }
      case 5: {  // fix a few integers at a whole value within their bounds
        if (ints.empty()) break;
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int j = ints[pick(static_cast<int>(ints.size()))];
          const double lo = isInf(p.xLo[j]) ? -10.0 : p.xLo[j];
          const double up = isInf(p.xUp[j]) ? lo + 10.0 : p.xUp[j];
          p.xLo[j] = p.xUp[j] = u(rng) < 0.5 ? lo : floor(lo + (up - lo + 1.0) * u(rng));
          if (p.xLo[j] > up) p.xLo[j] = p.xUp[j] = up;
        }
        what += " fix";
        break;
      }
    }
  }
  return what.empty() ? " none" : what;
}

// The point's objective and its largest violation: integrality to the nearest whole number,
// each bound relative to its size and a row's also to the size of its terms (at least 1).
struct Check {
  double value = 0.0, violation = 0.0, fractional = 0.0;
};

Check check(const Mip &p, const std::vector<double> &x) {
  auto off = [](double v, double lo, double up, double size) {
    double d = 0.0;
    if (!isInf(lo)) d = std::max(d, (lo - v) / std::max({1.0, fabs(lo), size}));
    if (!isInf(up)) d = std::max(d, (v - up) / std::max({1.0, fabs(up), size}));
    return d;
  };
  Check c;
  std::vector<double> ax(p.m, 0.0), terms(p.m, 0.0);
  for (size_t k = 0; k < p.vals.size(); k++) {
    ax[p.rows[k]] += p.vals[k] * x[p.cols[k]];
    terms[p.rows[k]] += fabs(p.vals[k] * x[p.cols[k]]);
  }
  for (int j = 0; j < p.n; j++) {
    c.value += p.obj[j] * x[j];
    c.violation = std::max(c.violation, off(x[j], p.xLo[j], p.xUp[j], 0.0));
    if (p.integer[j]) c.fractional = std::max(c.fractional, fabs(x[j] - round(x[j])));
  }
  for (int i = 0; i < p.m; i++) c.violation = std::max(c.violation, off(ax[i], p.cLo[i], p.cUp[i], terms[i]));
  return c;
}

bool close(double a, double b) { return fabs(a - b) <= 1e-6 * std::max(1.0, fabs(b)); }

enum Verdict { kOptimal, kInfeasible, kOther };

struct Reference {
  Verdict verdict = kOther;
  double value = 0.0;
  std::string note;  // why a seed stays unsettled
};

// Cbc on the written file: its result line and, for an optimum, the solution file.
Reference reference(const Mip &p, const std::string &mps, const std::string &dir, double sec) {
  Reference r;
  const std::string sol = dir + "/cbc.sol", log = dir + "/cbc.log";
  remove(sol.c_str());
  char command[4096];
  snprintf(command, sizeof command,
           "OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 cbc %s -threads 1 -timeMode elapsed "
           "-ratioGap 0 -allowableGap 0 -sec %g -solve -solution %s > %s 2>&1",
           mps.c_str(), sec, sol.c_str(), log.c_str());
  if (system(command) != 0) {
    r.note = "cbc failed";
    return r;
  }
  FILE *f = fopen(log.c_str(), "r");
  if (f == nullptr) return r;
  char line[4096];
  std::string result;
  bool infeasibleLp = false;  // the first LP of its presolved model has no point
  while (fgets(line, sizeof line, f) != nullptr) {
    if (strncmp(line, "Result - ", 9) == 0) result = line + 9;
    if (strncmp(line, "Problem is infeasible", 21) == 0) infeasibleLp = true;
    // An unbounded first LP leaves the model unsettled (unbounded, or infeasible as a MIP).
    if (strncmp(line, "Problem is unbounded", 20) == 0) result = "Problem is unbounded";
  }
  fclose(f);
  if (result.rfind("Problem proven infeasible", 0) == 0 ||
      result.rfind("Linear relaxation infeasible", 0) == 0 || infeasibleLp) {
    r.verdict = kInfeasible;
    return r;
  }
  if (result.rfind("Optimal solution found", 0) != 0) {
    r.note = "cbc: " + result.substr(0, result.find('\n'));
    return r;
  }
  f = fopen(sol.c_str(), "r");
  if (f == nullptr || fgets(line, sizeof line, f) == nullptr) {
    if (f != nullptr) fclose(f);
    r.note = "no cbc solution";
    return r;
  }
  const char *at = strstr(line, "objective value");
  double value = at != nullptr ? atof(at + strlen("objective value")) : NAN;
  std::vector<double> x(p.n, 0.0);
  while (fgets(line, sizeof line, f) != nullptr) {
    char *s = line;
    while (*s == ' ' || *s == '*') s++;
    int index;
    char name[256];
    double v;
    if (sscanf(s, "%d %255s %lf", &index, name, &v) == 3 && name[0] == 'C') {
      const int j = atoi(name + 1);
      if (j >= 0 && j < p.n) x[j] = v;
    }
  }
  fclose(f);
  const Check c = check(p, x);
  if (!(c.fractional <= 1e-6 && c.violation <= 1e-6 && close(c.value, value))) {
    char text[256];
    snprintf(text, sizeof text, "cbc point off: fractional %.1e violation %.1e value %.12g / %.12g",
             c.fractional, c.violation, c.value, value);
    r.note = text;
    return r;
  }
  r.verdict = kOptimal;
  r.value = c.value;
  return r;
}

struct Setting {
  const char *name;
  std::vector<std::pair<const char *, int>> options;
};

const std::vector<Setting> kSettings = {
    {"default", {}},
    {"threads4", {{"mip_numthreads", 4}}},
    {"branchbound", {{"mip_method", 4}}},
    {"presolve0", {{"presolve", 0}}},
    {"cuts",
     {{"mip_knapsack", 3}, {"mip_zerohalf", 3}, {"mip_clique", 3}, {"mip_mir", 2},
      {"mip_rootalg", 1}, {"mip_liftproject", 1}, {"mip_cutting_plane", 2}}},
};

struct Outcome {
  int code = 0;
  double value = 0.0, seconds = 0.0;
  Check point;
};

Outcome solve(const Mip &p, const Setting &setting, double sec) {
  auto bound = [](double v) { return v >= 1e30 ? DBL_MAX : v <= -1e30 ? -DBL_MAX : v; };
  std::vector<double> xLo(p.n), xUp(p.n), cLo(p.m), cUp(p.m);
  std::vector<int> types(p.n);
  for (int j = 0; j < p.n; j++) {
    xLo[j] = bound(p.xLo[j]), xUp[j] = bound(p.xUp[j]);
    types[j] = p.integer[j] ? 1 : 0;
  }
  for (int i = 0; i < p.m; i++) cLo[i] = bound(p.cLo[i]), cUp[i] = bound(p.cUp[i]);
  OB_context *ctx = nullptr;
  OB_new(&ctx);
  // MPB_OUTLEV sets the output level of every solve (default 0).
  OB_set_int_param_by_name(ctx, "outlev", getenv("MPB_OUTLEV") ? atoi(getenv("MPB_OUTLEV")) : 0);
  OB_set_double_param_by_name(ctx, "mip_maxtime_real", sec);
  OB_set_double_param_by_name(ctx, "maxtime_real", sec);
  OB_set_double_param_by_name(ctx, "mip_opt_gap_abs", 1e-9);
  OB_set_double_param_by_name(ctx, "mip_opt_gap_rel", 1e-9);
  for (const auto &[name, value] : setting.options) OB_set_int_param_by_name(ctx, name, value);
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  if (OB_load_lp(ctx, p.n, p.obj.data(), xLo.data(), xUp.data(), p.m, cLo.data(), cUp.data(),
                 static_cast<int64_t>(p.vals.size()), p.rows.data(), p.cols.data(),
                 p.vals.data()) != 0 ||
      OB_set_var_types_all(ctx, types.data()) != 0) {
    o.code = 1;
    OB_free(&ctx);
    return o;
  }
  o.code = OB_solve(ctx);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  OB_get_obj_value(ctx, &o.value);
  std::vector<double> x(p.n);
  OB_get_var_primal_values_all(ctx, x.data());
  OB_free(&ctx);
  o.point = check(p, x);
  return o;
}

enum Class { kAgree, kStall, kWrong };

Class classify(const Reference &ref, const Outcome &o) {
  const bool infeasibleClaim = (o.code <= -200 && o.code >= -299) || o.code == -413;
  const bool answer = o.code == 0 || o.code == -403;
  const bool pointOk = o.point.fractional <= 1e-6 && o.point.violation <= 1e-6 &&
                       close(o.point.value, o.value);
  if (o.code <= -400 && o.code >= -499 && !answer && !infeasibleClaim) return kStall;
  if (ref.verdict == kOptimal) {
    if (answer) return close(o.value, ref.value) && pointOk ? kAgree : kWrong;
    return kWrong;
  }
  if (infeasibleClaim) return kAgree;
  return kWrong;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: mip_perturbed_bench FIRST COUNT FILE.mps[.gz]...\n");
    return 2;
  }
  const long first = atol(argv[1]), count = atol(argv[2]);
  const double sec = getenv("MPB_SEC") ? atof(getenv("MPB_SEC")) : 20.0;
  const bool keep = getenv("MPB_KEEP") && atoi(getenv("MPB_KEEP")) != 0;
  std::string dir;
  if (const char *d = getenv("MPB_DIR")) {
    dir = d;
  } else {
    char name[] = "/tmp/mip_perturbed_XXXXXX";
    if (mkdtemp(name) == nullptr) return 2;
    dir = name;
  }
  std::vector<Mip> files;
  for (int k = 3; k < argc; k++) {
    Mip p;
    if (!readFile(argv[k], p)) {
      fprintf(stderr, "mip_perturbed_bench: cannot read %s\n", argv[k]);
      return 2;
    }
    files.push_back(std::move(p));
  }
  std::map<std::string, int> verdicts;
  std::vector<int> agree(kSettings.size()), stall(kSettings.size()), wrong(kSettings.size());
  std::vector<double> seconds(kSettings.size());
  int unsettled = 0;
  double cbcSeconds = 0.0;
  for (long seed = first; seed < first + count; seed++) {
    std::mt19937_64 rng(static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
    Mip p = files[static_cast<size_t>(seed) % files.size()];
    const std::string what = perturb(p, rng);
    const std::string mps = dir + "/seed" + std::to_string(seed) + ".mps";
    if (!writeFile(p, mps)) {
      printf("seed %ld %s: the written model does not read back exactly\n", seed, p.name.c_str());
      unsettled++;
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    const Reference ref = reference(p, mps, dir, sec);
    cbcSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ref.verdict == kOther) {
      printf("unsettled seed %ld %s (%s): %s\n", seed, p.name.c_str(), what.c_str() + 1,
             ref.note.c_str());
      unsettled++;
      remove(mps.c_str());
      continue;
    }
    verdicts[ref.verdict == kOptimal ? "optimal" : "infeasible"]++;
    bool all = true;
    for (size_t s = 0; s < kSettings.size(); s++) {
      const Outcome o = solve(p, kSettings[s], sec);
      seconds[s] += o.seconds;
      const Class c = classify(ref, o);
      (c == kAgree ? agree : c == kStall ? stall : wrong)[s]++;
      if (c != kAgree) {
        all = false;
        printf("%s seed %ld %s (%s) %s: reference %s %.12g, code %d at %.12g (point %.12g, "
               "fractional %.1e, violation %.1e), %.2f s\n",
               c == kWrong ? "WRONG" : "stall", seed, p.name.c_str(), what.c_str() + 1,
               kSettings[s].name, ref.verdict == kOptimal ? "optimal" : "infeasible", ref.value,
               o.code, o.value, o.point.value, o.point.fractional, o.point.violation, o.seconds);
      }
    }
    if (all || !keep) remove(mps.c_str());
    fflush(stdout);
  }
  printf("\nseeds %ld..%ld: unsettled %d;", first, first + count - 1, unsettled);
  for (const auto &[name, k] : verdicts) printf(" %s %d", name.c_str(), k);
  printf("; cbc %.1f s\n| setting | agree | stall | wrong | seconds |\n| --- | ---: | ---: | ---: | ---: |\n",
         cbcSeconds);
  for (size_t s = 0; s < kSettings.size(); s++)
    printf("| %s | %d | %d | %d | %.1f |\n", kSettings[s].name, agree[s], stall[s], wrong[s],
           seconds[s]);
  return 0;
}
