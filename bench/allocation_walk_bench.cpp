// The dense allocation walk: every allocation of a whole run (context, model, solve) of the
// walk models failed in turn, each run in a child process so that an abort is reported
// instead of ending the walk. Usage: allocation_walk_bench [nlp|milp|lsq|cone|multistart] [stride]
// [first], or allocation_walk_bench MODEL only K to fail allocation K in this process (for a
// debugger).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "support/allocation_walk.h"

namespace {

// What one child reports through its pipe.
struct Report {
  WalkRun run;
  WalkRun fresh;
};

// Runs the walk step in a child; false (with the wait status) when the child did not report.
bool runChild(WalkModel model, long failAt, Report *report, int *status) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Report r;
    r.run = walkRun(model, failAt);
    if (failAt >= 0) r.fresh = walkRun(model, -1);
    const ssize_t written = write(fds[1], &r, sizeof r);
    _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
  }
  close(fds[1]);
  const ssize_t got = read(fds[0], report, sizeof *report);
  close(fds[0]);
  waitpid(pid, status, 0);
  return got == static_cast<ssize_t>(sizeof *report);
}

}  // namespace

int main(int argc, char **argv) {
  WalkModel model = WalkModel::kNlp;
  if (argc > 1 && !walkModelByName(argv[1], &model)) {
    fprintf(stderr, "unknown model %s (nlp, milp, lsq, cone, multistart)\n", argv[1]);
    return 1;
  }
  if (argc > 3 && strcmp(argv[2], "only") == 0) {
    const WalkRun run = walkRun(model, atol(argv[3]));
    printf("%s returned %d (objective %g)\n", run.step, run.code, run.objective);
    return 0;
  }
  const long stride = argc > 2 ? std::max(1L, atol(argv[2])) : 1;
  const long first = argc > 3 ? atol(argv[3]) : 0;
  const double optimum = walkOptimum(model);
  Report counted;
  int status = 0;
  if (!runChild(model, -1, &counted, &status) || counted.run.code != 0) {
    fprintf(stderr, "the run without failure does not solve (code %d)\n", counted.run.code);
    return 1;
  }
  const long total = counted.run.allocations;
  printf("%s: %ld allocations, walking from %ld by %ld\n", walkModelName(model).c_str(), total,
         first, stride);
  long bad = 0;
  long outOfMemory = 0;
  for (long k = first; k < total; k += stride) {
    Report r;
    if (!runChild(model, k, &r, &status)) {
      printf("allocation %ld: the run ended abnormally (wait status %d)\n", k, status);
      bad++;
      continue;
    }
    const bool codeOk = r.run.code == 0 || r.run.code == -503;
    const bool solvedOk = r.run.code != 0 || std::fabs(r.run.objective - optimum) <= 1e-5;
    const bool freshOk = r.fresh.code == 0 && std::fabs(r.fresh.objective - optimum) <= 1e-5;
    // The mixed-integer driver marks its context after -503 (its own rule).
    const bool resolveOk = r.run.code != -503 || strcmp(r.run.step, "OB_solve") != 0 ||
                           model == WalkModel::kMilp ||
                           (r.run.resolveCode == 0 &&
                            std::fabs(r.run.resolveObjective - optimum) <= 1e-5);
    if (r.run.code == -503) outOfMemory++;
    if (!codeOk || !solvedOk || !freshOk || !resolveOk) {
      printf("allocation %ld: %s returned %d (objective %g); solved again %d (objective %g); "
             "fresh run %d (objective %g)\n",
             k, r.run.step, r.run.code, r.run.objective, r.run.resolveCode,
             r.run.resolveObjective, r.fresh.code, r.fresh.objective);
      bad++;
    }
  }
  printf("%ld of %ld runs went wrong; %ld ended -503\n", bad, (total - first + stride - 1) / stride,
         outOfMemory);
  return bad == 0 && outOfMemory > 0 ? 0 : 1;
}
