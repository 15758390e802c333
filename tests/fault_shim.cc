// Faults injected into the diagrix executable for the process tests, loaded
// with LD_PRELOAD. The environment variable DIAGRIX_FAULT picks one:
//   readback   sendfile and pread fail with EIO (reading the intermediate
//              file back fails)
//   signal=N   the first sendfile, or the first write to a hidden file (the
//              output's temporary, whose name starts with a dot), sends
//              signal N to the process first (a signal while the picture is
//              being written, from the intermediate file or from memory)
//   devnull    opening /dev/null fails with ENFILE
//   locale     newlocale fails with ENOMEM
//   write0     write() to standard output returns 0
//   rename     renaming a hidden file (the output's temporary) fails with
//              EIO
//   close      closing a hidden file fails with EIO after closing it, as
//              a file system that reports a lost write at close does
//   appear=PATH  renaming a hidden file first creates the file PATH with
//              "notes" (another program making the output file just before
//              the new picture is put in place)
//   overwrite=PATH  the first write to a hidden file first writes "notes"
//              over the file PATH (another program writing the output's
//              file while the picture is being written)
// Every other call goes to the C library unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// True when DIAGRIX_FAULT is exactly `name`.
bool fault_is(const char* name) {
  const char* fault = std::getenv("DIAGRIX_FAULT");
  return fault != nullptr && std::strcmp(fault, name) == 0;
}

// The signal of "signal=N", or 0.
int fault_signal() {
  const char* fault = std::getenv("DIAGRIX_FAULT");
  if (fault == nullptr || std::strncmp(fault, "signal=", 7) != 0) return 0;
  return std::atoi(fault + 7);
}

// The C library's own definition of `name`.
template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Sends the chosen signal once, on the first call.
void maybe_signal() {
  static bool sent = false;
  int sig = fault_signal();
  if (sig != 0 && !sent) {
    sent = true;
    kill(getpid(), sig);
  }
}

// The path of "overwrite=PATH", or nullptr.
const char* fault_overwrite_path() {
  const char* fault = std::getenv("DIAGRIX_FAULT");
  if (fault == nullptr || std::strncmp(fault, "overwrite=", 10) != 0) return nullptr;
  return fault + 10;
}

// Writes "notes" over the overwrite fault's file, once.
void maybe_overwrite() {
  static bool done = false;
  const char* path = fault_overwrite_path();
  if (path == nullptr || done) return;
  done = true;
  using Open = int (*)(const char*, int, ...);
  int fd = next<Open>("open")(path, O_WRONLY | O_TRUNC);
  if (fd < 0) return;
  using Write = ssize_t (*)(int, const void*, size_t);
  next<Write>("write")(fd, "notes\n", 6);
  close(fd);
}

// Before renaming `from`: makes the appear fault's file, and true (with
// errno set) when the rename fault makes the renaming of a hidden file fail.
bool renaming_fails(const char* from) {
  const char* slash = std::strrchr(from, '/');
  const char* base = slash != nullptr ? slash + 1 : from;
  if (base[0] != '.') return false;
  const char* fault = std::getenv("DIAGRIX_FAULT");
  if (fault != nullptr && std::strncmp(fault, "appear=", 7) == 0) {
    using Open = int (*)(const char*, int, ...);
    int fd = next<Open>("open")(fault + 7, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    using Write = ssize_t (*)(int, const void*, size_t);
    if (fd >= 0) next<Write>("write")(fd, "notes\n", 6);
    if (fd >= 0) close(fd);
  }
  if (!fault_is("rename")) return false;
  errno = EIO;
  return true;
}

// True when `fd` is open on a file whose name starts with a dot.
bool is_hidden_file(int fd) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  using Readlink = ssize_t (*)(const char*, char*, size_t);
  ssize_t n = next<Readlink>("readlink")(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const char* slash = std::strrchr(target, '/');
  return slash != nullptr && slash[1] == '.';
}

// The mode argument of an open call that creates a file.
mode_t mode_argument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// open and its aliases: /dev/null can fail.
int faulty_open(const char* name, const char* path, int flags, mode_t mode) {
  if (fault_is("devnull") && std::strcmp(path, "/dev/null") == 0) {
    errno = ENFILE;
    return -1;
  }
  using Open = int (*)(const char*, int, ...);
  return next<Open>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t sendfile(int out_fd, int in_fd, off_t* offset, size_t count) {
  maybe_signal();
  if (fault_is("readback")) {
    errno = EIO;
    return -1;
  }
  using Sendfile = ssize_t (*)(int, int, off_t*, size_t);
  return next<Sendfile>("sendfile")(out_fd, in_fd, offset, count);
}

ssize_t sendfile64(int out_fd, int in_fd, off_t* offset, size_t count) {
  return sendfile(out_fd, in_fd, offset, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  if (fault_is("readback")) {
    errno = EIO;
    return -1;
  }
  using Pread = ssize_t (*)(int, void*, size_t, off_t);
  return next<Pread>("pread")(fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  return pread(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count) {
  if (fault_signal() != 0 && fd > STDERR_FILENO && is_hidden_file(fd)) maybe_signal();
  if (fault_overwrite_path() != nullptr && fd > STDERR_FILENO && is_hidden_file(fd)) {
    maybe_overwrite();
  }
  if (fault_is("write0") && fd == STDOUT_FILENO) return 0;
  using Write = ssize_t (*)(int, const void*, size_t);
  return next<Write>("write")(fd, buf, count);
}

int rename(const char* from, const char* to) {
  if (renaming_fails(from)) return -1;
  using Rename = int (*)(const char*, const char*);
  return next<Rename>("rename")(from, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (renaming_fails(from)) return -1;
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  return next<Renameat2>("renameat2")(from_dir, from, to_dir, to, flags);
}

int close(int fd) {
  const bool fail = fault_is("close") && fd > STDERR_FILENO && is_hidden_file(fd);
  using Close = int (*)(int);
  const int result = next<Close>("close")(fd);
  if (!fail) return result;
  errno = EIO;
  return -1;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return faulty_open("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return faulty_open("open64", path, flags, mode);
}

int __open_2(const char* path, int flags) {
  return faulty_open("open", path, flags, 0);
}

int __open64_2(const char* path, int flags) {
  return faulty_open("open64", path, flags, 0);
}

locale_t newlocale(int mask, const char* name, locale_t base) {
  if (fault_is("locale")) {
    errno = ENOMEM;
    return static_cast<locale_t>(0);
  }
  using Newlocale = locale_t (*)(int, const char*, locale_t);
  return next<Newlocale>("newlocale")(mask, name, base);
}

}  // extern "C"
