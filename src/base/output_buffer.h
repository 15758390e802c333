// Buffered byte output for statements, messages and the final picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/number_format.h"

namespace diagrix {

// Collects bytes in memory, or drains them into a file descriptor in large
// blocks. A failed write is remembered (errno) and later bytes are dropped,
// so a caller checks `error()` when it suits it instead of after every call.
class OutputBuffer {
 public:
  // Collects everything in memory.
  OutputBuffer();
  // Drains into `fd` whenever `capacity` bytes are pending (at least
  // kMinimumCapacity, so the buffer can always grow and hold one number).
  OutputBuffer(int fd, std::size_t capacity);

  // Smallest capacity a buffer gets, whatever it is asked for.
  static constexpr std::size_t kMinimumCapacity = 64;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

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

  // Writes pending bytes to the file descriptor; false once any write failed.
  bool flush();
  // errno of the first failed write, 0 if none.
  int error() const { return error_; }
  // Bytes taken so far (written out or pending).
  std::uint64_t bytes_taken() const { return drained_ + len_; }
  // What a memory buffer holds.
  std::string_view text() const { return {buf_.get(), len_}; }

 private:
  // write() when the bytes don't fit the buffer.
  void write_slow(std::string_view bytes);
  // write_signed() beyond single digits.
  void write_signed_slow(std::int64_t value);
  // Makes room for `n` more bytes: drains to the file or grows the memory.
  void make_room(std::size_t n);
  // Writes bytes straight to the file descriptor.
  void write_fd(const char* data, std::size_t n);

  int fd_ = -1;
  std::unique_ptr<char[]> buf_;
  std::size_t len_ = 0;
  std::size_t cap_ = 0;
  std::uint64_t drained_ = 0;
  int error_ = 0;
};

}  // namespace diagrix
