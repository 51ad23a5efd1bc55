// Solves the problem collection with Ombrix and Ipopt, one problem per process.
//   peer_bench list [--sizes S,M,L,X,Y,Z]
//   peer_bench check [--filter REGEX]
//   peer_bench solve --solver ombrix|ipopt --problem NAME [--tol T] [--maxit N]
//                    [--maxtime SECONDS] [--profile DIR] [--opt NAME=VALUE]...
//   peer_bench report RESULTS.csv TABLE.csv PROFILE.svg
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/resource.h>

#include "adapters.h"
#include "peer.h"

namespace bench {

// Runs one command per process and reports through standard output and the exit code. For a solve,
// the options are parsed, one adapter runs, and the returned point is evaluated again by the
// Problem itself, so that objective and violation are measured the same way for both solvers. The
// outcome is one line starting with RESULT, whose fields follow this header. The other commands
// list the collection, check derivatives, write a report, or answer simple queries. Errors thrown
// on the way are caught in main.
const char *const kResultHeader =
    "problem,family,size,n,m,solver,status,code,solved,objective,known,relerr,violation,"
    "iterations,f_evals,g_evals,h_evals,seconds,peak_mb";

namespace {

// Largest bound or constraint-side violation at x.
double violation(Problem &p, const std::vector<double> &x) {
  // Starting from zero makes a point inside all its bounds give 0, not a negative slack. With an
  // upper bound of 3, x[j] = 3.2 gives 0.2.
  double v = 0.0;
  for (int j = 0; j < p.n; j++) {
    // Tested first because a NaN fails every comparison inside std::max and would otherwise pass
    // as no violation.
    if (!std::isfinite(x[j])) return INFINITY;
    v = std::max({v, p.xLo[j] - x[j], x[j] - p.xUp[j]});
  }
  if (p.m > 0) {
    std::vector<double> c(p.m);
    if (!p.constraints(x.data(), c.data())) return INFINITY;
    for (int i = 0; i < p.m; i++) v = std::max({v, p.cLo[i] - c[i], c[i] - p.cUp[i]});
  }
  return v;
}

// Evaluations, factorizations and the rest of the solve time, from Ombrix's profile report.
void summariseProfile(const std::string &dir) {
  std::ifstream in(dir + "/odbg_profileIP.log");
  if (!in) {
    printf("PROFILE no profile report was written into %s\n", dir.c_str());
    return;
  }
  double total = 0, evals = 0, factor = 0, analyse = 0;
  bool timed = false;
  std::string line;
  // The first number after the dotted leader ("Label ...... 1.23456 / 7").
  auto value = [](const std::string &l) {
    // Finds the last dot of the leader by the space after it; atof then reads up to the slash,
    // giving 1.23456 for the line above.
    const size_t leader = l.find(". ");
    return leader == std::string::npos ? 0.0 : std::atof(l.c_str() + leader + 2);
  };
  while (std::getline(in, line)) {
    // The indent keeps echoed lines from starting with RESULT or PROFILE.
    printf("  %s\n", line.c_str());
    if (line.rfind("Total solution time (real)", 0) == 0) total = value(line), timed = true;
    if (line.rfind("Total evaluation time", 0) == 0) evals = value(line);
    // Factorization and analysis times are summed over all matching lines, whereas the two totals
    // above are taken from a single line.
    if (line.find("Factorization time/count") != std::string::npos) factor += value(line);
    if (line.find("Analyze time/count") != std::string::npos) analyse += value(line);
  }
  if (!timed) {
    printf("PROFILE the report holds no timing block (the solve ended before writing it)\n");
    return;
  }
  // Whatever the three measured parts leave over; this assumes that they do not overlap.
  const double rest = total - evals - factor - analyse;
  auto pct = [total](double t) { return total > 0 ? 100.0 * t / total : 0.0; };
  printf(
      "PROFILE total %.3f s: evaluations %.3f s (%.0f%%), factorizations %.3f s (%.0f%%), "
      "analyses %.3f s (%.0f%%), rest %.3f s (%.0f%%)\n",
      total, evals, pct(evals), factor, pct(factor), analyse, pct(analyse), rest, pct(rest));
}

// Peak resident memory of this process so far in MB (the problem's own arrays included, the same
// for both solvers).
double peakMegabytes() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return NAN;
  return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

std::string number(double v) {
  // A NaN becomes an empty CSV field. An unknown optimum stored as NaN thus leaves both the known
  // and relerr columns empty, because the NaN carries through the subtraction.
  if (std::isnan(v)) return "";
  char buf[64];
  snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

int solve(int argc, char **argv) {
  std::string solver, name;
  SolveSettings s;
  for (int i = 2; i < argc; i++) {
    const std::string a = argv[i];
    // Advances i past the value, so the loop does not read it as an option.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++i];
    };
    if (a == "--solver") solver = next();
    else if (a == "--problem") name = next();
    else if (a == "--tol") s.tolerance = std::atof(next().c_str());
    else if (a == "--maxit") s.maxIterations = std::atoi(next().c_str());
    else if (a == "--maxtime") s.maxSeconds = std::atof(next().c_str());
    else if (a == "--profile") s.profileDir = next();
    else if (a == "--opt") {
      const std::string kv = next();
      // Splits at the first equals sign, so a=b=c gives the name a and the value b=c.
      const size_t eq = kv.find('=');
      if (eq == std::string::npos) throw std::runtime_error("--opt wants NAME=VALUE");
      s.extraOptions.push_back({kv.substr(0, eq), kv.substr(eq + 1)});
    } else throw std::runtime_error("unknown argument " + a);
  }
  std::unique_ptr<Problem> p = makeProblem(name);
  SolveResult r;
  if (solver == "ombrix") r = solveWithOmbrix(*p, s);
  else if (solver == "ipopt") r = solveWithIpopt(*p, s);
  else throw std::runtime_error("unknown solver " + solver);
  // Read before the profile is parsed and the point re-evaluated, so their memory is not included.
  // The peak never falls within a process, which is why each solve needs its own.
  const double peak = peakMegabytes();
  fflush(stdout);
  if (!s.profileDir.empty()) summariseProfile(s.profileDir);

  // Stays NaN when the solver returns no point or one with a non-finite entry.
  double f = NAN;
  if (!r.x.empty() && std::all_of(r.x.begin(), r.x.end(), [](double v) { return std::isfinite(v); }))
    p->objective(r.x.data(), &f);  // the objective at the returned point, by the problem itself
  // Relative above magnitude 1, absolute below: 2001 against a known 2000 gives 0.0005.
  const double relerr = std::fabs(f - p->knownOptimum) / std::max(1.0, std::fabs(p->knownOptimum));
  std::ostringstream row;
  // The order must match kResultHeader field by field; a new column has to be added in both
  // places.
  row << p->name << ',' << p->family << ',' << p->size << ',' << p->n << ',' << p->m << ','
      << solver << ',' << r.status << ',' << r.code << ',' << (r.solved ? 1 : 0) << ','
      << number(f) << ',' << number(p->knownOptimum) << ',' << number(relerr) << ','
      << number(violation(*p, r.x)) << ',' << r.iterations << ',' << r.objEvals << ','
      << r.gradEvals << ',' << r.hessEvals << ',' << number(r.seconds) << ',' << number(peak);
  printf("RESULT,%s\n", row.str().c_str());
  // A solver that stops without an optimum still gives exit code 0; its status is in the row.
  return 0;
}

int list(int argc, char **argv) {
  std::string sizes = "S,M,L";
  for (int i = 2; i + 1 < argc; i++)
    if (std::strcmp(argv[i], "--sizes") == 0) sizes = argv[++i];
  for (const ProblemEntry &e : problemCatalogue()) {
    // The added commas make whole names match, so M is found in ",S,M,L," but a size XL would not
    // match L. Entries without a size are always listed. Skipping comes before make, so unwanted
    // large problems are not built.
    if (!e.size.empty() && ("," + sizes + ",").find("," + e.size + ",") == std::string::npos)
      continue;
    std::unique_ptr<Problem> p = e.make(e.name);
    printf("%s,%s,%s,%d,%d,%s\n", e.name.c_str(), e.family.c_str(), e.size.c_str(), p->n, p->m,
           number(p->knownOptimum).c_str());
  }
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char **argv) {
  try {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "list") return bench::list(argc, argv);
    if (cmd == "solve") return bench::solve(argc, argv);
    if (cmd == "check") {
      std::string filter = ".";
      for (int i = 2; i + 1 < argc; i++)
        if (std::strcmp(argv[i], "--filter") == 0) filter = argv[++i];
      return bench::checkDerivatives(filter, 1e-5);
    }
    // A wrong number of paths falls through to the usage text and exit code 2.
    if (cmd == "report" && argc == 5) return bench::writeReport(argv[2], argv[3], argv[4]);
    // puts returns a negative value on failure, so the comparison gives exit code 0 on success.
    if (cmd == "header") return puts(bench::kResultHeader) < 0;
    // Inverted for the shell, where 0 means yes.
    if (cmd == "has-ipopt") return bench::ipoptAvailable() ? 0 : 1;
    fprintf(stderr, "usage: peer_bench list|check|solve|report|header|has-ipopt ...\n");
    return 2;
  } catch (const std::exception &e) {
    fprintf(stderr, "peer_bench: %s\n", e.what());
    return 2;
  }
}
