// The Gauss-Newton arrays of a least-squares problem (residual Jacobian in compressed rows).
#pragma once

#include "core/context.h"

void freeJtjArrays(OBX_context *ctx);
