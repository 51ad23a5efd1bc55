// Seeded fuzzing of the public interface: every sequence builds a small random model through a
// random series of OB_ calls, most with good arguments and some with one bad argument (negative,
// out-of-range or huge counts and indexes, NULL arrays, NaN and infinite values, calls in the
// wrong order or on a context in the error state), solves it now and then under short limits,
// reads results and frees it. A call must return the code its family gives for the fault, log a
// message for a refusal (none for the sticky error state) and never crash or hang; run it under
// the sanitizer build for memory faults and leaks.
// Usage: api_fuzz_bench [first seed] [number of sequences] [-v]
// Prints each wrong code as "seed S step K: call: got X expected Y" and a summary line.
#include <float.h>
#include <limits.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "ombrix.h"

namespace {

// Drives the OB_ interface through seeded random call sequences and compares return codes with
// predicted ones. A Fuzzer owns one context and keeps a shadow of it: item counts, order flags,
// the solved mark and the error state. Each operation draws arguments, perhaps plants a fault,
// predicts a code from gate and that fault, makes the call and passes the result to check, which
// also moves the shadow along. The methods share one random stream and one captured log, so their
// order decides what is predicted. main runs one Fuzzer per seed and adds up the counters.
constexpr int kNoCheck = INT_MIN;  // the code is not predicted, only recorded

// Handed to the library as the user pointer of one callback, so it must outlive the context. The
// variable count is frozen at registration because the model may gain variables later while the
// routines still walk the old number.
struct CallbackData {
  int nVars = 0;       // variables at registration: the callback reads x[0..nVars-1]
  // Nonzero when the callback supplies the objective; residual callbacks keep it at 0.
  int evalObj = 0;
  // A result slot is the position in this list, not the model's own number: with items {4, 7},
  // constraint 7 is written to res->c[1].
  std::vector<int> items;  // constraints or residuals, as listed
  int failEvery = 0;   // every failEvery-th evaluation fails with -502 (0: never)
  // Raised at the start of evalFuncs, so the first evaluation is number 1; evalGrads leaves it
  // alone.
  int count = 0;
  // Compared with count after the increment, so -1 can never match. It affects the objective value
  // and nothing else.
  int nanAt = -1;      // evaluation that returns NaN
};

// Serves plain and residual callbacks alike and decides by the request type which outputs to fill.
// Outputs whose pointer is null are skipped, and a type not tested here returns 0 without writing
// anything.
int evalFuncs(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
              void *user) {
  CallbackData *d = static_cast<CallbackData *>(user);
  d->count++;
  // With failEvery 3, evaluations 3, 6 and 9 return -502 before any output is written.
  if (d->failEvery > 0 && d->count % d->failEvery == 0) return -502;
  const double *x = req->x;
  if (req->type == 1 || req->type == 12) {
    if (d->evalObj && res->obj) {
      double f = 0.0;
      // A convex sum of squares whose unbounded minimum is 0 at x[j] = 0.3 * j, so variable 2 is
      // drawn towards 0.6.
      for (int j = 0; j < d->nVars; j++) f += (x[j] - 0.3 * j) * (x[j] - 0.3 * j);
      *res->obj = d->count == d->nanAt ? NAN : f;
    }
    if (res->c)
      for (size_t k = 0; k < d->items.size(); k++) {
        double s = 0.0;
        // The factor grows with the list position: for k = 1 and x = (1, 2) the value is 0.2 * 1 +
        // 0.2 * 4 = 1.0. evalGrads must be changed together with this formula.
        for (int j = 0; j < d->nVars; j++) s += 0.1 * (k + 1) * x[j] * x[j];
        res->c[k] = s;
      }
  }
  // Residuals reuse variables cyclically: with two variables, residual 2 is x[0] - 1.0. The test
  // on nVars avoids a remainder by zero and gives the constant 1.0 in a model without variables.
  if (req->type == 10 && res->rsd)
    for (size_t k = 0; k < d->items.size(); k++)
      res->rsd[k] = d->nVars > 0 ? x[k % d->nVars] - 0.5 * k : 1.0;
  return 0;
}

// Exact first derivatives for the dense patterns (nV -1, nnzJ -2) given at nVars variables.
int evalGrads(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res,
              void *user) {
  // These are the derivatives of the formulas in evalFuncs, 2 * (x[j] - 0.3 * j) and 0.2 * (k + 1)
  // * x[j]. No failure or NaN is injected here.
  CallbackData *d = static_cast<CallbackData *>(user);
  const double *x = req->x;
  if (d->evalObj && res->objGrad)
    for (int j = 0; j < d->nVars; j++) res->objGrad[j] = 2.0 * (x[j] - 0.3 * j);
  // The dense Jacobian is laid out row by row with nVars entries per item, so item 1, variable 2
  // of three variables lands at 1 * 3 + 2 = 5. That matches the model only while nVars equals its
  // variable count.
  if (res->jac)
    for (size_t k = 0; k < d->items.size(); k++)
      for (int j = 0; j < d->nVars; j++) res->jac[k * d->nVars + j] = 0.2 * (k + 1) * x[j];
  return 0;
}

// Counts down through the user pointer, which is the Fuzzer's newptLeft. Starting from 3, two
// calls return 0 and the third returns -504; once at 0 it stays there and further calls return 0.
int newPoint(OB_context *, const double *, const double *, void *user) {
  int *left = static_cast<int *>(user);
  if (*left > 0 && --*left == 0) return -504;
  return 0;
}

// Appends rather than replaces, because one call may print several pieces; check empties the
// string between calls. The return value is the length of the text taken.
int captureLog(const char *str, void *user) {
  static_cast<std::string *>(user)->append(str);
  return static_cast<int>(strlen(str));
}

// Volatile and of signal-atomic type because onAlarm reads it from a signal handler; run sets it
// before its first library call.
volatile sig_atomic_t currentSeed = 0;
// Kept out of line, with an empty asm statement that uses the pointer, so the optimizer keeps a
// real call on which a breakpoint can sit.
__attribute__((noinline)) void stopHere(OB_context *ctx) { asm volatile("" ::"r"(ctx)); }
// Runs when one sequence outlasts the alarm set in main. _exit leaves without running destructors,
// which could touch a context the interrupted solve is still working on; exit code 3 tells a hang
// from ordinary findings.
void onAlarm(int) {
  char buf[96];
  int len = snprintf(buf, sizeof buf, "HANG seed %d\n", static_cast<int>(currentSeed));
  (void)!write(2, buf, len);
  _exit(3);
}

// Filled by solve; the solves made in bulkLoad on its own context are counted in solves but not
// entered here.
std::map<int, long> solveCodes;  // every code OB_solve returned, over all sequences
// Keyed by call name and code, and filled by check alone, so an error state noticed by solve,
// results or a refused getter has no entry.
std::map<std::string, long> firstErrors;  // the calls that put a context into its error state

// One random sequence on one context. The fields from n to compconsSet mirror what the library
// should hold, and predictions are made from that mirror, so a new operation must update it
// exactly when the library accepts a call.
struct Fuzzer {
  std::mt19937_64 rng;
  unsigned seed;
  bool verbose;
  // Created and freed by run; the bulk loaders work on a context of their own.
  OB_context *h = nullptr;
  // Holds the messages printed since the last clear, which lets check tie a message to a single
  // call.
  std::string log;
  // Counts of variables, constraints and residuals, raised after an add has returned 0. They also
  // bound the index draws, so a stale count would turn good calls into faulty ones.
  int n = 0, m = 0, r = 0;
  // Kept apart from the counts because an accepted add of zero items sets the flag while the count
  // stays 0. gate looks at these flags, not at n, m or r.
  bool varsAdded = false, consAdded = false, rsdAdded = false, objAdded = false;
  // solved freezes much of the structure, err makes later calls expect a silent -515, and
  // compconsSet records that the one accepted compcons call has been used.
  bool solved = false, err = false, compconsSet = false;
  int step = 0;
  int findings = 0;
  int refusals = 0, solves = 0, calls = 0;
  // Owns the data of refused registrations as well as accepted ones, so run can delete all of it
  // in one pass.
  std::vector<CallbackData *> cbData;
  // Registered callbacks. cbHasGrad, cbDataFor and cbIsLsq grow along with it and share its index.
  std::vector<EvalCallback *> cbs;
  // Set once a gradient pattern has been tried for the callback; a second attempt is then expected
  // to return -515.
  std::vector<int> cbHasGrad;
  // The library keeps the address of this field as newPoint's user pointer, so it has to live as
  // long as the context.
  int newptLeft = 0;
  // Takes effect through limits, which solve calls; the limits call early in run still sees the
  // default 1.
  int threads = 1;

  // The product is taken in 64-bit unsigned arithmetic, where wrapping is defined. As the
  // multiplier is odd, different seeds give different generator seeds, and the same seed replays
  // the same draws.
  Fuzzer(unsigned s, bool v) : rng(s * 0x9E3779B97F4A7C15ull + 12345), seed(s), verbose(v) {}

  // Both ends are included and lo must not exceed hi, so callers test that a count is positive
  // before drawing from 0 to count - 1.
  int uni(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double unif(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  // unif excludes its upper end, so a probability of 0 is never taken and 1 is always taken. One
  // number is drawn in either case.
  bool chance(double p) { return unif(0, 1) < p; }
  double faultScale = 1.0;  // per sequence: how often a call gets a bad argument
  // At scale 0 even bad(1.0) is false, so the many guards written as !bad(1.0) keep out-of-order
  // calls out of fault-free sequences. At scale 0.1, bad(0.2) is true about twice in a hundred.
  bool bad(double p) { return chance(p * faultScale); }

  // One call may report more than once, for instance a wrong code from check and a wrong index
  // from addVars; each report counts.
  void finding(const char *call, const std::string &what) {
    findings++;
    printf("seed %u step %d: %s: %s\n", seed, step, call, what.c_str());
  }

  // Checks the code and the message of one call. expected kNoCheck: only recorded. A refusal
  // (expected < 0) of a model call puts the shadow into the error state.
  void check(const char *call, int rc, int expected, bool modelCall, bool silent = false) {
    calls++;
    if (verbose) printf("  [%d] %s -> %d (expected %d)\n", step, call, rc, expected);
    // Calls without a prediction skip both the code and the message test but still reach the
    // shadow update below.
    if (expected != kNoCheck) {
      if (rc != expected) {
        char buf[160];
        snprintf(buf, sizeof buf, "got %d expected %d", rc, expected);
        finding(call, buf);
        if (!log.empty() && verbose) printf("%s", log.c_str());
      } else if (expected < 0 && !anyMessage) {
        // Counts refusals that came back with the predicted code, and only where the message test
        // was not waived.
        refusals++;
        // A call refused because of an earlier error must stay quiet, while a fresh refusal must
        // explain itself with an ERROR: line; the two cases share the code -515, so the caller's
        // flag tells them apart.
        const bool sticky = silent;
        if (sticky && !log.empty()) finding(call, "sticky refusal printed: " + log.substr(0, 120));
        if (!sticky && log.find("ERROR:") == std::string::npos)
          finding(call, "refusal without an ERROR: line");
      }
    }
    // Follow what the library did (the shadow must not drift after a finding).
    if (rc < 0 && rc != -503 && modelCall && rc > -600) {
      // Recorded at the first transition only, since later refusals follow from it. Out of memory
      // (-503), codes of -600 and below, and calls passed with modelCall false leave the shadow
      // unchanged.
      if (!err) firstErrors[std::string(call) + " " + std::to_string(rc)]++;
      err = true;
    }
    // Both resets belong at the end of each check: leftover text would be blamed on the next call,
    // and the message waiver is meant for one call.
    log.clear();
    anyMessage = false;
  }
  bool anyMessage = false;  // the next check does not look at the message

  // Entry gate: the sticky state, then the call order. Returns 0 when the call may go on.
  int gate(bool needV, bool needC, bool needR, bool &silent) {
    silent = false;
    // Tested before the order flags, so a call that is both out of order and made in the error
    // state is expected to be silent.
    if (err) {
      silent = true;
      return -515;
    }
    // Same code as above but with silent left false, so check will demand a message.
    if ((needV && !varsAdded) || (needC && !consAdded) || (needR && !rsdAdded)) return -515;
    return 0;
  }

  // An index list of k entries in 0..N-1 (distinct when possible).
  std::vector<int> indexes(int k, int N) {
    std::vector<int> v(k);
    // Draws are independent, so an index may repeat. With N = 0 the entries are 0, which is not a
    // valid index for an empty family; callers must allow for that.
    for (int i = 0; i < k; i++) v[i] = N > 0 ? uni(0, N - 1) : 0;
    return v;
  }
  int badIndex(int N) {
    // Covers one below and one past the valid range and the two int extremes, where adding to the
    // index or scaling it could overflow. For N = 0 the second case gives 0, also out of range.
    switch (uni(0, 3)) {
      case 0: return -1;
      case 1: return N;
      case 2: return INT_MIN;
      default: return INT_MAX;
    }
  }
  double badValue() {
    switch (uni(0, 2)) {
      case 0: return NAN;
      case 1: return INFINITY;
      default: return -INFINITY;
    }
  }

  // One fault for a plural call: kind 0 none, 1 negative count, 2 NULL index list, 3 NULL values,
  // 4 bad index, 5 bad value.
  int faultKind(bool valueFault) {
    if (!bad(0.2)) return 0;
    // Kind 5 is drawn only when the caller's family is predicted to refuse a bad value.
    int k = uni(1, valueFault ? 5 : 4);
    return k;
  }

  // ---- variables ----
  void addVars() {
    bool silent;
    int g = gate(false, false, false, silent);
    // Zero is drawn too, and an add of zero variables is expected to succeed and to open the
    // call-order gate.
    int k = uni(0, 4);
    int expect = 0;
    if (bad(0.08)) {
      // INT_MIN is included because its negation does not fit in an int.
      k = chance(0.5) ? -uni(1, 3) : INT_MIN;
      expect = -526;
    }
    // The filler -7 is no valid index, so a slot the library failed to write shows up in the
    // comparison below.
    std::vector<int> idx(k > 0 ? k : 0, -7);
    // Leaving out the index array is a legal choice and does not change the expected code.
    bool passNull = chance(0.3);
    int rc = OB_add_vars(h, k, passNull ? nullptr : idx.data());
    // A nonzero gate result overrides the argument fault, because the state is expected to be
    // tested before the arguments; the other operations use the same pattern.
    check("OB_add_vars", rc, g ? g : expect, true, silent);
    if (rc == 0) {
      // New indexes have to continue at the old count: with n = 3 and two variables added, 3 and 4
      // are expected.
      varsAdded = true;
      if (k > 0 && !passNull)
        for (int i = 0; i < k; i++)
          if (idx[i] != n + i) finding("OB_add_vars", "wrong index written");
      if (k > 0 && chance(0.8)) {  // most variables get finite bounds, so most models are bounded
        std::vector<int> list(k);
        std::vector<double> lo(k), up(k);
        for (int i = 0; i < k; i++) {
          list[i] = n + i;
          lo[i] = unif(-10, 0);
          up[i] = unif(0.5, 10);
        }
        // The codes of these two helper calls are ignored, so their messages are dropped below
        // before another call is checked.
        OB_set_var_lobnds(h, k, list.data(), lo.data());
        OB_set_var_upbnds(h, k, list.data(), up.data());
        log.clear();
      }
      // Raised last, because the index test and the bound list above still need the old count.
      if (k > 0) n += k;
    }
  }

  // Bounds, types and the other per-variable setters through a common plural pattern.
  void varSetter() {
    // One body serves ten setters: it draws a family and a fault, prepares arguments for either
    // value type, then dispatches. At most one fault is planted on purpose, so that a single
    // expected code applies.
    bool silent;
    int g = gate(true, false, false, silent);
    int fam = uni(0, 9);
    // Only the bound and type families have a predicted refusal for a bad value; the others draw
    // from the four structural faults.
    int kind = faultKind(fam <= 3);
    int k = n > 0 ? uni(1, std::min(n, 4)) : 0;
    std::vector<int> idx = indexes(k, n);
    std::vector<double> dv(k);
    std::vector<int> iv(k);
    for (int i = 0; i < k; i++) {
      // Lower bounds are at most 0 and upper bounds at least 0, so repeated calls of these two
      // families cannot cross each other's bounds.
      dv[i] = fam == 0 ? unif(-10, 0) : fam == 1 ? unif(0, 10) : unif(-3, 3);
      iv[i] = fam == 3 ? uni(0, 2) : uni(0, 1);
    }
    if (fam == 3 && chance(0.6)) iv.assign(k, 0);  // keep most models continuous
    int expect = 0;
    int count = k;
    // These pointers look into the vectors, so a bad entry stored below is seen by the call, while
    // a NULL fault replaces the pointer and leaves the vector alone.
    const int *ip = idx.data();
    const double *dp = dv.data();
    const int *ipv = iv.data();
    // An empty list has no entry to spoil, and drawing a position from 0 to -1 would be invalid; a
    // negative count is the one fault left.
    if (k == 0) kind = kind == 1 ? 1 : 0;
    if (kind == 1) {
      count = -uni(1, 5);
      expect = -526;
    } else if (kind == 2) {
      ip = nullptr;
      expect = -517;
    } else if (kind == 3) {
      // Both value pointers are cleared because the family decides only later whether doubles or
      // ints are passed.
      dp = nullptr;
      ipv = nullptr;
      expect = -517;
    } else if (kind == 4) {
      idx[uni(0, k - 1)] = badIndex(n);
      expect = -528;
    } else if (kind == 5) {
      if (fam == 3) {
        // Types 0 to 2 are the ones drawn as good, so 3 and -1 lie just outside on either side.
        iv[uni(0, k - 1)] = chance(0.5) ? 3 : -1;
        expect = -527;
      } else {
        dv[uni(0, k - 1)] = badValue();
        expect = -514;
      }
    }
    const char *name = "";
    int rc = 0;
    switch (fam) {
      case 0: name = "OB_set_var_lobnds"; rc = OB_set_var_lobnds(h, count, ip, dp); break;
      case 1: name = "OB_set_var_upbnds"; rc = OB_set_var_upbnds(h, count, ip, dp); break;
      case 2: name = "OB_set_var_fxbnds"; rc = OB_set_var_fxbnds(h, count, ip, dp); break;
      case 3: name = "OB_set_var_types"; rc = OB_set_var_types(h, count, ip, ipv); break;
      case 4:
        name = "OB_set_var_feastols";
        rc = OB_set_var_feastols(h, count, ip, dp ? dv.data() : nullptr);
        break;
      case 5: {
        name = "OB_set_var_scalings";
        const double *centres = dp ? dv.data() : nullptr;
        std::vector<double> f(k, 1.0);
        if (k > 0 && chance(0.3)) f[0] = 0.0;  // warned, stored as 1
        rc = OB_set_var_scalings(h, count, ip, dp ? f.data() : nullptr, centres);
        break;
      }
      case 6: name = "OB_set_var_honorbnds"; rc = OB_set_var_honorbnds(h, count, ip, ipv); break;
      case 7: {
        name = "OB_set_var_primal_init_values";
        if (k > 0 && chance(0.2)) dv[0] = NAN;  // skipped with a warning
        rc = OB_set_var_primal_init_values(h, count, ip, dp);
        break;
      }
      case 8:
        name = "OB_set_var_dual_init_values";
        rc = OB_set_var_dual_init_values(h, count, ip, dp);
        break;
      case 9:
        name = "OB_set_var_properties";
        // Once solved, this call is expected to be refused, so it is made at the fault rate only.
        // Returning here is harmless because no library call has been made yet.
        if (solved && !bad(1.0)) return;
        if (!g && solved) expect = -515;  // frozen by a solve, before the count is looked at
        rc = OB_set_var_properties(h, count, ip, ipv);
        break;
    }

    check(name, rc, g ? g : expect, true, silent);
  }

  void varSingles() {
    bool silent;
    int g = gate(true, false, false, silent);
    int j = n > 0 ? uni(0, n - 1) : 0;
    int expect = 0;
    // Without variables no index can be good, so the call goes ahead only as a deliberate fault.
    if (n == 0 && !bad(1.0)) return;
    bool badIdx = n == 0 || bad(0.15);
    if (badIdx) {
      j = badIndex(n);
      expect = -528;
    }
    int fam = uni(0, 4);
    int rc = 0;
    const char *name = "";
    switch (fam) {
      case 0: {
        double v = unif(-5, 0);
        // A bad value is not added to a bad index: with two faults the expected code would depend
        // on which test comes first.
        if (!badIdx && bad(0.15)) {
          v = badValue();
          expect = -514;
        }
        name = "OB_set_var_lobnd";
        rc = OB_set_var_lobnd(h, j, v);
        break;
      }
      case 1: {
        int t = chance(0.7) ? 0 : uni(1, 2);
        if (!badIdx && bad(0.15)) {
          t = 7;
          expect = -527;
        }
        name = "OB_set_var_type";
        rc = OB_set_var_type(h, j, t);
        break;
      }
      case 2: {
        char nm[16];
        // The doubled percent signs produce literal text such as "%s%n42", which would misbehave
        // if the library ever passed a name as a format string. The longest result is 9 characters
        // and fits the buffer.
        snprintf(nm, sizeof nm, "%%s%%n%d", uni(0, 99999));  // format text kept as text
        name = "OB_set_var_name";
        rc = OB_set_var_name(h, j, nm);
        break;
      }
      case 3:
        name = "OB_set_mip_branching_priority";
        rc = OB_set_mip_branching_priority(h, j, uni(-3, 3));
        break;
      case 4:
        name = "OB_set_mip_intvar_strategy";
        rc = OB_set_mip_intvar_strategy(h, j, uni(0, 2));
        break;
    }
    check(name, rc, g ? g : expect, true, silent);
  }

  // Getters of variables; a failure leaves the context usable.
  void varGetters() {
    // Getters share the argument faults of the setters but tell check that they are not model
    // calls, so an argument refusal here does not move the shadow into the error state.
    bool silent;
    int g = gate(true, false, false, silent);
    int fam = uni(0, 5);
    int k = n > 0 ? uni(1, n) : 0;
    std::vector<int> idx = indexes(k, n);
    // The spare entry keeps data() non-null for k = 0, so a NULL output is passed only when that
    // fault was chosen.
    std::vector<double> out(k + 1, -1.0);
    std::vector<int> iout(k + 1, -1);
    int expect = 0;
    int count = k;
    const int *ip = idx.data();
    bool nullOut = false;
    // The value fault is left out because a getter has no input values.
    int kind = k == 0 ? 0 : faultKind(false);
    if (kind == 1) {
      count = -1;
      expect = -526;
    } else if (kind == 2) {
      ip = nullptr;
      expect = -517;
    } else if (kind == 3) {
      nullOut = true;
      expect = -517;
    } else if (kind == 4) {
      idx[uni(0, k - 1)] = badIndex(n);
      expect = -528;
    }
    const char *name = "";
    int rc = 0;
    double *dp = nullOut ? nullptr : out.data();
    switch (fam) {
      case 0: name = "OB_get_var_lobnds"; rc = OB_get_var_lobnds(h, count, ip, dp); break;
      case 1: name = "OB_get_var_upbnds"; rc = OB_get_var_upbnds(h, count, ip, dp); break;
      case 2:
        name = "OB_get_var_types";
        rc = OB_get_var_types(h, count, ip, nullOut ? nullptr : iout.data());
        break;
      case 3:
        name = "OB_get_var_primal_values";
        rc = OB_get_var_primal_values(h, count, ip, dp);
        break;
      case 4:
        name = "OB_get_var_dual_values";
        rc = OB_get_var_dual_values(h, count, ip, dp);
        break;
      case 5: {
        name = "OB_get_var_names";
        // namesSet is raised only by a successful OB_set_var_names_all. Names set one by one leave
        // it false, and a bad index then stays unpredicted.
        if (!namesSet && expect == -528) expect = kNoCheck;  // without names nothing is read
        std::vector<std::vector<char>> bufs(k, std::vector<char>(64, 'z'));
        std::vector<char *> ptrs(k);
        for (int i = 0; i < k; i++) ptrs[i] = bufs[i].data();
        int bufSize = 64;
        rc = OB_get_var_names(h, count, ip, bufSize, nullOut ? nullptr : ptrs.data());
        break;
      }
    }
    // check is told this is not a model call and would not record the refusal, so the shadow is
    // moved here. The error-state case is excluded because err is already true then.
    if (g == -515 && !silent) err = true;  // a refused order also blocks reads
    check(name, rc, g ? g : expect, false, silent);
  }

  // ---- constraints ----
  void addCons() {
    // After residuals have been added, constraint calls are made at the fault rate only.
    if (rsdAdded && !bad(1.0)) return;
    bool silent;
    int g = gate(false, false, false, silent);
    int k = uni(0, 3);
    int expect = 0;
    if (bad(0.08)) {
      k = -uni(1, 3);
      expect = -526;
    }
    std::vector<int> idx(k > 0 ? k : 0);
    int rc = OB_add_cons(h, k, chance(0.3) ? nullptr : idx.data());
    check("OB_add_cons", rc, g ? g : expect, true, silent);
    if (rc == 0) {
      // Set for a count of 0 as well, so later constraint calls pass the order gate while m is
      // still 0.
      consAdded = true;
      if (k > 0) m += k;
    }
  }

  void conSetter() {
    bool silent;
    int g = gate(false, true, false, silent);
    int fam = uni(0, 3);
    // The tolerance family has no predicted refusal for a bad value, so that fault is not drawn
    // for it.
    int kind = faultKind(fam != 3);
    int k = m > 0 ? uni(1, std::min(m, 3)) : 0;
    // With no constraints, the NULL, index and value faults have no entry to act on; the negative
    // count remains possible.
    if (k == 0 && kind > 1) kind = 0;
    std::vector<int> idx = indexes(k, m);
    std::vector<double> v(k);
    // Lower bounds end at -1 and upper bounds start at 1, so no order of the two calls leaves a
    // constraint with crossed bounds.
    for (int i = 0; i < k; i++) v[i] = fam == 0 ? unif(-20, -1) : fam == 1 ? unif(1, 20) : 0.5;
    int expect = 0, count = k;
    const int *ip = idx.data();
    const double *dp = v.data();
    if (kind == 1) {
      count = -2;
      expect = -526;
    } else if (kind == 2) {
      ip = nullptr;
      expect = -517;
    } else if (kind == 3) {
      dp = nullptr;
      expect = -517;
    } else if (kind == 4) {
      idx[uni(0, k - 1)] = badIndex(m);
      // Constraint indexes are refused with -510, where the variable families use -528.
      expect = -510;
    } else if (kind == 5) {
      v[uni(0, k - 1)] = badValue();
      expect = fam == 2 && false ? 0 : -513;
    }
    const char *name = "";
    int rc = 0;
    switch (fam) {
      case 0: name = "OB_set_con_lobnds"; rc = OB_set_con_lobnds(h, count, ip, dp); break;
      case 1: name = "OB_set_con_upbnds"; rc = OB_set_con_upbnds(h, count, ip, dp); break;
      case 2:
        name = "OB_add_con_constants";
        // Constants have their own code for a bad value, which replaces the bound code chosen
        // above.
        if (kind == 5) expect = -507;
        rc = OB_add_con_constants(h, count, ip, dp);
        break;
      case 3:
        name = "OB_set_con_feastols";
        rc = OB_set_con_feastols(h, count, ip, dp);
        break;
    }
    check(name, rc, g ? g : expect, true, silent);
  }

  void conGetters() {
    bool silent;
    int g = gate(false, true, false, silent);
    int k = m > 0 ? uni(1, m) : 0;
    std::vector<int> idx = indexes(k, m);
    // One spare entry, so the pointer is valid even when no constraint is asked for.
    std::vector<double> out(k + 1);
    int expect = 0, count = k;
    const int *ip = idx.data();
    double *dp = out.data();
    int kind = k == 0 ? 0 : faultKind(false);
    if (kind == 1) {
      count = -1;
      expect = -526;
    } else if (kind == 2) {
      ip = nullptr;
      expect = -517;
    } else if (kind == 3) {
      dp = nullptr;
      expect = -517;
    } else if (kind == 4) {
      idx[uni(0, k - 1)] = badIndex(m);
      expect = -510;
    }
    int fam = uni(0, 3);
    const char *name = "";
    int rc = 0;
    switch (fam) {
      case 0: name = "OB_get_con_lobnds"; rc = OB_get_con_lobnds(h, count, ip, dp); break;
      case 1: name = "OB_get_con_values"; rc = OB_get_con_values(h, count, ip, dp); break;
      case 2:
        name = "OB_get_con_dual_values";
        rc = OB_get_con_dual_values(h, count, ip, dp);
        break;
      case 3: {
        name = "OB_get_con_types";
        std::vector<int> t(k + 1);
        rc = OB_get_con_types(h, count, ip, dp ? t.data() : nullptr);
        break;
      }
    }
    // The constraint-value getters need constraints only in their _all form.
    if (fam == 1 && g == -515 && !silent) g = 0;  // the plural form needs no constraints
    if (fam == 3 && silent) {  // the type getters do not test the error state
      // For this family the prediction is rebuilt from the order flag alone: inside the error
      // state it is expected to succeed, or to be refused with a message if constraints were never
      // added.
      silent = false;
      g = consAdded ? 0 : -515;
    }
    // Must follow the two family corrections above; a gate result they set back to 0 is not a
    // refusal and must not mark the context.
    if (g == -515 && !silent) err = true;
    check(name, rc, g ? g : expect, false, silent);
  }

  // ---- structure ----
  void linearStruct() {
    bool silent;
    int fam = uni(0, 2);  // 0 constraints, 1 objective, 2 residuals
    // The next lines steer the family towards one the model can take: residual terms need
    // residuals and an unsolved context, otherwise constraints are tried.
    if (fam == 2 && (!rsdAdded || r == 0 || solved) && !bad(1.0)) fam = 0;
    // Constraint terms need a constraint, so the objective is the fallback.
    if (fam == 0 && m == 0 && !bad(1.0)) fam = 1;
    if (fam != 2 && rsdAdded && !bad(1.0)) fam = 2;  // residuals exclude objective and rows
    // The residual test is repeated because the line above may have switched back to residuals,
    // for example when OB_add_rsds was accepted with a count of 0.
    if (fam == 2 && (!rsdAdded || r == 0 || solved) && !bad(1.0)) return;
    int g = gate(true, fam == 0, fam == 2, silent);
    if (fam == 2 && !g && solved) g = -515;  // residual terms only before a solve
    // The objective has no item list; 1 merely keeps the index draw valid.
    int N = fam == 0 ? m : fam == 2 ? r : 1;
    int k = n > 0 ? uni(1, 5) : 0;
    std::vector<int> items = indexes(k, N), vars = indexes(k, n);
    std::vector<double> coefs(k);
    for (int i = 0; i < k; i++) coefs[i] = unif(-3, 3);
    int kind = k == 0 ? 0 : faultKind(true);
    int64_t count = k;
    const int *ip = items.data(), *vp = vars.data();
    const double *cp = coefs.data();
    int expect = 0;
    if (kind == 1) {
      // The count is 64 bits wide here, so its most negative value is tried as well as -1.
      count = chance(0.5) ? -1 : INT64_MIN;
      expect = -526;
    } else if (kind == 2) {
      // The objective call takes no item list, so only its variable list can be the missing one.
      if (fam == 1 || chance(0.5)) {
        vp = nullptr;
      } else {
        ip = nullptr;
      }
      expect = -517;
    } else if (kind == 3) {
      cp = nullptr;
      expect = -517;
    } else if (kind == 4 || (fam != 1 && N == 0 && k > 0)) {
      // A well-formed call is treated as an index fault when the family is empty, since any item
      // index is then out of range.
      kind = 4;
      if (fam != 1 && (N == 0 || chance(0.5))) {
        items[uni(0, k - 1)] = badIndex(N);
        // -510 names a constraint index and -532 a residual index; the variable branch below
        // expects -528.
        expect = fam == 0 ? -510 : -532;
      } else {
        vars[uni(0, k - 1)] = badIndex(n);
        expect = -528;
      }
    } else if (kind == 5) {
      coefs[uni(0, k - 1)] = badValue();
      // The same bad coefficient has a different code in each family: -507 for constraints, -529
      // for the objective and -531 for residuals.
      expect = fam == 0 ? -507 : fam == 1 ? -529 : -531;
    }
    int rc;
    const char *name;
    if (fam == 0) {
      name = "OB_add_con_linear_struct";
      rc = OB_add_con_linear_struct(h, count, ip, vp, cp);
    } else if (fam == 1) {
      name = "OB_add_obj_linear_struct";
      // The objective call takes an int count. Converting INT64_MIN would keep its low 32 bits,
      // which are 0, and turn the fault into a valid empty call, so -5 is passed instead.
      rc = OB_add_obj_linear_struct(h, static_cast<int>(count == INT64_MIN ? -5 : count), vp, cp);
    } else {
      name = "OB_add_rsd_linear_struct";
      rc = OB_add_rsd_linear_struct(h, count, ip, vp, cp);
    }
    check(name, rc, g ? g : expect, true, silent);
    if (rc == 0 && fam == 1) objAdded = true;
    // Remembers accepted pairs so that changeExisting can later aim at terms that were really
    // added.
    if (rc == 0 && fam == 0)
      for (int i = 0; i < k; i++) conTerms.push_back({items[i], vars[i]});
  }

  void quadraticStruct() {
    bool silent;
    bool con = chance(0.4);
    if (con && m == 0 && !bad(1.0)) con = false;
    if (rsdAdded && !bad(1.0)) return;
    int g = gate(true, con, false, silent);
    // Quadratic terms are fixed by the first solve, and that order refusal wins over any argument
    // fault.
    if (!g && solved) g = -515;
    int k = n > 0 ? uni(1, 4) : 0;
    std::vector<int> items = indexes(k, m), v1 = indexes(k, n), v2 = indexes(k, n);
    std::vector<double> q(k);
    for (int i = 0; i < k; i++) {
      // Orders each pair so that the first index is not above the second, as in an upper triangle.
      if (v1[i] > v2[i]) std::swap(v1[i], v2[i]);
      q[i] = v1[i] == v2[i] ? unif(0.1, 2) : unif(-0.2, 0.2);  // mostly convex
    }
    int kind = k == 0 ? 0 : faultKind(true);
    int64_t count = k;
    const int *ip = items.data(), *p1 = v1.data(), *p2 = v2.data();
    const double *qp = q.data();
    int expect = 0;
    if (kind == 1) {
      count = -3;
      expect = -526;
    } else if (kind == 2) {
      p1 = nullptr;
      expect = -517;
    } else if (kind == 3) {
      qp = nullptr;
      expect = -517;
    } else if (kind == 4) {
      int at = uni(0, k - 1);
      // Only indexes past the end are used here: the first invalid one and the largest int.
      v1[at] = chance(0.5) ? n : INT_MAX;
      expect = -528;
    } else if (kind == 5) {
      q[uni(0, k - 1)] = badValue();
      expect = con ? -507 : -529;
    }
    // With no constraints, the item indexes are themselves invalid and -510 is expected ahead of a
    // bad variable or coefficient. A negative count and a NULL array keep their own codes, as they
    // are expected to be tested earlier.
    if (con && m == 0 && k > 0 && (kind == 0 || kind >= 4)) expect = -510;
    int rc;
    const char *name;
    if (con) {
      name = "OB_add_con_quadratic_struct";
      rc = OB_add_con_quadratic_struct(h, count, ip, p1, p2, qp);
    } else {
      name = "OB_add_obj_quadratic_struct";
      rc = OB_add_obj_quadratic_struct(h, count, p1, p2, qp);
    }
    check(name, rc, g ? g : expect, true, silent);
    if (rc == 0 && !con) objAdded = true;
  }

  void l2norm() {
    bool silent;
    if (m == 0 && !bad(1.0)) return;
    int g = gate(true, true, false, silent);
    if (!g && solved) g = -515;
    // nc is the number of coordinates in the norm; the terms assign a variable and a coefficient
    // to coordinates 0 to nc - 1, and b holds one constant per coordinate.
    int nc = uni(1, 3);
    int nnz = n > 0 ? uni(1, 4) : 0;
    int ci = m > 0 ? uni(0, m - 1) : 0;
    std::vector<int> coords = indexes(nnz, nc), vars = indexes(nnz, n);
    std::vector<double> coefs(nnz), b(nc);
    for (auto &c : coefs) c = unif(-1, 1);
    for (auto &c : b) c = unif(-1, 1);
    int kind = bad(0.25) ? uni(1, 5) : 0;
    int expect = kNoCheck;  // the constraint's type decides the good case
    int64_t cnt = nnz;
    const int *cp = coords.data();
    // Leaving out the constants is legal and does not alter the prediction.
    const double *bp = chance(0.3) ? nullptr : b.data();
    // The faults below write into entry 0 or pass a missing list, which needs at least one term.
    if (nnz == 0) kind = 0;
    if (kind == 1) {
      cnt = -1;
      expect = -526;
    } else if (kind == 2) {
      cp = nullptr;
      // If there are no constraints, the invalid constraint index is expected to be reported
      // before the NULL list.
      expect = m > 0 ? -517 : -510;
    } else if (kind == 3) {
      ci = badIndex(m);
      expect = -510;
    } else if (kind == 4) {
      // For nc = 2 this gives coordinate 2, 3 or 4, just past the valid 0 and 1.
      coords[0] = nc + uni(0, 2);
      expect = kNoCheck;  // -510 unless the constraint's type refuses first
    } else if (kind == 5) {
      vars[0] = badIndex(n);
      expect = kNoCheck;
    }
    // Without constraints the index ci = 0 is out of range whatever else was drawn; only a
    // negative count is expected to be noticed sooner.
    if (m == 0 && kind != 1) expect = kind ? -510 : -510;
    int rc = OB_add_con_L2norm(h, ci, nc, cnt, cp, vars.data(), coefs.data(), bp);
    check("OB_add_con_L2norm", rc, g ? g : expect, true, silent);
  }

  void objectiveCalls() {
    bool silent;
    int g = gate(false, false, false, silent);
    int fam = uni(0, 3);
    int rc = 0, expect = 0;
    const char *name = "";
    switch (fam) {
      case 0: {
        // Goals 0 and 1 are the accepted values, and 2 is the first one past them.
        int goal = !bad(0.10) ? uni(0, 1) : 2;
        if (goal == 2) expect = -529;
        name = "OB_set_obj_goal";
        rc = OB_set_obj_goal(h, goal);
        break;
      }
      case 1: {
        if (rsdAdded && !bad(1.0)) return;
        double c = !bad(0.15) ? unif(-5, 5) : badValue();
        // The prediction is taken from the drawn value itself, so the good and the bad draw share
        // one path.
        if (!isfinite(c)) expect = -529;
        name = "OB_add_obj_constant";
        rc = OB_add_obj_constant(h, c);
        // From here on addRsds avoids this model, because an objective and residuals exclude each
        // other.
        if (rc == 0) objAdded = true;
        break;
      }
      case 2: {
        name = "OB_chg_obj_constant";
        if (!solved && !bad(1.0)) return;
        // The constant can be changed only once the context has been solved; before that the call
        // is an order fault.
        if (!solved) expect = -515;
        rc = OB_chg_obj_constant(h, 1.0);
        break;
      }
      case 3: {
        name = "OB_set_obj_name";
        rc = OB_set_obj_name(h, chance(0.5) ? "obj" : "");
        break;
      }
    }
    check(name, rc, g ? g : expect, true, silent);
  }

  void changeCalls() {
    if (m == 0 && !bad(1.0)) return;
    bool silent;
    int g = gate(true, true, false, silent);
    // These calls edit a solved model, so before the first solve each is expected to be refused
    // for its order.
    int expect = solved ? 0 : -515;
    int i = m > 0 ? uni(0, m - 1) : 0, j = n > 0 ? uni(0, n - 1) : 0;
    bool badCon = bad(0.2);
    // Before a solve the order refusal would hide the bad index, so the fault is planted only when
    // it can be seen.
    if (badCon && solved) {
      i = badIndex(m);
      expect = -510;
    }
    int fam = uni(0, 2);
    const char *name = "";
    int rc = 0;
    switch (fam) {
      case 0:
        name = "OB_chg_con_linear_term";
        rc = OB_chg_con_linear_term(h, i, j, unif(-1, 1));
        if (expect == 0) expect = kNoCheck;  // only a term that exists may change
        break;
      case 1:
        name = "OB_del_con_linear_term";
        rc = OB_del_con_linear_term(h, i, j);
        // The drawn constraint and variable need not share a term, so success cannot be predicted.
        if (expect == 0) expect = kNoCheck;
        break;
      case 2:
        name = "OB_chg_con_constant";
        rc = OB_chg_con_constant(h, i, unif(-1, 1));
        if (expect == 0) expect = kNoCheck;
        break;
    }
    check(name, rc, g ? g : expect, true, silent);
  }

  // ---- residuals ----
  void addRsds() {
    if ((objAdded || m > 0) && !bad(1.0)) return;  // residuals exclude objective and rows
    bool silent;
    int g = gate(false, false, false, silent);
    // Residuals cannot be added once the context is solved.
    if (!g && solved) g = -515;
    int k = uni(0, 3);
    int expect = 0;
    if (bad(0.1)) {
      k = -1;
      expect = -526;
    }
    int rc = OB_add_rsds(h, k, nullptr);
    check("OB_add_rsds", rc, g ? g : expect, true, silent);
    if (rc == 0) {
      // Set even when k was 0: the model now counts as a residual model for the order gate
      // although r may still be 0.
      rsdAdded = true;
      if (k > 0) r += k;
    }
  }

  // ---- callbacks ----
  void addCallback() {
    bool silent;
    // In a residual model the ordinary callback form is used only at the fault rate; with scale 0
    // the residual form is the one chosen.
    bool lsq = rsdAdded && (chance(0.5) || !bad(1.0));
    int g = gate(true, !lsq && m > 0 && chance(0.5), lsq, silent);
    if (!g && solved) g = -515;
    // Allocated on the heap and listed at once: the address must not move while the library holds
    // it, and a refused registration still has to be released at the end.
    CallbackData *d = new CallbackData;
    d->nVars = n;
    d->failEvery = chance(0.1) ? uni(3, 40) : 0;
    d->nanAt = chance(0.05) ? uni(1, 20) : -1;
    cbData.push_back(d);
    int N = lsq ? r : m;
    // Upper limit of two items; the loop below may pick fewer because it passes over each
    // candidate with probability 0.4.
    int k = N > 0 ? uni(0, std::min(N, 2)) : 0;
    // distinct items
    for (int i = 0; i < N && static_cast<int>(d->items.size()) < k; i++)
      if (chance(0.6)) d->items.push_back(i);
    // Reset to the number really collected, since that is the count passed to the library.
    k = static_cast<int>(d->items.size());
    // A callback without constraints has to supply the objective, otherwise it would compute
    // nothing.
    d->evalObj = lsq ? 0 : (k == 0 ? 1 : uni(0, 1));
    int expect = 0;
    int count = k;
    const int *ip = d->items.data();
    // The bad index goes into this copy. The original list must stay intact, because the
    // evaluation routines size their output loops by it.
    std::vector<int> wrong = d->items;
    int kind = bad(0.2) ? uni(1, 4) : 0;
    if (kind == 1) {
      count = -1;
      expect = -526;
    } else if (kind == 2 && k > 0) {
      ip = nullptr;
      expect = -517;
    } else if (kind == 3 && k > 0) {
      wrong[0] = badIndex(N);
      ip = wrong.data();
      expect = lsq ? -532 : -510;
    } else if (kind == 4) {
      expect = -517;  // no routine
    } else {
      // A list fault drawn for an empty list is impossible, so the call counts as a good one
      // again.
      kind = 0;
    }
    EvalCallback *cb = nullptr;
    OB_eval_callback *fn = kind == 4 ? nullptr : evalFuncs;
    int rc;
    if (lsq) {
      rc = OB_add_lsq_eval_callback(h, count, ip, fn, &cb);
      check("OB_add_lsq_eval_callback", rc, g ? g : expect, true, silent);
    } else {
      if (!g && !d->evalObj && k == 0 && kind == 0) expect = kNoCheck;
      rc = OB_add_eval_callback(h, d->evalObj, count, ip, fn, &cb);
      check("OB_add_eval_callback", rc, g ? g : expect, true, silent);
    }
    // Only accepted callbacks enter the parallel lists; the entries for one callback have to be
    // appended together or the later index lookups would mix callbacks up.
    if (rc == 0 && cb) {
      if (d->evalObj) objAdded = true;
      // NULL d->data() is allowed only with a count of 0.
      OB_set_cb_user_params(h, cb, d);
      cbs.push_back(cb);
      cbHasGrad.push_back(0);
      cbDataFor.push_back(d);
      // The size already includes the new callback, so padding to size - 1 puts its flag at the
      // same position as the callback itself.
      cbIsLsq.resize(cbs.size() - 1, 0);
      cbIsLsq.push_back(lsq ? 1 : 0);
    }
  }
  // Holds registered callbacks only and is indexed like cbs, whereas cbData lists every allocation
  // for deletion.
  std::vector<CallbackData *> cbDataFor;

  void callbackSettings() {
    if (cbs.empty()) return;
    bool silent;
    int g = gate(true, false, false, silent);
    size_t which = uni(0, static_cast<int>(cbs.size()) - 1);
    EvalCallback *cb = cbs[which];
    CallbackData *d = cbDataFor[which];
    int fam = uni(0, 3);
    int rc = 0, expect = 0;
    const char *name = "";
    switch (fam) {
      case 0: {
        name = "OB_set_cb_grad";
        // Derivative patterns are frozen by a solve, while the other settings below may still
        // change.
        if (!g && solved) g = -515;
        if (!g && cbHasGrad[which]) expect = -515;  // once per callback
        // evalGrads writes rows of nVars entries but the dense pattern has rows of n. After
        // variables were added the two differ, so the exact routine is left out.
        bool exact = chance(0.5) && d->nVars == n;
        const bool lsq = cbIsLsq.size() > which && cbIsLsq[which];  // its items are residuals
        // The dense Jacobian code is used only when the callback lists constraints; one without
        // items or with residual items passes 0.
        int64_t nnzJ = d->items.empty() || lsq ? 0 : -2;
        if (bad(0.1) && nnzJ != 0) {
          // Negative, yet neither of the two pattern codes -1 and -2, so it has to be refused as a
          // count.
          nnzJ = -7;
          // A second pattern for the same callback is refused first, so an expected -515 is not
          // overwritten.
          if (!expect) expect = -526;
        }
        if (!g && d->nVars != n && expect == 0) expect = kNoCheck;
        // -1/-2 patterns cover every variable; the callback fills them only for nVars == n.
        rc = OB_set_cb_grad(h, cb, d->evalObj ? -1 : 0, nullptr, nnzJ, nullptr, nullptr,
                            exact && d->nVars == n ? evalGrads : nullptr);
        // Marked whatever code came back: a call that got past the entry checks uses up the
        // callback's one attempt.
        if (!g) cbHasGrad[which] = 1;
        break;
      }
      case 1: {
        name = "OB_set_cb_gradopt";
        // 0 to 5 are accepted, and 6 is the first value refused.
        int go = bad(0.2) ? 6 : uni(0, 5);
        expect = go <= 5 ? 0 : -521;
        rc = OB_set_cb_gradopt(h, cb, go);
        break;
      }
      case 2: {
        name = "OB_set_cb_relstepsize";
        int j = n > 0 ? uni(0, n - 1) : 0;
        double s = !bad(0.20) ? 1e-6 : NAN;
        expect = n == 0 ? kNoCheck : isfinite(s) ? 0 : -521;
        if (bad(0.15)) {
          // The index fault is applied last and overrides the step-size code, so with both faults
          // present -528 is expected.
          j = badIndex(n);
          expect = -528;
        }
        rc = OB_set_cb_relstepsize(h, cb, j, s);
        break;
      }
      case 3: {
        name = "OB_get_cb_jacobian_nnz";
        int64_t nnz = -1;
        rc = OB_get_cb_jacobian_nnz(h, cb, chance(0.2) ? nullptr : &nnz);
        expect = kNoCheck;
        g = 0;  // the count getters do not check the context
        break;
      }
    }
    check(name, rc, g ? g : expect, fam != 3, silent);
  }

  void otherCallbacks() {
    int fam = uni(0, 1);
    if (fam == 0) {
      // Set before registration, since newPoint reads it through the pointer passed below; 0 means
      // that the solve is never stopped this way.
      newptLeft = chance(0.3) ? uni(1, 10) : 0;
      int rc = OB_set_newpt_callback(h, chance(0.8) ? newPoint : nullptr, &newptLeft);
      check("OB_set_newpt_callback", rc, kNoCheck, false);
    } else {
      int rc = OB_set_mip_node_callback(h, nullptr, nullptr);
      check("OB_set_mip_node_callback", rc, kNoCheck, false);
    }
  }

  void compcons() {
    bool silent;
    int g = gate(true, false, false, silent);
    if (!g && solved) g = -515;
    // Pairs are (0, 1), (2, 3) and so on, so no variable appears twice; with five variables at
    // most two pairs fit.
    int k = n >= 2 ? uni(1, n / 2) : 0;
    std::vector<int> types(k, 0), a(k), b(k);
    for (int i = 0; i < k; i++) {
      a[i] = 2 * i;
      b[i] = 2 * i + 1;
    }
    int expect = compconsSet ? -515 : 0;
    if (k > 0 && bad(0.3)) {
      // Spoils the second member of the last pair, with the first index past the end or with -1.
      b[k - 1] = chance(0.5) ? n : -1;
      // On a second call the order refusal comes first, so the bad pair does not change the
      // prediction.
      if (!compconsSet) expect = -510;
    }
    if (k == 0) expect = kNoCheck;
    int rc = OB_set_compcons(h, k, types.data(), a.data(), b.data());
    // Refusals of a second call and of bad pairs do not set the error state.
    check("OB_set_compcons", rc, g ? g : expect, g != 0, silent);
    // An accepted call with no pairs leaves the mark clear, so the next one is not yet treated as
    // a repeat.
    if (rc == 0 && k > 0) compconsSet = true;
  }

  void options() {
    int rc = 0;
    // Option codes are recorded, not predicted; the point is to vary the solver settings between
    // solves. Some options appear twice with different values, which makes them more frequent.
    switch (uni(0, 12)) {
      case 0: rc = OB_set_int_param_by_name(h, "algorithm", uni(0, 5)); break;
      case 1: rc = OB_set_int_param_by_name(h, "hessopt", uni(1, 7)); break;
      case 2: rc = OB_set_int_param_by_name(h, "gradopt", uni(1, 3)); break;
      case 3: rc = OB_set_int_param_by_name(h, "mip_method", uni(0, 3)); break;
      case 4: rc = OB_set_int_param_by_name(h, "presolve", uni(0, 1)); break;
      case 5: rc = OB_set_int_param_by_name(h, "ms_enable", chance(0.2)); break;
      // Feeds a NaN or an infinity into the time limit; limits assigns 2.0 again before the next
      // solve.
      case 6: rc = OB_set_double_param_by_name(h, "maxtime_real", badValue()); break;
      case 7: rc = OB_set_int_param_by_name(h, "mip_numthreads", uni(1, 2)); break;
      case 8: rc = OB_set_int_param_by_name(h, "bar_feasible", uni(0, 3)); break;
      case 9: rc = OB_set_int_param_by_name(h, "derivcheck", uni(0, 1)); break;
      case 10: rc = OB_set_int_param_by_name(h, "hessian_no_f", uni(0, 1)); break;
      case 11: rc = OB_set_int_param_by_name(h, "ms_enable", 1); break;
      case 12: rc = OB_set_int_param_by_name(h, "mip_method", 2); break;
    }
    check("option", rc, kNoCheck, false);
  }

  void limits() {
    // Messages on, solve output short (API_FUZZ_OUTLEV raises it to look at one sequence).
    const char *level = getenv("API_FUZZ_OUTLEV");
    OB_set_int_param_by_name(h, "outlev", level ? atoi(level) : 1);
    // The small iteration, time, node and start limits keep each solve short, so that one sequence
    // stays within the alarm set in main. They are set again before each solve because options may
    // have changed them.
    OB_set_int_param_by_name(h, "maxit", 200);
    OB_set_double_param_by_name(h, "maxtime_real", 2.0);
    OB_set_double_param_by_name(h, "mip_maxtime_real", 2.0);
    OB_set_int_param_by_name(h, "mip_maxnodes", 60);
    OB_set_int_param_by_name(h, "ms_maxsolves", 3);
    OB_set_int_param_by_name(h, "numthreads", threads);
    // Drops messages of these settings, which would otherwise be credited to the next checked
    // call.
    log.clear();
  }

  void solve() {
    limits();
    const char *stop = getenv("API_FUZZ_STOP_AT");  // a debugger's breakpoint before one solve
    // Compares with the step number printed in findings, so a reported step can be given back
    // unchanged.
    if (stop && atoi(stop) == step) {
      stopHere(h);
      OB_write_mps_file(h, "api_fuzz_model.mps");  // the model at that solve, for a fresh replay
      OB_save_param_file(h, "api_fuzz_model.opt");
    }
    bool silent;
    int g = gate(false, false, false, silent);
    int rc = OB_solve(h);
    // The result is judged here and not through check, because a solve may legitimately end in
    // many codes.
    solves++;
    solveCodes[rc]++;
    if (verbose) printf("  [%d] OB_solve -> %d\n", step, rc);
    // In the error state the code is predictable, so anything but -515 is a finding.
    if (g && rc != g) finding("OB_solve", "got " + std::to_string(rc) + " in the error state");
    // An internal error counts as a finding whatever state the model was in.
    if (rc == -600) {
      finding("OB_solve", "internal error -600");
      if (verbose) printf("%s", log.c_str());
    }
    log.clear();
    // Any outcome except an order refusal counts as solved, even one stopped by a limit or a
    // failed evaluation; structure calls are then expected to be refused.
    if (!g && varsAdded && rc != -515) solved = true;
    if (rc == -515 && !silent) err = true;
    if (!g && rc != -515 && !err) solved = true;
    // A failure at the model checks puts the context into the error state.
    double obj;
    // The solve code alone does not show whether the context was left in the error state, so a
    // reading call is used as a probe.
    if (OB_get_obj_value(h, &obj) == -515) err = true;
    log.clear();
  }

  void results() {
    // The multiplier array has room for the constraints followed by the variables, plus a spare
    // entry that keeps the pointer valid for an empty model.
    std::vector<double> x(n + 1), lam(m + n + 1);
    int status = 0;
    double obj = 0;
    int rc = OB_get_solution(h, &status, &obj, chance(0.8) ? x.data() : nullptr,
                             chance(0.8) ? lam.data() : nullptr);
    check("OB_get_solution", rc, kNoCheck, false);
    int64_t nnz = -1;
    rc = OB_get_jacobian_nnz(h, &nnz);
    // The one prediction in this method: in the error state even this count is refused, and
    // silently.
    check("OB_get_jacobian_nnz", rc, err ? -515 : kNoCheck, false, err);
    // The range test comes before the allocation, so a wild count cannot become an enormous or
    // negative vector size. The same two-step pattern of count, then values, follows for the other
    // matrices.
    if (rc == 0 && nnz >= 0 && nnz < 100000) {
      std::vector<int> ci(nnz + 1), vi(nnz + 1);
      std::vector<double> jv(nnz + 1);
      rc = OB_get_jacobian_values(h, ci.data(), vi.data(), jv.data());
      check("OB_get_jacobian_values", rc, kNoCheck, false);
      // Each entry must name an existing constraint and variable; the first bad entry is reported
      // and the rest skipped, so one fault gives one finding.
      for (int64_t e = 0; e < nnz && rc == 0; e++)
        if (ci[e] < 0 || ci[e] >= m || vi[e] < 0 || vi[e] >= n) {
          finding("OB_get_jacobian_values", "entry outside the model");
          break;
        }
    }
    rc = OB_get_hessian_nnz(h, &nnz);
    check("OB_get_hessian_nnz", rc, kNoCheck, false);
    if (rc == 0 && nnz >= 0 && nnz < 100000) {
      std::vector<int> a(nnz + 1), b(nnz + 1);
      std::vector<double> v(nnz + 1);
      rc = OB_get_hessian_values(h, a.data(), b.data(), v.data());
      check("OB_get_hessian_values", rc, kNoCheck, false);
    }
    rc = OB_get_rsd_jacobian_nnz(h, &nnz);
    check("OB_get_rsd_jacobian_nnz", rc, kNoCheck, false);
    if (rc == 0 && nnz >= 0 && nnz < 100000) {
      std::vector<int> a(nnz + 1), b(nnz + 1);
      std::vector<double> v(nnz + 1);
      rc = OB_get_rsd_jacobian_values(h, a.data(), b.data(), v.data());
      check("OB_get_rsd_jacobian_values", rc, kNoCheck, false);
    }
    int on = -1;
    rc = OB_get_objgrad_nnz(h, &on);
    check("OB_get_objgrad_nnz", rc, kNoCheck, false);
    // A gradient has at most one entry per variable, so a larger count is not trusted as a buffer
    // size.
    if (rc == 0 && on >= 0 && on <= n) {
      std::vector<int> a(on + 1);
      std::vector<double> v(on + 1);
      rc = OB_get_objgrad_values(h, a.data(), v.data());
      check("OB_get_objgrad_values", rc, kNoCheck, false);
    }
    if (m > 0) {
      int cnt = -1;
      int i = !bad(0.20) ? uni(0, m - 1) : badIndex(m);
      rc = OB_get_jacobian_nnz_one(h, i, &cnt);
      check("OB_get_jacobian_nnz_one", rc, kNoCheck, false);
      // A generous ceiling for one row that still limits the allocation if the count is wrong; for
      // three variables it is 112.
      if (rc == 0 && cnt >= 0 && cnt <= n * 4 + 100) {
        std::vector<int> a(cnt + 1);
        std::vector<double> v(cnt + 1);
        rc = OB_get_jacobian_values_one(h, i, a.data(), v.data());
        check("OB_get_jacobian_values_one", rc, kNoCheck, false);
      }
    }
    std::vector<int> bi(n + 1), ii(n + 1);
    // Sized for both families because the constraint violations below reuse it.
    std::vector<double> vv(n + m + 1);
    rc = OB_get_var_viols_all(h, bi.data(), chance(0.5) ? ii.data() : nullptr, vv.data());
    check("OB_get_var_viols_all", rc, kNoCheck, false);
    // Asked only when constraints were added, which avoids an order refusal that would block the
    // rest of the sequence.
    if (consAdded) {
      std::vector<int> cb(m + 1);
      rc = OB_get_con_viols_all(h, chance(0.5) ? cb.data() : nullptr, vv.data());
      check("OB_get_con_viols_all", rc, kNoCheck, false);
    }
    std::vector<double> inc(n + 1);
    rc = OB_get_mip_incumbent_x(h, inc.data());
    check("OB_get_mip_incumbent_x", rc, kNoCheck, false);
    int comp, idx, code;
    double viol;
    rc = OB_get_presolve_error(h, &comp, &idx, &code, &viol);
    check("OB_get_presolve_error", rc, kNoCheck, false);
    int it;
    double t;
    // These getters are called only to exercise them in the current state; their codes and values
    // are not looked at.
    OB_get_number_iters(h, &it);
    OB_get_mip_number_nodes(h, &it);
    OB_get_mip_rel_gap(h, &t);
    OB_get_rel_feas_error(h, &t);
    OB_get_solve_time_real(h, &t);
    // The call-order guard of a reading call made too early records an error too.
    if (OB_get_obj_value(h, &t) == -515) err = true;
    log.clear();
  }

  // Calls on a NULL handle and on a record that is not a context.
  void badHandles() {
    std::string before = log;
    int rc = OB_add_vars(nullptr, 1, nullptr);
    // Marked silent because there is no valid context behind the call, so nothing may appear in
    // the log of h.
    check("OB_add_vars(NULL)", rc, -516, false, true);
    static unsigned char notAContext[4096];
    // Zeroed on each visit, so the result does not depend on what an earlier call may have left
    // there.
    memset(notAContext, 0, sizeof notAContext);
    rc = OB_set_var_lobnd(reinterpret_cast<OB_context *>(notAContext), 0, 1.0);
    check("OB_set_var_lobnd(bad magic)", rc, -516, false, true);
    double v;
    rc = OB_get_var_primal_value(nullptr, 0, &v);
    check("OB_get_var_primal_value(NULL)", rc, -516, false, true);
  }


  // ---- huge counts: refused as out of memory, the context stays usable ----
  void hugeCounts() {
    bool silent;
    int g = gate(false, false, false, silent);
    int which = uni(0, 2);
    // Near INT_MAX the sum with the present count no longer fits in an int: five existing
    // variables plus INT_MAX would overflow, so the size test has to allow for that.
    int k = chance(0.5) ? INT_MAX : INT_MAX - uni(0, 3);
    // Only where the family was added already: the added-flag of a failed add is not followed.
    if ((which == 0 && !varsAdded) || (which == 1 && !consAdded) || (which == 2 && !rsdAdded))
      return;
    if (getenv("API_FUZZ_NO_HUGE")) return;  // to tell whether a refused huge count matters
    int rc;
    const char *name;
    if (which == 0) {
      name = "OB_add_vars(huge)";
      rc = OB_add_vars(h, k, nullptr);
    } else if (which == 1) {
      name = "OB_add_cons(huge)";
      rc = OB_add_cons(h, k, nullptr);
    } else {
      name = "OB_add_rsds(huge)";
      // Unlike the other two adds here, adding residuals is refused after a solve, and that
      // refusal comes before the memory test.
      if (!g && solved) g = -515;
      rc = OB_add_rsds(h, k, nullptr);
    }
    // -503 is a refusal with a message, but the context must remain usable, so the shadow enters
    // the error state only when the gate predicted a refusal.
    check(name, rc, g ? g : -503, g != 0, silent);
    if (!g && rc == -503) log.clear();
  }

  // ---- the _all and single forms ----
  void allForms() {
    bool silent;
    int fam = uni(0, 7);
    // Families 4 and 5 work on constraints and the rest on variables; the flag also selects the
    // count used for the NULL prediction.
    bool needC = fam >= 4 && fam <= 5;
    // The _all forms test the call order before the plural form tests the error state.
    int g = gate(!needC, needC, false, silent);
    // Families differ in whether the _all form tests the error state before the call order.
    if (silent && (needC ? !consAdded : !varsAdded)) anyMessage = true;
    // Long enough for either family, so one pair of arrays serves all of them.
    std::vector<double> dv(std::max(n, m) + 1, 0.0);
    std::vector<int> iv(std::max(n, m) + 1, 0);
    for (int j = 0; j < n; j++) dv[j] = unif(-8, -1);
    bool nul = bad(0.15);
    // A NULL array is a fault only if there is something to read or write; for an empty family the
    // call is expected to succeed.
    int expect = nul && (needC ? m : n) > 0 ? -517 : 0;
    const char *name = "";
    int rc = 0;
    bool model = true;
    switch (fam) {
      case 0: name = "OB_set_var_lobnds_all"; rc = OB_set_var_lobnds_all(h, nul ? nullptr : dv.data()); break;
      case 1: name = "OB_set_var_types_all"; rc = OB_set_var_types_all(h, nul ? nullptr : iv.data()); break;
      case 2:
        name = "OB_get_var_upbnds_all"; model = false;
        rc = OB_get_var_upbnds_all(h, nul ? nullptr : dv.data());
        break;
      case 3:
        name = "OB_get_var_primal_values_all"; model = false;
        rc = OB_get_var_primal_values_all(h, nul ? nullptr : dv.data());
        break;
      case 4:
        name = "OB_set_con_upbnds_all";
        for (int i = 0; i < m; i++) dv[i] = unif(1, 9);
        rc = OB_set_con_upbnds_all(h, nul ? nullptr : dv.data());
        break;
      case 5:
        name = "OB_get_con_dual_values_all"; model = false;
        rc = OB_get_con_dual_values_all(h, nul ? nullptr : dv.data());
        break;
      case 6: {
        name = "OB_set_var_names_all";
        std::vector<std::string> names(n);
        std::vector<const char *> ptrs(n);
        for (int j = 0; j < n; j++) {
          // The name length varies from 2 to 42 characters, and the "%s" ending shows whether
          // stored names are ever used as format text.
          names[j] = std::string(uni(0, 40), 'a' + j % 26) + "%s";
          ptrs[j] = names[j].c_str();
        }
        if (n > 0 && bad(0.1)) {
          ptrs[uni(0, n - 1)] = nullptr;
          expect = -517;
        }
        rc = OB_set_var_names_all(h, nul ? nullptr : ptrs.data());
        // From here on the name getters have stored names to read, which changes what they are
        // expected to do with a bad index.
        if (rc == 0) namesSet = true;
        break;
      }
      case 7: {
        name = "OB_get_var_names_all"; model = false;
        // Half the draws use sizes from -2 to 8, covering negative, zero and too short buffers.
        int bufSize = chance(0.5) ? 64 : uni(-2, 8);
        // Each vector has exactly the announced size, so a write past it can be seen by the
        // sanitizer build.
        std::vector<std::vector<char>> bufs(n, std::vector<char>(bufSize > 0 ? bufSize : 1));
        std::vector<char *> ptrs(n);
        for (int j = 0; j < n; j++) ptrs[j] = bufs[j].data();
        rc = OB_get_var_names_all(h, bufSize, nul ? nullptr : ptrs.data());
        if (!nul && expect == 0) expect = kNoCheck;  // depends on the stored names
        // Whatever the length of the stored name, its terminator must lie inside the buffer; this
        // is tested only when names are known to be set and the call succeeded.
        for (int j = 0; j < n && rc == 0 && bufSize > 0; j++)
          if (memchr(bufs[j].data(), 0, bufs[j].size()) == nullptr && namesSet)
            finding(name, "name not terminated inside its buffer");
        break;
      }
    }
    // Readers are not model calls for check, so an order refusal has to be copied into the shadow
    // here.
    if (!model && g == -515 && !silent) err = true;
    check(name, rc, g ? g : expect, model, silent);
  }
  // Raised by the all-names setter; allForms and varGetters read it.
  bool namesSet = false;

  // ---- explicit derivative patterns of callbacks ----
  void callbackPatterns() {
    if (cbs.empty()) return;
    bool silent;
    int g = gate(true, false, false, silent);
    if (!g && solved) g = -515;
    size_t which = uni(0, static_cast<int>(cbs.size()) - 1);
    EvalCallback *cb = cbs[which];
    CallbackData *d = cbDataFor[which];
    int fam = uni(0, 2);
    int expect = 0;
    int rc = 0;
    const char *name = "";
    if (fam == 0) {
      name = "OB_set_cb_grad";
      // A callback takes one gradient pattern, whether this method or callbackSettings supplied
      // it, so both share the same mark.
      if (cbHasGrad[which]) expect = -515;
      int nv = d->evalObj && n > 0 ? uni(1, n) : 0;
      std::vector<int> gv(nv);
      // Lists the first nv variables in ascending order, so a pattern without a planted fault has
      // no duplicates.
      for (int i = 0; i < nv; i++) gv[i] = i;
      const bool lsq = cbIsLsq.size() > which && cbIsLsq[which];  // its items are residuals
      int64_t nj = d->items.empty() || n == 0 || lsq
                       ? 0
                       : uni(1, static_cast<int>(d->items.size()) * n);
      std::vector<int> jc(nj), jv(nj);
      for (int64_t e = 0; e < nj; e++) {
        // Walks the item-by-variable grid row by row: with n = 3, entry 4 belongs to the second
        // item and variable 1. The count never exceeds items times n, so the lookup stays inside
        // the list.
        jc[e] = d->items[e / n];
        jv[e] = static_cast<int>(e % n);
      }
      int kind = bad(0.4) ? uni(1, 5) : 0;
      const int *gp = gv.data(), *cp = jc.data(), *vp = jv.data();
      if (kind == 1 && nv > 0) {
        gv[0] = badIndex(n);
        // The guards on expect keep an already predicted -515 in place, because the repeated call
        // is refused before its arguments are examined.
        if (!expect) expect = -528;
      } else if (kind == 2 && nj > 0) {
        jc[0] = badIndex(m);
        if (!expect) expect = -510;
      } else if (kind == 3 && nj > 0) {
        jv[nj - 1] = badIndex(n);
        if (!expect) expect = -528;
      } else if (kind == 4 && nj > 1) {
        jc[1] = jc[0];
        jv[1] = jv[0];
        if (!expect) expect = -528;  // the same entry twice
      } else if (kind == 5 && nj > 0) {
        cp = nullptr;
        if (!expect) expect = -517;
      } else {
        kind = 0;
      }
      if (kind == 4 && expect == -528) expect = kNoCheck;  // which index is named is its own
      rc = OB_set_cb_grad(h, cb, nv, gp, nj, cp, vp, nullptr);
      if (!g) cbHasGrad[which] = 1;  // set by a call past the entry steps, also a failed one
    } else if (fam == 1) {
      name = "OB_set_cb_hess";
      // Callbacks may have been registered since the last visit, so the marks are extended with
      // zeros before they are read.
      if (hessSet.size() <= which) hessSet.resize(cbs.size(), 0);
      if (hessSet[which]) expect = -515;
      // An upper triangle with diagonal has n * (n + 1) / 2 places, 10 for n = 4; larger models
      // are cut at 12.
      int64_t nh = n > 0 ? uni(1, std::min(n * (n + 1) / 2, 12)) : 0;
      std::vector<int> a(nh), b(nh);
      int64_t e = 0;
      // Fills the triangle row by row, for n = 3 starting (0,0), (0,1), (0,2), (1,1), so entries
      // are distinct with the row not above the column.
      for (int i = 0; i < n && e < nh; i++)
        for (int j = i; j < n && e < nh; j++, e++) {
          a[e] = i;
          b[e] = j;
        }
      int kind = bad(0.4) ? uni(1, 4) : 0;
      if (kind == 1 && nh > 0) {
        b[0] = badIndex(n);
        if (!expect) expect = kNoCheck;
      } else if (kind == 2 && nh > 0 && n > 1) {
        a[0] = 1;
        b[0] = 0;  // lower triangle
        if (!expect) expect = kNoCheck;
      } else if (kind == 3 && nh > 1) {
        a[1] = a[0];
        b[1] = b[0];
        if (!expect) expect = kNoCheck;
      } else if (kind == 4) {
        // Changes the count argument alone; the two lists keep their earlier size.
        nh = -uni(4, 9);
        if (!expect) expect = -526;
      }
      rc = OB_set_cb_hess(h, cb, nh, a.data(), b.data(), nullptr);
      // As with gradients, an attempt past the entry checks uses up the callback's one Hessian
      // pattern even if it failed.
      if (!g) hessSet[which] = 1;
      if (!expect && kind == 0) expect = kNoCheck;
    } else {
      name = "OB_set_cb_rsd_jac";
      // The pattern needs a residual model, and the gate call above did not ask for one.
      if (!g && !rsdAdded) g = -515;
      if (rsdJacSet.size() <= which) rsdJacSet.resize(cbs.size(), 0);
      if (rsdJacSet[which]) expect = -515;
      int64_t nj = d->items.empty() || n == 0 || d->evalObj ? 0 : uni(1, static_cast<int>(d->items.size()) * n);
      std::vector<int> jr(nj), jv(nj);
      for (int64_t e2 = 0; e2 < nj; e2++) {
        jr[e2] = d->items[e2 / n];
        jv[e2] = static_cast<int>(e2 % n);
      }
      if (nj > 0 && bad(0.3)) {
        jr[0] = badIndex(r);
        if (!expect) expect = -532;
      }
      rc = OB_set_cb_rsd_jac(h, cb, nj, jr.data(), jv.data(), nullptr);
      if (!g) rsdJacSet[which] = 1;
      if (!expect && (nj == 0 || d->evalObj)) expect = kNoCheck;
      // A residual Jacobian on a callback that is not a residual callback has no prediction; the
      // good case and the index fault are judged for residual callbacks.
      if (d->evalObj || cbIsLsq.size() <= which || !cbIsLsq[which]) expect = g ? expect : kNoCheck;
    }
    check(name, rc, g ? g : expect, true, silent);
  }
  // Indexed like cbs. The first two may be shorter and are extended just before use, while cbIsLsq
  // is kept at full length by addCallback.
  std::vector<int> hessSet, rsdJacSet, cbIsLsq;

  // ---- bulk loaders on a fresh context ----
  void bulkLoad() {
    // Uses a separate context, so neither the shadow nor the error state of h is touched.
    OB_context *b = nullptr;
    if (OB_new(&b) != 0) return;
    // The library writes messages through a pointer to this string, so it has to live until the
    // context is freed at the end of the method.
    std::string blog;
    OB_set_puts_callback(b, captureLog, &blog);
    OB_set_int_param_by_name(b, "outlev", 1);
    OB_set_double_param_by_name(b, "maxtime_real", 2.0);
    int bn = uni(0, 6), bm = uni(0, 4);
    std::vector<double> c(bn + 1), lo(bn + 1), up(bn + 1), clo(bm + 1), cup(bm + 1);
    for (int j = 0; j < bn; j++) {
      c[j] = unif(-1, 1);
      lo[j] = unif(-5, 0);
      up[j] = unif(0, 5);
    }
    for (int i = 0; i < bm; i++) {
      clo[i] = -10;
      cup[i] = 10;
    }
    // At most one entry per constraint and variable, and zero if either count is zero, which also
    // keeps the division by bn below from running with bn = 0.
    int64_t nnz = bn && bm ? uni(0, bn * bm) : 0;
    std::vector<int> ji(nnz + 1), jv(nnz + 1);
    std::vector<double> jc(nnz + 1);
    for (int64_t e = 0; e < nnz; e++) {
      // Entries run row by row: with bn = 4, entry 5 is constraint 1, variable 1, so no pair
      // repeats.
      ji[e] = static_cast<int>(e / bn);
      jv[e] = static_cast<int>(e % bn);
      jc[e] = unif(-2, 2);
    }
    int kind = bad(0.4) ? uni(1, 6) : 0;
    int expect = 0;
    int nArg = bn, mArg = bm;
    const int *jip = ji.data();
    if (kind == 1) {
      // Several later tests could refuse a negative size, so the code is not predicted.
      nArg = -1;
      expect = kNoCheck;
    } else if (kind == 2 && nnz > 0) {
      jv[0] = badIndex(bn);
      expect = -528;
    } else if (kind == 3 && nnz > 0) {
      ji[0] = badIndex(bm);
      expect = -510;
    } else if (kind == 4 && nnz > 0) {
      jip = nullptr;
      expect = -517;
    } else if (kind == 5 && bn > 0) {
      lo[0] = NAN;
      expect = -514;
    } else if (kind == 6 && nnz > 0) {
      jc[0] = INFINITY;
      expect = -507;
    }
    int rc;
    const char *name;
    if (chance(0.5)) {
      name = "OB_load_lp";
      rc = OB_load_lp(b, nArg, c.data(), lo.data(), up.data(), mArg, clo.data(), cup.data(), nnz,
                      jip, jv.data(), jc.data());
    } else {
      name = "OB_load_qp";
      int64_t nh = bn;
      std::vector<int> h1(nh + 1), h2(nh + 1);
      std::vector<double> hv(nh + 1);
      for (int j = 0; j < bn; j++) {
        // A diagonal matrix with positive values, which makes the quadratic objective convex.
        h1[j] = h2[j] = j;
        hv[j] = unif(0.1, 1);
      }
      // Planted only when no other fault was chosen, so that the expected code stays unique.
      if (bn > 0 && kind == 0 && bad(0.3)) {
        h2[0] = bn;
        expect = -528;
      }
      rc = OB_load_qp(b, nArg, c.data(), lo.data(), up.data(), mArg, clo.data(), cup.data(), nnz,
                      jip, jv.data(), jc.data(), nh, h1.data(), h2.data(), hv.data());
    }
    // check is not used because it reads the log and moves the shadow of h; the comparison is made
    // directly.
    calls++;
    if (expect != kNoCheck && rc != expect)
      finding(name, "got " + std::to_string(rc) + " expected " + std::to_string(expect));
    if (rc == 0 && chance(0.7)) {
      OB_set_int_param_by_name(b, "maxit", 100);
      int src = OB_solve(b);
      solves++;
      if (src == -600) finding(name, "solve -600");
      std::vector<double> x(bn + 1), l(bn + bm + 1);
      int st;
      double obj;
      OB_get_solution(b, &st, &obj, x.data(), l.data());
      // Repeats a load with unspoiled sizes on a context that already holds a model; it must be
      // refused with -515.
      rc = OB_load_lp(b, bn, c.data(), lo.data(), up.data(), bm, clo.data(), cup.data(), nnz,
                      ji.data(), jv.data(), jc.data());
      if (rc != -515) finding("OB_load_lp again", "got " + std::to_string(rc));
    }
    OB_free(&b);
  }

  // ---- deletions and changes of existing structure after a solve ----
  void changeExisting() {
    // Without a recorded constraint term there is nothing to aim at, so the step is passed over.
    if (conTerms.empty()) return;
    bool silent;
    int g = gate(true, true, false, silent);
    // The pair was once accepted but may have been deleted since, as deletions do not shorten the
    // list.
    auto t = conTerms[uni(0, static_cast<int>(conTerms.size()) - 1)];
    int expect = solved ? 0 : -515;
    int fam = uni(0, 3);
    int rc;
    const char *name;
    if (fam == 0) {
      name = "OB_chg_con_linear_term";
      rc = OB_chg_con_linear_term(h, t.first, t.second, unif(-2, 2));
    } else if (fam == 1) {
      name = "OB_chg_con_linear_struct_one";
      int vars[2] = {t.second, t.second};
      double coefs[2] = {1.0, 2.0};
      int64_t cnt = chance(0.5) ? 1 : 2;
      if (cnt == 2 && expect == 0) expect = kNoCheck;  // the same term twice
      rc = OB_chg_con_linear_struct_one(h, cnt, t.first, vars, coefs);
    } else if (fam == 2) {
      name = "OB_del_con_linear_term";
      rc = OB_del_con_linear_term(h, t.first, t.second);
      if (expect == 0) expect = kNoCheck;  // deleted before
    } else {
      name = "OB_del_obj_linear_term";
      rc = OB_del_obj_linear_term(h, t.second);
      // The variable was taken from a constraint term, so the objective need not contain it.
      if (expect == 0) expect = kNoCheck;
    }
    check(name, rc, g ? g : expect, true, silent);
  }
  // Pairs of constraint and variable index, appended by linearStruct and bigModel after an
  // accepted or attempted load.
  std::vector<std::pair<int, int>> conTerms;

  void misc() {
    bool silent;
    int fam = uni(0, 6);
    int rc = 0, expect = 0;
    const char *name = "";
    bool model = true;
    int g = 0;
    switch (fam) {
      case 0: {
        if (solved && !bad(1.0)) return;
        g = gate(false, false, false, silent);
        // Good values are 0 and 1; -1 and 200 lie on either side of the accepted range 0 to 127.
        int p = !bad(0.20) ? uni(0, 1) : (chance(0.5) ? -1 : 200);
        if (p < 0 || p > 127) expect = -529;
        // Placed after the value test so that it wins: a solved context refuses the call before
        // looking at the value.
        if (solved) expect = -515;
        name = "OB_set_obj_property";
        rc = OB_set_obj_property(h, p);
        break;
      }
      case 1: {
        g = gate(false, false, false, silent);
        double f = !bad(0.20) ? unif(0.1, 10) : badValue();
        if (!isfinite(f)) expect = -529;
        name = "OB_set_obj_scaling";
        rc = OB_set_obj_scaling(h, f);
        break;
      }
      case 2: {
        if ((!rsdAdded || solved) && !bad(1.0)) return;
        g = gate(false, false, true, silent);
        int k = r > 0 ? uni(1, r) : 0;
        std::vector<int> idx = indexes(k, r);
        std::vector<double> v(k, 0.5);
        // The two faults are alternatives, so at most one of the codes -532 and -531 applies.
        if (k > 0 && bad(0.2)) {
          idx[0] = badIndex(r);
          expect = -532;
        } else if (k > 0 && bad(0.2)) {
          v[k - 1] = NAN;
          expect = -531;
        }
        name = "OB_add_rsd_constants";
        rc = OB_add_rsd_constants(h, k, idx.data(), v.data());
        break;
      }
      case 3: {
        g = gate(false, false, true, silent);
        model = false;
        int k = r > 0 ? uni(1, r) : 0;
        std::vector<int> idx = indexes(k, r);
        std::vector<double> v(k + 1);
        if (k > 0 && bad(0.3)) {
          idx[0] = badIndex(r);
          expect = -532;
        }
        name = "OB_get_rsd_values";
        rc = OB_get_rsd_values(h, k, idx.data(), v.data());
        // Recorded here because this reading call is not passed to check as a model call.
        if (g == -515 && !silent) err = true;
        break;
      }
      case 4: {
        if (solved && !bad(1.0)) return;
        g = gate(false, true, false, silent);
        int k = m > 0 ? uni(1, m) : 0;
        std::vector<int> idx = indexes(k, m), v(k, 0);
        if (k > 0 && bad(0.3)) {
          // The two values next to the accepted range 0 to 127.
          v[0] = chance(0.5) ? -1 : 128;
          expect = -507;
        }
        // The order refusal after a solve replaces the property code chosen above.
        if (solved) expect = -515;
        name = "OB_set_con_properties";
        rc = OB_set_con_properties(h, k, idx.data(), v.data());
        break;
      }
      case 5: {
        model = false;
        char buf[32];
        // At most 30, so the terminator looked for at buf[len] stays inside the 32 bytes.
        int len = uni(-2, 30);
        memset(buf, 'q', sizeof buf);
        rc = OB_get_release(len, buf);
        name = "OB_get_release";
        expect = len <= 0 ? -521 : 0;
        // The buffer was filled with 'q', so a zero at this place must have been written by the
        // call.
        if (len > 0 && buf[len] != 0) finding(name, "not terminated at length");
        silent = true;  // refused without a message
        g = 0;
        break;
      }
      case 6: {
        g = gate(true, false, false, silent);
        int k = n > 0 ? uni(1, n) : 0;
        std::vector<int> idx = indexes(k, n);
        std::vector<double> v(k, 1.0);
        if (k > 0 && bad(0.3)) {
          idx[k - 1] = badIndex(n);
          expect = -528;
        }
        name = "OB_set_mip_var_primal_init_values";
        rc = OB_set_mip_var_primal_init_values(h, k, idx.data(), v.data());
        break;
      }
    }
    check(name, rc, g ? g : expect, model, silent);
  }

  void bigModel() {
    // A larger dense-ish LP or QP on the current context.
    bool silent;
    int g = gate(false, false, false, silent);
    // Building a large model makes no sense in the error state, where each call would be refused.
    if (g) return;
    int k = uni(20, 120);
    // The first new index; the terms and bounds below apply to the new variables and leave earlier
    // ones alone.
    int n0 = n;
    int rc = OB_add_vars(h, k, nullptr);
    check("OB_add_vars(big)", rc, 0, true);
    // The counts are raised only after success, so leaving here keeps the shadow in step with the
    // library.
    if (rc) return;
    varsAdded = true;
    n += k;
    int mc = uni(1, 40);
    int m0 = m;
    rc = OB_add_cons(h, mc, nullptr);
    check("OB_add_cons(big)", rc, 0, true);
    if (rc) return;
    consAdded = true;
    m += mc;
    // Each new constraint and variable pair is taken with probability 0.2, so the largest block of
    // 40 by 120 has about 960 terms.
    std::vector<int> ci, vi;
    std::vector<double> cf;
    for (int i = m0; i < m; i++)
      for (int j = n0; j < n; j++)
        if (chance(0.2)) {
          ci.push_back(i);
          vi.push_back(j);
          cf.push_back(unif(-1, 1));
        }
    rc = OB_add_con_linear_struct(h, static_cast<int64_t>(ci.size()), ci.data(), vi.data(),
                                  cf.data());
    check("OB_add_con_linear_struct(big)", rc, 0, true);
    // At most 50 terms are remembered, so that later changes are not drawn almost entirely from
    // this one block.
    for (size_t e = 0; e < ci.size() && e < 50; e++) conTerms.push_back({ci[e], vi[e]});
    std::vector<int> idx(k);
    std::vector<double> lo(k), up(k);
    for (int j = 0; j < k; j++) {
      idx[j] = n0 + j;
      lo[j] = -1;
      up[j] = 1;
    }
    // Bounds of -1 and 1 keep the new variables from making the model unbounded.
    OB_set_var_lobnds(h, k, idx.data(), lo.data());
    OB_set_var_upbnds(h, k, idx.data(), up.data());
    log.clear();
  }

  int run() {
    currentSeed = static_cast<int>(seed);
    int rc = OB_new(&h);
    if (rc != 0) {
      finding("OB_new", "failed");
      return findings;
    }
    // Installed before the first options are set, so that their messages are captured too.
    OB_set_puts_callback(h, captureLog, &log);
    limits();
    int steps = uni(5, 90);
    // Two of the seven scales are 0, so about two sequences in seven contain no deliberate fault
    // and reach deep into solving and reading.
    const double scales[] = {0.0, 0.0, 0.01, 0.03, 0.1, 0.3, 1.0};
    faultScale = scales[uni(0, 6)];
    // The scale has already been drawn when the override is read, so the override itself does not
    // shift the random stream.
    if (getenv("API_FUZZ_SCALE")) faultScale = atof(getenv("API_FUZZ_SCALE"));
    threads = chance(0.1) ? 2 : 1;
    // Most sequences build a usable model first.
    if (chance(0.8)) {
      // Uses the step field as its counter, so findings in the opening calls carry step 0 or 1 and
      // the main loop goes on from 2.
      for (step = 0; step < 2; step++) addVars();
      if (chance(0.6)) addCons();
    }
    for (step = 2; step < steps; step++) {
      // Operations are weighted by the width of their range in the chain below: varSetter holds 14
      // of the 114 values, hugeCounts only one.
      int op = uni(0, 113);
      // Calls in the wrong order or state are faults too: made only at the sequence's rate.
      const bool needV = (op >= 8 && op < 33) || (op >= 49 && op < 74) || (op >= 76 && op < 87) ||
                         (op >= 93 && op < 98) || (op >= 99 && op < 101);
      // These ranges repeat the borders of the dispatch chain; if an operation is added or a range
      // is widened, both places must change together.
      const bool needC = (op >= 38 && op < 49) || (op >= 65 && op < 67) || (op >= 71 && op < 74);
      const bool frozen = (op >= 60 && op < 67) || (op >= 74 && op < 80) || op == 85 ||
                          (op >= 96 && op < 98);
      const bool afterSolve = (op >= 71 && op < 74) || (op >= 99 && op < 101);
      // An operation that lacks its variables is replaced by adding some, which moves the sequence
      // forward instead of wasting the step.
      if (needV && !varsAdded && !bad(1.0)) op = 0;
      else if (needC && !consAdded && !bad(1.0)) op = 33;
      else if ((frozen && solved) || (afterSolve && !solved)) {
        // The step number is used up even when the call is skipped.
        if (!bad(1.0)) continue;
      }
      if (op < 8) addVars();
      else if (op < 22) varSetter();
      else if (op < 28) varSingles();
      else if (op < 33) varGetters();
      else if (op < 38) addCons();
      else if (op < 46) conSetter();
      else if (op < 49) conGetters();
      else if (op < 60) linearStruct();
      else if (op < 65) quadraticStruct();
      else if (op < 67) l2norm();
      else if (op < 71) objectiveCalls();
      else if (op < 74) changeCalls();
      else if (op < 76) addRsds();
      else if (op < 80) addCallback();
      else if (op < 84) callbackSettings();
      else if (op < 85) otherCallbacks();
      else if (op < 86) compcons();
      else if (op < 89) options();
      else if (op < 92) badHandles();
      else if (op < 93) hugeCounts();
      else if (op < 96) allForms();
      else if (op < 98) callbackPatterns();
      else if (op < 99) bulkLoad();
      else if (op < 101) changeExisting();
      else if (op < 104) misc();
      else if (op < 105) bigModel();
      else if (op < 112) {
        solve();
        results();
      } else {
        // Reads without solving first, which also covers getters on a context that was never
        // solved or was changed since.
        results();
      }
    }
    // The other half is freed in whatever state the steps left it, so OB_free is not tested only
    // right after a solve.
    if (chance(0.5)) {
      solve();
      results();
    }
    rc = OB_free(&h);
    // OB_free takes the address of the handle and has to clear it; the second call below relies on
    // that and must see a null handle.
    if (rc != 0 || h != nullptr) finding("OB_free", "failed");
    rc = OB_free(&h);
    if (rc != -516) finding("OB_free twice", "got " + std::to_string(rc));
    // Deleted after the context is freed, because the library holds these pointers as user data
    // until then.
    for (CallbackData *d : cbData) delete d;
    return findings;
  }
};

// Called by the sanitizer runtime when it stops the process, so its report can be matched to a
// seed and replayed.
void onDeath() {
  char buf[96];
  int len = snprintf(buf, sizeof buf, "DIED in seed %d\n", static_cast<int>(currentSeed));
  (void)!write(2, buf, len);
}

}  // namespace

// Present in the sanitizer runtime only: names the sequence of a sanitizer report.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

int main(int argc, char **argv) {
  const unsigned first = argc > 1 ? static_cast<unsigned>(strtoul(argv[1], nullptr, 10)) : 1;
  const unsigned count = argc > 2 ? static_cast<unsigned>(strtoul(argv[2], nullptr, 10)) : 100;
  // The flag is recognised as the third argument only, so seed and count must be given with it.
  const bool verbose = argc > 3 && strcmp(argv[3], "-v") == 0;
  signal(SIGALRM, onAlarm);
  // Line buffering gets each finding out as soon as it is printed, so it survives the _exit in
  // onAlarm or a crash.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // The symbol is weak, so its address is null in a build without the sanitizer runtime; calling
  // it untested would crash there.
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(onDeath);
  long findings = 0, calls = 0, refusals = 0, solves = 0, seqWithFindings = 0;
  for (unsigned s = first; s < first + count; s++) {
    // Armed anew for each sequence, so the 120 seconds apply to one seed and not to the whole run.
    alarm(120);
    Fuzzer f(s, verbose);
    int k = f.run();
    findings += k;
    if (k) seqWithFindings++;
    calls += f.calls;
    refusals += f.refusals;
    solves += f.solves;
  }
  // Cancels the last alarm, so the summary cannot be cut off by it.
  alarm(0);
  printf("sequences %u (seeds %u..%u): calls %ld, predicted refusals %ld, solves %ld, findings %ld "
         "in %ld sequences\n",
         count, first, first + count - 1, calls, refusals, solves, findings, seqWithFindings);
  if (verbose || getenv("API_FUZZ_FIRST_ERRORS")) {
    printf("first errors:");
    for (const auto &c : firstErrors) printf(" %s:%ld", c.first.c_str(), c.second);
    printf("\n");
  }
  printf("OB_solve codes:");
  for (const auto &c : solveCodes) printf(" %d:%ld", c.first, c.second);
  printf("\n");
  // 1 reports findings and 0 none; a hang leaves through onAlarm with 3 instead.
  return findings ? 1 : 0;
}
