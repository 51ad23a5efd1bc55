// Tuner options files: each line names an option and the values the tuner tries for it. Reading
// fills the context's tuner table and leaves every option value untouched.
#include "options/tuner_file.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "options/option_parser.h"
#include "options/option_values.h"
#include "options/param_file.h"

namespace {

// An option the tuner may vary. With low <= high a line may give the name alone, which selects
// the values low .. high; otherwise the line must list values.
struct TunableOption {
  // Matched without regard to case, both against the file's tokens and against names already in
  // the tuner table.
  const char *name;
  int32_t low;
  int32_t high;
};

// Fills low and high with 1 and 0. That empty range is what addTunerLine tests to reject a bare
// name, and collectValues would get no values from it.
#define NEEDS_VALUES 1, 0

// Searched from the top, with the first match winning. A range should hold at most kTunerMaxValues
// values, or collectValues cuts it short: lmsize with 1 .. 100 uses exactly the 100 available
// slots.
const TunableOption tunableOptions[] = {
    {"bar_directinterval", NEEDS_VALUES}, {"bar_feasmodetol", NEEDS_VALUES},
    {"bar_initmu", NEEDS_VALUES},         {"bar_initshifttol", NEEDS_VALUES},
    {"bar_maxcorrectors", NEEDS_VALUES},  {"bar_maxcrossit", NEEDS_VALUES},
    {"bar_maxrefactor", NEEDS_VALUES},    {"blas_numthreads", NEEDS_VALUES},
    {"bndrange", NEEDS_VALUES},           {"cg_maxit", NEEDS_VALUES},
    {"cg_pmem", NEEDS_VALUES},            {"cg_stoptol", NEEDS_VALUES},
    {"concurrent_evals", NEEDS_VALUES},   {"conic_numthreads", NEEDS_VALUES},
    {"delta", NEEDS_VALUES},              {"feastol", NEEDS_VALUES},
    {"feastol_abs", NEEDS_VALUES},        {"findiff_numthreads", NEEDS_VALUES},
    {"findiff_relstepsize", NEEDS_VALUES}, {"linesearch_maxtrials", NEEDS_VALUES},
    {"linsolver_maxitref", NEEDS_VALUES}, {"linsolver_numthreads", NEEDS_VALUES},
    {"linsolver_pivottol", NEEDS_VALUES}, {"mip_cutfactor", NEEDS_VALUES},
    {"mip_cutoff", NEEDS_VALUES},         {"mip_heuristic_maxit", NEEDS_VALUES},
    {"mip_integer_tol", NEEDS_VALUES},    {"mip_maxnodes", NEEDS_VALUES},
    {"mip_maxsolves", NEEDS_VALUES},      {"mip_numthreads", NEEDS_VALUES},
    {"numthreads", NEEDS_VALUES},         {"objrange", NEEDS_VALUES},
    {"opttol", NEEDS_VALUES},             {"opttol_abs", NEEDS_VALUES},
    {"par_blasnumthreads", NEEDS_VALUES}, {"par_concurrent_evals", NEEDS_VALUES},
    {"par_conicnumthreads", NEEDS_VALUES}, {"par_lsnumthreads", NEEDS_VALUES},
    {"par_numthreads", NEEDS_VALUES},     {"presolve_passes", NEEDS_VALUES},
    {"presolve_tol", NEEDS_VALUES},       {"restarts", NEEDS_VALUES},
    {"restarts_maxit", NEEDS_VALUES},     {"xtol", NEEDS_VALUES},
    {"act_lppresolve", 0, 1},             {"act_qppenalty", 0, 1},
    {"bar_conic_enable", 0, 1},           {"bar_mpec_heuristic", 0, 1},
    {"bar_refinement", 0, 1},             {"cg_precond", 0, 1},
    {"convex", 0, 1},                     {"findiff_terminate", 0, 1},
    {"linsolver_inexact", 0, 1},          {"mip_cutting_plane", 0, kMipCuttingPlaneMax},
    {"mip_gub_branch", 0, 1},             {"mip_heuristic_diving", 0, 1},
    {"mip_heuristic_feaspump", 0, 1},     {"mip_heuristic_misqp", 0, 1},
    {"mip_heuristic_mpec", 0, 1},         {"mip_implications", 0, 1},
    {"mip_liftproject", 0, 1},            {"mip_multistart", 0, 1},
    {"mip_restart", 0, 1},                {"mip_selectdir", 0, 1},
    {"pre_improvecoefficients", 0, 1},    {"presolve", 0, 1},
    {"presolveop_tighten", 0, 1},         {"scale", 0, 1},
    {"act_parametric", 0, 2},             {"bar_switchobj", 0, 2},
    {"findiff_estnoise", 0, 2},           {"honorbnds", 0, 2},
    {"linsolver_ooc", 0, 2},              {"mip_mir", 0, 2},
    {"presolve_initpt", 0, 2},            {"soc", 0, 2},
    {"act_lpalg", 0, 3},                  {"bar_feasible", 0, 3},
    {"bar_relaxcons", 0, 3},              {"linesearch", 0, 3},
    {"mip_clique", 0, 3},                 {"mip_heuristic_lns", 0, 3},
    {"mip_heuristic_strategy", 0, 3},     {"mip_knapsack", 0, 3},
    {"mip_zerohalf", 0, 3},               {"pre_redundancylevel", 0, 3},
    {"blasoption", 0, 4},                 {"mip_heuristic", 0, 4},
    {"mip_rounding", 0, 4},               {"ncvx_qcqp_init", 0, 4},
    {"bar_linsys_storage", 1, 2},         {"bar_penaltyrule", 1, 2},
    {"bfgs_scaling", 1, 2},               {"mip_heuristic_terminate", 1, 2},
    {"mip_method", 1, 2},                 {"mip_pseudoinit", 1, 2},
    {"presolve_level", 1, 2},             {"act_lpsolver", 1, 3},
    {"lpsolver", 1, 3},                   {"act_lppenalty", 1, 3},
    {"act_qpalg", 1, 3},                  {"bar_initpt", 1, 3},
    {"bar_linsys", 1, 3},                 {"bar_penaltycons", 1, 3},
    {"bar_switchrule", 1, 3},             {"mip_branchrule", 1, 3},
    {"mip_lpalg", 1, 3},                  {"mip_selectrule", 1, 3},
    {"algorithm", 1, 4},                  {"mip_rootalg", 1, 4},
    {"cpuplatform", 1, 5},                {"mip_nodealg", 1, 5},
    {"bar_murule", 1, 6},                 {"hessopt", 1, 6},
    {"lmsize", 1, 100},                   {"linsolver", 2, 8},
};

#undef NEEDS_VALUES

// Returns a pointer into the static table, so the caller neither frees it nor keeps a copy. A null
// result means the name cannot be tuned for this context.
const TunableOption *findTunable(const OBX_context *ctx, const char *name) {
  // hessopt is tunable only for a model of the current interface.
  if (strcasecmp(name, "hessopt") == 0 && !ctx->newApi) return nullptr;
  for (const TunableOption &t : tunableOptions)
    if (strcasecmp(t.name, name) == 0) return &t;
  return nullptr;
}

// The factors are value counts and so not negative, which is why an overflow can only be upward
// and INT64_MAX is the right end to stop at. Plain signed overflow would be undefined behaviour.
int64_t saturatingProduct(int64_t a, int64_t b) {
  int64_t product;
  return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

// Sees stored rows only. An algorithm line is held in TunerReadState until the end of the read, so
// a second one is not found here and can replace the first.
bool rowExists(const TunerTable *table, const char *name) {
  for (int32_t r = 0; r < table->numOptions; r++)
    if (strcasecmp(table->rows[r].name, name) == 0) return true;
  return false;
}

// The listed values (each read as a double; a token that is no number reads as 0), or the
// default range low .. high, at most kTunerMaxValues of them.
int collectValues(const TunableOption *t, int numTokens, const char *const *tokens,
                  double *values) {
  int count = 0;
  // Token 0 is the option name, so "bar_murule 1 4" has three tokens and gives the two values 1
  // and 4.
  if (numTokens > 1) {
    // Values beyond the hundredth are dropped without a message; the count test is what keeps the
    // write inside the caller's array.
    for (int k = 1; k < numTokens && count < kTunerMaxValues; k++)
      values[count++] = strtod(tokens[k], nullptr);
  } else {
    // A bare "linsolver" with range 2 .. 8 gives seven values. The caller has to turn away names
    // with low above high first, since they would give a count of 0 and make the combination
    // product 0.
    for (int32_t v = t->low; v <= t->high && count < kTunerMaxValues; v++) values[count++] = v;
  }
  return count;
}

}  // namespace

bool appendTunerRow(TunerTable *table, const char *name, int64_t kind, const double *values,
               int count) {
  // A full table is left unchanged and nothing is logged, so the caller learns of the lost row
  // from the result alone.
  if (table->numOptions >= kTunerMaxRows) return false;
  TunerRow &row = table->rows[table->numOptions++];
  // Rows are reused after clearTunerTable, which leaves their contents in place. Zeroing here
  // removes old statistics from the slots and also supplies the terminator of the name.
  memset(&row, 0, sizeof row);
  // At most 49 characters are taken, so the last byte of the 50 stays zero.
  const size_t nameLength = strnlen(name, kTunerNameSize - 1);
  memcpy(row.name, name, nameLength);
  row.kind = kind;
  row.numValues = count;
  // Has to be read before the product is updated below. Rows with 3, 4 and 2 values get strides 1,
  // 3 and 12, and the product ends at 24.
  row.stride = table->numCombinations;
  // Position 0 of a slot is the value itself; the other eight doubles stay at zero for the
  // statistics.
  for (int k = 0; k < count; k++) row.slots[k][0] = values[k];
  table->numCombinations = saturatingProduct(table->numCombinations, count);
  return true;
}

void clearTunerTable(OBX_context *ctx) {
  if (ctx->tunerTable == nullptr) allocMemory(ctx, &ctx->tunerTable, sizeof(TunerTable));
  TunerTable *table = ctx->tunerTable;
  table->numOptions = 0;
  table->maxValueCount = 0;
  table->algorithmRowFlag = 0;
  // The empty product: it gives the first appended row a stride of 1. Starting from 0 would hold
  // every later stride and the total at 0.
  table->numCombinations = 1;
}

void beginTunerRead(OBX_context *ctx, TunerReadState *state) {
  // An existing table keeps its rows here, so a caller that wants a fresh start must empty it
  // before reading, as OBX_load_tuner_file does.
  if (ctx->tunerTable == nullptr) clearTunerTable(ctx);
  state->hessoptAtStart = ctx->hessopt;
  state->haveAlgorithm = 0;
  state->numAlgorithmValues = 0;
}

// Each rejected line is logged and skipped without an error result, so one unusable option does
// not end the read. The checks run from the general to the specific, and the first that applies
// decides the message.
void addTunerLine(OBX_context *ctx, TunerReadState *state, int numTokens,
                  const char *const *tokens, int kind) {
  const char *name = tokens[0];
  // Slots hold doubles, so a string option has no form in which its values could be stored.
  if (kind == kKindString) {
    logPrintf(ctx, "Character type option '%s' defined in Tuner options file will be ignored.\n",
              name);
    return;
  }
  TunerTable *table = ctx->tunerTable;
  const TunableOption *tunable = findTunable(ctx, name);
  // The first row stays and the new line is dropped. Names that are not tunable skip this test and
  // get the next message however often they occur.
  if (tunable && rowExists(table, name)) {
    logPrintf(ctx, "Tuning option '%s' has been set multiple times in the Tuner options file.\n",
              name);
    logPrintf(ctx, "Only the first setting will be used.\n");
    return;
  }
  if (tunable == nullptr) {
    logPrintf(ctx, "Ombrix Tuner ignoring option '%s', which is not a valid tuning option.\n",
              name);
    return;
  }
  // A bare "xtol" stops here because its range is 1 .. 0, while a bare "presolve" passes and is
  // tried with 0 and 1.
  if (numTokens < 2 && tunable->low > tunable->high) {
    logPrintf(ctx, "Ombrix Tuner ignoring option '%s', which has no tuning value settings.\n",
              name);
    return;
  }
  // The test uses the option's value from the start of the read. A hessopt line in the same file
  // adds a row but does not change that value, so it cannot make lmsize acceptable.
  if (strcasecmp(name, "lmsize") == 0 && state->hessoptAtStart != 6) {
    logPrintf(ctx,
              "Ombrix Tuner ignoring option '%s', which is only valid for the LBFGS Hessian "
              "option.\n",
              name);
    return;
  }
  // Being last gives the algorithm row a stride equal to the number of combinations of all other
  // rows.
  if (strcasecmp(name, "algorithm") == 0) {
    // Held back to become the last row; a later algorithm line replaces it.
    state->numAlgorithmValues = collectValues(tunable, numTokens, tokens, state->algorithmValues);
    state->haveAlgorithm = 1;
    return;
  }
  double values[kTunerMaxValues];
  const int count = collectValues(tunable, numTokens, tokens, values);
  // The maximum grows only when the row was really stored, so it describes rows that exist in the
  // table.
  if (appendTunerRow(table, name, kind, values, count) && table->maxValueCount < count)
    table->maxValueCount = count;
}

// Has to run once after the last line, because a row appended later would follow the algorithm row
// and make algorithmRowFlag untrue.
void finishTunerRead(OBX_context *ctx, const TunerReadState *state) {
  if (!state->haveAlgorithm) return;
  TunerTable *table = ctx->tunerTable;
  // If the table is full the row is lost and the flag stays as it was, so the flag does not point
  // at some other option's row.
  if (appendTunerRow(table, "algorithm", kKindInt, state->algorithmValues,
                     state->numAlgorithmValues))
    table->algorithmRowFlag = 1;
}

extern "C" int OBX_load_tuner_file(OBX_context *ctx, const char *filename) {
  if (checkContextPointer(ctx, 0, "OBX_load_tuner_file")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (ctx->solving) {
    logPrintf(ctx, "WARNING: Cannot call OBX_load_tuner_file while solving.\n");
    return OBX_RC_CALL_REFUSED;
  }
  return guardedCall(ctx, [&] {
    FileHandle file = openRegularFile(filename);
    if (!file) {
      // A null name is replaced for the message because printing null through %s is undefined.
      logPrintf(ctx, "WARNING: Ombrix could not open file '%s' for input.\n",
                filename ? filename : "");
      return OBX_RC_FILE_ERROR;
    }
    {
      // The inner block releases the lock before the parser is called; the lock is taken again
      // below for the closing updates.
      ContextLock lock(ctx);
      // Without this, rows from an earlier load would remain and lines of the new file would count
      // as duplicates of them.
      clearTunerTable(ctx);
    }
    const int rc = OBX_load_param_filep(ctx, file.get(), kParseTunerFile, nullptr);
    file.reset();
    ContextLock lock(ctx);
    if (rc == OBX_RC_FILE_ERROR) {
      // Rows of a file that could not be read to its end are not kept.
      clearTunerTable(ctx);
      logPrintf(ctx, "WARNING: Ombrix could not open file '%s' for input.\n", filename);
      return OBX_RC_FILE_ERROR;
    }
    // The first name stored is kept, so loading another file later does not replace it.
    if (ctx->tuner_optionsfile == nullptr) setOwnedString(ctx, &ctx->tuner_optionsfile, filename);
    ctx->tunerTable->fileLoaded = 1;
    // A nonzero result other than a file error still leaves the accepted rows in the table and
    // marks it as loaded; the exact code is folded into OBX_RC_BAD_PARAM.
    return rc != 0 ? OBX_RC_BAD_PARAM : 0;
  });
}
