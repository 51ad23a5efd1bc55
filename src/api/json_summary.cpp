// The JSON solve summary: its tree, the records of a continuous solve and the file.
#include "api/json_summary.h"

#include <stdio.h>
#include <string.h>

#include <cjson/cJSON.h>

#include "core/timers.h"

namespace {

constexpr size_t kNumberTextSize = 100;

// Texts of the objective reached and the bound proved, by the solve's return code.
struct SummaryTexts {
  char objective[kNumberTextSize];
  char bound[kNumberTextSize];
};

SummaryTexts summaryTexts(const OBX_context *ctx) {
  SummaryTexts t;
  const bool maximize = ctx->app_objGoal == 1;
  const char *worst = maximize ? "-inf" : "+inf";  // no point: the objective is unknown
  const char *open = maximize ? "+inf" : "-inf";   // nothing proved about the bound
  const int code = ctx->returnCode;
  const bool convex = ctx->isConvex == 1;
  snprintf(t.objective, sizeof t.objective, "%s", "");
  snprintf(t.bound, sizeof t.bound, "%s", "");
  if (code == 0 || (code <= -100 && code >= -103) || (code <= -400 && code >= -402)) {
    snprintf(t.objective, sizeof t.objective, "%e", ctx->app_obj);
    if (code == 0 && convex)
      snprintf(t.bound, sizeof t.bound, "%e", ctx->app_obj);
    else
      snprintf(t.bound, sizeof t.bound, "%s", open);
  } else if (code == -200 && (ctx->presolveDone == 0 || convex)) {
    // Infeasibility proved: the bound is as bad as the objective.
    snprintf(t.objective, sizeof t.objective, "%s", worst);
    snprintf(t.bound, sizeof t.bound, "%s", worst);
  } else if ((code <= -200 && code >= -205) || (code <= -410 && code >= -412)) {
    snprintf(t.objective, sizeof t.objective, "%s", worst);
    snprintf(t.bound, sizeof t.bound, "%s", open);
  }
  return t;
}

// Adds member name: {"Value": text, "Time": time}.
void addRecord(cJSON *tree, const char *name, const char *text, double time) {
  cJSON *record = cJSON_CreateObject();
  if (record == nullptr) return;
  cJSON_AddItemToObject(record, "Value", cJSON_CreateString(text));
  cJSON_AddItemToObject(record, "Time", cJSON_CreateNumber(time));
  cJSON_AddItemToObject(tree, name, record);
}

}  // namespace

void createJsonSummary(OBX_context *ctx) {
  cJSON_Delete(ctx->jsonSummary);
  ctx->jsonSummary = cJSON_CreateObject();
}

void writeSolveJson(OBX_context *ctx) {
  cJSON *tree = ctx->jsonSummary;
  ctx->jsonSummary = nullptr;
  if (tree == nullptr) return;
  if (ctx->isMip == 0) {
    const SummaryTexts texts = summaryTexts(ctx);
    const double time = ctx->timers ? wallTimerElapsed(ctx->timers, kWallSolve) : 0.0;
    addRecord(tree, "Solution1", texts.objective, time);
    addRecord(tree, "Bound1", texts.bound, time);
    addRecord(tree, "Solution", texts.objective, time);
    addRecord(tree, "Bound", texts.bound, time);
  }
  const char *name = ctx->out_jsonname ? ctx->out_jsonname : "ombrix_solve.json";
  char *text = cJSON_Print(tree);
  if (text) {
    FILE *file = fopen(name, "w");
    if (file) {
      fwrite(text, 1, strlen(text), file);
      fclose(file);
    }
    cJSON_free(text);
  }
  cJSON_Delete(tree);
}
