#include "driver/file_driver.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/conversion.h"

namespace diagrix {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// Owns a file descriptor and closes it when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  // Closes the descriptor; returns close's errno, 0 when it worked.
  int reset() {
    int err = 0;
    if (fd_ >= 0 && ::close(fd_) != 0) err = errno;
    fd_ = -1;
    return err;
  }

 private:
  int fd_ = -1;
};

// Which of standard input, output and error were closed at start.
struct StandardStreams {
  bool closed[3] = {false, false, false};
};

// Puts /dev/null on each closed standard descriptor, so no file opened later
// (the intermediate file above all) can take its place.
StandardStreams occupy_standard_descriptors() {
  StandardStreams streams;
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      streams.closed[fd] = true;
      ::open("/dev/null", O_RDWR);
    }
  }
  return streams;
}

// Appends "<prefix><name>: <strerror>\n" and sends all messages out.
void report(OutputBuffer& messages, std::string_view prefix, std::string_view name, int err) {
  messages.write(prefix);
  messages.write(name);
  messages.write(": ");
  messages.write(std::strerror(err));
  messages.write("\n");
  messages.flush();
}

// Appends a message of the form "<text><name>\n" and sends all messages out.
void report_open(OutputBuffer& messages, std::string_view text, std::string_view name) {
  messages.write(text);
  messages.write(name);
  messages.write("\n");
  messages.flush();
}

// How copying the picture out ended.
struct EmitResult {
  // errno of reading the intermediate file back, 0 if it worked.
  int body_error = 0;
  // errno of writing the output, 0 if it worked.
  int output_error = 0;
};

// Copies the intermediate file from `offset` on with read and write, which
// tells a failed read from a failed write.
void copy_by_blocks(int body_fd, off_t offset, OutputBuffer& out, EmitResult& result) {
  std::unique_ptr<char[]> block(new char[kBlock]);
  for (;;) {
    ssize_t n = ::pread(body_fd, block.get(), kBlock, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.body_error = errno;
      return;
    }
    if (n == 0) return;
    offset += n;
    out.write(std::string_view(block.get(), static_cast<std::size_t>(n)));
    if (out.error() != 0) return;
  }
}

// Writes the environment onto `out_fd`: the opening line, the intermediate
// file's bytes from its start (copied inside the kernel where it can), the
// closing line.
EmitResult emit_picture(int body_fd, int out_fd, Writer& writer, const ChartSummary& chart) {
  EmitResult result;
  OutputBuffer out(out_fd, kBlock);
  writer.write_prologue(out, chart);
  out.flush();
  off_t offset = 0;
  while (out.error() == 0) {
    ssize_t n = ::sendfile(out_fd, body_fd, &offset, 1 << 30);
    if (n > 0) continue;
    // End of the file, or a failure to sort out (or retry) block by block.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) copy_by_blocks(body_fd, offset, out, result);
    break;
  }
  if (result.body_error != 0) return result;
  writer.write_epilogue(out);
  out.flush();
  result.output_error = out.error();
  return result;
}

// Directory of the intermediate file: $TMPDIR when set and not empty.
std::string intermediate_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

}  // namespace

int run_program(int argc, char** argv) {
  StandardStreams streams = occupy_standard_descriptors();
  // With standard error closed, messages have nowhere to go.
  OutputBuffer stderr_buffer(STDERR_FILENO, 1 << 12);
  OutputBuffer discarded;
  OutputBuffer& messages = streams.closed[2] ? discarded : stderr_buffer;

  const char* input_name = argc > 1 ? argv[1] : nullptr;
  const char* output_name = argc > 2 ? argv[2] : nullptr;
  std::string_view input_label = input_name ? input_name : "standard input";
  std::string_view output_label = output_name ? output_name : "standard output";

  FileDescriptor input_file;
  int input_fd = STDIN_FILENO;
  if (input_name != nullptr) {
    input_file = FileDescriptor(::open(input_name, O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (input_file.get() < 0 || (::fstat(input_file.get(), &st) == 0 && S_ISDIR(st.st_mode))) {
      report_open(messages, "Couldn't open input file ", input_name);
      return 1;
    }
    input_fd = input_file.get();
  } else if (streams.closed[0]) {
    report(messages, "diagrix error : can't read ", input_label, EBADF);
    return 1;
  }

  // The intermediate file loses its name as soon as it is open, so nothing
  // can leave it behind.
  std::string directory = intermediate_directory();
  std::string path = directory + "/diagrix-XXXXXX";
  FileDescriptor body(::mkostemp(path.data(), O_CLOEXEC));
  if (body.get() < 0 || ::unlink(path.c_str()) != 0) {
    report(messages, "diagrix error : can't create intermediate file in ", directory, errno);
    return 1;
  }

  OutputBuffer statements(body.get(), kBlock);
  std::unique_ptr<Writer> writer =
      make_writer(OutputFormat::Picture, statements, messages, WriterOptions{});
  Conversion c(*writer, messages);
  reader_from_fd(c.reader, input_fd);
  c.reader.hashing = needs_description_hash(OutputFormat::Picture);
  RunStatus status = run_description(c, statements);
  if (status == RunStatus::Complete && !statements.flush()) status = RunStatus::WriteFailed;
  if (status == RunStatus::ReadFailed) {
    report(messages, "diagrix error : can't read ", input_label, c.reader.error);
    return 1;
  }
  if (status == RunStatus::WriteFailed) {
    report(messages, "diagrix error : can't write intermediate file", "", statements.error());
    return 1;
  }
  input_file.reset();
  // The description's messages go out now: a broken pipe while the picture
  // is written ends the process.
  messages.flush();

  FileDescriptor output_file;
  int output_fd = STDOUT_FILENO;
  if (output_name != nullptr) {
    output_file =
        FileDescriptor(::open(output_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (output_file.get() < 0) {
      report_open(messages, "Couldn't open output file ", output_name);
      return 1;
    }
    output_fd = output_file.get();
  } else if (streams.closed[1]) {
    report(messages, "diagrix error : can't write ", output_label, EBADF);
    return 1;
  }

  EmitResult emitted = emit_picture(body.get(), output_fd, *writer, {c.layout.box, c.reader.hash});
  if (emitted.body_error != 0) {
    report(messages, "diagrix error : can't write intermediate file", "", emitted.body_error);
    return 1;
  }
  int output_error = emitted.output_error;
  if (output_name != nullptr) {
    int close_error = output_file.reset();
    if (output_error == 0) output_error = close_error;
  }
  if (output_error != 0) {
    report(messages, "diagrix error : can't write ", output_label, output_error);
    return 1;
  }
  messages.flush();
  return 0;
}

}  // namespace diagrix
