// The FNV-1a hash of a description, worked out beside the conversion: a
// long description's blocks are hashed on a thread of their own while the
// conversion splits and draws them, so the hash, which has to take the
// bytes one after the other, costs no wall time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace diagrix {

// FNV-1a's starting value.
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;

// FNV-1a over `n` bytes, continuing `hash`.
std::uint64_t fnv1a(std::uint64_t hash, const char* data, std::size_t n);

// Hashes blocks handed to it in order. The first block is hashed at once;
// from the second on, each is copied and hashed by a thread that is
// started then (so a short description starts none), or at once again
// when no thread can be started.
class BlockHasher {
 public:
  BlockHasher() = default;
  BlockHasher(const BlockHasher&) = delete;
  BlockHasher& operator=(const BlockHasher&) = delete;
  // Waits for the thread and ends it.
  ~BlockHasher();

  // Adds the next bytes; the caller may change or reuse them as soon as
  // this returns.
  void add(const char* data, std::size_t n);
  // The hash of every byte added so far, once the thread has taken them.
  std::uint64_t value();

  // The most bytes handed to the thread at a time.
  static constexpr std::size_t kMostBytes = 1 << 16;

 private:
  // The thread's loop: hashes each block handed over until told to stop.
  void run();
  // Starts the thread; false when it can't be started.
  bool start();

  std::uint64_t hash_ = kFnvOffsetBasis;
  std::size_t blocks_ = 0;
  bool start_failed_ = false;
  // The block handed over, and whether the thread has still to take it.
  std::unique_ptr<char[]> slot_;
  std::size_t slot_len_ = 0;
  bool slot_full_ = false;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace diagrix
