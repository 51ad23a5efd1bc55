// A work array from the memory helpers that is released when the scope ends, also when an
// error exit unwinds through it.
#pragma once

#include <stdint.h>

#include "core/memory.h"

// Unfilled: storage that the caller writes in full before reading it, so it is not zero-filled.
enum class TempFill { Zeroed, Unfilled };

template <class T>
class TempArray {
 public:
  TempArray(OBX_context *ctx, uint64_t count, TempFill fill = TempFill::Zeroed) {
    allocTyped(ctx, &data_, count, sizeof(T), fill == TempFill::Zeroed);
  }
  ~TempArray() { freeBlock(&data_); }
  TempArray(const TempArray &) = delete;
  TempArray &operator=(const TempArray &) = delete;

  T *get() const { return data_; }
  T &operator[](int64_t i) const { return data_[i]; }

 private:
  T *data_ = nullptr;
};
