// Writes blocks of bytes to a file descriptor on a helper thread, one block
// at a time, so that filling the next block goes on while the kernel copies
// the last one into the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace diagrix {

// One helper thread writing the blocks handed to it, in order. After a
// failed write it writes nothing more and keeps that write's errno.
class BackgroundWrites {
 public:
  // Starts the thread for `fd`; null when no thread can be started.
  static std::unique_ptr<BackgroundWrites> start(int fd);

  explicit BackgroundWrites(int fd);
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;
  // Waits for the block being written and ends the thread.
  ~BackgroundWrites();

  // Waits until the block handed over before is written, then hands over
  // `data[0, n)`, which must stay as it is until the next hand-over or
  // wait_for_all() returns. Returns 0, or the errno of a failed write, in
  // which case the block is not taken. For the thread that hands over.
  int hand_over(const char* data, std::size_t n);
  // Blocks handed over so far. For the thread that hands over.
  std::uint64_t handed_over() const { return handed_over_; }
  // Waits until block number `count` (counting from 1) and those before it
  // are written; returns 0, or the errno of the failed write when one of
  // them failed. For any thread.
  int wait_for(std::uint64_t count);
  // wait_for() of every block handed over.
  int wait_for_all() { return wait_for(handed_over_); }

 private:
  // The thread's loop: writes each block handed over until told to stop.
  void run();

  const int fd_;
  std::uint64_t handed_over_ = 0;
  // Shared under the mutex: the block to write, the blocks done, and the
  // failed write's errno and number (a failure ends the hand-overs, so
  // there is at most one).
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t done_ = 0;
  int error_ = 0;
  std::uint64_t failed_block_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace diagrix
