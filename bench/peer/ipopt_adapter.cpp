// Feeds a problem to Ipopt through its C interface, with the same derivatives, start point,
// tolerances and limits as the Ombrix adapter.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "adapters.h"

#ifdef BENCH_HAVE_IPOPT
#include <IpStdCInterface.h>
#endif

namespace bench {

#ifdef BENCH_HAVE_IPOPT

namespace {

struct IpoptData {
  Problem *problem;
  long objEvals = 0, gradEvals = 0, hessEvals = 0;
  int iterations = 0;
};

IpoptData &data(UserDataPtr user) { return *static_cast<IpoptData *>(user); }

Bool evalF(Index, Number *x, Bool, Number *f, UserDataPtr user) {
  data(user).objEvals++;
  return data(user).problem->objective(x, f);
}

Bool evalGradF(Index, Number *x, Bool, Number *g, UserDataPtr user) {
  data(user).gradEvals++;
  return data(user).problem->gradient(x, g);
}

// A problem without constraints succeeds here without being called.
Bool evalG(Index, Number *x, Bool, Index m, Number *c, UserDataPtr user) {
  return m == 0 || data(user).problem->constraints(x, c);
}

// Ipopt calls this in two ways: with null values it asks for the positions of the nonzeros, later
// for their values at x. The values must come in the order of jacRows and jacCols, since Ipopt
// pairs them by position.
Bool evalJacG(Index, Number *x, Bool, Index, Index nnz, Index *rows, Index *cols, Number *values,
              UserDataPtr user) {
  Problem &p = *data(user).problem;
  if (values == nullptr) {
    for (Index k = 0; k < nnz; k++) rows[k] = p.jacRows[k], cols[k] = p.jacCols[k];
    return TRUE;
  }
  return p.jacobian(x, values);
}

// Has the same two modes as evalJacG; the request for positions is not counted as an evaluation.
// Ipopt expects one triangle of the symmetric matrix, with sigma scaling the objective's part and
// lambda the constraints' parts.
Bool evalH(Index, Number *x, Bool, Number sigma, Index, Number *lambda, Bool, Index nnz,
           Index *rows, Index *cols, Number *values, UserDataPtr user) {
  Problem &p = *data(user).problem;
  if (values == nullptr) {
    for (Index k = 0; k < nnz; k++) rows[k] = p.hessRows[k], cols[k] = p.hessCols[k];
    return TRUE;
  }
  data(user).hessEvals++;
  return p.hessian(x, sigma, lambda, values);
}

// Keeps the number of the latest iteration. Returning TRUE lets the solve go on; FALSE would stop
// it.
Bool intermediate(Index, Index iter, Number, Number, Number, Number, Number, Number, Number,
                  Number, Index, UserDataPtr user) {
  data(user).iterations = iter;
  return TRUE;
}

std::string statusText(int status) {
  switch (status) {
    case Solve_Succeeded: return "optimal";
    case Solved_To_Acceptable_Level: return "acceptable";
    case Infeasible_Problem_Detected: return "infeasible";
    case Search_Direction_Becomes_Too_Small: return "small_step";
    case Diverging_Iterates: return "diverging";
    case Maximum_Iterations_Exceeded: return "iteration_limit";
    case Restoration_Failed: return "restoration_failed";
    case Error_In_Step_Computation: return "step_error";
    case Maximum_CpuTime_Exceeded: return "time_limit";
    case Invalid_Number_Detected: return "invalid_number";
    default: return "status=" + std::to_string(status);
  }
}

// The type of the value selects the overload, and Ipopt refuses a value whose type does not match
// the option, so an integer option needs an int argument.
void option(IpoptProblem nlp, const char *name, double value) {
  if (!AddIpoptNumOption(nlp, const_cast<char *>(name), value))
    throw std::runtime_error(std::string("Ipopt refused option ") + name);
}
void option(IpoptProblem nlp, const char *name, int value) {
  if (!AddIpoptIntOption(nlp, const_cast<char *>(name), value))
    throw std::runtime_error(std::string("Ipopt refused option ") + name);
}

}  // namespace

bool ipoptAvailable() { return true; }

SolveResult solveWithIpopt(Problem &p, const SolveSettings &s) {
  IpoptData d{&p};
  const auto start = std::chrono::steady_clock::now();
  std::vector<double> xLo = p.xLo, xUp = p.xUp, cLo = p.cLo, cUp = p.cUp;
  IpoptProblem nlp = CreateIpoptProblem(
      p.n, xLo.data(), xUp.data(), p.m, cLo.data(), cUp.data(),
      static_cast<Index>(p.jacRows.size()), static_cast<Index>(p.hessRows.size()), 0, evalF,
      evalG, evalGradF, evalJacG, evalH);
  if (nlp == nullptr) throw std::runtime_error("CreateIpoptProblem failed");
  // tol applies to Ipopt's scaled error, while the next three limit the unscaled constraint
  // violation, dual infeasibility and complementarity. Their defaults are looser, so setting tol
  // alone would leave the unscaled errors less tightly bounded.
  option(nlp, "tol", s.tolerance);
  option(nlp, "constr_viol_tol", s.tolerance);
  option(nlp, "dual_inf_tol", s.tolerance);
  option(nlp, "compl_inf_tol", s.tolerance);
  // Zero turns off early stopping at the looser acceptable level.
  option(nlp, "acceptable_iter", 0);
  option(nlp, "max_iter", s.maxIterations);
  option(nlp, "max_cpu_time", s.maxSeconds);
  option(nlp, "print_level", 5);
  // Added after the fixed options, so a repeated name overrides the value set above.
  for (const auto &[name, value] : s.extraOptions) {
    char *end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    const bool numeric = end != value.c_str() && *end == '\0';
    // The spelling decides the type: 100 is sent as an integer, 1e-3 and 0.5 as numbers, and text
    // that does not parse completely as a string. A real-valued option must therefore be written
    // 10.0, not 10.
    const bool integral = numeric && value.find_first_of(".eE") == std::string::npos;
    Bool ok = integral  ? AddIpoptIntOption(nlp, const_cast<char *>(name.c_str()), static_cast<int>(v))
              : numeric ? AddIpoptNumOption(nlp, const_cast<char *>(name.c_str()), v)
                        : AddIpoptStrOption(nlp, const_cast<char *>(name.c_str()),
                                            const_cast<char *>(value.c_str()));
    if (!ok) throw std::runtime_error("Ipopt refused option " + name);
  }
  SetIntermediateCallback(nlp, intermediate);

  SolveResult r;
  // Holds the start point on entry and is overwritten with Ipopt's final point.
  r.x = p.x0;
  std::vector<double> c(p.m), multC(p.m), multLo(p.n), multUp(p.n);
  const int status = IpoptSolve(nlp, r.x.data(), c.data(), &r.objective, multC.data(),
                                multLo.data(), multUp.data(), &d);
  FreeIpoptProblem(nlp);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.code = status;
  r.status = statusText(status);
  // An acceptable-level result keeps its own status text but does not count as solved.
  r.solved = status == Solve_Succeeded;
  r.iterations = d.iterations;
  r.objEvals = d.objEvals;
  r.gradEvals = d.gradEvals;
  r.hessEvals = d.hessEvals;
  return r;
}

#else

bool ipoptAvailable() { return false; }

SolveResult solveWithIpopt(Problem &, const SolveSettings &) {
  throw std::runtime_error("this build has no Ipopt (install coinor-libipopt-dev and rebuild)");
}

#endif

}  // namespace bench
