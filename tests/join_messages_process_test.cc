// The messages of Join as an author sees them from the shell, and a chart
// that keeps a million Joins waiting for their Tag.
#include <gtest/gtest.h>

#include <string>

#include "process_fixture.h"

namespace diagrix {
namespace {

class JoinMessages : public ProcessTest {};

TEST_F(JoinMessages, EachMistakeHasItsExactMessageAndStatusTwo) {
  struct Case {
    const char* what;
    const char* description;
    const char* err;
  } cases[] = {
      {"a bare Join", "Box\n  a\nJoin\n",
       "diagrix error : line 3: Join needs the name of a Tag (Join NAME)\n"},
      {"a name in another case", "Box\n  a\nTag Fetch\nDown 1\nBox\n  b\nUp\nJoin fetch\n",
       "diagrix error : line 8: no Tag named 'fetch'\n  did you mean 'Fetch'?\n"},
      {"two letters swapped", "Box\n  a\nTag fetch\nDown 1\nBox\n  b\nUp\nJoin fecth\n",
       "diagrix error : line 8: no Tag named 'fecth'\n  did you mean 'fetch'?\n"},
      {"two slips away", "Box\n  a\nTag fetch\nDown 1\nBox\n  b\nUp\nJoin fcteh\n",
       "diagrix error : line 8: no Tag named 'fcteh'\n"},
      {"backwards, still travelling down", "Box\n  a\nTag a\nDown 1\nBox\n  b\nJoin a\n",
       "diagrix error : line 7: Join a: the target is not ahead; turn toward it first with a "
       "bare Up\n"},
      {"forwards, travelling away from it",
       "Box\n  a\nTag\nRight 1\nBox\n  b\nJoin end\nToTag\nDown 1\nBox\n  end\nTag end\n",
       "diagrix error : line 7: Join end: the target (the Tag of line 12) is not ahead; turn "
       "toward it first with a bare Left\n"},
      {"forwards, to itself", "Box\n  a\nJoin a\nTag a\n",
       "diagrix error : line 3: Join a: the target (the Tag of line 4) is not ahead; turn toward "
       "it first\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path("in.flow"), c.description);
    ProcessResult r = run("\"$DIAGRIX\" in.flow");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, c.err);
  }
}

// A million Joins wait for the one Tag at the end, and all are drawn.
TEST_F(JoinMessages, AMillionWaitingJoinsAreDrawnWhenTheirTagComes) {
  std::string description = "Box\n  a\nRight\n";
  description.reserve(description.size() + 9 * 1000000 + 40);
  for (int i = 0; i < 1000000; ++i) description += "Join end\n";
  description += "Right 3\nBox\n  end\nTag end\n";
  write_file(path("in.flow"), description);
  DirectResult r = run_direct({"in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string out = file_text(path("out.tex"));
  std::size_t routes = 0;
  for (std::size_t at = out.find("\\put(4.0000,-1.0000){\\vector(1,0){4.0000}}\n");
       at != std::string::npos;
       at = out.find("\\put(4.0000,-1.0000){\\vector(1,0){4.0000}}\n", at + 1)) {
    ++routes;
  }
  EXPECT_EQ(routes, 1000000u);
#ifndef DIAGRIX_SANITIZED
  // 32 bytes a waiting Join, and the few megabytes of any conversion.
  EXPECT_LT(r.peak_rss_kb, 32 * 1000000 / 1024 + 8 * 1024);
#endif
}

}  // namespace
}  // namespace diagrix
