// Standard streams that the caller made non-blocking: diagrix waits until
// they are ready instead of failing halfway with EAGAIN.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

// How a run on a non-blocking pipe ended.
struct PipeRun {
  int exit_code = -1;
  // What came out of the pipe when it was standard output.
  std::string out;
  std::string err;
};

// Which standard stream is the non-blocking pipe.
enum class PipedStream { Input, Output };

// Runs diagrix with `args` in `dir`, standard input or output a pipe whose
// end is non-blocking, the test on the other end: for output it starts
// reading only after a pause, so the pipe fills; for input it writes
// `input` in two halves with a pause between, so diagrix finds it empty.
PipeRun run_on_pipe(const std::string& dir, PipedStream piped, const char* const* args,
                    const std::string& input) {
  int p[2];
  if (pipe(p) != 0) return {};
  const int child_end = piped == PipedStream::Input ? p[0] : p[1];
  const int test_end = piped == PipedStream::Input ? p[1] : p[0];
  fcntl(child_end, F_SETFL, fcntl(child_end, F_GETFL) | O_NONBLOCK);
  // A diagrix that gave up early must fail the test, not end it.
  const auto old_sigpipe = signal(SIGPIPE, SIG_IGN);
  const std::string err_path = dir + "/.stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (null < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(piped == PipedStream::Input ? child_end : null, 0);
    dup2(piped == PipedStream::Output ? child_end : null, 1);
    dup2(err, 2);
    close(p[0]);
    close(p[1]);
    signal(SIGPIPE, SIG_DFL);
    execv(DIAGRIX_EXECUTABLE, const_cast<char* const*>(args));
    _exit(127);
  }
  close(child_end);
  PipeRun run;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (piped == PipedStream::Output) {
    char block[4096];
    ssize_t n;
    while ((n = read(test_end, block, sizeof block)) > 0) run.out.append(block, n);
  } else {
    const std::size_t half = input.size() / 2;
    (void)!write(test_end, input.data(), half);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    (void)!write(test_end, input.data() + half, input.size() - half);
  }
  close(test_end);
  signal(SIGPIPE, old_sigpipe);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  }
  run.err = file_text(err_path);
  return run;
}

class NonBlockingStreams : public ProcessTest {};

TEST_F(NonBlockingStreams, FullOutputPipeIsWaitedFor) {
  // Far more than a pipe holds, from memory and from the intermediate file.
  for (const std::string& description : {long_description(), spilling_description()}) {
    SCOPED_TRACE(description.size());
    write_file(path("in.flow"), description);
    ProcessResult expected = run("\"$DIAGRIX\" in.flow");
    const char* const args[] = {"diagrix", "in.flow", nullptr};
    PipeRun r = run_on_pipe(dir_, PipedStream::Output, args, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(text_difference(r.out, expected.out), "");
  }
}

TEST_F(NonBlockingStreams, EmptyInputPipeIsWaitedFor) {
  const char* const args[] = {"diagrix", "-", "out.tex", nullptr};
  PipeRun r = run_on_pipe(dir_, PipedStream::Input, args, "Box\n  a\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(file_text(path("out.tex")), kOneBox);
}

}  // namespace
}  // namespace diagrix
