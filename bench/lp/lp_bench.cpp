// The LP benchmark program of bench/run-netlib.sh: reads one MPS file with OB_load_mps_file and
// says what was read, or solves it with one configuration and writes the point found.
//
//   lp_bench read FILE      prints: reader code, rows (objective row counted), columns
//   lp_bench solve FILE CONFIG XFILE MAXTIME
//       CONFIG is default, alg1 or alg3 (the last two at opttol = feastol = 1e-8), MAXTIME the
//       wall-time limit in seconds; prints one CSV line: return code (or "refused" and the
//       reader's code), objective, iterations, wall seconds of reading and solving; writes the
//       point to XFILE, one value per line in column order
//   lp_bench profile FILE DIR MAXTIME
//       solves FILE with the defaults and option debug 1, which makes the solver time its parts
//       and write its debug files (the barrier's timing report is odbg_summIP.log) into DIR;
//       prints the same CSV line as solve
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ombrix.h"

namespace {

int readOnly(const char *file) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return 1;
  const int rc = OB_load_mps_file(ctx, file);
  int n = 0, m = 0;
  OB_get_number_vars(ctx, &n);
  OB_get_number_cons(ctx, &m);
  printf("%d,%d,%d\n", rc, m + 1, n);
  OB_free(&ctx);
  return 0;
}

int solve(const char *file, const std::string &config, const char *xfile, double maxtime,
          const char *debugDir = nullptr) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return 1;
  const auto start = std::chrono::steady_clock::now();
  const int read = OB_load_mps_file(ctx, file);
  if (read != 0) {
    printf("refused,%d,0,0\n", read);
    OB_free(&ctx);
    return 0;
  }
  OB_set_int_param_by_name(ctx, "outlev", 0);
  if (debugDir != nullptr) {
    // The debug files go to the working folder; reading is done by now.
    if (chdir(debugDir) != 0) {
      fprintf(stderr, "lp_bench: cannot enter %s\n", debugDir);
      OB_free(&ctx);
      return 2;
    }
    OB_set_int_param_by_name(ctx, "outlev", 1);
    OB_set_int_param_by_name(ctx, "debug", 1);
  }
  OB_set_double_param_by_name(ctx, "maxtime_real", maxtime);
  if (config == "alg1" || config == "alg3") {
    OB_set_int_param_by_name(ctx, "algorithm", config == "alg1" ? 1 : 3);
    OB_set_double_param_by_name(ctx, "opttol", 1e-8);
    OB_set_double_param_by_name(ctx, "feastol", 1e-8);
  } else if (config != "default") {
    fprintf(stderr, "lp_bench: unknown configuration %s\n", config.c_str());
    OB_free(&ctx);
    return 2;
  }
  const int rc = OB_solve(ctx);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int n = 0, iters = 0;
  double obj = 0.0;
  OB_get_number_vars(ctx, &n);
  OB_get_number_iters(ctx, &iters);
  OB_get_obj_value(ctx, &obj);
  std::vector<double> x(n > 0 ? n : 1);
  OB_get_var_primal_values_all(ctx, x.data());
  if (FILE *out = fopen(xfile, "w")) {
    for (int j = 0; j < n; j++) fprintf(out, "%.17g\n", x[j]);
    fclose(out);
  }
  printf("%d,%.17g,%d,%.3f\n", rc, obj, iters, seconds);
  OB_free(&ctx);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "read") == 0) return readOnly(argv[2]);
  if (argc == 6 && strcmp(argv[1], "solve") == 0)
    return solve(argv[2], argv[3], argv[4], atof(argv[5]));
  if (argc == 5 && strcmp(argv[1], "profile") == 0)
    return solve(argv[2], "default", "/dev/null", atof(argv[4]), argv[3]);
  fprintf(stderr, "usage: lp_bench read FILE | lp_bench solve FILE CONFIG XFILE MAXTIME |"
                  " lp_bench profile FILE DIR MAXTIME\n");
  return 2;
}
