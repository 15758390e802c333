// Runs the diagrix executable as a process inside a private scratch
// directory, with its own $TMPDIR.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diagrix {

// What a finished shell script printed and how it ended.
struct ProcessResult {
  // Exit status; 128 + N after signal N, as a shell reports it.
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `script` with /bin/sh in `dir`; $DIAGRIX names the executable under
// test, $FAULT_SHIM the library that injects faults into it (see
// fault_shim.cc), $TMPDIR the private intermediate directory.
ProcessResult run_script(const std::string& dir, const std::string& tmpdir,
                         const std::string& script);

// How a directly started executable ended, with its own resource figures.
struct DirectResult {
  int exit_code = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  long peak_rss_kb = 0;    // ru_maxrss of diagrix alone
  double cpu_seconds = 0;  // user and system time of diagrix alone
  std::string err;
};

// Starts $DIAGRIX with `args` directly (no shell), standard input from
// `stdin_path` and standard output to `stdout_path`; kills it after
// `timeout_seconds`.
DirectResult run_diagrix(const std::string& dir, const std::string& tmpdir,
                         const std::vector<std::string>& args, const std::string& stdin_path,
                         const std::string& stdout_path, double timeout_seconds);

// Whole contents of a file ("" when it can't be read).
std::string file_text(const std::string& path);

// Writes a file.
void write_file(const std::string& path, const std::string& text);

// How two texts differ, for outputs too large to print whole: "" when they
// are equal, else their line counts and the first line that differs in each
// (cut to 200 bytes).
std::string text_difference(const std::string& got, const std::string& expected);

// True when this machine lets a process make a private mount namespace.
bool mount_namespaces_work();

// A scratch directory with a private, initially empty $TMPDIR beneath it.
class ProcessTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a script in the scratch directory.
  ProcessResult run(const std::string& script) { return run_script(dir_, tmpdir_, script); }
  // Runs the executable directly in the scratch directory.
  DirectResult run_direct(const std::vector<std::string>& args, const std::string& stdin_path,
                          const std::string& stdout_path, double timeout_seconds) {
    return run_diagrix(dir_, tmpdir_, args, stdin_path, stdout_path, timeout_seconds);
  }
  // Path of a file in the scratch directory.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Names left in the private $TMPDIR.
  std::string tmpdir_listing() const;
  // Sorted names in the scratch directory (or in its subdirectory `sub`),
  // each followed by a space.
  std::string listing(const std::string& sub = "") const;
  // True when a private mount namespace can be made; otherwise marks the
  // test skipped, or failed when CI demands namespaces.
  bool have_mount_namespaces();

  std::string dir_;
  std::string tmpdir_;
};

}  // namespace diagrix
