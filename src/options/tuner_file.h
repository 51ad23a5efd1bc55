// The tuner table filled from a tuner options file: which options the tuner varies and over
// which values. The table is a sub-record owned by the context, made at the first load.
#pragma once

#include <stdint.h>

#include "core/context.h"

constexpr int kTunerMaxRows = 150;
constexpr int kTunerMaxValues = 100;
constexpr int kTunerNameSize = 50;
// Doubles per value slot: the value, then the tuner's statistics of that value.
constexpr int kTunerSlotSize = 9;

struct TunerRow {
  int64_t numValues;
  int64_t stride;  // product of the value counts of the rows before this one
  int64_t kind;    // 1 integer option, 2 double option
  char name[kTunerNameSize];
  double slots[kTunerMaxValues][kTunerSlotSize];
};

struct TunerTable {
  int32_t numOptions;
  int32_t maxValueCount;     // over the rows read from file lines (not the algorithm row)
  int32_t algorithmRowFlag;  // the last row is the algorithm row
  int64_t numCombinations;   // product of all value counts (saturates at INT64_MAX)
  TunerRow rows[kTunerMaxRows];
  int32_t fileLoaded;
};

// What reading one tuner options file remembers between lines.
struct TunerReadState {
  int32_t hessoptAtStart;
  int32_t haveAlgorithm;
  int32_t numAlgorithmValues;
  double algorithmValues[kTunerMaxValues];
};

// Makes the context's table when it has none, then empties it.
void clearTunerTable(OBX_context *ctx);

// Appends a row of count values (kind 1 integer, 2 double) with the current count as its stride;
// false when the table is full.
bool appendTunerRow(TunerTable *table, const char *name, int64_t kind, const double *values,
                    int count);

// Line handling while OBX_load_param_filep reads in tuner mode (the context mutex is held).
void beginTunerRead(OBX_context *ctx, TunerReadState *state);
void addTunerLine(OBX_context *ctx, TunerReadState *state, int numTokens,
                  const char *const *tokens, int kind);
void finishTunerRead(OBX_context *ctx, const TunerReadState *state);
