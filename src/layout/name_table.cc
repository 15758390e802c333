#include "layout/name_table.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <string_view>
#include <utility>

#include "base/fd_io.h"
#include "reader/fnv1a.h"

namespace diagrix {

namespace {

// Bytes of a slot of the table: the name's hash, then where its entry
// starts in the log plus one (0 for a free slot).
constexpr std::size_t kSlotBytes = 16;

// Bytes of an entry of the log before its name: the name's length, then
// its value.
constexpr std::size_t kEntryHead = 4 + kNameValueBytes;

// Bytes of entries gathered before they are written to the log.
constexpr std::size_t kLogTailBytes = std::size_t{1} << 16;

// The 64-bit hash a name is kept under in the table.
std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = fnv1a(kFnvOffsetBasis, name.data(), name.size());
  // Mixed, so that the low bits, which pick the slot, depend on all.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// Bytes of the file of a table of 2^bits slots: whole pages.
std::uint64_t table_bytes(unsigned bits) {
  return std::max<std::uint64_t>((std::uint64_t{1} << bits) * kSlotBytes, kNameTablePage);
}

// Makes `file` unless it is there; false (with `error` set) when that fails.
bool make_file(NameTable& n, NameTableFile& file) {
  return open_spill_file(n.spill, file.fd, n.create_failed, n.error);
}

// Writes `size` bytes at `offset` of `file`; false (with `error` set) when
// that fails.
bool write_at(NameTable& n, NameTableFile& file, const char* data, std::size_t size,
              std::uint64_t offset) {
  const int err = write_all_at(file.fd, data, size, static_cast<off_t>(offset));
  if (err != 0) {
    if (n.error == 0) n.error = err;
    return false;
  }
  file.size = std::max(file.size, offset + size);
  return true;
}

// Reads `size` bytes at `offset` of `fd`; false (with `read_error` set)
// when that fails.
bool read_at(NameTable& n, int fd, char* out, std::size_t size, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = read_some_at(fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (r <= 0) {
      if (n.read_error == 0) n.read_error = r == 0 ? EIO : errno;
      return false;
    }
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// Makes `file` hold `bytes` zero bytes, dropping what it held; false (with
// `error` set) when that fails.
bool clear_file(NameTable& n, NameTableFile& file, std::uint64_t bytes) {
  if (!make_file(n, file)) return false;
  if (::ftruncate(file.fd, 0) != 0 || ::ftruncate(file.fd, static_cast<off_t>(bytes)) != 0) {
    if (n.error == 0) n.error = errno;
    return false;
  }
  file.size = bytes;
  return true;
}

// Writes a cached page back when it changed; false (with `error` set) when
// that fails.
bool write_back(NameTable& n, NameTablePage& page) {
  if (!page.dirty) return true;
  page.dirty = false;
  const int err = write_all_at(page.fd, page.bytes.data(), kNameTablePage,
                               static_cast<off_t>(page.number * kNameTablePage));
  if (err == 0) return true;
  if (n.error == 0) n.error = err;
  return false;
}

// The bytes of slot `slot` of the table in `fd`, through the cache; null
// when reading or writing back a page failed.
char* slot_bytes(NameTable& n, int fd, std::uint64_t slot) {
  if (n.pages.empty()) n.pages.resize(kNameTableCachedPages);
  const std::uint64_t number = slot * kSlotBytes / kNameTablePage;
  NameTablePage& page = n.pages[number % kNameTableCachedPages];
  if (page.fd != fd || page.number != number) {
    if (!write_back(n, page)) return nullptr;
    page.bytes.resize(kNameTablePage);
    page.fd = -1;
    if (!read_at(n, fd, page.bytes.data(), kNameTablePage, number * kNameTablePage)) return nullptr;
    page.fd = fd;
    page.number = number;
  }
  return page.bytes.data() + slot * kSlotBytes % kNameTablePage;
}

// Marks the cached page of slot `slot` of the table in `fd` as changed.
void mark_changed(NameTable& n, std::uint64_t slot) {
  n.pages[slot * kSlotBytes / kNameTablePage % kNameTableCachedPages].dirty = true;
}

// Reads `size` bytes of the log's file at `offset` into `out`, through the
// page of it read last; false (with `read_error` set) when reading failed.
bool read_log(NameTable& n, char* out, std::size_t size, std::uint64_t offset) {
  const std::uint64_t page = offset / kNameTablePage * kNameTablePage;
  if (offset + size > page + kNameTablePage) return read_at(n, n.log.fd, out, size, offset);
  if (n.log_page_at != page || offset + size > page + n.log_page.size()) {
    const auto bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(kNameTablePage, n.log.size - page));
    n.log_page.resize(bytes);
    n.log_page_at = kNoLogPage;
    if (!read_at(n, n.log.fd, n.log_page.data(), bytes, page)) return false;
    n.log_page_at = page;
  }
  if (offset + size > page + n.log_page.size()) return read_at(n, n.log.fd, out, size, offset);
  std::memcpy(out, n.log_page.data() + (offset - page), size);
  return true;
}

// Reads the head of the log's entry at `entry` into `head`; false when
// reading failed.
bool read_entry_head(NameTable& n, std::uint64_t entry, char* head) {
  if (entry >= n.log.size) {
    std::memcpy(head, n.log_tail.data() + (entry - n.log.size), kEntryHead);
    return true;
  }
  return read_log(n, head, kEntryHead, entry);
}

// Whether the log's entry at `entry` holds `name`, its head then in
// `head`: 1 if so, 0 if not, -1 when reading failed.
int entry_holds(NameTable& n, std::uint64_t entry, std::string_view name, char* head) {
  if (!read_entry_head(n, entry, head)) return -1;
  std::uint32_t length = 0;
  std::memcpy(&length, head, 4);
  if (length != name.size()) return 0;
  if (entry >= n.log.size) {
    return std::string_view(n.log_tail).substr(entry - n.log.size + kEntryHead, length) == name;
  }
  n.scratch.resize(length);
  if (!read_log(n, n.scratch.data(), length, entry + kEntryHead)) return -1;
  return n.scratch == name ? 1 : 0;
}

// Looks for `name`, of hash `hash`, in the table: 1 when found (its entry
// in `entry`, the entry's head in `head`), 0 when not (the free slot it
// would take in `slot`), -1 when reading failed.
int probe(NameTable& n, std::uint64_t hash, std::string_view name, std::uint64_t& slot,
          std::uint64_t& entry, char* head) {
  const std::uint64_t mask = (std::uint64_t{1} << n.table_bits) - 1;
  const int fd = n.tables[n.current_table].fd;
  for (slot = hash & mask;; slot = (slot + 1) & mask) {
    const char* bytes = slot_bytes(n, fd, slot);
    if (bytes == nullptr) return -1;
    std::uint64_t slot_hash = 0;
    std::uint64_t slot_entry = 0;
    std::memcpy(&slot_hash, bytes, 8);
    std::memcpy(&slot_entry, bytes + 8, 8);
    if (slot_entry == 0) return 0;
    if (slot_hash != hash) continue;
    const int holds = entry_holds(n, slot_entry - 1, name, head);
    if (holds < 0) return -1;
    if (holds == 1) {
      entry = slot_entry - 1;
      return 1;
    }
  }
}

// Writes the entries gathered to the log; false when that fails.
bool write_log_tail(NameTable& n) {
  if (n.log_tail.empty()) return true;
  if (!make_file(n, n.log) ||
      !write_at(n, n.log, n.log_tail.data(), n.log_tail.size(), n.log.size)) {
    return false;
  }
  n.log_tail.clear();
  return true;
}

// Sets slot `slot` of the table in `fd` to `hash` and `entry`; false when
// its page could not be had.
bool set_slot(NameTable& n, int fd, std::uint64_t slot, std::uint64_t hash, std::uint64_t entry) {
  char* bytes = slot_bytes(n, fd, slot);
  if (bytes == nullptr) return false;
  const std::uint64_t stored = entry + 1;
  std::memcpy(bytes, &hash, 8);
  std::memcpy(bytes + 8, &stored, 8);
  mark_changed(n, slot);
  return true;
}

// Doubles the table into the other file; false when that fails.
bool grow_table(NameTable& n) {
  const int from = n.current_table;
  const int to = 1 - from;
  const unsigned bits = n.table_bits + 1;
  if (!clear_file(n, n.tables[to], table_bytes(bits))) return false;
  const int from_fd = n.tables[from].fd;
  const int to_fd = n.tables[to].fd;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  const std::uint64_t slots = std::uint64_t{1} << n.table_bits;
  for (std::uint64_t i = 0; i < slots; ++i) {
    const char* bytes = slot_bytes(n, from_fd, i);
    if (bytes == nullptr) return false;
    std::uint64_t hash = 0;
    std::uint64_t stored = 0;
    std::memcpy(&hash, bytes, 8);
    std::memcpy(&stored, bytes + 8, 8);
    if (stored == 0) continue;
    // Every name differs, so the first free slot is the one.
    for (std::uint64_t s = hash & mask;; s = (s + 1) & mask) {
      const char* target = slot_bytes(n, to_fd, s);
      if (target == nullptr) return false;
      std::uint64_t taken = 0;
      std::memcpy(&taken, target + 8, 8);
      if (taken != 0) continue;
      if (!set_slot(n, to_fd, s, hash, stored - 1)) return false;
      break;
    }
  }
  // The old table's pages are of no more use.
  for (NameTablePage& page : n.pages) {
    if (page.fd == from_fd) {
      page.fd = -1;
      page.dirty = false;
    }
  }
  n.current_table = to;
  n.table_bits = bits;
  return clear_file(n, n.tables[from], 0);
}

// Keeps a name new to the table in the log and the table; false when that
// fails.
bool add_to_file(NameTable& n, std::string_view name, std::uint64_t hash, std::uint64_t slot,
                 const NameValue& value, NameRef& ref) {
  if (n.tables[n.current_table].fd < 0) return false;
  const std::uint64_t entry = n.log.size + n.log_tail.size();
  ref = entry;
  char head[kEntryHead];
  const auto length = static_cast<std::uint32_t>(name.size());
  std::memcpy(head, &length, 4);
  std::memcpy(head + 4, value.bytes, kNameValueBytes);
  n.log_tail.append(head, kEntryHead);
  n.log_tail.append(name);
  if (!set_slot(n, n.tables[n.current_table].fd, slot, hash, entry)) return false;
  ++n.in_file;
  if (n.log_tail.size() >= kLogTailBytes && !write_log_tail(n)) return false;
  // At three quarters full the table doubles.
  if (n.in_file * 4 > (std::size_t{3} << n.table_bits)) return grow_table(n);
  return true;
}

// Replaces the value of the log's entry at `entry`; false when that
// fails.
bool replace_in_file(NameTable& n, std::uint64_t entry, const NameValue& value) {
  if (entry >= n.log.size) {
    std::memcpy(n.log_tail.data() + (entry - n.log.size) + 4, value.bytes, kNameValueBytes);
    return true;
  }
  if (!write_at(n, n.log, value.bytes, kNameValueBytes, entry + 4)) return false;
  // The page read last keeps what the file now holds.
  const std::uint64_t start = entry + 4;
  const std::uint64_t end = start + kNameValueBytes;
  const std::uint64_t page_end = n.log_page_at + n.log_page.size();
  if (n.log_page_at != kNoLogPage && start < page_end && end > n.log_page_at) {
    const std::uint64_t from = std::max(start, n.log_page_at);
    const std::uint64_t to = std::min(end, page_end);
    std::memcpy(n.log_page.data() + (from - n.log_page_at), value.bytes + (from - start),
                static_cast<std::size_t>(to - from));
  }
  return true;
}

// Starts reading `size` bytes of `fd` from `start`.
void start_reader(NameTableReader& r, int fd, std::uint64_t start, std::uint64_t end) {
  r.fd = fd;
  r.at = start;
  r.end = end;
  r.block.clear();
  r.taken = 0;
}

// Reads the reader's next `size` bytes into `out`: 1, 0 at the end, or -1
// when reading failed.
int read_next(NameTable& n, NameTableReader& r, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (r.taken == r.block.size()) {
      if (r.at >= r.end) {
        if (done == 0) return 0;
        // A record cut short: the file lost bytes.
        if (n.read_error == 0) n.read_error = EIO;
        return -1;
      }
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(r.block_bytes, r.end - r.at));
      r.block.resize(want);
      if (!read_at(n, r.fd, r.block.data(), want, r.at)) return -1;
      r.at += want;
      r.taken = 0;
    }
    const std::size_t count = std::min(size - done, r.block.size() - r.taken);
    std::memcpy(out + done, r.block.data() + r.taken, count);
    r.taken += count;
    done += count;
  }
  return 1;
}

// Reads a name written as its length and its bytes into `name`: 1, 0 at
// the end, or -1 when reading failed.
int read_name(NameTable& n, NameTableReader& r, std::string& name, std::size_t skip) {
  char head[kEntryHead];
  const int got = read_next(n, r, head, 4 + skip);
  if (got <= 0) return got;
  std::uint32_t length = 0;
  std::memcpy(&length, head, 4);
  name.resize(length);
  return length == 0 || read_next(n, r, name.data(), length) == 1 ? 1 : -1;
}

// Appends `name` as its length and its bytes to `out`.
void append_name(std::string& out, std::string_view name) {
  const auto length = static_cast<std::uint32_t>(name.size());
  char head[4];
  std::memcpy(head, &length, 4);
  out.append(head, 4);
  out.append(name);
}

// Writes `bytes` at the end of `file` and forgets them; false when that
// fails.
bool append_to(NameTable& n, NameTableFile& file, std::string& bytes) {
  if (bytes.empty()) return true;
  if (!make_file(n, file) || !write_at(n, file, bytes.data(), bytes.size(), file.size))
    return false;
  bytes.clear();
  return true;
}

// Sorts the names of the log into the sorted file: runs of a chunk each,
// then merged; false when that fails.
bool sort_log(NameTable& n) {
  if (!write_log_tail(n)) return false;
  // The table's pages make room for the sorting.
  for (NameTablePage& page : n.pages) {
    if (!write_back(n, page)) return false;
  }
  std::vector<NameTablePage>().swap(n.pages);
  if (!clear_file(n, n.runs, 0) || !clear_file(n, n.sorted, 0)) return false;
  // Runs of names sorted in memory.
  std::vector<std::uint64_t> run_ends;
  {
    NameTableReader log;
    start_reader(log, n.log.fd, 0, n.log.size);
    // A chunk's names one after another, and where each starts and ends.
    std::string chunk;
    chunk.reserve(n.sort_chunk_bytes);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    std::string name;
    std::string out;
    for (;;) {
      const int got = read_name(n, log, name, kNameValueBytes);
      if (got < 0) return false;
      if (got == 1) {
        spans.emplace_back(static_cast<std::uint32_t>(chunk.size()),
                           static_cast<std::uint32_t>(chunk.size() + name.size()));
        chunk += name;
        if (chunk.size() + spans.size() * sizeof spans[0] < n.sort_chunk_bytes) continue;
      }
      if (!spans.empty()) {
        const std::string_view bytes = chunk;
        auto name_of = [bytes](const std::pair<std::uint32_t, std::uint32_t>& span) {
          return bytes.substr(span.first, span.second - span.first);
        };
        std::sort(spans.begin(), spans.end(),
                  [&name_of](const auto& a, const auto& b) { return name_of(a) < name_of(b); });
        for (const auto& span : spans) {
          append_name(out, name_of(span));
          if (out.size() >= kLogTailBytes && !append_to(n, n.runs, out)) return false;
        }
        if (!append_to(n, n.runs, out)) return false;
        run_ends.push_back(n.runs.size);
        chunk.clear();
        std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(spans);
      }
      if (got == 0) break;
    }
  }
  // The runs merged, the least name first.
  struct Run {
    NameTableReader reader;
    std::string name;
  };
  std::vector<Run> runs(run_ends.size());
  auto later = [&runs](std::size_t a, std::size_t b) { return runs[a].name > runs[b].name; };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> order(later);
  std::uint64_t start = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    runs[i].reader.block_bytes = std::size_t{1} << 12;
    start_reader(runs[i].reader, n.runs.fd, start, run_ends[i]);
    start = run_ends[i];
    const int got = read_name(n, runs[i].reader, runs[i].name, 0);
    if (got < 0) return false;
    if (got == 1) order.push(i);
  }
  std::string out;
  while (!order.empty()) {
    const std::size_t i = order.top();
    order.pop();
    append_name(out, runs[i].name);
    if (out.size() >= kLogTailBytes && !append_to(n, n.sorted, out)) return false;
    const int got = read_name(n, runs[i].reader, runs[i].name, 0);
    if (got < 0) return false;
    if (got == 1) order.push(i);
  }
  if (!append_to(n, n.sorted, out)) return false;
  n.sorted_count = n.in_file;
  return clear_file(n, n.runs, 0);
}

}  // namespace

bool find_name(NameTable& names, std::string_view name, NameRef& ref, NameValue& value) {
  auto found = names.memory.find(name);
  if (found != names.memory.end()) {
    ref = kMemoryNameRef | found->second;
    value = names.memory_entries[found->second].value;
    return true;
  }
  if (names.in_file == 0 || name_table_failed(names)) return false;
  std::uint64_t slot = 0;
  std::uint64_t entry = 0;
  char head[kEntryHead];
  if (probe(names, name_hash(name), name, slot, entry, head) != 1) return false;
  ref = entry;
  std::memcpy(value.bytes, head + 4, kNameValueBytes);
  return true;
}

bool keep_name(NameTable& names, std::string_view name, const NameValue& value, NameRef& ref) {
  auto found = names.memory.find(name);
  if (found != names.memory.end()) {
    ref = kMemoryNameRef | found->second;
    names.memory_entries[found->second].value = value;
    return false;
  }
  const bool memory_full = names.memory.size() >= names.memory_names ||
                           names.memory_bytes + name.size() > names.memory_name_bytes;
  if (names.spill.create == nullptr || (names.in_file == 0 && !memory_full)) {
    const auto number = static_cast<std::uint32_t>(names.memory_entries.size());
    auto kept = names.memory.emplace(std::string(name), number).first;
    names.memory_entries.push_back({value, kept->first});
    names.memory_bytes += name.size();
    ref = kMemoryNameRef | number;
    return true;
  }
  if (name_table_failed(names)) return false;
  if (names.tables[names.current_table].size == 0 &&
      !clear_file(names, names.tables[names.current_table], table_bytes(names.table_bits))) {
    return false;
  }
  const std::uint64_t hash = name_hash(name);
  std::uint64_t slot = 0;
  std::uint64_t entry = 0;
  char head[kEntryHead];
  const int found_in_file = probe(names, hash, name, slot, entry, head);
  if (found_in_file < 0) return false;
  if (found_in_file == 1) {
    ref = entry;
    replace_in_file(names, entry, value);
    return false;
  }
  add_to_file(names, name, hash, slot, value, ref);
  return true;
}

bool read_name_value(NameTable& names, NameRef ref, NameValue& value) {
  if ((ref & kMemoryNameRef) != 0) {
    value = names.memory_entries[ref & ~kMemoryNameRef].value;
    return true;
  }
  char head[kEntryHead];
  if (!read_entry_head(names, ref, head)) return false;
  std::memcpy(value.bytes, head + 4, kNameValueBytes);
  return true;
}

bool change_name_value(NameTable& names, NameRef ref, const NameValue& value) {
  if ((ref & kMemoryNameRef) != 0) {
    names.memory_entries[ref & ~kMemoryNameRef].value = value;
    return true;
  }
  return replace_in_file(names, ref, value);
}

bool read_name_at(NameTable& names, NameRef ref, std::string& scratch, std::string_view& name) {
  if ((ref & kMemoryNameRef) != 0) {
    name = names.memory_entries[ref & ~kMemoryNameRef].name;
    return true;
  }
  char head[kEntryHead];
  if (!read_entry_head(names, ref, head)) return false;
  std::uint32_t length = 0;
  std::memcpy(&length, head, 4);
  if (ref >= names.log.size) {
    name = std::string_view(names.log_tail).substr(ref - names.log.size + kEntryHead, length);
    return true;
  }
  scratch.resize(length);
  if (!read_log(names, scratch.data(), length, ref + kEntryHead)) return false;
  name = scratch;
  return true;
}

void clear_name_table(NameTable& names) {
  names.memory.clear();
  names.memory_entries.clear();
  names.memory_bytes = 0;
  if (names.in_file == 0) return;
  names.in_file = 0;
  names.log_tail.clear();
  names.log_page_at = kNoLogPage;
  for (NameTablePage& page : names.pages) {
    page.fd = -1;
    page.dirty = false;
  }
  for (NameTableFile* file : {&names.log, &names.tables[0], &names.tables[1], &names.sorted}) {
    if (file->fd >= 0) clear_file(names, *file, 0);
  }
  names.sorted_count = 0;
}

bool start_name_walk(NameTable& names, NameWalk& walk) {
  walk.memory_next = names.memory.begin();
  walk.has_next = false;
  if (names.in_file == 0) return true;
  if (name_table_failed(names)) return false;
  const bool sorted_now = names.sorted_count != names.in_file;
  if (sorted_now && !sort_log(names)) return false;
  if (!sorted_now && walk.file.fd == names.sorted.fd && walk.file.at == walk.file.block.size()) {
    // Still in the file's first block: read again from memory.
    walk.file.taken = 0;
  } else {
    start_reader(walk.file, names.sorted.fd, 0, names.sorted.size);
  }
  const int got = read_name(names, walk.file, walk.next, 0);
  walk.has_next = got == 1;
  return got >= 0;
}

bool next_name(NameTable& names, NameWalk& walk) {
  const bool memory_left = walk.memory_next != names.memory.end();
  if (!memory_left && !walk.has_next) return false;
  if (memory_left &&
      (!walk.has_next || std::string_view(walk.memory_next->first) < std::string_view(walk.next))) {
    walk.name = walk.memory_next->first;
    walk.in_memory = true;
    ++walk.memory_next;
    return true;
  }
  walk.current.swap(walk.next);
  walk.name = walk.current;
  walk.in_memory = false;
  const int got = read_name(names, walk.file, walk.next, 0);
  walk.has_next = got == 1;
  return got >= 0;
}

}  // namespace diagrix
