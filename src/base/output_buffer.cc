/*
 * Keeps appended bytes in one block of memory and decides what happens when the next piece doesn't
 * fit. A plain buffer doubles its memory, one with a descriptor writes its pending bytes out, and
 * a spilling one changes from the first way to the second at that moment. Both make_room and
 * write_slow settle the spill before they drain or grow. The first failure stays in error_, after
 * which draining just empties the buffer, so callers can go on appending and ask at the end.
 */
#include "base/output_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "base/fd_io.h"
#include "base/number_format.h"

namespace diagrix {

OutputBuffer::OutputBuffer() : buf_(new char[4096]), cap_(4096) {}

OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd),
      drains_(true),
      buf_(new char[std::max(capacity, kMinimumCapacity)]),
      cap_(std::max(capacity, kMinimumCapacity)) {}

OutputBuffer::OutputBuffer(std::size_t limit, SpillFile spill)
    : spill_(spill),
      buf_(new char[std::max(limit, kMinimumCapacity)]),
      cap_(std::max(limit, kMinimumCapacity)) {}

OutputBuffer::~OutputBuffer() {
  // Bytes still pending in a buffer that drains were never written; an
  // error is read through error() or flush().
  assert(!drains_ || len_ == 0 || error_ != 0);
  assert(error_ == 0 || error_read_);
}

void OutputBuffer::spill_if_due() {
  // drains_ stays set even when create fails: error_ then makes write_fd drop the bytes, and the
  // file is not asked for a second time.
  if (drains_ || spill_.create == nullptr) return;
  drains_ = true;
  fd_ = spill_.create(spill_.context);
  if (fd_ < 0) {
    error_ = errno != 0 ? errno : EIO;
    spill_failed_ = true;
  }
}

void OutputBuffer::write_fd(const char* data, std::size_t n) {
  if (error_ == 0) {
    drained_ += n;
    error_ = write_all(fd_, data, n);
  }
  // Tested apart from error_, so the copy goes on after the main descriptor has failed, and the
  // other way round.
  if (copy_fd_ >= 0 && copy_error_ == 0) copy_error_ = write_all(copy_fd_, data, n);
}

void OutputBuffer::copy_to(int fd) {
  copy_fd_ = fd;
  copy_error_ = 0;
}

void OutputBuffer::drain_pending() {
  write_fd(buf_.get(), len_);
  len_ = 0;
  const std::size_t drain = std::max(spill_.drain_capacity, kMinimumCapacity);
  if (spill_.drain_capacity != 0 && cap_ > drain) {
    // The memory goes first, so the two buffers are never held together.
    buf_.reset();
    buf_.reset(new char[drain]);
    cap_ = drain;
  }
}

void OutputBuffer::make_room(std::size_t n) {
  spill_if_due();
  if (drains_) {
    drain_pending();
    // A drained buffer can still be too small: 330 bytes for a number against a capacity of 64
    // fall through, and the memory doubles to 512.
    if (n <= cap_) return;
  }
  std::size_t cap = cap_;
  while (cap - len_ < n) cap *= 2;
  std::unique_ptr<char[]> bigger(new char[cap]);
  std::memcpy(bigger.get(), buf_.get(), len_);
  buf_ = std::move(bigger);
  cap_ = cap;
}

void OutputBuffer::write_slow(std::string_view bytes) {
  std::size_t n = bytes.size();
  spill_if_due();
  if (drains_) {
    // Large pieces go straight out instead of through the buffer.
    drain_pending();
    // Pending bytes have just gone out, so writing past the buffer keeps the order.
    if (n >= cap_) {
      write_fd(bytes.data(), n);
      return;
    }
  } else {
    make_room(n);
  }
  std::memcpy(buf_.get() + len_, bytes.data(), n);
  len_ += n;
}

void OutputBuffer::write_fixed6(double value) {
  if (cap_ - len_ < kNumberTextMax) make_room(kNumberTextMax);
  len_ += format_fixed6(value, buf_.get() + len_);
}

void OutputBuffer::write_unsigned(std::uint64_t value) {
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char out[24];
  for (int i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
  write(std::string_view(out, static_cast<std::size_t>(k)));
}

void OutputBuffer::write_signed_slow(std::int64_t value) {
  if (value < 0) {
    put('-');
    // Negated as unsigned because -value would overflow for the lowest int64; this way it gives
    // 2^63.
    write_unsigned(0 - static_cast<std::uint64_t>(value));
  } else {
    write_unsigned(static_cast<std::uint64_t>(value));
  }
}

bool OutputBuffer::flush() {
  if (drains_) drain_pending();
  error_read_ = true;
  return error_ == 0;
}

}  // namespace diagrix
