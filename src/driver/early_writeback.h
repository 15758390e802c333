// Starts writing a new output file's bytes to disk while the rest of it is
// still being copied. Putting the file in place over an old one makes ext4
// write the new one out first (so that a crash cannot leave it empty); for a
// large chart that alone took as long as copying it. Begun range by range on
// a thread of its own, that work overlaps the copy instead of following it.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace diagrix {

// Hands the ranges of a file written so far to a thread that starts their
// write-out (without waiting for the disk). Only a hint: a failure to start
// the thread or the write-out changes nothing but the time.
class EarlyWriteback {
 public:
  // For bytes of `fd` from `start` on.
  EarlyWriteback(int fd, off_t start);
  EarlyWriteback(const EarlyWriteback&) = delete;
  EarlyWriteback& operator=(const EarlyWriteback&) = delete;
  // Waits until the write-out of every range handed over has been started.
  ~EarlyWriteback();

  // The bytes before `end` are written.
  void written_up_to(off_t end);

 private:
  // The thread's loop: starts the write-out of each new range.
  void run();

  int fd_;
  // Where the write-out has been started up to, and where the bytes are
  // written up to.
  off_t started_;
  off_t written_;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace diagrix
