// Replaces operator new and delete for the whole program, so that an AllocationFailure counts
// and fails the allocations of containers and objects too, not only those of the memory
// helpers. Requests that Clp, CoinUtils, Cgl, Osi or the OpenMP runtime make themselves are
// left alone: those libraries do not release what they hold when one of theirs fails.
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "support/test_support.h"

namespace {

// Every replaced form of new hands its size and its caller's return address to one of two
// allocation helpers, which first ask whether the request is to fail and only then take memory
// from the C heap. A null result becomes std::bad_alloc in the throwing forms and is returned as
// it is by the nothrow ones. All forms of delete end in free, so the block must come from malloc
// or posix_memalign.
bool madeByOutsideLibrary(const void *caller) {
  Dl_info info;
  // An address that dladdr can't place in a loaded object counts as the program's own, so its
  // request can still be refused.
  if (dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return false;
  const char *slash = strrchr(info.dli_fname, '/');
  const char *name = slash != nullptr ? slash + 1 : info.dli_fname;
  static const char *const kLeftAlone[] = {"libClp", "libCoinUtils", "libCgl", "libOsi",
                                           "libgomp"};
  // Comparing only the prefix lets a versioned file name match: "libgomp.so.1" agrees with
  // "libgomp" in its first 7 characters.
  for (const char *prefix : kLeftAlone)
    if (strncmp(name, prefix, strlen(prefix)) == 0) return true;
  return false;
}

bool refused(const void *caller) {
  // The order matters: a request from an outside library stops before allocationFailureRefuses is
  // asked, and with no failure active the dladdr lookup is skipped.
  return allocationFailureActive() && !madeByOutsideLibrary(caller) &&
         allocationFailureRefuses();
}

void *allocate(size_t size, const void *caller) {
  if (refused(caller)) return nullptr;
  // malloc(0) may return null, which orThrow would take for a failure, so an empty request asks
  // for one byte.
  return malloc(size > 0 ? size : 1);
}

void *allocateAligned(size_t size, std::align_val_t alignment, const void *caller) {
  if (refused(caller)) return nullptr;
  void *block = nullptr;
  const size_t a = static_cast<size_t>(alignment);
  // posix_memalign needs an alignment that is a multiple of the pointer size: with 8-byte
  // pointers, 4 is raised to 8 and 64 stays.
  if (posix_memalign(&block, a < sizeof(void *) ? sizeof(void *) : a, size > 0 ? size : 1) != 0)
    return nullptr;
  return block;
}

void *orThrow(void *block) {
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

// The return address is read here, in the operator itself; inside a helper it could point back
// into this file and hide the real caller.
void *operator new(size_t size) { return orThrow(allocate(size, __builtin_return_address(0))); }
void *operator new[](size_t size) { return orThrow(allocate(size, __builtin_return_address(0))); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  return allocate(size, __builtin_return_address(0));
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  return allocate(size, __builtin_return_address(0));
}
void *operator new(size_t size, std::align_val_t alignment) {
  return orThrow(allocateAligned(size, alignment, __builtin_return_address(0)));
}
void *operator new[](size_t size, std::align_val_t alignment) {
  return orThrow(allocateAligned(size, alignment, __builtin_return_address(0)));
}
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  return allocateAligned(size, alignment, __builtin_return_address(0));
}
void *operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  return allocateAligned(size, alignment, __builtin_return_address(0));
}

void operator delete(void *block) noexcept { free(block); }
void operator delete[](void *block) noexcept { free(block); }
void operator delete(void *block, size_t) noexcept { free(block); }
void operator delete[](void *block, size_t) noexcept { free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { free(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { free(block); }
void operator delete(void *block, std::align_val_t) noexcept { free(block); }
void operator delete[](void *block, std::align_val_t) noexcept { free(block); }
void operator delete(void *block, size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void *block, size_t, std::align_val_t) noexcept { free(block); }
void operator delete(void *block, std::align_val_t, const std::nothrow_t &) noexcept {
  free(block);
}
void operator delete[](void *block, std::align_val_t, const std::nothrow_t &) noexcept {
  free(block);
}
