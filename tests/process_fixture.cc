/*
 * Runs diagrix as a child process for tests and gathers its exit code, output and resource use.
 * SetUp makes a scratch directory with a private tmp inside, and TearDown removes both. In
 * between, run_script runs a shell script there, while run_diagrix starts the program without a
 * shell, under a measuring wrapper and a time limit. Both fork, redirect through set_up_child and
 * read what they captured back from dot files, which they delete so that listing doesn't show
 * them.
 */
#include "process_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace diagrix {

// A missing file gives the same empty string as an empty one, so tests that must tell them apart
// also check listing.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string text_difference(const std::string& got, const std::string& expected) {
  if (got == expected) return "";
  const auto lines = [](const std::string& text) {
    return std::to_string(std::count(text.begin(), text.end(), '\n'));
  };
  std::size_t at = std::mismatch(got.begin(), got.begin() + std::min(got.size(), expected.size()),
                                 expected.begin())
                       .first -
                   got.begin();
  // For a difference in the first byte, at - 1 would wrap and search the whole text. When no
  // newline is found, npos + 1 gives 0.
  const std::size_t start = at == 0 ? 0 : got.rfind('\n', at - 1) + 1;
  const auto line_at = [start](const std::string& text) {
    return text.substr(start, std::min<std::size_t>(text.find('\n', start) - start, 200));
  };
  const std::size_t number = std::count(got.begin(), got.begin() + start, '\n') + 1;
  return lines(got) + " lines, expected " + lines(expected) + "; line " + std::to_string(number) +
         " is '" + line_at(got) + "', expected '" + line_at(expected) + "'";
}

namespace {

// In a forked child: standard streams from and to the given files, the
// scratch directory as working directory and the private $TMPDIR. Ends the
// child when any of it fails.
void set_up_child(const std::string& dir, const std::string& tmpdir, const std::string& in_path,
                  const std::string& out_path, const std::string& err_path) {
  // The files are opened before chdir, so relative paths still count from the test runner's
  // directory.
  int in = open(in_path.c_str(), O_RDONLY);
  int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  setenv("TMPDIR", tmpdir.c_str(), 1);
  // Whatever the test runner does with SIGPIPE, diagrix starts with the
  // default action, as from a shell.
  signal(SIGPIPE, SIG_DFL);
}

}  // namespace

ProcessResult run_script(const std::string& dir, const std::string& tmpdir,
                         const std::string& script) {
  std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    set_up_child(dir, tmpdir, "/dev/null", out_path, err_path);
    setenv("DIAGRIX", DIAGRIX_EXECUTABLE, 1);
    setenv("FAULT_SHIM", DIAGRIX_FAULT_SHIM, 1);
    setenv("DIAGRIX_FAULTABLE", DIAGRIX_FAULTABLE, 1);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test runner.
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.exit_code = 128 + WTERMSIG(status);
  }
  result.out = file_text(out_path);
  result.err = file_text(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

DirectResult run_diagrix(const std::string& dir, const std::string& tmpdir,
                         const std::vector<std::string>& args, const std::string& stdin_path,
                         const std::string& stdout_path, double timeout_seconds) {
  std::string err_path = dir + "/.stderr";
  std::string rss_path = dir + "/.peak_rss";
  std::vector<std::string> argv_text = {DIAGRIX_PEAK_RSS, rss_path, DIAGRIX_EXECUTABLE};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    set_up_child(dir, tmpdir, stdin_path, stdout_path, err_path);
    // A group of its own lets the time limit kill the wrapper and the diagrix it forks with one
    // signal.
    setpgid(0, 0);
    execv(argv[0], argv.data());
    _exit(127);
  }
  DirectResult result;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return result;
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The loop goes on after the kill so that the child is still reaped, and timed_out keeps the
    // signal from being sent again.
    if (elapsed > timeout_seconds && !result.timed_out) {
      result.timed_out = true;
      kill(-pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  long long cpu_us = 0;
  // A wrapper killed before it writes its report leaves nothing to scan, so cpu_us stays 0 and the
  // peak keeps its initial value.
  std::sscanf(file_text(rss_path).c_str(), "%ld %lld", &result.peak_rss_kb, &cpu_us);
  result.cpu_seconds = static_cast<double>(cpu_us) / 1e6;
  std::filesystem::remove(rss_path);
  result.err = file_text(err_path);
  std::filesystem::remove(err_path);
  return result;
}

bool mount_namespaces_work() {
  // Probed once per process and remembered. The mount ends with its private namespace, so rmdir
  // finds a plain empty directory.
  static const bool works =
      std::system(
          "d=$(mktemp -d) || exit 1; unshare -m mount -t tmpfs none \"$d\" >/dev/null 2>&1;"
          " rc=$?; rmdir \"$d\"; exit $rc") == 0;
  return works;
}

void ProcessTest::SetUp() {
  char scratch[] = "/tmp/diagrix-process-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  dir_ = scratch;
  tmpdir_ = dir_ + "/tmp";
  std::filesystem::create_directory(tmpdir_);
}

void ProcessTest::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ProcessTest::tmpdir_listing() const {
  std::string names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir_, ec)) {
    names += entry.path().filename().string() + " ";
  }
  return names;
}

std::string ProcessTest::listing(const std::string& sub) const {
  std::vector<std::string> sorted;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(sub.empty() ? dir_ : path(sub), ec)) {
    sorted.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, and tests compare the result with fixed strings such as
  // 'in.flow out.tex tmp '.
  std::sort(sorted.begin(), sorted.end());
  std::string names;
  for (const std::string& name : sorted) names += name + " ";
  return names;
}

namespace {

// Marks the running test skipped for want of namespaces.
void skip_without_namespaces() {
  GTEST_SKIP() << "no private mount namespace on this machine (unshare -m failed)";
}

}  // namespace

// On false the caller must return by itself, since neither the failure nor the skip ends it.
// GTEST_SKIP returns without a value, so it needs the void helper. With CI set to true, missing
// namespaces fail the test instead of skipping it.
bool ProcessTest::have_mount_namespaces() {
  if (mount_namespaces_work()) return true;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << "CI is true but no private mount namespace can be made here";
    return false;
  }
  skip_without_namespaces();
  return false;
}

}  // namespace diagrix
