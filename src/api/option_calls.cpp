// The option calls of the current interface: each hands its arguments to its OBX_ twin, which
// checks the handle and the option and reports as it does for the older interface.
#include "ombrix.h"

// Offers the option functions under OB_ names by passing every argument on unchanged and returning
// the twin's code as it is. No lock is taken and no state is kept here, so the rules of a call are
// those of its twin. Options are addressed by name or by param_id, and getters deliver through the
// caller's pointer because the return value is the status.
extern "C" int OB_load_param_file(OB_context *ctx, const char *filename) {
  return OBX_load_param_file(ctx, filename);
}
extern "C" int OB_save_param_file(OB_context *ctx, const char *filename) {
  return OBX_save_param_file(ctx, filename);
}
extern "C" int OB_load_tuner_file(OB_context *ctx, const char *filename) {
  return OBX_load_tuner_file(ctx, filename);
}
extern "C" int OB_reset_params_to_defaults(OB_context *ctx) {
  return OBX_reset_params_to_defaults(ctx);
}
// Functions with extern "C" linkage cannot be overloaded on their parameters, so each value type
// needs a function name of its own.
extern "C" int OB_set_int_param_by_name(OB_context *ctx, const char *name, int value) {
  return OBX_set_int_param_by_name(ctx, name, value);
}
extern "C" int OB_set_char_param_by_name(OB_context *ctx, const char *name, const char *value) {
  return OBX_set_char_param_by_name(ctx, name, value);
}
extern "C" int OB_set_double_param_by_name(OB_context *ctx, const char *name, double value) {
  return OBX_set_double_param_by_name(ctx, name, value);
}
// The value is a double whatever the option, so an int argument of 3 arrives as 3.0.
extern "C" int OB_set_param_by_name(OB_context *ctx, const char *name, double value) {
  return OBX_set_param_by_name(ctx, name, value);
}
// A double argument is converted to int by the call itself: 2.7 reaches the twin as 2.
extern "C" int OB_set_int_param(OB_context *ctx, int param_id, int value) {
  return OBX_set_int_param(ctx, param_id, value);
}
extern "C" int OB_set_char_param(OB_context *ctx, int param_id, const char *value) {
  return OBX_set_char_param(ctx, param_id, value);
}
extern "C" int OB_set_double_param(OB_context *ctx, int param_id, double value) {
  return OBX_set_double_param(ctx, param_id, value);
}
extern "C" int OB_get_int_param_by_name(OB_context *ctx, const char *name, int *value) {
  return OBX_get_int_param_by_name(ctx, name, value);
}
extern "C" int OB_get_double_param_by_name(OB_context *ctx, const char *name, double *value) {
  return OBX_get_double_param_by_name(ctx, name, value);
}
extern "C" int OB_get_int_param(OB_context *ctx, int param_id, int *value) {
  return OBX_get_int_param(ctx, param_id, value);
}
extern "C" int OB_get_double_param(OB_context *ctx, int param_id, double *value) {
  return OBX_get_double_param(ctx, param_id, value);
}
// The buffer belongs to the caller, and output_size travels with it because a char pointer alone
// does not tell the twin how much room there is.
extern "C" int OB_get_param_name(OB_context *ctx, int param_id, char *param_name,
                                 size_t output_size) {
  return OBX_get_param_name(ctx, param_id, param_name, output_size);
}
extern "C" int OB_get_param_doc(OB_context *ctx, int param_id, char *description,
                                size_t output_size) {
  return OBX_get_param_doc(ctx, param_id, description, output_size);
}
extern "C" int OB_get_param_type(OB_context *ctx, int param_id, int *param_type) {
  return OBX_get_param_type(ctx, param_id, param_type);
}
extern "C" int OB_get_num_param_values(OB_context *ctx, int param_id, int *num_param_values) {
  return OBX_get_num_param_values(ctx, param_id, num_param_values);
}
// Both param_id and value_id are int, so exchanging them still compiles; the option comes first,
// then the value.
extern "C" int OB_get_param_value_doc(OB_context *ctx, int param_id, int value_id,
                                      char *param_value_doc, size_t output_size) {
  return OBX_get_param_value_doc(ctx, param_id, value_id, param_value_doc, output_size);
}
extern "C" int OB_get_param_id(OB_context *ctx, const char *name, int *param_id) {
  return OBX_get_param_id(ctx, name, param_id);
}
