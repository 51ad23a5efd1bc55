// The nonlinear MIR and lift-and-project cuts that an interior-point solve left in a relaxation
// context (user space, dense rows) move into a cut pool at the next separation round, once per
// context: only those the relaxation's solution violates, as global cuts of their family.
#pragma once

#include "core/context.h"
#include "cuts/cut_pool.h"

// Density limit of a lift-and-project cut: at most this share of the user variables (from 10
// variables on) may be nonzero.
constexpr double kLiftProjectMaxDensity = 0.35;
// A lift-and-project cut whose largest and smallest magnitudes differ by this factor is dropped.
constexpr double kLiftProjectMaxRange = 1e6;

void CUTSpoolAddStoredMIR(OBX_context *master, OBX_context *sub, CUTSpool *pool);
void CUTSpoolAddStoredLiftProject(OBX_context *master, OBX_context *sub, CUTSpool *pool);
