#include "driver/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace diagrix {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::reset() {
  int err = 0;
  if (fd_ >= 0 && ::close(fd_) != 0) err = errno;
  fd_ = -1;
  return err;
}

int occupy_standard_descriptors(StandardStreams& streams) {
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    streams.closed[fd] = true;
    // The lowest free descriptor is this one, since those below are open.
    if (::open("/dev/null", O_RDWR) < 0) return errno;
  }
  return 0;
}

}  // namespace diagrix
