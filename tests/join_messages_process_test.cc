// The messages of Join as an author sees them from the shell, a chart
// that keeps a million Joins waiting for their Tag, and one that keeps
// Joins waiting for many distinct names.
#include <gtest/gtest.h>

#include <string>

#include "occurrences.h"
#include "pictures.h"
#include "process_fixture.h"
#include "spilling_descriptions.h"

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
  EXPECT_EQ(occurrences(out, "\\put(4.0000,-1.0000){\\vector(1,0){4.0000}}\n"), 1000000u);
  // The Joins past the first 32,768 wait in a nameless file.
  EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 8 * 1024);
#endif
}

// 200,000 Joins wait each for a name of its own: the names past the first
// few thousand wait in nameless files, every Join is drawn when its Tag
// comes, and the two misspelt names are reported in the order of their
// lines with the names they were meant as.
TEST_F(JoinMessages, ManyDistinctNamesWaitInBoundedMemory) {
  const int count = 200000;
  write_file(path("in.flow"), many_waiting_names(count));
  DirectResult r = run_direct({"in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 2);
  const std::string x40(40, 'x');
  EXPECT_EQ(r.err, "diagrix error : line 11: no Tag named 'tagname_7_" + x40 +
                       "x'\n  did you mean 'tagname_7_" + x40 +
                       "'?\ndiagrix error : line 200001: no Tag named 'tagname_199997_" +
                       x40.substr(6) + "'\n  did you mean 'tagname_199997_" + x40.substr(5) +
                       "'?\n");
  const std::string out = file_text(path("out.tex"));
  EXPECT_EQ(occurrences(out, "\\put(4.0000,-1.0000){\\vector(1,0){4.0000}}\n"),
            static_cast<std::size_t>(count - 2));
  EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
}

// True when `text` ends with `end`.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Joins of four names interleaved, most drawn with SetTrack none, Tags in
// another order and a name never given: the file gives back what memory
// keeps when $TMPDIR allows no file (the chart stays within the body's
// memory, which needs none).
TEST_F(JoinMessages, WaitingJoinsInTheFileAreDrawnAsInMemory) {
  std::string description = "Box\n  a\nRight\n";
  const char* names[] = {"one", "two", "three", "never"};
  for (int i = 0; i < 40000; ++i) {
    if (i % 10 == 0) description += i % 20 == 0 ? "SetTrack arrow\n" : "SetTrack line\n";
    if (i % 10 == 1) description += "SetTrack none\n";
    if (i % 1000 == 0) description += "Skip " + std::to_string(1 + i % 7) + " 1 1 1\n";
    description += std::string("Join ") + names[i % 4] + "\n";
  }
  description +=
      "Right 3\nBox\n  three\nTag three\nDown 4\nBox\n  one\nTag one\n"
      "Right 2\nBox\n  two\nTag two\n";
  write_file(path("in.flow"), description);
  ProcessResult in_file = run("\"$DIAGRIX\" in.flow file.tex");
  ProcessResult in_memory = run("TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" in.flow memory.tex");
  EXPECT_EQ(in_file.exit_code, 2);
  EXPECT_EQ(in_memory.exit_code, 2);
  EXPECT_TRUE(in_file.err == in_memory.err);
  EXPECT_EQ(in_file.err.substr(0, 46), "diagrix error : line 10: no Tag named 'never'\n");
  const std::string drawn = file_text(path("file.tex"));
  EXPECT_TRUE(drawn == file_text(path("memory.tex")));
  EXPECT_GT(drawn.size(), 100000u);
  EXPECT_EQ(tmpdir_listing(), "");
}

// Reading the file back fails: the Joins kept in memory are reported, the
// others are said to be lost, and the exit status is 2.
TEST_F(JoinMessages, AFailedReadOfTheFileIsAnError) {
  std::string description = "Box\n  a\nSetTrack none\n";
  for (int i = 0; i < 40000; ++i) description += "Join never\n";
  write_file(path("in.flow"), description);
  ProcessResult r = run(with_fault("readback") + " in.flow out.tex");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(ends_with(r.err,
                        "diagrix error : line 32771: no Tag named 'never'\n"
                        "diagrix error : can't read intermediate file: Input/output error\n"));
  EXPECT_EQ(file_text(path("out.tex")), kOneBox);
}

}  // namespace
}  // namespace diagrix
