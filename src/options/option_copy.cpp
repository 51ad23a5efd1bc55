// Copying options into sub-contexts.
#include "options/option_copy.h"

#include <vector>

#include "options/option_fields.h"

namespace {

// Copied late and in this order, so that the destination's log file (opened by the setters of
// outlev and outmode) finds its directory and name in place.
constexpr int kOutputOptionIds[] = {1046 /* outappend */,   1047 /* outdir */,
                                    1105 /* outname */,     1106 /* out_csvname */,
                                    4009 /* out_jsonname */, 1015 /* outlev */,
                                    1016 /* outmode */};
// Copied right after ms_enable, and only when it is 1; ms_maxsolves whatever its value.
constexpr int kMultistartOptionIds[] = {1035, 1055, 1066, 1034, 1036, 1037,
                                        1051, 1052, 1054, 1078, 1068};
constexpr int kMsMaxsolvesId = 1034;
// Carried by copyThreadOptions, in this order.
constexpr int kThreadOptionIds[] = {1134, 1133, 1135, 1136, 1138, 1137, 2048};
// Not copied by copyUserOptions at all: ma_outsub, tuner_optionsfile, option 999, the deprecated
// mip_heuristic and the hidden mip_skipfactor and mip_maxsepcons.
constexpr int kNotCopiedIds[] = {1067, 1071, 999, 2022, 4004, 4005};

constexpr int kFeastolAbsId = 1023;
constexpr double kFeastolAbsDefault = 1e-3;

template <size_t N>
bool listed(const int (&ids)[N], int id) {
  for (int listedId : ids)
    if (listedId == id) return true;
  return false;
}

bool isMipOption(int id) { return id >= 2001 && id <= 2050; }

bool differsFromDefault(OBX_context *ctx, const OptionField *f) {
  switch (f->type) {
    case kParamInt: return *optionIntField(ctx, f) != static_cast<int32_t>(f->defaultValue);
    case kParamDouble: return doubleDiffersFromDefault(*optionDoubleField(ctx, f), f->defaultValue);
    default: return *optionStringField(ctx, f) != nullptr;
  }
}

// Sets the source's value on the destination through the setter by id; the result is ignored.
void copyValue(OBX_context *src, OBX_context *dst, const OptionField *f) {
  switch (f->type) {
    case kParamInt: OBX_set_int_param(dst, f->id, *optionIntField(src, f)); break;
    case kParamDouble: OBX_set_double_param(dst, f->id, *optionDoubleField(src, f)); break;
    default: OBX_set_char_param(dst, f->id, *optionStringField(src, f)); break;
  }
}

void copyIfDifferent(OBX_context *src, OBX_context *dst, const OptionField *f) {
  if (differsFromDefault(src, f)) copyValue(src, dst, f);
}

void copyIfDifferent(OBX_context *src, OBX_context *dst, int id) {
  copyIfDifferent(src, dst, findOptionField(id));
}

// Copies one general option by its rules.
void copyGeneralOption(OBX_context *src, OBX_context *dst, const OptionField *f) {
  switch (f->id) {
    case 1008:  // hessopt: the Hessian choice the source actually used
      if (src->hessoptUsed != 0)
        OBX_set_int_param(dst, f->id, src->hessoptUsed);
      else
        copyIfDifferent(src, dst, f);
      break;
    case kFeastolAbsId:
      if (src->isMip || doubleDiffersFromDefault(src->feastol_abs, kFeastolAbsDefault))
        copyValue(src, dst, f);
      break;
    case 1033:  // ms_enable, then the multistart options when it is 1
      if (src->ms_enable != 0) copyValue(src, dst, f);
      if (src->ms_enable != 1) break;
      for (int id : kMultistartOptionIds) {
        if (id == kMsMaxsolvesId)
          copyValue(src, dst, findOptionField(id));
        else
          copyIfDifferent(src, dst, id);
      }
      break;
    case 1042:  // blasoption, then blasoptionlib
      copyIfDifferent(src, dst, f);
      copyIfDifferent(src, dst, 1045);
      break;
    case 1048:  // cplexlibname, only for the engine in use
      if (src->act_lpsolver == 2) copyIfDifferent(src, dst, f);
      break;
    case 1069:  // xpresslibname, only for the engine in use
      if (src->act_lpsolver == 3) copyIfDifferent(src, dst, f);
      break;
    default: copyIfDifferent(src, dst, f); break;
  }
}

bool generalOption(int id) {
  return !(isMipOption(id) || id == 1045 || listed(kNotCopiedIds, id) ||
           listed(kThreadOptionIds, id) || listed(kOutputOptionIds, id) ||
           listed(kMultistartOptionIds, id));
}

bool copiedMipOption(int id) { return isMipOption(id) && id != 2022 && id != 2048; }

// The fields each copy visits, in the order it visits them; the field table does not change, so
// the lists are made once instead of filtering the whole table at every sub-context.
struct CopyLists {
  std::vector<const OptionField *> general;
  std::vector<const OptionField *> output;
  std::vector<const OptionField *> mip;
  CopyLists() {
    for (size_t i = 0; i < numOptionFields; i++) {
      const OptionField *f = &optionFields[i];
      if (generalOption(f->id)) general.push_back(f);
      if (copiedMipOption(f->id)) mip.push_back(f);
    }
    for (int id : kOutputOptionIds) output.push_back(findOptionField(id));
  }
};

const CopyLists &copyLists() {
  static const CopyLists lists;
  return lists;
}

}  // namespace

void copyUserOptions(OBX_context *src, OBX_context *dst) {
  const CopyLists &lists = copyLists();
  for (const OptionField *f : lists.general) copyGeneralOption(src, dst, f);
  for (const OptionField *f : lists.output) copyIfDifferent(src, dst, f);
  for (const OptionField *f : lists.mip) copyIfDifferent(src, dst, f);
}

void copyMipOptions(OBX_context *src, OBX_context *dst) {
  for (const OptionField *f : copyLists().mip) copyIfDifferent(src, dst, f);
}

void copyThreadOptions(OBX_context *src, OBX_context *dst) {
  for (int id : kThreadOptionIds) copyIfDifferent(src, dst, id);
}
