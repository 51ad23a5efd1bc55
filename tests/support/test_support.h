// Shared test support: output capture through the output callback, allocation-failure
// injection and a settable clock.
#pragma once

#include <stddef.h>
#include <sys/time.h>

#include <string>

#include "core/context.h"

// Collects everything a context prints through its output callback.
struct OutputCapture {
  std::string text;
  int calls = 0;
  static int callback(const char *str, void *user);
};

// While alive, allocation number failAt (0-based, counted from construction) and every later
// one fail (failAt < 0: none fail). Only requests of more than zero bytes are counted.
class AllocationFailure {
 public:
  explicit AllocationFailure(long failAt);
  ~AllocationFailure();
  long count() const;
};

// While alive, the wall and CPU clocks read the value set here.
class FakeClock {
 public:
  FakeClock();
  ~FakeClock();
  static void set(long seconds, long microseconds);
};

// A fresh temporary directory for file tests, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &text);
