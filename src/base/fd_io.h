// Reads and writes on file descriptors that go on where a signal
// interrupted them, and wait until a non-blocking descriptor (a standard
// stream the caller made so) is ready instead of failing: the one place the
// program calls read, pread and write.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace diagrix {

// Reads up to `n` bytes: their count, 0 at the end of the file, or -1 with
// errno set.
ssize_t read_some(int fd, char* data, std::size_t n);

// Reads up to `n` bytes from `offset` on, as read_some does.
ssize_t read_some_at(int fd, char* data, std::size_t n, off_t offset);

// Writes all `n` bytes: 0, or the errno of the write that failed (EIO for
// one that wrote nothing without saying why, which would loop for ever).
int write_all(int fd, const char* data, std::size_t n);

// Writes all `n` bytes at `offset` on, as write_all does, without moving
// the descriptor's position.
int write_all_at(int fd, const char* data, std::size_t n, off_t offset);

}  // namespace diagrix
