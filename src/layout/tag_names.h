// The elements saved under a name, for Join: one record a name, replaced
// by a later Tag of the same name, looked up by the name's bytes as kept.
//
// The first names stay in a sorted map in memory, up to a bound of names
// and of bytes. Later names go to files of their own (made like the body's
// intermediate file, and nameless): each name and its record are appended
// to a log, and a table of 16-byte slots, open addressing by a 64-bit hash
// of the name, points into the log. The table's pages go through a small
// cache and the table doubles as it fills, so a chart of millions of
// distinct names keeps a few megabytes of them. The search for a name one
// slip away from a missing one walks all names in the map's order: the
// first time it needs the names of the log, they are sorted into a file of
// their own. Without a way to make files every name stays in the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/output_buffer.h"
#include "layout/tag_record.h"

namespace diagrix {

// Names kept in memory before later ones go to the files.
inline constexpr std::size_t kTagNamesInMemory = 8192;

// Bytes of names kept in memory before later ones go to the files (1 MiB).
inline constexpr std::size_t kTagNameBytesInMemory = std::size_t{1} << 20;

// Bytes of a page of the table as the cache keeps it, and pages kept.
inline constexpr std::size_t kTagNamePage = 4096;
inline constexpr std::size_t kTagNameCachedPages = 256;

// One page of the table in the cache.
struct TagNamePage {
  // The table the page belongs to (its file's descriptor), -1 for none.
  int fd = -1;
  std::uint64_t number = 0;
  bool dirty = false;
  std::string bytes;
};

// A file the names use, and what was written to it.
struct TagNameFile {
  int fd = -1;
  // Bytes in the file.
  std::uint64_t size = 0;
};

// Every name a Tag gave.
struct TagNames {
  // The first names, in memory, and the bytes of their names.
  std::map<std::string, TagRecord, std::less<>> memory;
  std::size_t memory_bytes = 0;
  // Bounds of the memory; a test sets lower ones to reach the files soon.
  std::size_t memory_names = kTagNamesInMemory;
  std::size_t memory_name_bytes = kTagNameBytesInMemory;
  // Makes a file (set by whoever can make files).
  SpillFile spill;
  // The log: per name its length (4 bytes), record (24 bytes) and bytes;
  // the entries after `log.size` still wait in `log_tail`.
  TagNameFile log;
  std::string log_tail;
  // The table: 2^table_bits slots in tables[current_table], `in_file` of
  // them taken; the other file takes the table when it doubles. A test
  // sets a smaller first table to make it grow soon.
  TagNameFile tables[2];
  int current_table = 0;
  unsigned table_bits = 12;
  std::size_t in_file = 0;
  // Pages of the table, by page number modulo their count.
  std::vector<TagNamePage> pages;
  // The names of the log in their order, once a walk needed them (and
  // how many names of the log they were), the sorted runs they were
  // merged from, and bytes of names sorted in memory at a time.
  TagNameFile sorted;
  std::size_t sorted_count = 0;
  TagNameFile runs;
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

// The record of `name` into `record`; false when no Tag gave the name.
bool find_tag_name(TagNames& names, std::string_view name, TagRecord& record);

// Keeps `record` under `name`, replacing the name's record if it has one;
// true when the name is new.
bool keep_tag_name(TagNames& names, std::string_view name, const TagRecord& record);

// Names kept.
inline std::size_t tag_name_count(const TagNames& names) {
  return names.memory.size() + names.in_file;
}

// Reads a file from its start to an end, a block at a time.
struct TagNameReader {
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
struct TagNameWalk {
  std::map<std::string, TagRecord, std::less<>>::const_iterator memory_next;
  // The sorted file, and its next name, read ahead (`has_next` false
  // after the last).
  TagNameReader file;
  std::string next;
  bool has_next = false;
  std::string current;
  std::string_view name;
  bool in_memory = false;
};

// Starts a walk over every name, again from the first for a walk that
// went before (which then reads little of the file again); false (with `read_error` or `error` set)
// when sorting the names of the log failed.
bool start_tag_name_walk(TagNames& names, TagNameWalk& walk);

// The walk's next name into `walk.name`; false after the last, or when
// reading failed (`read_error` says why).
bool next_tag_name(TagNames& names, TagNameWalk& walk);

// True once a file could not be made, written or read back: the
// conversion fails (the names say why).
inline bool tag_names_failed(const TagNames& names) {
  return names.error != 0 || names.read_error != 0;
}

}  // namespace diagrix
