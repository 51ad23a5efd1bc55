// The per-problem table, the summary and the performance profile of a run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "peer.h"

namespace bench {

namespace {

// Turns the result rows of a run into a printed table, a summary, a CSV table and an SVG
// performance profile. readRows groups the rows by problem into Entry objects, each holding one
// Row per solver, and writeReport passes these with one sorted solver list to the printing and
// writing helpers. That list fixes the order of columns, curves and legend alike. Head-to-head
// ratios between Ombrix and Ipopt are collected in Ratios and printed only when both solvers occur
// in the data.
constexpr double kOptimumTol = 1e-6;  // relative distance to the known optimal value
// Keeps timer noise out of the ratios: 0.0002 s against 0.0008 s counts as 1, not 4.
constexpr double kTimeFloor = 1e-3;   // seconds: shorter times count as this in ratios

// The objective, known value and relative error stay text, so an empty cell remains distinct from
// 0 and the CSV table repeats the digits as read.
struct Row {
  std::string problem, family, size, solver, status;
  int n = 0, m = 0, iterations = 0;
  bool solved = false;
  std::string objective, known, relerr, violation;
  long fEvals = 0, gEvals = 0, hEvals = 0;
  double seconds = 0.0;
  double peakMb = 0.0;  // peak resident memory of the solve's process; NaN when not recorded
  // A solved row without a relative error passes, since there is nothing to compare with. An error
  // of 5e-7 passes, 2e-6 does not, and an unsolved row fails whatever its error.
  bool atOptimum() const { return solved && (relerr.empty() || std::atof(relerr.c_str()) <= kOptimumTol); }
};

// One problem with its rows keyed by solver name. The descriptive fields come from the first row
// read for that problem.
struct Entry {
  std::string problem, family, size, known;
  int n = 0, m = 0;
  std::map<std::string, Row> bySolver;
};

// Plain split at commas, with no support for quoted cells.
std::vector<std::string> split(const std::string &line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string cell;
  while (std::getline(ss, cell, ',')) out.push_back(cell);
  // getline yields no cell after a final comma, so it is added here: "a,b," gives three cells, the
  // last one empty.
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

// Entries keep the order in which problems first appear in the file. A file that cannot be opened
// gives an empty list.
std::vector<Entry> readRows(const std::string &file) {
  std::ifstream in(file);
  std::vector<Entry> entries;
  // Maps a problem name to its position in entries; a position stays valid when push_back moves
  // the elements, a pointer would not.
  std::map<std::string, size_t> index;
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> c = split(line);
    // Drops blank and cut-off lines, and a header wherever it occurs, so result files joined
    // together still read correctly.
    if (c.size() < 18 || c[0] == "problem") continue;
    Row r;
    r.problem = c[0], r.family = c[1], r.size = c[2];
    r.n = std::atoi(c[3].c_str()), r.m = std::atoi(c[4].c_str());
    r.solver = c[5], r.status = c[6], r.solved = c[8] == "1";
    r.objective = c[9], r.known = c[10], r.relerr = c[11], r.violation = c[12];
    r.iterations = std::atoi(c[13].c_str());
    r.fEvals = std::atol(c[14].c_str()), r.gEvals = std::atol(c[15].c_str());
    r.hEvals = std::atol(c[16].c_str()), r.seconds = std::atof(c[17].c_str());
    // The memory column is optional. NaN marks it as missing and fails the "> 0" test in
    // Ratios::add, which keeps the row out of the memory mean.
    r.peakMb = c.size() > 18 && !c[18].empty() ? std::atof(c[18].c_str()) : NAN;
    auto it = index.find(r.problem);
    if (it == index.end()) {
      index[r.problem] = entries.size();
      entries.push_back({r.problem, r.family, r.size, r.known, r.n, r.m, {}});
      it = index.find(r.problem);
    }
    // A later row for the same problem and solver replaces the earlier one.
    entries[it->second].bySolver[r.solver] = r;
  }
  return entries;
}

// The format must take exactly one double. Empty text becomes "-", so a missing value is not shown
// as 0.
std::string shortNumber(const std::string &v, const char *format) {
  if (v.empty()) return "-";
  char buf[32];
  snprintf(buf, sizeof buf, format, std::atof(v.c_str()));
  return buf;
}

std::string cells(const Entry &e, const std::string &solver) {
  auto it = e.bySolver.find(solver);
  char buf[160];
  if (it == e.bySolver.end()) {
    // Same field widths as the filled line below and the heading in writeReport; change them
    // together or the columns drift apart.
    snprintf(buf, sizeof buf, "%-16s %14s %8s %6s %17s %9s %8s", "(not run)", "", "", "", "", "",
             "");
    return buf;
  }
  const Row &r = it->second;
  const std::string evals = std::to_string(r.fEvals) + "/" + std::to_string(r.gEvals) + "/" +
                            std::to_string(r.hEvals);
  snprintf(buf, sizeof buf, "%-16s %14s %8s %6d %17s %9.3f %8.0f", r.status.c_str(),
           shortNumber(r.objective, "%.7g").c_str(), shortNumber(r.relerr, "%.1e").c_str(),
           r.iterations, evals.c_str(), r.seconds, r.peakMb);
  return buf;
}

// Geometric means of o/i ratios, kept as sums of logarithms. Ratios of 2 and 0.5 average to 1,
// where an arithmetic mean would give 1.25. Values below 1 mean that o needed less.
struct Ratios {
  double sumLogIters = 0, sumLogTime = 0, sumLogMemory = 0;
  int count = 0, memoryCount = 0;
  void add(const Row &o, const Row &i) {
    // Zero iterations count as 1, which avoids a logarithm of zero and a division by zero.
    sumLogIters += std::log(std::max(o.iterations, 1) / double(std::max(i.iterations, 1)));
    sumLogTime += std::log(std::max(o.seconds, kTimeFloor) / std::max(i.seconds, kTimeFloor));
    count++;
    // Memory has its own count because either side may lack a figure; such a pair still enters the
    // other two means.
    if (o.peakMb > 0 && i.peakMb > 0) sumLogMemory += std::log(o.peakMb / i.peakMb), memoryCount++;
  }
  std::string text() const {
    if (count == 0) return "no problem solved by both";
    char buf[128];
    snprintf(buf, sizeof buf, "iterations %.2f, time %.2f, peak memory %.2f (over %d)",
             std::exp(sumLogIters / count), std::exp(sumLogTime / count),
             memoryCount > 0 ? std::exp(sumLogMemory / memoryCount) : NAN, count);
    return buf;
  }
};

void writeTableCsv(const std::vector<Entry> &entries, const std::vector<std::string> &solvers,
                   const std::string &file) {
  FILE *f = fopen(file.c_str(), "w");
  if (!f) return;
  fputs("problem,family,size,n,m,known", f);
  for (const std::string &s : solvers)
    fprintf(f, ",%s_status,%s_objective,%s_relerr,%s_iterations,%s_f_evals,%s_g_evals,"
               "%s_h_evals,%s_seconds,%s_peak_mb",
            s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(),
            s.c_str());
  fputc('\n', f);
  for (const Entry &e : entries) {
    fprintf(f, "%s,%s,%s,%d,%d,%s", e.problem.c_str(), e.family.c_str(), e.size.c_str(), e.n, e.m,
            e.known.c_str());
    for (const std::string &s : solvers) {
      auto it = e.bySolver.find(s);
      if (it == e.bySolver.end()) {
        // Nine empty cells, one for each column of a solver in the header, so the next solver's
        // values stay under their headings.
        fputs(",,,,,,,,,", f);
        continue;
      }
      const Row &r = it->second;
      fprintf(f, ",%s,%s,%s,%d,%ld,%ld,%ld,%.6f,%.1f", r.status.c_str(), r.objective.c_str(),
              r.relerr.c_str(), r.iterations, r.fEvals, r.gEvals, r.hEvals, r.seconds, r.peakMb);
    }
    fputc('\n', f);
  }
  fclose(f);
}

// Dolan-More profile of wall time: for each solver the fraction of problems it solved within a
// factor tau of the fastest solver on that problem, tau on a log2 axis.
void writeProfileSvg(const std::vector<Entry> &entries, const std::vector<std::string> &solvers,
                     const std::string &file) {
  std::map<std::string, std::vector<double>> ratios;
  double maxLog = 1.0;
  int count = 0;
  for (const Entry &e : entries) {
    // Only problems with a row from every solver count, so all curves share the same denominator.
    if (e.bySolver.size() != solvers.size()) continue;
    // Stays infinite when nobody solved the problem. Each ratio is then set to INFINITY directly,
    // never computed as infinity over infinity, and the problem still lowers every curve.
    double best = INFINITY;
    for (const auto &[s, r] : e.bySolver)
      if (r.solved) best = std::min(best, std::max(r.seconds, kTimeFloor));
    count++;
    for (const auto &[s, r] : e.bySolver) {
      // The fastest solver gets 1; a solver taking 8 s against a best of 2 s gets 4, drawn at log2
      // = 2.
      const double ratio = r.solved ? std::max(r.seconds, kTimeFloor) / best : INFINITY;
      ratios[s].push_back(ratio);
      if (std::isfinite(ratio)) maxLog = std::max(maxLog, std::log2(ratio));
    }
  }
  // Leaves a margin of five percent and ends the axis on a whole power of two: a largest log of 3
  // gives 4, so tau runs to 16. As maxLog starts at 1, the axis is never shorter than 2 and px
  // never divides by zero.
  maxLog = std::ceil(maxLog * 1.05);
  const double W = 720, H = 440, left = 70, right = 170, top = 40, bottom = 60;
  const double pw = W - left - right, ph = H - top - bottom;
  auto px = [&](double logTau) { return left + pw * logTau / maxLog; };
  // SVG y grows downwards, so fraction 1 maps to the top edge at 40 and fraction 0 to the bottom
  // at 380.
  auto py = [&](double frac) { return top + ph * (1.0 - frac); };
  FILE *f = fopen(file.c_str(), "w");
  if (!f) return;
  fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
             "font-family=\"sans-serif\" font-size=\"12\">\n", W, H);
  fprintf(f, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
  fprintf(f, "<text x=\"%g\" y=\"22\" font-size=\"14\">Performance profile: wall time, %d "
             "problems</text>\n", left, count);
  for (int k = 0; k <= 5; k++) {
    const double y = py(k / 5.0);
    fprintf(f, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"#ddd\"/>\n", left, y,
            left + pw, y);
    fprintf(f, "<text x=\"%g\" y=\"%g\" text-anchor=\"end\">%.1f</text>\n", left - 6, y + 4,
            k / 5.0);
  }
  // One grid line per power of two while the axis is shorter than 20, then every second one, and
  // so on.
  const int step = std::max(1, static_cast<int>(maxLog) / 10);
  for (int t = 0; t <= maxLog; t += step) {
    const double x = px(t);
    fprintf(f, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"#ddd\"/>\n", x, top, x,
            top + ph);
    fprintf(f, "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">%g</text>\n", x, top + ph + 18,
            std::pow(2.0, t));
  }
  fprintf(f, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" "
             "stroke=\"black\"/>\n", left, top, pw, ph);
  fprintf(f, "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">tau (time within a factor tau of "
             "the best, log scale)</text>\n", left + pw / 2, H - 15);
  fprintf(f, "<text x=\"18\" y=\"%g\" transform=\"rotate(-90 18 %g)\" text-anchor=\"middle\">"
             "fraction of problems solved</text>\n", top + ph / 2, top + ph / 2);
  const char *colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
  int k = 0;
  for (const std::string &s : solvers) {
    std::vector<double> r = ratios[s];
    // Unsolved problems are infinite and sort to the end, so the loop below can stop at the first
    // one.
    std::sort(r.begin(), r.end());
    const char *colour = colours[k % 4];
    std::ostringstream pts;
    double frac = 0.0;
    pts << px(0) << ',' << py(0) << ' ';
    for (size_t i = 0; i < r.size() && std::isfinite(r[i]); i++) {
      const double x = px(std::log2(r[i]));
      // Two points make each step: across at the old height, then up to the new one. Ratios 1, 2,
      // inf, inf rise to 0.25 at tau 1 and to 0.5 at tau 2.
      pts << x << ',' << py(frac) << ' ';
      frac = double(i + 1) / std::max<size_t>(r.size(), 1);
      pts << x << ',' << py(frac) << ' ';
    }
    // Carries the final height to the right edge; a solver with failures ends below 1.
    pts << px(maxLog) << ',' << py(frac);
    fprintf(f, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" points=\"%s\"/>\n",
            colour, pts.str().c_str());
    const double ly = top + 20 + 20 * k;
    fprintf(f, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" stroke-width=\"2\"/>\n",
            left + pw + 15, ly, left + pw + 40, ly, colour);
    fprintf(f, "<text x=\"%g\" y=\"%g\">%s</text>\n", left + pw + 46, ly + 4, s.c_str());
    k++;
  }
  fputs("</svg>\n", f);
  fclose(f);
}

}  // namespace

int writeReport(const std::string &resultsFile, const std::string &tableFile,
                const std::string &svgFile) {
  const std::vector<Entry> entries = readRows(resultsFile);
  std::vector<std::string> solvers;
  for (const Entry &e : entries)
    for (const auto &[s, r] : e.bySolver)
      if (std::find(solvers.begin(), solvers.end(), s) == solvers.end()) solvers.push_back(s);
  // Puts "ombrix" first and the others in alphabetical order. Two equal names compare false, as
  // std::sort requires.
  std::sort(solvers.begin(), solvers.end(), [](const std::string &a, const std::string &b) {
    return (a == "ombrix") > (b == "ombrix") || ((a == "ombrix") == (b == "ombrix") && a < b);
  });

  printf("\n%-18s %7s %7s %12s", "problem", "n", "m", "known f*");
  for (const std::string &s : solvers)
    printf(" | %-16s %14s %8s %6s %17s %9s %8s", (s + ":status").c_str(), "objective", "relerr",
           "iters", "evals f/g/H", "time [s]", "peak MB");
  printf("\n");
  for (const Entry &e : entries) {
    printf("%-18s %7d %7d %12s", e.problem.c_str(), e.n, e.m,
           shortNumber(e.known, "%.7g").c_str());
    for (const std::string &s : solvers) printf(" | %s", cells(e, s).c_str());
    printf("\n");
  }

  printf("\nSummary\n");
  for (const std::string &s : solvers) {
    int run = 0, solved = 0, atOpt = 0, withKnown = 0;
    for (const Entry &e : entries) {
      auto it = e.bySolver.find(s);
      if (it == e.bySolver.end()) continue;
      run++;
      solved += it->second.solved;
      // atOptimum() accepts a row without a relative error, so problems with no known optimum are
      // kept out of both counts.
      if (!e.known.empty()) withKnown++, atOpt += it->second.atOptimum();
    }
    printf("  %-7s solved %d of %d; at the known optimum (relative %.0e) %d of %d\n", s.c_str(),
           solved, run, kOptimumTol, atOpt, withKnown);
  }
  const bool both = std::find(solvers.begin(), solvers.end(), "ombrix") != solvers.end() &&
                    std::find(solvers.begin(), solvers.end(), "ipopt") != solvers.end();
  if (both) {
    std::string onlyO, onlyI, far;
    std::map<std::string, Ratios> perFamily;
    std::map<std::string, std::pair<std::string, Ratios>> largest;  // family -> (size, ratio)
    Ratios overall;
    for (const Entry &e : entries) {
      auto o = e.bySolver.find("ombrix"), i = e.bySolver.find("ipopt");
      if (o == e.bySolver.end() || i == e.bySolver.end()) continue;
      if (!o->second.solved && i->second.solved) onlyO += " " + e.problem;
      if (o->second.solved && !i->second.solved) onlyI += " " + e.problem;
      if (o->second.solved && i->second.atOptimum() && !o->second.atOptimum())
        far += " " + e.problem;
      // The ratios need two finished solves; the effort of a failed run says nothing about the
      // cost of a solution.
      if (!o->second.solved || !i->second.solved) continue;
      overall.add(o->second, i->second);
      perFamily[e.family].add(o->second, i->second);
    }
    // The largest size of each scalable family in this run ("S" < "M" < "L" < "X" < "Y" < "Z").
    auto rank = [](const std::string &size) {
      return size == "Z" ? 6 : size == "Y" ? 5 : size == "X" ? 4 : size == "L" ? 3 : size == "M" ? 2 : 1;
    };
    for (const Entry &e : entries) {
      if (e.size.empty()) continue;
      auto &slot = largest[e.family];
      // On equal rank the first entry stays. An unlisted size ranks with "S".
      if (!slot.first.empty() && rank(slot.first) >= rank(e.size)) continue;
      // Starts again with empty ratios, so if the largest size was not solved by both, the summary
      // says so and does not fall back to a smaller size.
      slot = {e.size, Ratios()};
      auto o = e.bySolver.find("ombrix"), i = e.bySolver.find("ipopt");
      if (o != e.bySolver.end() && i != e.bySolver.end() && o->second.solved && i->second.solved)
        slot.second.add(o->second, i->second);
    }
    printf("  failed by Ombrix alone:%s\n", onlyO.empty() ? " none" : onlyO.c_str());
    printf("  failed by Ipopt alone:%s\n", onlyI.empty() ? " none" : onlyI.c_str());
    printf("  Ombrix solved, but away from the optimum Ipopt reached:%s\n",
           far.empty() ? " none" : far.c_str());
    printf("  geometric-mean ratios Ombrix/Ipopt over problems both solved:\n");
    for (const auto &[family, r] : perFamily)
      printf("    %-14s %s\n", family.c_str(), r.text().c_str());
    printf("    %-14s %s\n", "overall", overall.text().c_str());
    for (const auto &[family, slot] : largest)
      printf("    %-14s largest size %s: %s\n", family.c_str(), slot.first.c_str(),
             slot.second.text().c_str());
  }
  writeTableCsv(entries, solvers, tableFile);
  writeProfileSvg(entries, solvers, svgFile);
  printf("\nTable: %s\nPerformance profile: %s\n", tableFile.c_str(), svgFile.c_str());
  return 0;
}

}  // namespace bench
