// Snapshots of option values.
#include "options/option_record.h"

#include <stddef.h>
#include <string.h>

namespace {

// Moves option values between a context and an OptionRecord through a table of offsets and sizes,
// built from the same member list that declares the record. Both copies walk this table in
// opposite directions, and optionRecordMember searches it by context offset. Strings are copied as
// pointers, never as text.
struct RecordSlot {
  size_t contextOffset;
  size_t recordOffset;
  size_t size;
};

const RecordSlot recordSlots[] = {
#define OPTION_RECORD_SLOT(type, name) \
  {offsetof(OBX_context, name), offsetof(OptionRecord, name), sizeof(type)},
    OPTION_RECORD_MEMBERS(OPTION_RECORD_SLOT)
#undef OPTION_RECORD_SLOT
};

}  // namespace

void copyOptionsToRecord(OBX_context *ctx, OptionRecord *record) {
  for (const RecordSlot &s : recordSlots)
    memcpy(reinterpret_cast<char *>(record) + s.recordOffset,
           reinterpret_cast<const char *>(ctx) + s.contextOffset, s.size);
}

void copyRecordToOptions(OBX_context *ctx, const OptionRecord *record) {
  for (const RecordSlot &s : recordSlots)
    memcpy(reinterpret_cast<char *>(ctx) + s.contextOffset,
           reinterpret_cast<const char *>(record) + s.recordOffset, s.size);
}

const void *optionRecordMember(const OptionRecord *record, const OptionField *f) {
  for (const RecordSlot &s : recordSlots)
    if (s.contextOffset == f->offset)
      return reinterpret_cast<const char *>(record) + s.recordOffset;
  // Reached when no slot has the offset of the field; printItems relies on this NULL to skip the
  // option.
  return nullptr;
}
