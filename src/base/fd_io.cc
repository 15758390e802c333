#include "base/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace diagrix {

ssize_t read_some(int fd, char* data, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(fd, data, n);
  } while (got < 0 && errno == EINTR);
  return got;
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
      return errno;
    }
    if (w == 0) return EIO;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

}  // namespace diagrix
