// Timing and counting of a kernel under option debug 1: a wall slot runs for the scope and a
// context counter goes up by one when it ends.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/timers.h"

class ProfileScope {
 public:
  ProfileScope(OBX_context *ctx, int slot, int32_t *counter)
      : ctx_(ctx->debug == 1 ? ctx : nullptr), slot_(slot), counter_(counter) {
    if (ctx_) wallTimerStart(ctx_->timers, slot_);
  }
  ~ProfileScope() {
    if (ctx_) {
      wallTimerStop(ctx_->timers, slot_);
      (*counter_)++;
    }
  }
  ProfileScope(const ProfileScope &) = delete;
  ProfileScope &operator=(const ProfileScope &) = delete;

 private:
  OBX_context *ctx_;
  int slot_;
  int32_t *counter_;
};
