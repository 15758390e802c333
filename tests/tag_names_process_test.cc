// Many distinct Tag names, as the executable runs them: the later ones
// wait in nameless files and peak memory stays bounded
// (spill_failure_process_test.cc: a file that fails).
#include <gtest/gtest.h>

#include <string>

#include "occurrences.h"
#include "pictures.h"
#include "process_fixture.h"
#include "spilling_descriptions.h"

namespace diagrix {
namespace {

class ManyTagNames : public ProcessTest {
 protected:
  // A Box, `count` Tags of distinct 50-byte names on it, a Box below and
  // Joins up to every thousandth name, and two to misspelt names.
  void write_names(int count) { write_file(path("in.flow"), many_tag_names(count)); }
};

TEST_F(ManyTagNames, KeepPeakMemoryBoundedAndLeaveNoFile) {
  write_names(200000);
  DirectResult r = run_direct({"in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 2);
  // The first name in the bytes' order that is one slip away.
  const std::string x40(40, 'x');
  EXPECT_EQ(r.err, "diagrix error : line 200207: no Tag named 'tagname_7_" + x40 +
                       "x'\n  did you mean 'tagname_7_" + x40 +
                       "'?\ndiagrix error : line 200208: no Tag named 'tagname_7_" + x40.substr(1) +
                       "'\n  did you mean 'tagname_17_" + x40.substr(1) + "'?\n");
  // Each of the 200 Joins goes up into the first Box.
  const std::string out = file_text(path("out.tex"));
  EXPECT_EQ(occurrences(out, "\\put(2.0000,-6.0000){\\vector(0,1){4.0000}}\n"), 200u);
  EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
}

}  // namespace
}  // namespace diagrix
