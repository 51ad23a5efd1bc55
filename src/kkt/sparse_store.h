// The stored upper triangle of a sparse system (row pointers, columns, values) as the counting,
// pattern and value walks of the KKT and augmented systems fill it, and the PARDISO row order.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/kkt_layout.h"

// Pointers into one system's arrays (absent arrays are NULL).
struct SparseStore {
  int32_t n;
  int64_t *rowStart;  // 1-based, n + 1
  int32_t *fill;
  int32_t *cols;      // every engine but PARDISO
  int64_t *cols64;    // PARDISO
  int32_t *rows;      // MA27/MA57
  double *values;
  int64_t *rowPerm;   // PARDISO
};

// Counts the entries of each row into counts[row + 1].
class CountSink : public KktSink {
 public:
  explicit CountSink(int64_t *counts) : counts_(counts) {}
  void put(int32_t row, int32_t, double) override { counts_[row + 1]++; }

 private:
  int64_t *counts_;
};

// Writes columns (and rows) through the row fill counters; records the primal diagonals.
class PatternSink : public KktSink {
 public:
  PatternSink(OBX_context *ctx, const SparseStore &s) : ctx_(ctx), s_(s) {}
  void put(int32_t row, int32_t col, double) override;

 private:
  OBX_context *ctx_;
  SparseStore s_;
};

// Writes values through the row fill counters; eliminated terms add to the primal diagonals.
// rowReg and elimWeight (either may be NULL) receive each row's δ and each bound row's weight.
class ValueSink : public KktSink {
 public:
  ValueSink(OBX_context *ctx, const SparseStore &s, double *rowReg, double *elimWeight)
      : ctx_(ctx), s_(s), rowReg_(rowReg), elimWeight_(elimWeight) {}
  bool wantsValues() const override { return true; }
  void put(int32_t row, int32_t, double value) override;
  // Every row's diagonal is its first entry (the walks place the primal diagonals first).
  void addToDiag(int32_t i, double value) override { s_.values[s_.rowStart[i] - 1] += value; }
  void rowRegularization(int32_t r, double reg) override {
    if (rowReg_) rowReg_[r] = reg;
  }
  void elimWeight(int32_t k, double w) override {
    if (elimWeight_) elimWeight_[k] = w;
  }

 private:
  OBX_context *ctx_;
  SparseStore s_;
  double *rowReg_;
  double *elimWeight_;
};

// Turns counts (entry i + 1 of row i, entry 0 unused) into 1-based row pointers; returns NNZ.
int64_t countsToRowStarts(int64_t *rowStart, int32_t n);
// PARDISO takes every row with ascending columns: rows that are not are sorted (stably) once;
// *gather is sized for the longest row.
void buildRowPermutation(OBX_context *ctx, const SparseStore &s, double **gather);
// Places the values of the sorted rows through the permutation.
void gatherPermutedRows(const SparseStore &s, double *gather);
