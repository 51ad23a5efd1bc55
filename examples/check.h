/* The examples' check of a call: a failed call prints its code and is counted; the program then
 * ends with status 1. */
#ifndef EXAMPLES_CHECK_H
#define EXAMPLES_CHECK_H

#include <stdio.h>

static int failedCalls = 0;

#define CHECK(call)                                          \
  do {                                                       \
    int code_ = (call);                                      \
    if (code_ != 0) {                                        \
      fprintf(stderr, "%s failed with %d\n", #call, code_);  \
      failedCalls++;                                         \
    }                                                        \
  } while (0)

#endif
