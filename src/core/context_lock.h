// Scope guard for the context mutex: an early return or an error exit releases it.
#pragma once

#include <pthread.h>

#include "core/context.h"

class ContextLock {
 public:
  explicit ContextLock(OBX_context *ctx) : mutex_(&ctx->mutex) { pthread_mutex_lock(mutex_); }
  ~ContextLock() { unlock(); }
  ContextLock(const ContextLock &) = delete;
  ContextLock &operator=(const ContextLock &) = delete;
  void unlock() {
    if (mutex_) {
      pthread_mutex_unlock(mutex_);
      mutex_ = nullptr;
    }
  }

 private:
  pthread_mutex_t *mutex_;
};
