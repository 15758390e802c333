#include "driver/file_driver.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/fd_io.h"
#include "base/version.h"
#include "driver/conversion.h"
#include "driver/descriptors.h"
#include "driver/log_file.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/output_file.h"
#include "reader/items.h"

namespace diagrix {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// Largest body kept in memory; a larger one goes to the intermediate file.
constexpr std::size_t kMemoryBody = 1 << 20;

// The buffer a body goes through into the intermediate file: an eighth of
// the memory, so a large chart gives most of it back, in writes large enough
// that their number costs little (64 KiB writes cost 8% more time).
constexpr std::size_t kDrainBuffer = 1 << 17;

// Everything one run of the program holds, handed from step to step.
struct ProgramRun {
  ProgramRun(const ProgramOptions& options_in, const StandardStreams& streams_in,
             Messages& messages_in)
      : options(options_in), streams(streams_in), messages(messages_in) {}

  const ProgramOptions& options;
  const StandardStreams& streams;
  Messages& messages;
  // The description: standard input or the file opened for it.
  FileDescriptor input_file;
  int input_fd = STDIN_FILENO;
  // The intermediate file, once the body outgrows memory; where it was to
  // be made, and errno when that failed.
  FileDescriptor intermediate;
  std::string intermediate_directory;
  int intermediate_error = 0;
  // The file of Joins waiting for their Tag, once they outgrow memory.
  FileDescriptor join_file;
  // The file of a node's text lines, once they outgrow memory.
  FileDescriptor node_text_file;
  // The file of the older Tags on the stack, once they outgrow memory.
  FileDescriptor tag_file;
  // The files of the later Tag names and names Joins wait for, once they
  // outgrow memory.
  std::deque<FileDescriptor> tag_name_files;
  // The chart's body until its extent is known: in memory up to
  // kMemoryBody, beyond that in the intermediate file (written through a
  // kDrainBuffer, the rest of the memory given back); and the writer that
  // fills it.
  std::optional<OutputBuffer> body;
  std::unique_ptr<Writer> writer;
  // What the conversion found: the extent and the description's hash.
  ChartSummary chart;
  std::uint64_t description_errors = 0;
  // Warnings the conversion gave.
  std::uint64_t warnings = 0;
  OutputTarget output;
  // The open log's descriptor (-1 for none), never taken for the output.
  int log_fd = -1;
  // The descriptor a name such as /dev/stdout stands for, written in place;
  // -1 for a file to open.
  int output_descriptor = -1;
};

// True for the name "-", which stands for standard input or output.
bool is_standard_stream(const std::string& name) {
  return name == "-";
}

// How the description is named in messages.
std::string_view input_label(const ProgramRun& run) {
  if (is_standard_stream(run.options.input)) return "standard input";
  return run.options.input;
}

// How the output is named in messages.
std::string_view output_label(const ProgramRun& run) {
  if (is_standard_stream(run.options.output)) return "standard output";
  return run.options.output;
}

// Writes --help's or --version's text to standard output; the exit status.
int print_standard_output(std::string_view text, const StandardStreams& streams,
                          Messages& messages) {
  int err = EBADF;
  if (!streams.closed[1]) {
    OutputBuffer out(STDOUT_FILENO, 1 << 12);
    out.write(text);
    err = out.flush() ? 0 : out.error();
  }
  if (err == 0) return 0;
  return report_failure(messages, {"diagrix error : can't write standard output"}, err);
}

// Writes a usage error's two lines; the exit status.
int report_usage_error(Messages& messages, const std::string& error) {
  return report_failure(messages,
                        {"diagrix: ", error, "\nTry 'diagrix --help' for more information."}, 0);
}

// Refuses a named output that must not be replaced, before anything is read.
bool check_named_output(ProgramRun& run) {
  if (is_standard_stream(run.options.output)) return true;
  // A name for one of the process's descriptors is not a file to replace:
  // what the shell writes after diagrix goes through the same descriptor.
  const int fd = named_descriptor(run.options.output);
  if (fd >= 0 && fd != run.log_fd) {
    run.output_descriptor = fd;
    return true;
  }
  OutputCheck check = check_output(run.options.output, run.options.force);
  if (!run.options.force) run.output.expected = check.found;
  if (check.protected_link) {
    report_failure(run.messages,
                   {"diagrix error : ", run.options.output,
                    " leads through a symbolic link of another user in a sticky world-writable "
                    "directory; not followed"},
                   0);
    return false;
  }
  if (check.refused) {
    report_refusal(run.messages, run.options.output);
    return false;
  }
  if (check.error == 0) return true;
  report_failure(run.messages, {"Couldn't open output file ", run.options.output}, check.error);
  return false;
}

// Opens the description file, or checks that standard input is there.
bool open_description(ProgramRun& run) {
  if (is_standard_stream(run.options.input)) {
    if (!run.streams.closed[0]) return true;
    report_failure(run.messages, {"diagrix error : can't read standard input"}, EBADF);
    return false;
  }
  run.input_file = FileDescriptor(::open(run.options.input.c_str(), O_RDONLY | O_CLOEXEC));
  int err = run.input_file.get() < 0 ? errno : 0;
  struct stat st;
  if (err == 0 && ::fstat(run.input_file.get(), &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err == 0 && holds_diagrix_chart(run.input_file.get())) {
    // Swapped arguments: what the chart would replace is the description.
    report_failure(run.messages,
                   {"diagrix error : ", run.options.input,
                    " is a picture diagrix wrote, not a description; are the arguments swapped?"},
                   0);
    return false;
  }
  if (err == 0) {
    run.input_fd = run.input_file.get();
    return true;
  }
  report_failure(run.messages, {"Couldn't open input file ", run.options.input}, err);
  return false;
}

// Directory of the intermediate file: $TMPDIR when set and not empty.
std::string intermediate_directory_name() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Makes a nameless file in the intermediate file's directory into `keep`:
// its name goes as soon as it is open, so nothing can leave it behind.
// Returns its descriptor, or -1 with errno set; a file whose failure fails
// the conversion (`fails_run`) leaves its directory and errno for the
// message.
int make_nameless_file(ProgramRun& run, FileDescriptor& keep, bool fails_run) {
  const std::string directory = intermediate_directory_name();
  if (fails_run) run.intermediate_directory = directory;
  std::string path = directory + "/diagrix-XXXXXX";
  keep = FileDescriptor(::mkostemp(path.data(), O_CLOEXEC));
  if (keep.get() >= 0 && ::unlink(path.c_str()) == 0) return keep.get();
  const int err = errno;
  if (fails_run) run.intermediate_error = err;
  keep.reset();
  errno = err;
  return -1;
}

// Creates the intermediate file when the body outgrows memory (`context` is
// the ProgramRun). Returns its descriptor, or -1 with errno set.
int create_intermediate_file(void* context) {
  ProgramRun& run = *static_cast<ProgramRun*>(context);
  return make_nameless_file(run, run.intermediate, true);
}

// Creates the file of waiting Joins when they outgrow memory (`context` is
// the ProgramRun). Returns its descriptor, or -1 with errno set (the Joins
// then stay in memory).
int create_join_file(void* context) {
  ProgramRun& run = *static_cast<ProgramRun*>(context);
  return make_nameless_file(run, run.join_file, false);
}

// Creates the file of a node's text lines when they outgrow memory
// (`context` is the ProgramRun). Returns its descriptor, or -1 with errno
// set, kept as the intermediate file's would be (the conversion then fails).
int create_node_text_file(void* context) {
  ProgramRun& run = *static_cast<ProgramRun*>(context);
  return make_nameless_file(run, run.node_text_file, true);
}

// Creates the file of the older Tags on the stack when they outgrow memory
// (`context` is the ProgramRun). Returns its descriptor, or -1 with errno
// set, kept as the intermediate file's would be (the conversion then fails).
int create_tag_file(void* context) {
  ProgramRun& run = *static_cast<ProgramRun*>(context);
  return make_nameless_file(run, run.tag_file, true);
}

// Creates one of the files of a table of names (the Tags' or the ones
// Joins wait for) when they outgrow memory (`context` is the ProgramRun).
// Returns its descriptor, or -1 with errno set, kept as the intermediate
// file's would be (the conversion then fails).
int create_tag_name_file(void* context) {
  ProgramRun& run = *static_cast<ProgramRun*>(context);
  const int fd = make_nameless_file(run, run.tag_name_files.emplace_back(), true);
  if (fd < 0) {
    const int err = errno;
    run.tag_name_files.pop_back();
    errno = err;
  }
  return fd;
}

// Reads and executes the whole description, the chart's body kept in
// memory or, once it outgrows it, written to the intermediate file.
bool convert_description(ProgramRun& run) {
  const ProgramOptions& o = run.options;
  ConversionOptions options{o.format,    o.unit_points, o.fit,  o.font_size,
                            o.svg_color, o.title,       o.desc, o.svg_text};
  OutputBuffer& body =
      run.body.emplace(kMemoryBody, SpillFile{create_intermediate_file, &run, kDrainBuffer});
  run.writer = make_writer(options.format, body, writer_options(options));
  Conversion c(*run.writer, run.messages.buffer());
  c.checks.settings = node_check_settings(options);
  c.layout.pending_joins.spill = SpillFile{create_join_file, &run, 0};
  c.node_text.store.spill = SpillFile{create_node_text_file, &run, 0};
  c.layout.tags.spill = SpillFile{create_tag_file, &run, 0};
  c.layout.named_tags.spill = SpillFile{create_tag_name_file, &run, 0};
  c.layout.pending_joins.names.spill = SpillFile{create_tag_name_file, &run, 0};
  reader_from_fd(c.reader, run.input_fd);
  c.reader.hashing = needs_description_hash(options.format);
  RunStatus status = run_description(c, body);
  const NodeTextStore& node_text = c.node_text.store;
  const TagStack& tags = c.layout.tags;
  const TagNames& names = c.layout.named_tags;
  const NameTable& waited = c.layout.pending_joins.names;
  // A node's text, a Tag or a name waited for that could not be kept or
  // read back ends the conversion: the chart drawn so far is given up,
  // never written out.
  const bool tags_failed =
      tag_stack_failed(tags) || name_table_failed(names) || name_table_failed(waited);
  if (node_text.error != 0 || node_text.read_error != 0 || tags_failed) {
    body.clear();
    if (tags_failed && status == RunStatus::Complete) status = RunStatus::WriteFailed;
  }
  if (status == RunStatus::Complete && !body.flush()) status = RunStatus::WriteFailed;
  run.chart = {c.layout.box, description_hash(c.reader)};
  run.description_errors = c.description_errors;
  run.warnings = c.messages.warnings();
  run.input_file.reset();
  if (status == RunStatus::Utf16Input) {
    report_failure(run.messages,
                   {"diagrix error : ", input_label(run), " is UTF-16 text; save it as UTF-8"}, 0);
    return false;
  }
  if (status == RunStatus::ReadFailed) {
    report_failure(run.messages, {"diagrix error : can't read ", input_label(run)}, c.reader.error);
    return false;
  }
  if (node_text.read_error != 0 || tags.read_error != 0 || names.read_error != 0 ||
      waited.read_error != 0) {
    report_failure(run.messages, {"diagrix error : can't read intermediate file"},
                   node_text.read_error != 0 ? node_text.read_error
                   : tags.read_error != 0    ? tags.read_error
                   : names.read_error != 0   ? names.read_error
                                             : waited.read_error);
    return false;
  }
  if (body.spill_failed() || node_text.create_failed || tags.create_failed || names.create_failed ||
      waited.create_failed) {
    report_failure(
        run.messages,
        {"diagrix error : can't create intermediate file in ", run.intermediate_directory},
        run.intermediate_error);
    return false;
  }
  if (status == RunStatus::WriteFailed) {
    report_failure(run.messages, {"diagrix error : can't write intermediate file"},
                   body.error() != 0      ? body.error()
                   : node_text.error != 0 ? node_text.error
                   : tags.error != 0      ? tags.error
                   : names.error != 0     ? names.error
                                          : waited.error);
    return false;
  }
  return true;
}

// Opens where the chart goes: standard output, or the named file by way of
// its temporary.
bool open_chart_output(ProgramRun& run) {
  if (is_standard_stream(run.options.output)) {
    if (!run.streams.closed[1]) return true;
    report_failure(run.messages, {"diagrix error : can't write standard output"}, EBADF);
    return false;
  }
  if (const int fd = run.output_descriptor; fd >= 0) {
    run.output.fd = fd;
    if (fd > STDERR_FILENO || !run.streams.closed[fd]) return true;
    report_failure(run.messages, {"diagrix error : can't write ", output_label(run)}, EBADF);
    return false;
  }
  run.output.name = run.options.output;
  int err = open_output(run.output);
  if (err == 0) return true;
  if (run.output.changed) {
    report_refusal(run.messages, run.output.name);
    return false;
  }
  report_failure(run.messages, {"Couldn't open output file ", run.output.name}, err);
  return false;
}

// How copying the chart out ended.
struct EmitResult {
  // errno of reading the intermediate file back, 0 if it worked.
  int body_error = 0;
  // errno of writing the output, 0 if it worked.
  int output_error = 0;
};

// Copies the intermediate file from `offset` on with read and write, which
// tells a failed read from a failed write, each block through the writer.
void copy_by_blocks(int body_fd, off_t offset, OutputBuffer& out, Writer& writer,
                    EmitResult& result) {
  std::unique_ptr<char[]> block(new char[kBlock]);
  for (;;) {
    const ssize_t n = read_some_at(body_fd, block.get(), kBlock, offset);
    if (n < 0) {
      result.body_error = errno;
      return;
    }
    if (n == 0) return;
    offset += n;
    writer.write_body(out, std::string_view(block.get(), static_cast<std::size_t>(n)));
    if (out.error() != 0) return;
  }
}

// Copies the whole intermediate file behind what `out` holds, inside the
// kernel, or block by block where the kernel cannot.
void send_body(int body_fd, int out_fd, OutputBuffer& out, Writer& writer, EmitResult& result) {
  out.flush();
  off_t offset = 0;
  while (out.error() == 0) {
    ssize_t n = ::sendfile(out_fd, body_fd, &offset, std::size_t{1} << 30);
    if (n > 0) continue;
    // End of the file, or a failure to sort out (or retry) block by block.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) copy_by_blocks(body_fd, offset, out, writer, result);
    return;
  }
}

// Writes the chart onto `out_fd`: the writer's prologue, the body (from
// memory, or the intermediate file's bytes from its start, copied inside the
// kernel where it can and the writer takes it as it is), the writer's
// epilogue.
EmitResult emit_chart(const OutputBuffer& body, int body_fd, int out_fd, Writer& writer,
                      const ChartSummary& chart) {
  EmitResult result;
  OutputBuffer out(out_fd, kBlock);
  writer.write_prologue(out, chart);
  if (!body.drains()) {
    writer.write_body(out, body.text());
    writer.write_epilogue(out);
    out.flush();
    result.output_error = out.error();
    return result;
  }
  if (writer.rewrites_body()) {
    copy_by_blocks(body_fd, 0, out, writer, result);
  } else {
    send_body(body_fd, out_fd, out, writer, result);
  }
  if (result.body_error != 0) {
    // The output is given up: so are the bytes still on their way to it.
    out.clear();
    return result;
  }
  writer.write_epilogue(out);
  out.flush();
  result.output_error = out.error();
  return result;
}

// Writes the chart and puts the output file in place; on any failure the
// old output file stays as it was.
bool write_chart(ProgramRun& run) {
  EmitResult emitted =
      emit_chart(*run.body, run.intermediate.get(), run.output.fd, *run.writer, run.chart);
  // The intermediate file is read and can go.
  run.intermediate.reset();
  int output_error = emitted.output_error;
  if (emitted.body_error == 0 && output_error == 0) output_error = commit_output(run.output);
  if (emitted.body_error == 0 && output_error == 0) return true;
  abandon_output(run.output);
  if (run.output.changed) {
    // A file put at the name during the run stays, as a foreign file does.
    report_refusal(run.messages, run.output.name);
  } else if (emitted.body_error != 0) {
    report_failure(run.messages, {"diagrix error : can't read intermediate file"},
                   emitted.body_error);
  } else {
    report_failure(run.messages, {"diagrix error : can't write ", output_label(run)}, output_error);
  }
  return false;
}

// Converts the description into the chart file: the whole work of a run.
// Returns the exit status: 0, 1 on a failure, 2 when the chart was written
// but the description has errors.
int convert_files(ProgramRun& run) {
  if (int err = number_locale_error()) {
    return report_failure(run.messages, {"diagrix error : can't make the C locale"}, err);
  }
  if (!check_named_output(run) || !open_description(run)) return 1;
  install_cleanup_handlers();
  if (!convert_description(run)) return 1;
  // The description's messages go out now: a broken pipe while the chart
  // is written ends the process.
  run.messages.flush();
  if (!open_chart_output(run) || !write_chart(run)) return 1;
  if (run.description_errors > 0) return 2;
  return run.options.strict && run.warnings > 0 ? 2 : 0;
}

}  // namespace

int run_program(int argc, char** argv) {
  ProgramOptions options;
  std::string usage_error;
  CommandLine command = parse_options(argc, argv, options, usage_error);
  Messages messages(!options.log.empty());
  // Closed standard descriptors get /dev/null before anything is opened.
  StandardStreams streams;
  if (int err = occupy_standard_descriptors(streams)) {
    return report_failure(messages, {"diagrix error : can't open /dev/null"}, err);
  }
  int status = 1;
  if (command == CommandLine::UsageError) report_usage_error(messages, usage_error);
  LogFile log;
  if (!options.log.empty() && !open_log(log, options.log, options.force, messages)) return 1;
  switch (command) {
    case CommandLine::UsageError:
      break;
    case CommandLine::Help:
      status = print_standard_output(usage_text(), streams, messages);
      break;
    case CommandLine::Version:
      status = print_standard_output("diagrix " + std::string(kVersion) + "\n", streams, messages);
      break;
    case CommandLine::Run: {
      ProgramRun run(options, streams, messages);
      run.log_fd = log.file.get();
      status = convert_files(run);
      break;
    }
  }
  return finish_log(log, messages, status);
}

}  // namespace diagrix
