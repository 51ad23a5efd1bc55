// The table of return codes: each code's constant name in the public header, what it means and
// what a user should do. The return-codes reference page is made from it and the EXIT texts.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ReturnCodeInfo {
  int32_t code;
  const char *name;     // the constant of include/ombrix.h
  const char *meaning;  // what the code says about the result
  const char *action;   // what a user should do
};

extern const ReturnCodeInfo returnCodeTable[];
extern const size_t numReturnCodes;

// The row of code, NULL when the code is not one the library returns.
const ReturnCodeInfo *findReturnCode(int32_t code);
