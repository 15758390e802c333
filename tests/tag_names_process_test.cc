// Many distinct Tag names, as the executable runs them: the later ones
// wait in nameless files, peak memory stays bounded, and a file that fails
// fails the run as the body's intermediate file would.
#include <gtest/gtest.h>

#include <string>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

class ManyTagNames : public ProcessTest {
 protected:
  // A Box, `count` Tags of distinct 50-byte names on it, a Box below and
  // Joins up to every thousandth name, and two to misspelt names.
  void write_names(int count) {
    std::string description = "Box\n  a\n";
    auto name = [](int i) {
      std::string n = "tagname_" + std::to_string(i) + "_";
      n.resize(50, 'x');
      return n;
    };
    for (int i = 0; i < count; ++i) description += "Tag " + name(i) + "\n";
    description += "Down 3\nBox\n  b\nUp\n";
    for (int i = 0; i < count; i += 1000) description += "Join " + name(i) + "\n";
    description += "Join " + name(7) + "x\nJoin " + name(7).substr(0, 49) + "\n";
    write_file(path("in.flow"), description);
  }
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
  std::size_t routes = 0;
  const std::string route = "\\put(2.0000,-6.0000){\\vector(0,1){4.0000}}\n";
  for (std::size_t at = out.find(route); at != std::string::npos; at = out.find(route, at + 1)) {
    ++routes;
  }
  EXPECT_EQ(routes, 200u);
  EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
}

TEST_F(ManyTagNames, AFailingFileFailsTheRunWithTheIntermediateFileMessage) {
  write_names(20000);
  struct Case {
    const char* what;
    std::string script;
    std::string err;
  };
  const Case cases[] = {
      {"no directory for them", "TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" in.flow out.tex",
       "diagrix error : can't create intermediate file in " + tmpdir_ +
           "/gone: No such file or directory\n"},
      {"reading them back fails", with_fault("readback") + " in.flow out.tex",
       "diagrix error : can't read intermediate file: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult r = run(c.script);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(file_text(path("out.tex")), "");
    EXPECT_EQ(tmpdir_listing(), "");
  }
}

}  // namespace
}  // namespace diagrix
