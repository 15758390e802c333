#include "base/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace diagrix {

namespace {

// True when a call failed only because the descriptor is non-blocking and
// not ready: it is worth trying again once poll says it is.
bool would_block(ssize_t result) {
  return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Waits until `fd` is ready for `events`; errno when poll fails (a
// descriptor that reports an error or a hang-up is ready: the next call
// says what happened).
int wait_until_ready(int fd, short events) {
  pollfd p = {fd, events, 0};
  for (;;) {
    if (::poll(&p, 1, -1) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

ssize_t read_some(int fd, char* data, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, data, n);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (!would_block(got)) return got;
    if (int err = wait_until_ready(fd, POLLIN)) {
      errno = err;
      return -1;
    }
  }
}

ssize_t read_some_at(int fd, char* data, std::size_t n, off_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, data, n, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

int write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (!would_block(w)) return errno;
      if (int err = wait_until_ready(fd, POLLOUT)) return err;
      continue;
    }
    if (w == 0) return EIO;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

int write_all_at(int fd, const char* data, std::size_t n, off_t offset) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, data, n, offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return EIO;
    data += w;
    n -= static_cast<std::size_t>(w);
    offset += w;
  }
  return 0;
}

}  // namespace diagrix
