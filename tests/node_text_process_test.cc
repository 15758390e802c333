// A node whose text outgrows memory, as the executable runs it: its lines
// wait in a nameless file, peak memory stays bounded, and no file is left
// behind (spill_failure_process_test.cc: a file that fails).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pictures.h"
#include "process_fixture.h"
#include "spilling_descriptions.h"

namespace diagrix {
namespace {

class NodeTextReplay : public ProcessTest {
 protected:
  // A Box of `lines` text lines of `bytes` bytes each, then a last Box.
  void write_node(int lines, std::size_t bytes) {
    write_file(path("in.flow"), node_of_lines(lines, bytes));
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

}  // namespace
}  // namespace diagrix
