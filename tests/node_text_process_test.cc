// A node whose text outgrows memory, as the executable runs it: its lines
// wait in a nameless file, peak memory stays bounded, and a file that fails
// fails the run as the body's intermediate file would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

class NodeTextReplay : public ProcessTest {
 protected:
  // A Box of `lines` text lines of `bytes` bytes each, then a last Box.
  void write_node(int lines, std::size_t bytes) {
    std::string description = "Box\n";
    const std::string line = "  " + std::string(bytes, 'w') + "\n";
    description.reserve(lines * line.size() + 20);
    for (int i = 0; i < lines; ++i) description += line;
    description += "Box\n  last\n";
    write_file(path("in.flow"), description);
  }
};

TEST_F(NodeTextReplay, KeepsPeakMemoryBoundedAndLeavesNoFile) {
  // 36 MB of text in one node, each line under the 1 MiB a line is held to.
  write_node(40, 900000);
  for (const char* format : {"picture", "svg"}) {
    SCOPED_TRACE(format);
    DirectResult r =
        run_direct({"--fit", "-T", format, "in.flow", "out"}, "/dev/null", path("stdout"), 120);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const std::string out = file_text(path("out"));
    EXPECT_GT(out.size(), 36000000u);
    EXPECT_NE(out.find("last"), std::string::npos);
    EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
    EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
  }
}

TEST_F(NodeTextReplay, AFailingFileFailsTheRunWithTheIntermediateFileMessage) {
  write_node(6000, 1000);
  struct Case {
    const char* what;
    std::string script;
    std::string err;
  };
  const Case cases[] = {
      {"no directory for it", "TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" --fit in.flow out.tex",
       "diagrix error : can't create intermediate file in " + tmpdir_ +
           "/gone: No such file or directory\n"},
      {"no directory for it, as SVG", "TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" -T svg in.flow out.tex",
       "diagrix error : can't create intermediate file in " + tmpdir_ +
           "/gone: No such file or directory\n"},
      {"reading it back fails", with_fault("readback") + " --fit in.flow out.tex",
       "diagrix error : can't read intermediate file: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult r = run(c.script);
    EXPECT_EQ(r.exit_code, 1);
    // After what the lines read so far gave.
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.err.size())), c.err);
    EXPECT_EQ(file_text(path("out.tex")), "");
    EXPECT_EQ(tmpdir_listing(), "");
  }
}

TEST_F(NodeTextReplay, AFullDirectoryFailsTheRunWithTheWriteFailure) {
  if (!have_mount_namespaces()) return;
  write_node(6000, 1000);
  ProcessResult r =
      run("unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" || exit 99;"
          " \"$DIAGRIX\" --fit in.flow out.tex; a=$?; ls -A \"$TMPDIR\" > listing; exit $a'");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "diagrix error : can't write intermediate file: No space left on device\n");
  EXPECT_EQ(file_text(path("listing")), "");
  EXPECT_EQ(file_text(path("out.tex")), "");
}

}  // namespace
}  // namespace diagrix
