// Callback setters of the older interface. They run in every state and take no lock; some
// store NULL (clearing the routine), the others ignore it.
#include "core/lifecycle.h"

namespace {

// Stores whatever is passed, NULL included, through a pointer to the context member. Fn is deduced
// from both the member and the routine, so pairing a setter with a field of another signature does
// not compile. Two fields of the same type can still be swapped unnoticed, so check the member
// named in each setter.
template <class Fn>
int storeCallback(OBX_context *ctx, const char *name, Fn OBX_context::*field, Fn fn) {
  // The check comes before the store because the member access dereferences ctx. The name passed
  // along is the public entry point's and must match the calling setter.
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  ctx->*field = fn;
  return 0;
}

// Same steps as storeCallback, except that a NULL routine leaves the field as it was.
template <class Fn>
int storeUnlessNull(OBX_context *ctx, const char *name, Fn OBX_context::*field, Fn fn) {
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  // The caller still gets 0 for NULL, so the return value does not tell whether a routine was
  // stored, and a routine once set cannot be cleared this way.
  if (fn) ctx->*field = fn;
  return 0;
}

}  // namespace

extern "C" {

int OBX_set_func_callback(OBX_context *ctx, OBX_callback *fnPtr) {
  return storeCallback(ctx, "OBX_set_func_callback", &OBX_context::funcCallback, fnPtr);
}
// Writes a field of its own: setting the 64 variant neither replaces nor clears the routine stored
// by the plain setter. The gradient and Hessian pairs work alike.
int OBX_set_func_callback64(OBX_context *ctx, OBX_callback64 *fnPtr) {
  return storeCallback(ctx, "OBX_set_func_callback64", &OBX_context::funcCallback64, fnPtr);
}
int OBX_set_grad_callback(OBX_context *ctx, OBX_callback *fnPtr) {
  return storeCallback(ctx, "OBX_set_grad_callback", &OBX_context::gradCallback, fnPtr);
}
int OBX_set_grad_callback64(OBX_context *ctx, OBX_callback64 *fnPtr) {
  return storeCallback(ctx, "OBX_set_grad_callback64", &OBX_context::gradCallback64, fnPtr);
}
int OBX_set_hess_callback(OBX_context *ctx, OBX_callback *fnPtr) {
  return storeCallback(ctx, "OBX_set_hess_callback", &OBX_context::hessCallback, fnPtr);
}
int OBX_set_hess_callback64(OBX_context *ctx, OBX_callback64 *fnPtr) {
  return storeCallback(ctx, "OBX_set_hess_callback64", &OBX_context::hessCallback64, fnPtr);
}

// From here to the multistart setters NULL is ignored. This routine and the newpt one below have
// different signatures and separate fields, so both can be set at once.
int OBX_set_newpoint_callback(OBX_context *ctx, OBX_callback *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_newpoint_callback", &OBX_context::newpointCallback, fnPtr);
}
int OBX_set_newpt_callback(OBX_context *ctx, OBX_newpt_callback *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_newpt_callback", &OBX_context::newptCallback, fnPtr);
}
int OBX_set_newpt_callback64(OBX_context *ctx, OBX_newpt_callback64 *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_newpt_callback64", &OBX_context::newptCallback64, fnPtr);
}
int OBX_set_mip_node_callback(OBX_context *ctx, OBX_callback *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_mip_node_callback", &OBX_context::mipNodeCallback, fnPtr);
}
int OBX_set_mip_node_callback64(OBX_context *ctx, OBX_callback64 *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_mip_node_callback64", &OBX_context::mipNodeCallback64,
                         fnPtr);
}
int OBX_set_ms_process_callback(OBX_context *ctx, OBX_callback *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_ms_process_callback", &OBX_context::msProcessCallback,
                         fnPtr);
}
int OBX_set_ms_process_callback64(OBX_context *ctx, OBX_callback64 *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_ms_process_callback64",
                         &OBX_context::msProcessCallback64, fnPtr);
}
int OBX_set_ms_initpt_callback(OBX_context *ctx, OBX_ms_initpt_callback *fnPtr) {
  return storeUnlessNull(ctx, "OBX_set_ms_initpt_callback", &OBX_context::msInitptCallback,
                         fnPtr);
}

// The least-squares setters go back to storing NULL, so each can clear its routine. The nvec,
// plain and 64 forms fill separate fields, and setting one leaves the others in place.
int OBX_lsq_set_res_callback_nvec(OBX_context *ctx, OBX_lsq_callback_nvec *fnPtr) {
  return storeCallback(ctx, "OBX_lsq_set_res_callback_nvec", &OBX_context::lsqResCallbackNvec,
                       fnPtr);
}
int OBX_lsq_set_jac_callback_nvec(OBX_context *ctx, OBX_lsq_callback_nvec *fnPtr) {
  return storeCallback(ctx, "OBX_lsq_set_jac_callback_nvec", &OBX_context::lsqJacCallbackNvec,
                       fnPtr);
}
int OBX_lsq_set_res_callback(OBX_context *ctx, OBX_lsq_callback *fnPtr) {
  return storeCallback(ctx, "OBX_lsq_set_res_callback", &OBX_context::lsqResCallback, fnPtr);
}
int OBX_lsq_set_jac_callback(OBX_context *ctx, OBX_lsq_callback *fnPtr) {
  return storeCallback(ctx, "OBX_lsq_set_jac_callback", &OBX_context::lsqJacCallback, fnPtr);
}
int OBX_lsq_set_res_callback64(OBX_context *ctx, OBX_lsq_callback64 *fnPtr) {
  return storeCallback(ctx, "OBX_lsq_set_res_callback64", &OBX_context::lsqResCallback64, fnPtr);
}
int OBX_lsq_set_jac_callback64(OBX_context *ctx, OBX_lsq_callback64 *fnPtr) {
  return storeCallback(ctx, "OBX_lsq_set_jac_callback64", &OBX_context::lsqJacCallback64, fnPtr);
}

// Replaces the routine only; putsUserParams keeps its value. Passing NULL clears the routine.
int OBX_set_puts_callback(OBX_context *ctx, OBX_puts *fnPtr) {
  return storeCallback(ctx, "OBX_set_puts_callback", &OBX_context::putsCallback, fnPtr);
}

}  // extern "C"
