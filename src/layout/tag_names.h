// The elements saved under a name, for Join: one record a name, replaced
// by a later Tag of the same name, kept in a table of names that goes to
// files past a bound.
#pragma once

#include <string_view>

#include "layout/name_table.h"
#include "layout/tag_record.h"

namespace diagrix {

static_assert(kTagRecordBytes == kNameValueBytes, "a Tag's record is a name's value");

// Every name a Tag gave, with its element.
using TagNames = NameTable;

// The record of `name` into `record`; false when no Tag gave the name.
inline bool find_tag_name(TagNames& names, std::string_view name, TagRecord& record) {
  NameRef ref = 0;
  NameValue value;
  if (!find_name(names, name, ref, value)) return false;
  record = decode_tag_record(value.bytes);
  return true;
}

// Keeps `record` under `name`, replacing the name's record if it has one;
// true when the name is new.
inline bool keep_tag_name(TagNames& names, std::string_view name, const TagRecord& record) {
  NameValue value;
  encode_tag_record(record, value.bytes);
  NameRef ref = 0;
  return keep_name(names, name, value, ref);
}

}  // namespace diagrix
