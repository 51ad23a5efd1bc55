// Objective, barrier objective and gradient after a step, and the watchdog copy of an iterate.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Forms objPart, phi and the barrier gradient at x from the current internal values; returns 0.
int updatefg(OBX_context *ctx, const int32_t *nx, const int32_t *nv, const int32_t *nl,
             const int32_t *numTerms, const double *mu, const double *objective, double *objPartOut,
             double *phiOut, double *gradOut, const double *x);
// With switching enabled and complementarity pairs: compGrad = the partner values at x (the
// gradient of the pair-product sum) and compValue = that sum.
void pairViolationAt(OBX_context *ctx, const double *x);
// 1 when a watchdog step starts (the iterate was saved), else 0.
int watchdogSave(OBX_context *ctx);
void watchdogRestore(OBX_context *ctx);
void watchdogSaveAlways(OBX_context *ctx);
