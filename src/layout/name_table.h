// Values kept under names, found by the name's bytes: one value a name,
// replaced when the name is kept again. A name's place can be kept (a
// `NameRef`) to read or change its value, or its bytes, without a search.
//
// The first names stay in a sorted map in memory, up to a bound of names
// and of bytes. Later names go to files of their own (made like the body's
// intermediate file, and nameless): each name and its value are appended
// to a log, and a table of 16-byte slots, open addressing by a 64-bit hash
// of the name, points into the log. The table's pages go through a small
// cache and the table doubles as it fills, so millions of distinct names
// keep a few megabytes of them. A walk over all names goes in the map's
// order: the first time it needs the names of the log, they are sorted
// into a file of their own. Without a way to make files every name stays
// in the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/output_buffer.h"

namespace diagrix {

// Bytes of the value a name keeps; what they mean is the keeper's.
inline constexpr std::size_t kNameValueBytes = 24;

// The value kept under a name.
struct NameValue {
  char bytes[kNameValueBytes];
};

// Where a name is kept: a name in memory by its number there with the top
// bit set, a name in the files by where its entry starts in the log.
using NameRef = std::uint64_t;

// The top bit of a reference to a name in memory.
inline constexpr NameRef kMemoryNameRef = NameRef{1} << 63;

// Names kept in memory before later ones go to the files.
inline constexpr std::size_t kNamesInMemory = 8192;

// Bytes of names kept in memory before later ones go to the files (1 MiB).
inline constexpr std::size_t kNameBytesInMemory = std::size_t{1} << 20;

// Bytes of a page of the table as the cache keeps it, and pages kept.
inline constexpr std::size_t kNameTablePage = 4096;
inline constexpr std::size_t kNameTableCachedPages = 256;

// No page of the log read yet.
inline constexpr std::uint64_t kNoLogPage = ~std::uint64_t{0};

// One page of the table in the cache.
struct NameTablePage {
  // The table the page belongs to (its file's descriptor), -1 for none.
  int fd = -1;
  std::uint64_t number = 0;
  bool dirty = false;
  std::string bytes;
};

// A file the names use, and what was written to it.
struct NameTableFile {
  int fd = -1;
  // Bytes in the file.
  std::uint64_t size = 0;
};

// A name kept in memory: its value, and its bytes (the map's key).
struct MemoryName {
  NameValue value;
  std::string_view name;
};

// Every name kept, with its value.
struct NameTable {
  // The first names, in memory, by the number of their entry; the entries
  // in the order the names came; the bytes of the names.
  std::map<std::string, std::uint32_t, std::less<>> memory;
  std::vector<MemoryName> memory_entries;
  std::size_t memory_bytes = 0;
  // Bounds of the memory; a test sets lower ones to reach the files soon.
  std::size_t memory_names = kNamesInMemory;
  std::size_t memory_name_bytes = kNameBytesInMemory;
  // Makes a file (set by whoever can make files).
  SpillFile spill;
  // The log: per name its length (4 bytes), value (24 bytes) and bytes;
  // the entries after `log.size` still wait in `log_tail`.
  NameTableFile log;
  std::string log_tail;
  // The page of the log's file read last, and where it starts
  // (kNoLogPage for none).
  std::string log_page;
  std::uint64_t log_page_at = kNoLogPage;
  // The table: 2^table_bits slots in tables[current_table], `in_file` of
  // them taken; the other file takes the table when it doubles. A test
  // sets a smaller first table to make it grow soon.
  NameTableFile tables[2];
  int current_table = 0;
  unsigned table_bits = 12;
  std::size_t in_file = 0;
  // Pages of the table, by page number modulo their count.
  std::vector<NameTablePage> pages;
  // The names of the log in their order, once a walk needed them (and
  // how many names of the log they were), the sorted runs they were
  // merged from, and bytes of names sorted in memory at a time.
  NameTableFile sorted;
  std::size_t sorted_count = 0;
  NameTableFile runs;
  std::size_t sort_chunk_bytes = std::size_t{2} << 20;
  // Set when a file could not be made; `error` is then why.
  bool create_failed = false;
  // errno of the first failed making or writing of a file, 0 if none.
  int error = 0;
  // errno of the first failed read of a file, 0 if none.
  int read_error = 0;
  // A name read back from the log.
  std::string scratch;
};

// The value of `name` into `value` and its place into `ref`; false when
// the name is not kept (or reading the files failed).
bool find_name(NameTable& names, std::string_view name, NameRef& ref, NameValue& value);

// Keeps `value` under `name`, replacing the name's value if it has one,
// its place into `ref`; true when the name is new. Once the files failed
// nothing more is kept (and `ref` is not set).
bool keep_name(NameTable& names, std::string_view name, const NameValue& value, NameRef& ref);

// The value kept at `ref` into `value`; false when reading it failed.
bool read_name_value(NameTable& names, NameRef ref, NameValue& value);

// Replaces the value kept at `ref`; false when writing it failed.
bool change_name_value(NameTable& names, NameRef ref, const NameValue& value);

// The bytes of the name kept at `ref` into `name`, valid until the next
// call that reads the files (`scratch` holds them if it must); false when
// reading them failed.
bool read_name_at(NameTable& names, NameRef ref, std::string& scratch, std::string_view& name);

// Forgets every name, keeping the files (emptied) for the next ones.
void clear_name_table(NameTable& names);

// Names kept.
inline std::size_t name_count(const NameTable& names) {
  return names.memory.size() + names.in_file;
}

// Reads a file from its start to an end, a block at a time.
struct NameTableReader {
  int fd = -1;
  // Where the next block starts, and where the bytes end.
  std::uint64_t at = 0;
  std::uint64_t end = 0;
  // The block read last and how much of it was taken.
  std::string block;
  std::size_t taken = 0;
  std::size_t block_bytes = std::size_t{1} << 16;
};

// Walks the names in their bytes' order, as a sorted map of them would:
// one name at a time in `name`, valid until the next call; `in_memory`
// tells whether it is a key of the map (valid as long as the map).
struct NameWalk {
  std::map<std::string, std::uint32_t, std::less<>>::const_iterator memory_next;
  // The sorted file, and its next name, read ahead (`has_next` false
  // after the last).
  NameTableReader file;
  std::string next;
  bool has_next = false;
  std::string current;
  std::string_view name;
  bool in_memory = false;
};

// Starts a walk over every name, again from the first for a walk that
// went before (which then reads little of the file again); false (with `read_error` or `error` set)
// when sorting the names of the log failed.
bool start_name_walk(NameTable& names, NameWalk& walk);

// The walk's next name into `walk.name`; false after the last, or when
// reading failed (`read_error` says why).
bool next_name(NameTable& names, NameWalk& walk);

// True once a file could not be made, written or read back: the
// conversion fails (the names say why).
inline bool name_table_failed(const NameTable& names) {
  return names.error != 0 || names.read_error != 0;
}

}  // namespace diagrix
