// A Tag stack that outgrows memory, as the executable runs it: its older
// records wait in a nameless file and peak memory stays bounded
// (spill_failure_process_test.cc: a file that fails).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pictures.h"
#include "process_fixture.h"
#include "spilling_descriptions.h"

namespace diagrix {
namespace {

class DeepTagStack : public ProcessTest {
 protected:
  // A Box, `depth` Tags each a step further right, `depth` ToTags back,
  // and a last Box where the first Tag was.
  void write_stack(int depth) { write_file(path("in.flow"), deep_tag_stack(depth)); }
};

TEST_F(DeepTagStack, AMillionTagsAreTakenBackInBoundedMemory) {
  write_stack(1000000);
  DirectResult r = run_direct({"in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  // The last ToTag gives back the first Box: the last Box goes below it.
  const std::string out = file_text(path("out.tex"));
  EXPECT_NE(out.find("\\put(0.0000,-6.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\nlast\n"),
            std::string::npos);
  EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
}

}  // namespace
}  // namespace diagrix
