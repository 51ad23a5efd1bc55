// LP models read from MPS files and perturbed by a seed (coefficients, right-hand sides, row
// senses, bounds, objective entries), with a reference from Clp's simplex on the same arrays and
// the solve of the model through OB_load_lp under several settings. Shared by the differential
// test of LP answers and its longer run in bench/; no test framework is needed here.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace perturbed_lp {

// Infinite bounds are stored as +-1e30.
struct Lp {
  std::string name;
  int n = 0, m = 0;
  std::vector<double> obj, xLo, xUp, cLo, cUp;
  std::vector<int> rows, cols;  // coordinate form, column by column
  std::vector<double> vals;
};

bool readFile(const char *path, Lp &lp);

// Applies one to three changes to the model; returns their kinds, each after a blank.
std::string perturb(Lp &lp, std::mt19937_64 &rng);

// The model of a seed: file seed % files.size() with the changes of that seed.
Lp perturbedModel(const std::vector<Lp> &files, long seed, std::string *what);

enum Verdict { kOptimal, kInfeasible, kUnbounded, kOther };

struct Reference {
  Verdict verdict = kOther;  // kOther: unsettled
  double value = 0.0;
};

Reference reference(const Lp &lp);

// A setting's options; the values at the default tolerances (1e-6) are compared within 1e-5,
// those at 1e-8 within 1e-6.
struct Setting {
  const char *name;
  std::vector<std::pair<const char *, double>> options;
  double compare;
};

const std::vector<Setting> &settings();

struct Outcome {
  int code = 0;
  double value = 0.0, violation = 0.0, seconds = 0.0;
};

Outcome solve(const Lp &lp, const Setting &setting);

enum Class { kAgree, kStall, kWrong };

Class classify(const Reference &ref, const Outcome &o, double compare);

const char *verdictName(Verdict v);

}  // namespace perturbed_lp
