// Small routines that several algorithms share: the portable random generator, a bounded
// integer stack, line-search interpolation steps, the duplicate key of a sparse row, index
// maintenance for arrays with removed or moved entries, and debug dumps to text files.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Linear congruential generator s' = (s * 31415821 + 1) mod 1e8, returned as s' / 1e8 in [0, 1).
// The same sequence on every platform; valid states are 0 .. 99,999,999.
double randomUniform(int32_t *state);

struct IntStack {
  OBX_context *ctx;  // whose memory helpers made the stack
  int32_t *items;    // bottom first
  int32_t capacity;  // fixed at creation
  int32_t top;       // -1 when empty
};

// A new empty stack (a negative capacity gives a stack that holds nothing).
IntStack *intStackCreate(OBX_context *ctx, int32_t capacity);
void intStackFree(IntStack *stack);
// 0 stored, -1 full, -2 NULL stack.
int32_t intStackPush(int32_t value, IntStack *stack);
// The top value, removed; -1 empty, -2 NULL stack (test intStackSize to tell them from values).
int32_t intStackPop(IntStack *stack);
int32_t intStackSize(const IntStack *stack);

// Safeguarded trial steps of the line searches: a candidate outside [0.01 a1, 0.9 a1] gives 0.5 a1.
double quadraticInterpolationStep(double d0, double f0, double f1, double a1);
double cubicInterpolationStep(double d0, double f0, double f1, double a1, double f2, double a2);

// Duplicate key of a sparse row, independent of the entry order and of a positive scale;
// -1 (with a message on standard output) when the row's largest value is 0.
int64_t hashRow(int32_t n, const int32_t *idx, const double *val);
// Exponent and the first 15 mantissa bits of one coefficient.
int32_t coefficientKey(double x);

// idx[i] -= 1 for first <= i < end where idx[i] > removed.
void decrementIndicesAbove(int32_t first, int32_t end, int32_t removed, int32_t *idx);
// When a < b: p[b] moves to position a and p[a .. b-1] move up by one.
void rotatePointersRight(int32_t a, int32_t b, void **p);
// 1-based positions, 8-byte elements: when first < end the element at first moves to end and
// those at first+1 .. end move down by one.
void rotateLongsLeft(int32_t first, int32_t end, void *p);
// Exchange the adjacent blocks a .. b and b+1 .. c in place; logical position a is stored at
// index first. Nothing happens when b < a or c <= b.
void rotateIntRange(int32_t *v, int32_t a, int32_t b, int32_t c, int32_t first);
void rotatePointerRange(void **v, int32_t a, int32_t b, int32_t c, int32_t first);

// Debug dumps. The file dumps truncate path; base 1 means 1-based input, written 0-based.
void logVector(OBX_context *ctx, const double *x, int32_t n);
void dumpVector(int32_t n, const double *x, const char *path);
void dumpMatrixCoordinates(int64_t nnz, const double *values, const int32_t *rowIdx,
                           const int32_t *colIdx, const char *path, int32_t base);
void dumpMatrixByRows(int32_t nrows, const double *values, const int32_t *rowStart,
                      const int32_t *colIdx, const char *path, int32_t base);
void dumpMatrixByColumns(int32_t ncols, const double *values, const int32_t *rowIdx,
                         const int32_t *colStart, const char *path, int32_t base);

// A zero-filled work record whose first field is the context and whose state starts at 0.
struct WorkRecord {
  OBX_context *ctx;
  int32_t state;
};
WorkRecord *newWorkRecord(OBX_context *ctx);
void freeWorkRecord(WorkRecord *record);
