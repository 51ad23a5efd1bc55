// The augmented ("AUG") system of the interior-point method, [I Aᵀ; A -D], in three forms
// (slacks eliminated, bound rows too, flagged inequality rows too): dimensions, the stored
// upper triangle for every engine, the values with its own regularization rule, rebuild and
// release. It owns nothing while it shares the KKT storage or the dense QR path serves.
#pragma once

#include <stdint.h>

#include "core/context.h"

// augDim and augNnz for augForm, and the arrays augLinsolverId needs.
void allocaug(OBX_context *ctx);
// Engine controls (PARDISO iparm[9] = 12), the pattern; callback phase 0 with linsysID 0.
void buildaug(OBX_context *ctx);
// δ and δeq, then every value.
void valuesaug(OBX_context *ctx);
// Rebuilds the system in the given form (MA57 then pivots).
void resetaug(OBX_context *ctx, int32_t form);
// Frees every array of the system.
void freeaug(OBX_context *ctx);
// The augmented system owns no storage of its own.
bool augStorageShared(const OBX_context *ctx);
