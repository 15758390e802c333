// File descriptors the driver owns, and the three standard ones.
#pragma once

namespace diagrix {

// Owns a file descriptor and closes it when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  // Closes the descriptor; returns close's errno, 0 when it worked.
  int reset();

 private:
  int fd_ = -1;
};

// Which of standard input, output and error were closed at start.
struct StandardStreams {
  bool closed[3] = {false, false, false};
};

// Puts /dev/null on each closed standard descriptor, so no file opened later
// (the intermediate file above all) can take its place. Returns open's errno
// when /dev/null can't be opened, else 0.
int occupy_standard_descriptors(StandardStreams& streams);

}  // namespace diagrix
