#include "driver/early_writeback.h"

#include <fcntl.h>

#include <system_error>

#include "base/helper_threads.h"

namespace diagrix {

EarlyWriteback::EarlyWriteback(int fd, off_t start) : fd_(fd), started_(start), written_(start) {
  try {
    thread_ = std::thread(&EarlyWriteback::run, this);
  } catch (const std::system_error&) {
    // Without the thread the file system writes the file out when it is put
    // in place, as it always does.
  }
}

EarlyWriteback::~EarlyWriteback() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void EarlyWriteback::written_up_to(off_t end) {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    written_ = end;
  }
  changed_.notify_all();
}

void EarlyWriteback::run() {
  leave_signals_to_main_thread();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return written_ > started_ || stopping_; });
    if (written_ == started_) return;
    const off_t from = started_, to = written_;
    lock.unlock();
    // Starts the write-out of the range's dirty pages and returns; what it
    // returns is of no use to a hint.
    (void)::sync_file_range(fd_, from, to - from, SYNC_FILE_RANGE_WRITE);
    lock.lock();
    started_ = to;
  }
}

}  // namespace diagrix
