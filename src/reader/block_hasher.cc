/*
 * Hashes a byte stream in order, moving the work to a second thread once a second block arrives.
 * One slot passes between the caller and that thread: slot_full_ says whose turn it is, and
 * changed_ wakes either side. add() and value() read thread_ without the lock, so calls to them
 * must not overlap.
 */
#include "reader/block_hasher.h"

#include <cstring>
#include <system_error>

#include "base/helper_threads.h"

namespace diagrix {

std::uint64_t fnv1a(std::uint64_t hash, const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

BlockHasher::~BlockHasher() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool BlockHasher::start() {
  // Allocated before the thread exists, since run() reads the slot.
  slot_ = std::make_unique<char[]>(kMostBytes);
  try {
    thread_ = std::thread(&BlockHasher::run, this);
  } catch (const std::system_error&) {
    slot_.reset();
    return false;
  }
  return true;
}

void BlockHasher::run() {
  leave_signals_to_main_thread();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return slot_full_ || stopping_; });
    // A full slot is hashed even when stopping; the thread ends only once it is empty.
    if (!slot_full_) return;
    // The block is the thread's until it is marked taken: hashed unlocked.
    const std::size_t n = slot_len_;
    lock.unlock();
    // hash_ can be read unlocked because the other side waits for slot_full_ to clear before
    // touching it.
    const std::uint64_t hash = fnv1a(hash_, slot_.get(), n);
    lock.lock();
    hash_ = hash;
    slot_full_ = false;
    changed_.notify_all();
  }
}

void BlockHasher::add(const char* data, std::size_t n) {
  // Larger pieces are handed over a slot's worth at a time.
  for (; n > kMostBytes; data += kMostBytes, n -= kMostBytes) add(data, kMostBytes);
  // A failed start is remembered, so later blocks don't try again.
  if (blocks_++ > 0 && !thread_.joinable() && !start_failed_) start_failed_ = !start();
  if (!thread_.joinable()) {
    hash_ = fnv1a(hash_, data, n);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting for the empty slot keeps the blocks in order.
  changed_.wait(lock, [this] { return !slot_full_; });
  std::memcpy(slot_.get(), data, n);
  slot_len_ = n;
  slot_full_ = true;
  lock.unlock();
  changed_.notify_all();
}

std::uint64_t BlockHasher::value() {
  if (!thread_.joinable()) return hash_;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !slot_full_; });
  return hash_;
}

}  // namespace diagrix
