// The problem of a root context defined through the older interface, as a model of the current
// interface: the linear rows (and a linear objective) as linear structure, everything else in
// one evaluation callback that forwards to the root's own routines. The tree search copies its
// sub-contexts from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/context.h"
#include "tasks/sub_context.h"

namespace ombrix {

// What the forwarding callback of the model needs of the root; shared by every copy of the
// model, so it lives as long as they do.
struct OlderRootForwarding {
  OBX_context *root = nullptr;
  std::vector<int> rows;          // the root's rows the callback evaluates, in its order
  std::vector<int64_t> jacobian;  // positions in the root's Jacobian of the callback's entries
  bool objective = false;         // the callback evaluates the objective
};

struct OlderRootModel {
  explicit OlderRootModel(OBX_context *model) : context(model) {}
  OwnedSubContext context;
  OlderRootForwarding forwarding;
};

// A new model of root (variables, bounds, types, constraints, objective, the root's current
// point as start point, complementarity pairs, tolerances, scalings and options). The linear
// coefficients are those of the root's Jacobian and objective gradient at the start point
// (app_jac, app_objGrad), their constants from one evaluation of the root's functions there.
// The derivatives the root has routines for are forwarded; the others follow the root's options
// (finite differences, quasi-Newton). Raises std::bad_alloc when memory runs out and
// std::runtime_error naming the call that refused the definition or failed.
std::unique_ptr<OlderRootModel> make_older_root_model(OBX_context *root);

}  // namespace ombrix
