// Buffered byte output for statements, messages and the final picture.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/number_format.h"

namespace diagrix {

// How a buffer that outgrows its memory gets a file to drain into.
struct SpillFile {
  // Creates the file and returns its descriptor, which the caller keeps
  // open, or -1 with errno set.
  int (*create)(void* context) = nullptr;
  void* context = nullptr;
  // Size of the buffer the bytes go through once they drain into the file
  // (0 keeps the memory's size): the memory that held a whole small chart
  // is given back when a large one needs it no more.
  std::size_t drain_capacity = 0;
};

// Makes the file of `spill` into `fd` unless `fd` holds one; false when it
// cannot be made, `create_failed` then set and `error` saying why (unless
// it says something already).
inline bool open_spill_file(const SpillFile& spill, int& fd, bool& create_failed, int& error) {
  if (fd >= 0) return true;
  fd = spill.create(spill.context);
  if (fd >= 0) return true;
  create_failed = true;
  if (error == 0) error = errno != 0 ? errno : EIO;
  return false;
}

// Collects bytes in memory, or drains them into a file descriptor in large
// blocks, or first one and then the other. A failed write is remembered
// (errno) and later bytes are dropped, so a caller checks `error()` when it
// suits it instead of after every call.
class OutputBuffer {
 public:
  // Collects everything in memory.
  OutputBuffer();
  // Drains into `fd` whenever `capacity` bytes are pending (at least
  // kMinimumCapacity, so the buffer can always grow and hold one number).
  OutputBuffer(int fd, std::size_t capacity);
  // Collects up to `limit` bytes in memory; once more would not fit, has
  // `spill` create a file and from then on drains into it like the buffer
  // above. When the file can't be created, that errno is the error.
  OutputBuffer(std::size_t limit, SpillFile spill);

  // Smallest capacity a buffer gets, whatever it is asked for.
  static constexpr std::size_t kMinimumCapacity = 64;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  // A buffer that goes with bytes it never wrote out, or with a failed
  // write nobody asked about, is a mistake of its owner: a debug build
  // stops on it.
  ~OutputBuffer();

  // Appends bytes.
  void write(std::string_view bytes) {
    if (cap_ - len_ >= bytes.size()) {
      std::memcpy(buf_.get() + len_, bytes.data(), bytes.size());
      len_ += bytes.size();
    } else {
      write_slow(bytes);
    }
  }
  // Appends one byte.
  void put(char c) {
    if (len_ == cap_) make_room(1);
    buf_[len_++] = c;
  }
  // Appends a number as printf's "%.4f" writes it.
  void write_fixed4(double value) {
    if (cap_ - len_ < kNumberTextMax) make_room(kNumberTextMax);
    len_ += format_fixed4(value, buf_.get() + len_);
  }
  // Appends a number as printf's "%f" writes it.
  void write_fixed6(double value);
  // Appends a signed integer in decimal.
  void write_signed(std::int64_t value) {
    if (value >= 0 && value <= 9 && len_ < cap_) {
      buf_[len_++] = static_cast<char>('0' + value);
    } else if (value < 0 && value >= -9 && cap_ - len_ >= 2) {
      buf_[len_++] = '-';
      buf_[len_++] = static_cast<char>('0' - value);
    } else {
      write_signed_slow(value);
    }
  }
  // Appends an unsigned integer in decimal.
  void write_unsigned(std::uint64_t value);

  // Room for `n` more bytes: returns where they go, to be written directly
  // and then taken with `commit`. For statements of a known largest size,
  // written with one check instead of one per piece.
  char* reserve(std::size_t n) {
    if (cap_ - len_ < n) make_room(n);
    return buf_.get() + len_;
  }
  // Takes the bytes written from `reserve`'s pointer up to `end`.
  void commit(const char* end) { len_ = static_cast<std::size_t>(end - buf_.get()); }

  // Writes pending bytes to the file descriptor; false once any write failed.
  bool flush();
  // errno of the first failed write so far, 0 if none.
  int error() const {
    error_read_ = true;
    return error_;
  }
  // From now on, every byte drained is also written to `fd` (-1 stops
  // that); a failed write there is kept apart, in copy_error(), ends the
  // copy and leaves the buffer's own writes alone.
  void copy_to(int fd);
  // errno of the first failed write of the copy, 0 if none.
  int copy_error() const { return copy_error_; }
  // Bytes taken so far (written out or pending).
  std::uint64_t bytes_taken() const { return drained_ + len_; }
  // What a memory buffer holds (a spilling one, until it spills).
  std::string_view text() const { return {buf_.get(), len_}; }
  // Forgets what a memory buffer holds, keeping its memory.
  void clear() {
    len_ = 0;
    drained_ = 0;
  }
  // True once the bytes go to a file; false while all of them are in memory.
  bool drains() const { return drains_; }
  // True when a spill file was asked for and could not be created.
  bool spill_failed() const { return spill_failed_; }
  // Counts one warning written into this buffer: a buffer of messages
  // knows how many warnings went through it (for --strict).
  void count_warning() { ++warnings_; }
  // Warnings counted so far.
  std::uint64_t warnings() const { return warnings_; }

 private:
  // write() when the bytes don't fit the buffer.
  void write_slow(std::string_view bytes);
  // write_signed() beyond single digits.
  void write_signed_slow(std::int64_t value);
  // Makes room for `n` more bytes: drains to the file or grows the memory.
  void make_room(std::size_t n);
  // Writes bytes straight to the file descriptor.
  void write_fd(const char* data, std::size_t n);
  // Has the spill file created, if this buffer spills and it has not yet.
  void spill_if_due();
  // Writes the pending bytes to the file descriptor, and after the first
  // spill swaps the memory for the smaller drain buffer.
  void drain_pending();

  int fd_ = -1;
  // Set while bytes go to `fd_` (or are dropped after a failure).
  bool drains_ = false;
  SpillFile spill_;
  bool spill_failed_ = false;
  std::unique_ptr<char[]> buf_;
  std::size_t len_ = 0;
  std::size_t cap_ = 0;
  std::uint64_t drained_ = 0;
  int error_ = 0;
  // Set once the owner has asked how the writes went.
  mutable bool error_read_ = false;
  int copy_fd_ = -1;
  int copy_error_ = 0;
  std::uint64_t warnings_ = 0;
};

}  // namespace diagrix
