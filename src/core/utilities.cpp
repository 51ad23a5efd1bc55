// The random generator, the integer stack, the line-search interpolation steps, the row hash
// and the work record.
#include "core/utilities.h"

#include <math.h>
#include <stdio.h>

#include "core/memory.h"

namespace {

// Holds shared helpers that keep no global state: the random generator advances an integer owned
// by the caller, and a stack or work record lives in memory taken through its context. The
// interpolation steps fit a polynomial to line-search values and pass its minimiser through
// safeguardStep. hashRow scales a row, turns its coefficients into integer keys with
// coefficientKey and sums one term per entry.
constexpr int32_t kRandomModulus = 100000000;
constexpr int32_t kHalfModulus = 10000;
// 31415821 = 3141 * 10^4 + 5821
constexpr int32_t kMultiplierHigh = 3141;
constexpr int32_t kMultiplierLow = 5821;

constexpr double kStepLowerFraction = 0.01;
constexpr double kStepUpperFraction = 0.9;
constexpr double kStepFallbackFraction = 0.5;

constexpr uint64_t kHashIndexOffset = 0xe5fcc163aef32782ULL;
constexpr uint64_t kHashKeyOffset = 0xd37e9a1ce2148403ULL;
constexpr int kKeyMantissaBits = 15;

double safeguardStep(double t, double a1) {
  // A NaN fails these comparisons too, so it ends in the halving fallback.
  if (t > 0 && t >= kStepLowerFraction * a1 && t <= kStepUpperFraction * a1) return t;
  return kStepFallbackFraction * a1;
}

}  // namespace

double randomUniform(int32_t *state) {
  // The product is formed from four-digit halves so that no intermediate exceeds 32 bits.
  const int32_t s = *state;
  const int32_t high = s / kHalfModulus;
  const int32_t low = s % kHalfModulus;
  // high * kMultiplierHigh is left out because it would be multiplied by 10^8 and vanish in the
  // modulus. For s = 12345678 the halves are 1234 and 5678, and mid is 25017712 mod 10000 = 7712.
  const int32_t mid = (high * kMultiplierLow + low * kMultiplierHigh) % kHalfModulus;
  // Continuing the example, 77120000 + 33051638 = 110171638 reduces to 10171638, so the next state
  // is 10171639 and the result 0.10171639.
  const int32_t product = (mid * kHalfModulus + low * kMultiplierLow) % kRandomModulus;
  const int32_t next = (product + 1) % kRandomModulus;
  *state = next;
  return next / static_cast<double>(kRandomModulus);
}

IntStack *intStackCreate(OBX_context *ctx, int32_t capacity) {
  // Clamped before the cast to uint64_t below, which would turn -1 into a huge count.
  if (capacity < 0) capacity = 0;
  IntStack *stack = nullptr;
  allocMemory(ctx, &stack, sizeof(IntStack));
  try {
    allocIntArray(ctx, &stack->items, static_cast<uint64_t>(capacity));
  } catch (...) {
    // The array allocation can throw after the struct exists, so the struct is released before the
    // exception goes on.
    freeMemory(&stack);
    throw;
  }
  stack->ctx = ctx;
  stack->capacity = capacity;
  stack->top = -1;
  return stack;
}

// The pointer comes by value, so the caller's own copy still holds the old address afterwards.
void intStackFree(IntStack *stack) {
  if (stack == nullptr) return;
  freeIntArray(&stack->items);
  freeMemory(&stack);
}

int32_t intStackPush(int32_t value, IntStack *stack) {
  if (stack == nullptr) return -2;
  if (stack->top + 1 >= stack->capacity) return -1;
  stack->items[++stack->top] = value;
  return 0;
}

int32_t intStackPop(IntStack *stack) {
  if (stack == nullptr) return -2;
  if (stack->top < 0) return -1;
  return stack->items[stack->top--];
}

int32_t intStackSize(const IntStack *stack) { return stack ? stack->top + 1 : 0; }

double quadraticInterpolationStep(double d0, double f0, double f1, double a1) {
  // q is 2 a1^2 times the curvature coefficient of the parabola with value f0 and slope d0 at 0
  // that passes through f1 at a1. With d0 = -1, f0 = 0, f1 = 1, a1 = 1, q is 4 and the step 0.25.
  const double q = 2.0 * (f1 - f0 - d0 * a1);
  // Written as a negation so that a NaN is caught together with a parabola that has no minimum.
  if (!(q > 0)) return kStepFallbackFraction * a1;
  return safeguardStep(-d0 * a1 * a1 / q, a1);
}

double cubicInterpolationStep(double d0, double f0, double f1, double a1, double f2, double a2) {
  const double a1sq = a1 * a1;
  const double a2sq = a2 * a2;
  const double l = (a1 - a2) * a1sq * a2sq;
  // l is 0 when the two trial steps coincide or one is 0; the cubic is then not determined.
  if (l == 0) return kStepFallbackFraction * a1;
  const double c1 = f1 - f0 - d0 * a1;
  const double c2 = f2 - f0 - d0 * a2;
  // b and a are the coefficients of t^3 and t^2 in the cubic through both trial points with value
  // f0 and slope d0 at 0.
  const double b = (a2sq * c1 - a1sq * c2) / l;
  const double a = (a1sq * a1 * c2 - a2sq * a2 * c1) / l;
  const double disc = a * a - 3.0 * b * d0;
  if (!(disc >= 0)) return kStepFallbackFraction * a1;
  // Of the two stationary points this root is the minimum, since the second derivative there is 2
  // sqrt(disc).
  if (b != 0) return safeguardStep((sqrt(disc) - a) / (3.0 * b), a1);
  // Exactly quadratic along the line: the minimiser of a t^2 + d0 t + f0 when it exists.
  if (a > 0) return safeguardStep(-d0 / (2.0 * a), a1);
  return kStepFallbackFraction * a1;
}

// Packs the signed mantissa into the upper 16 bits and the exponent into the lower 16. For x = 1,
// frexp gives 0.5 and 1, so the key is 16384 * 65536 + 1. Values that differ only below the kept
// bits share a key.
int32_t coefficientKey(double x) {
  int e = 0;
  const double m = frexp(x, &e);
  // frexp leaves infinities and NaN unsplit; they get the key of 0.
  const int32_t q = isfinite(m) ? static_cast<int32_t>(m * (1 << kKeyMantissaBits)) : 0;
  if (!isfinite(m)) e = 0;
  const uint32_t key = (static_cast<uint32_t>(q) << 16) | (static_cast<uint32_t>(e) & 0xFFFFu);
  return static_cast<int32_t>(key);
}

int64_t hashRow(int32_t n, const int32_t *idx, const double *val) {
  if (n <= 0) return n;
  // This is the signed maximum, not the largest magnitude: the row -4, 2 is scaled to -2, 1.
  double largest = val[0];
  for (int32_t j = 1; j < n; j++)
    if (val[j] > largest) largest = val[j];
  if (largest == 0) {
    printf("ERROR : Max value in cut data is 0.\n");
    fflush(stdout);
    return -1;
  }
  const double scale = 1.0 / largest;
  uint64_t h = static_cast<uint64_t>(n);
  for (int32_t j = 0; j < n; j++) {
    const uint32_t key = static_cast<uint32_t>(coefficientKey(val[j] * scale));
    const uint64_t index = static_cast<uint64_t>(static_cast<int64_t>(idx[j]));
    // Each term depends on one entry alone and unsigned addition commutes, which makes the entry
    // order irrelevant. Different rows can still share a sum.
    h += ((index + kHashIndexOffset) * (key + kHashKeyOffset)) >> 32;
  }
  return static_cast<int64_t>(h);
}

WorkRecord *newWorkRecord(OBX_context *ctx) {
  WorkRecord *record = nullptr;
  allocMemory(ctx, &record, sizeof(WorkRecord));
  record->ctx = ctx;
  record->state = 0;
  return record;
}

void freeWorkRecord(WorkRecord *record) {
  if (record) freeMemory(&record);
}
