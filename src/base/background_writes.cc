#include "base/background_writes.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/helper_threads.h"

namespace diagrix {
namespace {

// Writes all of `data[0, n)` to `fd`; returns 0 or the errno of the failure.
int write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress and no errno: retrying would loop for ever.
    if (w == 0) return EIO;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

}  // namespace

std::unique_ptr<BackgroundWrites> BackgroundWrites::start(int fd) {
  auto writes = std::make_unique<BackgroundWrites>(fd);
  try {
    writes->thread_ = std::thread(&BackgroundWrites::run, writes.get());
  } catch (const std::system_error&) {
    return nullptr;
  }
  return writes;
}

BackgroundWrites::BackgroundWrites(int fd) : fd_(fd) {}

BackgroundWrites::~BackgroundWrites() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int BackgroundWrites::hand_over(const char* data, std::size_t n) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_ == handed_over_; });
    if (error_ != 0) return error_;
    data_ = data;
    size_ = n;
    ++handed_over_;
  }
  changed_.notify_all();
  return 0;
}

int BackgroundWrites::wait_for(std::uint64_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this, count] { return done_ >= count; });
  return error_ != 0 && failed_block_ <= count ? error_ : 0;
}

void BackgroundWrites::run() {
  leave_signals_to_main_thread();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Every block handed over is written before the thread stops.
    changed_.wait(lock, [this] { return done_ != handed_over_ || stopping_; });
    if (done_ == handed_over_) return;
    const char* const data = data_;
    const std::size_t n = size_;
    // The block is the thread's until it is counted done: write unlocked.
    lock.unlock();
    const int error = write_all(fd_, data, n);
    lock.lock();
    ++done_;
    if (error != 0 && error_ == 0) {
      error_ = error;
      failed_block_ = done_;
    }
    changed_.notify_all();
  }
}

}  // namespace diagrix
