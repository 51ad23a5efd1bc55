// Clp event handlers for the tests: one that records the model's limits at its first event,
// one that stops the solve, and one that throws from inside the solve.
#pragma once

#include <new>
#include <stdexcept>

#include <ClpEventHandler.hpp>
#include <ClpSimplex.hpp>
#include <CoinTime.hpp>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "core/context.h"

// What a handler saw; shared with its clones through a pointer.
struct ClpEventLog {
  int events = 0;
  int maxIterations = -1;
  double deadline = -1;  // the time limit as a point on Clp's CPU clock, at the first event
  double primalTol = -1;
  double dualTol = -1;
};

enum class EventAction { Record, Stop, ThrowBadAlloc, ThrowOther };

class TestEventHandler : public ClpEventHandler {
 public:
  TestEventHandler(EventAction action, ClpEventLog *log) : action_(action), log_(log) {}
  TestEventHandler(const TestEventHandler &o) = default;
  ClpEventHandler *clone() const override { return new TestEventHandler(*this); }
  int event(Event) override {
    if (log_->events++ == 0) {
      log_->maxIterations = model_->maximumIterations();
      // During a solve Clp holds the limit as a point on its CPU clock.
      log_->deadline = model_->maximumSeconds();
      log_->primalTol = model_->primalTolerance();
      log_->dualTol = model_->dualTolerance();
    }
    switch (action_) {
      case EventAction::Stop: return 0;
      case EventAction::ThrowBadAlloc: throw std::bad_alloc();
      case EventAction::ThrowOther: throw std::runtime_error("broken");
      default: return -1;
    }
  }

 private:
  EventAction action_;
  ClpEventLog *log_;
};

// The routine a tree search stores in lpSolveCallback: attaches the handler given as user
// pointer to the active set's Clp model.
inline int attachTestHandler(OBX_context *ctx, void *, void *, void *user) {
  clpPassInEventHandler(ctx->activeSet->clpModel, static_cast<TestEventHandler *>(user));
  return 0;
}
